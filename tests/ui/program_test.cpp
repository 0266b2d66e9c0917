// Start-up, files given on the command line or dropped, the load dialog, and closing.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFile>
#include <QMimeData>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/banks/expansion.h"
#include "core/collection/collection.h"
#include "core/files/library_files.h"
#include "core/banks/program_kinds.h"
#include "core/files/data_files.h"
#include "core/files/port_names.h"
#include "core/files/settings.h"
#include "ui/files/data_file_dialogs.h"
#include "ui/files/file_names.h"
#include "ui/link/midi_setup_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "midi/qt_scheduler.h"
#include "support/restricted_folder.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; the tests use this to compare contents before and after a run.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Copies `length` bytes starting at `offset` so an image range can be compared with QCOMPARE
// against a file read by ReadFile. The caller keeps offset plus length within the image, because
// nothing here checks the bounds.
QByteArray Slice(const Bytes& image, std::size_t offset, std::size_t length) {
  return QByteArray(reinterpret_cast<const char*>(image.data() + offset), static_cast<int>(length));
}

// Points the data folder at the temporary directory and turns the splash off, so Start() builds
// the main window at once. The command line goes through QFile::encodeName, so a file name reaches
// the program as the bytes the file system uses. An empty command line becomes an empty string.
StartupOptions Options(const QTemporaryDir& dir, const QString& commandLine = {}) {
  StartupOptions options;
  options.home = dir.path().toStdString();
  options.splash = false;
  options.commandLine = QFile::encodeName(commandLine).toStdString();
  return options;
}

// Names in Latin-1, as an older system or a copied archive leaves them: not valid UTF-8.
const std::string kLatin1Folder = "caf\xe9";
// The same name is used for a file inside the data folder and for one beside it, with different
// contents, so a test can tell which of the two was read.
const std::string kLatin1File = "b\xe4nk.xvs";

// Writes `length` bytes that count up from `start`, each kept below 0x80 by the mask. With start 5
// the bytes run 5, 6, … 127, 0, 1, and byte 1000 is (5 + 1000) & 0x7F = 109, so a shifted or
// truncated read shows up at once.
void WriteRaw(const std::filesystem::path& path, std::size_t length, Byte start) {
  std::ofstream out(path, std::ios::binary);
  for (std::size_t i = 0; i < length; ++i) out.put(static_cast<char>((start + i) & 0x7F));
}

// Names user patch 9 (category 21), rhythm set 3 and performance 63 in `images`.
void NameUserPrograms(MemoryImages& images, const std::string& stem) {
  // Pads the name with spaces to kNameLength and writes it at offset 0 of the slot's common block.
  // A category byte is appended right after the name only when category is 0 or more, so -1 writes
  // the name alone.
  const auto put = [&](Area area, int slot, const std::string& name, int category) {
    Bytes bytes(name.begin(), name.end());
    bytes.resize(kNameLength, ' ');
    if (category >= 0) bytes.push_back(static_cast<Byte>(category));
    PutBlockBytes(images, BlockRef{area, slot, kBlockCommon, 0}, 0, bytes);
  };
  // Only the patch carries a category (21); the tests read it back through PatchCategory to show
  // that the byte after the name is kept.
  put(Area::UserPatch, 9, stem + " Pad", 21);
  put(Area::UserRhythm, 3, stem + " Kit", -1);
  put(Area::UserPerformance, 63, stem + " Perf", -1);
}

// Writes a raw byte range of an image as a file. With the whole user image it makes a .xv5 file;
// with a slice from a slot offset it makes a bank file.
void WriteImageSlice(const std::filesystem::path& path, const Bytes& image, std::size_t offset, std::size_t length) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data() + offset), static_cast<std::streamsize>(length));
}

// Pads to twelve characters the way the name tables hold names: "Saved Pad" has nine, so three
// spaces follow. A longer name is not cut, because leftJustified does not truncate by default.
QString Padded(const std::string& name) { return QString::fromStdString(name).leftJustified(12, ' '); }

// Reads from bank index 0, which these tests use for the user patches; bank 1 holds presets such
// as "128VoicePno".
QString UserPatchName(Program& program, int u) { return QString::fromStdString(program.GetSession().banks.PatchName(0, u)); }

// Sends a drag-enter event and then a drop event straight to the target, in the order a real drag
// delivers them, so the window can accept the drag before it gets the drop. Both events are
// handled synchronously, so the load has finished when this returns.
void Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData mime;
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// Closes every message box with a key, as a person does: the key goes down on the box, which
// closes at once, and comes up wherever the focus is by then (the next box, the main window).
// The events are made in one place, as the window system makes them, so the release may have
// the address the press had.
class KeyDismisser : public QObject {
 public:
  // A modal message box runs its own event loop while Start() or close() is blocked. This timer
  // fires inside that loop every 5 ms, so the dismisser can act on each box while the program is
  // waiting for it.
  explicit KeyDismisser(int key) : key_(key) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start();
  }
  // The text of each box seen, in the order they appeared. A box the key failed to close is
  // recorded with a "(still open) " prefix, so a test that compares the starts of the texts fails
  // on it.
  QStringList texts;

  // The key comes up on `window` (its focused control), or nowhere when there is none.
  void Release(QWidget* window) {
    if (!pending_) return;
    pending_ = false;
    if (!window) return;
    Send(QEvent::KeyRelease, window->focusWidget() ? window->focusWidget() : window);
  }

 private:
  // The event is built in a member optional each time, so a press and its release can sit at the
  // same address, as window-system events do. It is sent synchronously and destroyed before
  // returning. Keypad Enter carries KeypadModifier because that key does on real keyboards.
  void Send(QEvent::Type type, QWidget* target) {
    event_.emplace(type, key_, key_ == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QApplication::sendEvent(target, &*event_);
    event_.reset();
  }

  // Acts on the first visible message box only and then returns, so at most one box is handled per
  // tick. If that box is the one the key went down on, the key did not close it: its text is noted
  // and the box is accepted so the test can go on. Otherwise the key still held down is released
  // on this new box (where focus now is), and a fresh press goes to the box's focused control.
  void Check() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<MessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      if (box == pressed_) {
        // The key did not close it: said, and closed so that the test goes on.
        texts << "(still open) " + box->Text();
        box->accept();
        return;
      }
      Release(box);
      texts << box->Text();
      pressed_ = box;
      Send(QEvent::KeyPress, box->focusWidget() ? box->focusWidget() : box);
      pending_ = true;
      return;
    }
  }

  int key_;
  QTimer timer_;
  std::optional<QKeyEvent> event_;
  // A QPointer becomes null when its box is deleted. A later box created at the same address
  // therefore never matches it and is not mistaken for one the key failed to close.
  QPointer<QWidget> pressed_;
  // True from a key press until its release has been sent, or dropped when there is no window to
  // receive it.
  bool pending_ = false;
};

