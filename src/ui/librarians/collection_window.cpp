/*
 * Shows every sound in the collection as a searchable, filterable table, with a detail pane for
 * the chosen sound's places, tags, note and favourite mark. It also provides the free functions
 * that audition a sound and route one into the Write dialog. Db() reaches the collection through
 * the host. Reload refills the filter combos, hands the collection to the model and restores the
 * current sound, while ApplyFilters turns the filter widgets into a SoundQuery for the model. The
 * current row drives ShowDetails and UpdateActions. Every edit goes through Edited, which tells
 * the host with editing_ raised so this window refreshes one row instead of reloading everything.
 */
#include "ui/librarians/collection_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStringListModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <set>

#include "ui/librarians/collection_host.h"
#include "ui/librarians/collection_model.h"
#include "ui/librarians/librarian_services.h"
#include "ui/memory/write_dialog.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/shortcut_scope.h"
#include "ui/widgets/sound_mime.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

// Converts to UTF-8 bytes, the form in which query text, tags and notes are passed to the
// collection.
std::string Stored(const QString& text) { return text.toUtf8().toStdString(); }

// Formats with the user's locale grouping, e.g. 12345 shows as "12,345" in an English locale.
QString Counted(std::int64_t n) { return QLocale().toString(static_cast<qlonglong>(n)); }

// Where a sound goes when it is heard, for the status line.
QString TargetOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::Performance: return "the edited performance";
    case SoundKind::Patch: return "the edited patch";
    case SoundKind::RhythmSet: return "the edited rhythm set";
    case SoundKind::RhythmTone: return "the current rhythm key";
    case SoundKind::Mfx: return "the edited MFX";
  }
  // Reached only for a value outside the listed kinds; the status line then names no target.
  return {};
}

// Gives the unit kind whose length WriteSound hands to the Write dialog; each of the three
// families maps, so nullopt comes only from a value outside them.
std::optional<UnitKind> UnitKindOf(ProgramFamily family) {
  switch (family) {
    case ProgramFamily::Performance: return UnitKind::Performance;
    case ProgramFamily::Patch: return UnitKind::Patch;
    case ProgramFamily::Rhythm: return UnitKind::Rhythm;
  }
  return std::nullopt;
}

// How long "Write to User Slot…" waits for the sound to reach the edited program.
constexpr int kSendWaitMs = 30000;
// At a 20 ms poll, the 30000 ms wait allows about 1500 checks before giving up.
constexpr int kSendPollMs = 20;

}  // namespace

// Patches are sent whole (PatchPiece::Whole with zero for both numbers), performances and rhythm
// sets through SendProgram with their family, and rhythm tones and MFX through their own senders.
// The service's result is returned as is, and *why is filled only by the service.
bool HearSound(LibrarianServices& services, SoundKind kind, ByteView unit, std::string* why) {
  switch (kind) {
    case SoundKind::Patch: return services.SendPatch(unit, PatchPiece::Whole, 0, 0, why);
    case SoundKind::Performance: return services.SendProgram(ProgramFamily::Performance, unit, why);
    case SoundKind::RhythmSet: return services.SendProgram(ProgramFamily::Rhythm, unit, why);
    case SoundKind::RhythmTone: return services.SendRhythmTone(unit, why);
    case SoundKind::Mfx: return services.SendMfx(unit, why);
  }
  return false;
}

