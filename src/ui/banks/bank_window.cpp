/*
 * A child window listing the programs of one bank kind through BankListModel in a BankGrid, with a
 * row of bank buttons, a name filter and a toolbar. A click or a key move onto a cell sends that
 * program's bank select; in the part selector it sets the part's program instead. User bank
 * programs can also be renamed in place, given a category, copied, paste-written, sent to the
 * buffer and written by a drop. marking_ and mousePressed_ keep cursor moves made by code, or
 * during a mouse press, from sending a selection: the pressed signal handles clicks and
 * currentChanged handles keys. Most commands do nothing without a ProgramCommands, or while its
 * send queue runs.
 */
#include "ui/banks/bank_window.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/banks/bank_names.h"
#include "core/banks/program_kinds.h"
#include "core/clipboard/send_queue.h"
#include "core/editing/performance_ops.h"
#include "core/editing/refresh.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"
#include "core/engine/request_chain.h"
#include "ui/banks/bank_list_model.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/program_commands.h"
#include "ui/widgets/shortcut_scope.h"

namespace brenmar {

namespace {

// The grid keeps the keys of the computer-keyboard piano: a typed letter never jumps to a name.
class BankGrid : public QTableView {
 public:
  using QTableView::QTableView;
  // Left empty so typed letters reach the computer-keyboard piano instead of moving the cursor.
  void keyboardSearch(const QString&) override {}
};

struct BankButton {
  const char* caption;
  const char* tip;
  std::vector<int> groups;  // one: the button shows it; several: it opens their list
};

// Inclusive range; first greater than last gives no groups.
std::vector<int> Run(int first, int last) {
  std::vector<int> groups;
  for (int g = first; g <= last; ++g) groups.push_back(g);
  return groups;
}

std::vector<BankButton> ButtonsOf(BankListKind kind) {
  switch (kind) {
    case BankListKind::Performance:
      // Each FILE entry has no groups, so BuildBankButtons shows it disabled.
      return {{"USER", "Performance  User Bank", {kUserBank}},
              {"PSET", "Performance Preset Banks", {kPresetBank}},
              {"CARD", "Performance Card Banks", Run(2, 9)},
              {"FILE", "", {}}};
    case BankListKind::Patch:
      return {{"USER", "Patch  User Bank", {kUserBank}},
              {"PSET", "Patch Preset Bank", Run(1, 7)},
              {"GM", "Pats GM Bank", {kGmBank, kGm2Bank}},
              {"CARD", "Patch Card Banks", Run(kFirstCardBank, kFirstCardBank + 7)},
              {"EXP", "Patch Exp Card Banks", Run(kFirstSrxGroup, kBankGroupCount - 1)},
              {"FILE", "", {}}};
    case BankListKind::Rhythm:
      return {{"USER", "Rythm  User Bank", {kUserBank}},
              {"PSET", "Rhythm Preset Banks", {kPresetBank}},
              {"GM", "Rythm GM Bank", {kGmBank}},
              {"CARD", "Rythm Card Banks", Run(kFirstCardBank, kFirstCardBank + 7)},
              {"EXP", "Rythm Exp Cards Banks", Run(kFirstSrxGroup, kBankGroupCount - 1)},
              {"FILE", "", {}}};
  }
  // Only reached with a value outside the enumerators; no buttons then.
  return {};
}

ProgramFamily FamilyOf(BankListKind kind) {
  switch (kind) {
    case BankListKind::Performance: return ProgramFamily::Performance;
    case BankListKind::Patch: return ProgramFamily::Patch;
    case BankListKind::Rhythm: return ProgramFamily::Rhythm;
  }
  return ProgramFamily::Patch;
}

BankListKind KindOfRole(BankWindow::Role role) {
  switch (role) {
    case BankWindow::Role::Performance: return BankListKind::Performance;
    case BankWindow::Role::Rhythm: return BankListKind::Rhythm;
    // The part selector starts on patches, and SetKind switches it later.
    default: return BankListKind::Patch;
  }
}

QString KindText(BankListKind kind) {
  switch (kind) {
    case BankListKind::Performance: return "performance";
    case BankListKind::Patch: return "patch";
    case BankListKind::Rhythm: return "rhythm set";
  }
  return {};
}

}  // namespace

BankWindow::BankWindow(Session& session, RequestChain* chain, ProgramCommands* commands, Role role, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain), commands_(commands), role_(role) {
  setObjectName(role == Role::Performance ? "PerformanceBanks"
                : role == Role::Patch     ? "PatchBanks"
                : role == Role::Rhythm    ? "RhythmBanks"
                                          : "PatchSelector");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  outer->setSpacing(4);
  // Two rows, so that the window stays narrow beside a wide editor: the bank buttons, then
  // the switches and commands.
  bankBar_ = new QHBoxLayout;
  bankBar_->setSpacing(2);
  outer->addLayout(bankBar_);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(3);
  outer->addLayout(bar);

  // Made before BuildToolBar, because BuildBankButtons reads the kind through model_.
  model_ = new BankListModel(session_.banks, KindOfRole(role), this);
  BuildToolBar(bar);

  filter_ = new QLineEdit(this);
  filter_->setObjectName("BankFilter");
  filter_->setPlaceholderText("Find by name in every bank");
  filter_->setToolTip("Type part of a name: every bank of this kind is searched; empty shows the bank again");
  filter_->setAccessibleName("Find by name");
  filter_->setClearButtonEnabled(true);
  outer->addWidget(filter_);
  // While a filter is set no bank button shows pressed. The list shape may change from grid to
  // rows, so the columns are fitted again.
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->SetFilter(text);
    ShowPressedBank();
    FitColumns();
  });

  grid_ = new BankGrid(this);
  grid_->setObjectName("BankGrid");
  grid_->setAccessibleName("Programs");
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setTabKeyNavigation(false);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->hide();
  // Rows one font line plus 4 pixels high.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->horizontalHeader()->setHighlightSections(false);
  // The filter sees drags and mouse presses on the cells; eventFilter handles both.
  grid_->viewport()->installEventFilter(this);
  outer->addWidget(grid_, 1);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
    // Key moves select. Moves made by MarkSelected or the context menu (marking_) do not, nor
    // those during a mouse press, which the pressed handler deals with, so a click selects once.
    if (!marking_ && !mousePressed_) SelectCell(now);
  });
  connect(grid_, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
    // Only the left button selects, so a right click for the menu sends nothing.
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) SelectCell(index);
  });
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // Once the double click's last press and release are through: they would take the focus
    // from the box (or close the menu) at once.
    const QPersistentModelIndex cell(index);
    // The persistent index turns invalid if the model resets before the timer fires, and then
    // nothing happens.
    QTimer::singleShot(0, this, [this, cell] {
      if (!cell.isValid()) return;
      if (model_->IsNameCell(cell)) BeginRename();
      else if (model_->IsCategoryCell(cell)) ChooseCategory(cell);
    });
  });
  // A new bank or filter resets the model, and with it the grid's selection model signals.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { FitColumns(); });

  rename_ = new QLineEdit(this);
  rename_->setObjectName("BankRename");
  rename_->setAccessibleName("New name");
  // The box holds no more characters than a program name field.
  rename_->setMaxLength(static_cast<int>(kNameLength));
  rename_->hide();
  // A user program's name lives in user memory, which keeps no undo history.
  EndRenameOnEnterOrFocusLoss(this, rename_, nullptr);
  connect(rename_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // renaming_ is negative when no rename is in progress. Each edit is sent at once, fitted to
    // the name field.
    if (renaming_ < 0 || !commands_) return;
    commands_->RenameUserProgram(FamilyOf(Kind()), renaming_, FitNameField(text));
  });

  BuildEditMenu();
  new ShortcutScope(this);

  // Names received or renamed elsewhere show at once.
  watches_.emplace_back(session_.hub, session_.hub.WatchBankNames([this](Area area, int slot) {
    // Only changes in this kind's user area matter, and only that one row is repainted.
    if (area != UserArea(FamilyOf(Kind()))) return;
    model_->RefreshUserEntry(slot);
  }));
  // Widths for the first list. Later resets refit through the modelReset connection.
  FitColumns();
}

