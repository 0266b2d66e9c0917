/*
 * Builds the "Vary" dialog for the patch or rhythm set being edited, with two tabs that each
 * rewrite the edited program's bytes in one step. The Randomize tab collects ticked sections,
 * extra switches, an amount and a seed into a VaryChoice for Randomize. The Blend tab mixes the
 * edited bytes with a clipboard record or a stored user program through Blend. Both read the edit
 * slot's bytes from the session image, hand the result to ChangeUnit and write a summary to the
 * result line and the status hub. OpenVaryDialog reuses a visible dialog of the same family under
 * the parent, or makes a new one that deletes itself on close.
 */
#include "ui/editors/patch/vary_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/clipboard/program_copy.h"
#include "core/editing/session.h"
#include "core/editing/unit_edit.h"
#include "core/editing/variations.h"
#include "core/memory/images.h"

namespace brenmar {

namespace {

// The number of user programs listed as blend sources; each becomes a combo entry whose data is
// its index, 0 to 127.
constexpr int kUserPrograms = 128;
// The sections a first opening chooses: the sound's colour and shape, not its tuning.
const char* const kFirstChoice[] = {"tvf", "tvf-env", "tva", "tva-env"};

// Only the rhythm family edits the rhythm area; every other family edits the patch area.
Area EditedArea(ProgramFamily family) { return family == ProgramFamily::Rhythm ? Area::Rhythm : Area::Patch; }

// An amount from 0 to 100 % with its value beside it, as one row of `form`.
QSlider* AddPercentRow(QFormLayout* form, QWidget* parent, int value, const QString& name, const QString& tip) {
  // The slider and its value label share one horizontal layout, so the form shows them as a single
  // "Amount" row.
  auto* line = new QHBoxLayout;
  auto* shown = new QLabel(parent);
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, 100);
  slider->setPageStep(10);
  slider->setAccessibleName(name);
  slider->setToolTip(tip);
  // The label is connected before the starting value is set, so that value is also shown through
  // the signal when it differs from the slider's default.
  QObject::connect(slider, &QSlider::valueChanged, shown, [shown](int v) { shown->setText(QString("%1 %").arg(v)); });
  slider->setValue(value);
  // Sets the text directly as well, because setValue emits nothing when the value equals the
  // slider's current one, for example a start value of 0.
  shown->setText(QString("%1 %").arg(value));
  // The label is made wide enough for the widest text, "100 %", so the slider does not shift as
  // the number of digits changes.
  shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance("100 %") + 4);
  line->addWidget(slider, 1);
  line->addWidget(shown);
  form->addRow("Amount", line);
  return slider;
}

}  // namespace

// Both tab pages are built before the result label exists; nothing in the builders writes to
// result_, so this order is safe to keep.
VaryDialog::VaryDialog(Session& session, ProgramFamily family, QWidget* parent)
    : QDialog(parent), session_(session), family_(family) {
  // The object name also lets OpenVaryDialog find this family's open dialog among its parent's
  // children.
  setObjectName(family == ProgramFamily::Rhythm ? "VaryRhythm" : "VaryPatch");
  setWindowTitle(family == ProgramFamily::Rhythm ? "Vary Rhythm Set" : "Vary Patch");
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("VaryTabs");
  tabs->addTab(BuildRandomize(), "&Randomize");
  tabs->addTab(BuildBlend(), "&Blend");
  result_ = new QLabel(this);
  result_->setObjectName("VaryResult");
  result_->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(result_);
  layout->addWidget(buttons);
}

