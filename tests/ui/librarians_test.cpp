// The patch, rhythm tone and MFX librarians: the window on its own with a stand-in for the rest
// of the program, and the three windows in the whole program (shortcuts, the exit question,
// restarts).
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <map>
#include <memory>

#include "core/files/library_files.h"
#include "core/librarian/library_set.h"
#include "ui/effects/mfx_window.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/librarians/librarian_services.h"
#include "ui/librarians/librarian_window.h"
#include "ui/librarians/record_table_model.h"
#include "ui/widgets/child_windows.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// The rest of the program as the librarians see it: clipboards, and a log of what was sent.
class FakeServices : public LibrarianServices {
 public:
  // Records stored per library kind. ClipboardRecords hands back a copy, or an empty list for a
  // kind never set, so with an untouched map the librarian finds nothing to paste. SetClipboard
  // replaces the whole list, as the Copy and Cut checks expect.
  std::map<LibraryKind, std::vector<Bytes>> clipboard;
  // One line per send request, in the form "patch <name> piece <n> <from>><to>", "tone <name>" or
  // "mfx <name>", so a whole send can be compared as a list of strings.
  QStringList sent;
  // Returned by CurrentKeyName. The rhythm tone send menu puts it in its caption, so "C2" gives
  // "&Send to C2 Tone Key".
  std::string keyName = "C2";
  // FetchCurrent stores the callback without calling it, so the test decides when the instrument
  // answers. Calling it runs the addCurrent lambda that Lib::Open builds, which pastes the record
  // into the window.
  std::function<void(const Bytes&)> pending;  // the instrument's answer to "&Add Current …"

  // A missing kind falls through to an empty vector rather than inserting an entry into the map.
  std::vector<Bytes> ClipboardRecords(LibraryKind kind) const override {
    const auto it = clipboard.find(kind);
    return it == clipboard.end() ? std::vector<Bytes>{} : it->second;
  }
  // Overwrites any earlier records of that kind. Records of other kinds are kept.
  void SetClipboard(LibraryKind kind, std::vector<Bytes> records) override { clipboard[kind] = std::move(records); }
  // Always reports success and replaces any callback still pending from an earlier request. The
  // third argument is never written.
  bool FetchCurrent(LibraryKind, std::function<void(const Bytes&)> arrived, std::string*) override {
    pending = std::move(arrived);
    return true;
  }
  // The from and to numbers are logged as passed. The tone menu gives zero-based values: "Tone 2
  // to" then "Tone &3" is logged as 1>2.
  bool SendPatch(ByteView record, PatchPiece piece, int from, int to, std::string*) override {
    sent << QString("patch %1 piece %2 %3>%4").arg(Name(record)).arg(static_cast<int>(piece)).arg(from).arg(to);
    return true;
  }
  bool SendRhythmTone(ByteView record, std::string*) override {
    sent << "tone " + Name(record);
    return true;
  }
  // The reason is cleared when one is asked for, so a caller reading it after success finds an
  // empty text.
  bool SendMfx(ByteView record, std::string* why) override {
    sent << "mfx " + Name(record);
    if (why) *why = "";
    return true;
  }
  std::string CurrentKeyName() const override { return keyName; }

  // The name is the first 12 bytes, read as Latin-1 with padding trimmed, which matches the
  // 12-character cut seen when renaming.
  static QString Name(ByteView record) {
    return QString::fromLatin1(reinterpret_cast<const char*>(record.data()), 12).trimmed();
  }
};

// A record of the kind's full size, filled with one byte value except where RenamedLibraryRecord
// writes the name.
Bytes Record(LibraryKind kind, const std::string& name, Byte fill = 5) {
  return RenamedLibraryRecord(kind, Bytes(FormatOf(kind).recordSize, fill), name);
}

// The fill byte is the record's position plus one (1, 2, 3…). Records therefore differ beyond
// their names, and a byte-for-byte comparison would catch records swapped in order.
std::vector<Bytes> Records(LibraryKind kind, const QStringList& names) {
  std::vector<Bytes> records;
  for (const QString& name : names) records.push_back(Record(kind, name.toStdString(), static_cast<Byte>(records.size() + 1)));
  return records;
}

// Names R0 to R(count-1). For example, Numbered(10) gives R0…R9, the names the Cut check reads
// back.
QStringList Numbered(int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << QString("R%1").arg(i);
  return names;
}

// Concatenates the records with nothing between them. This is the file layout the save check
// compares against, and the form in which files are written for loading.
Bytes Joined(const std::vector<Bytes>& records) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// Writes the bytes raw, truncating any earlier file at that path.
void WriteFile(const QString& path, const Bytes& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// An unreadable or missing file gives an empty vector, which never equals the joined records of a
// non-empty library.
Bytes ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return Bytes(data.begin(), data.end());
}