BankWindow::~BankWindow() = default;

BankListKind BankWindow::Kind() const { return model_->Kind(); }

void BankWindow::BuildToolBar(QHBoxLayout* bar) {
  autoDisplay_ = new QCheckBox("Auto Dp", this);
  autoDisplay_->setObjectName("BankAutoDp");
  // The same check box means different things in the selector and the bank windows; SelectCell
  // reads it for both.
  autoDisplay_->setToolTip(role_ == Role::PartSelector
                               ? "After choosing, open the part's patch or rhythm navigator"
                               : "After selecting, receive the program so that every window shows it");
  bar->addWidget(autoDisplay_);
  // Only the part selector switches between patches and rhythm sets.
  if (role_ == Role::PartSelector) {
    typeSwitch_ = new QToolButton(this);
    typeSwitch_->setObjectName("BankType");
    typeSwitch_->setText("PATCH");
    typeSwitch_->setToolTip("Choose a patch or a rhythm set for the part");
    typeSwitch_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(typeSwitch_);
    // SetKind swaps the model's kind and rebuilds the bank buttons.
    menu->addAction("PATCH", this, [this] { SetKind(BankListKind::Patch); });
    menu->addAction("RHYTHM", this, [this] { SetKind(BankListKind::Rhythm); });
    typeSwitch_->setMenu(menu);
    bar->addWidget(typeSwitch_);
  }
  bankButtons_ = new QButtonGroup(this);
  BuildBankButtons();

  // The selector receives no names; the bank windows get a Names menu.
  if (role_ != Role::PartSelector) {
    auto* names = new QToolButton(this);
    names->setObjectName("BankNames");
    names->setText("Names");
    names->setToolTip("Receive the user bank's names from the XV");
    names->setPopupMode(QToolButton::InstantPopup);
    BuildNamesMenu(names);
    bar->addWidget(names);
  }
  bar->addStretch(1);
  auto* maximize = new QToolButton(this);
  maximize->setObjectName("BankMaximize");
  maximize->setText("□");
  maximize->setToolTip("Maximize or restore the window");
  maximize->setAccessibleName("Maximize");
  connect(maximize, &QToolButton::clicked, this, [this] {
    // Frame() can be null, and then the button does nothing.
    if (QMdiSubWindow* frame = Frame()) frame->isMaximized() ? frame->showNormal() : frame->showMaximized();
  });
  auto* hide = new QToolButton(this);
  hide->setObjectName("BankHide");
  hide->setText("×");
  hide->setToolTip("Hide the window");
  hide->setAccessibleName("Hide");
  connect(hide, &QToolButton::clicked, this, [this] { HideWindow(); });
  bar->addWidget(maximize);
  bar->addWidget(hide);
}

