/*
 * Builds and wires the controls that the patch and rhythm windows share, leaving their placement
 * to the subclass. Widgets registered with LockWhileSelecting are disabled by ApplyLocks while
 * SELECT mode or compare is on. The name panel follows the hub's reports for index 0 of the common
 * group and is edited through a hidden line edit. Captions marked by OpensCommonPage, and values
 * whose slider BuildValueRow removed, emit ShowPage(0) except while selecting. SetHistory needs
 * MakeSelectButton to have run.
 */
#include "ui/widgets/program_window.h"

#include "ui/widgets/compare_button.h"
#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "core/editing/change_ops.h"
#include "core/editing/session.h"
#include "ui/widgets/entry_helpers.h"

namespace brenmar {

namespace {

constexpr int kPageCommon = 0;
const char* const kOpensPage = "opensCommonPage";

}  // namespace

ProgramWindow::ProgramWindow(Session& session, RequestChain* chain, Naming naming, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain), naming_(std::move(naming)) {
  auto& hub = session_.hub;
  // The watch can fire before MakeNameWidgets has created the panel, hence the null check; the
  // handle is kept in watches_.
  watches_.emplace_back(hub, hub.Watch(ParamKey{naming_.common, 0, 0}, [this](const ParamUpdate& update) {
    if (name_) name_->setText(QString::fromStdString(update.text));
  }));
}

void ProgramWindow::SetCommands(ProgramCommands* commands) {
  // Only the first non-null call takes effect, so a second call cannot attach a second Edit menu.
  if (commands_ || !commands) return;
  commands_ = commands;
  const ProgramFamily family = naming_.kind == SelectedProgram::Kind::Rhythm ? ProgramFamily::Rhythm : ProgramFamily::Patch;
  EditMenuItems items{"&Copy", "&Paste", [commands, family] { commands->CopyProgram(family); },
                      [commands, family] { commands->PasteProgram(family); },
                      [commands, family] { return commands->RecordName({family, kWholeProgram}); }};
  items.more.emplace_back("&Vary\u2026", [this] { Q_EMIT VaryRequested(); });
  AttachEditMenu(this, std::move(items));
}

void ProgramWindow::SetHistory(EditHistory* history) {
  // Does nothing without a history or a SELECT button, or when a CompareButton child already
  // exists, so repeated calls add one button at most.
  if (!history || !select_ || findChild<CompareButton*>()) return;
  auto* compare = new CompareButton(*history, select_->parentWidget());
  compare->setObjectName(naming_.prefix + "Compare");
  // Placed just before SELECT in its row; a row that is not a box layout leaves the button a child
  // with no place in the layout.
  if (auto* line = qobject_cast<QBoxLayout*>(select_->parentWidget()->layout())) {
    line->insertWidget(line->indexOf(select_), compare);
  }
  connect(compare, &CompareButton::ComparingChanged, this, [this](bool comparing) {
    comparing_ = comparing;
    ApplyLocks();
  });
}

void ProgramWindow::ApplyLocks() {
  for (QWidget* widget : locked_) widget->setEnabled(!selecting_ && !comparing_);
}

void ProgramWindow::MakeNameWidgets(QWidget* parent) {
  number_ = MakeValuePanel(parent, naming_.prefix + "Number", 80);
  number_->setFocusPolicy(Qt::NoFocus);
  number_->setAccessibleName("Selected " + naming_.prefix);
  name_ = MakeValuePanel(parent, naming_.prefix + "Name", 140);
  // Capitalises the first letter: a thing of "rhythm set" gives "Rhythm set name".
  const QString nameText = naming_.thing.left(1).toUpper() + naming_.thing.mid(1) + " name";
  name_->setAccessibleName(nameText);
  name_->setToolTip(nameText + ": click to rename");
  rename_ = new QLineEdit(parent);
  rename_->setObjectName(naming_.prefix + "Rename");
  rename_->setAccessibleName(nameText);
  rename_->setMaxLength(static_cast<int>(kNameLength));
  rename_->hide();
  EndRenameOnEnterOrFocusLoss(this, rename_, &session_);
  connect(rename_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires on the user's typing only, not on setText, so each keystroke stores the
    // text passed through FitNameField, with the box as the change's source.
    SetParamName(session_, ParamKey{naming_.common, 0, 0}, FitNameField(text), ChangeOrigin::User, rename_);
  });
  connect(name_, &ClickLabel::Clicked, this, [this] { BeginRename(); });
  LockWhileSelecting(number_);
  LockWhileSelecting(name_);
}

void ProgramWindow::MakeReceiveWrite(QWidget* parent) {
  receive_ = new QPushButton("Receive", parent);
  receive_->setObjectName(naming_.prefix + "Receive");
  receive_->setToolTip("Receive the " + naming_.thing + " from the XV");
  connect(receive_, &QPushButton::clicked, this, [this] { ReceiveProgram(); });
  write_ = new QPushButton("Write", parent);
  write_->setObjectName(naming_.prefix + "Write");
  write_->setToolTip("Write the " + naming_.thing + " to user memory");
  connect(write_, &QPushButton::clicked, this, [this] { Q_EMIT WriteRequested(); });
  LockWhileSelecting(receive_);
  LockWhileSelecting(write_);
}

QPushButton* ProgramWindow::MakeSelectButton(QWidget* parent) {
  select_ = new QPushButton("SELECT", parent);
  select_->setObjectName(naming_.prefix + "Select");
  select_->setToolTip("Choose a " + naming_.thing + " from the bank list; click again to edit");
  connect(select_, &QPushButton::clicked, this, [this] { ToggleSelect(); });
  return select_;
}

void ProgramWindow::OpensCommonPage(QWidget* caption) {
  caption->setProperty(kOpensPage, true);
  caption->setCursor(Qt::PointingHandCursor);
  caption->installEventFilter(this);
}

ParamRow ProgramWindow::BuildValueRow(QWidget* parent, int index) {
  ParamRow r = BuildParamRow(parent, session_, ParamKey{naming_.common, 0, index}, naming_.prefix);
  OpensCommonPage(r.caption);
  if (r.slider) {
    // The label loses its pointer before the slider is deleted, so a later click cannot step a
    // freed slider; a click on the value then opens the common page instead.
    r.value->SetSlider(nullptr);
    delete r.slider;
    r.slider = nullptr;
    connect(r.value, &ClickLabel::Clicked, this, [this] {
      if (!selecting_) Q_EMIT ShowPage(kPageCommon);
    });
  }
  return r;
}

bool ProgramWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only a left press on a marked caption outside SELECT mode is taken and consumed; everything
  // else goes on to EditorBody.
  if (event->type() == QEvent::MouseButtonPress && watched->property(kOpensPage).toBool() &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !selecting_) {
    Q_EMIT ShowPage(kPageCommon);
    return true;
  }
  return EditorBody::eventFilter(watched, event);
}

void ProgramWindow::BeginRename() {
  if (selecting_) return;
  BeginLabelRename(this, name_, rename_);
}

void ProgramWindow::ShowSelected(const SelectedProgram& selected) {
  if (selected.kind != naming_.kind) return;
  number_->setText(QString::fromStdString(selected.numberText));
  // An empty name leaves the panel showing the previous name.
  if (!selected.name.empty()) name_->setText(QString::fromStdString(selected.name));
}

void ProgramWindow::ToggleSelect() {
  selecting_ = !selecting_;
  // The button names what its next click does: EDIT while the bank list is shown.
  select_->setText(selecting_ ? "EDIT" : "SELECT");
  ApplyLocks();
  Q_EMIT SelectChanged(selecting_);
}

}  // namespace brenmar
