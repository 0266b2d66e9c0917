/*
 * Builds one librarian's window: a menu bar, a library list above a filtered record grid, and a
 * status label, all showing one LibrarySet that the window edits. Each edit goes through the set
 * and is then redrawn by FillLibraryList and FillRecords, which refill the model under the filter
 * and put the selection back by record number. A rename is an inline box over the name cell; while
 * it is open Busy() is true, and most actions return at once. Clipboard, sending and the current
 * key come from LibrarianServices; file dialogs, the main status and input pausing go through the
 * context's callbacks.
 */
#include "ui/librarians/librarian_window.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/files/file_names.h"
#include "ui/librarians/librarian_services.h"
#include "ui/librarians/record_table_model.h"
#include "ui/widgets/sound_mime.h"
#include "ui/widgets/shortcut_scope.h"
#include "ui/widgets/message_box.h"

namespace brenmar {

namespace {

// Columns of the library list: number, name, full path, and the library id (hidden).
enum LibraryColumn { kLibNumber = 0, kLibName = 1, kLibPath = 2, kLibId = 3 };

// The send picture centred in its cell, at the view's pixel ratio.
class CentredPictureDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the cell's background and selection without any icon, then the send picture in a square
  // centred on the cell.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.icon = QIcon();
    plain.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
    // The side is 8 to 18 pixels: a 20-pixel row gives min(16, 18) = 16, a 10-pixel row gives 8.
    const int side = std::max(8, std::min(option.rect.height() - 4, 18));
    QRect box(0, 0, side, side);
    box.moveCenter(option.rect.center());
    // On a selected row the picture takes the highlighted-text colour, so it stays visible against
    // the selection.
    const QPalette::ColorGroup group = option.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    PaintSendPicture(painter, box,
                     option.palette.color(group, option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                                : QPalette::Text));
  }
};

// The library list, which asks for the height of four rows.
class LibraryListGrid : public QTableWidget {
 public:
  explicit LibraryListGrid(QWidget* parent) : QTableWidget(0, 4, parent) {}
  QSize sizeHint() const override {
    const QSize wide = QTableWidget::sizeHint();
    // For example, a 26-pixel header and 20-pixel rows ask for 26 + 80 pixels plus both frames.
    return {wide.width(), horizontalHeader()->sizeHint().height() + 4 * verticalHeader()->defaultSectionSize() +
                              2 * frameWidth()};
  }
};

// A name as the instrument can store it: one byte per character, '?' for what is not ASCII.
std::string AsciiName(const QString& text) {
  std::string name;
  // Tab and "é" both become '?', so "Été" gives "?t?".
  for (const QChar c : text) name += c.unicode() >= 32 && c.unicode() < 127 ? static_cast<char>(c.unicode()) : '?';
  return name;
}