void BankWindow::BuildBankButtons() {
  // The previous kind's buttons are removed and deleted before the new set is made. Then the
  // remaining layout items, such as the old stretch, are taken off the bar.
  for (QAbstractButton* button : bankButtons_->buttons()) {
    bankButtons_->removeButton(button);
    delete button;
  }
  while (QLayoutItem* item = bankBar_->takeAt(0)) delete item;
  for (const BankButton& def : ButtonsOf(Kind())) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString("Bank") + def.caption);
    button->setText(def.caption);
    button->setCheckable(true);
    button->setAutoRaise(false);
    // The caption is kept so ShowPressedBank can restore it after showing the name of a bank
    // picked from the list.
    button->setProperty("caption", def.caption);
    if (def.groups.empty()) {
      // Banks from files have no source yet: the button is there, and says so.
      button->setEnabled(false);
      button->setToolTip("Banks from files are not available");
    } else {
      button->setToolTip(def.tip);
    }
    QVariantList groups;
    for (int g : def.groups) groups << g;
    // The groups go on the button too; ShowPressedBank reads them to decide which button is
    // pressed.
    button->setProperty("groups", groups);
    // A single group is shown by a click; several open a menu of their banks.
    if (def.groups.size() == 1) {
      const int group = def.groups.front();
      connect(button, &QToolButton::clicked, this, [this, group] { ShowBank(group); });
    } else if (def.groups.size() > 1) {
      auto* menu = new QMenu(button);
      const std::vector<int> all = def.groups;
      // Built when opened: a board fitted since shows at once.
      connect(menu, &QMenu::aboutToShow, menu, [this, menu, all] {
        menu->clear();
        for (const int group : all) {
          QAction* action = menu->addAction(QString::fromStdString(BankCaption(Kind(), group)), this,
                                            [this, group] { ShowBank(group); });
          // Banks that BankSelectable rejects stay listed but disabled.
          action->setEnabled(BankSelectable(session_.banks, Kind(), group));
          action->setCheckable(true);
          // The bank shown now is checked, and none is while a filter is set.
          action->setChecked(group == model_->Bank() && !model_->Filtering());
        }
      });
      button->setMenu(menu);
      // With InstantPopup a click opens the list at once instead of checking the button.
      button->setPopupMode(QToolButton::InstantPopup);
    }
    bankButtons_->addButton(button);
    bankBar_->addWidget(button);
  }
  bankBar_->addStretch(1);
  ShowPressedBank();
}

