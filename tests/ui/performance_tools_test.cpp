// The performance's keyboard zone, MIDI filter and voice reserve windows against the virtual
// instrument, in process: what they show when they open, what one edit sends, and that the
// instrument's own edits come back without an echo.
#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

#include "core/editing/part_zones.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "e2e/instrument_rig.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/editors/performance/key_zone_window.h"
#include "ui/editors/performance/midi_filter_window.h"
#include "ui/editors/performance/performance_tools.h"
#include "ui/editors/performance/voice_reserve_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/param_widgets.h"
#include "ui_test_support.h"
#include "window_rig.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

BlockRef Common() { return BlockRef{Area::Performance, 0, kBlockCommon, 0}; }
BlockRef Midi(int channel) { return BlockRef{Area::Performance, 0, kBlockRepeat16, channel}; }
BlockRef Part(int part) { return BlockRef{Area::Performance, 0, kBlockRepeat32, part}; }

// Counts the key presses that reach a widget (its own or passed on by a child).
class KeySpy : public QObject {
 public:
  int presses = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) ++presses;
    return false;
  }
};

// The three windows in an MDI area, as the program opens them, talking to the virtual
// instrument.
struct Fixture : WindowRig {
  std::shared_ptr<int> page = std::make_shared<int>(0);

  Fixture() {
    rig.instrument.FillZero();
    windows.Define({KeyZoneWindow::kName, KeyZoneWindow::kCaption, QSize(1120, 560), QPoint(0, 0),
                    [this] { return new KeyZoneWindow(rig.session, page); }});
    windows.Define({MidiFilterWindow::kName, MidiFilterWindow::kCaption, QSize(900, 460), QPoint(0, 0),
                    [this] { return new MidiFilterWindow(rig.session, &rig.engine.chain); }});
    windows.Define({VoiceReserveWindow::kName, VoiceReserveWindow::kCaption, QSize(380, 600), QPoint(0, 0),
                    [this] { return new VoiceReserveWindow(rig.session); }});
    area.resize(1300, 800);
    area.show();
  }



  int PictureValue(const QString& name) {
    auto* picture = Find<SwitchPicture>(name);
    return picture ? picture->Value() : -1;
  }

  // What both the instrument and the editor's image hold, as after an earlier transfer.
  void Hold(const BlockRef& ref, int offset, const Bytes& bytes) {
    PutBlockBytes(rig.session.images, ref, offset, bytes);
    rig.instrument.Write(ParamAddress(ref, offset), bytes);
  }
  Byte Image(const BlockRef& ref, int offset) const { return GetBlockBytes(rig.session.images, ref, offset, 1).at(0); }
  Byte Instrument(const BlockRef& ref, int offset) { return rig.instrument.Read(ParamAddress(ref, offset), 1).at(0); }

  Bytes Dt1(const BlockRef& ref, int offset, const Bytes& data) const {
    return *BuildDT1(kDefaultDeviceId, ParamAddress(ref, offset), data);
  }