bool WriteSound(LibrarianServices& services, WindowHost& host, SoundKind kind, const Bytes& unit, int location,
                std::string* why, std::function<void(const std::string&)> late) {
  // Only kinds with a program family can be written; rhythm tones and MFX stop here before
  // anything is sent.
  const std::optional<ProgramFamily> family = ProgramFamilyOf(kind);
  if (!family) {
    if (why) *why = "Only performances, patches and rhythm sets are written to user memory";
    return false;
  }
  // If the send fails, *why already holds the service's reason and no timer is created.
  if (!HearSound(services, kind, unit, why)) return false;
  // The Write dialog writes the edited program as the instrument has it: it opens once the
  // sound has arrived there.
  const std::size_t length = UnitLengthOf(*UnitKindOf(*family));
  // Parented to the host's widget so the timer outlives this call; it deletes itself with
  // deleteLater once it stops.
  auto* poll = new QTimer(host.Widget());
  // Captured by value in the lambda, so every tick measures the time since the send began.
  QElapsedTimer clock;
  clock.start();
  // services and host are captured by reference, so both must stay alive until the timer stops, up
  // to 30 seconds.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, &services, &host, length, location, late] {
    // Keeps waiting while the send is still going and less than 30 s has passed.
    if (services.Sending() && clock.elapsed() < kSendWaitMs) return;
    poll->stop();
    poll->deleteLater();
    // Example: if the send finishes after 400 ms, the next tick finds Sending() false and opens
    // the Write dialog. If it is still sending at 30000 ms, only `late` is told and nothing is
    // written.
    if (!services.Sending()) {
      host.WriteXVTo(length, location);
    } else if (late) {
      // The text names 30 seconds, the value of kSendWaitMs; the two must change together.
      late("The sound has not reached the instrument after 30 seconds, so the Write dialog did not open; nothing "
           "was written");
    }
  });
  poll->start(kSendPollMs);
  // true means the sound was sent and the dialog is pending, not that anything was written.
  return true;
}

// The build order matters: BuildActions must come before the button loop, which looks the actions
// up by text. BuildFilters must come before setTabOrder, which needs the filter widgets.
CollectionWindow::CollectionWindow(CollectionContext context, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
  setObjectName("CollectionBody");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  // The model belongs to this window as its Qt child.
  model_ = new CollectionModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName("SoundGrid");
  grid_->setAccessibleName("Sounds");
  grid_->setToolTip("Every sound seen: Enter or a double click sends it into the edited program to hear it "
                    "(Ctrl+Z takes it back); drag rows into a librarian or onto a user bank");
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Drag only, as a copy: dragging rows out never removes them from the collection.
  grid_->setDragEnabled(true);
  grid_->setDragDropMode(QAbstractItemView::DragOnly);
  grid_->setDefaultDropAction(Qt::CopyAction);
  grid_->setWordWrap(false);
  grid_->setTabKeyNavigation(false);
  grid_->verticalHeader()->hide();
  // Rows of one height: a view of a hundred thousand rows never measures them.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row is the font's height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // Column widths are counted in digit widths plus 12 pixels of padding, e.g. a 7-pixel digit
  // makes the name column 7*13+12 = 103 pixels.
  const int digit = fontMetrics().horizontalAdvance("0");
  const std::pair<int, int> widths[] = {{CollectionModel::kNameColumn, 13}, {CollectionModel::kKindColumn, 9},
                                        {CollectionModel::kCategoryColumn, 12}, {CollectionModel::kTagsColumn, 9},
                                        {CollectionModel::kFavouriteColumn, 3}, {CollectionModel::kSeenInColumn, 17},
                                        {CollectionModel::kFirstSeenColumn, 9}};
  for (const auto& [column, chars] : widths) grid_->setColumnWidth(column, digit * chars + 12);
  // The filter is installed so that a plain Enter on the grid hears the sound (see eventFilter).
  grid_->installEventFilter(this);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    SelectRow(index.row());
    HearCurrent();
  });
  // The current row, not the whole selection, decides which sound the detail pane shows.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    ShowDetails();
    UpdateActions();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
  connect(grid_, &QTableView::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = grid_->indexAt(at);
    // A right click on an unselected row selects it alone. A right click inside the selection
    // keeps it, so Add to Library acts on every selected row.
    if (index.isValid() && !grid_->selectionModel()->isRowSelected(index.row(), {})) SelectRow(index.row());
    QMenu menu(this);
    // The menu holds every action, Search included, in the order BuildActions made them.
    for (QAction* action : actions_) menu.addAction(action);
    menu.exec(grid_->viewport()->mapToGlobal(at));
  });

  // Action() finds actions by exact text including the '&', and returns null for any text not
  // defined in BuildActions.
  BuildActions();
  layout->addWidget(BuildFilters());
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->setObjectName("CollectionSplitter");
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(grid_);
  splitter->addWidget(BuildDetails());
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  // Each button only triggers its action, with the action's text and tooltip, so every command's
  // logic lives in the action alone.
  for (const char* text : {"&Hear", "Add to &Library", "&Write to User Slot…", "&Favourite"}) {
    QAction* action = Action(text);
    auto* button = new QPushButton(action->text(), this);
    button->setToolTip(action->toolTip());
    // The accessible name drops the mnemonic, e.g. "&Hear" becomes "Hear".
    button->setAccessibleName(action->text().remove('&'));
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    buttons->addWidget(button);
    soundButtons_.push_back(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);

  auto* statusRow = new QHBoxLayout;
  count_ = new QLabel(this);
  count_->setObjectName("CountLine");
  count_->setToolTip("How many sounds match the search and filters");
  status_ = new QLabel(this);
  status_->setObjectName("StatusLine");
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  statusRow->addWidget(count_);
  statusRow->addSpacing(12);
  statusRow->addWidget(status_, 1);
  layout->addLayout(statusRow);

  setTabOrder(search_, kindFilter_);
  setTabOrder(kindFilter_, categoryFilter_);
  setTabOrder(categoryFilter_, tagFilter_);
  setTabOrder(tagFilter_, boardFilter_);
  setTabOrder(boardFilter_, favouritesOnly_);
  setTabOrder(favouritesOnly_, duplicatesOnly_);
  setTabOrder(duplicatesOnly_, grid_);

  new ShortcutScope(this);
  if (context_.host) {
    // Changes made elsewhere (another view, an import) reach this window as a full Reload.
    connect(context_.host, &CollectionHost::changed, this, [this] {
      // Our own edit already showed itself.
      if (!editing_) Reload();
    });
  }
  // Fills the filters, the model, the count line and the detail pane for the first time.
  Reload();
}

