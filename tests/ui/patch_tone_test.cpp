// The patch tone windows, the S-Key list and the Split Key window against the virtual
// instrument, in process: what they fetch and show when they open, what one edit sends (in
// Patch mode and on a part's patch in Performance mode), that the instrument's own edits come
// back without an echo, and that the tone buttons switch every tone window.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTableView>
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

#include "core/editing/change_ops.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "e2e/instrument_rig.h"
#include "core/editing/envelope_shape.h"
#include "ui/editors/patch/envelope_window.h"
#include "ui/editors/patch/s_key_model.h"
#include "ui/editors/patch/s_key_windows.h"
#include "ui/editors/patch/tone_registration.h"
#include "ui/editors/patch/tone_windows.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui_test_support.h"
#include "window_rig.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

BlockRef Tone(int slot, int tone) { return BlockRef{Area::Patch, slot, kBlockRepeat32, tone}; }
BlockRef SKey(int slot, int key) { return BlockRef{Area::Patch, slot, kBlockSKey, key}; }

// A value of the parameter's range other than `now`.
int OtherValue(const ParamDef& def, int now) { return now == def.max ? def.min : def.max; }

// The tone windows in an MDI area, as the program opens them, talking to the virtual instrument.
struct Fixture : WindowRig {
  std::vector<int> pages;

  explicit Fixture(Mode mode = Mode::Patch, int part = 0) {
    rig.instrument.FillZero();
    rig.session.edit.EditMode = mode;
    rig.session.edit.CurrentPart = part;
    for (ChildWindowDef& def : ToneWindowDefs(rig.session, &rig.engine.chain, [this](int code) { pages.push_back(code); })) {
      windows.Define(std::move(def));
    }
    area.resize(1200, 900);
    area.show();
  }

  int Slot() const { return rig.session.edit.EditSlot(); }

  // The address of the first RQ1 since `mark`.
  Address FirstRequest(std::size_t mark) const {
    const auto requests = Commands(mark, kCommandRQ1);
    if (requests.empty()) return {};
    const Bytes& f = requests.front();
    return {f[6], f[7], f[8], f[9]};
  }


  int ControlValue(const QString& prefix, const ParamDef& def) {
    const QString index = QString::number(def.index);
    if (auto* slider = Find<ParamSlider>(prefix + "s" + index)) return slider->value();
    if (auto* vertical = Find<ParamSlider>(prefix + "h" + index)) return vertical->value();
    return -1;
  }
};

// Every parameter a detail window edits: its catalogue rows minus the wave selection.
std::vector<const ParamDef*> RowsOf(const ToneDetailLayout& layout) {
  std::vector<const ParamDef*> rows;
  for (const ParamDef& def : Catalogue(ParamGroup::Tone)) {
    if (def.control == ControlKind::WaveSelect) continue;
    for (const ToneSection& section : layout.sections) {
      if (section.Holds(def)) rows.push_back(&def);
    }
  }
  return rows;
}

}  // namespace

class PatchToneTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void detailWindowsCoverTheirPartOfTheCatalogue() {
    // Every tone parameter outside the wave block and the envelopes has a control in exactly
    // one detail window.
    std::vector<int> shown(GroupOf(ParamGroup::Tone).size, 0);
    for (const ToneDetailLayout& layout : ToneDetailLayouts()) {
      for (const ParamDef* def : RowsOf(layout)) ++shown[static_cast<std::size_t>(def->index)];
    }
    for (const ParamDef& def : Catalogue(ParamGroup::Tone)) {
      const bool envelope = def.index >= 58 && def.index <= 108;
      const bool wave = def.control == ControlKind::WaveSelect;
      QCOMPARE(shown[static_cast<std::size_t>(def.index)], envelope || wave ? 0 : 1);
    }
  }

  void openingFetchesTheToneAndShowsIt_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mode");
    QTest::newRow("overview pan") << "E_Tone" << 4 << int(Mode::Patch);
    QTest::newRow("tone parameters coarse") << "E_TonePar" << 1 << int(Mode::Patch);
    QTest::newRow("sends chorus") << "E_Send" << 13 << int(Mode::Performance);
    QTest::newRow("control switches") << "E_CntSw" << 30 << int(Mode::Patch);
    QTest::newRow("LFO 2 rate (two bytes)") << "E_LFO" << 124 << int(Mode::Performance);
  }
  void openingFetchesTheToneAndShowsIt() {
    QFETCH(QString, window);
    QFETCH(int, index);
    QFETCH(int, mode);
    Fixture f(static_cast<Mode>(mode), 5);
    f.rig.session.edit.CurrentTone = 1;
    const ParamDef& def = *FindParam(ParamGroup::Tone, index);
    const BlockRef ref = Tone(f.Slot(), 1);
    const int value = OtherValue(def, def.min + 1);
    f.rig.instrument.Write(ParamAddress(ref, index), EncodeValue(def.encoding, value));
    const std::size_t mark = f.Mark();

    QVERIFY(f.Open(window));

    QCOMPARE(f.FirstRequest(mark), ParamAddress(ref, 0));
    QVERIFY(f.Commands(mark, kCommandDT1).empty());
    QCOMPARE(f.Image(ref, def), EncodeValue(def.encoding, value));
    QCOMPARE(f.Text(window + "_v" + QString::number(index)), QString::fromStdString(DisplayText(def, value)));
    const QString caption = f.windows.Find(window)->windowTitle();
    QVERIFY2(window == "E_Tone" ? caption == "Patch Tone" : caption.startsWith(mode == int(Mode::Patch) ? "T:2 " : "T:2 [Part 6] "),
             qPrintable(caption));
  }

  void anEditSendsOneDataSetToTheEditedTone_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    QTest::addColumn<QByteArray>("address");  // of tone 3, index 0
    QTest::newRow("Patch mode") << int(Mode::Patch) << 0 << QByteArray("\x1F\x00\x24\x00", 4);
    QTest::newRow("Performance part 6") << int(Mode::Performance) << 5 << QByteArray("\x12\x20\x24\x00", 4);
  }
  void anEditSendsOneDataSetToTheEditedTone() {
    QFETCH(int, mode);
    QFETCH(int, part);
    QFETCH(QByteArray, address);
    Fixture f(static_cast<Mode>(mode), part);
    f.rig.session.edit.CurrentTone = 2;
    const BlockRef ref = Tone(f.Slot(), 2);
    QCOMPARE(ParamAddress(ref, 0), (Address{Byte(address[0]), Byte(address[1]), Byte(address[2]), Byte(address[3])}));
    int edits = 0;
    for (const ToneDetailLayout& layout : ToneDetailLayouts()) {
      f.Open(layout.name);
      const QString prefix = QString(layout.name) + "_";
      for (const ParamDef* def : RowsOf(layout)) {
        const QString row = prefix + QString::fromStdString(def->label);
        const int value = OtherValue(*def, DecodeValue(def->encoding, f.Image(ref, *def)));
        const std::size_t mark = f.Mark();
        QVERIFY2(f.UserEdit(prefix, *def, value), qPrintable(row));
        QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(ref, *def, value)});
        QCOMPARE(f.Instrument(ref, *def), EncodeValue(def->encoding, value));
        QVERIFY2(f.Text(prefix + "v" + QString::number(def->index)) == QString::fromStdString(DisplayText(*def, value)),
                 qPrintable(row));
        ++edits;
      }
    }
    QCOMPARE(edits, (11 + 1 + 6) + (5 + 5) + 16 + 2 * 13);
  }

  void aPanelChangeMovesTheControlAndSendsNothing() {
    Fixture f(Mode::Performance, 5);
    f.rig.session.edit.CurrentTone = 3;
    const BlockRef ref = Tone(5, 3);
    for (const ToneDetailLayout& layout : ToneDetailLayouts()) {
      f.Open(layout.name);
      const QString prefix = QString(layout.name) + "_";
      for (const ParamDef* def : RowsOf(layout)) {
        const QString row = prefix + QString::fromStdString(def->label);
        const int value = OtherValue(*def, DecodeValue(def->encoding, f.Image(ref, *def)));
        const std::size_t mark = f.Mark();
        f.rig.instrument.PanelEdit(ParamAddress(ref, def->index), EncodeValue(def->encoding, value));
        f.rig.Run();
        QVERIFY2(f.SentSince(mark).empty(), qPrintable(row));
        QVERIFY2(f.Text(prefix + "v" + QString::number(def->index)) == QString::fromStdString(DisplayText(*def, value)),
                 qPrintable(row));
        if (def->control != ControlKind::Menu) QCOMPARE(f.ControlValue(prefix, *def), value);
      }
    }
  }

  void aPanelChangeOfAnotherToneLeavesTheWindowsAlone() {
    Fixture f;
    f.Open("E_TonePar");
    const ParamDef& level = *FindParam(ParamGroup::Tone, 0);
    f.rig.instrument.PanelEdit(ParamAddress(Tone(32, 1), 0), Bytes{99});
    f.rig.Run();
    QCOMPARE(f.Image(Tone(32, 1), level), Bytes{99});
    QCOMPARE(f.Text("E_TonePar_v0"), QString("0"));
  }

  void toneButtonsSwitchEveryToneWindow() {
    Fixture f;
    const ParamDef& tvf = *FindParam(ParamGroup::Tone, 120);
    const ParamDef& coarse = *FindParam(ParamGroup::Tone, 1);
    const ParamDef& tvaTime = *FindParam(ParamGroup::Tone, LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone).TimeIndex(1));
    for (int t = 0; t < 4; ++t) {
      f.Hold(Tone(32, t), tvf, 10 + t);
      f.Hold(Tone(32, t), coarse, 40 + t);
      f.Hold(Tone(32, t), tvaTime, 70 + t);
    }
    auto* parameters = f.Open<ToneWindowBase>("E_TonePar");
    auto* overview = f.Open<ToneWindowBase>("E_Tone");
    auto* lfo = f.Open<ToneWindowBase>("E_LFO");
    QCOMPARE(f.Text("E_LFO_v120"), QString::fromStdString(DisplayText(tvf, 10)));
    const std::size_t mark = f.Mark();

    f.Click(lfo->Buttons()->Button(2));

    QCOMPARE(f.rig.session.edit.CurrentTone, 2);
    QCOMPARE(f.ControlValue("E_LFO_", tvf), 12);
    QCOMPARE(f.windows.Find("E_LFO")->windowTitle(), QString("T:3 LFO "));
    QCOMPARE(f.FirstRequest(mark), ParamAddress(Tone(32, 2), 0));
    QVERIFY(f.Commands(mark, kCommandDT1).empty());
    // The other windows show tone 3 at once, with its button pressed.
    QCOMPARE(f.ControlValue("E_TonePar_", coarse), 42);
    QCOMPARE(f.Text("E_Tone_v1"), QString::fromStdString(DisplayText(coarse, 42)));
    QCOMPARE(f.Text("E_Tone_number"), QString("TONE 3"));
    for (ToneWindowBase* window : {parameters, overview, lfo}) {
      for (int t = 0; t < 4; ++t) QCOMPARE(window->Buttons()->Button(t)->isChecked(), t == 2);
    }
    QCOMPARE(f.windows.Find("E_TonePar")->windowTitle(), QString("T:3 Patch Tone Parameters"));
    // The overview's TVA picture shows tone 3's first time.
    const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
    QCOMPARE(f.Find<EnvelopeThumbnail>("E_Tone_thumb42")->Values().times[0], 72);
    QCOMPARE(tva.TimeIndex(1), tvaTime.index);

    // An edit now goes to tone 3.
    const std::size_t editMark = f.Mark();
    QVERIFY(f.UserEdit("E_TonePar_", coarse, 64));
    QCOMPARE(f.SentSince(editMark), std::vector<Bytes>{f.Dt1(Tone(32, 2), coarse, 64)});
  }

  void overviewShowsWaveNamesAndOpensPages() {
    Fixture f;
    const ParamDef& right = *FindParam(ParamGroup::Tone, 48);
    const ParamDef& left = *FindParam(ParamGroup::Tone, 44);
    f.Hold(Tone(32, 0), left, 3);
    f.Hold(Tone(32, 0), right, 4);
    f.Open("E_Tone");
    const std::string leftName = WaveNameOf(f.rig.session, 0, 3);
    QVERIFY(!leftName.empty());
    QCOMPARE(f.Text("E_Tone_v44"), QString::fromStdString(leftName));
    QCOMPARE(f.Text("E_Tone_v48"), QString::fromStdString(WaveNameOf(f.rig.session, 0, 4)));

    const std::pair<const char*, int> clicks[] = {
        {"E_Tone_v48", 50}, {"E_Tone_v44", 50}, {"E_Tone_v0", 12}, {"E_Tone_v57", 12}, {"E_Tone_v13", 20},
        {"E_Tone_v21", 21}, {"E_Tone_v38", 22}, {"E_Tone_v110", 30}, {"E_Tone_v136", 31}, {"E_Tone_page41", 41},
        {"E_Tone_thumb40", 40}, {"E_Tone_thumb42", 42}, {"E_Tone_l13", 20}, {"E_Tone_l119", 30}, {"E_Tone_l1", 12},
    };
    for (const auto& [name, page] : clicks) {
      f.pages.clear();
      const std::size_t mark = f.Mark();
      f.Click(f.Find<QWidget>(name));
      QCOMPARE(f.pages, std::vector<int>{page});
      QVERIFY(f.SentSince(mark).empty());
    }
    // The group type and id open nothing.
    f.pages.clear();
    f.Click(f.Find<QWidget>("E_Tone_v39"));
    QVERIFY(f.pages.empty());
  }

  // The overview's group captions open their pages; so do the values of the tone delay mode and
  // the two LFO waveforms, which have their menus on those pages. The output assign opens its
  // menu where it is.
  void theOverviewsCaptionsAndMenuValuesOpenTheirPages() {
    Fixture f;
    f.Open("E_Tone");
    const std::pair<const char*, int> titles[] = {{"Wave", 12},          {"Send Level", 20}, {"Receive", 21},
                                                  {"Control Switch", 22}, {"LFO 1", 30},      {"LFO 2", 31}};
    for (const auto& [title, page] : titles) {
      f.pages.clear();
      f.ClickTitle("E_Tone", title);
      QCOMPARE(f.pages, std::vector<int>{page});
    }
    const std::pair<int, int> values[] = {{9, 12}, {109, 30}, {123, 31}};
    for (const auto& [index, page] : values) {
      f.pages.clear();
      auto* label = f.Find<ParamValueLabel>("E_Tone_v" + QString::number(index));
      f.Click(label);
      QCOMPARE(f.pages, std::vector<int>{page});
      QVERIFY(!label->Menu() || !label->Menu()->isVisible());
    }
    f.pages.clear();
    auto* output = f.Find<ParamValueLabel>("E_Tone_v17");
    f.Click(output);
    QVERIFY(f.pages.empty());
    QVERIFY(output->Menu() && output->Menu()->isVisible());
    output->Menu()->close();
  }

  void partialListShowsAndEditsTheSKeys() {
    Fixture f(Mode::Performance, 5);
    const ParamDef& dry = *FindParam(ParamGroup::SKey, 6);
    const ParamDef& mute = *FindParam(ParamGroup::SKey, 5);
    for (int k = 0; k < SKeyModel::kKeys; ++k) f.Hold(SKey(5, k), dry, k);
    f.Hold(SKey(5, 7), mute, 0);
    f.Hold(SKey(5, 8), mute, 12);
    auto* window = f.Open<PartialWindow>("G_Partial");
    SKeyModel* model = window->Model();
    QCOMPARE(model->rowCount(), 88);
    // Key, note, one column per catalogue entry, and the audition column last.
    QCOMPARE(model->columnCount(), SKeyModel::kFirstParam + static_cast<int>(Catalogue(ParamGroup::SKey).size()) + 1);
    QCOMPARE(SKeyModel::AuditionColumn(), model->columnCount() - 1);
    QCOMPARE(SKeyModel::IndexOfColumn(SKeyModel::AuditionColumn()), -1);
    QCOMPARE(model->Text(0, SKeyModel::kKey), QString("021"));
    QCOMPARE(model->Text(87, SKeyModel::kKey), QString("108"));
    QCOMPARE(model->Text(39, SKeyModel::kNote), QString("C4"));
    QCOMPARE(model->Text(70, SKeyModel::ColumnOfIndex(6)), QString("70"));
    QCOMPARE(model->Text(7, SKeyModel::ColumnOfIndex(5)), QString("OFF"));
    QCOMPARE(model->Text(8, SKeyModel::ColumnOfIndex(5)), QString("12"));

    // One edit per cell: one DT1 to that S-Key of part 6's patch.
    struct Edit {
      int sKey;
      int index;
      int value;
      QString text;
    };
    const Edit edits[] = {{40, 6, 127, "127"}, {0, 5, 31, "31"}, {87, 4, 1, ""}, {12, 11, 3, ""}, {50, 0, 1234, ""}};
    for (const Edit& e : edits) {
      const ParamDef& def = *FindParam(ParamGroup::SKey, e.index);
      const std::size_t mark = f.Mark();
      QVERIFY(model->setData(model->index(e.sKey, SKeyModel::ColumnOfIndex(e.index)), e.value));
      f.rig.Run();
      QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(SKey(5, e.sKey), def, e.value)});
      QCOMPARE(f.Instrument(SKey(5, e.sKey), def), EncodeValue(def.encoding, e.value));
      QCOMPARE(model->Value(e.sKey, e.index), e.value);
      if (!e.text.isEmpty()) QCOMPARE(model->Text(e.sKey, SKeyModel::ColumnOfIndex(e.index)), e.text);
    }
    QCOMPARE(ParamAddress(SKey(5, 40), 6), (Address{0x12, 0x20, 0x3A, 0x06}));
    // Out of range is refused and sends nothing.
    const std::size_t mark = f.Mark();
    QVERIFY(!model->setData(model->index(3, SKeyModel::ColumnOfIndex(5)), 32));
    QVERIFY(f.SentSince(mark).empty());
  }

  void theAuditionColumnPlaysItsRowWithoutChoosingIt() {
    Fixture f;
    std::vector<std::array<int, 3>> played;
    f.rig.session.hub.sendShort = [&played](Byte status, Byte note, Byte velocity) {
      played.push_back({status, note, velocity});
    };
    // The main window's keyboard plays on channel 4 with velocity 90.
    f.rig.session.player.SetPlayChannel(3);
    f.rig.session.player.SetPlayVelocity(90);
    auto* window = f.Open<PartialWindow>("G_Partial");
    QTableView* grid = window->Grid();
    grid->setCurrentIndex(window->Model()->index(10, SKeyModel::kKey));
    f.rig.Run();
    QCOMPARE(f.rig.session.edit.CurrentSKey, 10);

    // Held on row 39: key 60 sounds until the button comes up; the S-Key stays.
    const QModelIndex cell = window->Model()->index(39, SKeyModel::AuditionColumn());
    grid->scrollTo(cell);
    const QPoint at = grid->visualRect(cell).center();
    std::size_t mark = f.Mark();
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    f.rig.Run();
    QCOMPARE(played, (std::vector<std::array<int, 3>>{{0x93, 60, 90}}));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    f.rig.Run();
    QCOMPARE(played, (std::vector<std::array<int, 3>>{{0x93, 60, 90}, {0x83, 60, 90}}));
    QCOMPARE(f.rig.session.edit.CurrentSKey, 10);
    QCOMPARE(grid->currentIndex().row(), 10);
    QCOMPARE(f.Text("G_Partial_key"), QString("031:  G1"));
    QVERIFY(f.SentSince(mark).empty());

    // Entered from the keyboard it plays once; the next column of that row chooses the S-Key.
    played.clear();
    grid->setCurrentIndex(window->Model()->index(5, SKeyModel::AuditionColumn()));
    f.rig.Run();
    QCOMPARE(played, (std::vector<std::array<int, 3>>{{0x93, 26, 90}, {0x83, 26, 90}}));
    QCOMPARE(f.rig.session.edit.CurrentSKey, 10);
    mark = f.Mark();
    grid->setCurrentIndex(window->Model()->index(5, SKeyModel::ColumnOfIndex(6)));
    f.rig.Run();
    QCOMPARE(f.rig.session.edit.CurrentSKey, 5);
    QCOMPARE(f.FirstRequest(mark), ParamAddress(SKey(32, 5), 0));
  }

  void enteringARowMakesItsSKeyCurrentAndFetchesIt() {
    Fixture f;
    const ParamDef& reverb = *FindParam(ParamGroup::SKey, 10);
    f.rig.instrument.Write(ParamAddress(SKey(32, 30), 10), Bytes{77});
    auto* window = f.Open<PartialWindow>("G_Partial");
    f.Open("G_Split");
    const std::size_t mark = f.Mark();

    window->Grid()->setCurrentIndex(window->Model()->index(30, SKeyModel::ColumnOfIndex(6)));
    f.rig.Run();

    QCOMPARE(f.rig.session.edit.CurrentSKey, 30);
    QCOMPARE(f.FirstRequest(mark), ParamAddress(SKey(32, 30), 0));
    QCOMPARE(window->Model()->Text(30, SKeyModel::ColumnOfIndex(10)), QString("77"));
    QCOMPARE(f.Text("G_Partial_key"), QString("051:  D#3"));
    QCOMPARE(f.Text("G_Split_v10"), QString("77"));
    QCOMPARE(f.Text("G_Split_key"), QString("051: D#3"));
    QCOMPARE(f.windows.Find("G_Split")->windowTitle(), QString("S-Key:D#3 Split Key"));
    QCOMPARE(f.Image(SKey(32, 30), reverb), Bytes{77});
  }

  void splitKeyEditsTheCurrentSKeyAndFollowsThePanel_data() {
    QTest::addColumn<int>("index");
    for (const ParamDef& def : Catalogue(ParamGroup::SKey)) {
      QTest::newRow(def.label.c_str()) << def.index;
    }
  }
  void splitKeyEditsTheCurrentSKeyAndFollowsThePanel() {
    QFETCH(int, index);
    Fixture f(Mode::Performance, 5);
    f.rig.session.edit.CurrentSKey = 60;
    const ParamDef& def = *FindParam(ParamGroup::SKey, index);
    const BlockRef ref = SKey(5, 60);
    f.Open("G_Split");
    QCOMPARE(f.windows.Find("G_Split")->windowTitle(), QString("S-Key:A5 [Part 6] Split Key"));
    auto* list = f.Open<PartialWindow>("G_Partial");
    const int column = SKeyModel::ColumnOfIndex(index);

    const int value = OtherValue(def, 0);
    std::size_t mark = f.Mark();
    QVERIFY(f.UserEdit("G_Split_", def, value));
    QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(ref, def, value)});
    QCOMPARE(f.Instrument(ref, def), EncodeValue(def.encoding, value));
    QCOMPARE(list->Model()->Value(60, index), value);

    // The instrument's own change of the S-Key shown: both windows follow, nothing goes back.
    const int panel = def.min + 1;
    mark = f.Mark();
    f.rig.instrument.PanelEdit(ParamAddress(ref, index), EncodeValue(def.encoding, panel));
    f.rig.Run();
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(list->Model()->Value(60, index), panel);
    if (def.control != ControlKind::Menu) QCOMPARE(f.ControlValue("G_Split_", def), panel);
    QCOMPARE(f.Text("G_Split_v" + QString::number(index)), QString::fromStdString(DisplayText(def, panel)));
    QCOMPARE(list->Model()->data(list->Model()->index(60, column)).toString().isEmpty(), false);
  }

  void editingAGridCellKeepsToTheRangeAndSendsOnce_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("mute group, above its range") << 5 << 99 << 31;
    QTest::newRow("dry send") << 6 << 100 << 100;
    QTest::newRow("output assign, a menu") << 11 << 2 << 2;
  }
  void editingAGridCellKeepsToTheRangeAndSendsOnce() {
    QFETCH(int, index);
    QFETCH(int, typed);
    QFETCH(int, stored);
    Fixture f;
    auto* window = f.Open<PartialWindow>("G_Partial");
    const ParamDef& def = *FindParam(ParamGroup::SKey, index);
    const QModelIndex cell = window->Model()->index(20, SKeyModel::ColumnOfIndex(index));
    window->Grid()->setCurrentIndex(cell);
    f.rig.Run();
    const std::size_t mark = f.Mark();
    window->Grid()->edit(cell);
    QWidget* editor = window->Grid()->findChild<QSpinBox*>();
    if (!editor) editor = window->Grid()->findChild<QComboBox*>();
    QVERIFY(editor);
    if (auto* box = qobject_cast<QSpinBox*>(editor)) {
      QCOMPARE(box->maximum(), def.max);
      box->setValue(typed);
    } else {
      auto* list = qobject_cast<QComboBox*>(editor);
      QVERIFY(list);
      QCOMPARE(list->count(), def.max - def.min + 1);
      QCOMPARE(list->itemText(typed), QString::fromStdString(DisplayText(def, typed)));
      list->setCurrentIndex(list->findData(typed));
    }
    // What Enter in the editor does: the delegate hands the value to the grid.
    window->Grid()->itemDelegate()->setModelData(editor, window->Model(), cell);
    f.rig.Run();
    QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(SKey(32, 20), def, stored)});
    QCOMPARE(f.Instrument(SKey(32, 20), def), EncodeValue(def.encoding, stored));
    QCOMPARE(window->Model()->Value(20, index), stored);
  }

  void theOverviewStepsAsideForARhythmSet() {
    Fixture f(Mode::Rhythm);
    const std::size_t mark = f.Mark();
    f.windows.Show("E_Tone");
    f.rig.Run();
    QTRY_VERIFY(!f.windows.Find("E_Tone")->isVisible());
    QVERIFY(f.SentSince(mark).empty());
  }

  void theKeyboardPicksAnSKey() {
    Fixture f;
    auto* window = f.Open<PartialWindow>("G_Partial");
    SKeyKeyboard* keys = window->Keyboard();
    QVERIFY(keys->width() > 88);
    // White and black keys, the two ends, and a white key beside a black one.
    for (int sKey : {0, 1, 39, 40, 42, 86, 87, 3}) {
      const std::size_t mark = f.Mark();
      QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, keys->CentreOf(sKey));
      f.rig.Run();
      QCOMPARE(f.rig.session.edit.CurrentSKey, sKey);
      QCOMPARE(keys->Current(), sKey);
      QCOMPARE(window->Grid()->currentIndex().row(), sKey);
      QCOMPARE(f.FirstRequest(mark), ParamAddress(SKey(32, sKey), 0));
    }
    // From the computer keyboard.
    const std::pair<Qt::Key, int> steps[] = {{Qt::Key_Right, 4}, {Qt::Key_Left, 3}, {Qt::Key_End, 87},
                                             {Qt::Key_Right, 87}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
    for (const auto& [key, expected] : steps) {
      QTest::keyClick(keys, key);
      f.rig.Run();
      QCOMPARE(f.rig.session.edit.CurrentSKey, expected);
      QCOMPARE(keys->Current(), expected);
    }
  }

  // --- In the program --------------------------------------------------------------------------

  void theProgramOpensTheTonePagesFromTheOverview() {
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
    RegisterToneWindows(main, program.GetSession(), &program.Engine().chain);
    ports.Instrument().Write({0x1F, 0, 0x20, 13}, Bytes{111});  // tone 1's chorus send

    main.SelectView(2);
    main.Windows().Show("E_Tone");
    QVERIFY(qobject_cast<ToneOverviewWindow*>(main.Windows().Find("E_Tone")->widget()));
    QTRY_COMPARE(main.findChild<QLabel*>("E_Tone_v13")->text(), QString("111"));

    // A value of the overview opens its page, which shows the same tone.
    QTest::mouseClick(main.findChild<QLabel*>("E_Tone_v13"), Qt::LeftButton);
    QMdiSubWindow* sends = main.Windows().Find("E_Send");
    QVERIFY(sends && sends->isVisible());
    QVERIFY(qobject_cast<ToneDetailWindow*>(sends->widget()));
    QCOMPARE(sends->windowTitle(), QString("T:1 Sends and Receive"));
    QTRY_COMPARE(main.findChild<ParamSlider*>("E_Send_s13")->value(), 111);
  }

  void splitKeyNamesTheSample() {
    Fixture f;
    f.rig.session.edit.CurrentSKey = 2;
    const ParamDef& sample = *FindParam(ParamGroup::SKey, 0);
    f.Hold(SKey(32, 2), sample, 0);
    f.Open("G_Split");
    QCOMPARE(f.Text("G_Split_sample"), QString::fromStdString(WaveNameOf(f.rig.session, 3, 0)));
    f.Click(f.Find<QWidget>("G_Split_sample"));
    QCOMPARE(f.pages, std::vector<int>{50});
  }

  // The sample number's value opens the wave selector for a sample and sends nothing; the
  // slider reaches as far as the sample name list goes.
  void splitKeysSampleNumberOpensTheWaveSelector() {
    Fixture f;
    f.rig.session.edit.CurrentSKey = 4;
    auto* window = f.Open<SplitKeyWindow>("G_Split");
    QVERIFY(window);
    auto* slider = f.Find<ParamSlider>("G_Split_s0");
    QVERIFY(slider);
    QCOMPARE(slider->maximum(), f.rig.session.banks.SampleCount());
    const std::size_t mark = f.Mark();
    f.Click(f.Find<QWidget>("G_Split_v0"));
    QCOMPARE(f.pages, std::vector<int>{50});
    QCOMPARE(f.rig.session.edit.WavSelType, WaveSelectKind::SKey);
    QCOMPARE(slider->value(), 0);
    QVERIFY(f.Dt1sSince(mark).empty());

    QTemporaryDir dir;
    const QString path = dir.filePath("samples.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int n = 1; n <= 300; ++n) file.write(QString("Sample %1\n").arg(n).toUtf8());
    file.close();
    QVERIFY(f.rig.session.banks.LoadSampleNames(path.toStdString()));
    QVERIFY(f.rig.session.banks.SampleCount() < 300);
    window->Activate();
    QCOMPARE(slider->maximum(), f.rig.session.banks.SampleCount());
  }
};

}  // namespace brenmar

QTEST_MAIN(brenmar::PatchToneTest)
#include "patch_tone_test.moc"