QString Shown(std::string_view text) {
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

LibrarianTexts TextsOf(LibraryKind kind) {
  // MFX has an empty addCurrent text, so BuildMenus adds no Add Current action for it.
  switch (kind) {
    case LibraryKind::Patch:
      return {"Patch", "&Add Current Patch", "Load XV-5080 Patch  Librarian File", "Save XV-5080 Patch File",
              "Patch Library (*.xpl)"};
    case LibraryKind::RhythmTone:
      return {"Rhythm Tone", "&Add Current Rhythm Tone", "Load XV-5080 Rhythm  Librarian File",
              "Save XV-5080 Rhythm Tone File", "Rhythm Tone Library (*.xrl)"};
    case LibraryKind::Mfx:
      return {"MFX", "", "Load XV-5080 Multi Effect Librarian File", "Save XV-5080 Multi Effect File",
              "MFX Library (*.mfx)"};
  }
  return {};
}

LibrarianWindow::LibrarianWindow(LibrarianContext context, QWidget* parent)
    : QWidget(parent), set_(*context.set), services_(*context.services), context_(std::move(context)) {
  setObjectName("LibrarianBody");
  setAcceptDrops(true);
  setMinimumWidth(225);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 0, 4, 4);
  layout->setSpacing(4);
  // The menus are built first: setMenuBar needs menuBar_, and UpdateActions later needs the
  // actions.
  BuildMenus();
  layout->setMenuBar(menuBar_);

  libraries_ = new LibraryListGrid(this);
  libraries_->setObjectName("FileGrid");
  libraries_->setAccessibleName("Libraries");
  libraries_->setToolTip("The open libraries: click one to show its records");
  libraries_->setHorizontalHeaderLabels({"No.", "Library", "Path", "Id"});
  libraries_->setColumnHidden(kLibId, true);
  libraries_->verticalHeader()->hide();
  libraries_->setSelectionBehavior(QAbstractItemView::SelectRows);
  libraries_->setSelectionMode(QAbstractItemView::SingleSelection);
  libraries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  libraries_->setWordWrap(false);
  libraries_->horizontalHeader()->setStretchLastSection(true);
  libraries_->setColumnWidth(kLibNumber, std::max(27, fontMetrics().horizontalAdvance("000") + 12));
  // The name column is wide enough for the kind's default new-library name.
  libraries_->setColumnWidth(kLibName, std::max(120, fontMetrics().horizontalAdvance(Shown(set_.Format().newName)) + 16));
  libraries_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  libraries_->setMinimumHeight(53);
  // Keyboard moves arrive here; row != previous skips repeats of the same row.
  connect(libraries_, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) {
            if (row >= 0 && row != previous) SelectLibrary(row);
          });
  // Catches a click on the highlighted row when the set's current library differs from it.
  connect(libraries_, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (row != set_.CurrentRow()) SelectLibrary(row);
  });

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName("LibrarySplitter");
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(libraries_);
  splitter_->addWidget(BuildRecordPane());
  // The list keeps the height it asks for (four libraries); the records take what is left.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  layout->addWidget(splitter_, 1);

  status_ = new QLabel(this);
  status_->setObjectName("LibStatus");
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setFrameShadow(QFrame::Sunken);
  // The path text can be selected with the mouse and copied.
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Ignored width keeps a long path from widening the window.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status_->setAccessibleName("Selected library");
  layout->addWidget(status_);

  new ShortcutScope(this);
  // Actions are refreshed whenever the focus enters the window, since the clipboard may have
  // changed elsewhere.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && isAncestorOf(now)) UpdateActions();
  });
  Refresh();
}

void LibrarianWindow::BuildMenus() {
  const LibrarianTexts texts = TextsOf(Kind());
  menuBar_ = new QMenuBar(this);
  menuBar_->setNativeMenuBar(false);
  // The window's own shortcuts, while the focus is inside it (ShortcutScope makes them win over
  // the main window's there).
  const auto add = [this](QMenu* menu, const QString& text, const QKeySequence& keys, void (LibrarianWindow::*run)()) {
    QAction* action = menu->addAction(text, this, run);
    if (!keys.isEmpty()) {
      action->setShortcut(keys);
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      addAction(action);
    }
    return action;
  };
  fileMenu_ = menuBar_->addMenu("&File");
  add(fileMenu_, "&New", {}, &LibrarianWindow::NewLibrary);
  add(fileMenu_, "&Load " + texts.kindName + " Library File", QKeySequence("Ctrl+O"), &LibrarianWindow::LoadWithDialog);
  saveAction_ = add(fileMenu_, "&Save " + texts.kindName + " Library File", {}, &LibrarianWindow::SaveWithDialog);
  removeAction_ = add(fileMenu_, "Remove File From Librarian", {}, &LibrarianWindow::RemoveLibrary);
  fileMenu_->addSeparator();
  fileMenu_->addAction("&Exit", this, [this] {
    if (Busy()) return;
    // The window's MDI frame is searched among its ancestors; outside one, the window just hides.
    for (QWidget* frame = parentWidget(); frame; frame = frame->parentWidget()) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        sub->close();  // hides it: the libraries stay open
        return;
      }
    }
    hide();
  });

  editMenu_ = new QMenu("&Edit", this);
  menuBar_->addMenu(editMenu_);
  if (!texts.addCurrent.isEmpty()) {
    QAction* current = editMenu_->addAction(texts.addCurrent, this, [this] {
      // Needs no open rename, a current library and a callback.
      if (!Busy() && set_.Current() && context_.addCurrent) context_.addCurrent();
    });
    current->setShortcut(QKeySequence("Ctrl+A"));
    current->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(current);
  }
  copyAction_ = add(editMenu_, "&Copy", QKeySequence("Ctrl+C"), &LibrarianWindow::CopyRecords);
  pasteAction_ = add(editMenu_, "&Paste", QKeySequence("Ctrl+V"), &LibrarianWindow::PasteRecords);
  cutAction_ = add(editMenu_, "C&ut", QKeySequence("Ctrl+X"), &LibrarianWindow::CutRecords);
  deleteAction_ = add(editMenu_, "&Delete", QKeySequence("Shift+Del"), &LibrarianWindow::DeleteRecords);
  // Enabling is brought up to date just before either menu opens.
  for (QMenu* menu : {fileMenu_, editMenu_}) connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