  // Enters a row of the voice reserve grid as a click does.
  void ClickRow(QTableWidget* grid, int row) {
    const QRect cell = grid->visualItemRect(grid->item(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }
};

// A pointer move with no button held (QTest moves the system cursor for those).
void Hover(QWidget* widget, QPointF at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

class PerformanceToolsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // --- MIDI filters ----------------------------------------------------------------------------

  void midiFiltersShowTheImageAtOnce() {
    Fixture f;
    f.rig.session.images.BuffImage[780] = 1;       // channel 1 program change on
    f.rig.session.images.BuffImage[780 + 11] = 2;  // channel 1 velocity curve 2
    f.rig.outgoing = [](const Bytes&) { return false; };  // the instrument hears nothing
    const std::size_t mark = f.Mark();

    f.Open(MidiFilterWindow::kName);

    QCOMPARE(f.PictureValue("Ch1i0"), 1);
    QCOMPARE(f.Text("Ch1v11"), QString("2"));
    QCOMPARE(f.Text("Ch16v11"), QString("_"));
    const auto sent = f.SentSince(mark);
    QVERIFY(!sent.empty());
    QCOMPARE(sent[0], *BuildRQ1(kDefaultDeviceId, {0x10, 0, 0x10, 0}, SizeDigits(12)));
    QVERIFY(f.Dt1sSince(mark).empty());
  }

  void midiFiltersOpenWithWhatTheInstrumentHolds() {
    Fixture f;
    f.rig.session.images.BuffImage[780] = 1;  // the image is out of date
    f.rig.instrument.Write({0x10, 0, 0x12, 7}, B({1}));   // channel 3 pan on
    f.rig.instrument.Write({0x10, 0, 0x1F, 11}, B({3}));  // channel 16 velocity curve 3
    const std::size_t mark = f.Mark();

    auto* window = f.Open<MidiFilterWindow>(MidiFilterWindow::kName);

    QVERIFY(window);
    QCOMPARE(window->Caption(), QString("Performance Midi Filters"));
    const auto sent = f.SentSince(mark);
    QCOMPARE(sent.size(), std::size_t{16});
    for (int n = 0; n < 16; ++n) {
      QCOMPARE(sent[static_cast<std::size_t>(n)],
               *BuildRQ1(kDefaultDeviceId, {0x10, 0, static_cast<Byte>(0x10 + n), 0}, SizeDigits(12)));
      QCOMPARE(GetBlockBytes(f.rig.session.images, Midi(n), 0, 12),
               f.rig.instrument.Read({0x10, 0, static_cast<Byte>(0x10 + n), 0}, 12));
    }
    QVERIFY(!f.rig.engine.chain.Waiting());
    QCOMPARE(f.PictureValue("Ch1i0"), 0);
    QCOMPARE(f.PictureValue("Ch3i7"), 1);
    QCOMPARE(f.Text("Ch16v11"), QString("3"));
    // The table is laid out from the catalogue: headings, channels and the twelve row labels.
    QCOMPARE(f.Text("MidiFilterl0"), QString("Program Change"));
    QCOMPARE(f.Text("MidiFilterl11"), QString("Velocity Curve Type"));
    QCOMPARE(f.Find<SwitchPicture>("Ch3i7")->accessibleName(), QString("Channel 3 Pan"));
  }

  void aFilterClickSendsOneDataSet_data() {
    QTest::addColumn<int>("channel");  // 1..16
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("imageByte");
    QTest::newRow("channel 3 pan") << 3 << 7 << 0 << 1 << 811;
    QTest::newRow("channel 16 hold-1 off") << 16 << 9 << 1 << 0 << 969;
    QTest::newRow("channel 1 program change") << 1 << 0 << 0 << 1 << 780;
  }
  void aFilterClickSendsOneDataSet() {
    QFETCH(int, channel);
    QFETCH(int, k);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(int, imageByte);
    Fixture f;
    f.Hold(Midi(channel - 1), k, B({before}));
    f.Open(MidiFilterWindow::kName);
    const QString name = QString("Ch%1i%2").arg(channel).arg(k);
    QCOMPARE(f.PictureValue(name), before);
    const std::size_t mark = f.Mark();

    f.Click(f.Find<SwitchPicture>(name));

    QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(Midi(channel - 1), k, B({after}))});
    QCOMPARE(f.rig.session.images.BuffImage[static_cast<std::size_t>(imageByte)], static_cast<Byte>(after));
    QCOMPARE(int{f.Instrument(Midi(channel - 1), k)}, after);
    QCOMPARE(f.PictureValue(name), after);
  }

