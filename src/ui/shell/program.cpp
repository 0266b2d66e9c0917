/*
 * Parses the command line and runs the application from start to quit. Start checks the data
 * folder and the single-instance lock, then reads settings, memory images, name tables, value
 * tables and the collection. ContinueAfterSplash, called directly or when the start-up window
 * finishes, builds the main window, the transfer dialogs, every registered editor window, the
 * librarians and the collection feed. The destructor takes these down in a fixed order. The rest
 * runs folder imports into the collection and, with --screenshot, a scripted tour that opens
 * windows one after another and saves a picture of each.
 */
#include "ui/shell/program.h"

#include <QListWidget>

#include "ui/editors/patch/vary_dialog.h"

#include "ui/banks/bank_registration.h"
#include "ui/banks/bank_window.h"
#include "core/clipboard/send_queue.h"
#include "ui/editors/performance/performance_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QProgressDialog>
#include <QDir>
#include <QListWidget>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <functional>
#include <tuple>
#include <utility>

#include "core/editing/name_tables_load.h"
#include "core/editing/value_tables.h"
#include "core/files/atomic_file.h"
#include "core/files/command_line.h"
#include "core/files/data_files.h"
#include "core/files/data_folder.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/patch/envelope_registration.h"
#include "ui/editors/rhythm/rhythm_registration.h"
#include "core/editing/effect_ops.h"
#include "ui/effects/effect_registration.h"
#include "ui/effects/effect_source_dialog.h"
#include "core/editing/effect_clipboards.h"
#include "core/files/library_files.h"
#include "core/collection/collection.h"
#include "ui/librarians/collection_feed.h"
#include "ui/librarians/folder_import.h"
#include "ui/librarians/collection_host.h"
#include "ui/librarians/collection_window.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/librarians/librarian_window.h"
#include "ui/librarians/record_table_model.h"
#include "ui/shell/librarian_link.h"
#include "ui/editors/patch/patch_common_registration.h"
#include "ui/editors/patch/tone_registration.h"
#include "ui/editors/patch/wave_select_registration.h"
#include "ui/editors/performance/performance_registration.h"
#include "ui/editors/navigators/navigator_registration.h"
#include "ui/editors/system/system_registration.h"
#include "ui/files/file_names.h"
#include "ui/widgets/child_windows.h"
#include "ui/link/find_dialog.h"
#include "ui/link/midi_setup_window.h"
#include "ui/memory/transfer_dialog.h"
#include "ui/shell/help_window.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/message_box.h"
#include "ui/shell/mixer_panel.h"
#include "ui/shell/splash.h"
#include "ui/widgets/status_panels.h"

namespace brenmar {

// Walks the arguments once; an option that takes a value consumes the next argument. Returns
// nullopt, setting *error when given, on a missing value, a bad palette name or an unknown
// --option. Once a plain argument has been seen, later ones starting with -- are kept too.
// Everything from the first plain argument on is joined with single spaces into commandLine.
// Example: {"--no-splash", "song.syx", "--x"} gives splash false and commandLine "song.syx --x".
std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args, QString* error) {
  StartupOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Captures i by reference. A successful call leaves i on the value, and the for loop's ++i
    // then steps past it.
    auto value = [&](const char* option) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        if (error) *error = QString("%1 needs a value").arg(option);
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--home") {
      const auto dir = value("--home");
      if (!dir) return std::nullopt;
      options.home = *dir;
    } else if (arg == "--no-splash") {
      options.splash = false;
    } else if (arg == "--screenshot") {
      const auto dir = value("--screenshot");
      if (!dir) return std::nullopt;
      options.screenshotDir = ShownPath(*dir);
    } else if (arg == "--palette") {
      const auto name = value("--palette");
      if (!name) return std::nullopt;
      // The same two names ApplyNamedPalette accepts, so a bad name is refused here, before
      // anything starts.
      if (*name != "dark" && *name != "light") {
        if (error) *error = "--palette takes dark or light";
        return std::nullopt;
      }
      options.palette = QString::fromStdString(*name);
    } else if (arg.starts_with("--") && rest.empty()) {
      if (error) *error = QString("unknown option %1").arg(ShownPath(arg));
      return std::nullopt;
    } else {
      rest.push_back(arg);
    }
  }
  for (const std::string& part : rest) options.commandLine += (options.commandLine.empty() ? "" : " ") + part;
  return options;
}

Program::Program(StartupOptions options, MidiPortProvider& provider, Scheduler& scheduler)
    : options_(std::move(options)), provider_(provider), engine_(session_, scheduler, hub_),
      collectionHost_(std::make_unique<CollectionHost>()) {}