// Each list item keeps its section id in Qt::UserRole while showing SectionTitle; RandomizeNow
// reads those ids back.
QWidget* VaryDialog::BuildRandomize() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  sections_ = new QListWidget(page);
  sections_->setObjectName("VarySections");
  sections_->setAccessibleName("Sections to vary");
  sections_->setToolTip("The sections whose parameters move; tick as many as you like");
  const Layout layout = family_ == ProgramFamily::Rhythm ? Layout::Rhythm : Layout::Patch;
  for (const std::string& id : VarySections(layout)) {
    auto* item = new QListWidgetItem(QString::fromStdString(SectionTitle(id)), sections_);
    item->setData(Qt::UserRole, QString::fromStdString(id));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A section starts ticked only if its id is one of kFirstChoice; ids not offered by
    // VarySections are simply never matched.
    const bool chosen = std::find(std::begin(kFirstChoice), std::end(kFirstChoice), id) != std::end(kFirstChoice);
    item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
  }
  // Asks for about ten rows of height, taken from the first row's size hint.
  sections_->setMinimumHeight(sections_->sizeHintForRow(0) * 10);
  form->addRow("Sections", sections_);

  auto* also = new QHBoxLayout;
  names_ = new QCheckBox("Names", page);
  waves_ = new QCheckBox("Wave choices", page);
  switches_ = new QCheckBox("Tone switches", page);
  names_->setToolTip("Let the names of the program and its tones change too");
  waves_->setToolTip("Let the waves the tones play change too");
  switches_->setToolTip("Let tones and waves be switched on or off too");
  for (QCheckBox* box : {names_, waves_, switches_}) also->addWidget(box);
  also->addStretch(1);
  form->addRow("Also", also);

  amount_ = AddPercentRow(form, page, 20, "VaryAmount", "How far each parameter may move, as a share of its whole range");

  auto* seedLine = new QHBoxLayout;
  seed_ = new QSpinBox(page);
  seed_->setObjectName("VarySeed");
  seed_->setRange(0, 999999);
  // The starting seed is random in 0 to 999999, matching the spin box range.
  seed_->setValue(static_cast<int>(QRandomGenerator::global()->bounded(1000000)));
  seed_->setToolTip("The same seed, sections and amount give the same variation again");
  auto* newSeed = new QPushButton("New Seed", page);
  // Keeps Enter from pressing this button when it has focus in the dialog.
  newSeed->setAutoDefault(false);
  connect(newSeed, &QPushButton::clicked, this,
          [this] { seed_->setValue(static_cast<int>(QRandomGenerator::global()->bounded(1000000))); });
  seedLine->addWidget(seed_);
  seedLine->addWidget(newSeed);
  seedLine->addStretch(1);
  form->addRow("Seed", seedLine);

  auto* go = new QPushButton("Randomize", page);
  go->setObjectName("VaryRandomize");
  go->setToolTip("Vary the edited program now (Ctrl+Z takes it back)");
  connect(go, &QPushButton::clicked, this, [this] {
    RandomizeNow();
    // Another press tries another variation of the sound as it is now.
    seed_->setValue(static_cast<int>((seed_->value() + 7919) % 1000000));
  });
  form->addRow(go);
  return page;
}

QWidget* VaryDialog::BuildBlend() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  source_ = new QComboBox(page);
  source_->setObjectName("VarySource");
  source_->setAccessibleName("Blend toward");
  source_->setToolTip("The program to move toward: the clipboard (what a bank list or a librarian copied) or a "
                      "user program as Brenmar last received it");
  // The source list is filled once, when the dialog is built; a later clipboard copy or bank
  // change is not shown until a new dialog is opened.
  FillSources();
  form->addRow("Toward", source_);
  blendAmount_ = AddPercentRow(form, page, 50, "VaryBlendAmount", "0 % keeps the edited program, 100 % gives the other one");
  auto* go = new QPushButton("Blend", page);
  go->setObjectName("VaryBlend");
  go->setToolTip("Blend the edited program now (Ctrl+Z takes it back)");
  connect(go, &QPushButton::clicked, this, [this] { BlendNow(); });
  form->addRow(go);
  return page;
}

void VaryDialog::FillSources() {
  source_->clear();
  // A clipboard entry appears only when a whole program of this family is on the clipboard, and it
  // is marked with data -1 so BlendNow can tell it from a user slot.
  if (const Bytes* record = session_.programClipboards.First({family_, kWholeProgram})) {
    source_->addItem("Clipboard: " + QString::fromStdString(ProgramRecordName(*record)).trimmed(), -1);
  }
  for (int u = 0; u < kUserPrograms; ++u) {
    const std::string name =
        family_ == ProgramFamily::Rhythm ? session_.banks.RhythmName(0, u) : session_.banks.PatchName(0, u);
    // User numbers are shown from 1 and padded to three digits, so u = 0 shows as "USER:001".
    source_->addItem(QString("USER:%1 %2").arg(u + 1, 3, 10, QChar('0')).arg(QString::fromStdString(name).trimmed()), u);
  }
}

// Copies the edit slot's bytes out of the edited area's image, one layout's worth long; Randomize
// and Blend both work on this copy.
Bytes VaryDialog::EditedUnit() const {
  const Area area = EditedArea(family_);
  return GetImageBytes(session_.images.Of(area), SlotImageOffset(area, session_.edit.EditSlot()),
                       LayoutSize(AreaInfo(area).layout));
}