QWidget* LibrarianWindow::BuildRecordPane() {
  auto* pane = new QWidget(this);
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  filter_ = new QLineEdit(pane);
  filter_->setObjectName("LibFilter");
  filter_->setPlaceholderText("Filter");
  filter_->setAccessibleName("Filter");
  filter_->setToolTip("Filter: type part of a name to narrow the list");
  filter_->setClearButtonEnabled(true);
  // A filter change first commits an open rename, then keeps the chosen records that stay visible;
  // records the filter hides drop out of the selection.
  connect(filter_, &QLineEdit::textChanged, this, [this] {
    if (Renaming()) EndRename(true);
    const std::vector<int> chosen = SelectedRecords();
    FillRecords(chosen, CurrentRecord());
  });
  column->addWidget(filter_);

  model_ = new RecordTableModel(set_, this);
  records_ = new QTableView(pane);
  records_->setObjectName(Kind() == LibraryKind::Mfx ? "FXGrid" : "RecordGrid");
  records_->setAccessibleName("Records");
  records_->setModel(model_);
  records_->verticalHeader()->hide();
  records_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  records_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  records_->setSelectionBehavior(QAbstractItemView::SelectRows);
  records_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  records_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  records_->setWordWrap(false);
  records_->setTabKeyNavigation(false);
  records_->setItemDelegateForColumn(RecordTableModel::kSend, new CentredPictureDelegate(records_));
  QHeaderView* header = records_->horizontalHeader();
  header->setSectionResizeMode(RecordTableModel::kNumber, QHeaderView::Fixed);
  header->setSectionResizeMode(RecordTableModel::kName, QHeaderView::Stretch);
  header->setSectionResizeMode(RecordTableModel::kSend, QHeaderView::Fixed);
  records_->setColumnWidth(RecordTableModel::kNumber, std::max(27, fontMetrics().horizontalAdvance("00000") + 10));
  records_->setColumnWidth(RecordTableModel::kSend, std::max(31, fontMetrics().horizontalAdvance("Send") + 14));
  records_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Only the name column offers the Edit menu; a click on empty space uses the current cell's
  // column.
  connect(records_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = records_->indexAt(at);
    const int column = index.isValid() ? index.column() : records_->currentIndex().column();
    if (column != RecordTableModel::kName || Busy()) return;
    UpdateActions();
    editMenu_->popup(records_->viewport()->mapToGlobal(at));
  });
  connect(records_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // Once the double click's last press and release are through: they would take the focus
    // from the box and end the rename at once.
    if (index.column() == RecordTableModel::kName) {
      QTimer::singleShot(0, this, [this, row = index.row()] { BeginRename(row); });
    }
  });
  connect(records_, &QTableView::clicked, this, [this](const QModelIndex& index) { OnRecordClicked(index); });
  connect(records_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  // The grid's key presses go through eventFilter.
  records_->installEventFilter(this);
  column->addWidget(records_, 1);

  // A child of the viewport, so visualRect gives its place directly; its length is capped at the
  // kind's name length.
  renameBox_ = new QLineEdit(records_->viewport());
  renameBox_->setObjectName("RenameBox");
  renameBox_->setAccessibleName("Name");
  renameBox_->setMaxLength(static_cast<int>(set_.Format().nameLength));
  renameBox_->hide();
  renameBox_->installEventFilter(this);
  // Commits; EndRename's guards stop the second call that follows when the box is hidden.
  connect(renameBox_, &QLineEdit::editingFinished, this, [this] { EndRename(true); });
  return pane;
}