// Each step removes something that another object still alive at that point refers to, so the
// order cannot change.
Program::~Program() {
  // An import still running ends before the collection it writes into goes.
  delete import_.data();
  // The engine outlives the feed its writer reports to.
  engine_.writer.SetWrittenHandler(nullptr);
  // The main window's closing sequence writes settings and images and closes the ports.
  main_.reset();
}

// Returns false, after showing why, when the folder cannot be made or written or when another
// instance holds the lock. Warnings from settings, images and name tables are shown but do not
// stop start-up. All of this runs while the start-up window shows; the main window is built only
// in ContinueAfterSplash.
bool Program::Start() {
  if (options_.splash) {
    splash_ = std::make_unique<SplashWindow>();
    splash_->show();
  }

  dataFolder_ = ResolveDataFolder(options_.home);
  const std::string folderError = EnsureFolder(dataFolder_);
  if (!folderError.empty()) return Refuse(QString::fromStdString(folderError));

  // Another running instance is refused outright. A lock that simply could not be made falls
  // through to the writability check below, with lock.error as the reason.
  InstanceLock::Attempt lock = InstanceLock::Acquire(dataFolder_);
  if (lock.heldByAnother) return Refuse(kAlreadyRunning);
  // Everything the program keeps goes into this folder; better to say so now than to lose the
  // session's work at the end.
  if (const std::string problem = CheckFolderWritable(dataFolder_); !problem.empty() || !lock.lock) {
    // When the folder check itself passed, the lock's failure is the only reason left, so its
    // error is what gets reported.
    const QString reason = QString::fromStdString(
        problem.empty() ? "the lock file in " + dataFolder_.string() + " cannot be made: " + lock.error : problem);
    return Refuse("Brenmar cannot write in its data folder:\n" + reason +
                  "\nIt keeps its settings and the copies of the instrument's memory there. Make the folder "
                  "writable, or start Brenmar with --home DIR to use another one.");
  }
  // Kept in a member for the life of the Program, rather than left in the local attempt that ends
  // with this function.
  lock_ = std::move(lock.lock);

  SettingsLoad settings = ReadSettings(dataFolder_);
  settings_ = std::move(settings.settings);
  if (!settings.warning.empty()) ShowMessage(QString::fromStdString(settings.warning));

  const StartupImages images = LoadStartupImages(dataFolder_, session_.images);
  if (!images.warning.empty()) ShowMessage(QString::fromStdString(images.warning));

  // The user names come from the images just read, so the tables are built after them.
  const std::string names = LoadNameTables(session_, dataFolder_, settings_);
  if (!names.empty()) ShowMessage(QString::fromStdString(names));
  OpenCollection();

  // The value texts, well under a millisecond: built while the start-up window shows, before
  // the main window's panels and any editor read them.
  LoadValueTables();

  if (splash_) {
    // With the start-up window, the rest runs from its callback, so Start returns true before the
    // main window exists.
    splash_->Start([this] { ContinueAfterSplash(); });
  } else {
    ContinueAfterSplash();
  }
  return true;
}

void Program::Quit() {
  quitting_ = true;
  if (main_) main_->CloseWithoutQuestions();
  QApplication::exit(0);
}

// Always returns false, so callers can return its result directly. The start-up window is hidden
// before the message so it does not cover it, and destroyed afterwards.
bool Program::Refuse(const QString& text) {
  if (splash_) splash_->hide();
  ShowMessage(text);
  splash_.reset();
  return false;
}