void BankWindow::BuildNamesMenu(QToolButton* button) {
  auto* menu = new QMenu(button);
  QString text;
  switch (Kind()) {
    case BankListKind::Performance: text = "Receive User Performance Bank Names"; break;
    case BankListKind::Patch: text = "Receive User Patch Bank Names"; break;
    case BankListKind::Rhythm: text = "Receive User Rhythm Set Names"; break;
  }
  QAction* receive = menu->addAction(text, this, [this] { ReceiveNames(); });
  receive->setObjectName("BankReceiveNames");
  connect(menu, &QMenu::aboutToShow, menu, [this, receive] {
    // The patch and rhythm set names belong to their views; performances are always there.
    const Mode mode = session_.edit.EditMode;
    // Performance names can always be received; patch and rhythm names only while the edit mode
    // matches the kind.
    receive->setEnabled(Kind() == BankListKind::Performance || (Kind() == BankListKind::Patch && mode == Mode::Patch) ||
                        (Kind() == BankListKind::Rhythm && mode == Mode::Rhythm));
  });
  button->setMenu(menu);
}

void BankWindow::ReceiveNames() {
  if (!chain_) return;
  // Nothing starts while the send queue runs; the status line says why.
  if (commands_ && commands_->Queue().Running()) return Say("Busy: the names are received once the send queue has finished");
  // Asks the chain for the names of this kind's user area and reports that the request has
  // started.
  chain_->StartBankNames(UserArea(FamilyOf(Kind())));
  Say("Receiving the user " + KindText(Kind()) + " names…");
}