CollectionWindow::~CollectionWindow() = default;

// Null when there is no host. Every command checks for it, and the window then shows "The
// collection is off".
Collection* CollectionWindow::Db() const { return context_.host ? context_.host->collection() : nullptr; }

QWidget* CollectionWindow::BuildFilters() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  search_ = new QLineEdit(box);
  search_->setObjectName("SearchBox");
  search_->setAccessibleName("Search");
  search_->setPlaceholderText("Search names, tags and notes");
  search_->setClearButtonEnabled(true);
  search_->setToolTip("Words that must all appear in a sound's name, tags or note (Ctrl+F)");
  // Each keystroke restarts the single-shot timer, so typing "piano" quickly filters once, 250 ms
  // after the last key.
  searchTimer_ = new QTimer(this);
  searchTimer_->setSingleShot(true);
  searchTimer_->setInterval(kSearchDelayMs);
  connect(searchTimer_, &QTimer::timeout, this, &CollectionWindow::ApplyFilters);
  connect(search_, &QLineEdit::textChanged, searchTimer_, qOverload<>(&QTimer::start));
  // Down from the search box goes to the list, as in a file dialog.
  search_->installEventFilter(this);
  row->addWidget(search_, 2);

  // The accessible name is the tip's text before its first colon, e.g. "Kind".
  const auto combo = [this, box, row](const char* name, const QString& tip) {
    auto* c = new QComboBox(box);
    c->setObjectName(name);
    c->setAccessibleName(tip.section(':', 0, 0));
    c->setToolTip(tip);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(c, &QComboBox::currentIndexChanged, this, [this] {
      // FillFilters clears and refills the combos, which emits currentIndexChanged several times;
      // filling_ keeps each refill from querying the model.
      if (!filling_) ApplyFilters();
    });
    row->addWidget(c);
    return c;
  };
  kindFilter_ = combo("KindFilter", "Kind: only sounds of this kind");
  categoryFilter_ = combo("CategoryFilter", "Category: only patches of this category");
  tagFilter_ = combo("TagFilter", "Tag: only sounds with this tag");
  boardFilter_ = combo("BoardFilter", "Board: only sounds that need this expansion board");
  favouritesOnly_ = new QCheckBox("Fa&vourites", box);
  favouritesOnly_->setObjectName("FavouritesOnly");
  favouritesOnly_->setToolTip("Only your favourites");
  duplicatesOnly_ = new QCheckBox("D&uplicates", box);
  duplicatesOnly_->setObjectName("DuplicatesOnly");
  duplicatesOnly_->setToolTip("Only sounds seen under several names or in several places");
  for (QCheckBox* check : {favouritesOnly_, duplicatesOnly_}) {
    // The check boxes are never refilled, so they call ApplyFilters directly; ApplyFilters still
    // checks filling_ itself.
    connect(check, &QCheckBox::toggled, this, &CollectionWindow::ApplyFilters);
    row->addWidget(check);
  }
  return box;
}