// The order here is needed. Both dialogs take the main window as parent, and the librarian link
// needs the main window's queue. The collection context needs the link and the librarians.
// FeedCollection needs receiveDialog_ and librarians_ to exist already.
void Program::ContinueAfterSplash() {
  session_.link.SetDeviceId(kDefaultDeviceId);

  main_ = std::make_unique<MainWindow>(session_, settings_, dataFolder_, provider_, engine_, hub_);
  main_->Load();
  receiveDialog_ = MakeReceiveDialog(engine_.receiver, session_, main_.get());
  transmitDialog_ = MakeTransmitDialog(engine_.transmitter, session_, dataFolder_, main_.get());
  // The lambdas capture this and read the dialog members only when the main window calls them.
  main_->SetReceiveDialog([this] { receiveDialog_->Open(); });
  main_->SetTransmitDialog([this] { transmitDialog_->Open(); });
  for (TransferDialog* dialog : {receiveDialog_, transmitDialog_}) {
    connect(dialog, &TransferDialog::RunningChanged, main_.get(), &MainWindow::SetTransferRunning);
    // How it ended stays in the status bar once the dialog has gone.
    connect(dialog, &TransferDialog::Ended, main_.get(),
            [this](const QString& status) { session_.hub.ShowStatus(status.toStdString()); });
  }
  RegisterSystemWindows(*main_, session_, &engine_.chain);
  RegisterPerformanceWindows(*main_, session_, &engine_.chain);
  RegisterPatchCommonWindows(*main_, session_, &engine_.chain);
  RegisterToneWindows(*main_, session_, &engine_.chain);
  RegisterEnvelopeWindows(*main_, session_, &engine_.chain);
  RegisterWaveSelector(*main_, session_);
  RegisterRhythmWindows(*main_, session_, &engine_.chain);
  // A sound from the collection dropped on a user program: the Write dialog for it.
  const auto writeSound = [this](SoundKind kind, const Bytes& unit, int userProgram) {
    std::string why;
    const auto say = [this](const std::string& text) { session_.hub.ShowStatus(" " + text); };
    // When WriteSound fails, the reason it left in why goes to the status bar.
    if (!WriteSound(*librarianLink_, *main_, kind, unit, userProgram, &why, say)) say(why);
  };
  RegisterBankWindows(*main_, session_, &engine_.chain, writeSound);
  RegisterNavigators(*main_, session_, &engine_.chain);
  RegisterEffectWindows(*main_, session_, &engine_.chain, &engine_.sender, dataFolder_);
  librarianLink_ = std::make_unique<LibrarianLink>(session_, main_->Queue());
  librarians_ = RegisterLibrarianWindows(*main_, *librarianLink_, dataFolder_,
                                         [this](const QString& text) { session_.hub.ShowStatus(text.toStdString()); });
  main_->SetLibrarians(librarians_);
  CollectionContext collection;
  collection.host = collectionHost_.get();
  collection.services = librarianLink_.get();
  collection.addToLibrary = [this](LibraryKind kind, const std::vector<Bytes>& records) {
    return librarians_->AddRecords(kind, records);
  };
  collection.write = [writeSound](SoundKind kind, const Bytes& unit) { writeSound(kind, unit, -1); };
  collection.showStatus = [this](const QString& text) { session_.hub.ShowStatus(text.toStdString()); };
  RegisterCollectionWindow(*main_, std::move(collection));
  RegisterExpansionBoardDialog(*main_, session_, settings_, dataFolder_);
  FeedCollection();

  QString refusal;
  // A data file named on the command line is loaded before the window shows. A refusal is only
  // kept here and is shown after show().
  if (const auto file = CommandLineDataFile(options_.commandLine)) main_->LoadDroppedFile(*file, &refusal);

  if (splash_) {
    splash_->close();
    splash_.reset();
  }
  main_->show();
  // Panel 4 shows the start-up fetch within moments: why the file was refused is said where
  // it stays, over the main window.
  if (!refusal.isEmpty()) ShowMessage(refusal);
  Q_EMIT Started();
  // A damaged collection is built again from its files once the program is usable.
  if (!rebuildFrom_.empty()) {
    // The zero-delay timer starts the rebuild once the event loop runs, after Started has been
    // emitted. exchange empties rebuildFrom_, so the rebuild is started once.
    QTimer::singleShot(0, this, [this] { StartImport(std::exchange(rebuildFrom_, {}), "Rebuilding the Collection"); });
  }
  // The tour starts 200 ms after the window has been shown, and only when --screenshot gave a
  // folder.
  if (!options_.screenshotDir.isEmpty()) QTimer::singleShot(200, this, [this] { TakeScreenshots(); });
}

// A throwing Open does not stop the program. The result is reset to a default OpenResult with only
// the message filled in, so setCollection and rebuildFrom_ take that default's fields.
// ImportFolder then finds no collection and says so.
void Program::OpenCollection() {
  Collection::OpenResult opened;
  try {
    opened = Collection::Open(dataFolder_, QDateTime::currentSecsSinceEpoch());
  } catch (const std::exception& e) {
    // The collection is an index of what lies elsewhere: the program goes on without it.
    opened = {};
    opened.message = std::string("The collection could not be opened and is off for this run: ") + e.what();
  }
  if (!opened.message.empty()) ShowMessage(QString::fromStdString(opened.message));
  collectionHost_->setCollection(std::move(opened.collection));
  rebuildFrom_ = std::move(opened.rebuildFrom);
}

