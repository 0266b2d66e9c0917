// The collection in the whole program: opened at start-up (a damaged one moved aside and built
// again), fed by file loads and saves, library files, the Receive and Write dialogs, and File >
// Import Folder… with its progress window and STOP.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <sqlite3.h>

#include "core/collection/collection.h"
#include "core/files/data_files.h"
#include "core/files/library_files.h"
#include "core/memory/images.h"
#include "ui/files/data_file_dialogs.h"
#include "ui/librarians/collection_host.h"
#include "ui/librarians/folder_import.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/librarians/librarian_window.h"
#include "ui/memory/transfer_dialog.h"
#include "ui/memory/write_dialog.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;
namespace fs = std::filesystem;

namespace {

constexpr int kLongWaitMs = 30000;

// A patch bank file holding one filled patch, user patch `slot`: named `name`, and made a sound
// of its own by `mark` (a byte of its common block past the name).
void WritePatchBank(const fs::path& path, int slot, const std::string& name, Byte mark) {
  MemoryImages images;
  Bytes common(name.begin(), name.end());
  common.resize(kNameLength, ' ');
  common.push_back(3);     // category
  common.push_back(mark);
  PutBlockBytes(images, BlockRef{Area::UserPatch, slot, kBlockCommon, 0}, 0, common);
  QCOMPARE(SaveDataFile(path, FileKindId::PatchBank, images, EditContext{}), std::string());
}

// A patch library of `count` records, each a sound of its own.
void WritePatchLibrary(const fs::path& path, int count, Byte mark) {
  std::vector<Bytes> records;
  for (int i = 0; i < count; ++i) {
    Bytes record(FormatOf(LibraryKind::Patch).recordSize, 0);
    record[20] = mark;
    record[21] = static_cast<Byte>(i + 1);
    records.push_back(RenamedLibraryRecord(LibraryKind::Patch, record, "Lib " + std::to_string(i + 1)));
  }
  QCOMPARE(WriteLibraryFile(path, LibraryKind::Patch, records), std::string());
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Every place the collection holds, as "kind|source|slot".
std::set<std::string> AllPlaces(Collection& collection) {
  std::set<std::string> places;
  for (const SoundRow& row : collection.Page(SoundQuery{}, std::nullopt, 100000)) {
    for (const SoundPlaceRow& place : collection.Places(row.id)) {
      places.insert(std::string(PlaceKindName(place.kind)) + "|" + place.source + "|" + place.slot);
    }
  }
  return places;
}

std::set<std::string> Sources(Collection& collection) {
  std::set<std::string> sources;
  for (const SoundRow& row : collection.Page(SoundQuery{}, std::nullopt, 100000)) {
    for (const SoundPlaceRow& place : collection.Places(row.id)) sources.insert(place.source);
  }
  return sources;
}

std::int64_t Count(Collection& collection, std::optional<SoundKind> kind = std::nullopt) {
  SoundQuery query;
  query.kind = kind;
  return collection.Count(query);
}

// Presses Enter on every program message that shows, as a person does, and notes its text.
class EnterOnMessages : public QObject {
 public:
  EnterOnMessages() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        texts << box->Text();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        if (box->isVisible()) {
          texts << "(Enter did not close it)";
          box->accept();
        }
      }
    });
    timer_.start();
  }
  QStringList texts;

 private:
  QTimer timer_;
};

QAction* FindAction(QWidget* window, const QString& name) {
  for (QAction* a : window->findChildren<QAction*>()) {
    if (a->objectName() == name) return a;
  }
  return nullptr;
}

// The whole program on a data folder, with the built-in instrument, not yet started.
struct StartedProgram {
  static StartupOptions OptionsFor(const fs::path& home) {
    StartupOptions options;
    options.home = home.string();
    options.splash = false;
    return options;
  }
  StartedProgram(QtScheduler& scheduler, const fs::path& home)
      : ports{scheduler, VirtualInstrument::Options{}}, program(OptionsFor(home), ports, scheduler) {}

  VirtualPortProvider ports;
  Program program;
};

}  // namespace

class CollectionFeedTest : public QObject {
  Q_OBJECT

  QtScheduler scheduler_;