LibrarianWindow::~LibrarianWindow() {
  // The children outlive this part of the window: a rename box that loses the focus, or a grid
  // whose selection goes, while they are torn down must not reach back into it.
  for (QObject* child : findChildren<QObject*>()) {
    child->removeEventFilter(this);
    child->disconnect(this);
  }
}

// Matches the full text, '&' included.
QAction* LibrarianWindow::Action(const QString& text) const {
  for (QMenu* menu : {fileMenu_, editMenu_}) {
    for (QAction* action : menu->actions()) {
      if (action->text() == text) return action;
    }
  }
  return nullptr;
}

bool LibrarianWindow::Renaming() const { return renameRecord_ >= 0; }

// A rename is the only busy state.
bool LibrarianWindow::Busy() const { return Renaming(); }

// Shows the text in the window's label and also passes it to the main status.
void LibrarianWindow::Say(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);
  if (context_.showStatus) context_.showStatus(text);
}

void LibrarianWindow::ShowStatus(const QString& text) { Say(text); }

void LibrarianWindow::ShowLibraryPath() {
  const Library* library = set_.Current();
  // Shows the file path, the library name while unsaved, or nothing when there is no library.
  const QString text = !library ? QString() : library->path.empty() ? Shown(library->name) : ShownPath(library->path);
  status_->setText(text);
  status_->setToolTip(text);
}

void LibrarianWindow::UpdateActions() {
  const Library* library = set_.Current();
  const bool rows = model_->rowCount() > 0;
  // Save needs records, and Copy, Cut and Delete need visible rows, so a filter that hides every
  // record disables them.
  saveAction_->setEnabled(library && !library->records.empty());
  removeAction_->setEnabled(set_.CanRemove());
  for (QAction* action : {copyAction_, cutAction_, deleteAction_}) action->setEnabled(rows);
  // Paste needs a library and something of this kind on the shared clipboard.
  pasteAction_->setEnabled(library != nullptr && !services_.ClipboardRecords(Kind()).empty());
}

void LibrarianWindow::Refresh() {
  FillLibraryList();
  // Record 0 is made current, or the first visible record when record 0 is hidden.
  FillRecords({}, 0);
  ShowLibraryPath();
}

void LibrarianWindow::FillLibraryList() {
  // Blocked, so setting the current cell while refilling does not call SelectLibrary.
  const QSignalBlocker block(libraries_);
  const auto& libraries = set_.Libraries();
  libraries_->setRowCount(static_cast<int>(libraries.size()));
  const QColor faint = palette().color(QPalette::PlaceholderText);
  for (int row = 0; row < static_cast<int>(libraries.size()); ++row) {
    const Library& library = libraries[static_cast<std::size_t>(row)];
    // Numbers are 1-based.
    auto* number = new QTableWidgetItem(QString::number(row + 1));
    number->setTextAlignment(Qt::AlignCenter);
    // A changed library carries a star until it is saved.
    auto* name = new QTableWidgetItem(Shown(library.name) + (library.changed ? " *" : ""));
    auto* path = new QTableWidgetItem(ShownPath(library.path));
    QString tip = library.path.empty() ? QString("Not saved yet") : ShownPath(library.path);
    // A missing file shows in faint italics with a tooltip that says so.
    if (library.missing) {
      tip = "The file is not there: " + ShownPath(library.path);
      for (QTableWidgetItem* item : {name, path}) {
        QFont italic = item->font();
        italic.setItalic(true);
        item->setFont(italic);
        item->setForeground(faint);
      }
    } else if (library.changed) {
      tip += "\nChanged, not saved";
    }
    for (QTableWidgetItem* item : {number, name, path}) item->setToolTip(tip);
    libraries_->setItem(row, kLibNumber, number);
    libraries_->setItem(row, kLibName, name);
    libraries_->setItem(row, kLibPath, path);
    libraries_->setItem(row, kLibId, new QTableWidgetItem(QString::number(library.id)));
  }
  const int current = set_.CurrentRow();
  // With no current library the list shows no selection.
  if (current >= 0) {
    libraries_->setCurrentCell(current, kLibName);
    libraries_->selectRow(current);
  } else {
    libraries_->clearSelection();
    libraries_->setCurrentCell(-1, -1);
  }
}