// Connects each route by which sounds arrive to one feed: files used through the data-file service
// or the librarians, completed receives, and writes to user memory. Must run after receiveDialog_
// and librarians_ exist.
void Program::FeedCollection() {
  collectionFeed_ = std::make_unique<CollectionFeed>(
      *collectionHost_, [this](const QString& text) { session_.hub.ShowStatus(text.toStdString()); });
  CollectionFeed* feed = collectionFeed_.get();
  // Data files and .syx files loaded (the dialog, a drop, the command line, the recent files)
  // or saved; the recent files keep being told first.
  DataFileService& files = main_->DataFiles();
  // The previous handler is moved into the capture and called first. files.onFileUsed therefore
  // never calls itself, and the recent files are told before the feed.
  files.onFileUsed = [remember = std::move(files.onFileUsed), feed](const std::filesystem::path& path) {
    if (remember) remember(path);
    feed->AddFile(path);
  };
  librarians_->onFileUsed = [feed](const std::filesystem::path& path) { feed->AddFile(path); };
  // What a Receive brought in, once it reached its end.
  connect(receiveDialog_, &TransferDialog::Ended, this, [this, feed] {
    // Only a receive the receiver reports as completed is added; any other end adds nothing.
    if (engine_.receiver.View().completed) feed->AddReceived(session_.images, engine_.receiver.Choice());
  });
  engine_.writer.SetWrittenHandler(
      [this, feed](Area userArea, int slot) { feed->AddWritten(session_.images, userArea, slot); });
  main_->SetImportFolder([this] { ImportFolder(); });
}

// At most one import runs. A second request only brings the running import's progress dialog
// forward. Input to the main window is paused around the folder choice and resumed whatever the
// choice was; an empty result, such as a cancelled dialog, starts nothing.
void Program::ImportFolder() {
  if (import_ && import_->Running()) {
    if (QProgressDialog* progress = import_->Progress()) {
      progress->raise();
      progress->activateWindow();
    }
    return;
  }
  if (!collectionHost_->collection()) {
    session_.hub.ShowStatus("Import Folder: the collection is off (the start-up message said why)");
    return;
  }
  QString folder;
  main_->PauseInput(true);
  // When set, folderChooser supplies the folder and no file dialog opens.
  if (folderChooser) {
    folder = folderChooser();
  } else {
    folder = QFileDialog::getExistingDirectory(main_.get(), "Import Folder into the Collection");
  }
  main_->PauseInput(false);
  if (folder.isEmpty()) return;
  StartImport({PathFromQt(folder)}, "Import Folder");
}

// While an import runs, its pointer is returned and the new paths are dropped. A finished import
// is released with deleteLater, which leaves the deletion to the event loop instead of deleting it
// at once.
FolderImport* Program::StartImport(std::vector<std::filesystem::path> paths, const QString& title) {
  if (import_ && import_->Running()) return import_;
  if (import_) import_->deleteLater();
  import_ = new FolderImport(*collectionHost_, std::move(paths), title, main_.get(),
                             [this](const QString& text) { session_.hub.ShowStatus(text.toStdString()); }, this);
  import_->Start();
  return import_;
}

FolderImport* Program::LastImport() const { return import_; }