void BankWindow::BuildEditMenu() {
  auto* copy = new QAction("&Copy", this);
  copy->setObjectName("BankCopy");
  // Ctrl+C and Ctrl+T both copy.
  copy->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_T)});
  connect(copy, &QAction::triggered, this, [this] { CopyCurrent(); });
  pasteWrite_ = new QAction("&Paste + Write", this);
  pasteWrite_->setObjectName("BankPasteWrite");
  pasteWrite_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  connect(pasteWrite_, &QAction::triggered, this, [this] { PasteWriteCurrent(); });
  sendToBuffer_ = new QAction("&Send To Buffer", this);
  sendToBuffer_->setObjectName("BankSendToBuffer");
  connect(sendToBuffer_, &QAction::triggered, this, [this] { SendToBuffer(); });
  renameAction_ = new QAction("&Rename", this);
  renameAction_->setObjectName("BankRenameAction");
  renameAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(renameAction_, &QAction::triggered, this, [this] { BeginRename(); });
  // The keys belong to the grid's window while it has the focus (over the main window's Ctrl+R
  // and Ctrl+T); they check for themselves what the menu shows disabled.
  for (QAction* action : {copy, pasteWrite_, renameAction_}) {
    // The shortcuts take effect only while this window or a child has focus, so they win over the
    // main window's while the grid is in use.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  // The selector keeps the shortcuts but gets no menu. CopyCurrent and the other commands check
  // the role themselves.
  if (role_ == Role::PartSelector) return;
  editMenu_ = new QMenu(this);
  editMenu_->setObjectName("BankEditMenu");
  editMenu_->addAction(copy);
  editMenu_->addAction(pasteWrite_);
  editMenu_->addSeparator();
  editMenu_->addAction(sendToBuffer_);
  editMenu_->addAction(renameAction_);
  connect(editMenu_, &QMenu::aboutToShow, this, [this] {
    // Checked when the menu opens: Paste + Write and Send To Buffer need a user program current
    // and a copied record whose name RecordName can report.
    const bool user = CurrentInUserBank();
    const std::optional<QString> name =
        commands_ ? commands_->RecordName({FamilyOf(Kind()), kWholeProgram}) : std::nullopt;
    pasteWrite_->setEnabled(user && name.has_value());
    pasteWrite_->setText(name && !name->isEmpty() ? "&Paste + Write " + *name : QString("&Paste + Write"));
    sendToBuffer_->setEnabled(user && name.has_value());
    renameAction_->setEnabled(user);
  });
  // Outside the menu the keys stay live and ask for themselves.
  connect(editMenu_, &QMenu::aboutToHide, this, [this] {
    // Put back to enabled, because the shortcuts share these actions and check for themselves.
    pasteWrite_->setEnabled(true);
    renameAction_->setEnabled(true);
  });
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A pending rename box is hidden first, so the menu cannot act while it is still open.
    rename_->hide();
    if (commands_ && commands_->Queue().Running()) return;
    const QModelIndex index = grid_->indexAt(at);
    // Right clicking another cell makes it current without sending a selection, because marking_
    // mutes currentChanged.
    if (index.isValid() && index != grid_->currentIndex()) {
      marking_ = true;
      grid_->setCurrentIndex(index);
      marking_ = false;
    }
    // The menu opens only over a program.
    if (CurrentEntry()) editMenu_->popup(grid_->viewport()->mapToGlobal(at));
  });
}

void BankWindow::Activate() {
  if (role_ == Role::PartSelector) {
    const int part = session_.edit.CurrentPart;
    // Part numbers count from 0 and are shown from 1.
    SetCaption(QString("Select Patch/Rhythm for Part: %1").arg(part + 1));
    // The part's program is marked where it stands, in its kind's list.
    const PartProgram program = PartProgramOf(session_, part);
    const DecodedProgram decoded = DecodeProgram(session_.banks, program.msb, program.lsb, program.program);
    // The list changes to the kind of the part's program before marking it.
    if (decoded.kind == ProgramKind::Rhythm && Kind() != BankListKind::Rhythm) SetKind(BankListKind::Rhythm);
    if (decoded.kind == ProgramKind::Patch && Kind() != BankListKind::Patch) SetKind(BankListKind::Patch);
    // A program without bank text has no place in a list to mark.
    if (decoded.kind != ProgramKind::None && !decoded.bankText.empty()) MarkSelected(decoded.group, decoded.index);
  }
}