void LibrarianWindow::FillRecords(const std::vector<int>& select, int current) {
  // The filter is made ASCII the same way names are stored.
  model_->Refill(AsciiName(filter_->text()));
  SelectRecords(select, current);
  UpdateActions();
}

void LibrarianWindow::SelectRecords(const std::vector<int>& records, int current) {
  QItemSelectionModel* selection = records_->selectionModel();
  QItemSelection chosen;
  for (const int record : records) {
    // Arguments are record numbers in the library; they are mapped to model rows, and hidden ones
    // are skipped.
    const int row = model_->RowOf(record);
    if (row >= 0) chosen.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
  }
  // Fallbacks for the current row: record 7 hidden with {3, 4} chosen gives the row of 3; nothing
  // chosen gives row 0; an empty model leaves no current row and clears the selection.
  int row = model_->RowOf(current);
  if (row < 0 && !records.empty()) row = model_->RowOf(records.front());
  if (row < 0 && model_->rowCount() > 0) row = 0;
  if (row >= 0) {
    // NoUpdate sets the current cell without touching the selection before ClearAndSelect.
    selection->setCurrentIndex(model_->index(row, RecordTableModel::kName), QItemSelectionModel::NoUpdate);
    if (chosen.isEmpty()) chosen.select(model_->index(row, 0), model_->index(row, model_->columnCount() - 1));
    records_->scrollTo(model_->index(row, RecordTableModel::kName));
  }
  selection->select(chosen, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> LibrarianWindow::SelectedRecords() const {
  std::vector<int> records;
  // Rows are mapped back to record numbers and sorted; with none selected, the current record
  // stands in.
  for (const QModelIndex& index : records_->selectionModel()->selectedRows()) records.push_back(model_->RecordAt(index.row()));
  if (records.empty() && CurrentRecord() >= 0) records.push_back(CurrentRecord());
  std::sort(records.begin(), records.end());
  return records;
}

int LibrarianWindow::CurrentRecord() const {
  const QModelIndex current = records_->currentIndex();
  return current.isValid() ? model_->RecordAt(current.row()) : -1;
}

void LibrarianWindow::SelectLibrary(int row) {
  if (Busy()) {
    // While busy, the redraw moves the highlight back to the set's current library.
    FillLibraryList();  // the click does not move the list either
    return;
  }
  // A wait cursor covers the switch and the redraw.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SelectResult result = set_.Select(row);
  FillLibraryList();
  FillRecords({}, 0);
  ShowLibraryPath();
  QApplication::restoreOverrideCursor();
  if (result.ok) return;
  // A missing file gets a message box; any other error goes to the status.
  if (result.missing) {
    ShowMessage(Shown(result.error));
  } else if (!result.error.empty()) {
    Say(Shown(result.error));
  }
}

void LibrarianWindow::NewLibrary() {
  if (Busy()) return;
  set_.New();
  Refresh();
}

void LibrarianWindow::LoadWithDialog() {
  if (Busy()) return;
  const LibrarianTexts texts = TextsOf(Kind());
  FileDialogRequest request;
  request.title = texts.loadTitle;
  request.filter = texts.filter;
  request.extension = Shown(set_.Format().extension);
  request.startPath = lastFolder_;
  request.save = false;
  if (context_.pauseInput) context_.pauseInput(true);
  // An empty result, from a cancel or no chooser, adds nothing.
  const QString chosen = context_.chooser ? context_.chooser(request) : QString();
  if (context_.pauseInput) context_.pauseInput(false);
  if (chosen.isEmpty()) return;
  AddFiles({PathFromQt(chosen)});
}

int LibrarianWindow::AddFiles(const std::vector<std::filesystem::path>& paths) {
  if (Busy()) return 0;
  int added = 0;
  for (const std::filesystem::path& path : paths) {
    // Each path is read on its own; a failed one is reported and skipped.
    LibraryRead read = ReadLibraryFile(path, Kind());
    if (!read.error.empty()) {
      Say(read.missing ? "Can't find " + ShownPath(path) : Shown(NotLoadedText(path, read.error)));
      continue;
    }
    set_.AddLoadedFile(path, std::move(read.records));
    // The next load dialog starts in the folder of the last file that loaded.
    lastFolder_ = ShownPath(path.parent_path());
    Say(ShownPath(path) + " Loaded.");
    if (context_.fileUsed) context_.fileUsed(path);
    ++added;
  }
  // One redraw for all the files; the count lets OpenFile tell whether anything came in.
  if (added > 0) {
    FillLibraryList();
    FillRecords({}, 0);
  }
  return added;
}

void LibrarianWindow::SaveWithDialog() {
  const Library* library = set_.Current();
  if (Busy() || !library || library->records.empty()) return;
  const LibrarianTexts texts = TextsOf(Kind());
  FileDialogRequest request;
  request.title = texts.saveTitle;
  request.filter = texts.filter;
  request.extension = Shown(set_.Format().extension);
  const QString folder = library->path.empty() ? lastFolder_ : ShownPath(library->path.parent_path());
  const QString file = Shown(library->name) + "." + request.extension;
  // "Pads" saved before in /a/b starts at /a/b/Pads.xpl; unsaved with no folder yet, it starts at
  // Pads.xpl.
  request.startPath = folder.isEmpty() ? file : folder + "/" + file;
  request.save = true;
  if (context_.pauseInput) context_.pauseInput(true);
  const QString chosen = context_.chooser ? context_.chooser(request) : QString();
  if (context_.pauseInput) context_.pauseInput(false);
  if (chosen.isEmpty()) return;
  const std::filesystem::path path = PathFromQt(chosen);
  const std::string error = set_.Save(path);
  if (!error.empty()) {
    Say(ShownPath(path) + " Not Saved. " + Shown(error));
    return;
  }
  lastFolder_ = ShownPath(path.parent_path());
  FillLibraryList();
  Say(ShownPath(path) + " Saved.");
  if (context_.fileUsed) context_.fileUsed(path);
}

void LibrarianWindow::RemoveLibrary() {
  if (Busy() || !set_.CanRemove()) return;
  // Its records live only here until they are saved: removing it unsaved would lose them.
  if (const Library* current = set_.Current(); current && current->changed) {
    QMessageBox box(QMessageBox::Question, kProgramTitle,
                    "\"" + Shown(current->name) + "\" has changes that are not saved.\r\nRemove it from the librarian all the same?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("RemoveChangedLibrary");
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes) return;
  }
  // The set can still refuse, and then nothing is redrawn.
  if (!set_.Remove()) return;
  Refresh();
}

void LibrarianWindow::CopyRecords() {
  if (Busy()) return;
  std::vector<Bytes> copied = set_.Copy(SelectedRecords());
  // Nothing copied leaves the clipboard as it was.
  if (copied.empty()) return;
  services_.SetClipboard(Kind(), std::move(copied));
  UpdateActions();
}

void LibrarianWindow::PasteRecords() {
  if (Busy()) return;
  PasteIncoming(services_.ClipboardRecords(Kind()));
}

void LibrarianWindow::PasteIncoming(const std::vector<Bytes>& records) {
  if (Renaming()) EndRename(true);
  // Pastes at the current record (-1 when the grid shows none); the range gives the record numbers
  // of the pasted records, which become the selection.
  const PastedRange range = set_.Paste(CurrentRecord(), records);
  if (range.Empty()) return;
  std::vector<int> pasted;
  for (int n = range.first; n <= range.last; ++n) pasted.push_back(n);
  FillLibraryList();
  FillRecords(pasted, range.first);
}

void LibrarianWindow::CutRecords() {
  if (Busy()) return;
  CopyRecords();
  // Copy leaves the selection as it is, so Delete removes the same records.
  DeleteRecords();
}

void LibrarianWindow::DeleteRecords() {
  if (Busy()) return;
  const std::vector<int> chosen = SelectedRecords();
  if (chosen.empty()) return;
  // Repaints are held while the model is refilled.
  records_->setUpdatesEnabled(false);
  // The set returns the record to make current; -1 lets SelectRecords fall back to the first
  // visible row.
  const int current = set_.Delete(chosen);
  FillLibraryList();
  FillRecords(current >= 0 ? std::vector<int>{current} : std::vector<int>{}, current);
  records_->setUpdatesEnabled(true);
}

void LibrarianWindow::BeginRename(int row) {
  // Row is a model row, mapped to its record number.
  const int record = model_->RecordAt(row);
  const Library* library = set_.Current();
  if (Busy() || record < 0 || !library) return;
  renameRecord_ = record;
  const QModelIndex index = model_->index(row, RecordTableModel::kName);
  records_->setCurrentIndex(index);
  records_->scrollTo(index);
  std::string name = LibraryRecordName(Kind(), library->records[static_cast<std::size_t>(record)]);
  // Trailing spaces are dropped, and the bytes are read as Latin-1.
  name.erase(name.find_last_not_of(' ') + 1);
  renameBox_->setText(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  // One pixel taller at top and bottom than the cell.
  renameBox_->setGeometry(records_->visualRect(index).adjusted(0, -1, 0, 1));
  renameBox_->selectAll();
  renameBox_->show();
  renameBox_->setFocus(Qt::OtherFocusReason);
}

void LibrarianWindow::EndRename(bool commit) {
  // Hiding the box takes its focus and brings FocusOut back here; ending_ and clearing
  // renameRecord_ before hide() stop that second run.
  if (!Renaming() || ending_) return;
  ending_ = true;
  const int record = renameRecord_;
  renameRecord_ = -1;
  // Escape only hides the box; the name stays as it was.
  if (commit) set_.Rename(record, AsciiName(renameBox_->text()));
  renameBox_->hide();
  ending_ = false;
  FillLibraryList();
  FillRecords({record}, record);
  records_->setFocus(Qt::OtherFocusReason);
}

QMenu* LibrarianWindow::SendMenuFor(int row) {
  const Library* library = set_.Current();
  const int record = model_->RecordAt(row);
  if (!library || record < 0 || Kind() == LibraryKind::Mfx) return nullptr;
  const Bytes bytes = library->records[static_cast<std::size_t>(record)];
  // One menu at a time: the previous one is deleted before a new one is built.
  delete sendMenu_;
  sendMenu_ = new QMenu(this);
  sendMenu_->setObjectName("SendMenu");
  // A failure message repeats the caption without its '&'.
  const auto send = [this, bytes](const QString& caption, PatchPiece piece, int from, int to) {
    sendMenu_->addAction(caption, this, [this, bytes, caption, piece, from, to] {
      std::string why;
      if (!services_.SendPatch(bytes, piece, from, to, &why)) {
        Say(QString(caption).remove('&') + ": " + Shown(why));
      }
    });
  };
  if (Kind() == LibraryKind::RhythmTone) {
    const QString caption = "&Send to " + Shown(services_.CurrentKeyName()) + " Tone Key";
    sendMenu_->addAction(caption, this, [this, bytes, caption] {
      std::string why;
      if (!services_.SendRhythmTone(bytes, &why)) Say(QString(caption).remove('&') + ": " + Shown(why));
    });
    return sendMenu_;
  }
  // Byte 13 is the patch's structure: 0 four tones, 1 multi-partial (split keys).
  const Byte structure = bytes.size() > 13 ? bytes[13] : 0xFF;
  send("Send Whole Patch", PatchPiece::Whole, 0, 0);
  send("Send Patch Common", PatchPiece::Common, 0, 0);
  if (structure != 0) send("Split Keys", PatchPiece::SplitKeys, 0, 0);
  if (structure != 1) {
    QMenu* tones = sendMenu_->addMenu("Send Tone");
    // Four by four submenus; the indices are 0-based and shown 1-based.
    for (int from = 0; from < 4; ++from) {
      QMenu* into = tones->addMenu(QString("Tone %1 to").arg(from + 1));
      for (int to = 0; to < 4; ++to) {
        const QString caption = QString("Tone &%1").arg(to + 1);
        into->addAction(caption, this, [this, bytes, from, to] {
          std::string why;
          if (!services_.SendPatch(bytes, PatchPiece::Tone, from, to, &why)) {
            Say(QString("Send Tone %1 to Tone %2: ").arg(from + 1).arg(to + 1) + Shown(why));
          }
        });
      }
    }
  }
  send("Send Tone Matrix", PatchPiece::ToneMixTable, 0, 0);
  send("Send MFX", PatchPiece::Mfx, 0, 0);
  send("Send Chorus", PatchPiece::Chorus, 0, 0);
  send("Send Reverb", PatchPiece::Reverb, 0, 0);
  return sendMenu_;
}

void LibrarianWindow::OnRecordClicked(const QModelIndex& index) {
  // Only the send column reacts, and not during a rename.
  if (!index.isValid() || index.column() != RecordTableModel::kSend || Busy()) return;
  const QRect cell = records_->visualRect(index);
  // The menu opens at the cell's bottom-left corner.
  SendRecord(index.row(), records_->viewport()->mapToGlobal(cell.bottomLeft()));
}

void LibrarianWindow::SendRecord(int row, const QPoint& where) {
  const Library* library = set_.Current();
  const int record = model_->RecordAt(row);
  if (!library || record < 0) return;
  // An MFX record has no menu of pieces.
  if (Kind() == LibraryKind::Mfx) {
    // The MFX record goes at once: its type, then its parameters.
    const Bytes& bytes = library->records[static_cast<std::size_t>(record)];
    std::string why;
    std::string name = LibraryRecordName(Kind(), bytes);
    name.erase(name.find_last_not_of(' ') + 1);
    if (services_.SendMfx(bytes, &why)) {
      Say(Shown(name) + " sent to the MFX");
    } else {
      Say(Shown(name) + " not sent: " + Shown(why));
    }
    return;
  }
  if (QMenu* menu = SendMenuFor(row)) menu->popup(where);
}

bool LibrarianWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == renameBox_ && event->type() == QEvent::KeyPress) {
    // Taken here: the box passes Enter on to its parents, and the grid would begin again.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
      EndRename(key != Qt::Key_Escape);
      return true;
    }
  }
  // Losing the focus ends the rename as Enter does, changed or not (the box's own signal only
  // comes for a changed text); its own context menu is no loss.
  if (watched == renameBox_ && event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
    EndRename(true);
  }
  if (watched == records_ && event->type() == QEvent::KeyPress) {
    // Enter or Space on a picture does what a click does.
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex current = records_->currentIndex();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && current.isValid() &&
        current.column() == RecordTableModel::kSend) {
      OnRecordClicked(current);
      return true;
    }
    if ((key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) && current.isValid() &&
        current.column() == RecordTableModel::kName) {
      BeginRename(current.row());
      return true;
    }
    // Typed characters are discarded (the keys of the computer-keyboard piano never get here):
    // the grid's search by first letter would move the current record behind the user's back.
    const auto* press = static_cast<QKeyEvent*>(event);
    // A printable character with no Control, Alt or Meta counts as typed.
    const bool typed = !press->text().isEmpty() && press->text().at(0).isPrint() &&
                       !(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Space goes on to the grid's own handling.
    if (typed && key != Qt::Key_Space) return true;
  }
  return QWidget::eventFilter(watched, event);
}