 private Q_SLOTS:
  // A database spoilt in its middle: said at start-up in a message Enter closes, moved aside
  // beside the new one, and the new one is built again from the files the old one knew.
  void aDamagedCollectionIsMovedAsideAndBuiltAgain() {
    QTemporaryDir dir;
    const fs::path home = dir.path().toStdString();
    const fs::path bank = home / "banks" / "strings.xbt";
    fs::create_directories(bank.parent_path());
    WritePatchBank(bank, 6, "Slow Strings", 41);
    {
      Collection::OpenResult opened = Collection::Open(home, 1000);
      QVERIFY2(opened.collection, opened.message.c_str());
      QCOMPARE(opened.collection->AddFile(bank, 1000), std::string());
      QCOMPARE(Count(*opened.collection), std::int64_t{1});
    }
    const fs::path database = home / kCollectionFile;
    const auto size = fs::file_size(database);
    QVERIFY(size >= 3 * 4096);
    {
      std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(size / 2 - 2048));
      const std::string garbage(4096, '\xA5');
      file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    std::ifstream spoilt(database, std::ios::binary);
    const std::string spoiltBytes((std::istreambuf_iterator<char>(spoilt)), std::istreambuf_iterator<char>());
    spoilt.close();

    EnterOnMessages keys;
    StartedProgram started(scheduler_, home);
    Program& program = started.program;
    QVERIFY(program.Start());
    QApplication::processEvents();
    QCOMPARE(keys.texts.size(), 1);
    QVERIFY2(!keys.texts[0].contains("Enter did not close"), qPrintable(keys.texts.join(" | ")));
    QVERIFY(program.Main()->isVisible());

    // The spoilt file lies beside the new one, as it was.
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(home)) {
      const std::string name = entry.path().filename().string();
      if (name.find("damaged") != std::string::npos && !name.ends_with("-wal")) aside.push_back(entry.path());
    }
    QCOMPARE(aside.size(), std::size_t{1});
    std::ifstream moved(aside[0], std::ios::binary);
    QVERIFY(std::string((std::istreambuf_iterator<char>(moved)), std::istreambuf_iterator<char>()) == spoiltBytes);
    QVERIFY2(keys.texts[0].contains(QString::fromStdString(aside[0].filename().string())), qPrintable(keys.texts[0]));