// The label gets trimmed text, while the status hub gets it as given, leading space included.
void VaryDialog::Report(const std::string& text) {
  result_->setText(QString::fromStdString(text).trimmed());
  session_.hub.ShowStatus(text);
}

bool VaryDialog::RandomizeNow() {
  VaryChoice choice;
  for (int i = 0; i < sections_->count(); ++i) {
    const QListWidgetItem* item = sections_->item(i);
    // Only ticked items count, and their section ids form a set, so each id is there at most once.
    if (item->checkState() == Qt::Checked) choice.sections.insert(item->data(Qt::UserRole).toString().toStdString());
  }
  choice.names = names_->isChecked();
  choice.waves = waves_->isChecked();
  choice.toneSwitches = switches_->isChecked();
  if (choice.sections.empty()) {
    Report(" Not varied: tick the sections to vary");
    return false;
  }
  const Area area = EditedArea(family_);
  const int slot = session_.edit.EditSlot();
  const Layout layout = AreaInfo(area).layout;
  const Bytes unit = EditedUnit();
  // The slider's percent becomes a 0 to 1 fraction, so 20 % is 0.2; the seed is passed unsigned so
  // the same settings repeat the same result.
  const Bytes varied = Randomize(layout, unit, choice, amount_->value() / 100.0, static_cast<std::uint64_t>(seed_->value()));
  const std::size_t sent = ChangeUnit(session_, area, slot, varied, "Vary");
  // The result is compared with the bytes read before the change, so this catches a choice that
  // moved nothing.
  if (varied == unit) {
    Report(" Not varied: nothing in the chosen sections moved (amount 0 %?)");
    return false;
  }
  Report(" Varied " + std::to_string(choice.sections.size()) + (choice.sections.size() == 1 ? " section" : " sections") +
         " by " + std::to_string(amount_->value()) + " % (seed " + std::to_string(seed_->value()) + "), " +
         std::to_string(sent) + (sent == 1 ? " data set" : " data sets") + " sent");
  return true;
}

bool VaryDialog::BlendNow() {
  // The combo always holds the user entries, so in practice this only guards against an empty
  // list.
  if (source_->count() == 0) {
    Report(" Not blended: there is nothing to blend toward");
    return false;
  }
  const Area area = EditedArea(family_);
  const int slot = session_.edit.EditSlot();
  const Layout layout = AreaInfo(area).layout;
  const Bytes unit = EditedUnit();
  // -1 means the clipboard entry; any other value is a user slot index.
  const int u = source_->currentData().toInt();
  Bytes other;
  if (u < 0) {
    // The clipboard is read again at the moment of blending, so if it no longer holds a whole
    // program, other stays empty and fails the size check below.
    if (const Bytes* record = session_.programClipboards.First({family_, kWholeProgram})) other = *record;
  } else {
    const Area user = UserArea(family_);
    // A user slot is read from the user area's image at that slot's offset, with the edited
    // layout's length.
    other = GetImageBytes(session_.images.Of(user), SlotImageOffset(user, u), LayoutSize(layout));
  }
  // The blend needs two programs of the same byte length.
  if (other.size() != unit.size()) {
    Report(" Not blended: the clipboard holds no whole program of this kind");
    return false;
  }
  // 0 % keeps the edited bytes and 100 % takes the other program's, as the slider tip says.
  const Bytes blended = Blend(layout, unit, other, blendAmount_->value() / 100.0);
  const std::size_t sent = ChangeUnit(session_, area, slot, blended, "Blend");
  Report(" Blended " + std::to_string(blendAmount_->value()) + " % toward " +
         source_->currentText().toStdString() + ", " + std::to_string(sent) + (sent == 1 ? " data set" : " data sets") +
         " sent");
  return true;
}

VaryDialog* OpenVaryDialog(Session& session, ProgramFamily family, QWidget* parent) {
  const QString name = family == ProgramFamily::Rhythm ? "VaryRhythm" : "VaryPatch";
  // Only a direct child with this family's object name is looked for; without a parent a new
  // dialog is always made.
  auto* dialog = parent ? parent->findChild<VaryDialog*>(name, Qt::FindDirectChildrenOnly) : nullptr;
  // A closed one is on its way out (it deletes itself) and lists what was there when it opened.
  if (!dialog || !dialog->isVisible()) {
    dialog = new VaryDialog(session, family, parent);
    // Because a closed dialog deletes itself, only one that is still visible is reused.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}

}  // namespace brenmar
