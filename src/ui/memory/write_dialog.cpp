/*
 * Builds the modal dialog that renames the unit under edit and picks the user location it is
 * written to, and maps the lengths the write buttons pass to a unit kind. The name box is filled
 * from the temporary common block of the unit, and each edit the user types is sent at once
 * through the user writer. The location list holds the numbered names read from the user area's
 * common blocks and starts with nothing picked. Write refuses until a location is chosen, then
 * closes the dialog and only afterwards hands the kind, location and Verify choice to the send
 * queue.
 */
#include "ui/memory/write_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "core/files/verify_choices.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// Only limits what the user may type into the name box; the name shown at start comes from
// kNameLength bytes of the block instead.
constexpr int kTypedNameLimit = 16;

// What a unit kind changes in the dialog: the start of the title, the user area whose common
// blocks name the locations, and how many locations the list gets.
struct KindInfo {
  const char* caption;
  Area userArea;
  int locations;
};

// An enum value not listed falls through to an empty caption and zero locations, so the list stays
// empty and Write can never get past its check.
KindInfo InfoFor(UnitKind kind) {
  switch (kind) {
    case UnitKind::Performance: return {"Write Performance to ", Area::UserPerformance, 64};
    case UnitKind::Patch: return {"Write Patch to ", Area::UserPatch, 128};
    case UnitKind::Rhythm: return {"Write Rhythm to ", Area::UserRhythm, 4};
  }
  return {"", Area::UserPatch, 0};
}

QString NameText(const Bytes& bytes) { return QString::fromStdString(DecodeName(bytes)); }

// Where the unit under edit lives: the performance always at slot 0, a patch or rhythm at the
// session's current edit slot. The name is read from its common block.
BlockRef TemporaryCommon(const Session& session, UnitKind kind) {
  switch (kind) {
    case UnitKind::Performance: return BlockRef{Area::Performance, 0, kBlockCommon, 0};
    case UnitKind::Patch: return BlockRef{Area::Patch, session.edit.EditSlot(), kBlockCommon, 0};
    case UnitKind::Rhythm: return BlockRef{Area::Rhythm, session.edit.EditSlot(), kBlockCommon, 0};
  }
  return {};
}

}  // namespace

namespace {

// The lengths the write buttons hand over, by unit.
constexpr std::pair<std::size_t, UnitKind> kUnitLengths[] = {
    {1581, UnitKind::Performance}, {2004, UnitKind::Patch}, {17282, UnitKind::Rhythm}};

}  // namespace

// Linear search over kUnitLengths. Any other length gives no kind, and WriteXVTo then opens no
// dialog.
std::optional<UnitKind> UnitKindForLength(std::size_t unitLength) {
  for (const auto& [length, kind] : kUnitLengths) {
    if (length == unitLength) return kind;
  }
  return std::nullopt;
}

// The reverse of UnitKindForLength; a kind missing from the table gives 0.
std::size_t UnitLengthOf(UnitKind kind) {
  for (const auto& [length, unit] : kUnitLengths) {
    if (unit == kind) return length;
  }
  return 0;
}