// Opens the file in binary mode so "\r\n" and any control bytes are written exactly as given, with
// no newline translation.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A collection of a few sounds with garbage written over the middle of its database file.
void SpoilCollection(const std::filesystem::path& home) {
  {
    // The inner block ends, destroying the opened collection, before its database file is written
    // over. If the collection cannot be opened, nothing is written at all.
    Collection::OpenResult opened = Collection::Open(home, 1000);
    if (!opened.collection) return;
    std::vector<Bytes> records;
    for (int i = 0; i < 8; ++i) {
      Bytes record(FormatOf(LibraryKind::Patch).recordSize, 0);
      // One byte differs in each of the eight records, so they are not identical copies.
      record[20] = static_cast<Byte>(i + 1);
      records.push_back(RenamedLibraryRecord(LibraryKind::Patch, record, "Sound " + std::to_string(i)));
    }
    opened.collection->Add(UnitsOfLibrary(LibraryKind::Patch, records), PlaceKind::Library, "sounds.xpl", 1000);
  }
  const std::filesystem::path database = home / kCollectionFile;
  const auto size = std::filesystem::file_size(database);
  std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
  // Overwrites 4096 bytes of 0xA5 centred on the middle of the file. For a 65536-byte database
  // that covers offsets 30720 to 34815.
  file.seekp(static_cast<std::streamoff>(size / 2 - 2048));
  const std::string garbage(4096, '\xA5');
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace

// Each private slot is a test. Every test builds its own Program on a fresh temporary data folder
// and a FakeProvider, while all tests share one QtScheduler.
class ProgramTest : public QObject {
  Q_OBJECT

  QtScheduler scheduler_;

 private Q_SLOTS:
  // Free arguments after the options are joined with single spaces, so "my" and "bank.xbt" become
  // "my bank.xbt". --home without a value fails with the message compared below, and an unknown
  // option fails as well.
  void parseOptions() {
    QString error;
    const auto options = ParseStartupOptions({"--home", "/tmp/x", "--no-splash", "my", "bank.xbt"}, &error);
    QVERIFY(options);
    QCOMPARE(options->home, std::optional<std::string>("/tmp/x"));
    QVERIFY(!options->splash);
    QCOMPARE(options->commandLine, std::string("my bank.xbt"));
    QVERIFY(!ParseStartupOptions({"--home"}, &error));
    QCOMPARE(error, QString("--home needs a value"));
    QVERIFY(!ParseStartupOptions({"--bogus"}, &error));
  }

  // Holding the lock file here stands for a copy that is already running. tryLock(0) takes it
  // without waiting, so Start() finds it held and must stop before it makes a window, opens a port
  // or writes a file.
  void aSecondCopyEndsWithTheMessage() {
    QTemporaryDir dir;
    QLockFile running(dir.filePath(QString::fromUtf8(kLockFileName.data(), kLockFileName.size())));
    QVERIFY(running.tryLock(0));
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(!program.Start());
    QCOMPARE(messages.texts, QStringList({"BRENMAR IS ALREADY RUNNING!"}));
    QVERIFY(program.Main() == nullptr);
    QVERIFY(provider.outputsOpened.empty());
    // The running copy keeps its settings untouched.
    QVERIFY(!QFile::exists(dir.filePath("brenmar.ini")));
  }

  // RestrictedFolder makes the data folder unwritable, and the test is skipped when that cannot be
  // done here. Start() must tell a folder it cannot write apart from a held lock: the message
  // names the folder and the reason, points to --home DIR, and is not the already-running text.
  void aReadOnlyDataFolderIsSaidSoAndNotTakenForASecondCopy() {
    QTemporaryDir dir;
    brenmar::testing::RestrictedFolder readOnly(dir.path().toStdString());
    if (!readOnly.Problem().empty()) QSKIP(readOnly.Problem().c_str());
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(!program.Start());
    QCOMPARE(messages.texts.size(), 1);
    const QString text = messages.texts.front();
    QVERIFY2(!text.contains(Program::kAlreadyRunning), qPrintable(text));
    QVERIFY2(text.startsWith("Brenmar cannot write in its data folder:\nthe folder " + dir.path() +
                             " cannot be written: Permission denied\n"),
             qPrintable(text));
    QVERIFY2(text.contains("--home DIR"), qPrintable(text));
    QVERIFY(program.Main() == nullptr);
    QVERIFY(provider.outputsOpened.empty());
  }

  // --home, a file on the command line and a dropped file, each named in Latin-1: the data are
  // found where they are, not in a folder whose name lost its odd bytes.
  void namesThatAreNotUtf8ReachTheirFiles() {
    // home is the Latin-1 folder inside base. The image and the command-line file in home start
    // counting at 5 and 9, while the same-named file in base starts at 3. Each value checked below
    // then shows which path was opened.
    QTemporaryDir dir;
    const std::filesystem::path base = dir.path().toStdString();
    const std::filesystem::path home = base / kLatin1Folder;
    std::filesystem::create_directory(home);
    Settings settings;
    settings.midiOutIndex = 1;
    QCOMPARE(WriteSettings(home, settings), std::string());
    WriteRaw(home / "userxv5.dat", kUserImageSize, 5);
    WriteRaw(home / kLatin1File, 447, 9);
    WriteRaw(base / kLatin1File, 447, 3);

    QString error;
    const auto options =
        ParseStartupOptions({"--home", home.string(), "--no-splash", (home / kLatin1File).string()}, &error);
    QVERIFY(options);
    QCOMPARE(options->home, std::optional<std::string>(home.string()));
    FakeProvider provider;
    MessageCatcher messages;
    Program program(*options, provider, scheduler_);
    QVERIFY(program.Start());
    QCOMPARE(program.DataFolder(), home);
    // Output 1 being opened shows that the settings were read from the Latin-1 folder and not from
    // a default one.
    QCOMPARE(provider.outputsOpened, std::vector<std::size_t>{1});
    const Bytes& user = program.GetSession().images.UserImage;
    QCOMPARE(user[0], Byte{5});
    // (5 + 1000) & 0x7F = 109: deep in the image, this byte shows that the whole file was read
    // from its start.
    QCOMPARE(user[1000], Byte{(5 + 1000) & 0x7F});
    QCOMPARE(program.GetSession().images.BuffImage[0], Byte{9});
    QVERIFY(program.Main()->Status().Text(4).endsWith(" Loaded."));

    // A file manager sends the name percent-encoded, byte for byte.
    const QByteArray raw = QByteArray::fromStdString((base / kLatin1File).string());
    // Percent-encoding the raw bytes, with '/' left as it is, gives the URL a file manager would
    // send. BuffImage[0] becoming 3 shows that the file in base was loaded.
    Drop(program.Main(), {QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    QCOMPARE(program.GetSession().images.BuffImage[0], Byte{3});
    QVERIFY2(program.Main()->Status().Text(4).endsWith(" Loaded."), qPrintable(program.Main()->Status().Text(4)));
    QVERIFY(messages.texts.isEmpty());
    // Nothing went to the folder the name would become through UTF-8.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(base), {}), 2);
  }

  // The user image and the output port are both changed, so every data file has something to write
  // at exit. The contents before are kept to show that a failed write leaves the files untouched.
  void aFailedExitWriteIsToldOnceWithWhatAndWhere() {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    WriteRaw(home / "userxv5.dat", kUserImageSize, 1);
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    const QByteArray iniBefore = ReadFile(dir.filePath("brenmar.ini"));
    const QByteArray userBefore = ReadFile(dir.filePath("userxv5.dat"));
    program.GetSession().images.UserImage[5] = 0x55;
    program.Main()->MidiSetup()->findChild<QComboBox*>("cbo")->setCurrentIndex(1);

    // The folder is made unwritable only after Start(), so start-up writes normally and only the
    // exit writes fail.
    brenmar::testing::RestrictedFolder full(home);
    if (!full.Problem().empty()) QSKIP(full.Problem().c_str());
    program.Main()->close();
    // QTRY waits for the message to appear through the event loop, and the exact count of one
    // shows that all four failures are reported together.
    QTRY_COMPARE(messages.texts.size(), 1);
    const QString text = messages.texts.front();
    QVERIFY2(text.startsWith("These files could not be saved in the data folder " + dir.path() + ":\n"), qPrintable(text));
    for (const char* file : {"brenmar.ini", "brenmar-ports.ini", "userxv5.dat", "buffxv5.dat"}) {
      QVERIFY2(text.contains(QString(file) + ": cannot create a file in " + dir.path() + ": Permission denied\n"),
               qPrintable(text));
    }
    QVERIFY2(text.endsWith("the files there are as they were before."), qPrintable(text));
    QCOMPARE(ReadFile(dir.filePath("brenmar.ini")), iniBefore);
    QCOMPARE(ReadFile(dir.filePath("userxv5.dat")), userBefore);
    // buffxv5.dat did not exist before this run, so its absence shows that no partial file was
    // left behind.
    QVERIFY(!QFile::exists(dir.filePath("buffxv5.dat")));
    // Closing again, as the program's end does, tells nothing more.
    program.Main()->RunClosingSequence();
    QTest::qWait(50);
    QCOMPARE(messages.texts.size(), 1);
  }

  // Every message start-up can show, closed with Enter (either key) or Escape: the key goes
  // down on the box and comes up after the box has gone, and the program goes on.
  void startUpMessagesCloseWithEnterOrEscape() {
    namespace fs = std::filesystem;
    // prepare writes files into the data folder or makes ports fail. says holds the expected start
    // of each message, in order. starts false means Start() must return false. commandLine is a
    // name inside the temporary folder, resolved there before use.
    struct Case {
      const char* name;
      std::function<void(const fs::path&, FakeProvider&)> prepare;
      QStringList says;  // the start of each message, in order
      bool starts = true;
      QString commandLine = {};
    };
    const Case cases[] = {
        {"ports below the lists",
         [](const fs::path& home, FakeProvider&) { WriteText(home / "brenmar.ini", "[Editor]\r\n\r\n\r\n-1\r\n-2\r\n"); },
         {"MIDI IN - Sysex\nMidi IN Interface not set! Default to In A",
          "MIDI OUT -  Sysex\nMidi OUT Interface not set! Default to Out A"}},
        {"ports that will not open",
         [](const fs::path&, FakeProvider& provider) {
           provider.failingInputs = {0};
           provider.failingOutputs = {0};
         },
         {"MIDI IN - Sysex\nInterface could not be set!", "MIDI OUT -  Sysex\nInterface could not be set!"}},
        {"settings that are no text",
         [](const fs::path& home, FakeProvider&) { WriteText(home / "brenmar.ini", std::string("[Editor]\r\n\0\r\n", 13)); },
         {"The settings file"}},
        {"a user image of the wrong size, wave names that cannot be used",
         [](const fs::path& home, FakeProvider&) {
           WriteRaw(home / "userxv5.dat", 1000, 1);
           // The literal is split after \x07 so that the hex escape ends there; written as one
           // literal, "B" would be read as part of the escape.
           WriteText(home / "int_waves.txt", "Grand L\n\x07" "Bell\n");
         },
         {"userxv5.dat could not be used (it has 1000 bytes", "Line 2 of the internal wave list"}},
        {"settings not read cleanly, a damaged port names file",
         [](const fs::path& home, FakeProvider&) {
           WriteText(home / "brenmar.ini", "[Editor]\r\n\r\n\r\nUM-ONE\r\n");
           WriteText(home / "brenmar-ports.ini", "out\r\n");
         },
         {"The settings file", "The port names file"}},
        {"a damaged collection", [](const fs::path& home, FakeProvider&) { SpoilCollection(home); },
         {"The collection was damaged ("}},
        {"a file on the command line that is not there", [](const fs::path&, FakeProvider&) {}, {"File not Loaded\n"},
         true, "missing.xvs"},
        {"another copy running", [](const fs::path&, FakeProvider&) {}, {Program::kAlreadyRunning}, false},
    };
    // Each case runs three times, with Return, keypad Enter and Escape, each on a fresh folder and
    // provider, so no run sees another run's files.
    for (const Case& c : cases) {
      for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // The key code is shown in hex in every failure text, so a failing run tells which key it
        // was.
        const QString where = QString("%1, key %2").arg(c.name).arg(key, 0, 16);
        QTemporaryDir dir;
        const fs::path home = dir.path().toStdString();
        FakeProvider provider;
        c.prepare(home, provider);
        QLockFile running(dir.filePath(QString::fromUtf8(kLockFileName.data(), kLockFileName.size())));
        // The lock is held only for the case that must not start; the other cases find it free.
        if (!c.starts) QVERIFY(running.tryLock(0));
        // The dismisser is made before Start() so that its timer already runs inside the first
        // modal loop.
        KeyDismisser keys(key);
        Program program(Options(dir, c.commandLine.isEmpty() ? QString() : dir.filePath(c.commandLine)), provider,
                        scheduler_);
        QCOMPARE(program.Start(), c.starts);
        // The last press is still pending when Start() returns. Its release goes to the main
        // window's focused control, or nowhere when start-up ended without a window.
        keys.Release(program.Main());
        // Lets any events posted by the release run before the texts are counted.
        QApplication::processEvents();
        QVERIFY2(keys.texts.size() == c.says.size(), qPrintable(where + ": " + keys.texts.join(" | ")));
        for (int i = 0; i < c.says.size(); ++i) {
          QVERIFY2(keys.texts[i].startsWith(c.says[i]), qPrintable(where + ": " + keys.texts[i]));
        }
        if (!c.starts) continue;
        // The program goes on: the main window is up and still takes keys.
        QVERIFY2(program.Main()->isVisible(), qPrintable(where));
        // A key pressed and released on the main window after the stray release shows that the
        // window still takes keys.
        SendKey(program.Main(), QEvent::KeyPress, Qt::Key_Z);
        SendKey(program.Main(), QEvent::KeyRelease, Qt::Key_Z);
      }
    }
  }

  // Settings that were not read cleanly and a damaged port-name file: each is kept as .bad,
  // said once at start-up, and what the user wrote below the settings' fifty lines stays.
  void settingsNotReadCleanlyAreKeptAndSaidOnce() {
    namespace fs = std::filesystem;
    QTemporaryDir dir;
    const fs::path home = dir.path().toStdString();
    // The settings carry values on their port lines, and the port file has control bytes in its
    // second line. Each of the two files is therefore reported as not read cleanly.
    const std::string settings = "[Editor]\r\n\r\n\r\n1\r\nOut B\r\n";
    const std::string ports = "in=In B\r\n\x01\x02 garbage\r\n";
    WriteText(home / "brenmar.ini", settings);
    WriteText(home / "brenmar-ports.ini", ports);
    {
      FakeProvider provider;
      MessageCatcher messages;
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      // The two messages come in a fixed order, settings first and then the port names, each
      // naming its .bad copy.
      QTRY_COMPARE(messages.texts.size(), 2);
      QVERIFY2(messages.texts[0].contains("brenmar.ini.bad"), qPrintable(messages.texts[0]));
      QVERIFY2(messages.texts[1].contains("brenmar-ports.ini.bad"), qPrintable(messages.texts[1]));
      program.Main()->close();
    }
    // The .bad copies hold exactly the bytes found at start-up.
    QCOMPARE(ReadFile(dir.filePath("brenmar.ini.bad")).toStdString(), settings);
    QCOMPARE(ReadFile(dir.filePath("brenmar-ports.ini.bad")).toStdString(), ports);
    // Once: the next start finds clean files and says nothing.
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    QTest::qWait(50);
    QCOMPARE(messages.texts, QStringList());
    // The second start finds the files rewritten at the first close. It reports nothing and keeps
    // no further copy.
    QVERIFY(!QFile::exists(dir.filePath("brenmar.ini.bad2")));
  }

  void notesBelowTheSettingsSurviveARun() {
    QTemporaryDir dir;
    Settings settings;
    settings.midiOutIndex = 1;
    // WriteSettings makes a clean settings file. The notes are then appended below it, as a person
    // would add them by hand.
    QCOMPARE(WriteSettings(dir.path().toStdString(), settings), std::string());
    const QByteArray notes = "# studio: Out B is the XV\r\n# Out A is the desk\r\n";
    {
      QFile file(dir.filePath("brenmar.ini"));
      QVERIFY(file.open(QIODevice::Append));
      file.write(notes);
    }
    FakeProvider provider;
    MessageCatcher messages;
    {
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      program.Main()->close();
    }
    const QByteArray ini = ReadFile(dir.filePath("brenmar.ini"));
    QVERIFY2(ini.endsWith("\r\n" + notes), ini.right(120).constData());
    // The fifty settings lines plus the two note lines give 52 newlines, so the notes were kept
    // once, neither lost nor doubled.
    QCOMPARE(ini.count('\n'), 52);
    QCOMPARE(messages.texts, QStringList());
  }

  // A port chosen last time that is not there now: the status bar says so, no other port is
  // opened in its place, the name stays in brenmar-ports.ini, and the port watch opens it when
  // it is plugged in. Only a port the user enables replaces the name.
  void anAbsentPortIsSaidWaitedForAndOpenedWhenItAppears() {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    Settings settings;
    settings.midiOutIndex = 0;
    QCOMPARE(WriteSettings(home, settings), std::string());
    // The saved output name, UM-ONE, is not among the FakeProvider's outputs, while the input, In
    // A, is.
    QCOMPARE(WritePortNames(home, PortNames{"In A", "UM-ONE", ""}), std::string());
    const QString said =
        "MIDI Out UM-ONE is not connected; no other port is used in its place, and it opens as soon as it is plugged in";
    // Two runs show that the absent name survives a close and the following start: each run opens
    // no output, leaves the port list unselected, and reports the absence only in the status bar.
    for (int run = 0; run < 2; ++run) {
      FakeProvider provider;
      MessageCatcher messages;
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      MainWindow* main = program.Main();
      QVERIFY(provider.outputsOpened.empty());
      QVERIFY(main->MidiSetup()->Output() == nullptr);
      // Only the output is absent, so the one input named in the file still opens.
      QCOMPARE(provider.openInputs.size(), std::size_t{1});
      QCOMPARE(main->Status().Text(4), said);
      QCOMPARE(main->Status().Text(1), QString("OFF-LINE"));
      QCOMPARE(main->MidiSetup()->findChild<QComboBox*>("cbo")->currentIndex(), -1);
      QVERIFY(messages.texts.isEmpty());
      // Other ports come and go meanwhile: still nothing in its place.
      provider.outputs.push_back("Out C");
      main->MidiSetup()->WatchPorts();
      QVERIFY(provider.outputsOpened.empty());
      program.Main()->close();
      QCOMPARE(ReadPortNames(home).output, std::string("UM-ONE"));
      QCOMPARE(ReadPortNames(home).input, std::string("In A"));
    }
    {
      // Plugged in while the program runs: the watch opens it and asks who is there.
      FakeProvider provider;
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      QVERIFY(provider.outputsOpened.empty());
      provider.outputs = {"Out A", "Out B", "UM-ONE"};
      program.Main()->MidiSetup()->WatchPorts();
      // With UM-ONE third in the list, index 2 is opened by its name and not by the settings'
      // index 0. The MIDI Universal Non-Real-Time Identity Request is sent to it.
      QCOMPARE(provider.outputsOpened, std::vector<std::size_t>{2});
      QCOMPARE(program.Main()->Status().Text(4), QString("MIDI Out UM-ONE is back"));
      QCOMPARE(provider.wire.sysEx.back(), Msg({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
      QCOMPARE(program.Main()->MidiSetup()->findChild<QComboBox*>("cbo")->currentText(), QString("UM-ONE"));
    }
    {
      // There at start-up: found by its name.
      FakeProvider provider;
      provider.outputs = {"Out A", "Out B", "UM-ONE"};
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      QCOMPARE(provider.outputsOpened, std::vector<std::size_t>{2});
    }
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MidiSetupWindow* setup = program.Main()->MidiSetup();
    // Choosing index 1 and pressing Enable_IO is the only step that changes the saved name. The
    // file holds "Out B" right away and still holds it after close.
    setup->findChild<QComboBox*>("cbo")->setCurrentIndex(1);
    QTest::mouseClick(setup->findChild<QPushButton*>("Enable_IO"), Qt::LeftButton);
    QCOMPARE(provider.outputsOpened, std::vector<std::size_t>{1});
    QCOMPARE(ReadPortNames(home).output, std::string("Out B"));
    program.Main()->close();
    QCOMPARE(ReadPortNames(home).output, std::string("Out B"));
  }

  // Started is emitted exactly once, and the main window is up when Start() returns. The first
  // SysEx sent is the Identity Request, while the status is still OFF-LINE.
  void startUpOpensTheMainWindowWithNoViewAndGoesOnLine() {
    QTemporaryDir dir;
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QSignalSpy started(&program, &Program::Started);
    QVERIFY(program.Start());
    QCOMPARE(started.count(), 1);
    MainWindow* main = program.Main();
    QVERIFY(main && main->isVisible());
    QCOMPARE(main->windowTitle(), QString("Brenmar"));
    QVERIFY(main->Windows().LoadedNames().empty());
    QVERIFY(!main->MidiSetup()->isVisible());
    QCOMPARE(provider.wire.sysEx.front(), Msg({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    QCOMPARE(main->Status().Text(1), QString("OFF-LINE"));
    QVERIFY(messages.texts.isEmpty());
    // A new data folder gets its settings file at once.
    QVERIFY(QFile::exists(dir.filePath("brenmar.ini")));
  }

  // The name tables are there from the start: user names from the saved user image, the
  // presets, the boards the settings name with their name files, and the internal wave names.
  void startUpBuildsTheNameTables() {
    // The user image is written with named programs and the wave list has two lines. A name file
    // for the board chosen for slot 1 is placed under ExtCards, and the settings record that
    // board.
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    auto images = std::make_unique<MemoryImages>();
    NameUserPrograms(*images, "Saved");
    WriteImageSlice(home / "userxv5.dat", images->UserImage, 0, images->UserImage.size());
    std::ofstream(home / "int_waves.txt", std::ios::binary) << "Grand L\r\nGrand R\r\n";
    std::filesystem::create_directories(home / "ExtCards");
    std::ofstream(home / "ExtCards" / "SRX-3r.txt", std::ios::binary) << "Studio Kit 1\nStudio Kit 2\n";
    Settings settings;
    settings.slots[1] = *ChooseBoard(1, 3);
    QCOMPARE(WriteSettings(home, settings), std::string());

    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    const Session& session = program.GetSession();
    QCOMPARE(UserPatchName(program, 9), Padded("Saved Pad"));
    QCOMPARE(session.banks.PatchCategory(0, 9), 21);
    QCOMPARE(session.banks.RhythmName(0, 3), Padded("Saved Kit").toStdString());
    QCOMPARE(session.banks.PerformanceName(0, 63), Padded("Saved Perf").toStdString());
    QCOMPARE(session.banks.PatchName(1, 0), std::string("128VoicePno"));
    QCOMPARE(session.intWaves.NameOf(2), std::string("0002 Grand R"));
    // An SRX rhythm set of the board in slot B, selected as the instrument selects it.
    const DecodedProgram kit = DecodeProgram(session.banks, 92, 2, 1);
    QCOMPARE(kit.bankText, std::string("XP-C"));
    QCOMPARE(kit.name, std::string("Studio Kit 2"));
    QVERIFY(messages.texts.isEmpty());
  }

  // A control byte in the wave list makes the file unusable. One message names the file, the
  // built-in wave names are used instead, and the preset banks are built all the same.
  void aWaveNameFileThatCannotBeUsedIsSaidAtStartUp() {
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    std::ofstream(home / "int_waves.txt", std::ios::binary) << "Grand L\n\x07" "Bell\n";
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    QTRY_COMPARE(messages.texts.size(), 1);
    QVERIFY2(messages.texts.front().contains("int_waves.txt"), qPrintable(messages.texts.front()));
    // The built-in names stand in, and the banks are built all the same.
    QCOMPARE(program.GetSession().intWaves.NameOf(1), std::string("0001 StGrand pA L"));
    QCOMPARE(program.GetSession().banks.PatchName(1, 0), std::string("128VoicePno"));
  }

  // Dropped or chosen in the load dialog, a user bank file renames the user programs.
  void aLoadedUserBankRenamesTheUserPrograms() {
    // dropped.xbt is a 256512-byte slice of the user image from the start of the user patch area,
    // holding "Dropped" names. chosen.xv5 is the whole image renamed "Chosen", so each load leaves
    // names that show which file it read.
    QTemporaryDir dir;
    const std::filesystem::path home = dir.path().toStdString();
    auto images = std::make_unique<MemoryImages>();
    NameUserPrograms(*images, "Dropped");
    WriteImageSlice(home / "dropped.xbt", images->UserImage, SlotImageOffset(Area::UserPatch, 0), 256512);
    NameUserPrograms(*images, "Chosen");
    WriteImageSlice(home / "chosen.xv5", images->UserImage, 0, images->UserImage.size());
    FakeProvider provider;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    // A fresh start has no saved user image, so user patch 9 is twelve spaces.
    QCOMPARE(UserPatchName(program, 9), Padded(""));

    Drop(main, {QUrl::fromLocalFile(dir.filePath("dropped.xbt"))});
    QCOMPARE(UserPatchName(program, 9), Padded("Dropped Pad"));
    QCOMPARE(program.GetSession().banks.PatchCategory(0, 9), 21);

    // The chooser stands in for the file dialog. The load dialog has Box0 ticked by default, and
    // with it the whole user image is loaded, renaming patches, rhythm sets and performances.
    main->DataFiles().SetChooser([&](const FileDialogRequest&) { return dir.filePath("chosen.xv5"); });
    OnNextModal([](QWidget* dialog) {
      QVERIFY(dialog->findChild<QCheckBox*>("Box0")->isChecked());
      QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    main->ShowLoadDialog();
    QCOMPARE(UserPatchName(program, 9), Padded("Chosen Pad"));
    QCOMPARE(program.GetSession().banks.RhythmName(0, 3), Padded("Chosen Kit").toStdString());
    QCOMPARE(program.GetSession().banks.PerformanceName(0, 63), Padded("Chosen Perf").toStdString());
  }

  // With the splash, Start() returns before the main window exists. Started comes later, within
  // five seconds, with the window shown.
  void theSplashComesFirst() {
    QTemporaryDir dir;
    FakeProvider provider;
    StartupOptions options = Options(dir);
    options.splash = true;
    Program program(options, provider, scheduler_);
    QSignalSpy started(&program, &Program::Started);
    QVERIFY(program.Start());
    QVERIFY(program.Main() == nullptr);
    QVERIFY(started.wait(5000));
    QVERIFY(program.Main() && program.Main()->isVisible());
  }

  void aQuotedCommandLineFileIsLoaded() {
    QTemporaryDir dir;
    const QString path = dir.filePath("my system.xvs");
    // 447 bytes are loaded at the start of the buffer. Byte 447 staying 0 shows that the load
    // wrote no further.
    WriteBytes(path, 447, 3);
    FakeProvider provider;
    Program program(Options(dir, "\"" + path + "\""), provider, scheduler_);
    QVERIFY(program.Start());
    const Bytes& buff = program.GetSession().images.BuffImage;
    QCOMPARE(Slice(buff, 0, 447), ReadFile(path));
    QCOMPARE(buff[447], Byte{0});  // the performance after it is untouched
    QCOMPARE(program.Main()->Status().Text(4), path + " Loaded.");
  }

  // A missing file and a folder are refused with their own reasons. Each gives a status line and a
  // message that holds the path and the reason.
  void aRefusedCommandLineFileSaysWhy() {
    QTemporaryDir dir;
    const QString folder = dir.filePath("kept");
    QDir().mkpath(folder);
    const QString missing = dir.filePath("gone.xvs");
    const struct {
      QString file;
      QString reason;
    } cases[] = {{missing, "file not found"}, {folder, "it is a folder"}};
    for (const auto& c : cases) {
      FakeProvider provider;
      MessageCatcher messages;
      Program program(Options(dir, c.file), provider, scheduler_);
      QVERIFY(program.Start());
      QCOMPARE(program.Main()->Status().Text(4), c.file + " Not Loaded: " + c.reason);
      // The status bar soon shows the start-up fetch; the reason stays in a message.
      QTRY_COMPARE(messages.texts, QStringList({"File not Loaded\n" + c.file + "\n" + c.reason}));
    }
  }

  // With the splash, the message comes once the main window is up, not over the splash.
  void aRefusedCommandLineFileIsSaidOverTheMainWindow() {
    // The watch accepts every visible box and notes whether the main window was visible when each
    // one appeared. The 8-second timeout leaves room for the splash before the message shows.
    QTemporaryDir dir;
    const QString bad = dir.filePath("short.xvp");
    WriteBytes(bad, 1580, 1);
    FakeProvider provider;
    StartupOptions options = Options(dir, bad);
    options.splash = true;
    Program program(options, provider, scheduler_);
    QStringList said;
    bool mainShown = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<MessageBox*>(w);
        if (!box || !box->isVisible()) continue;
        said << box->Text();
        mainShown = program.Main() && program.Main()->isVisible();
        box->accept();
      }
    });
    watch.start();
    QVERIFY(program.Start());
    QTRY_COMPARE_WITH_TIMEOUT(said, QStringList({"File not Loaded\n" + bad + "\na file of 1580 bytes is no XV data file"}), 8000);
    QVERIFY(mainShown);
  }

  // A command line of "a.xv" leaves the status line empty: no load is tried and nothing is
  // refused.
  void aShortCommandLineIsIgnored() {
    QTemporaryDir dir;
    FakeProvider provider;
    Program program(Options(dir, "a.xv"), provider, scheduler_);
    QVERIFY(program.Start());
    QCOMPARE(program.Main()->Status().Text(4), QString());
  }

  // View 2 is selected before the drop. Of the two dropped files only the patch is loaded; the
  // .xvs file is not, so the first 447 bytes stay as they were.
  void droppingLoadsTheFirstFileOnly() {
    QTemporaryDir dir;
    const QString patch = dir.filePath("lead.xvt");
    const QString other = dir.filePath("other.xvs");
    const QString bad = dir.filePath("short.xvp");
    WriteBytes(patch, 2004, 9);
    WriteBytes(other, 447, 1);
    WriteBytes(bad, 1580, 1);
    FakeProvider provider;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    main->SelectView(2);
    const Bytes before = program.GetSession().images.BuffImage;

    Drop(main, {QUrl::fromLocalFile(patch), QUrl::fromLocalFile(other)});
    const Bytes& buff = program.GetSession().images.BuffImage;
    QCOMPARE(Slice(buff, 66156, 2004), ReadFile(patch));
    QCOMPARE(Slice(buff, 0, 447), Slice(before, 0, 447));
    // The temporary patch goes to the instrument too, one data set per block.
    QCOMPARE(main->Status().Text(4), patch + " Loaded. (97 data sets sent to the instrument)");

    // A refused file leaves the buffer exactly as the previous load left it.
    const Bytes loaded = buff;
    Drop(main, {QUrl::fromLocalFile(bad)});
    QCOMPARE(main->Status().Text(4), bad + " Not Loaded: a file of 1580 bytes is no XV data file");
    QVERIFY(program.GetSession().images.BuffImage == loaded);

    // A URL that is not a local file is ignored: the status line still shows the previous refusal.
    Drop(main, {QUrl("https://example.com/x.xvt")});
    QCOMPARE(main->Status().Text(4), bad + " Not Loaded: a file of 1580 bytes is no XV data file");
  }

  void theLoadDialogAsksForTheTickedKindWhileMidiInputWaits() {
    QTemporaryDir dir;
    const QString patch = dir.filePath("lead.xvt");
    const QString bad = dir.filePath("bad.xvt");
    WriteBytes(patch, 2004, 5);
    WriteBytes(bad, 2003, 5);
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    main->SelectView(1);
    // CurrentPart counts from 0, so 4 is part 5, where a single patch loaded in view 1 must land.
    program.GetSession().edit.CurrentPart = 4;

    std::vector<FileDialogRequest> asked;
    bool pausedWhileAsking = false;
    QString answer = patch;
    // The chooser records each request and whether MIDI input notifications were off while it was
    // asked. Input is then paused only during the question.
    main->DataFiles().SetChooser([&](const FileDialogRequest& request) {
      asked.push_back(request);
      pausedWhileAsking = !main->MidiSetup()->Input()->NotificationsEnabled();
      return answer;
    });
    // Ticking Box6 clears Box0, so only one kind can be chosen. The title of the request that
    // follows then names the single patch file.
    auto chooseSinglePatch = [](QWidget* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Load  XV File"));
      QVERIFY(dialog->findChild<QCheckBox*>("Box0")->isChecked());
      QTest::mouseClick(dialog->findChild<QCheckBox*>("Box6"), Qt::LeftButton);
      QVERIFY(!dialog->findChild<QCheckBox*>("Box0")->isChecked());
      QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    };
    OnNextModal(chooseSinglePatch);
    main->ShowLoadDialog();
    QCOMPARE(asked.size(), std::size_t{1});
    QCOMPARE(asked[0].title, QString("Load XV-5080 Single Patch File"));
    QCOMPARE(asked[0].filter, QString("Single Patch (*.xvt);;SysEx (*.syx)"));
    QCOMPARE(asked[0].extension, QString("xvt"));
    QCOMPARE(asked[0].startPath, QString());
    QVERIFY(!asked[0].save);
    QVERIFY(pausedWhileAsking);
    QVERIFY(main->MidiSetup()->Input()->NotificationsEnabled());
    // Part 5 of the performance: 2028 + 2004 * 4.
    QCOMPARE(Slice(program.GetSession().images.BuffImage, 10044, 2004), ReadFile(patch));
    QVERIFY(messages.texts.isEmpty());

    answer = bad;
    OnNextModal(chooseSinglePatch);
    main->ShowLoadDialog();
    // The second request starts from the file chosen the first time.
    QCOMPARE(asked.back().startPath, patch);
    QTRY_COMPARE(messages.texts, QStringList({"File not Loaded\na file of 2003 bytes is no XV data file"}));
  }

  void theSaveDialogWritesTheTickedKind() {
    QTemporaryDir dir;
    FakeProvider provider;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    Bytes& user = program.GetSession().images.UserImage;
    // Filling with i % 128 gives each byte a value tied to its position, so a slice saved from the
    // wrong place would not match.
    for (std::size_t i = 0; i < user.size(); ++i) user[i] = static_cast<Byte>(i % 128);
    const QString target = dir.filePath("bank.xbt");
    QString title;
    main->DataFiles().SetChooser([&](const FileDialogRequest& request) {
      title = request.title;
      return request.save ? target : QString();
    });
    OnNextModal([](QWidget* dialog) {
      QCOMPARE(dialog->windowTitle(), QString("Save XV File"));
      QTest::mouseClick(dialog->findChild<QCheckBox*>("Box3"), Qt::LeftButton);
      QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    main->ShowSaveDialog();
    QCOMPARE(title, QString("Save XV-5080 Patch User Bank Data File"));
    // Box3 saves only the user patch bank: the file equals the 256512 bytes at 101184.
    QCOMPARE(ReadFile(target), Slice(user, 101184, 256512));
  }

  // Saving and loading through the dialogs end with a line in the status bar: what was saved,
  // what was loaded and how many messages a .syx file left out, what was refused and why.
  void everyLoadAndSaveLeavesAStatusLine() {
    QTemporaryDir dir;
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    main->SelectView(2);
    QLabel* panel = main->Status().Label(4);
    const QString saved = dir.filePath("lead.syx");
    const QString cut = dir.filePath("cut.syx");
    QString answer;
    main->DataFiles().SetChooser([&](const FileDialogRequest&) { return answer; });
    const auto tick = [](int box) {
      OnNextModal([box](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QCheckBox*>(QString("Box%1").arg(box)), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
      });
    };

    // tick queues the clicks for the next modal dialog, so each call is made right before the
    // dialog it answers.
    answer = saved;
    tick(6);  // single patch
    main->ShowSaveDialog();
    QCOMPARE(main->Status().Text(4), saved + " Saved.");
    QVERIFY(panel->isVisible());
    QByteArray frames = ReadFile(saved);
    // SysEx data bytes stay below 0x80, so each 0xF0 byte starts one message, and the count is the
    // number of messages saved.
    const int count = static_cast<int>(frames.count(char(0xF0)));
    QVERIFY(count > 4);

    // The last message loses its end.
    frames.chop(3);
    {
      QFile file(cut);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(frames);
    }
    answer = cut;
    tick(6);
    main->ShowLoadDialog();
    const QString line = main->Status().Text(4);
    // Cutting three bytes breaks only the last message. The load stores count − 1 data sets and
    // reports one message left out as cut short.
    QVERIFY2(line.startsWith(cut + QString(" Loaded. (%1 data sets stored; 1 message left out (1 cut short)").arg(count - 1)),
             qPrintable(line));
    QVERIFY(panel->isVisible());

    const QString bad = dir.filePath("bad.xvt");
    WriteBytes(bad, 2003, 5);
    answer = bad;
    tick(6);
    main->ShowLoadDialog();
    QCOMPARE(main->Status().Text(4), bad + " Not Loaded: a file of 2003 bytes is no XV data file");
    QTRY_COMPARE(messages.texts, QStringList({"File not Loaded\na file of 2003 bytes is no XV data file"}));

    // Saving into a folder that does not exist fails. The status line begins with the path and
    // "Not Saved: ", and a second message follows the load's.
    answer = dir.filePath("no such folder/lead.xvt");
    tick(6);
    main->ShowSaveDialog();
    QVERIFY2(main->Status().Text(4).startsWith(answer + " Not Saved: "), qPrintable(main->Status().Text(4)));
    QTRY_COMPARE(messages.texts.size(), 2);
    // Lines that follow each other quickly can all be read again in the panel's log.
    const std::deque<QString>& log = main->Status().Log();
    QVERIFY(std::find(log.begin(), log.end(), saved + " Saved.") != log.end());
    QVERIFY(panel->toolTip().contains(cut + " Loaded."));
  }

  void aBankSavedAsSyxComesBackThroughADrop() {
    QTemporaryDir dir;
    FakeProvider provider;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    Bytes& user = program.GetSession().images.UserImage;
    for (std::size_t i = 0; i < user.size(); ++i) user[i] = static_cast<Byte>((i * 5) % 128);
    // The slice at 357696, 69128 bytes long, is the rhythm user bank that Box4 saves. It is kept
    // to compare after the round trip.
    const QByteArray bank = Slice(user, 357696, 69128);
    const QString target = dir.filePath("kits.syx");
    main->DataFiles().SetChooser([&](const FileDialogRequest& request) { return request.save ? target : QString(); });
    OnNextModal([](QWidget* dialog) {
      QTest::mouseClick(dialog->findChild<QCheckBox*>("Box4"), Qt::LeftButton);  // rhythm user bank
      QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
    });
    main->ShowSaveDialog();
    // One data set per block: 4 rhythm sets of 4 effect blocks and 88 tones.
    QCOMPARE(ReadFile(target).count(char(0xF0)), 4 * 92);

    // The bank is cleared in the image, so only the load from the .syx file can bring it back.
    std::fill(user.begin() + 357696, user.begin() + 357696 + 69128, Byte{0});
    QVERIFY(main->LoadDroppedFile(PathFromQt(target)));
    QCOMPARE(Slice(user, 357696, 69128), bank);
    QCOMPARE(main->Status().Text(4), ShownPath(PathFromQt(target)) + " Loaded. (368 data sets stored)");
  }

  void recentFilesNameWhatWasLoadedOrSavedAndReloadIt() {
    QTemporaryDir dir;
    const QString patch = dir.filePath("lead.xvt");
    WriteBytes(patch, 2004, 9);
    {
      FakeProvider provider;
      Program program(Options(dir), provider, scheduler_);
      QVERIFY(program.Start());
      MainWindow* main = program.Main();
      main->SelectView(2);
      QVERIFY(main->LoadDroppedFile(PathFromQt(patch)));
      // No box is clicked, so the default kind is saved. The recent list then holds two paths,
      // with the newest first.
      const QString saved = dir.filePath("all.xv5");
      main->DataFiles().SetChooser([&](const FileDialogRequest& request) { return request.save ? saved : QString(); });
      OnNextModal([](QWidget* dialog) { QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton); });
      main->ShowSaveDialog();
      QCOMPARE(main->Recent().Paths().size(), std::size_t{2});
      QCOMPARE(main->Recent().Paths().front(), PathFromQt(saved));
    }
    // The next run offers them in the File menu; choosing one loads it again.
    FakeProvider provider;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    main->SelectView(2);
    auto* menu = main->findChild<QMenu*>("RecentMenu");
    QVERIFY(menu);
    // The menu's entries are built on aboutToShow, so the signal is emitted by hand before the
    // actions are read.
    Q_EMIT menu->aboutToShow();
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    QCOMPARE(texts.mid(0, 2), QStringList({"&1 all.xv5", "&2 lead.xvt"}));
    Bytes& buff = program.GetSession().images.BuffImage;
    std::fill(buff.begin() + 66156, buff.begin() + 66156 + 2004, Byte{0});
    // Loading the second entry, lead.xvt, moves it to the front, so at index 1 all.xv5 now follows
    // it.
    menu->actions()[1]->trigger();
    QCOMPARE(Slice(buff, 66156, 2004), ReadFile(patch));
    QCOMPARE(main->Recent().Paths().front(), PathFromQt(patch));
    // A file that has gone is said and leaves the list.
    QFile::remove(dir.filePath("all.xv5"));
    // all.xv5 is now at index 1 and has been removed from disk. Loading it fails and the list
    // drops it, leaving one entry.
    Q_EMIT menu->aboutToShow();
    menu->actions()[1]->trigger();
    QVERIFY(main->Status().Text(4).contains("Not Loaded"));
    QCOMPARE(main->Recent().Paths().size(), std::size_t{1});
  }

  // The × of any child window hides it; whatever shows it again (its menu, a view, a page) shows
  // it whole, its contents and all.
  void everyWindowClosedWithItsCloseBoxComesBackWhole() {
    QTemporaryDir dir;
    FakeProvider provider;
    MessageCatcher messages;
    Program program(Options(dir), provider, scheduler_);
    QVERIFY(program.Start());
    MainWindow* main = program.Main();
    ChildWindows& windows = main->Windows();
    const std::vector<QString> names = windows.DefinedNames();
    for (const ChildWindowDef& def : StandardChildWindows()) {
      QVERIFY2(std::find(names.begin(), names.end(), def.name) != names.end(), qPrintable(def.name));
    }
    // A window is whole when its frame is visible and so is its contents widget.
    const auto whole = [](QMdiSubWindow* frame) { return frame && frame->isVisible() && frame->widget()->isVisible(); };
    // Closing with the frame's close box only hides the window: Find returns the same frame, and
    // Show brings it back whole.
    for (const QString& name : names) {
      QMdiSubWindow* frame = windows.Show(name);
      QVERIFY2(whole(frame), qPrintable(name));
      frame->close();
      QVERIFY2(!frame->isVisible(), qPrintable(name));
      QVERIFY2(windows.Find(name) == frame, qPrintable(name));
      QVERIFY2(whole(windows.Show(name)), qPrintable(name + " shown again"));
    }

    // The views and pages show their windows by their own ways.
    const std::function<void()> reshows[] = {
        [main] { main->SelectView(1); }, [main] { main->SelectView(2); }, [main] { main->SelectView(3); },
        [main] { main->SelectView(0); }, [main] { main->ShowPatchPage(41); }, [main] { main->ShowRhythmPage(12); },
        [main] { main->ShowNavigator(2); },
    };
    // For each way of showing windows, the frames it shows are closed. View 0 is selected, and the
    // same call is made again; for the view-0 entry that selects the same view twice. Every frame
    // visible again must have visible contents, and at least one must be whole.
    for (const auto& reshow : reshows) {
      reshow();
      std::vector<QMdiSubWindow*> shown;
      for (QMdiSubWindow* frame : main->Area()->subWindowList()) {
        if (frame->isVisible()) shown.push_back(frame);
      }
      QVERIFY(!shown.empty());
      for (QMdiSubWindow* frame : shown) frame->close();
      main->SelectView(0);
      reshow();
      for (QMdiSubWindow* frame : shown) {
        QVERIFY2(!frame->isVisible() || frame->widget()->isVisible(), qPrintable(frame->objectName()));
      }
      int shownAgain = 0;
      for (QMdiSubWindow* frame : shown) shownAgain += whole(frame);
      QVERIFY2(shownAgain > 0, "the view shows its windows again");
    }
    QCOMPARE(messages.texts, QStringList());
  }

  void closingWritesSettingsAndImagesThenClosesThePorts() {
    QTemporaryDir dir;
    FakeProvider provider;
    // The program is held by a pointer so it can be destroyed before the next one starts on the
    // same data folder.
    auto program = std::make_unique<Program>(Options(dir), provider, scheduler_);
    QVERIFY(program->Start());
    MainWindow* main = program->Main();
    main->SelectView(2);
    main->ShowPatchPage(40);
    program->GetSession().images.UserImage[5] = 0x55;
    program->GetSession().images.BuffImage[7] = 0x22;
    main->MidiSetup()->findChild<QComboBox*>("cbo")->setCurrentIndex(1);
    // The settings file is removed, so only the closing write can bring it back.
    QFile::remove(dir.filePath("brenmar.ini"));
    bool imagesBeforePorts = false;
    // Runs when an output port closes. It records whether the user image file existed at that
    // point, which shows that the images were written before the ports closed.
    provider.onOutputClose = [&] { imagesBeforePorts = QFile::exists(dir.filePath("userxv5.dat")); };

    main->close();
    QVERIFY(imagesBeforePorts);
    QCOMPARE(provider.openOutputs, 0);
    QVERIFY(provider.openInputs.empty());
    QVERIFY(main->Windows().LoadedNames().empty());
    QCOMPARE(main->WindowState("E_PIT"), 0);
    const QByteArray user = ReadFile(dir.filePath("userxv5.dat"));
    const QByteArray buff = ReadFile(dir.filePath("buffxv5.dat"));
    // The image files are written at their full sizes, and the bytes changed during the run are in
    // them.
    QCOMPARE(user.size(), 426825);
    QCOMPARE(buff.size(), 638467);
    QCOMPARE(user[5], char(0x55));
    QCOMPARE(buff[7], char(0x22));
    const QByteArray ini = ReadFile(dir.filePath("brenmar.ini"));
    QCOMPARE(Settings::FromText(ini.toStdString()).midiOutIndex, 1);

    // The next start finds what was saved and the port that was chosen.
    program.reset();
    FakeProvider again;
    Program next(Options(dir), again, scheduler_);
    QVERIFY(next.Start());
    QCOMPARE(next.GetSession().images.UserImage[5], Byte{0x55});
    QCOMPARE(again.outputsOpened, std::vector<std::size_t>{1});
  }
};

// Creates the application object and runs every private slot of ProgramTest in declaration order.
QTEST_MAIN(ProgramTest)
#include "program_test.moc"
