// The Performance view in the whole program, talking to the built-in instrument: what F5 shows
// and asks for, the part list after a receive, edits from the part list and from the
// instrument's panel.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <fstream>

#include "core/editing/value_tables.h"
#include "core/files/data_files.h"
#include "core/link/sysex.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/param_widgets.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Copies `name` into `kNameLength` bytes starting at `at`, padding with spaces and cutting off
// anything longer. For example, "Duo" becomes 'D','u','o' followed by spaces. The caller must
// leave `at + kNameLength` inside `image`.
void PutName(Bytes& image, std::size_t at, const std::string& name) {
  for (std::size_t i = 0; i < kNameLength; ++i) image[at + i] = static_cast<Byte>(i < name.size() ? name[i] : ' ');
}

// Writes the bytes unchanged, in binary mode, replacing any file already at `path`.
void WriteFile(const QString& path, const Bytes& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives the image offset of a part's block from its zero-based index, with blocks 33 bytes apart.
// For example, part 3 gives 972 + 99 = 1071, and part 31 gives 1995.
std::size_t PartAt(int part) { return 972 + 33 * static_cast<std::size_t>(part); }

}  // namespace

// Each private slot is one test case. Each test builds its own Fixture, so no program, port or
// temporary home carries over from one test to the next.
class PerformanceViewTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Serves as the program's home directory for start-up images, and is deleted with the fixture.
    QTemporaryDir dir;
    QtScheduler scheduler;
    // Declared after `scheduler` because it is built from it. `program`, declared last, is
    // destroyed first, before the ports and scheduler it uses.
    VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
    MessageCatcher messages;
    // Held by pointer so the program can be built in the constructor body, after the image files
    // exist.
    std::unique_ptr<Program> program;

    // `buff` and `user` become the start-up images when given.
    explicit Fixture(const Bytes& buff = {}, const Bytes& user = {}) {
      // The images must be on disk before `Program` is constructed so that `Start` loads them
      // instead of empty ones.
      if (!buff.empty()) WriteFile(dir.filePath(QString::fromStdString(std::string(kBuffImageFile))), buff);
      if (!user.empty()) WriteFile(dir.filePath("userxv5.dat"), user);
      StartupOptions options;
      options.home = dir.path().toStdString();
      options.splash = false;
      program = std::make_unique<Program>(options, ports, scheduler);
      program->Start();
    }
    VirtualInstrument& Instrument() { return ports.Instrument(); }
    Session& S() { return program->GetSession(); }
    MainWindow& Main() { return *program->Main(); }
    // True when the request chain is not waiting on any reply.
    bool Idle() { return !program->Engine().chain.Waiting(); }
    // Requires both the "ON-LINE" text in status field 1 and an idle chain before the test goes
    // on.
    bool Settled() { return Main().Status().Text(1) == "ON-LINE" && Idle(); }
    // Returns nullptr when the sub-window is not open or its widget is not a `PerformanceWindow`.
    PerformanceWindow* Perform() {
      QMdiSubWindow* w = Main().Windows().Find(PerformanceWindow::kName);
      return w ? qobject_cast<PerformanceWindow*>(w->widget()) : nullptr;
    }
    PartListWindow* Parts() {
      QMdiSubWindow* w = Main().Windows().Find(PartListWindow::kName);
      return w ? qobject_cast<PartListWindow*>(w->widget()) : nullptr;
    }
    QString Cell(int part, int column) { return Parts()->Model()->Text(part, column); }
    // The bool only picks this overload. `offset` is a byte offset inside a part block, mapped to
    // its column, so `Cell(3, 7, true)` reads part 4's level cell.
    QString Cell(int part, int offset, bool) { return Cell(part, PartListModel::ColumnOfOffset(offset)); }
    // The current length of the sent log, passed later to `Since` so it only looks at frames sent
    // after this point.
    std::size_t Mark() { return S().link.SentLog().Size(); }
    // Collects the frames sent since `mark` whose byte at index 5 equals `command`. Frames of five
    // bytes or fewer are skipped, so the index is always in range.
    std::vector<Bytes> Since(std::size_t mark, Byte command) {
      std::vector<Bytes> out;
      const auto& frames = S().link.SentLog().Frames();
      for (std::size_t i = mark; i < frames.size(); ++i) {
        if (frames[i].size() > 5 && frames[i][5] == command) out.push_back(frames[i]);
      }
      return out;
    }
  };

 private Q_SLOTS:
  // Checks that F5 first shows the start-up image, then sends exactly one request, for the 53-byte
  // common block. The instrument's reply then replaces the name.
  void f5ShowsTheImageThenAsksForTheCommonBlockOnly() {
    Bytes buff(kBuffImageSize, 0);
    // Offset 447 is where the common block starts in the image, so the solo byte at 459 is 447 +
    // 12, matching address 0x0C.
    PutName(buff, 447, "From Image");
    buff[PartAt(3) + 7] = 99;  // part 4 level
    buff[459] = 5;             // solo part 5
    Fixture f(buff);
    // The instrument's name is written only after settling, so the only way it can reach the view
    // is the request that F5 sends.
    QTRY_VERIFY(f.Settled());
    const Byte name[] = {'O', 'n', ' ', 'X', 'V', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    f.Instrument().Write({0x10, 0, 0, 0}, name);

    const std::size_t mark = f.Mark();
    QTest::keyClick(&f.Main(), Qt::Key_F5);
    QVERIFY(f.Perform() && f.Parts());
    QVERIFY(f.Main().Windows().Find(PerformanceWindow::kName)->isVisible());
    QVERIFY(f.Main().Windows().Find(PartListWindow::kName)->isVisible());
    // Checked before any reply can arrive. The name shows its padding, 10 characters plus 2
    // spaces.
    QCOMPARE(f.Perform()->NameLabel()->text(), QString("From Image  "));
    QCOMPARE(f.Cell(3, 7, true), QString("99"));
    QCOMPARE(f.Perform()->findChild<QLabel*>("PfCmv12")->text(), QString("5"));

    QTRY_VERIFY(f.Idle());
    const std::vector<Bytes> requests = f.Since(mark, kCommandRQ1);
    // A single RQ1 shows that F5 asks for no part blocks.
    QCOMPARE(requests.size(), std::size_t{1});
    QCOMPARE(requests[0], *BuildRQ1(kDefaultDeviceId, {0x10, 0, 0, 0}, BlockSizeBytes(53)));
    // The reply is asynchronous, so this comparison retries until it holds.
    QTRY_COMPARE(f.Perform()->NameLabel()->text(), QString("On XV       "));
  }

  void theReceivedPerformanceListsItsProgramsByName() {
    Bytes user(kUserImageSize, 0);
    // User patch 6 and user rhythm set 2 carry known names.
    PutName(user, SlotImageOffset(Area::UserPatch, 5), "My Lead Six ");
    PutName(user, SlotImageOffset(Area::UserRhythm, 1), "My Kit Two  ");
    Fixture f({}, user);
    QTRY_VERIFY(f.Settled());
    struct Program {
      int part;
      Byte msb, lsb, pc;
      const char* bank;
      const char* number;
      const char* name;
      const char* type;
    };
    // Each row gives MSB, LSB and program change, and the bank, number, name and type the list
    // must show. The USER rows give pc 5 → "006" and pc 1 → "002", and PR-A gives pc 0 → "001".
    const Program programs[] = {
        {0, 87, 64, 0, "PR-A", "001", "128VoicePno", "PT"},
        {1, 87, 0, 5, "USER", "006", "My Lead Six", "PT"},
        {2, 86, 0, 1, "USER", "002", "My Kit Two", "RM"},
        {3, 121, 0, 17, "GM-1", "041", "", "PT"},
        {4, 120, 0, 25, "GM-R", "005", "", "RM"},
    };
    for (const Program& p : programs) {
      const Byte select[] = {p.msb, p.lsb, p.pc};
      // Part blocks sit at 0x20 + part on the instrument, and offset 4 starts the three select
      // bytes. The image uses the same offset 4 in `PartAt` blocks.
      f.Instrument().Write({0x10, 0, static_cast<Byte>(0x20 + p.part), 4}, select);
    }
    // View 1 is the Performance view.
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    QTest::mouseClick(f.Perform()->Button("PerfReceive"), Qt::LeftButton);
    // Waits until part 31's block, at 0x3F, matches between the image and the instrument, since
    // that block is received last. Twenty seconds allows for the whole performance dump.
    QTRY_VERIFY_WITH_TIMEOUT(f.Idle() && f.S().images.BuffImage[PartAt(31)] == f.Instrument().Read({0x10, 0, 0x3F, 0}, 1)[0], 20000);
    // The list refreshes after the image does, so this waits for part 5's type before reading the
    // other cells.
    QTRY_COMPARE(f.Cell(4, PartListModel::kType), QString("RM"));
    for (const Program& p : programs) {
      QCOMPARE(f.Cell(p.part, PartListModel::kBank), QString(p.bank));
      QCOMPARE(f.Cell(p.part, PartListModel::kProgram), QString(p.number));
      QCOMPARE(f.Cell(p.part, PartListModel::kType), QString(p.type));
      // An empty expected name skips the name check; the GM rows have their names checked just
      // below.
      if (*p.name) QCOMPARE(f.Cell(p.part, PartListModel::kName).trimmed(), QString(p.name));
    }
    // The names of the GM sounds come from the built-in lists: every programmed part shows one.
    QVERIFY(!f.Cell(3, PartListModel::kName).trimmed().isEmpty());
    QVERIFY(!f.Cell(4, PartListModel::kName).trimmed().isEmpty());
    // Part 3 plays a user rhythm set, so its category reads RHYTHM.
    QCOMPARE(f.Cell(2, PartListModel::kCategory), QString("RHYTHM"));
  }

  void thePartListSliderSendsOneDataSetAndFollowsThePanel() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    PartListWindow* parts = f.Parts();
    const int level = PartListModel::ColumnOfOffset(7);
    // Part index 5 is shown as " 06" in the description, a one-based number padded to two digits.
    parts->SelectCell(5, level);
    QCOMPARE(f.S().edit.CurrentPart, 5);
    QCOMPARE(parts->Description()->text(), QString(" 06: Level"));
    QVERIFY(parts->Slider()->isVisible());
    const std::size_t mark = f.Mark();
    parts->Slider()->setFocus();
    parts->Slider()->setValue(77);
    const std::vector<Bytes> sent = f.Since(mark, kCommandDT1);
    // One `setValue` must produce exactly one DT1. The address 0x25 is 0x20 + 5, and offset 7 is
    // the level.
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], *BuildDT1(kDefaultDeviceId, {0x10, 0, 0x25, 7}, Bytes{77}));
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0x25, 7}, 1), Bytes{77});
    QCOMPARE(f.Cell(5, level), QString("77"));
    QCOMPARE(parts->ValueLabel()->text(), QString("77"));

    // A change on the instrument's panel moves the cell and the slider; nothing goes back.
    const std::size_t before = f.Mark();
    const Byte panel[] = {30};
    // `PanelEdit` acts as a change made on the instrument, which then reaches the program.
    f.Instrument().PanelEdit({0x10, 0, 0x25, 7}, panel);
    QTRY_COMPARE(f.Cell(5, level), QString("30"));
    QCOMPARE(parts->Slider()->value(), 30);
    const Byte pan[] = {64};
    f.Instrument().PanelEdit({0x10, 0, 0x2A, 8}, pan);  // part 11 pan
    // Address 0x2A is 0x20 + 10, which is list row 10. A pan of 64 is shown as "CNT".
    QTRY_COMPARE(f.Cell(10, 8, true), QString("CNT"));
    // Neither panel edit may be echoed back to the instrument.
    QCOMPARE(f.Since(before, kCommandDT1).size(), std::size_t{0});
  }

  // Only the bank MSB at offset 4 is set: 92 must make a part a rhythm part and 93 a patch part.
  // Indexes 7 and 8 are parts 8 and 9.
  void aPartOnAnSrxRhythmBankIsARhythmPart() {
    Bytes buff(kBuffImageSize, 0);
    buff[PartAt(7) + 4] = 92;  // SRX rhythm sets
    buff[PartAt(8) + 4] = 93;  // SRX patches
    Fixture f(buff);
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    // No wait for idle is needed, since the type comes straight from the start-up image.
    QCOMPARE(f.Cell(7, PartListModel::kType), QString("RM"));
    QCOMPARE(f.Cell(8, PartListModel::kType), QString("PT"));
  }

  // Covers the name, the solo part and a switch in the common block. Each edit is checked both in
  // the sent log and in the instrument's memory.
  void theCommonValuesEditTheInstrumentOneDataSetEach() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    PerformanceWindow* perform = f.Perform();

    // Renaming: every keystroke sends the whole 12-character name.
    std::size_t mark = f.Mark();
    QTest::mouseClick(perform->NameLabel(), Qt::LeftButton);
    QVERIFY(perform->RenameBox()->isVisible());
    // Selecting all first makes the first keystroke replace the old name, so "Duo" gives three
    // DT1s, each holding the full padded 12 bytes.
    perform->RenameBox()->selectAll();
    QTest::keyClicks(perform->RenameBox(), "Duo");
    std::vector<Bytes> sent = f.Since(mark, kCommandDT1);
    QCOMPARE(sent.size(), std::size_t{3});
    QCOMPARE(sent.back(), *BuildDT1(kDefaultDeviceId, {0x10, 0, 0, 0}, Bytes{'D', 'u', 'o', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    // Return commits the name and hides the box.
    QTest::keyClick(perform->RenameBox(), Qt::Key_Return);
    QVERIFY(!perform->RenameBox()->isVisible());
    QCOMPARE(perform->NameLabel()->text(), QString("Duo         "));
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0, 0}, 3), (Bytes{'D', 'u', 'o'}));

    // Escape cancels a rename: the name it began with comes back, on the instrument too.
    QTest::mouseClick(perform->NameLabel(), Qt::LeftButton);
    QVERIFY(perform->RenameBox()->isVisible());
    QTest::keyClicks(perform->RenameBox(), "X");
    // During the edit the instrument already holds the typed text.
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0, 0}, 3), (Bytes{'X', ' ', ' '}));
    QTest::keyClick(perform->RenameBox(), Qt::Key_Escape);
    QVERIFY(!perform->RenameBox()->isVisible());
    QCOMPARE(perform->NameLabel()->text(), QString("Duo         "));
    // Escape restores the starting name on the label, on the instrument and in image byte 447.
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0, 0}, 3), (Bytes{'D', 'u', 'o'}));
    QCOMPARE(f.S().images.BuffImage[447], Byte{'D'});

    // The solo part from its pop-up menu, a MIDI switch by a click.
    auto* solo = perform->findChild<ParamValueLabel*>("PfCmv12");
    QVERIFY(solo && solo->Menu());
    mark = f.Mark();
    for (QAction* action : solo->Menu()->actions()) {
      // Picks the menu entry by its text and triggers it, just as a user choice would.
      if (action->text() == "PART 3") action->trigger();
    }
    QCOMPARE(solo->text(), QString("3"));
    // The click sets the switch to 1, so two DT1s follow in order: solo first, then the switch.
    QTest::mouseClick(perform->findChild<QWidget*>("PfCmi14"), Qt::LeftButton);
    sent = f.Since(mark, kCommandDT1);
    QCOMPARE(sent.size(), std::size_t{2});
    QCOMPARE(sent[0], *BuildDT1(kDefaultDeviceId, {0x10, 0, 0, 0x0C}, Bytes{3}));
    QCOMPARE(sent[1], *BuildDT1(kDefaultDeviceId, {0x10, 0, 0, 0x0E}, Bytes{1}));
    // Reading 3 bytes from 0x0C shows both values with 0x0D between them left at 0.
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0, 0x0C}, 3), (Bytes{3, 0, 1}));
  }

  void aPartSourceShowsTheEffectOfThatPartsProgram() {
    Bytes buff(kBuffImageSize, 0);
    // Index 4 is part 5. MSB 86 makes it play a rhythm set, so the reverb must come from the
    // rhythm slot and not from the patch slot also set here.
    buff[PartAt(4) + 4] = 86;  // part 5 plays a rhythm set
    buff[SlotImageOffset(Area::Rhythm, 4) + 215] = 3;  // its reverb: SRV HALL
    buff[SlotImageOffset(Area::Patch, 4) + 276] = 1;   // the patch slot of the part: REVERB
    buff[447 + 250] = 4;                               // the performance's own: SRV PLATE
    Fixture f(buff);
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    PerformanceWindow* perform = f.Perform();
    QCOMPARE(perform->ReverbText(0)->text(), QString("SRV PLATE"));
    auto* source = perform->findChild<ParamValueLabel*>("PfSrcv52");
    QVERIFY(source && source->Menu());
    for (QAction* action : source->Menu()->actions()) {
      if (action->text() == "PART 5") action->trigger();
    }
    // The source label is shown with a leading space.
    QCOMPARE(source->text(), QString(" PART 5"));
    QCOMPARE(perform->ReverbText(0)->text(), QString("SRV HALL"));
    // The source is stored at 0x34, which is 52, the same number as in the label's object name.
    QTRY_COMPARE(f.Instrument().Read({0x10, 0, 0, 0x34}, 1), Bytes{5});
  }

  void theWriteButtonOpensTheWriteDialog() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    bool opened = false;
    // A zero-delay timer runs on a later pass of the event loop. If the dialog runs its own loop
    // inside the click, that pass happens while it is open, and closing it lets the click return.
    // `opened` is read only afterwards.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "WriteToXV" && w->isVisible()) {
          opened = true;
          w->close();
        }
      }
    });
    QTest::mouseClick(f.Perform()->Button("PerfWrite"), Qt::LeftButton);
    QVERIFY(opened);
  }

  // A patch, rhythm set or performance chosen on the instrument shows its view, and the program
  // sends no sound mode back: the instrument has switched itself.
  void aProgramChosenOnTheInstrumentShowsItsView() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    const auto visible = [&](const char* name) {
      QMdiSubWindow* window = f.Main().Windows().Find(name);
      return window && window->isVisible();
    };
    struct Choice {
      Address address;
      Bytes select;
      Mode mode;
      const char* shown;
      const char* hidden;
    };
    // Patch and rhythm selections go to offset 18 and performance selections to offset 14. Each
    // row's hidden window is the previous row's shown one, so the test also checks that the old
    // view closes.
    const Choice choices[] = {
        {{0, 0, 0, 18}, {87, 64, 0}, Mode::Patch, "F_Patch", "D_Perform"},
        {{0, 0, 0, 18}, {86, 64, 1}, Mode::Rhythm, "RR_Rhythm", "F_Patch"},
        {{0, 0, 0, 14}, {85, 64, 2}, Mode::Performance, "D_Perform", "RR_Rhythm"},
    };
    for (const Choice& choice : choices) {
      const std::size_t mark = f.Mark();
      f.Instrument().PanelEdit(choice.address, choice.select);
      QTRY_COMPARE(f.S().edit.EditMode, choice.mode);
      QTRY_VERIFY2(visible(choice.shown), choice.shown);
      QVERIFY2(!visible(choice.hidden), choice.hidden);
      QTRY_VERIFY(f.Idle());
      for (const Bytes& frame : f.Since(mark, kCommandDT1)) {
        // Bytes 6 to 9 of a DT1 frame hold the address. An all-zero address is the sound mode,
        // which must not be sent, because the instrument has already switched.
        QVERIFY2(!(frame[6] == 0 && frame[7] == 0 && frame[8] == 0 && frame[9] == 0), "the sound mode was sent");
      }
    }
  }

  // A performance chosen on the instrument from a bank the program cannot name empties both
  // the number and the name; a known one fills them again.
  void aPerformanceFromAnUnknownBankEmptiesBothLabels() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    auto* number = f.Perform()->findChild<QLabel*>("PerfNumber");
    QVERIFY(number);
    // LSB 65 gives bank PR-B, and pc 0 is shown as number 001.
    f.Instrument().PanelEdit({0, 0, 0, 14}, Bytes{85, 65, 0});
    QTRY_COMPARE(number->text(), QString("PR-B: 001"));
    QVERIFY(!f.Perform()->NameLabel()->text().trimmed().isEmpty());
    // LSB 20 is a bank the program cannot name, so both labels empty. The name label becomes an
    // empty string, not twelve spaces.
    f.Instrument().PanelEdit({0, 0, 0, 14}, Bytes{85, 20, 3});
    QTRY_VERIFY(number->text().isEmpty());
    QCOMPARE(f.Perform()->NameLabel()->text(), QString());
  }

  // An audition plays on the main window's play channel and velocity in the Rhythm view, and on
  // the part's receive channel with that velocity in the Performance view.
  void auditionsPlayOnTheMainWindowsChannelAndVelocity() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    auto* channel = f.Main().findChild<QSlider*>("MidS");
    auto* velocity = f.Main().findChild<QSlider*>("VolS");
    QVERIFY(channel && velocity);
    // Slider value 3 becomes status 0x93 below, so the value is used as the zero-based channel
    // nibble. The velocity 90 appears unchanged in both the on and off messages.
    channel->setValue(3);
    velocity->setValue(90);
    f.S().edit.CurrentKey = 15;
    // Runs one audition in the chosen view with the chosen current part, then waits for exactly
    // two channel messages: note on from the press and note off from the release.
    const auto play = [&](int view, int part) {
      f.Main().SelectView(view);
      f.S().edit.CurrentPart = part;
      QTRY_VERIFY(f.Idle());
      // Written straight into the image, with nothing sent. Only the Performance view uses it:
      // byte 6 gives status 0x96 for part 1.
      f.S().images.BuffImage[PartAt(1)] = 6;  // part 2 receives on channel 7
      f.Main().ShowRhythmPage(2);
      auto* audition = f.Main().findChild<QPushButton*>("R_TonePar_audition");
      QVERIFY(audition);
      const std::size_t heard = f.Instrument().ChannelMessages().size();
      QTest::mousePress(audition, Qt::LeftButton);
      QTest::mouseRelease(audition, Qt::LeftButton);
      QTRY_COMPARE(f.Instrument().ChannelMessages().size(), heard + 2);
    };
    play(3, 0);
    // A reference to the instrument's list, so after the second `play` it shows the new messages.
    // The sizes are read again for each comparison.
    const auto& heard = f.Instrument().ChannelMessages();
    QCOMPARE(heard[heard.size() - 2], (Bytes{0x93, 36, 90}));
    QCOMPARE(heard[heard.size() - 1], (Bytes{0x83, 36, 90}));
    play(1, 1);
    QCOMPARE(heard[heard.size() - 2], (Bytes{0x96, 36, 90}));
    QCOMPARE(heard[heard.size() - 1], (Bytes{0x86, 36, 90}));
  }
};

// Builds the application object and runs each private slot in order. The moc include below is
// needed because the `Q_OBJECT` class is declared in this .cpp file.
QTEST_MAIN(PerformanceViewTest)
#include "performance_view_test.moc"