    // The new database is built again from the bank the old one had read, then takes more.
    Collection* collection = program.Collections().collection();
    QVERIFY(collection);
    QTRY_VERIFY(program.LastImport() && !program.LastImport()->Running());
    QCOMPARE(Count(*collection), std::int64_t{1});
    QCOMPARE(Sources(*collection), (std::set<std::string>{bank.string()}));
    const fs::path more = home / "more.xbt";
    WritePatchBank(more, 2, "Bright Brass", 42);
    QVERIFY(program.Main()->LoadDroppedFile(more));
    QCOMPARE(Count(*collection), std::int64_t{2});
    if (QMessageBox* result = program.LastImport()->Result()) result->close();
  }

  // What the program loads and saves through its own paths lands in the collection, each in
  // the place it was seen.
  void loadsAndSavesFeedTheCollection() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    Collection* collection = f.program->Collections().collection();
    QVERIFY(collection);
    QCOMPARE(Count(*collection), std::int64_t{0});
    QSignalSpy changes(&f.program->Collections(), &CollectionHost::changed);
    const fs::path home = f.dir.path().toStdString();

    // A data file loaded, as the load dialog, a drop and the recent files do.
    const fs::path bank = home / "pads.xbt";
    WritePatchBank(bank, 9, "Warm Pad", 50);
    QVERIFY(f.Main().LoadDroppedFile(bank));
    QCOMPARE(AllPlaces(*collection), (std::set<std::string>{"data file|" + bank.string() + "|USER:010"}));
    QVERIFY(changes.count() >= 1);
    const std::int64_t pad = collection->Page(SoundQuery{}, std::nullopt, 1).at(0).id;

    // The bank saved as .syx: the same sound has a second place.
    const fs::path syx = home / "pads.syx";
    f.Main().DataFiles().SetChooser([&](const FileDialogRequest&) { return QString::fromStdString(syx.string()); });
    f.Main().DataFiles().SaveWithDialog(FileKindId::PatchBank);
    QVERIFY(fs::exists(syx));
    std::set<std::string> padPlaces;
    for (const SoundPlaceRow& place : collection->Places(pad)) padPlaces.insert(std::string(PlaceKindName(place.kind)) + "|" + place.source);
    QCOMPARE(padPlaces, (std::set<std::string>{"data file|" + bank.string(), "syx|" + syx.string()}));

    // A library file opened in its librarian: three more sounds.
    const std::int64_t before = Count(*collection);
    const fs::path library = home / "keys.xpl";
    WritePatchLibrary(library, 3, 60);
    QVERIFY(f.program->LibrarianWindows()->OpenFile(library));
    QCOMPARE(Count(*collection), before + 3);
    QVERIFY(AllPlaces(*collection).contains("library|" + library.string() + "|record 3"));

    // The library saved under another name from its librarian.
    const fs::path copy = home / "keys copy.xpl";
    f.program->LibrarianWindows()->SetChooser([&](const FileDialogRequest&) { return QString::fromStdString(copy.string()); });
    LibrarianWindow* librarian = f.program->LibrarianWindows()->Window(LibraryKind::Patch);
    QVERIFY(librarian);
    librarian->SaveWithDialog();
    QVERIFY(fs::exists(copy));
    QCOMPARE(Count(*collection), before + 3);
    QVERIFY(AllPlaces(*collection).contains("library|" + copy.string() + "|record 1"));

    // A file that cannot be read loads nothing and adds nothing.
    const fs::path broken = home / "broken.xbt";
    WriteBytes(broken, "not a bank");
    QVERIFY(!f.Main().LoadDroppedFile(broken));
    QCOMPARE(Count(*collection), before + 3);
  }

  // A database of a later Brenmar is left alone and the collection is off: said once, and
  // loads, the Receive and Import Folder go on without it.
  void aCollectionTheProgramCannotUseLeavesItOff() {
    QTemporaryDir dir;
    const fs::path home = dir.path().toStdString();
    const fs::path database = home / kCollectionFile;
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "CREATE TABLE later(a); PRAGMA user_version = 99;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto size = fs::file_size(database);

    EnterOnMessages keys;
    StartedProgram started(scheduler_, home);
    Program& program = started.program;
    QVERIFY(program.Start());
    QApplication::processEvents();
    QCOMPARE(keys.texts.size(), 1);
    QVERIFY2(keys.texts[0].contains("newer Brenmar"), qPrintable(keys.texts[0]));
    QVERIFY(!program.Collections().collection());

    QTRY_VERIFY(program.Main()->Status().Text(1) == "ON-LINE" && !program.Engine().chain.Waiting());
    const fs::path bank = home / "pads.xbt";
    WritePatchBank(bank, 1, "Still Loads", 70);
    QVERIFY(program.Main()->LoadDroppedFile(bank));
    QTest::qWait(10);
    QVERIFY2(program.Main()->Status().Text(4).endsWith("Loaded."), qPrintable(program.Main()->Status().Text(4)));
    bool asked = false;
    program.folderChooser = [&] {
      asked = true;
      return dir.path();
    };
    FindAction(program.Main(), "ImportFolder")->trigger();
    QVERIFY(!asked);
    QVERIFY(!program.LastImport());
    QVERIFY(program.Main()->Status().Text(4).contains("collection is off"));
    QCOMPARE(fs::file_size(database), size);
    QCOMPARE(keys.texts.size(), 1);
  }

  // A collection that cannot take a file (another program holds it for writing longer than a
  // write waits): the load goes on and the status line says what was not added, after the load's
  // own line.
  void aFileTheCollectionCannotTakeIsSaidAndTheLoadGoesOn() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    Collection* collection = f.program->Collections().collection();
    QVERIFY(collection);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(collection->Path().c_str(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const fs::path bank = f.dir.filePath("held.xbt").toStdString();
    WritePatchBank(bank, 3, "Held Back", 80);
    QVERIFY(f.Main().LoadDroppedFile(bank));
    QCOMPARE(f.GetSession().banks.PatchName(0, 3), std::string("Held Back   "));
    QTRY_VERIFY(f.Main().Status().Text(4).startsWith("Not added to the collection: "));
    QVERIFY2(f.Main().Status().Text(4).contains("held.xbt: "), qPrintable(f.Main().Status().Text(4)));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(Count(*collection), std::int64_t{0});
    // Once the other program has let go, the next load is added.
    QVERIFY(f.Main().LoadDroppedFile(bank));
    QCOMPARE(Count(*collection), std::int64_t{1});
  }

  // A patch bank received from the instrument: its 128 patches, each seen on the instrument.
  void aReceivedPatchBankAddsItsPatches() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    Collection* collection = f.program->Collections().collection();
    QVERIFY(collection);
    f.Instrument().FillRandom(20261215);
    for (QAction* a : f.Main().findChildren<QAction*>()) {
      if (a->text() == "&Receive Data From XV") a->trigger();
    }
    TransferDialog* dialog = f.program->ReceiveDialog();
    dialog->Choice(TransferChoice::PatchUserBank)->click();
    dialog->StartButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->StatusText()->text(), QString("Received!"), kLongWaitMs);
    QCOMPARE(Count(*collection, SoundKind::Patch), std::int64_t{128});
    QCOMPARE(Count(*collection), std::int64_t{128});
    std::set<std::string> slots;
    for (const SoundRow& row : collection->Page(SoundQuery{}, std::nullopt, 1000)) {
      const std::vector<SoundPlaceRow> places = collection->Places(row.id);
      QCOMPARE(places.size(), std::size_t{1});
      QCOMPARE(places[0].kind, PlaceKind::Instrument);
      QCOMPARE(places[0].source, std::string("instrument"));
      slots.insert(places[0].slot);
    }
    QCOMPARE(slots.size(), std::size_t{128});
    dialog->StopButton()->click();
  }

  // A patch written into a user slot with the Write dialog is recorded as written there.
  void aWrittenPatchIsRecordedWhereItWent() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    Collection* collection = f.program->Collections().collection();
    QVERIFY(collection);
    f.Instrument().FillRandom(7);
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      QVERIFY(dialog);
      dialog->NameBox()->clear();
      QTest::keyClicks(dialog->NameBox(), "Kept Brass");
      dialog->Locations()->setCurrentIndex(4);
      dialog->findChild<QPushButton*>("WriteButton")->click();
    });
    f.Main().WriteXV(2004);
    QTRY_COMPARE_WITH_TIMEOUT(Count(*collection), std::int64_t{1}, kLongWaitMs);
    QCOMPARE(AllPlaces(*collection), (std::set<std::string>{"written|instrument|USER:005"}));
    const std::vector<SoundRow> rows = collection->Page(SoundQuery{}, std::nullopt, 10);
    QCOMPARE(rows.at(0).name, std::string("Kept Brass"));
  }

  // File > Import Folder…: every file of the folder read one at a time with its progress, the
  // one that cannot be read listed with its reason at the end.
  void importFolderReadsEveryFileAndListsTheBadOne() {
    ProgramRig f;
    QVERIFY(f.started);
    Collection* collection = f.program->Collections().collection();
    QVERIFY(collection);
    QTemporaryDir folderDir;
    const fs::path folder = folderDir.path().toStdString();
    WritePatchBank(folder / "a.xbt", 0, "First", 11);
    WritePatchBank(folder / "b.xbt", 1, "Second", 12);
    WritePatchLibrary(folder / "c.xpl", 2, 13);
    WriteBytes(folder / "d.xbt", "this is no patch bank");
    f.program->folderChooser = [&] { return folderDir.path(); };

    QAction* import = FindAction(&f.Main(), "ImportFolder");
    QVERIFY(import && import->isEnabled());
    QStringList labels;
    import->trigger();
    FolderImport* running = f.program->LastImport();
    QVERIFY(running && running->Running());
    QVERIFY(running->Progress()->isVisible());
    QCOMPARE(running->Progress()->findChild<QPushButton*>("ImportStop")->text(), QString("STOP"));
    QObject::connect(running, &FolderImport::Stepped, [&](int) { labels << running->Progress()->labelText(); });
    // The window stays usable meanwhile: the import goes on between other events.
    QTRY_VERIFY_WITH_TIMEOUT(!running->Running(), kLongWaitMs);
    QCOMPARE(running->Import()->FileCount(), 4);
    QCOMPARE(running->Import()->FilesDone(), 4);
    QVERIFY2(labels.size() == 4 && labels[0].startsWith("File 2 of 4"), qPrintable(labels.join(" | ")));

    QCOMPARE(Count(*collection), std::int64_t{4});
    QCOMPARE(running->Import()->Failures().size(), std::size_t{1});
    QMessageBox* result = running->Result();
    QVERIFY(result && result->isVisible());
    QCOMPARE(result->text(), QString::fromStdString(running->Import()->Summary()));
    QVERIFY2(result->detailedText().contains("d.xbt: "), qPrintable(result->detailedText()));
    QVERIFY(!result->detailedText().contains("a.xbt"));
    QVERIFY(f.Main().Status().Text(4).contains(result->text()));
    QVERIFY(!running->Progress() || !running->Progress()->isVisible());
    result->close();
  }

  // STOP after the first file: the import ends there and the other files stay out.
  void stopAfterTheFirstFileLeavesTheRestOut() {
    ProgramRig f;
    QVERIFY(f.started);
    Collection* collection = f.program->Collections().collection();
    QTemporaryDir folderDir;
    const fs::path folder = folderDir.path().toStdString();
    for (int i = 0; i < 4; ++i) {
      WritePatchBank(folder / ("bank" + std::to_string(i) + ".xbt"), i, "Bank " + std::to_string(i), static_cast<Byte>(20 + i));
    }
    f.program->folderChooser = [&] { return folderDir.path(); };
    FindAction(&f.Main(), "ImportFolder")->trigger();
    FolderImport* running = f.program->LastImport();
    QVERIFY(running);
    QObject::connect(running, &FolderImport::Stepped, [&](int done) {
      if (done == 1) running->Progress()->findChild<QPushButton*>("ImportStop")->click();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!running->Running(), kLongWaitMs);
    QCOMPARE(running->Import()->FilesDone(), 1);
    QCOMPARE(Count(*collection), std::int64_t{1});
    const std::set<std::string> sources = Sources(*collection);
    QCOMPARE(sources.size(), std::size_t{1});
    QVERIFY(fs::path(*sources.begin()).parent_path() == folder);
    QVERIFY(running->Result());
    running->Result()->close();
  }
};

QTEST_MAIN(CollectionFeedTest)
#include "collection_feed_test.moc"