// settle runs the event loop until the request chain and the main window's queue are both idle, or
// 30 seconds pass, so each bank window is filled before its picture. View numbers match the tour's
// list: 1 Performance, 2 Patch, 3 Rhythm.
void Program::ShootBanks(const std::function<void(QWidget*, const QString&)>& save) {
  auto settle = [this] {
    QElapsedTimer clock;
    clock.start();
    while ((engine_.chain.Waiting() || main_->Queue().Running()) && clock.elapsed() < 30000) {
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  };
  auto bankWindow = [this](const char* name) -> BankWindow* {
    QMdiSubWindow* frame = main_->Windows().Find(name);
    return frame ? qobject_cast<BankWindow*>(frame->widget()) : nullptr;
  };
  // The patch banks on a preset bank, the rhythm banks on the presets.
  main_->SelectView(2);
  settle();
  if (BankWindow* banks = bankWindow(BankWindow::kPatchName)) {
    banks->ShowBank(2);
    save(banks->Frame(), "patch-banks.png");
  }
  main_->SelectView(3);
  settle();
  if (BankWindow* banks = bankWindow(BankWindow::kRhythmName)) {
    banks->ShowBank(kPresetBank);
    save(banks->Frame(), "rhythm-banks.png");
  }
  // The performance banks in the part list's place.
  main_->SelectView(1);
  settle();
  if (QMdiSubWindow* frame = main_->Windows().Find(PerformanceWindow::kName)) {
    if (auto* perform = qobject_cast<PerformanceWindow*>(frame->widget())) perform->ToggleSelect();
    if (BankWindow* banks = bankWindow(BankWindow::kPerformanceName)) {
      banks->ShowBank(kPresetBank);
      save(banks->Frame(), "performance-banks.png");
    }
    main_->SelectView(1);
    settle();
  }
  // The selector for part 3.
  session_.edit.CurrentPart = 2;
  if (QMdiSubWindow* frame = main_->Windows().Show(BankWindow::kSelectorName)) {
    if (auto* selector = qobject_cast<BankWindow*>(frame->widget())) selector->Activate();
    save(frame, "patch-selector.png");
    frame->hide();
  }
  session_.edit.CurrentPart = 0;
}

// For each of three kinds, writes two library files under libraries/ in the data folder: the first
// holds the first four of the ten names, the second all ten. Both files are opened; then rows 2 to
// 4 and columns 0 to 2 are selected and the window is saved. A kind whose window or frame is
// missing is skipped once its files are written. Folder creation errors are ignored through ec.
void Program::ShootLibrarians(const std::function<void(QWidget*, const QString&)>& save) {
  // Each librarian with two libraries written into the data folder, the second one chosen and
  // three of its records selected.
  const std::filesystem::path shelf = dataFolder_ / "libraries";
  std::error_code ec;
  std::filesystem::create_directories(shelf, ec);
  const std::vector<std::string> patches = {"Grand Piano", "Warm Pad", "Glass Bells", "Fretless", "Brass Stabs",
                                            "Analog Lead", "Choir Aahs", "Drawbars", "Harp Gliss", "Slow Strings"};
  const std::vector<std::string> tones = {"Kick 1", "Kick Room", "Snare Tight", "Snare Rim", "Closed Hat",
                                          "Open Hat", "Ride Bell", "Crash", "Tom Lo", "Clap"};
  std::vector<std::string> effects;
  for (const int type : {1, 4, 10, 20, 33, 45, 52, 67, 80, 83}) effects.push_back(TableText(ValueTable::MfxTypeTexts, type));
  struct Shelf {
    LibraryKind kind;
    const char* first;
    const char* second;
    const std::vector<std::string>* names;
    const char* file;
  };
  const Shelf shelves[] = {
      {LibraryKind::Patch, "Keys", "Favourites", &patches, "patch-library.png"},
      {LibraryKind::RhythmTone, "Acoustic Kit", "Drums I Use", &tones, "rhythm-tone-library.png"},
      {LibraryKind::Mfx, "Delays", "Effects For Live", &effects, "mfx-library.png"},
  };
  for (const Shelf& s : shelves) {
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < s.names->size(); ++i) {
      // Each record starts as zeros of the kind's record size and is then renamed. For effects,
      // the byte at kMfxRecordNameLength also takes the record's index.
      Bytes record(FormatOf(s.kind).recordSize, 0);
      if (s.kind == LibraryKind::Mfx) record[kMfxRecordNameLength] = static_cast<Byte>(i);
      records.push_back(RenamedLibraryRecord(s.kind, record, (*s.names)[i]));
    }
    const std::string extension = "." + std::string(FormatOf(s.kind).extension);
    const std::filesystem::path first = shelf / (s.first + extension);
    const std::filesystem::path second = shelf / (s.second + extension);
    WriteLibraryFile(first, s.kind, std::vector<Bytes>(records.begin(), records.begin() + 4));
    WriteLibraryFile(second, s.kind, records);
    librarians_->OpenFile(first);
    librarians_->OpenFile(second);
    LibrarianWindow* window = librarians_->Window(s.kind);
    QMdiSubWindow* frame = main_->Windows().Find(Librarians::WindowName(s.kind));
    if (!window || !frame) continue;
    const RecordTableModel* model = window->Records();
    // ClearAndSelect drops any earlier selection before rows 2 to 4 are selected.
    window->RecordGrid()->selectionModel()->select(QItemSelection(model->index(2, 0), model->index(4, 2)),
                                                   QItemSelectionModel::ClearAndSelect);
    window->RecordGrid()->setFocus();
    save(frame, s.file);
    frame->hide();
  }
}