QWidget* CollectionWindow::BuildDetails() {
  auto* pane = new QWidget(this);
  pane->setObjectName("SoundDetails");
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(4, 0, 0, 0);
  title_ = new QLabel(pane);
  title_->setObjectName("SoundTitle");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  facts_ = new QLabel(pane);
  facts_->setObjectName("SoundFacts");
  facts_->setWordWrap(true);
  facts_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  places_ = new QListWidget(pane);
  places_->setObjectName("SoundPlaces");
  places_->setAccessibleName("Seen in");
  places_->setToolTip("Every place the sound was seen, with the name it had there");
  // Tall enough for about three places even when the pane is squeezed.
  places_->setMinimumHeight(fontMetrics().height() * 3);
  places_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A place is read whole: a long one wraps rather than losing the name in the middle.
  places_->setWordWrap(true);
  places_->setTextElideMode(Qt::ElideNone);
  favourite_ = new QCheckBox("Favourite", pane);
  favourite_->setObjectName("FavouriteBox");
  favourite_->setToolTip("Mark the sound as one of your favourites (Ctrl+D)");
  // Uses clicked rather than toggled: ShowDetails' setChecked emits no clicked, so merely showing
  // a sound never writes its favourite mark back.
  connect(favourite_, &QCheckBox::clicked, this, [this](bool on) {
    const std::optional<std::int64_t> id = CurrentId();
    if (!id || !Db()) return;
    Edited(*id, Db()->SetFavourite(*id, on), on ? "Marked as a favourite" : "No longer a favourite");
  });

  auto* tagRow = new QHBoxLayout;
  tagBox_ = new QLineEdit(pane);
  tagBox_->setObjectName("TagBox");
  tagBox_->setAccessibleName("Tag");
  tagBox_->setPlaceholderText("Tag");
  tagBox_->setToolTip("A tag to add to the sound (Enter) or take off it (Ctrl+G comes here)");
  // Starts with no words; FillFilters gives it the collection's tags on each refill.
  tagBox_->setCompleter(new QCompleter(QStringList{}, tagBox_));
  tagBox_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  connect(tagBox_, &QLineEdit::returnPressed, this, [this] { AddTag(tagBox_->text()); });
  addTag_ = new QPushButton("Add", pane);
  addTag_->setToolTip("Add the tag to the sound");
  connect(addTag_, &QPushButton::clicked, this, [this] { AddTag(tagBox_->text()); });
  removeTag_ = new QPushButton("Remove", pane);
  removeTag_->setToolTip("Take the tag off the sound");
  connect(removeTag_, &QPushButton::clicked, this, [this] { RemoveTag(tagBox_->text()); });
  tagRow->addWidget(tagBox_, 1);
  tagRow->addWidget(addTag_);
  tagRow->addWidget(removeTag_);

  note_ = new QPlainTextEdit(pane);
  note_->setObjectName("NoteBox");
  note_->setAccessibleName("Note");
  note_->setPlaceholderText("Your note on this sound");
  note_->setToolTip("Your note on the sound; Save Note keeps it (Ctrl+E comes here)");
  note_->setTabChangesFocus(true);
  saveNote_ = new QPushButton("Save &Note", pane);
  saveNote_->setToolTip("Keep the note");
  connect(saveNote_, &QPushButton::clicked, this, &CollectionWindow::SaveNote);

  layout->addWidget(title_);
  layout->addWidget(facts_);
  layout->addWidget(new QLabel("Seen in:", pane));
  layout->addWidget(places_, 1);
  layout->addWidget(favourite_);
  layout->addLayout(tagRow);
  layout->addWidget(note_, 1);
  layout->addWidget(saveNote_, 0, Qt::AlignRight);
  pane->setMinimumWidth(fontMetrics().horizontalAdvance("0") * 24);
  return pane;
}