void BankWindow::ShowBank(int group) {
  // A bank that cannot be selected is ignored.
  if (!BankSelectable(session_.banks, Kind(), group)) return;
  rename_->hide();
  if (model_->Filtering()) {
    // The blocker keeps clearing the box from running its textChanged handler; the model's filter
    // is cleared directly, then the bank is set.
    const QSignalBlocker quiet(filter_);
    filter_->clear();
    model_->SetFilter({});
  }
  model_->SetBank(group);
  ShowPressedBank();
}

void BankWindow::SetKind(BankListKind kind) {
  // Only the selector changes kind, and never to performances.
  if (role_ != Role::PartSelector || kind == BankListKind::Performance) return;
  rename_->hide();
  typeSwitch_->setText(kind == BankListKind::Rhythm ? "RHYTHM" : "PATCH");
  {
    // The model's SetKind clears the filter itself, so only the box needs clearing, quietly.
    const QSignalBlocker quiet(filter_);
    filter_->clear();
  }
  model_->SetKind(kind);
  // Each kind has its own set of bank buttons.
  BuildBankButtons();
}

void BankWindow::ShowPressedBank() {
  const int bank = model_->Bank();
  // One bank is shown, or none while the filter lists the programs of all.
  bankButtons_->setExclusive(false);
  for (QAbstractButton* button : bankButtons_->buttons()) {
    const QVariantList groups = button->property("groups").toList();
    const bool pressed = !model_->Filtering() && groups.contains(bank);
    button->setChecked(pressed);
    // A list button names the bank picked from it.
    const QString caption = button->property("caption").toString();
    // For example, with card group 4 shown, the CARD button shows BankCaption for group 4. Any
    // other button shows its own caption.
    button->setText(pressed && groups.size() > 1 ? QString::fromStdString(BankCaption(Kind(), bank)) : caption);
  }
  bankButtons_->setExclusive(true);
}

void BankWindow::FitColumns() {
  const QFontMetrics metrics = grid_->fontMetrics();
  // Room for four digits plus 8 pixels; both shapes use this width for numbers.
  const int number = metrics.horizontalAdvance("0000") + 8;
  QHeaderView* header = grid_->horizontalHeader();
  if (model_->IsGrid()) {
    // The names share what the numbers leave of the window's width.
    header->setStretchLastSection(false);
    for (int c = 0; c < model_->columnCount(); ++c) {
      // Even columns are numbers at a fixed width; the odd name columns share the rest of the
      // width.
      header->setSectionResizeMode(c, c % 2 == 0 ? QHeaderView::Fixed : QHeaderView::Stretch);
      if (c % 2 == 0) grid_->setColumnWidth(c, number);
    }
    return;
  }
  // In a list the user can resize every column.
  for (int c = 0; c < model_->columnCount(); ++c) header->setSectionResizeMode(c, QHeaderView::Interactive);
  grid_->setColumnWidth(BankListModel::kBankColumn, metrics.horizontalAdvance("WW-WW") + 8);
  grid_->setColumnWidth(BankListModel::kNumberColumn, number);
  // A list has room for the longest names.
  grid_->setColumnWidth(BankListModel::kNameColumn, metrics.averageCharWidth() * 17 + 8);
  // Only patch lists have the category column.
  if (model_->columnCount() > BankListModel::kCategoryColumn) {
    grid_->setColumnWidth(BankListModel::kCategoryColumn, metrics.horizontalAdvance("WWWWWWWWWWWWW"));
  }
  grid_->horizontalHeader()->setStretchLastSection(true);
}

void BankWindow::MarkSelected(int group, int index) {
  // Translated to the list's own bank and row; empty when this kind has no such place.
  const std::optional<BankEntryRef> place = ListPlaceOf(Kind(), group, index);
  if (!place) return;
  // While filtering the bank is left alone, and the program is marked only if a match shows it.
  if (!model_->Filtering() && place->group != model_->Bank()) {
    model_->SetBank(place->group);
    ShowPressedBank();
  }
  const QModelIndex cell = model_->NameIndexOf(*place);
  if (!cell.isValid()) return;
  // marking_ keeps this move from sending the selection that was just made elsewhere.
  marking_ = true;
  grid_->setCurrentIndex(cell);
  grid_->scrollTo(cell);
  marking_ = false;
}