// Replaces this run's collection with a new one in screenshot-collection, which it keeps
// afterwards. Ten sounds are split by index: indices 0, 3, 6 and 9 go to the instrument place and
// the rest to a data file. The first instrument sound is added once more from a .syx file. The
// places are dated 40 days, 2 days and 1 day before now.
void Program::ShootCollection(const std::function<void(QWidget*, const QString&)>& save) {
  // A few sounds from two files and the instrument, some tagged, starred or with a note.
  constexpr std::int64_t kDay = 24 * 60 * 60;
  const std::int64_t now = QDateTime::currentSecsSinceEpoch();
  // A collection of its own: the one of this run has taken in what the pictures before loaded
  // and received.
  const std::filesystem::path folder = dataFolder_ / "screenshot-collection";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  collectionHost_->setCollection(Collection::Open(folder, now).collection);
  Collection* collection = collectionHost_->collection();
  if (!collection) return;
  struct Sound {
    SoundKind kind;
    const char* name;
    int category;
    const char* board;
  };
  const Sound sounds[] = {
      // Categories by their number in the category list: Acoustic Piano, Soft Pad, Bell, Bass,
      // Synth Brass, Hard Lead.
      {SoundKind::Patch, "Grand Piano", 1, ""},     {SoundKind::Patch, "Warm Pad", 29, ""},
      {SoundKind::Patch, "Glass Bells", 4, "SRX-05"}, {SoundKind::Patch, "Fretless", 12, ""},
      {SoundKind::Patch, "Brass Stabs", 20, ""},    {SoundKind::Patch, "Analog Lead", 22, "SR-JV80-12"},
      {SoundKind::Performance, "Live Split", 0, ""}, {SoundKind::RhythmSet, "Studio Kit", 0, ""},
      {SoundKind::RhythmTone, "Kick Room", 0, ""},  {SoundKind::Mfx, "Tape Echo", 0, ""},
  };
  std::vector<SoundUnit> first, second;
  for (std::size_t i = 0; i < std::size(sounds); ++i) {
    const Sound& s = sounds[i];
    SoundUnit unit;
    unit.kind = s.kind;
    unit.bytes.assign(SoundLength(s.kind), 0);
    const std::string name = s.name;
    // The name is padded with spaces to the kind's name length, or cut to it. The byte at name
    // length plus one holds i + 1, so no two sounds have the same bytes.
    for (std::size_t c = 0; c < SoundNameLength(s.kind); ++c) unit.bytes[c] = c < name.size() ? static_cast<Byte>(name[c]) : ' ';
    unit.bytes[SoundNameLength(s.kind) + 1] = static_cast<Byte>(i + 1);
    unit.name = name;
    unit.category = s.category;
    if (*s.board) unit.boards = {s.board};
    // The slot is the index plus one, zero-padded to three digits: i = 9 gives "USER:010".
    unit.slot = "USER:" + QString("%1").arg(i + 1, 3, 10, QChar('0')).toStdString();
    (i % 3 == 0 ? second : first).push_back(unit);
  }
  collection->Add(first, PlaceKind::DataFile, (dataFolder_ / "studio.xv5").string(), now - 40 * kDay);
  collection->Add(second, PlaceKind::Instrument, "instrument", now - 2 * kDay);
  // The piano also in the second file: a duplicate.
  collection->Add({second.front()}, PlaceKind::Syx, (dataFolder_ / "Pianos.syx").string(), now - kDay);
  // One page of up to 100 rows holds all of these sounds, so every row is checked for tags, stars
  // and the note.
  for (const SoundRow& row : collection->Page({}, std::nullopt, 100)) {
    if (row.name == "Warm Pad" || row.name == "Glass Bells") collection->AddTag(row.id, "ambient");
    if (row.name == "Grand Piano" || row.name == "Live Split") collection->SetFavourite(row.id, true);
    if (row.name == "Grand Piano") collection->AddTag(row.id, "live");
    if (row.name == "Glass Bells") collection->SetNote(row.id, "Layer under the pad in the intro");
  }
  collectionHost_->noteChanged();
  QMdiSubWindow* frame = main_->Windows().Show(CollectionWindow::kName);
  auto* window = frame ? qobject_cast<CollectionWindow*>(frame->widget()) : nullptr;
  if (!window) return;
  window->SelectRow(3);
  window->Grid()->setFocus();
  save(frame, "collection.png");
  frame->hide();
}