WriteDialog::WriteDialog(Session& session, UserWriter& writer, SendQueue& queue, UnitKind kind,
                         std::filesystem::path dataFolder,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session),
      writer_(writer),
      queue_(queue),
      kind_(kind),
      dataFolder_(std::move(dataFolder)) {
  const KindInfo info = InfoFor(kind);
  setObjectName("WriteToXV");
  setWindowTitle(QString(info.caption) + "XV-5080");
  setModal(true);

  name_ = new QLineEdit(this);
  name_->setObjectName("RenText");
  name_->setToolTip("Rename");
  name_->setMaxLength(kTypedNameLimit);
  // Reads kNameLength bytes from offset 0 of the temporary common block and trims surrounding
  // whitespace, so the box shows the bare name.
  name_->setText(NameText(GetBlockBytes(session_.images, TemporaryCommon(session_, kind), 0, kNameLength)).trimmed());
  // Every change the user types goes to the instrument at once; filling the box sends nothing.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Converted to Latin-1, so a typed character outside that set becomes '?' in what is sent.
    writer_.SendUnitName(kind_, text.toLatin1().toStdString());
  });

  locationLabel_ = new QLabel("Select New Location:", this);
  locationLabel_->setObjectName("LocationLabel");
  locations_ = new QComboBox(this);
  locations_->setObjectName("Combo1");
  // One entry per user location, numbered from 1 with three digits: location 0 named "Piano" reads
  // "001 Piano".
  for (int u = 0; u < info.locations; ++u) {
    const Bytes name = GetBlockBytes(session_.images, BlockRef{info.userArea, u, kBlockCommon, 0}, 0, kNameLength);
    locations_->addItem(QString("%1 ").arg(u + 1, 3, 10, QChar('0')) + NameText(name));
  }
  // Nothing is picked at first, so Write needs an explicit choice unless ChooseLocation has
  // already set one.
  locations_->setCurrentIndex(-1);

  verify_ = new QCheckBox("Verify", this);
  verify_->setObjectName("VerifyCheck");
  verify_->setToolTip("Read the written data back from the XV and send again what did not take. A data set "
                      "has no answer: only reading back finds one lost on the way");
  notice_ = new QLabel(this);
  notice_->setObjectName("VerifyNotice");
  notice_->setWordWrap(true);
  // Loading the stored choice may also give a warning; the notice shows it and stays hidden when
  // there is none.
  const VerifyChoicesLoad stored = ReadVerifyChoices(dataFolder_);
  verify_->setChecked(stored.choices.write);
  notice_->setText(QString::fromStdString(stored.warning));
  notice_->setVisible(!stored.warning.empty());
  // Each toggle is saved at once. Only a failure to save is shown, and the notice then stays
  // visible for the rest of the dialog.
  connect(verify_, &QCheckBox::toggled, this, [this](bool on) {
    const std::string problem = WriteVerifyChoice(dataFolder_, &VerifyChoices::write, on);
    if (problem.empty()) return;
    notice_->setText(QString::fromStdString("Verify choice not kept for the next run: " + problem));
    notice_->show();
  });

  auto* write = new QPushButton("&Write", this);
  write->setObjectName("WriteButton");
  auto* cancel = new QPushButton("&Cancel", this);
  cancel->setObjectName("CancelButton");
  connect(write, &QPushButton::clicked, this, &WriteDialog::OnWrite);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(verify_);
  buttons->addStretch();
  buttons->addWidget(write);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  layout->addWidget(locationLabel_);
  layout->addWidget(locations_);
  layout->addLayout(buttons);
  layout->addWidget(notice_);
  setMinimumWidth(320);
}

void WriteDialog::ChooseLocation(int location) {
  // Index -1 clears the pick, so an out-of-range location from the caller leaves the choice to the
  // user.
  locations_->setCurrentIndex(location >= 0 && location < locations_->count() ? location : -1);
}

void WriteDialog::OnWrite() {
  // With nothing picked, the only prompt is a bold location label; the dialog stays open.
  const int location = locations_->currentIndex();
  if (location < 0) {
    QFont bold = locationLabel_->font();
    bold.setBold(true);
    locationLabel_->setFont(bold);
    return;
  }
  // The dialog closes before the queue starts, but the object is still alive until exec returns,
  // so verify_ can still be read below.
  accept();
  // Any kind other than Performance or Patch is taken as Rhythm.
  const QueueCommand command = kind_ == UnitKind::Performance ? QueueCommand::WritePerformance
                               : kind_ == UnitKind::Patch      ? QueueCommand::WritePatch
                                                               : QueueCommand::WriteRhythm;
  // The 0-based list index goes to the queue as the location.
  queue_.Run(command, location, verify_->isChecked());
}

}  // namespace brenmar