namespace {

// The records of the librarian's kind among sounds dragged from the collection.
std::vector<Bytes> RecordsOfKind(const QMimeData* mime, LibraryKind kind) {
  std::vector<Bytes> records;
  for (DraggedSound& sound : SoundsOfMime(mime)) {
    // Sounds of other kinds are left out.
    if (LibraryKindOf(sound.kind) == kind) records.push_back(std::move(sound.bytes));
  }
  return records;
}

}  // namespace

void LibrarianWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (Busy()) return;
  // Any URL is accepted here; the files are checked when they are read.
  if (event->mimeData()->hasUrls() || !RecordsOfKind(event->mimeData(), Kind()).empty()) event->acceptProposedAction();
}

void LibrarianWindow::dropEvent(QDropEvent* event) {
  if (Busy()) return;
  // Sounds from the collection are pasted as Paste would, into the current library.
  if (std::vector<Bytes> records = RecordsOfKind(event->mimeData(), Kind()); !records.empty()) {
    const std::size_t count = records.size();
    PasteIncoming(records);
    Say(QString("%1 %2 record(s) added from the collection").arg(count).arg(TextsOf(Kind()).kindName.toLower()));
    event->acceptProposedAction();
    return;
  }
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files are taken; other URLs are ignored.
    if (url.isLocalFile()) paths.push_back(PathFromUrl(url));
  }
  if (paths.empty()) return;
  AddFiles(paths);
  event->acceptProposedAction();
}

}  // namespace brenmar
