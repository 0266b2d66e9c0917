// The main window's mixer against the virtual instrument, in process: a slider move is one data
// set to the right part, tone or wave; choosing a row shows the image and sends nothing; the
// mixer and the editor windows follow each other; the group slider moves all four.
#include <QListWidget>
#include <QMdiArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QtTest>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/mixer_rows.h"
#include "core/editing/refresh.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "ui/editors/patch/tone_registration.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/shell/mixer_panel.h"
#include "ui/widgets/param_widgets.h"
#include "ui_test_support.h"
#include "window_rig.h"

namespace brenmar {
namespace {

using test::HandleCentre;

// Searches the kind's mixer rows in order and returns the position of the first row whose index
// matches, or -1 if none does; the tests pass that position both to the list widget and back into
// MixRows.
int RowOf(MixerKind kind, int index) {
  const auto rows = MixRows(kind);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].index == index) return static_cast<int>(r);
  }
  return -1;
}

// The mixer panel beside the tone windows and the part list, as in the main window.
struct Fixture : WindowRig {
  // The panel shares the rig's session with the editor windows defined below, which is what lets
  // the tests check that mixer and editors follow each other.
  MixerPanel panel{rig.session};

  explicit Fixture(Mode mode) {
    // Zeroing the instrument first gives every unit a known start of 0, so later checks such as an
    // untouched slider still reading 0 hold.
    rig.instrument.FillZero();
    rig.session.edit.EditMode = mode;
    // The tone windows are only defined here, with a callback that does nothing; tests that need
    // one open it with Open.
    for (ChildWindowDef& def : ToneWindowDefs(rig.session, &rig.engine.chain, [](int) {})) {
      windows.Define(std::move(def));
    }
    windows.Define({PartListWindow::kName, PartListWindow::kCaption, QSize(700, 500), QPoint(0, 0),
                    [this] { return new PartListWindow(rig.session, nullptr); }});
    area.resize(1200, 700);
    area.show();
    panel.resize(1200, 260);
    // ShowFor is given the same mode set on the session just above, so the strip shown matches the
    // edit mode.
    panel.ShowFor(mode);
    panel.show();
  }

  MixerStrip* Strip(MixerKind kind) { return panel.Strip(kind); }
  // As a click on the list does.
  void Choose(MixerKind kind, int index) {
    // Selecting the list row programmatically stands in for the click; Run then lets the strip
    // load the row from the image before the test goes on.
    Strip(kind)->Rows()->setCurrentRow(RowOf(kind, index));
    rig.Run();
  }
  // What the editor's image and the instrument both hold, as after an earlier transfer.
  void Hold(const ParamKey& key, int value) {
    const ParamDef& def = DefOf(key);
    // The block comes from the session's edited target for this key, the same lookup the tests
    // repeat when reading back, so image and instrument get the value at one address.
    const BlockRef ref = BlockOfTarget(EditedTarget(rig.session, key.group, InstanceOf(rig.session, key)));
    const Bytes bytes = EncodeValue(def.encoding, value);
    PutBlockBytes(rig.session.images, ref, key.index, bytes);
    // Writing the same bytes to the instrument means a later read of the instrument only differs
    // if the mixer sent something.
    rig.instrument.Write(ParamAddress(ref, key.index), bytes);
  }
};

// Each int is cast to a single Byte, so the expected data can be written as small literals.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

class MixerTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void aMoveSendsOneDataSetToItsUnit_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<Bytes>("address");
    QTest::addColumn<Bytes>("data");
    const int perf = int(Mode::Performance), patch = int(Mode::Patch), rhythm = int(Mode::Rhythm);
    const int parts = int(MixerKind::Parts), tones = int(MixerKind::Tones), waves = int(MixerKind::Waves);
    QTest::newRow("part 1 level") << perf << parts << 7 << 0 << 0 << 100 << B({0x10, 0, 0x20, 0x07}) << B({100});
    QTest::newRow("part 20 pan") << perf << parts << 8 << 19 << 0 << 3 << B({0x10, 0, 0x33, 0x08}) << B({3});
    // The two data bytes split the value in sixteens, as both two-byte rows show: 128 = 8×16 + 0
    // and 149 = 9×16 + 5.
    QTest::newRow("part 32 portamento time, two bytes")
        << perf << parts << 15 << 31 << 0 << 128 << B({0x10, 0, 0x3F, 0x0F}) << B({8, 0});
    QTest::newRow("tone 3 delay time, two bytes")
        << patch << tones << 10 << 2 << 0 << 149 << B({0x1F, 0, 0x24, 0x0A}) << B({9, 5});
    QTest::newRow("tone 4 cutoff") << patch << tones << 73 << 3 << 0 << 77 << B({0x1F, 0, 0x26, 0x49}) << B({77});
    // Both wave rows depend on CurrentKey, which the test sets from the key column before choosing
    // the row, so key 56 and key 0 send to different addresses.
    QTest::newRow("key 56 wave 4 level")
        << rhythm << waves << 57 << 3 << 56 << 90 << B({0x1F, 0x11, 0x01, 0x10}) << B({90});
    QTest::newRow("key 0 wave 1 coarse tune")
        << rhythm << waves << 52 << 0 << 0 << 100 << B({0x1F, 0x10, 0x10, 0x34}) << B({100});
  }
  void aMoveSendsOneDataSetToItsUnit() {
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(int, unit);
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(Bytes, address);
    QFETCH(Bytes, data);
    Fixture f(static_cast<Mode>(mode));
    // The key is set before Choose so the wave row is loaded for that key; the part and tone rows
    // pass 0.
    f.rig.session.edit.CurrentKey = key;
    const auto mixer = static_cast<MixerKind>(kind);
    f.Choose(mixer, index);
    QSlider* slider = f.Strip(mixer)->Slider(unit);
    // A chosen row must enable the unit's slider; with no row chosen it stays disabled.
    QVERIFY(slider->isEnabled());
    // Mark records the sent log's position so only messages after it are compared.
    const std::size_t mark = f.Mark();

    slider->setValue(value);
    f.rig.Run();

    const Address at{address[0], address[1], address[2], address[3]};
    // Exactly one data set, and the instrument then holds the same bytes at that address.
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(at, data)}));
    QCOMPARE(f.rig.instrument.Read(at, data.size()), data);
    // The definition is found through the same row and unit as the slider, so the label is checked
    // against that parameter's own display text.
    const ParamDef& def = DefOf(MixerKey(mixer, MixRows(mixer)[RowOf(mixer, index)], unit));
    QCOMPARE(f.Strip(mixer)->ValueLabel(unit)->text(), QString::fromStdString(DisplayText(def, value)));
    QCOMPARE(f.Strip(mixer)->ValueLabel(unit)->toolTip(), slider->toolTip());

    // A key step on the focused slider is one more data set, of the next value.
    const std::size_t step = f.Mark();
    // Focus is needed for the key click to reach the slider; Key_Down lowers the value by one
    // step.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Down);
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(step).size(), std::size_t{1});
    QCOMPARE(slider->value(), value - 1);
  }

  void choosingARowShowsTheImageAndSendsNothing() {
    struct Case {
      Mode mode;
      MixerKind kind;
      int index;
    };
    for (const Case& c : {Case{Mode::Performance, MixerKind::Parts, 28}, Case{Mode::Patch, MixerKind::Tones, 10},
                          Case{Mode::Rhythm, MixerKind::Waves, 53}}) {
      Fixture f(c.mode);
      // CurrentKey only matters for the Waves case; it makes the rhythm row address key 40.
      f.rig.session.edit.CurrentKey = 40;
      const MixerRow& row = MixRows(c.kind)[RowOf(c.kind, c.index)];
      const ParamDef& def = MixerDef(c.kind, row);
      const int units = MixerUnitCount(c.kind);
      // Holding def.max - u gives each unit a different value, so a slider showing another unit's
      // value would fail.
      for (int u = 0; u < units; ++u) f.Hold(MixerKey(c.kind, row, u), def.max - u);
      const std::size_t mark = f.Mark();

      f.Choose(c.kind, c.index);

      // Choosing a row only reads the editor's image; nothing may go to the instrument.
      QVERIFY(f.SentSince(mark).empty());
      MixerStrip* strip = f.Strip(c.kind);
      for (int u = 0; u < units; ++u) {
        QCOMPARE(strip->Slider(u)->minimum(), def.min);
        QCOMPARE(strip->Slider(u)->maximum(), def.max);
        QCOMPARE(strip->Slider(u)->value(), def.max - u);
        QCOMPARE(strip->ValueLabel(u)->text(), QString::fromStdString(DisplayText(def, def.max - u)));
      }
    }
  }

  void theRhythmMixerFollowsTheCurrentKey() {
    Fixture f(Mode::Rhythm);
    f.rig.session.edit.CurrentKey = 10;
    // The row is chosen while key 10 is current; the plain field write that follows only gives
    // Hold key 11 to store under.
    f.Choose(MixerKind::Waves, 57);
    f.rig.session.edit.CurrentKey = 11;
    // Each wave's level sits 29 offsets past the previous one: 57, 86, 115, 144.
    for (int w = 0; w < 4; ++w) f.Hold({ParamGroup::RhythmTone, 11, 57 + 29 * w}, 20 + w);
    const std::size_t mark = f.Mark();

    // The sliders are checked only after SetCurrentKey, which must reload the chosen row for key
    // 11 and show 20, 21, 22, 23.
    SetCurrentKey(f.rig.session, 11);
    for (int w = 0; w < 4; ++w) QCOMPARE(f.Strip(MixerKind::Waves)->Slider(w)->value(), 20 + w);
    f.Strip(MixerKind::Waves)->Slider(1)->setValue(5);
    f.rig.Run();
    // Slider 1 is the second wave, so its level is at offset 57 + 29 in key 11's block.
    const Address level2 = ParamAddress(BlockRef{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 11}, 57 + 29);
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(level2, B({5}))}));
  }

  void mixerAndToneEditorsFollowEachOther_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("index");
    QTest::newRow("tone parameters level") << "E_TonePar" << "E_TonePar_h0" << 0;
    QTest::newRow("sends chorus") << "E_Send" << "E_Send_s13" << 13;
  }
  void mixerAndToneEditorsFollowEachOther() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, index);
    Fixture f(Mode::Patch);
    // With tone 1 current, the editor's control and the mixer's unit 1 address the same parameter.
    SetCurrentTone(f.rig.session, 1);
    f.Open(window);
    f.Choose(MixerKind::Tones, index);
    auto* editor = f.Find<ParamSlider>(control);
    QVERIFY(editor);
    QSlider* mixer = f.Strip(MixerKind::Tones)->Slider(1);

    std::size_t mark = f.Mark();
    mixer->setValue(90);
    f.rig.Run();
    // Each direction carries exactly one data set; the side that follows must not send again.
    QCOMPARE(editor->value(), 90);
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});

    mark = f.Mark();
    editor->setValue(33);
    f.rig.Run();
    QCOMPARE(mixer->value(), 33);
    QCOMPARE(f.Strip(MixerKind::Tones)->ValueLabel(1)->text(), QString("33"));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
    // The other tones' sliders stay where they were.
    QCOMPARE(f.Strip(MixerKind::Tones)->Slider(0)->value(), 0);
  }

  void mixerAndPartListFollowEachOther() {
    Fixture f(Mode::Performance);
    auto* list = f.Open<PartListWindow>(PartListWindow::kName);
    QVERIFY(list);
    f.Choose(MixerKind::Parts, 7);
    // The part list column for offset 7 shows the same parameter as mixer row 7, and list row 24
    // pairs with unit 24.
    const int column = PartListModel::ColumnOfOffset(7);

    std::size_t mark = f.Mark();
    f.Strip(MixerKind::Parts)->Slider(24)->setValue(111);
    f.rig.Run();
    QCOMPARE(list->Model()->Text(24, column), QString("111"));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});

    mark = f.Mark();
    // Going through the model's setData is the list's own edit path, so the mixer must follow
    // without a second send.
    list->Model()->setData(list->Model()->index(24, column), 12);
    f.rig.Run();
    QCOMPARE(f.Strip(MixerKind::Parts)->Slider(24)->value(), 12);
    QCOMPARE(f.Strip(MixerKind::Parts)->ValueLabel(24)->text(), QString("12"));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
  }

  // The instrument's panel edits reach the mixer's strip of the tone they change, current tone
  // or not.
  void aPanelEditMovesTheMixerAndSendsNothing() {
    Fixture f(Mode::Patch);
    f.Choose(MixerKind::Tones, 0);
    const std::size_t mark = f.Mark();
    SetCurrentTone(f.rig.session, 1);
    // PanelEdit stands for an edit made on the instrument; the tone's level is then expected to
    // reach the mixer while nothing goes out.
    f.rig.instrument.PanelEdit({0x1F, 0, 0x22, 0x00}, B({55}));  // tone 2 level
    f.rig.instrument.PanelEdit({0x1F, 0, 0x26, 0x00}, B({77}));  // tone 4 level, not the current tone
    f.rig.Run();
    QCOMPARE(f.Strip(MixerKind::Tones)->Slider(1)->value(), 55);
    QCOMPARE(f.Strip(MixerKind::Tones)->ValueLabel(1)->text(), QString("55"));
    QCOMPARE(f.Strip(MixerKind::Tones)->Slider(3)->value(), 77);
    // Tone 1's unit, not touched by either edit, keeps the zero from the fixture.
    QCOMPARE(f.Strip(MixerKind::Tones)->Slider(0)->value(), 0);
    QVERIFY(f.SentSince(mark).empty());
  }

  void aWholeBlockReceivedRefreshesTheShownRow() {
    struct Case {
      Mode mode;
      MixerKind kind;
      int index;
      int unit;
      BlockRef block;
    };
    const Case cases[] = {
        {Mode::Patch, MixerKind::Tones, 73, 2, {Area::Patch, kPatchModeSlot, kBlockRepeat32, 2}},
        {Mode::Performance, MixerKind::Parts, 29, 21, {Area::Performance, 0, kBlockRepeat32, 21}},
        {Mode::Rhythm, MixerKind::Waves, 54, 3, {Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 0}},
    };
    for (const Case& c : cases) {
      Fixture f(c.mode);
      f.Choose(c.kind, c.index);
      const ParamKey key = MixerKey(c.kind, MixRows(c.kind)[RowOf(c.kind, c.index)], c.unit);
      const std::size_t mark = f.Mark();
      // As a transfer stores a whole block and refreshes the views of it.
      PutBlockBytes(f.rig.session.images, c.block, key.index, B({101}));
      // PutBlockBytes alone changes only the image; RefreshStoredBlock is what makes the shown row
      // reread it, and that refresh must not send anything back.
      RefreshStoredBlock(f.rig.session, c.block);
      f.rig.Run();
      QCOMPARE(f.Strip(c.kind)->Slider(c.unit)->value(), 101);
      QVERIFY(f.SentSince(mark).empty());
    }
  }

  void theGroupSliderMovesEachUnitOnce_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::newRow("tones") << int(MixerKind::Tones) << 0;
    QTest::newRow("waves") << int(MixerKind::Waves) << 57;
  }
  void theGroupSliderMovesEachUnitOnce() {
    QFETCH(int, kind);
    QFETCH(int, index);
    const auto mixer = static_cast<MixerKind>(kind);
    // The group slider is tested for Tones and Waves only; the Parts strip's Group may be null, as
    // the empty-row test allows for.
    Fixture f(mixer == MixerKind::Tones ? Mode::Patch : Mode::Rhythm);
    const MixerRow& row = MixRows(mixer)[RowOf(mixer, index)];
    const int start[4] = {60, 100, 127, 10};
    // Four different starting values, one at 127, show how the group move shifts each unit.
    for (int u = 0; u < 4; ++u) f.Hold(MixerKey(mixer, row, u), start[u]);
    f.Choose(mixer, index);
    QSlider* group = f.Strip(mixer)->Group();
    QVERIFY(group->isEnabled());
    QCOMPARE(group->value(), 64);

    std::size_t mark = f.Mark();
    // Pressing on the handle starts a drag, so each setSliderPosition below counts as a step of
    // it.
    QTest::mousePress(group, Qt::LeftButton, Qt::NoModifier, HandleCentre(group));
    group->setSliderPosition(67);  // the drag passes over 67 on its way
    group->setSliderPosition(70);
    QTest::mouseRelease(group, Qt::LeftButton, Qt::NoModifier, HandleCentre(group));
    f.rig.Run();
    // Each unit moves by the group's change from 64 to 70, that is +6 (60→66, 100→106, 10→16),
    // while the unit at 127 stays. At 67 the same three moved by +3.
    const int moved[4] = {66, 106, 127, 16};
    for (int u = 0; u < 4; ++u) QCOMPARE(f.Strip(mixer)->Slider(u)->value(), moved[u]);
    // Two positions, three units that could move at each: six data sets, the last three the
    // final values, and the instrument holds them.
    const auto sent = f.Dt1sSince(mark);
    // Three units changing at each of two positions gives the six data sets; the unit at 127 sends
    // none.
    QCOMPARE(sent.size(), std::size_t{6});
    for (int u = 0; u < 4; ++u) {
      const ParamKey key = MixerKey(mixer, row, u);
      const BlockRef ref = BlockOfTarget(EditedTarget(f.rig.session, key.group, InstanceOf(f.rig.session, key)));
      QCOMPARE(f.rig.instrument.Read(ParamAddress(ref, key.index), 1), B({moved[u]}));
    }

    // The right button puts the group's value on the units that differ.
    mark = f.Mark();
    // All four units differ from 70 (66, 106, 127, 16), so the right click sends four data sets
    // and leaves each slider at 70.
    QTest::mouseClick(group, Qt::RightButton, Qt::NoModifier, HandleCentre(group));
    f.rig.Run();
    for (int u = 0; u < 4; ++u) QCOMPARE(f.Strip(mixer)->Slider(u)->value(), 70);
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{4});
  }

  void clickingAValueLabelCyclesItsSlider() {
    Fixture f(Mode::Patch);
    f.Choose(MixerKind::Tones, 0);
    const std::size_t mark = f.Mark();
    QLabel* label = f.Strip(MixerKind::Tones)->ValueLabel(2);
    QTest::mouseClick(label, Qt::LeftButton);
    f.rig.Run();
    // Starting from the zero fill, one click on unit 2's label sets its slider to 63, sends one
    // data set and updates the label to match.
    QCOMPARE(f.Strip(MixerKind::Tones)->Slider(2)->value(), 63);
    QCOMPARE(label->text(), QString("63"));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
  }

  void withNoRowChosenNothingHappens() {
    for (MixerKind kind : {MixerKind::Parts, MixerKind::Tones, MixerKind::Waves}) {
      Fixture f(kind == MixerKind::Parts ? Mode::Performance : kind == MixerKind::Tones ? Mode::Patch : Mode::Rhythm);
      MixerStrip* strip = f.Strip(kind);
      QCOMPARE(strip->ChosenRow(), -1);
      const std::size_t mark = f.Mark();
      for (int u = 0; u < MixerUnitCount(kind); ++u) {
        QVERIFY(!strip->Slider(u)->isEnabled());
        // setValue still changes a disabled QSlider, so an empty log shows the strip itself drops
        // moves made with no row chosen.
        strip->Slider(u)->setValue(5);
      }
      // Only strips that have a group slider are checked; for the others Group returns null.
      if (QSlider* group = strip->Group()) {
        QVERIFY(!group->isEnabled());
        group->setValue(90);
        QTest::mouseClick(group, Qt::RightButton);
      }
      // Switching the panel's mode must also send nothing when no row has been chosen.
      f.panel.ShowFor(Mode::Performance);
      f.rig.Run();
      QVERIFY(f.SentSince(mark).empty());
    }
  }

  void theModeChoosesTheMixer() {
    Fixture f(Mode::Patch);
    QVERIFY(f.Strip(MixerKind::Tones)->isVisible());
    QVERIFY(!f.Strip(MixerKind::Waves)->isVisible());
    // The session's mode is set as well as the panel's, as the fixture does, before the strips'
    // visibility is checked.
    f.rig.session.edit.EditMode = Mode::Rhythm;
    f.panel.ShowFor(Mode::Rhythm);
    QVERIFY(!f.Strip(MixerKind::Tones)->isVisible());
    QVERIFY(f.Strip(MixerKind::Waves)->isVisible());
    // The Parts strip stays hidden in Rhythm mode as well as in Patch mode.
    QVERIFY(!f.Strip(MixerKind::Parts)->isVisible());
  }
};

}  // namespace
}  // namespace brenmar

// QTEST_MAIN builds the Qt application the widgets need and runs each private slot as a test.
QTEST_MAIN(brenmar::MixerTest)
#include "mixer_test.moc"