// A librarian window on its own, its file dialogs answered by the test.
struct Lib {
  // With newLibrary, the set starts with one empty new library. Without it, the set stays empty so
  // that AddListPaths can supply the rows before Open.
  explicit Lib(LibraryKind kind, bool newLibrary = true) : set(kind) {
    if (newLibrary) set.New();
  }
  // Builds the window from a context pointing at this fixture's set and services, so both must be
  // ready before the call. File dialogs, status lines and the Add Current command are all routed
  // back into the fixture.
  void Open() {
    LibrarianContext context;
    context.set = &set;
    context.services = &services;
    context.chooser = [this](const FileDialogRequest& request) {
      requests.push_back(request);
      // Answers are consumed first in, first out. Once they run out, the chooser returns an empty
      // string, and each call is still recorded in requests.
      return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    context.showStatus = [this](const QString& text) { statuses << text; };
    context.addCurrent = [this] {
      // The fetch is asynchronous: the window only gets the record when the test calls
      // services.pending.
      services.FetchCurrent(set.Kind(), [this](const Bytes& record) { window->PasteIncoming({record}); }, nullptr);
    };
    window = std::make_unique<LibrarianWindow>(std::move(context));
    window->resize(520, 460);
    window->show();
    window->activateWindow();
    // Keyboard shortcuts and focus changes later in the tests need an active window.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  QString Path(const QString& name) const { return dir.filePath(name); }

  QTableView* Grid() const { return window->RecordGrid(); }
  RecordTableModel* Model() const { return window->Records(); }
  QStringList Names() const {
    QStringList names;
    // Column 1 holds the record name, padded, hence the trim. The model only exposes the rows the
    // filter lets through.
    for (int row = 0; row < Model()->rowCount(); ++row) names << Model()->index(row, 1).data().toString().trimmed();
    return names;
  }
  QStringList Numbers() const {
    QStringList numbers;
    // Column 0 holds the record's number. Under a filter it stays the number in the whole library,
    // not the filtered position.
    for (int row = 0; row < Model()->rowCount(); ++row) numbers << Model()->index(row, 0).data().toString();
    return numbers;
  }
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    // Sorted so that a selection made upwards compares equal to one made downwards.
    for (const QModelIndex& index : Grid()->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The centre of the cell as it is drawn. This is only meaningful for a row scrolled into view,
  // which is why Click scrolls first.
  QPoint Cell(int row, int column) const { return Grid()->visualRect(Model()->index(row, column)).center(); }
  // Column 1 by default, so the click lands on the name. Passing RecordTableModel::kSend clicks
  // the send picture instead.
  void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int column = 1) {
    Grid()->scrollTo(Model()->index(row, column));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, modifiers, Cell(row, column));
  }
  // A press comes before a double click, as from a real mouse.
  void DoubleClick(int row) {
    // DoubleClick does not scroll, so it is only used on rows already visible near the top.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Cell(row, 1));
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, Cell(row, 1));
  }
  void Run(const QString& text) {
    QAction* action = window->Action(text);
    QVERIFY2(action, qPrintable(text));
    // The menus are told they are about to show so the window can update which actions are
    // enabled, as it would before a real menu opened.
    for (QMenu* menu : {window->FileMenu(), window->EditMenu()}) Q_EMIT menu->aboutToShow();
    action->trigger();
  }
  bool Enabled(const QString& text) {
    // A missing action counts as disabled, which lets tests ask about commands a kind of library
    // does not have.
    for (QMenu* menu : {window->FileMenu(), window->EditMenu()}) Q_EMIT menu->aboutToShow();
    QAction* action = window->Action(text);
    return action && action->isEnabled();
  }
  void Drop(const QString& path) {
    // As a drag brings it: the drop goes where the drag was taken.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // A drop is only delivered if the drag-enter is accepted, as with a real drag. A refused enter
    // leaves the library untouched and adds no status line.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    if (!enter.isAccepted()) return;
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &event);
  }

  // Declared before window, so the window is destroyed first, while the set and services its
  // context points to still exist. Keep that order when adding members.
  QTemporaryDir dir;
  FakeServices services;
  LibrarySet set;
  std::unique_ptr<LibrarianWindow> window;
  // Every file dialog the window asked for, in order. Tests read the title, filter, save flag and
  // start path from it.
  std::vector<FileDialogRequest> requests;
  QStringList answers;
  QStringList statuses;
  MessageCatcher messages;
};

// The program on a data folder that outlives it, for restarts.
struct Run {
  // An empty brenmar-ports.ini is written into home before start. Home is the caller's directory,
  // so a second Run on the same path sees everything the first one left behind.
  explicit Run(const QString& home) {
    QFile ports(QDir(home).filePath("brenmar-ports.ini"));
    if (ports.open(QIODevice::WriteOnly)) ports.close();
    StartupOptions options;
    options.home = home.toStdString();
    options.splash = false;
    program = std::make_unique<Program>(options, provider, scheduler);
    started = program->Start();
  }
  // Declared before provider, because provider is built from it and members are built in
  // declaration order.
  QtScheduler scheduler;
  VirtualPortProvider provider{scheduler, VirtualInstrument::Options{}};
  MessageCatcher messages;
  // Declared last, so the program is destroyed before the provider and scheduler it was given.
  std::unique_ptr<Program> program;
  bool started = false;
  // Both accessors dereference without a check, so they assume Start succeeded.
  MainWindow& Main() { return *program->Main(); }
  Librarians& Libs() { return *program->LibrarianWindows(); }
};

QStringList ListNames(LibrarianWindow* window) {
  QStringList names;
  // Column 1 of the library list holds the library's name. A library with unsaved changes shows it
  // with a trailing " *".
  for (int row = 0; row < window->LibraryGrid()->rowCount(); ++row) names << window->LibraryGrid()->item(row, 1)->text();
  return names;
}

}  // namespace

class LibrariansTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // For each of the three kinds, the records are pasted, saved, a new library is made, and the
  // file is loaded again; the records must come back identical.
  void savedLibrariesLoadBackByteForByte() {
    struct Case {
      LibraryKind kind;
      QString saveTitle, loadTitle, filter, saveCommand, loadCommand;
    };
    const Case cases[] = {
        {LibraryKind::Patch, "Save XV-5080 Patch File", "Load XV-5080 Patch  Librarian File", "Patch Library (*.xpl)",
         "&Save Patch Library File", "&Load Patch Library File"},
        {LibraryKind::RhythmTone, "Save XV-5080 Rhythm Tone File", "Load XV-5080 Rhythm  Librarian File",
         "Rhythm Tone Library (*.xrl)", "&Save Rhythm Tone Library File", "&Load Rhythm Tone Library File"},
        {LibraryKind::Mfx, "Save XV-5080 Multi Effect File", "Load XV-5080 Multi Effect Librarian File",
         "MFX Library (*.mfx)", "&Save MFX Library File", "&Load MFX Library File"},
    };
    for (const Case& c : cases) {
      Lib f(c.kind);
      f.Open();
      // An empty new library offers no save.
      QVERIFY(!f.Enabled(c.saveCommand));  // nothing to save yet
      const std::vector<Bytes> records = Records(c.kind, {"Alpha", "Beta", "Gamma"});
      f.services.clipboard[c.kind] = records;
      f.Run("&Paste");
      QCOMPARE(f.Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
      // Takes the first three characters of the kind's extension, for example "Mine.xpl" for
      // patches.
      const QString path = f.Path("Mine." + QString::fromLatin1(FormatOf(c.kind).extension.data(), 3));
      f.answers << path;
      f.Run(c.saveCommand);
      QCOMPARE(f.requests.size(), std::size_t{1});
      QCOMPARE(f.requests[0].title, c.saveTitle);
      QCOMPARE(f.requests[0].filter, c.filter);
      QVERIFY(f.requests[0].save);
      // The save dialog starts at the kind's new-library name with the chosen extension appended.
      QVERIFY(f.requests[0].startPath.endsWith(QString::fromLatin1(FormatOf(c.kind).newName.data(),
                                                                   static_cast<qsizetype>(FormatOf(c.kind).newName.size())) +
                                               "." + f.requests[0].extension));
      // The file holds exactly the records one after another.
      QCOMPARE(ReadFile(path), Joined(records));
      // The row now stands for the file.
      QCOMPARE(ListNames(f.window.get()), QStringList{"Mine"});
      QCOMPARE(f.statuses.last(), path + " Saved.");

      // New adds a fresh empty library and shows it, so the grid is empty while the saved library
      // stays listed.
      f.Run("&New");
      QCOMPARE(f.Model()->rowCount(), 0);
      f.answers << path;
      f.Run(c.loadCommand);
      QCOMPARE(f.requests[1].title, c.loadTitle);
      QVERIFY(!f.requests[1].save);
      // Loading adds another row for the file, so the list shows the saved row, the new one and
      // the loaded one.
      QCOMPARE(ListNames(f.window.get()), (QStringList{"Mine", FormatOf(c.kind).newName.data(), "Mine"}));
      QCOMPARE(f.set.Current()->records, records);
      QCOMPARE(f.window->StatusLine()->text(), path + " Loaded.");
      QCOMPARE(f.Names(), (QStringList{"Alpha", "Beta", "Gamma"}));
    }
  }

  void renameAndDeleteThenSaveAreKeptOnDisk() {
    Lib f(LibraryKind::Patch, false);
    const QString path = f.Path("Keys.xpl");
    WriteFile(path, Joined(Records(LibraryKind::Patch, {"Piano", "Organ", "Clav"})));
    f.set.AddListPaths({path.toStdString()});
    f.Open();
    // A click on the first library row loads its file. The status line then shows the file's path.
    QTest::mouseClick(f.window->LibraryGrid()->viewport(), Qt::LeftButton, {},
                      f.window->LibraryGrid()->visualItemRect(f.window->LibraryGrid()->item(0, 1)).center());
    QCOMPARE(f.Names(), (QStringList{"Piano", "Organ", "Clav"}));
    QCOMPARE(f.window->StatusLine()->text(), path);

    // Row 1 is "Organ". The double click opens the rename box over it.
    f.DoubleClick(1);
    QTRY_VERIFY(f.window->Renaming());
    QVERIFY(f.window->RenameBox()->isVisible());
    QCOMPARE(f.window->RenameBox()->text(), QString("Organ"));
    QTest::keyClicks(f.window->RenameBox(), "Brass Section!");  // cut at 12
    QTest::keyClick(f.window->RenameBox(), Qt::Key_Return);
    QVERIFY(!f.window->Renaming());
    // Fourteen characters typed, twelve kept.
    QCOMPARE(f.Names(), (QStringList{"Piano", "Brass Sectio", "Clav"}));
    // Row 0 of the library list gains the unsaved marker.
    QVERIFY(ListNames(f.window.get())[0].endsWith(" *"));

    f.Click(0);
    f.Run("&Delete");
    QCOMPARE(f.Names(), (QStringList{"Brass Sectio", "Clav"}));
    // The numbers close up after the delete: the two left are 1 and 2.
    QCOMPARE(f.Numbers(), (QStringList{"1", "2"}));
    f.answers << path;
    f.Run("&Save Patch Library File");
    // The file read back directly has two records, the renamed one first.
    const LibraryRead read = ReadLibraryFile(path.toStdString(), LibraryKind::Patch);
    QCOMPARE(read.records.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(LibraryRecordName(LibraryKind::Patch, read.records[0])), QString("Brass Sectio"));
    // Saving to the same path clears the marker, and the set reports no changed libraries.
    QCOMPARE(ListNames(f.window.get()), QStringList{"Keys"});
    QVERIFY(f.set.Changed().empty());
  }

  void aDroppedFileIsTakenByItsLength() {
    Lib f(LibraryKind::Patch);
    f.Open();
    f.services.clipboard[LibraryKind::Patch] = Records(LibraryKind::Patch, {"Kept"});
    f.Run("&Paste");
    const QString odd = f.Path("odd.xpl");
    // 2005 bytes of spaces is refused. The status names the length, and neither the library count
    // nor the visible records change.
    WriteFile(odd, Bytes(2005, 0x20));
    f.Drop(odd);
    QVERIFY2(f.statuses.last().startsWith(odd + " Not Loaded."), qPrintable(f.statuses.last()));
    QVERIFY2(f.statuses.last().contains("2005 bytes"), qPrintable(f.statuses.last()));
    QCOMPARE(f.set.RowCount(), 1);
    QCOMPARE(f.Names(), QStringList{"Kept"});

    // A patch bank of the instrument is 128 patches.
    const QString bank = f.Path("bank.xbt");
    // 256512 is 128 times 2004. The length is taken as a whole bank: a second library appears, it
    // is current at row 0, and it shows 128 records.
    WriteFile(bank, Bytes(256512, 0x41));
    f.Drop(bank);
    QCOMPARE(f.statuses.last(), bank + " Loaded.");
    QCOMPARE(f.set.RowCount(), 2);
    QCOMPARE(f.set.CurrentRow(), 0);
    QCOMPARE(f.Model()->rowCount(), 128);

    // Nothing happens while a name is being typed.
    f.DoubleClick(0);
    QTRY_VERIFY(f.window->Renaming());
    // A drop while the rename box is open is ignored, even for a file of a length that would
    // otherwise be taken.
    const QString third = f.Path("third.xpl");
    WriteFile(third, Bytes(2004, 0x20));
    f.Drop(third);
    QCOMPARE(f.set.RowCount(), 2);
  }

  void aFilterNarrowsTheGridAndCommandsActOnItsRecords() {
    Lib f(LibraryKind::Patch);
    f.Open();
    f.services.clipboard[LibraryKind::Patch] = Records(LibraryKind::Patch, {"Grand Piano", "Strings", "E.Piano", "Bass", "Piano Pad"});
    f.Run("&Paste");
    // The filter ignores case: "PIANO" matches three names, and their numbers keep their places in
    // the whole library (1, 3 and 5).
    QTest::keyClicks(f.window->FilterBox(), "PIANO");
    QCOMPARE(f.Names(), (QStringList{"Grand Piano", "E.Piano", "Piano Pad"}));
    QCOMPARE(f.Numbers(), (QStringList{"1", "3", "5"}));
    // A click, then a shift-click, selects the filtered rows 1 and 2, that is "E.Piano" and "Piano
    // Pad".
    f.Click(1);
    f.Click(2, Qt::ShiftModifier);
    f.Run("&Copy");
    QCOMPARE(f.services.clipboard[LibraryKind::Patch].size(), std::size_t{2});
    QCOMPARE(FakeServices::Name(f.services.clipboard[LibraryKind::Patch][1]), QString("Piano Pad"));
    // Deleting in the filtered view removes those two records from the library itself, as the
    // cleared filter shows.
    f.Run("&Delete");
    QCOMPARE(f.Names(), QStringList{"Grand Piano"});
    f.window->FilterBox()->clear();
    QCOMPARE(f.Names(), (QStringList{"Grand Piano", "Strings", "Bass"}));
    QCOMPARE(f.Numbers(), (QStringList{"1", "2", "3"}));
    // A rename in a filtered grid renames the record shown.
    QTest::keyClicks(f.window->FilterBox(), "bas");
    // With the filter "bas", row 0 is "Bass", so "Bass" is the record renamed.
    f.window->BeginRename(0);
    f.window->RenameBox()->setText("Fretless");
    QTest::keyClick(f.window->RenameBox(), Qt::Key_Return);
    f.window->FilterBox()->clear();
    QCOMPARE(f.Names(), (QStringList{"Grand Piano", "Strings", "Fretless"}));
  }

  // Where the pasted pair lands. After a click on row 3 of 10, it goes in at rows 3 and 4, pushing
  // the old row down. After a click on the last row, 9, it goes after it at 10 and 11. In an empty
  // library it takes rows 0 and 1. In each case the pasted records end up selected.
  void pasteInsertsOrAppendsAndSelectsWhatCame() {
    struct Case {
      const char* name;
      int count;
      int clicked;  // -1: none
      std::vector<int> selected;
    };
    const Case cases[] = {
        {"row 3 of 10", 10, 3, {3, 4}},
        {"the last of 10", 10, 9, {10, 11}},
        {"an empty library", 0, -1, {0, 1}},
    };
    for (const Case& c : cases) {
      Lib f(LibraryKind::RhythmTone);
      f.Open();
      // Paste is off while the clipboard holds nothing of this kind.
      QVERIFY(!f.Enabled("&Paste"));
      // Copy, Cut and Delete are off with no records.
      QVERIFY(!f.Enabled("&Copy") && !f.Enabled("C&ut") && !f.Enabled("&Delete"));
      if (c.count > 0) {
        f.services.clipboard[LibraryKind::RhythmTone] = Records(LibraryKind::RhythmTone, Numbered(c.count));
        f.Run("&Paste");
      }
      if (c.clicked >= 0) f.Click(c.clicked);
      f.services.clipboard[LibraryKind::RhythmTone] = Records(LibraryKind::RhythmTone, {"A", "B"});
      f.Run("&Paste");
      QCOMPARE(f.SelectedRows(), c.selected);
      QCOMPARE(f.Names()[c.selected[0]], QString("A"));
      QCOMPARE(f.Names()[c.selected[1]], QString("B"));
      QCOMPARE(f.Model()->rowCount(), c.count + 2);
    }
    // A selection made upwards copies ascending, and Cut leaves the rest.
    Lib f(LibraryKind::Mfx);
    f.Open();
    f.services.clipboard[LibraryKind::Mfx] = Records(LibraryKind::Mfx, Numbered(10));
    f.Run("&Paste");
    f.Click(6);
    // A click on row 6, then a shift-click on row 3, gives a selection made upwards. It is still
    // cut in ascending order, R3 to R6.
    f.Click(3, Qt::ShiftModifier);
    f.Run("C&ut");
    QStringList cut;
    for (const Bytes& record : f.services.clipboard[LibraryKind::Mfx]) cut << FakeServices::Name(record);
    QCOMPARE(cut, (QStringList{"R3", "R4", "R5", "R6"}));
    QCOMPARE(f.Names(), (QStringList{"R0", "R1", "R2", "R7", "R8", "R9"}));
    // After the cut, the row that moved into the first cut place (R7, now row 3) is selected.
    QCOMPARE(f.SelectedRows(), std::vector<int>{3});
  }

  void theRenameBoxHoldsEveryCommandAndEscapeCancels() {
    Lib f(LibraryKind::Patch);
    f.Open();
    f.services.clipboard[LibraryKind::Patch] = Records(LibraryKind::Patch, {"Only"});
    f.Run("&Paste");
    f.DoubleClick(0);
    QTRY_VERIFY(f.window->Renaming());
    QTest::keyClicks(f.window->RenameBox(), "Other");
    // Every command that would change the library or open a dialog is run while the rename is
    // open. None has an effect, and no file dialog is requested.
    for (const char* command : {"&Delete", "C&ut", "&Paste", "&New", "&Load Patch Library File", "&Save Patch Library File"}) {
      f.Run(command);
    }
    QCOMPARE(f.set.RowCount(), 1);
    QCOMPARE(f.Names(), QStringList{"Only"});
    QVERIFY(f.requests.empty());
    // Escape closes the box and keeps the old name.
    QTest::keyClick(f.window->RenameBox(), Qt::Key_Escape);
    QVERIFY(!f.window->Renaming());
    QVERIFY(!f.window->RenameBox()->isVisible());
    QCOMPARE(f.Names(), QStringList{"Only"});
    QVERIFY(f.set.Changed().size() == 1);  // the paste, not the rename
    // Renaming the only record keeps it the only one, through a focus loss this time.
    f.window->BeginRename(0);
    f.window->RenameBox()->setText("Solo");
    // Moving the focus away commits the typed name, as Return does.
    f.window->FilterBox()->setFocus();
    QTRY_VERIFY(!f.window->Renaming());
    QCOMPARE(f.Names(), QStringList{"Solo"});
  }

  void removeNeedsTwoLibrariesAndASelectedOne() {
    Lib f(LibraryKind::Mfx);
    f.Open();
    // With a single library, removing it is not offered.
    QVERIFY(!f.Enabled("Remove File From Librarian"));
    f.Run("&New");
    QCOMPARE(f.set.RowCount(), 2);
    QVERIFY(f.Enabled("Remove File From Librarian"));
    f.Run("Remove File From Librarian");
    QCOMPARE(f.set.RowCount(), 1);
    QCOMPARE(f.window->LibraryGrid()->rowCount(), 1);
    // The remaining library is renumbered from 1.
    QCOMPARE(f.window->LibraryGrid()->item(0, 0)->text(), QString("1"));
    QVERIFY(!f.Enabled("Remove File From Librarian"));
  }

  // Records that were never saved live only in the librarian: removing their library asks first.
  void removingAChangedLibraryAsksFirst() {
    Lib f(LibraryKind::Patch);
    f.Open();
    f.services.clipboard[LibraryKind::Patch] = Records(LibraryKind::Patch, {"Keep Me"});
    f.Run("&Paste");
    // New puts the fresh library at row 0, so the library holding "Keep Me" becomes row 1, as the
    // Names check after SelectLibrary(1) shows.
    f.Run("&New");
    f.window->SelectLibrary(1);
    QCOMPARE(f.Names(), QStringList{"Keep Me"});
    // "No" keeps both libraries; "Yes" removes the changed one. The No case runs first, so the
    // same library is asked about both times.
    for (const auto& [answer, rowsAfter] : {std::pair{QMessageBox::No, 2}, std::pair{QMessageBox::Yes, 1}}) {
      QString question;
      // Before C++20 a lambda cannot capture a structured binding directly, hence the copy into a
      // new name.
      OnNextModal([&question, answer = answer](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        question = box->text();
        box->button(answer)->click();
      });
      f.Run("Remove File From Librarian");
      QVERIFY(question.contains("has changes that are not saved"));
      QCOMPARE(f.set.RowCount(), rowsAfter);
    }
  }

  // Typed letters do not move the current record (the grid's search by first letter).
  void typedCharactersAreDiscardedInTheGrid() {
    Lib f(LibraryKind::RhythmTone);
    f.Open();
    f.services.clipboard[LibraryKind::RhythmTone] = Records(LibraryKind::RhythmTone, {"Alpha", "Bravo", "Zulu"});
    f.Run("&Paste");
    f.window->RecordGrid()->setFocus();
    f.window->RecordGrid()->setCurrentIndex(f.Model()->index(0, 1));
    // Qt's item views normally jump to the first row starting with a typed letter, which here
    // would be "Zulu". The grid must stay on row 0.
    QTest::keyClick(f.window->RecordGrid(), Qt::Key_Z);
    QCOMPARE(f.window->RecordGrid()->currentIndex().row(), 0);
    QTest::keyClick(f.window->RecordGrid(), Qt::Key_Down);
    QCOMPARE(f.window->RecordGrid()->currentIndex().row(), 1);  // the arrow keys still move
  }

  void aVanishedFileStaysListedMarkedMissing() {
    // Only "Here.xrl" is written, so the first listed path does not exist.
    Lib f(LibraryKind::RhythmTone, false);
    const QString gone = f.Path("Gone.xrl");
    const QString here = f.Path("Here.xrl");
    WriteFile(here, Joined(Records(LibraryKind::RhythmTone, {"Kick"})));
    f.set.AddListPaths({gone.toStdString(), here.toStdString()});
    f.Open();
    f.window->SelectLibrary(0);
    // The missing file is reported once, with a line break before the path.
    QTRY_COMPARE(f.messages.texts, QStringList{"Can't find \n" + gone});
    QCOMPARE(f.window->LibraryGrid()->rowCount(), 2);
    QTableWidgetItem* name = f.window->LibraryGrid()->item(0, 1);
    // The missing library stays in the list, shown in italics, with a tooltip, and it shows no
    // records.
    QVERIFY(name->font().italic());
    QVERIFY(name->toolTip().contains("not there"));
    QCOMPARE(f.Model()->rowCount(), 0);
    f.window->SelectLibrary(1);
    QCOMPARE(f.Names(), QStringList{"Kick"});
    QVERIFY(!f.window->LibraryGrid()->item(1, 1)->font().italic());
  }

  void theSendPopUpsFollowTheRecord() {
    Lib f(LibraryKind::Patch);
    f.Open();
    Bytes fourTones = Record(LibraryKind::Patch, "Four");
    // Byte 13 of a patch record picks the third entry of the send menu: 0 gives "Send Tone" with
    // its tone submenus, 1 gives "Split Keys".
    fourTones[13] = 0;
    Bytes partials = Record(LibraryKind::Patch, "Partials");
    partials[13] = 1;
    f.services.clipboard[LibraryKind::Patch] = {fourTones, partials};
    f.Run("&Paste");
    const auto captions = [](QMenu* menu) {
      QStringList texts;
      for (QAction* action : menu->actions()) texts << action->text();
      return texts;
    };
    QMenu* menu = f.window->SendMenuFor(0);
    QVERIFY(menu);
    QCOMPARE(captions(menu), (QStringList{"Send Whole Patch", "Send Patch Common", "Send Tone", "Send Tone Matrix",
                                          "Send MFX", "Send Chorus", "Send Reverb"}));
    QMenu* tones = menu->actions()[2]->menu();
    QCOMPARE(captions(tones), (QStringList{"Tone 1 to", "Tone 2 to", "Tone 3 to", "Tone 4 to"}));
    QCOMPARE(captions(tones->actions()[1]->menu()), (QStringList{"Tone &1", "Tone &2", "Tone &3", "Tone &4"}));
    tones->actions()[1]->menu()->actions()[2]->trigger();
    // "Tone 2 to", then "Tone &3", is logged as piece Tone from 1 to 2.
    QCOMPARE(f.services.sent, QStringList{QString("patch Four piece %1 1>2").arg(static_cast<int>(PatchPiece::Tone))});
    menu = f.window->SendMenuFor(1);
    QCOMPARE(captions(menu), (QStringList{"Send Whole Patch", "Send Patch Common", "Split Keys", "Send Tone Matrix",
                                          "Send MFX", "Send Chorus", "Send Reverb"}));
    // A click on the picture opens it under the cell.
    f.Click(1, Qt::NoModifier, RecordTableModel::kSend);
    QTRY_VERIFY(f.window->findChild<QMenu*>("SendMenu") && f.window->findChild<QMenu*>("SendMenu")->isVisible());
    f.window->findChild<QMenu*>("SendMenu")->close();

    Lib rhythm(LibraryKind::RhythmTone);
    rhythm.Open();
    rhythm.services.keyName = "C2";
    rhythm.services.clipboard[LibraryKind::RhythmTone] = Records(LibraryKind::RhythmTone, {"Snare"});
    rhythm.Run("&Paste");
    QCOMPARE(captions(rhythm.window->SendMenuFor(0)), QStringList{"&Send to C2 Tone Key"});
    rhythm.window->SendMenuFor(0)->actions()[0]->trigger();
    QCOMPARE(rhythm.services.sent, QStringList{"tone Snare"});

    // The MFX record goes at once.
    Lib mfx(LibraryKind::Mfx);
    mfx.Open();
    mfx.services.clipboard[LibraryKind::Mfx] = Records(LibraryKind::Mfx, {"Echo", "Chorus"});
    mfx.Run("&Paste");
    // An MFX record has no send menu. A click on its send picture sends it at once, and the MFX
    // librarian has no "&Add Current Patch" command.
    QVERIFY(!mfx.window->SendMenuFor(1));
    mfx.Click(1, Qt::NoModifier, RecordTableModel::kSend);
    QCOMPARE(mfx.services.sent, QStringList{"mfx Chorus"});
    QVERIFY(!mfx.window->Action("&Add Current Patch"));
  }

  void theRightButtonOnANameOpensTheEditMenu() {
    Lib f(LibraryKind::Mfx);
    f.Open();
    f.services.clipboard[LibraryKind::Mfx] = Records(LibraryKind::Mfx, {"Echo"});
    f.Run("&Paste");
    // Only a right click on the name column opens the Edit menu; the number column does not.
    for (const int column : {RecordTableModel::kNumber, RecordTableModel::kName}) {
      QContextMenuEvent event(QContextMenuEvent::Mouse, f.Cell(0, column), f.Grid()->viewport()->mapToGlobal(f.Cell(0, column)));
      QApplication::sendEvent(f.Grid()->viewport(), &event);
      QCOMPARE(f.window->EditMenu()->isVisible(), column == RecordTableModel::kName);
      f.window->EditMenu()->close();
    }
  }

  void addCurrentPastesWhatTheInstrumentSent() {
    Lib f(LibraryKind::RhythmTone);
    f.Open();
    // The command only asks for the record. The grid stays empty until the test calls the stored
    // callback.
    f.Run("&Add Current Rhythm Tone");
    QVERIFY(f.services.pending);
    QCOMPARE(f.Model()->rowCount(), 0);  // nothing until it comes
    f.services.pending(Record(LibraryKind::RhythmTone, "Fetched"));
    QCOMPARE(f.Names(), QStringList{"Fetched"});
    // The Add Current command carries Ctrl+A within the librarian.
    QCOMPARE(f.window->Action("&Add Current Rhythm Tone")->shortcut(), QKeySequence("Ctrl+A"));
  }

  // In the whole program: the librarian's Ctrl+O and Ctrl+A while it has the focus, the main
  // window's everywhere else.
  void shortcutsBelongToTheWindowWithTheFocus() {
    ProgramRig f(ProgramRig::Start::Returning);
    QVERIFY(f.started);
    Librarians& libs = *f.program->LibrarianWindows();
    std::vector<FileDialogRequest> requests;
    // Every librarian file dialog is recorded and answered with an empty path.
    libs.SetChooser([&requests](const FileDialogRequest& request) {
      requests.push_back(request);
      return QString();
    });
    LibrarianWindow* lib = libs.Show(LibraryKind::Patch);
    QVERIFY(lib);
    // The main window is made active while the focus is placed inside the librarian subwindow, so
    // the shortcut conflict is real.
    f.Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
    // Records the class name of each modal window that appears from here on.
    ModalWatch modals;
    lib->RecordGrid()->setFocus();
    QVERIFY(lib->RecordGrid()->hasFocus());
    // Ctrl+O in the librarian grid opens the librarian's load dialog through the chooser, not the
    // main window's.
    QTest::keyClick(lib->RecordGrid(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(requests.size(), std::size_t{1});
    QCOMPARE(requests[0].title, QString("Load XV-5080 Patch  Librarian File"));
    QTest::keyClick(lib->RecordGrid(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A fetched the patch being edited (part 1's) from the instrument into the library.
    QTRY_VERIFY(f.Main().Status().Text(4).endsWith("\" added to the patch library"));
    QCOMPARE(lib->RecordGrid()->model()->rowCount(), 1);
    // The filter box keeps its own Ctrl+A (select all), and Ctrl+O still opens the librarian's.
    lib->FilterBox()->setText("abc");
    lib->FilterBox()->setFocus();
    QTest::keyClick(lib->FilterBox(), Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A in the filter box selects its text and adds no record.
    QCOMPARE(lib->FilterBox()->selectedText(), QString("abc"));
    QTest::keyClick(lib->FilterBox(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(requests.size(), std::size_t{2});
    // Gives any queued modal a chance to appear before checking that none did.
    QTest::qWait(50);
    QCOMPARE(modals.seen, QStringList{});

    // Elsewhere the main window's Load and Save answer.
    lib->parentWidget()->close();
    f.Main().Area()->setFocus();
    QTest::keyClick(f.Main().Area(), Qt::Key_O, Qt::ControlModifier);
    // The main window's Ctrl+O opens its own data file dialog. The librarian's chooser is not
    // called, so requests stays at two.
    QTRY_COMPARE(modals.seen, QStringList{"brenmar::DataFileDialog"});
    f.Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
    f.Main().Area()->setFocus();
    QTest::keyClick(f.Main().Area(), Qt::Key_A, Qt::ControlModifier);
    // The main window's Ctrl+A also opens that data file dialog.
    QTRY_COMPARE(modals.seen, (QStringList{"brenmar::DataFileDialog", "brenmar::DataFileDialog"}));
    QCOMPARE(requests.size(), std::size_t{2});
  }

  void aLibraryFileDroppedOnTheMainWindowOpensInItsLibrarian() {
    ProgramRig f(ProgramRig::Start::Returning);
    QVERIFY(f.started);
    QTRY_VERIFY(f.Settled());
    const QString path = f.dir.filePath("Drums.xrl");
    WriteFile(path, Joined(Records(LibraryKind::RhythmTone, {"Kick", "Snare"})));
    // The dropped library must not change the session's buffer image, so its bytes are kept for
    // comparison.
    const Bytes before = f.GetSession().images.BuffImage;
    QVERIFY(f.Main().LoadDroppedFile(path.toStdString()));
    // The drop opens the rhythm tone librarian's frame, "Lib_Rhy", with the file's two records.
    QMdiSubWindow* frame = f.Main().Windows().Find("Lib_Rhy");
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(f.GetSession().images.BuffImage, before);
    auto* lib = qobject_cast<LibrarianWindow*>(frame->widget());
    QCOMPARE(lib->Records()->rowCount(), 2);
    QCOMPARE(f.Main().Status().Text(4), path + " Loaded.");
    // One that is not whole records is refused there too, and loads nothing into the images.
    const QString bad = f.dir.filePath("Bad.mfx");
    // 300 bytes is refused as an MFX library, with the same status as in the librarian, and the
    // buffer image is left as before.
    WriteFile(bad, Bytes(300, 0));
    QVERIFY(!f.Main().LoadDroppedFile(bad.toStdString()));
    QVERIFY(f.Main().Status().Text(4).startsWith(bad + " Not Loaded."));
    QCOMPARE(f.GetSession().images.BuffImage, before);
  }

  void theOpenLibrariesSurviveARestart() {
    QTemporaryDir home;
    const QString pads = home.filePath("Pads.xpl");
    const QString kits = home.filePath("Kits.xrl");
    WriteFile(pads, Joined(Records(LibraryKind::Patch, {"Pad"})));
    WriteFile(kits, Joined(Records(LibraryKind::RhythmTone, {"Kick"})));
    {
      Run first(home.path());
      QVERIFY(first.started);
      // Opening the files through the librarians puts them in the patch and rhythm tone lists,
      // which are written when the program closes.
      QVERIFY(first.Libs().OpenFile(pads.toStdString()));
      QVERIFY(first.Libs().OpenFile(kits.toStdString()));
      first.Libs().Show(LibraryKind::Mfx);  // a new library only: its list file is not written
      first.Main().close();
      QVERIFY(!first.Main().isVisible());
    }
    // pch_lib.ini is written for the patch list. No MFX list file is written for the new-only MFX
    // library.
    QVERIFY(QFile::exists(home.filePath("pch_lib.ini")));
    QVERIFY(!QFile::exists(home.filePath("mfx_lib.ini")));
    Run second(home.path());
    QVERIFY(second.started);
    LibrarianWindow* patches = second.Libs().Show(LibraryKind::Patch);
    // The list as it was, plus nothing new: the list named one library.
    QCOMPARE(ListNames(patches), QStringList{"Pads"});
    patches->SelectLibrary(0);
    QCOMPARE(patches->Records()->rowCount(), 1);
    QCOMPARE(ListNames(second.Libs().Show(LibraryKind::RhythmTone)), QStringList{"Kits"});
    // With no list file, the MFX librarian starts with only a new library.
    QCOMPARE(ListNames(second.Libs().Show(LibraryKind::Mfx)), QStringList{"New MFX Library"});
  }

  void closingWithUnsavedLibrariesAsksOnce() {
    struct Case {
      QMessageBox::StandardButton answer;
      bool closed;
    };
    // Cancel keeps the window open, Discard closes it without saving, and Save closes it after
    // writing the file the chooser names.
    for (const Case c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::Discard, true}, Case{QMessageBox::Save, true}}) {
      QTemporaryDir home;
      Run run(home.path());
      QVERIFY(run.started);
      const QString saved = home.filePath("Saved.mfx");
      // Any save dialog is answered with this path, so a Save leaves a file behind to check.
      run.Libs().SetChooser([saved](const FileDialogRequest&) { return saved; });
      LibrarianWindow* lib = run.Libs().Show(LibraryKind::Mfx);
      // The session's MFX clipboard feeds the librarian's paste, so the new library now has one
      // unsaved record.
      run.program->GetSession().clipboards.mfx.push_back(MfxRecord{});
      lib->PasteRecords();
      QCOMPARE(lib->Records()->rowCount(), 1);
      QStringList questions;
      // Modals other than message boxes are closed, so closing the program never waits on them.
      OnNextModal([&questions, c](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
          modal->close();
          return;
        }
        questions << box->text();
        box->button(c.answer)->click();
      });
      run.Main().close();
      // Exactly one question, naming the unsaved library.
      QTRY_COMPARE(questions.size(), 1);
      QVERIFY(questions[0].contains("New MFX Library"));
      QCOMPARE(!run.Main().isVisible(), c.closed);
      QCOMPARE(QFile::exists(saved), c.answer == QMessageBox::Save);
      if (!c.closed) {
        // Everything is as it was, and the question comes again next time.
        QCOMPARE(lib->Records()->rowCount(), 1);
        QCOMPARE(run.Libs().ChangedLibraries().size(), std::size_t{1});
        // The second close is answered with Discard, so the loop ends with the program closed.
        OnNextModal([](QWidget* modal) {
          if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Discard)->click();
        });
        run.Main().close();
        QTRY_VERIFY(!run.Main().isVisible());
      }
      // A close that asked leaves no recovery folder.
      QVERIFY(!QDir(home.filePath("recovery")).exists());
    }
  }

  void aRunEndedWithoutQuestionsKeepsTheUnsavedLibraries() {
    QTemporaryDir home;
    const QString pads = home.filePath("Pads.xpl");
    WriteFile(pads, Joined(Records(LibraryKind::Patch, {"Pad"})));
    {
      Run first(home.path());
      QVERIFY(first.Libs().OpenFile(pads.toStdString()));
      LibrarianWindow* lib = first.Libs().Window(LibraryKind::Patch);
      lib->BeginRename(0);
      lib->RenameBox()->setText("Renamed");
      QTest::keyClick(lib->RenameBox(), Qt::Key_Return);
      // Closing without questions keeps the unsaved rename in a recovery folder, and the library
      // file itself is left unchanged.
      first.Main().CloseWithoutQuestions();  // SIGTERM: nobody is asked
      QVERIFY(!first.Main().isVisible());
    }
    QVERIFY(QDir(home.filePath("recovery")).exists());
    QCOMPARE(ReadFile(pads), Joined(Records(LibraryKind::Patch, {"Pad"})));  // the file is untouched
    Run second(home.path());
    // The next run lists the file as changed and shows the recovered name, with a status line
    // starting "Recovered".
    QCOMPARE(second.Libs().ChangedLibraries(), std::vector<std::string>{pads.toStdString()});
    LibrarianWindow* lib = second.Libs().Show(LibraryKind::Patch);
    QVERIFY(lib->StatusLine()->text().startsWith("Recovered"));
    QCOMPARE(lib->Records()->index(0, 1).data().toString().trimmed(), QString("Renamed"));
  }

  void theMfxWindowsLibraryButtonAndTheSharedClipboard() {
    ProgramRig f(ProgramRig::Start::Returning);
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    // The MFX editor window, opened in view 2.
    QMdiSubWindow* mfxFrame = f.Main().Windows().Show("H_MFX");
    auto* mfx = qobject_cast<MfxWindow*>(mfxFrame->widget());
    QVERIFY(mfx && mfx->LibraryButton());
    QCOMPARE(mfx->LibraryButton()->text(), QString("&Library"));
    // The button opens the MFX librarian frame, "Lib_FX".
    mfx->LibraryButton()->click();
    QMdiSubWindow* frame = f.Main().Windows().Find("Lib_FX");
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->windowTitle(), QString("MFX Library"));
    // The MFX window's copy reaches the librarian's paste, and the other way round.
    auto* lib = qobject_cast<LibrarianWindow*>(frame->widget());
    MfxRecord copied{};
    // The first 80 bytes are spaces, then the name is written over the start, so the name the
    // librarian reads is "Tape Echo".
    std::fill(copied.begin(), copied.begin() + 80, ' ');
    std::copy_n("Tape Echo", 9, copied.begin());
    // The session's MFX clipboard is the one both windows use: a paste in the librarian reads it,
    // and a copy writes it back unchanged.
    f.GetSession().clipboards.mfx = {copied};
    lib->PasteRecords();
    QCOMPARE(lib->Records()->index(0, 1).data().toString().trimmed(), QString("Tape Echo"));
    f.GetSession().clipboards.mfx.clear();
    lib->CopyRecords();
    QCOMPARE(f.GetSession().clipboards.mfx.size(), std::size_t{1});
    QCOMPARE(f.GetSession().clipboards.mfx[0], copied);

    // Closed with its own close box it is hidden, and opened again as it was.
    frame->close();
    QVERIFY(!frame->isVisible());
    QCOMPARE(f.Main().Windows().Show("Lib_FX"), frame);
    QCOMPARE(lib->Records()->rowCount(), 1);
    lib->Action("&Exit")->trigger();
    QVERIFY(!frame->isVisible());
    QCOMPARE(f.Main().Windows().Show("Lib_FX")->widget(), lib);
  }
};

// Creates the application object and runs every private slot of LibrariansTest in order.
QTEST_MAIN(LibrariansTest)
#include "librarians_test.moc"