  void velocityCurveStepsRoundToBlank() {
    Fixture f;
    f.Hold(Midi(4), 11, B({3}));
    f.Open(MidiFilterWindow::kName);
    auto* curve = f.Find<QLabel>("Ch5v11");
    const std::size_t mark = f.Mark();

    f.Click(curve);
    QCOMPARE(curve->text(), QString("4"));
    f.Click(curve);
    QCOMPARE(curve->text(), QString("_"));

    QCOMPARE(f.Dt1sSince(mark),
             (std::vector<Bytes>{f.Dt1(Midi(4), 11, B({4})), f.Dt1(Midi(4), 11, B({0}))}));
    QCOMPARE(f.rig.session.images.BuffImage[780 + 48 + 11], Byte{0});
    QCOMPARE(f.Instrument(Midi(4), 11), Byte{0});
  }

  void aPanelEditMovesTheFiltersAndSendsNothing() {
    Fixture f;
    f.Open(MidiFilterWindow::kName);
    const std::size_t mark = f.Mark();
    const std::size_t received = f.rig.instrument.GetCounters().dataSets;

    f.rig.instrument.PanelEdit({0x10, 0, 0x11, 2}, B({1}));   // channel 2 bender
    f.rig.instrument.PanelEdit({0x10, 0, 0x11, 11}, B({4}));  // channel 2 velocity curve
    f.rig.Run();

    QCOMPARE(f.PictureValue("Ch2i2"), 1);
    QCOMPARE(f.Text("Ch2v11"), QString("4"));
    QCOMPARE(f.Image(Midi(1), 2), Byte{1});
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(f.rig.instrument.GetCounters().dataSets, received);
  }

  void receiveButtonAsksForTheFiltersAgain() {
    Fixture f;
    auto* window = f.Open<MidiFilterWindow>(MidiFilterWindow::kName);
    f.rig.instrument.Write({0x10, 0, 0x16, 5}, B({1}));  // channel 7 modulation, unannounced
    QCOMPARE(f.PictureValue("Ch7i5"), 0);
    QPushButton* receive = window->ReceiveButton();
    QCOMPARE(receive->text(), QString("Receive"));
    QCOMPARE(receive->toolTip(), QString("Receive Performance Midi Filters Setting from XV"));
    const std::size_t requests = f.rig.instrument.GetCounters().requests;

    f.Click(receive);

    QCOMPARE(f.rig.instrument.GetCounters().requests, requests + 16);
    QCOMPARE(f.PictureValue("Ch7i5"), 1);
  }

  // --- Voice reserve ---------------------------------------------------------------------------

  void voiceReserveShowsTheRestAndLimitsTheSlider() {
    Fixture f;
    f.Hold(Common(), 16, B({10, 20, 30}));
    const std::size_t mark = f.Mark();
    auto* window = f.Open<VoiceReserveWindow>(VoiceReserveWindow::kName);
    QTableWidget* grid = window->Grid();

    QCOMPARE(f.windows.Find(VoiceReserveWindow::kName)->windowTitle(), QString("Voice Reserve  - rest: 4"));
    QCOMPARE(grid->item(0, 0)->text(), QString(" Voice Reserve 1"));
    QCOMPARE(grid->item(31, 0)->text(), QString(" Voice Reserve 32"));
    QCOMPARE(grid->item(2, 1)->text(), QString("30"));
    QCOMPARE(grid->item(3, 1)->text(), QString("0"));
    QVERIFY(!window->Slider()->isVisible());

    // The maximum is what the other parts leave; the row's own voices are not counted against
    // it.
    const struct {
      int row;
      int maximum;
      int value;
    } rows[] = {{3, 4, 0}, {2, 34, 30}, {0, 14, 10}};
    for (const auto& r : rows) {
      f.ClickRow(grid, r.row);
      QCOMPARE(window->SelectedPart(), r.row);
      QVERIFY(window->Slider()->isVisible());
      QCOMPARE(window->Slider()->maximum(), r.maximum);
      QCOMPARE(window->Slider()->value(), r.value);
    }
    QCOMPARE(f.Text("VoiceDesc"), QString(" Voice Reserve 1"));
    QVERIFY(f.SentSince(mark).empty());
  }