void CollectionWindow::BuildActions() {
  struct Def {
    const char* text;
    const char* keys;
    const char* tip;
    std::function<void()> run;
  };
  // Each text is also the key by which Action() and UpdateActions find the action. Hear has no key
  // sequence; Enter reaches it through eventFilter.
  const Def defs[] = {
      {"&Hear", "", "Send the sound into the edited program to hear it (Enter, or a double click); Ctrl+Z takes it back",
       [this] { HearCurrent(); }},
      {"Add to &Library", "Ctrl+L", "Add the chosen patches, rhythm tones and MFX to the current library of their librarian",
       [this] { AddToLibrary(); }},
      {"&Write to User Slot…", "Ctrl+Shift+W",
       "Write the sound into user memory: it goes into the edited program, then the Write dialog asks where",
       [this] { WriteToUser(); }},
      {"&Favourite", "Ctrl+D", "Mark or unmark the sound as a favourite", [this] { ToggleFavourite(); }},
      {"Add &Tag…", "Ctrl+G", "Type a tag for the sound", [this] {
         tagBox_->setFocus();
         tagBox_->selectAll();
       }},
      {"Edit &Note", "Ctrl+E", "Write a note on the sound", [this] { note_->setFocus(); }},
      {"&Search", "Ctrl+F", "Search names, tags and notes", [this] {
         search_->setFocus();
         search_->selectAll();
       }},
  };
  for (const Def& def : defs) {
    auto* action = new QAction(def.text, this);
    const QKeySequence keys(QString::fromLatin1(def.keys));
    QString tip = def.tip;
    if (!keys.isEmpty()) {
      action->setShortcut(keys);
      // With this context, the shortcuts fire only while focus is inside this window, so windows
      // with the same keys don't clash.
      action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
      // Appends the key in the platform's own notation, e.g. "… (Ctrl+L)".
      tip += " (" + keys.toString(QKeySequence::NativeText) + ")";
    }
    action->setToolTip(tip);
    action->setStatusTip(tip);
    connect(action, &QAction::triggered, this, def.run);
    // Adding the action to the widget is what makes its shortcut work; actions_ keeps the order
    // for the context menu.
    addAction(action);
    actions_.push_back(action);
  }
}