// Runs the whole tour in one call. Each step selects a view or shows a window, then waits until
// the request chain (or the transfer or search involved) is idle or 30 seconds pass. It then saves
// a grab of the widget and hides it again. A failed save only logs a warning. At the end the main
// window is closed and the application quits.
void Program::TakeScreenshots() {
  QDir dir(options_.screenshotDir);
  dir.mkpath(".");
  // Five passes of the event loop before each grab let pending layout and paint events run.
  auto settle = [] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  };
  auto save = [&](QWidget* widget, const QString& name) {
    settle();
    const bool ok = widget->grab().save(dir.filePath(name));
    if (!ok) qWarning("brenmar: could not write %s", qPrintable(dir.filePath(name)));
  };
  // Waiting runs the event loop, so requests and transfers go on meanwhile.
  auto waitFor = [](const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  save(main_.get(), "main-window.png");
  // The instrument's temporary performance first, so the Performance view shows it filled.
  waitFor([this] { return !engine_.chain.Waiting(); });
  engine_.chain.Start(ChainMode::OneUnit, BlockRef{Area::Performance, 0, kBlockCommon, 0});
  waitFor([this] { return !engine_.chain.Waiting(); });
  const std::pair<int, const char*> views[] = {
      {1, "view-performance.png"}, {2, "view-patch.png"}, {3, "view-rhythm.png"}, {0, "view-system.png"}};
  for (const auto& [view, name] : views) {
    main_->SelectView(view);
    waitFor([this] { return !engine_.chain.Waiting(); });
    save(main_.get(), name);
  }

  // The Performance view's windows, a part list cell chosen, and the part tools.
  main_->SelectView(1);
  waitFor([this] { return !engine_.chain.Waiting(); });
  if (QMdiSubWindow* parts = main_->Windows().Find("D_PartList")) {
    if (auto* list = qobject_cast<PartListWindow*>(parts->widget())) list->SelectCell(2, PartListModel::ColumnOfOffset(7));
    save(parts, "part-list.png");
  }
  if (QMdiSubWindow* perform = main_->Windows().Find("D_Perform")) save(perform, "performance-window.png");
  const std::pair<const char*, const char*> tools[] = {
      {"D_KeyZone", "key-zones.png"}, {"D_MidiFilter", "midi-filters.png"}, {"D_Voices", "voice-reserve.png"}};
  for (const auto& [window, file] : tools) {
    QMdiSubWindow* frame = main_->Windows().Show(window);
    if (!frame) continue;
    waitFor([this] { return !engine_.chain.Waiting(); });
    save(frame, file);
    frame->hide();
  }

  // The navigators of a patch part and of the drum part, under the performance window.
  const std::tuple<int, int, const char*> navigators[] = {{0, 2, "patch-navigator.png"}, {9, 3, "rhythm-navigator.png"}};
  for (const auto& [part, kind, file] : navigators) {
    session_.edit.CurrentPart = part;
    main_->ShowNavigator(kind);
    waitFor([this] { return !engine_.chain.Waiting(); });
    if (QMdiSubWindow* frame = main_->Windows().Find(kind == 2 ? "N_Patch" : "N_Rhythm")) {
      save(frame, file);
      frame->hide();
    }
  }
  session_.edit.CurrentPart = 0;

  // The patch and rhythm editors' windows, each in its own view, after the instrument answered
  // what it asks for when it opens.
  struct EditorShot {
    int view;
    const char* window;
    const char* file;
  };
  const EditorShot editors[] = {
      {2, "F_Patch", "patch-window.png"},        {2, "F_ComOut", "patch-common-output.png"},
      {2, "F_PchMatrix", "patch-matrix.png"},    {2, "F_TMT", "tone-mix-table.png"},
      {2, "E_Tone", "patch-tone.png"},           {2, "E_TonePar", "tone-parameters.png"},
      {2, "E_Send", "tone-sends.png"},           {2, "E_CntSw", "tone-control-switches.png"},
      {2, "E_LFO", "tone-lfo.png"},              {2, "G_Partial", "s-keys.png"},
      {2, "G_Split", "split-key.png"},           {2, "W_WaveSel", "wave-select.png"},
      {2, "E_PIT", "pitch-envelope.png"},        {2, "E_TVF", "tvf-envelope.png"},
      {2, "E_TVA", "tva-envelope.png"},          {3, "R_PIT", "rhythm-pitch-envelope.png"},
      {3, "R_TVF", "rhythm-tvf-envelope.png"},   {3, "R_TVA", "rhythm-tva-envelope.png"},
      {3, "RR_Rhythm", "rhythm-window.png"},     {3, "RR_ComOut", "rhythm-common-output.png"},
      {3, "R_Tone", "rhythm-tone.png"},          {3, "R_TonePar", "rhythm-tone-parameters.png"},
      {3, "R_Send", "rhythm-sends.png"},         {3, "R_WMT", "rhythm-wmt.png"},
      {3, "R_pMix", "rhythm-parameter-mix.png"},
  };
  // Each editor window is shown in its own view first. A name that Show does not find is skipped
  // without a picture.
  for (const EditorShot& shot : editors) {
    main_->SelectView(shot.view);
    QMdiSubWindow* frame = main_->Windows().Show(shot.window);
    if (!frame) continue;
    waitFor([this] { return !engine_.chain.Waiting(); });
    save(frame, shot.file);
    frame->hide();
  }
  // The effect windows on the Patch-mode patch: a type with both columns and headings, the EQ,
  // a chorus and a reverb; then the effect source dialog.
  main_->SelectView(2);
  const std::tuple<const char*, std::function<void()>, const char*> effects[] = {
      {"H_MFX", [this] { ChooseMfxType(session_, 67); }, "mfx.png"},
      {"H_MFX", [this] { ChooseMfxType(session_, 1); }, "mfx-eq.png"},
      {"H_Chorus", [this] { ChooseChorusType(session_, 1); }, "chorus.png"},
      {"H_Revb", [this] { ChooseReverbType(session_, 3); }, "reverb.png"},
  };
  for (const auto& [window, choose, file] : effects) {
    QMdiSubWindow* frame = main_->Windows().Show(window);
    if (!frame) continue;
    waitFor([this] { return !engine_.chain.Waiting(); });
    // The type is chosen only after the chain is idle and before the grab, so the picture shows
    // the window with that type.
    choose();
    save(frame, file);
    frame->hide();
  }
  // "Vary…" of the Patch-mode patch, scrolled to the sections it chooses first.
  if (VaryDialog* vary = OpenVaryDialog(session_, ProgramFamily::Patch, main_.get())) {
    QListWidget* sections = vary->SectionList();
    // Walked from last to first, so the final scroll, the one that stays, is to the first checked
    // section.
    for (int row = sections->count() - 1; row >= 0; --row) {
      if (sections->item(row)->checkState() == Qt::Checked) sections->scrollToItem(sections->item(row), QAbstractItemView::PositionAtCenter);
    }
    save(vary, "vary.png");
    vary->close();
  }
  main_->SelectView(1);
  {
    // A local dialog, destroyed at the end of this block once its picture is saved.
    EffectSourceDialog sources(session_, kEffectSourceIndex + 1, main_.get());
    sources.show();
    save(&sources, "effect-sources.png");
  }

  // The mixer of each view with a row chosen.
  main_->SetMixerVisible(true);
  const std::tuple<int, MixerKind, int, const char*> mixers[] = {
      {1, MixerKind::Parts, 4, "mixer-parts.png"}, {2, MixerKind::Tones, 0, "mixer-tones.png"},
      {3, MixerKind::Waves, 1, "mixer-rhythm.png"}};
  // Each mixer is shown in its own view with the given row made current. The mixer is hidden again
  // after the loop.
  for (const auto& [view, kind, row, file] : mixers) {
    main_->SelectView(view);
    main_->Mixer()->Strip(kind)->Rows()->setCurrentRow(row);
    save(main_->Mixer(), file);
  }
  main_->SetMixerVisible(false);
  // The System window once the instrument has answered its requests.
  waitFor([this] { return !engine_.chain.Waiting(); });
  if (QMdiSubWindow* system = main_->Windows().Find("A_SYS")) save(system, "system-window.png");
  MidiSetupWindow* setup = main_->MidiSetup();
  setup->show();
  save(setup, "midi-setup.png");
  // Find, once it has asked every port.
  setup->OnFind();
  if (FindDialog* finder = setup->Finder()) {
    waitFor([finder] { return !finder->Running(); });
    save(finder, "find-dialog.png");
    finder->close();
  }
  setup->hide();

  // The transfer dialogs at work against whatever instrument is connected (the built-in one
  // when no port is set).
  receiveDialog_->Open();
  receiveDialog_->Choice(TransferChoice::PatchUserBank)->click();
  receiveDialog_->StartButton()->click();
  // The first picture is taken at 40 percent progress, or as soon as the receive has stopped. The
  // second is taken after it ends, before Stop is clicked.
  waitFor([this] { return engine_.receiver.View().progress >= 40 || !engine_.receiver.View().running; });
  save(receiveDialog_, "receive-dialog-running.png");
  waitFor([this] { return !engine_.receiver.View().running; });
  save(receiveDialog_, "receive-dialog.png");
  receiveDialog_->StopButton()->click();

  transmitDialog_->Open();
  transmitDialog_->Choice(TransferChoice::RhythmUserBank)->click();
  // Clicked only when unchecked, so verification is on either way before the transmit starts.
  if (!transmitDialog_->VerifyBox()->isChecked()) transmitDialog_->VerifyBox()->click();
  transmitDialog_->StartButton()->click();
  waitFor([this] { return !engine_.transmitter.View().running; });
  save(transmitDialog_, "transmit-dialog.png");
  transmitDialog_->StopButton()->click();

  // Librarians, banks and the collection come last; ShootCollection replaces the collection that
  // the earlier steps fed.
  ShootLibrarians(save);
  ShootBanks(save);
  ShootCollection(save);

  main_->ShowHelp();
  if (auto* help = main_->findChild<HelpWindow*>()) {
    save(help, "help.png");
    help->close();
  }
  // Closing the main window runs its closing sequence before the application is told to quit.
  main_->close();
  QApplication::quit();
}

}  // namespace brenmar