  void theSliderSetsTheReserve() {
    Fixture f;
    f.Hold(Common(), 16, B({10, 20, 30}));
    auto* window = f.Open<VoiceReserveWindow>(VoiceReserveWindow::kName);
    f.ClickRow(window->Grid(), 3);
    const std::size_t mark = f.Mark();

    window->Slider()->setValue(4);  // as a drag ends there
    f.rig.Run();

    QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(Common(), 19, B({4}))});
    QCOMPARE(f.rig.session.images.BuffImage[466], Byte{4});
    QCOMPARE(f.Instrument(Common(), 19), Byte{4});
    QCOMPARE(window->Grid()->item(3, 1)->text(), QString("4"));
    QCOMPARE(f.Text("VoiceValue"), QString("4"));
    QCOMPARE(window->Caption(), QString("Voice Reserve  - rest: 0"));
    f.ClickRow(window->Grid(), 0);
    QCOMPARE(window->Slider()->maximum(), 10);
  }

  void aFullPartShowsFullAndLeavesNothing() {
    Fixture f;
    auto* window = f.Open<VoiceReserveWindow>(VoiceReserveWindow::kName);
    QCOMPARE(window->Caption(), QString("Voice Reserve  - rest: 64"));
    const std::size_t mark = f.Mark();

    f.rig.instrument.PanelEdit({0x10, 0, 0, 0x15}, B({64}));  // part 6 full
    f.rig.Run();

    QCOMPARE(window->Grid()->item(5, 1)->text(), QString("FULL"));
    QCOMPARE(window->Caption(), QString("Voice Reserve  - rest: 0"));
    f.ClickRow(window->Grid(), 0);
    QCOMPARE(window->Slider()->maximum(), 0);
    f.ClickRow(window->Grid(), 5);
    QCOMPARE(window->Slider()->maximum(), 64);
    QCOMPARE(window->Slider()->value(), 64);
    QCOMPARE(f.Text("VoiceValue"), QString("FULL"));
    QVERIFY(f.SentSince(mark).empty());
  }

  // --- Keyboard zones --------------------------------------------------------------------------

  void zonesOpenFromTheImageAndPagesRedrawThem() {
    Fixture f;
    f.Hold(Part(0), 1, B({1}));
    f.Hold(Part(0), 23, B({36, 96}));
    f.Hold(Part(15), 23, B({0, 127}));
    f.Hold(Part(17), 23, B({48, 72}));
    f.Hold(Part(31), 23, B({60, 60}));
    const std::size_t mark = f.Mark();

    auto* window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);

    QVERIFY(window->PageButton(0)->isChecked());
    QCOMPARE(window->PageButton(0)->text(), QString("1 -16"));
    QCOMPARE(window->PageButton(1)->text(), QString("17 - 32"));
    QCOMPARE(f.Text("ZonePart0"), QString("1"));
    QCOMPARE(f.Text("ZoneLower0"), QString("C2"));
    QCOMPARE(f.Text("ZoneUpper0"), QString("C7"));
    QCOMPARE(f.PictureValue("ZoneSwitch0"), 1);
    QCOMPARE(f.Text("ZoneUpper15"), QString("G9"));
    QCOMPARE(window->Row(0)->Zone(), (PartZone{36, 96}));

    f.Click(window->PageButton(1));

    QVERIFY(window->PageButton(1)->isChecked() && !window->PageButton(0)->isChecked());
    QCOMPARE(f.Text("ZonePart0"), QString("17"));
    QCOMPARE(f.Text("ZonePart1"), QString("18"));
    QCOMPARE(f.Text("ZoneLower1"), QString("C3"));
    QCOMPARE(f.Text("ZoneUpper1"), QString("C5"));
    QCOMPARE(window->Row(1)->Zone(), (PartZone{48, 72}));
    QCOMPARE(f.Text("ZoneLower15"), QString("C4"));
    QCOMPARE(f.Text("ZoneUpper15"), QString("C4"));
    QCOMPARE(f.PictureValue("ZoneSwitch0"), 0);
    QVERIFY(f.SentSince(mark).empty());

    // The page outlives the window.
    f.windows.UnloadAll();
    window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    QVERIFY(window->PageButton(1)->isChecked());
    QCOMPARE(f.Text("ZonePart0"), QString("17"));
  }

  void draggingALimitSendsEachChangedKeyOnce() {
    Fixture f;
    f.Hold(Part(17), 23, B({48, 72}));
    auto* window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    f.Click(window->PageButton(1));
    ZoneRow* row = window->Row(1);
    QCOMPARE(row->Part(), 17);
    const KeyGeometry g = ZoneGeometry(*row);
    const int y = row->height() / 2;
    const int press = static_cast<int>(std::lround(MarkerX(g, row->Zone(), ZoneLimit::Upper)));
    // Where the pointer stands for a key when the marker was grabbed at `press`.
    const auto toward = [&](int from, int key) {
      return static_cast<int>(std::lround(press + SpanOf(g, key).Middle() - SpanOf(g, from).Middle()));
    };
    std::size_t mark = f.Mark();

    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(press, y));
    QVERIFY(row->Dragging());
    QCOMPARE(f.Text("ZoneStatus"), QString("Part 18 Keyboard Zone  Upper: C5"));
    for (int x = press; x >= toward(72, 69); --x) QTest::mouseMove(row, QPoint(x, y));
    QCOMPARE(f.Text("ZoneStatus"), QString("Part 18 Keyboard Zone  Upper: A4"));
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(toward(72, 69), y));
    f.rig.Run();

    QVERIFY(!row->Dragging());
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(Part(17), 24, B({71})), f.Dt1(Part(17), 24, B({70})),
                                                    f.Dt1(Part(17), 24, B({69}))}));
    QCOMPARE(f.Text("ZoneUpper1"), QString("A4"));
    QCOMPARE(f.rig.session.images.BuffImage[972 + 33 * 17 + 24], Byte{69});
    QCOMPARE(f.Instrument(Part(17), 24), Byte{69});
    QCOMPARE(f.Text("ZoneStatus"), QString("Part 18 Keyboard Zone"));

    // Below the lower limit: nothing moves, nothing is sent.
    mark = f.Mark();
    const int again = static_cast<int>(std::lround(MarkerX(g, row->Zone(), ZoneLimit::Upper)));
    QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(again, y));
    const int below = static_cast<int>(std::lround(again + SpanOf(g, 40).Middle() - SpanOf(g, 69).Middle()));
    QTest::mouseMove(row, QPoint(below, y));
    QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, QPoint(below, y));
    f.rig.Run();
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(row->Zone(), (PartZone{48, 69}));
    QCOMPARE(f.Instrument(Part(17), 24), Byte{69});
  }

  void zoneKeysMoveTheChosenLimit() {
    Fixture f;
    f.Hold(Part(0), 23, B({36, 96}));
    auto* window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    ZoneRow* row = window->Row(0);
    row->setFocus();
    QVERIFY(row->toolTip().contains("Left/Right one key"));
    const std::size_t mark = f.Mark();

    const struct {
      Qt::Key key;
      int index;  // the part offset sent, 0 for nothing
      int value;
    } steps[] = {
        {Qt::Key_Right, 23, 37},   {Qt::Key_Return, 0, 0},  {Qt::Key_Left, 24, 95},
        {Qt::Key_PageDown, 24, 83}, {Qt::Key_End, 24, 127}, {Qt::Key_Home, 24, 37},
        {Qt::Key_Home, 0, 0},       {Qt::Key_Enter, 0, 0},  {Qt::Key_Home, 23, 0},
        {Qt::Key_PageUp, 23, 12},
    };
    std::vector<Bytes> expected;
    for (const auto& s : steps) {
      QTest::keyClick(row, s.key);
      if (s.index) expected.push_back(f.Dt1(Part(0), s.index, B({s.value})));
    }
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(mark), expected);
    QCOMPARE(row->Zone(), (PartZone{12, 37}));
    QCOMPARE(f.Text("ZoneLower0"), QString("C0"));

    QTest::keyClick(row, Qt::Key_Down);
    QCOMPARE(window->focusWidget(), static_cast<QWidget*>(window->Row(1)));
  }

  void theReceiveSwitchFlipsAndHoverNamesWhatIsUnderThePointer() {
    Fixture f;
    f.Hold(Part(17), 23, B({48, 72}));
    auto* window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    f.Click(window->PageButton(1));
    const std::size_t mark = f.Mark();

    f.Click(window->ReceiveSwitch(1));
    QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(Part(17), 1, B({1}))});
    QCOMPARE(window->ReceiveSwitch(1)->Value(), 1);
    QCOMPARE(f.Instrument(Part(17), 1), Byte{1});

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->ReceiveSwitch(1), &enter);
    QCOMPARE(f.Text("ZoneStatus"), QString("Part 18 Midi Receive Switch"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->ReceiveSwitch(1), &leave);
    QCOMPARE(f.Text("ZoneStatus"), QString());

    ZoneRow* row = window->Row(1);
    const KeyGeometry g = ZoneGeometry(*row);
    const double y = row->height() / 2.0;
    Hover(row, QPointF(MarkerX(g, row->Zone(), ZoneLimit::Lower) + 1, y));
    QCOMPARE(f.Text("ZoneStatus"), QString("Part 18 Keyboard Zone"));
    QCOMPARE(row->cursor().shape(), Qt::SizeHorCursor);
    Hover(row, QPointF(SpanOf(g, 60).Middle(), y));
    QCOMPARE(row->cursor().shape(), Qt::ArrowCursor);
    QApplication::sendEvent(row, &leave);
    QCOMPARE(f.Text("ZoneStatus"), QString());
    Hover(row, QPointF(SpanOf(g, 60).Middle(), y));
    QEnterEvent overKeys(QPointF(5, 5), QPointF(5, 5), window->Keyboard()->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(window->Keyboard(), &overKeys);
    QCOMPARE(f.Text("ZoneStatus"), QString());
    QCOMPARE(f.SentSince(mark).size(), std::size_t{1});
  }

  void instrumentEditsMoveZonesAndSwitchesAndSendNothing() {
    Fixture f;
    f.Hold(Part(17), 23, B({48, 72}));
    f.Hold(Part(1), 23, B({0, 127}));
    auto* window = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    f.Click(window->PageButton(1));
    const std::size_t mark = f.Mark();

    f.rig.instrument.PanelEdit({0x10, 0, 0x31, 0x17}, B({50}));  // part 18 lower D3
    f.rig.instrument.PanelEdit({0x10, 0, 0x33, 0x01}, B({1}));   // part 20 receive on
    f.rig.instrument.PanelEdit({0x10, 0, 0x21, 0x18}, B({60}));  // part 2 upper, not shown
    f.rig.Run();

    QCOMPARE(window->Row(1)->Zone(), (PartZone{50, 72}));
    QCOMPARE(f.Text("ZoneLower1"), QString("D3"));
    QCOMPARE(f.PictureValue("ZoneSwitch3"), 1);
    QCOMPARE(f.Text("ZonePart1"), QString("18"));
    QCOMPARE(f.Text("ZoneUpper1"), QString("C5"));
    QVERIFY(f.SentSince(mark).empty());

    f.Click(window->PageButton(0));
    QCOMPARE(f.Text("ZoneUpper1"), QString("C4"));
    QVERIFY(f.SentSince(mark).empty());
  }

  // --- All three -------------------------------------------------------------------------------

  void typedKeysStayInTheWindowAndChangeNothing() {
    Fixture f;
    auto* zones = f.Open<KeyZoneWindow>(KeyZoneWindow::kName);
    auto* filters = f.Open<MidiFilterWindow>(MidiFilterWindow::kName);
    auto* voices = f.Open<VoiceReserveWindow>(VoiceReserveWindow::kName);
    f.ClickRow(voices->Grid(), 5);
    const std::size_t mark = f.Mark();

    const PartZone zone = zones->Row(3)->Zone();
    // Space and Enter act on a focused switch or value as a click does (in the program the
    // piano takes Space first), so only the grid is given a blank: a row's own words would
    // make a plain grid jump to that row.
    const struct {
      QWidget* body;
      QWidget* control;
      const char* typed;
    } targets[] = {
        {zones, zones->Row(3), "Voice2"},
        {filters, f.Find<SwitchPicture>("Ch2i4"), "Voice2"},
        {filters, f.Find<QLabel>("Ch2v11"), "Voice2"},
        {voices, voices->Grid(), " Voice Reserve 2"},
    };
    for (const auto& t : targets) {
      KeySpy spy;
      QWidget* frame = t.body->parentWidget();
      frame->installEventFilter(&spy);
      t.control->setFocus();
      QTest::keyClicks(t.control, t.typed);
      frame->removeEventFilter(&spy);
      QCOMPARE(spy.presses, 0);
    }
    QCOMPARE(voices->SelectedPart(), 5);
    QCOMPARE(zones->Row(3)->Zone(), zone);
    QCOMPARE(f.PictureValue("Ch2i4"), 0);
    QVERIFY(f.Dt1sSince(mark).empty());
  }

  void closingTheWindowsUnregistersThem() {
    Fixture f;
    const std::size_t before = f.rig.session.hub.WatchCount();
    f.Open(KeyZoneWindow::kName);
    f.Open(MidiFilterWindow::kName);
    f.Open(VoiceReserveWindow::kName);
    QVERIFY(f.rig.session.hub.WatchCount() > before + 192 + 32);
    f.windows.UnloadAll();
    QCOMPARE(f.rig.session.hub.WatchCount(), before);
  }

  // --- In the program --------------------------------------------------------------------------

  void theProgramOpensTheWindowsByName() {
    QTemporaryDir dir;
    QtScheduler scheduler;
    VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
    test::MessageCatcher messages;
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = false;
    Program program(options, ports, scheduler);
    program.Start();
    MainWindow& main = *program.Main();
    QTRY_VERIFY(main.Status().Text(1) == "ON-LINE" && !program.Engine().chain.Waiting());
    RegisterPerformanceToolWindows(main, program.GetSession(), &program.Engine().chain);
    ports.Instrument().Write({0x10, 0, 0x11, 7}, B({1}));  // channel 2 pan

    const struct {
      const char* name;
      const char* caption;
    } windows[] = {{"D_KeyZone", "Performance Keyboard Zones"},
                   {"D_MidiFilter", "Performance Midi Filters"},
                   {"D_Voices", "Voice Reserve  - rest: 64"}};
    for (const auto& w : windows) {
      QMdiSubWindow* frame = main.Windows().Show(w.name);
      QVERIFY(frame);
      QCOMPARE(frame->objectName(), QString(w.name));
      QCOMPARE(frame->windowTitle(), QString(w.caption));
      QVERIFY(qobject_cast<EditorBody*>(frame->widget()));
    }
    QTRY_COMPARE(main.findChild<SwitchPicture*>("Ch2i7")->Value(), 1);
    // Each opens somewhere else.
    QVERIFY(main.Windows().Find("D_KeyZone")->pos() != main.Windows().Find("D_MidiFilter")->pos());
    QVERIFY(main.Windows().Find("D_MidiFilter")->pos() != main.Windows().Find("D_Voices")->pos());
  }
};

}  // namespace
}  // namespace brenmar

QTEST_MAIN(brenmar::PerformanceToolsTest)
#include "performance_tools_test.moc"