// Matches the full text with its '&', e.g. "Add to &Library"; any other text gives null.
QAction* CollectionWindow::Action(const QString& text) const {
  for (QAction* action : actions_) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

void CollectionWindow::Reload() {
  // The current sound is remembered by id before the model reloads, since its row number can
  // change.
  const std::optional<std::int64_t> current = CurrentId();
  Collection* db = Db();
  FillFilters();
  // Switches the model to a different collection object, or re-reads the one it already has.
  if (model_->Source() != db) {
    model_->SetCollection(db);
  } else {
    model_->Reload();
  }
  if (current) {
    const int row = model_->RowOfId(*current);
    // RowOfId gives a negative row when the sound is gone or filtered out; the selection is then
    // left as the reload left it.
    if (row >= 0) SelectRow(row);
  }
  ShowCount();
  ShowDetails();
  UpdateActions();
}

void CollectionWindow::FillFilters() {
  Collection* db = Db();
  filling_ = true;
  bool lost = false;  // a chosen tag, board or category is no longer in use
  // Keeps each combo's choice across the refill by looking up its data again.
  const auto refill = [&lost](QComboBox* combo, const QString& all,
                              const std::vector<std::pair<QString, QVariant>>& items) {
    const QVariant chosen = combo->currentData();
    combo->clear();
    combo->addItem(all);
    for (const auto& [text, data] : items) combo->addItem(text, data);
    // The "All …" entry carries no data, so it stays at index 0. Example: if tag "pads" was chosen
    // and no sound has it any more, findData gives -1, the combo falls back to "All tags" and lost
    // is set.
    const int at = chosen.isValid() ? combo->findData(chosen) : 0;
    lost = lost || at < 0;
    combo->setCurrentIndex(at >= 0 ? at : 0);
  };
  std::vector<std::pair<QString, QVariant>> kinds;
  // The kinds are a fixed list stored as ints; ApplyFilters casts them back to SoundKind.
  for (const SoundKind kind : kAllSoundKinds) kinds.emplace_back(Shown(SoundKindName(kind)), static_cast<int>(kind));
  refill(kindFilter_, "All kinds", kinds);
  std::vector<std::pair<QString, QVariant>> categories, tags, boards;
  QStringList tagTexts;
  if (db) {
    for (const int category : db->Categories()) categories.emplace_back(CategoryText(category), category);
    for (const std::string& tag : db->Tags()) {
      // A tag is both its shown text and its data, so the filter passes the tag text itself.
      tags.emplace_back(Shown(tag), Shown(tag));
      tagTexts << Shown(tag);
    }
    for (const std::string& board : db->Boards()) boards.emplace_back(Shown(board), Shown(board));
  }
  refill(categoryFilter_, "All categories", categories);
  refill(tagFilter_, "All tags", tags);
  refill(boardFilter_, "All boards", boards);
  if (auto* completer = tagBox_->completer()) completer->setModel(new QStringListModel(tagTexts, completer));
  // Cleared before ApplyFilters below, which would otherwise return at once.
  filling_ = false;
  // The list follows what the filters now show.
  if (lost) ApplyFilters();
}

void CollectionWindow::ApplySearch() {
  // Stops the pending delay so the same query does not run a second time when the timer fires.
  searchTimer_->stop();
  ApplyFilters();
}

void CollectionWindow::ApplyFilters() {
  // Ignores the combo signals that FillFilters' refills emit.
  if (filling_) return;
  searchTimer_->stop();
  SoundQuery query;
  // simplified() collapses whitespace, e.g. "  warm   pad " becomes "warm pad".
  query.text = Stored(search_->text().simplified());
  // A combo on its "All …" entry has no data and adds no condition to the query.
  if (const QVariant kind = kindFilter_->currentData(); kind.isValid()) query.kind = static_cast<SoundKind>(kind.toInt());
  if (const QVariant category = categoryFilter_->currentData(); category.isValid()) query.category = category.toInt();
  if (const QVariant tag = tagFilter_->currentData(); tag.isValid()) query.tag = Stored(tag.toString());
  if (const QVariant board = boardFilter_->currentData(); board.isValid()) query.board = Stored(board.toString());
  query.favouritesOnly = favouritesOnly_->isChecked();
  query.duplicatesOnly = duplicatesOnly_->isChecked();
  model_->SetQuery(std::move(query));
  // The count, the detail pane and the actions are refreshed, since the current row may now have
  // been filtered out.
  ShowCount();
  ShowDetails();
  UpdateActions();
}

void CollectionWindow::ShowCount() {
  if (!Db()) {
    count_->setText("The collection is off");
    return;
  }
  const std::int64_t n = model_->MatchCount();
  // 0 shows "No sound matches", 1 shows "1 sound matches", and 2500 shows "2,500 sounds match" in
  // an English locale.
  count_->setText(n == 0   ? QString("No sound matches")
                  : n == 1 ? QString("1 sound matches")
                           : QString("%1 sounds match").arg(Counted(n)));
}

std::optional<std::int64_t> CollectionWindow::CurrentId() const {
  // Uses the current index, not the selection; nullopt when there is none or the model has no row
  // there.
  const QModelIndex current = grid_->selectionModel()->currentIndex();
  const SoundRow* row = current.isValid() ? model_->RowAt(current.row()) : nullptr;
  if (!row) return std::nullopt;
  return row->id;
}

void CollectionWindow::SelectRow(int row) {
  const QModelIndex index = model_->index(row, 0);
  if (!index.isValid()) return;
  // Selects the whole row and clears the others, as a plain click does.
  grid_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  grid_->scrollTo(index);
}

void CollectionWindow::ShowDetails() {
  const std::optional<std::int64_t> id = CurrentId();
  // Reads the row from the collection by id, so the pane shows the stored values even if the
  // model's copy is older.
  const std::optional<SoundRow> row = id && Db() ? Db()->Row(*id) : std::nullopt;
  places_->clear();
  // The favourite, tag and note editors work only while a sound is chosen.
  for (QWidget* w : std::initializer_list<QWidget*>{favourite_, tagBox_, addTag_, removeTag_, note_, saveNote_}) {
    w->setEnabled(row.has_value());
  }
  if (!row) {
    title_->setText(Db() ? "No sound chosen" : "The collection is off");
    facts_->clear();
    favourite_->setChecked(false);
    note_->clear();
    return;
  }
  title_->setText(Shown(row->name));
  QStringList facts{Shown(SoundKindName(row->kind))};
  // A category of zero or less is left out of the facts.
  if (row->category > 0) facts << CategoryText(row->category);
  if (!row->boards.empty()) facts << "needs " + Shown(row->boards);
  if (row->names > 1) facts << QString("%1 names").arg(row->names);
  if (!row->tags.empty()) facts << "tags: " + Shown(row->tags);
  facts << QString("first seen %1, last %2").arg(SeenText(row->firstSeen), SeenText(row->lastSeen));
  facts_->setText(facts.join(" · "));
  for (const SoundPlaceRow& place : Db()->Places(*id)) {
    // The file's name; its folder is in the tooltip.
    const QString source = Shown(place.source);
    // Example: source "…/set1.syx", slot "U:001", name "Pad" shows as set1.syx U:001 "Pad" ·
    // followed by when it was seen.
    QString text = QFileInfo(source).fileName();
    if (!place.slot.empty()) text += " " + Shown(place.slot);
    if (!place.name.empty()) text += " \"" + Shown(place.name) + "\"";
    text += " · " + SeenText(place.seen);
    auto* item = new QListWidgetItem(text, places_);
    item->setToolTip(QString("%1\n%2 (%3)").arg(text, source, Shown(PlaceKindName(place.kind))));
  }
  favourite_->setChecked(row->favourite);
  note_->setPlainText(Shown(row->note));
}

void CollectionWindow::UpdateActions() {
  const bool chosen = CurrentId().has_value();
  for (QAction* action : actions_) {
    const QString text = action->text();
    // Search stays enabled at all times; every other action, and every sound button, follows
    // whether a sound is current.
    if (text != "&Search") action->setEnabled(chosen);
  }
  for (QPushButton* button : soundButtons_) button->setEnabled(chosen);
}

std::optional<SoundUnit> CollectionWindow::CurrentSound(QString* why) const {
  const std::optional<std::int64_t> id = CurrentId();
  if (!id || !Db()) {
    if (why) *why = "Choose a sound first";
    return std::nullopt;
  }
  // Reads the sound's full bytes; the reason texts are meant for the status line.
  std::optional<SoundUnit> unit = Db()->Sound(*id);
  if (!unit && why) *why = "The sound could not be read from the collection";
  return unit;
}

void CollectionWindow::HearCurrent() {
  QString problem;
  const std::optional<SoundUnit> unit = CurrentSound(&problem);
  // Each failure is reported on the status line instead of being raised.
  if (!unit) return Say(problem);
  if (!context_.services) return Say("Nothing can be heard from here");
  std::string why;
  // On failure, the status line shows the service's own reason.
  if (!HearSound(*context_.services, unit->kind, unit->bytes, &why)) return Say(Shown(why));
  Say(QString("\"%1\" sent to %2; Ctrl+Z takes it back").arg(Shown(unit->name), TargetOf(unit->kind)));
}

void CollectionWindow::AddToLibrary() {
  Collection* db = Db();
  if (!db) return;
  std::map<LibraryKind, std::vector<Bytes>> records;
  int programs = 0;
  std::set<int> rows;
  // A std::set orders the rows ascending, so the records are pasted in list order.
  for (const QModelIndex& index : grid_->selectionModel()->selectedRows()) rows.insert(index.row());
  // With nothing selected, the current row alone is used.
  if (rows.empty() && grid_->currentIndex().isValid()) rows.insert(grid_->currentIndex().row());
  for (const int r : rows) {
    const SoundRow* row = model_->RowAt(r);
    if (!row) continue;
    // Kinds without a librarian are only counted, so one message can explain them all.
    const std::optional<LibraryKind> kind = LibraryKindOf(row->kind);
    if (!kind) {
      ++programs;
      continue;
    }
    // A sound that cannot be read is skipped without a message.
    if (std::optional<SoundUnit> unit = db->Sound(row->id)) records[*kind].push_back(std::move(unit->bytes));
  }
  QStringList said;
  for (const auto& [kind, list] : records) {
    // Each librarian gets one call with all of its records; their messages are joined with "; ".
    if (context_.addToLibrary) said << context_.addToLibrary(kind, list);
  }
  if (programs > 0) said << "performances and rhythm sets have no librarian: write them to a user slot instead";
  if (said.isEmpty()) said << "Choose a sound first";
  Say(said.join("; "));
}

void CollectionWindow::WriteToUser() {
  QString problem;
  const std::optional<SoundUnit> unit = CurrentSound(&problem);
  if (!unit) return Say(problem);
  // The same rule as in WriteSound, checked here so the message can point to the libraries
  // instead.
  if (!ProgramFamilyOf(unit->kind)) {
    return Say("Only performances, patches and rhythm sets are written to user memory; add rhythm tones and MFX to "
               "their library");
  }
  if (!context_.write) return Say("Nothing can be written from here");
  Say(QString("\"%1\" goes into %2, then the Write dialog asks where to keep it").arg(Shown(unit->name), TargetOf(unit->kind)));
  context_.write(unit->kind, unit->bytes);
}

void CollectionWindow::ToggleFavourite() {
  const std::optional<std::int64_t> id = CurrentId();
  if (!id || !Db()) return;
  const std::optional<SoundRow> row = Db()->Row(*id);
  if (!row) return;
  // Toggles from the stored value rather than from the check box, so a stale box cannot flip the
  // mark the wrong way.
  const bool on = !row->favourite;
  Edited(*id, Db()->SetFavourite(*id, on), on ? "Marked as a favourite" : "No longer a favourite");
}

void CollectionWindow::AddTag(const QString& tag) {
  const std::optional<std::int64_t> id = CurrentId();
  if (!id || !Db()) return;
  // The tag is passed as typed, while the message shows it trimmed; the box is cleared whether or
  // not the tag was saved.
  Edited(*id, Db()->AddTag(*id, Stored(tag)), QString("Tag \"%1\" added").arg(tag.trimmed()));
  tagBox_->clear();
}

void CollectionWindow::RemoveTag(const QString& tag) {
  const std::optional<std::int64_t> id = CurrentId();
  if (!id || !Db()) return;
  // Unlike AddTag, this keeps the text in the box after removing the tag.
  Edited(*id, Db()->RemoveTag(*id, Stored(tag)), QString("Tag \"%1\" taken off").arg(tag.trimmed()));
}

void CollectionWindow::SaveNote() {
  const std::optional<std::int64_t> id = CurrentId();
  if (!id || !Db()) return;
  Edited(*id, Db()->SetNote(*id, Stored(note_->toPlainText())), "Note saved");
}

// On an error, ShowDetails puts back the stored values, such as a favourite box the user just
// clicked.
void CollectionWindow::Edited(std::int64_t id, const std::string& error, const QString& done) {
  if (!error.empty()) {
    Say("Not saved: " + Shown(error));
    ShowDetails();
    return;
  }
  // Other views of the collection read it again; this one changes only the sound's row.
  editing_ = true;
  if (context_.host) context_.host->noteChanged();
  editing_ = false;
  // Refreshes just this sound's row; FillFilters follows because a new tag may belong in the tag
  // filter and the completer.
  model_->RefreshSound(id);
  FillFilters();
  ShowDetails();
  Say(done);
}

bool CollectionWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Plain means no Ctrl, Alt, Meta or Shift, so Shift+Enter and the like reach the widget as
    // usual.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    if (watched == grid_ && plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      HearCurrent();
      // Returning true keeps the key from the table's own handling.
      return true;
    }
    // Down moves focus into the list only when the list has rows, choosing the first row if none
    // is current.
    if (watched == search_ && plain && key->key() == Qt::Key_Down && model_->rowCount() > 0) {
      grid_->setFocus();
      if (!grid_->currentIndex().isValid()) SelectRow(0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The tooltip repeats the text so a long message can still be read when the label cuts it off.
void CollectionWindow::Say(const QString& text) {
  status_->setText(text);
  status_->setToolTip(text);
  if (context_.showStatus) context_.showStatus(text);
}

void RegisterCollectionWindow(WindowHost& host, CollectionContext context) {
  // The factory captures the context by value, so each window it makes gets its own copy.
  ChildWindowDef def{CollectionWindow::kName, "Collection", QSize(1040, 540), QPoint(60, 30),
                     [context] { return static_cast<QWidget*>(new CollectionWindow(context)); }};
  host.Windows().Define(def);
}

}  // namespace brenmar