void BankWindow::SelectCell(const QModelIndex& index) {
  // Nothing is sent while sending is suppressed.
  if (session_.edit.SuppressSend) return;
  const std::optional<BankEntry> entry = model_->EntryAt(index);
  if (!entry || !entry->select) return;
  rename_->hide();
  const BankSelect s = *entry->select;
  const bool autoDisplay = autoDisplay_->isChecked();
  switch (role_) {
    case Role::Performance:
      ShowPerformanceSelection(session_, s.msb, s.lsb, s.program);
      // With Auto Dp on, the performance is received too, so every window shows it.
      if (autoDisplay && commands_) commands_->Receive("RWPFCF");
      break;
    case Role::Patch:
    case Role::Rhythm: {
      ShowSelectedProgram(session_, s.msb, s.lsb, s.program);
      // A GM sound is no patch of the instrument's memory: there is nothing to receive.
      const bool gm = Kind() == BankListKind::Patch && (entry->group == kGmBank || entry->group == kGm2Bank);
      if (autoDisplay && commands_ && !gm) commands_->Receive(Kind() == BankListKind::Patch ? "RAPTCMB" : "RARMB");
      break;
    }
    case Role::PartSelector: {
      const int part = session_.edit.CurrentPart;
      SetPartProgram(session_, part, s.msb, s.lsb, s.program);
      Q_EMIT HideNavigators();
      // The navigators are hidden first. With Auto Dp on, the one for the list's kind opens.
      if (autoDisplay) Q_EMIT OpenNavigator(Kind() == BankListKind::Rhythm ? 3 : 2);
      break;
    }
  }
}

std::optional<BankEntry> BankWindow::CurrentEntry() const { return model_->EntryAt(grid_->currentIndex()); }

bool BankWindow::CurrentInUserBank() const {
  const std::optional<BankEntry> entry = CurrentEntry();
  // The rhythm presets name their own groups; only the user bank's group is 0.
  return entry && entry->select && IsUserBank(entry->group) && role_ != Role::PartSelector;
}

void BankWindow::BeginRename() {
  // No rename while sending is suppressed or the send queue runs.
  if (session_.edit.SuppressSend || (commands_ && commands_->Queue().Running())) return;
  if (!CurrentInUserBank()) {
    if (CurrentEntry()) Say("Only the programs of the user bank can be renamed");
    return;
  }
  const std::optional<BankEntryRef> place = model_->PlaceAt(grid_->currentIndex());
  if (!place) return;
  const QModelIndex name = model_->NameIndexOf(*place);
  // The cursor moves to the name cell, since in the grid the number cell may be current; marking_
  // keeps that move from sending a selection.
  if (name != grid_->currentIndex()) {
    marking_ = true;
    grid_->setCurrentIndex(name);
    marking_ = false;
  }
  // The program's index in the user bank, which every edit in the box passes to RenameUserProgram.
  renaming_ = place->row;
  BeginGridRename(this, rename_, grid_);
}

void BankWindow::ChooseCategory(const QModelIndex& index) {
  const std::optional<BankEntry> entry = model_->EntryAt(index);
  if (!entry || !IsUserBank(entry->group) || !commands_ || role_ == Role::PartSelector) return;
  if (session_.edit.SuppressSend || commands_->Queue().Running()) return;
  QMenu menu(this);
  menu.setObjectName("BankCategoryMenu");
  // Categories 0 to kLastPatchCategory inclusive, with the program's current one checked.
  for (int i = 0; i <= kLastPatchCategory; ++i) {
    QAction* action = menu.addAction(QString::fromStdString(TableText(ValueTable::CategoryTexts, i)));
    action->setData(i);
    action->setCheckable(true);
    action->setChecked(i == entry->category);
  }
  // exec blocks until the menu closes and returns null when dismissed; then nothing is set.
  const QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(grid_->visualRect(index).bottomLeft()));
  if (chosen) commands_->SetUserPatchCategory(entry->index, chosen->data().toInt());
}

