// The System and part scale tune windows against the virtual instrument, in process: what the
// windows show after opening, what one edit sends, and that the instrument's own edits come
// back without an echo.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

#include "core/banks/expansion.h"
#include "core/editing/system_ops.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "e2e/instrument_rig.h"
#include "ui/banks/expansion_dialog.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/editors/system/system_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"
#include "ui_test_support.h"
#include "window_rig.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

// Turns a brace list of ints into Bytes, each narrowed by static_cast, so tests can write byte
// values as plain numbers.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

// The System window and the scale tune window in an MDI area, as the program opens them,
// talking to the virtual instrument.
struct Fixture : WindowRig {

  // Zeroes the whole instrument first, so any parameter a test does not write reads back as 0.
  // Each window is defined with a factory that builds it on the rig's session and request chain
  // when it is first shown.
  Fixture() {
    rig.instrument.FillZero();
    windows.Define({SystemWindow::kName, SystemWindow::kCaption, QSize(800, 560), QPoint(0, 0),
                    [this] { return new SystemWindow(rig.session, &rig.engine.chain); }});
    windows.Define({ScaleTuneWindow::kName, ScaleTuneWindow::kCaption, QSize(980, 360), QPoint(0, 0),
                    [this] { return new ScaleTuneWindow(rig.session, &rig.engine.chain); }});
    // The area is shown so that visibility checks, mouse clicks and popup menus act on widgets
    // that are really on screen.
    area.resize(1000, 700);
    area.show();
  }

  // Shows the named window, then runs the rig so the requests it sends on opening are answered and
  // applied before this returns. Gives the window's inner widget, or null when Show returned none.
  QWidget* Open(const char* name) {
    QMdiSubWindow* window = windows.Show(name);
    rig.Run();
    return window ? window->widget() : nullptr;
  }



  // The exact data-set frame the program should send for an address and its data, built for the
  // default device id. The result is dereferenced, so the build must succeed.
  Bytes Dt1(const Address& address, const Bytes& data) const { return *BuildDT1(kDefaultDeviceId, address, data); }

  // Clicks the widget's centre, where switch pictures, value labels and buttons take a click.
  void Click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  }
};

class SystemWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The instrument is filled before the window opens, so every value the window shows must have
  // come from its two replies.
  void openingFetchesSystemCommonAndEq() {
    Fixture f;
    auto& instrument = f.rig.instrument;
    instrument.Write({0, 0, 0, 0x01}, B({0x00, 0x04, 0x00, 0x00}));  // master tune 1024
    instrument.Write({0, 0, 0, 0x05}, B({70}));                      // key shift +6
    instrument.Write({0, 0, 0, 0x09}, B({1}));                       // PARALLEL
    instrument.Write({0, 0, 0, 0x0B}, B({1}));                       // chorus master on
    instrument.Write({0, 0, 0, 0x0D}, B({16}));                      // perf. control channel OFF
    instrument.Write({0, 0, 0, 0x15}, B({1}));                       // clock MIDI
    instrument.Write({0, 0, 0, 0x16}, B({0x07, 0x08}));              // tempo 120
    instrument.Write({0, 0, 0, 0x18}, B({96}));                      // source 1 BEND
    instrument.Write({0, 0, 0, 0x00}, B({3}));                       // sound mode GM 2
    instrument.Write({0, 0, 2, 0x02}, B({20}));                      // EQ 1 low gain +5
    instrument.Write({0, 0, 2, 0x1F}, B({2}));                       // EQ 8 high freq 8000 Hz
    // Frames counted from this mark on are the window's own; the writes above went straight into
    // the instrument.
    const std::size_t mark = f.Mark();

    f.Open(SystemWindow::kName);

    // Two requests: System common (30 bytes), then the chain's EQ (33 bytes).
    const auto sent = f.SentSince(mark);
    QCOMPARE(sent.size(), std::size_t{2});
    // SizeDigits turns the block length into the request's size field. System common is read from
    // block 0 at offset 0, and the EQ block from block 2.
    QCOMPARE(sent[0], *BuildRQ1(kDefaultDeviceId, {0, 0, 0, 0}, SizeDigits(30)));
    QCOMPARE(sent[1], *BuildRQ1(kDefaultDeviceId, {0, 0, 2, 0}, SizeDigits(33)));

    // Worked values: the master tune bytes 0,4,0,0 carry one four-bit digit each, so 0x0400 =
    // 1024, shown as 440.0 Hz. Tempo bytes 7,8 give 0x78 = 120. Key shift 70 shows as 70 − 64 = 6,
    // and EQ gain 20 shows as 20 − 15 = 5 dB.
    const std::pair<const char*, const char*> shown[] = {
        {"SysCmv1", "440.0 Hz"}, {"SysCmv5", "6"},     {"SysCmv9", "PARALLEL"}, {"SysCmv13", "OFF"},
        {"SysCmv21", "MIDI"},    {"SysCmv22", "120"},  {"SysCmv24", "BEND"},    {"SysCmv17", "1"},
        {"SysEqv2", "5 dB"},     {"SysEqv31", "8000 Hz"},
    };
    for (const auto& [name, text] : shown) QCOMPARE(f.Text(name), QString(text));
    QCOMPARE(f.Find<QSlider>("SysCms1")->value(), 1024);
    QCOMPARE(f.Find<QSlider>("SysCms22")->value(), 120);
    QCOMPARE(f.Find<QSlider>("SysEqs2")->value(), 20);
    // Offset 11 was written as 1 and offset 10 left at 0, so each switch picture follows its own
    // offset.
    QCOMPARE(f.Find<SwitchPicture>("SysCmi11")->Value(), 1);
    QCOMPARE(f.Find<SwitchPicture>("SysCmi10")->Value(), 0);
    auto* modes = f.Find<ParamButtons>("SysCmb0");
    // The three buttons stand for modes 2, 3 and 4. Mode 3 checks its own button only.
    QVERIFY(modes->ButtonFor(3)->isChecked());
    QVERIFY(!modes->ButtonFor(2)->isChecked() && !modes->ButtonFor(4)->isChecked());
    // Filling the window sent no data set.
    QVERIFY(f.Dt1sSince(mark).empty());
    // The EQ reply also lands in the session's image, byte for byte as the instrument holds it.
    QCOMPARE(GetBlockBytes(f.rig.session.images, {Area::System, 0, kBlockMfx, 0}, 0, 33),
             instrument.Read({0, 0, 2, 0}, 33));
  }

  void aMoveSendsOneDataSet_data() {
    // Each row gives a slider name, the value to set, the third and fourth address bytes, the data
    // expected on the wire, and the text its value label should show afterwards.
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("a3");
    QTest::addColumn<int>("a4");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("label");
    QTest::newRow("key shift") << "SysCms5" << 70 << 0 << 5 << QByteArray("\x46", 1) << "6";
    // Master tune 1024 travels as four bytes of four bits each, most significant first, the same
    // packing the opening test reads back.
    QTest::newRow("master tune") << "SysCms1" << 1024 << 0 << 1 << QByteArray("\x00\x04\x00\x00", 4) << "440.0 Hz";
    QTest::newRow("tempo") << "SysCms22" << 120 << 0 << 0x16 << QByteArray("\x07\x08", 2) << "120";
    QTest::newRow("master level") << "SysCmh6" << 100 << 0 << 6 << QByteArray("\x64", 1) << "100";
    // EQ 2 low gain sits at offset 6 of block 2, four above EQ 1's at offset 2. Value 3 shows as 3
    // − 15 = -12 dB.
    QTest::newRow("EQ 2 low gain") << "SysEqs6" << 3 << 2 << 6 << QByteArray("\x03", 1) << "-12 dB";
    QTest::newRow("EQ 5 high freq") << "SysEqs19" << 1 << 2 << 19 << QByteArray("\x01", 1) << "4000 Hz";
  }
  void aMoveSendsOneDataSet() {
    QFETCH(QString, slider);
    QFETCH(int, value);
    QFETCH(int, a3);
    QFETCH(int, a4);
    QFETCH(QByteArray, data);
    QFETCH(QString, label);
    Fixture f;
    f.Open(SystemWindow::kName);
    const std::size_t mark = f.Mark();
    // Counts the data sets the instrument stored, so a frame that went out but was never applied
    // still fails the test.
    const std::size_t received = f.rig.instrument.GetCounters().dataSets;
    const Address address{0, 0, static_cast<Byte>(a3), static_cast<Byte>(a4)};
    const Bytes bytes(data.begin(), data.end());

    f.Find<QSlider>(slider)->setValue(value);  // as a drag ends there
    // Runs the rig so the sent frame reaches the instrument before its memory is read.
    f.rig.Run();

    const auto sent = f.SentSince(mark);
    // Exactly one frame is expected, since setValue jumps straight to the target with no values in
    // between.
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], f.Dt1(address, bytes));
    QCOMPARE(f.rig.instrument.GetCounters().dataSets, received + 1);
    QCOMPARE(f.rig.instrument.Read(address, bytes.size()), bytes);
    // Derives the label name from the slider's name. SysCms5 keeps SysCm, adds v and skips the s
    // at index 5, giving SysCmv5, and SysEqs19 gives SysEqv19.
    QCOMPARE(f.Text(slider.left(5) + "v" + slider.mid(6)), label);
  }

  void aPanelEditMovesTheSliderAndSendsNothing() {
    Fixture f;
    f.Open(SystemWindow::kName);
    const std::size_t mark = f.Mark();
    const std::size_t received = f.rig.instrument.GetCounters().dataSets;

    // Edits made on the instrument's panel arrive as frames from the instrument, and the window
    // must show them without sending them back.
    f.rig.instrument.PanelEdit({0, 0, 0, 0x05}, B({0x50}));
    f.rig.instrument.PanelEdit({0, 0, 2, 0x0C}, B({27}));
    f.rig.instrument.PanelEdit({0, 0, 0, 0x0C}, B({1}));
    f.rig.Run();

    QCOMPARE(f.Find<QSlider>("SysCms5")->value(), 0x50);
    // 0x50 = 80 shows as 80 − 64 = 16, and the EQ value 27 shows as 27 − 15 = 12 dB.
    QCOMPARE(f.Text("SysCmv5"), QString("16"));
    QCOMPARE(f.Find<QSlider>("SysEqs12")->value(), 27);
    QCOMPARE(f.Text("SysEqv12"), QString("12 dB"));
    QCOMPARE(f.Find<SwitchPicture>("SysCmi12")->Value(), 1);
    QVERIFY(f.SentSince(mark).empty());
    // No frame from the program and no new stored data set, so nothing was echoed.
    QCOMPARE(f.rig.instrument.GetCounters().dataSets, received);
  }

  void aValueLabelClickStepsItsSlider() {
    Fixture f;
    f.rig.instrument.Write({0, 0, 0, 0x05}, B({64}));  // key shift at the middle of 40..88
    f.Open(SystemWindow::kName);
    const std::size_t mark = f.Mark();

    // From 64, one click takes the slider to 88, its top, and the next click takes it to 40, its
    // bottom. 88 shows as 88 − 64 = 24, and each step sends one data set.
    f.Click(f.Find<QLabel>("SysCmv5"));
    QCOMPARE(f.Find<QSlider>("SysCms5")->value(), 88);
    QCOMPARE(f.Text("SysCmv5"), QString("24"));
    f.Click(f.Find<QLabel>("SysCmv5"));
    QCOMPARE(f.Find<QSlider>("SysCms5")->value(), 40);

    const auto sent = f.Dt1sSince(mark);
    QCOMPARE(sent.size(), std::size_t{2});
    QCOMPARE(sent[0], f.Dt1({0, 0, 0, 5}, B({88})));
    QCOMPARE(sent[1], f.Dt1({0, 0, 0, 5}, B({40})));
  }

  void menuLabelsOpenTheirMenu() {
    Fixture f;
    f.Open(SystemWindow::kName);
    // The MIDI case runs before the INTERNAL one, so the third case sets the clock back from 1 to
    // 0 rather than to the value it already had.
    for (const auto& [name, offset, item, value] :
         {std::tuple{"SysCmv9", 9, "PARALLEL", 1}, std::tuple{"SysCmv21", 21, "MIDI", 1},
          std::tuple{"SysCmv21", 21, "INTERNAL", 0}}) {
      auto* label = f.Find<ParamValueLabel>(name);
      // A fresh mark for each case, so each case counts only its own data set.
      const std::size_t mark = f.Mark();
      f.Click(label);
      QMenu* menu = label->Menu();
      QVERIFY(menu && menu->isVisible());
      QStringList items;
      QAction* chosen = nullptr;
      for (QAction* action : menu->actions()) {
        items << action->text();
        if (action->text() == item) chosen = action;
      }
      // Each of these labels offers exactly two choices.
      QCOMPARE(items.size(), 2);
      QVERIFY(chosen);
      chosen->trigger();
      // Hidden by hand so the next case's click opens a fresh popup.
      menu->hide();
      QCOMPARE(label->text(), QString(item));
      const auto sent = f.Dt1sSince(mark);
      QCOMPARE(sent.size(), std::size_t{1});
      QCOMPARE(sent[0], f.Dt1({0, 0, 0, static_cast<Byte>(offset)}, B({value})));
    }
  }

  void switchesFlipAndAreSharedWithOtherWindows() {
    Fixture f;
    f.Open(SystemWindow::kName);
    // Another window's drawing of the MFX master switch, as the performance window has one.
    ParamSwitch other(f.rig.session, {ParamGroup::SystemCommon, 0, 10},
                      ChangeOperation(f.rig.session, {ParamGroup::SystemCommon, 0, 10}), SwitchPicture::Style::Lamp);
    // Both drawings watch System common offset 10, so a click on either one updates the other
    // through the session.
    auto* mine = f.Find<SwitchPicture>("SysCmi10");
    const std::size_t mark = f.Mark();

    f.Click(mine);
    QCOMPARE(mine->Value(), 1);
    QCOMPARE(other.Value(), 1);
    f.Click(&other);
    QCOMPARE(mine->Value(), 0);
    f.Click(f.Find<SwitchPicture>("SysEqi0"));   // EQ switch
    f.Click(f.Find<SwitchPicture>("SysCmi28"));  // receive program change

    const auto sent = f.Dt1sSince(mark);
    // Two frames for the shared switch, one for the EQ switch at block 2 offset 0, and one for
    // receive program change at offset 28.
    QCOMPARE(sent.size(), std::size_t{4});
    QCOMPARE(sent[0], f.Dt1({0, 0, 0, 10}, B({1})));
    QCOMPARE(sent[1], f.Dt1({0, 0, 0, 10}, B({0})));
    QCOMPARE(sent[2], f.Dt1({0, 0, 2, 0}, B({1})));
    QCOMPARE(sent[3], f.Dt1({0, 0, 0, 28}, B({1})));
    QCOMPARE(f.rig.instrument.Read({0, 0, 2, 0}, 1), B({1}));
  }

  void soundModeButtons() {
    Fixture f;
    f.Open(SystemWindow::kName);
    auto* modes = f.Find<ParamButtons>("SysCmb0");
    const std::size_t mark = f.Mark();
    f.Click(modes->ButtonFor(4));
    // The clicked button sends mode 4 and stays pressed.
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1({0, 0, 0, 0}, B({4}))});
    QCOMPARE(modes->Pressed(), 4);
    QVERIFY(modes->ButtonFor(4)->isChecked());
    // Modes 0 and 1 have no button: all three are released.
    f.rig.instrument.PanelEdit({0, 0, 0, 0}, B({1}));
    f.rig.Run();
    // Pressed() gives -1 when the current mode has no button.
    QCOMPARE(modes->Pressed(), -1);
    for (int v : {2, 3, 4}) QVERIFY(!modes->ButtonFor(v)->isChecked());
  }

  void controlSource32CannotBeChosen() {
    Fixture f;
    // The slider starts just below 32.
    f.rig.instrument.Write({0, 0, 0, 0x19}, B({31}));
    f.Open(SystemWindow::kName);
    auto* source = f.Find<QSlider>("SysCms25");
    QCOMPARE(source->value(), 31);
    const std::size_t mark = f.Mark();

    source->setFocus();
    QTest::keyClick(source, Qt::Key_Right);
    // A key step skips 32 in both directions, so the only data sets sent are 33 and then 31.
    QCOMPARE(source->value(), 33);
    QCOMPARE(f.Text("SysCmv25"), QString("CC 33"));
    QTest::keyClick(source, Qt::Key_Left);
    QCOMPARE(source->value(), 31);

    QCOMPARE(f.Dt1sSince(mark),
             (std::vector<Bytes>{f.Dt1({0, 0, 0, 0x19}, B({33})), f.Dt1({0, 0, 0, 0x19}, B({31}))}));
  }

  void eqPairLinkCarriesTheFirstEqOntoTheSecond() {
    Fixture f;
    f.rig.instrument.Write({0, 0, 2, 1}, B({1, 10, 2, 25}));  // EQ 1
    f.rig.instrument.Write({0, 0, 2, 5}, B({0, 15, 0, 15}));  // EQ 2
    f.Open(SystemWindow::kName);
    auto* window = qobject_cast<SystemWindow*>(f.windows.Find(SystemWindow::kName)->widget());
    // EQ 1 and EQ 2 start unlinked and with different values.
    QVERIFY(!window->PairLinked(0));
    std::size_t mark = f.Mark();

    // Linking copies EQ 1's four bytes onto EQ 2 at once, so four data sets go out, one for each
    // offset from 5 to 8.
    f.Click(f.Find<SwitchPicture>("EqLink0"));
    QVERIFY(window->PairLinked(0));
    QCOMPARE(f.rig.instrument.Read({0, 0, 2, 5}, 4), B({1, 10, 2, 25}));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{4});

    mark = f.Mark();
    f.Find<QSlider>("SysEqs2")->setValue(20);
    // While linked, a move of EQ 1 sends its own offset and the same value four bytes further on:
    // offset 2, then offset 6.
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1({0, 0, 2, 2}, B({20})), f.Dt1({0, 0, 2, 6}, B({20}))}));
    QCOMPARE(f.Text("SysEqv6"), QString("5 dB"));

    // The second EQ moves alone.
    mark = f.Mark();
    f.Find<QSlider>("SysEqs6")->setValue(3);
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1({0, 0, 2, 6}, B({3}))});
    // The link carries only from EQ 1 to EQ 2, so moving EQ 2 leaves EQ 1 at 20.
    QCOMPARE(f.Find<QSlider>("SysEqs2")->value(), 20);

    // Unlinked, EQ 1 moves alone too.
    f.Click(f.Find<SwitchPicture>("EqLink0"));
    mark = f.Mark();
    f.Find<QSlider>("SysEqs2")->setValue(21);
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1({0, 0, 2, 2}, B({21}))});
  }

  void getSystemDataAsksAgain() {
    Fixture f;
    auto* window = qobject_cast<SystemWindow*>(f.Open(SystemWindow::kName));
    // Stored on the instrument only. Nothing is sent, so the window keeps its old value until it
    // asks again.
    f.rig.instrument.Write({0, 0, 0, 0x06}, B({33}));  // changed without telling anybody
    QAction* get = nullptr;
    // Searches every drop-down menu of the window's menu bar; top-level actions without a menu are
    // skipped.
    for (QAction* menu : window->MenuBar()->actions()) {
      if (!menu->menu()) continue;
      for (QAction* action : menu->menu()->actions()) {
        if (action->text() == "&Get System Data") get = action;
      }
    }
    QVERIFY(get);
    get->trigger();
    f.rig.Run();
    // The reply to the fresh request moved the master level slider and its label to 33.
    QCOMPARE(f.Find<QSlider>("SysCmh6")->value(), 33);
    QCOMPARE(f.Text("SysCmv6"), QString("33"));
  }

  void closingTheWindowUnregistersItsControls() {
    Fixture f;
    // Counts the hub's watches before the window exists, so what the window adds and removes is
    // measured apart from any other watcher.
    const std::size_t before = f.rig.session.hub.WatchCount();
    f.Open(SystemWindow::kName);
    QVERIFY(f.rig.session.hub.WatchCount() > before + 50);
    // Unloading destroys the windows, and every watch they registered must go with them.
    f.windows.UnloadAll();
    QCOMPARE(f.rig.session.hub.WatchCount(), before);
    // Edits still store and send with no window to show them.
    const std::size_t mark = f.Mark();
    // Key shift 60 set through the operation layer, with no window open, still sends one data set.
    QVERIFY(SetSystemCommon(f.rig.session, 5, 60));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
  }

  // --- Part scale tune -------------------------------------------------------------------------

  void scaleTuneOpensWithEveryPartFromTheInstrument() {
    Fixture f;
    // Each part has its own block, 0x10 plus the part index, so part 1 is 0x10 and part 32 is
    // 0x2F, with one byte per note.
    f.rig.instrument.Write({0, 0, 0x10, 0}, B({64, 0, 127}));  // part 1: 0, -64, 63
    f.rig.instrument.Write({0, 0, 0x2F, 11}, B({70}));         // part 32, B: 6
    const std::size_t requests = f.rig.instrument.GetCounters().requests;
    auto* window = qobject_cast<ScaleTuneWindow*>(f.Open(ScaleTuneWindow::kName));
    QVERIFY(window);
    // Opening asks once for each part's block, which makes 32 requests.
    QCOMPARE(f.rig.instrument.GetCounters().requests, requests + 32);
    QTableWidget* grid = window->Grid();
    // Row 0 holds the part numbers and column 0 the note names, so part p is column p and note n
    // is row n + 1. Each cell shows the stored value less 64, so 0 shows as -64 and 127 as 63.
    QCOMPARE(grid->item(0, 0)->text(), QString("Part:"));
    QCOMPARE(grid->item(0, 32)->text(), QString("32"));
    QCOMPARE(grid->item(2, 0)->text(), QString("C#"));
    QCOMPARE(grid->item(1, 1)->text(), QString("0"));
    QCOMPARE(grid->item(2, 1)->text(), QString("-64"));
    QCOMPARE(grid->item(3, 1)->text(), QString("63"));
    QCOMPARE(grid->item(12, 32)->text(), QString("6"));
    // The value slider stays hidden until a cell is chosen.
    QVERIFY(!f.Find<QSlider>("SlidS")->isVisible());
  }

  void scaleTuneCellEditSendsItsAddress() {
    Fixture f;
    f.rig.instrument.Write({0, 0, 0x12, 4}, B({60}));  // part 3, E: -4
    auto* window = qobject_cast<ScaleTuneWindow*>(f.Open(ScaleTuneWindow::kName));
    QTableWidget* grid = window->Grid();
    auto* slider = f.Find<QSlider>("SlidS");
    const std::size_t mark = f.Mark();

    // Entering the cell of part 3, note E puts its value on the slider without sending it.
    const QRect cell = grid->visualItemRect(grid->item(5, 3));
    // Row 5 is note 4 (E) and column 3 is part 3. SelectedPart and SelectedNote count from zero,
    // so they give 2 and 4.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(window->SelectedPart(), 2);
    QCOMPARE(window->SelectedNote(), 4);
    QVERIFY(slider->isVisible());
    // The slider carries the raw stored 60, not the shown -4.
    QCOMPARE(slider->value(), 60);
    QCOMPARE(f.Text("Desc"), QString("  PART : 3   -   Key : E"));
    QVERIFY(f.SentSince(mark).empty());

    slider->setValue(70);
    // The address is block 0x10 + 2 = 0x12, offset 4 for E.
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1({0, 0, 0x12, 0x04}, B({70}))});
    QCOMPARE(grid->item(5, 3)->text(), QString("6"));
    QCOMPARE(f.Text("SlidV"), QString("6"));
    // The image keeps each scale tune byte at 63 + 12 × part index + note, here 63 + 12 × 2 + 4 =
    // 91.
    QCOMPARE(f.rig.session.images.BuffImage[91], Byte{70});
    QCOMPARE(f.rig.instrument.Read({0, 0, 0x12, 0x04}, 1), B({70}));
  }

  void scaleTunePanelEditUpdatesItsCellOnly() {
    Fixture f;
    auto* window = qobject_cast<ScaleTuneWindow*>(f.Open(ScaleTuneWindow::kName));
    const std::size_t mark = f.Mark();
    // Part 32, note B: block 0x2F, offset 11, shown in row 12 and column 32.
    f.rig.instrument.PanelEdit({0, 0, 0x2F, 0x0B}, B({0}));
    f.rig.Run();
    QCOMPARE(window->Grid()->item(12, 32)->text(), QString("-64"));
    // Same image layout, 63 + 12 × 31 + 11, and the cell reads 0 − 64 = -64.
    QCOMPARE(f.rig.session.images.BuffImage[63 + 12 * 31 + 11], Byte{0});
    QVERIFY(f.SentSince(mark).empty());
  }

  void scaleTuneSwitchFollowsTheSystemWindow() {
    Fixture f;
    f.Open(SystemWindow::kName);
    f.Open(ScaleTuneWindow::kName);
    // ScaleTuneSw and the System window's SysCmi7 both watch System common offset 7, so a click on
    // one flips both with a single data set.
    auto* here = f.Find<SwitchPicture>("ScaleTuneSw");
    auto* system = f.Find<SwitchPicture>("SysCmi7");
    QCOMPARE(system->Value(), 0);
    const std::size_t mark = f.Mark();
    f.Click(here);
    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1({0, 0, 0, 7}, B({1}))});
    QCOMPARE(system->Value(), 1);
    QCOMPARE(here->Value(), 1);
  }

  void systemMenuOpensScaleTune() {
    Fixture f;
    auto* window = qobject_cast<SystemWindow*>(f.Open(SystemWindow::kName));
    // The test opens the window itself, so this checks only that the menu item emits
    // OpenScaleTune.
    QObject::connect(window, &SystemWindow::OpenScaleTune, [&] { f.windows.Show(ScaleTuneWindow::kName); });
    QAction* item = nullptr;
    for (QAction* action : window->MenuBar()->actions()) {
      if (action->text() == "Part Scale Tune") item = action;
    }
    QVERIFY(item);
    item->trigger();
    QCOMPARE(f.windows.WindowState(ScaleTuneWindow::kName), 2);
  }

  // --- Expansion boards ------------------------------------------------------------------------

  void expansionChoicesAreStoredAndTheNamesReload() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // A temporary home whose ExtCards folder holds a name file, which is picked up once board 3 is
    // chosen for an SR-JV slot.
    std::filesystem::create_directories(folder / "ExtCards");
    {
      std::ofstream names(folder / "ExtCards" / "SRJV-3p.txt", std::ios::binary);
      // CR LF line ends; each line becomes one patch name, in order.
      names << "Board Three A\r\nBoard Three B\r\n";
    }
    InstrumentRig rig;
    Settings settings;
    // Slot 1 is set to board 2 before the banks are built, so the dialog opens showing it.
    settings.slots[1].board = 2;
    rig.session.banks.BuildAll(rig.session.images, folder, settings);
    int pauses = 0;
    // No file dialog is given, and the pause callback only counts calls; it must stay unused here.
    ExpansionBoardsDialog dialog(rig.session, settings, folder, {}, [&](bool) { ++pauses; });
    dialog.show();

    QCOMPARE(dialog.SlotList(1)->currentText(), QString("SRX -2"));
    QCOMPARE(dialog.SlotList(5)->currentText(), QString("-None-"));
    // The SR-JV slot list holds 66 entries.
    QCOMPARE(dialog.SlotList(5)->count(), 66);

    // SR-JV Slot B: board 3 by keyboard, three steps down from "-None-".
    QComboBox* srjv = dialog.SlotList(5);
    srjv->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(srjv, Qt::Key_Down);
    QCOMPARE(srjv->currentText(), QString("SR-JV80-3"));
    const ExpansionSlotSetting& b = settings.slots[5];
    // Choosing a board fills these settings at once, before the dialog closes.
    QCOMPARE((std::vector<int>{b.board, b.patchMsb, b.patchLsb, b.rhythmMsb, b.rhythmLsb}),
             (std::vector<int>{3, 89, 4, 88, 4}));
    // SRX Slot B back to none.
    QComboBox* srx = dialog.SlotList(1);
    srx->setFocus();
    QTest::keyClick(srx, Qt::Key_Home);
    // Home selects the first entry, -None-, which stores board 0.
    QCOMPARE(settings.slots[1].board, 0);

    // The names are read when the dialog closes.
    QCOMPARE(rig.session.banks.PatchName(28, 0), std::string("sj 10 0"));
    QSignalSpy rebuilt(&dialog, &ExpansionBoardsDialog::BanksRebuilt);
    // Exit rebuilds the banks once from the changed settings and reads the new board's name file.
    // Entries past the file's two lines keep their built names.
    f_click(dialog.ExitButton());
    QCOMPARE(rebuilt.count(), 1);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(rig.session.banks.PatchName(28, 0), std::string("Board Three A"));
    QCOMPARE(rig.session.banks.PatchName(28, 1), std::string("Board Three B"));
    QCOMPARE(rig.session.banks.PatchName(28, 2), std::string("sj 10 2"));
    QCOMPARE(pauses, 0);
  }

  void expansionSampleListLoads() {
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // One short name file and one a single byte over the 60000 limit.
    const QString good = dir.filePath("samples.txt");
    const QString big = dir.filePath("big.txt");
    {
      std::ofstream out(good.toStdString(), std::ios::binary);
      out << "Kick\r\nSnare\r\nHat\r\n";
      std::ofstream large(big.toStdString(), std::ios::binary);
      large << std::string(60001, 'a');
    }
    InstrumentRig rig;
    Settings settings;
    QString answer = good;
    FileDialogRequest asked;
    std::vector<bool> pauses;
    // The file dialog is replaced by a callback that records the request and returns whichever
    // path answer holds at that moment.
    ExpansionBoardsDialog dialog(
        rig.session, settings, folder,
        [&](const FileDialogRequest& request) {
          asked = request;
          return answer;
        },
        [&](bool paused) { pauses.push_back(paused); });
    dialog.show();
    QCOMPARE(dialog.SampleList()->count(), 0);

    f_click(dialog.LoadButton());
    QCOMPARE(asked.title, QString("Load XV-5080 Sample Name File"));
    QCOMPARE(asked.extension, QString("txt"));
    QVERIFY(!asked.save);
    // Loading pauses around the file dialog: true before it and false after.
    QCOMPARE(pauses, (std::vector<bool>{true, false}));
    QCOMPARE(settings.sampleNameFile, good.toStdString());
    QStringList entries;
    for (int i = 0; i < dialog.SampleList()->count(); ++i) entries << dialog.SampleList()->item(i)->text();
    // Each line gets its zero-based index as three digits in front.
    QCOMPARE(entries, (QStringList{"000Kick", "001Snare", "002Hat"}));

    // A file over 60000 bytes is refused with a message and changes nothing.
    test::MessageCatcher catcher;
    answer = big;
    f_click(dialog.LoadButton());
    QTRY_COMPARE(catcher.texts.size(), 1);
    QVERIFY(catcher.texts[0].contains("60000"));
    QCOMPARE(settings.sampleNameFile, good.toStdString());
    QCOMPARE(dialog.SampleList()->count(), 3);
  }

 private:
  // Clicks at the widget's centre, the default position of QTest::mouseClick.
  static void f_click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
};

}  // namespace
}  // namespace brenmar

QTEST_MAIN(brenmar::SystemWindowTest)
#include "system_window_test.moc"