void BankWindow::CopyCurrent() {
  const std::optional<BankEntry> entry = CurrentEntry();
  if (!entry || !commands_ || role_ == Role::PartSelector) return;
  // A user program is copied from user memory; any other was put into the edited program by
  // the click that made it current, and is copied from there.
  if (IsUserBank(entry->group)) commands_->CopyUserProgram(FamilyOf(Kind()), entry->index);
  else commands_->CopyProgram(FamilyOf(Kind()));
}

void BankWindow::PasteWriteCurrent() {
  const std::optional<BankEntry> entry = CurrentEntry();
  if (!commands_ || !entry) return;
  // Outside the user bank the status line says why nothing happens.
  if (!CurrentInUserBank()) return Say("Paste + Write works in the user bank only");
  commands_->PasteWriteUserProgram(FamilyOf(Kind()), entry->index);
}

void BankWindow::SendToBuffer() {
  if (!commands_ || !CurrentInUserBank()) return;
  commands_->SendToBuffer(FamilyOf(Kind()));
}

void BankWindow::Say(const QString& text) { session_.hub.ShowStatus(" " + text.toStdString()); }

void BankWindow::SetDropWrite(DropWrite write) {
  dropWrite_ = std::move(write);
  // The viewport accepts drops only while there is a callback to write them.
  grid_->viewport()->setAcceptDrops(static_cast<bool>(dropWrite_));
}

std::optional<std::pair<DraggedSound, int>> BankWindow::DropTarget(const QMimeData* mime, const QPoint& at) const {
  if (!dropWrite_) return std::nullopt;
  const std::vector<DraggedSound> sounds = SoundsOfMime(mime);
  // One program at a time: the Write dialog writes one.
  if (sounds.size() != 1 || ProgramFamilyOf(sounds.front().kind) != FamilyOf(Kind())) return std::nullopt;
  const std::optional<BankEntry> entry = model_->EntryAt(grid_->indexAt(at));
  // Drops land only on user bank programs; entry->index becomes the program written to.
  if (!entry || !IsUserBank(entry->group)) return std::nullopt;
  return std::make_pair(sounds.front(), entry->index);
}

bool BankWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport() && dropWrite_) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        // Checked at every position, so the cursor shows where a drop would be refused. Returning
        // true keeps the view's own drag handling out.
        if (DropTarget(drag->mimeData(), drag->position().toPoint())) {
          drag->setDropAction(Qt::CopyAction);
          drag->accept();
        } else {
          drag->ignore();
        }
        return true;
      }
      case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto target = DropTarget(drop->mimeData(), drop->position().toPoint());
        if (!target) {
          drop->ignore();
          return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // The Write dialog is modal: it opens once the drop has ended.
        const DropWrite write = dropWrite_;
        // A zero timer with this window as context runs once the drop has ended, and not at all if
        // the window is gone.
        QTimer::singleShot(0, this, [write, sound = target->first, program = target->second] {
          write(sound.kind, sound.bytes, program);
        });
        return true;
      }
      default: break;
    }
  }
  if (watched == grid_->viewport()) {
    // Any button press sets the flag and a release clears it, so currentChanged stays silent
    // during a click.
    if (event->type() == QEvent::MouseButtonPress) mousePressed_ = true;
    if (event->type() == QEvent::MouseButtonRelease) mousePressed_ = false;
  }
  // Every other event goes to the base class.
  return EditorBody::eventFilter(watched, event);
}

}  // namespace brenmar
