// One gesture of the user is one undo step, in the whole program against its built-in
// instrument: each drag, cell commit and rename done with the mouse and the keys on the real
// windows adds exactly one step to its area's history, Undo puts the area's bytes back as they
// were before it and Redo brings the edit back. A control that goes or hides mid-drag leaves no
// step open; the main window's keys and every editor's pop-up menu reach the same history.
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/clipboard/send_queue.h"
#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/envelope_shape.h"
#include "core/editing/mixer_rows.h"
#include "core/editing/tmt_zones.h"
#include "core/history/edit_history.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "program_rig.h"
#include "ui/editors/patch/envelope_window.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/patch/s_key_model.h"
#include "ui/editors/patch/s_key_windows.h"
#include "ui/editors/patch/tmt_window.h"
#include "ui/editors/performance/key_zone_window.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/editors/performance/voice_reserve_window.h"
#include "ui/editors/rhythm/rhythm_mix_window.h"
#include "ui/editors/rhythm/rhythm_tone_windows.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/shell/mixer_panel.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/zone_row.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

constexpr int kSystemView = 0;
constexpr int kPerformanceView = 1;
constexpr int kPatchView = 2;
constexpr int kRhythmView = 3;
constexpr int kCutoff = 73;  // a tone's cutoff frequency, 0..127
const AreaKey kPatchArea{Area::Patch, kPatchModeSlot};
const AreaKey kRhythmArea{Area::Rhythm, kPatchModeSlot};
const AreaKey kPerformanceArea{Area::Performance, 0};
const AreaKey kSystemArea{Area::System, 0};
const char* const kTva = "E_TVA";

// Takes the slider's handle and moves it `pixels` toward its higher values in a few moves,
// without letting go.
void PressAndMove(QSlider* slider, int pixels, int moves = 5) {
  QVERIFY(slider && slider->isVisible());
  const QPoint from = HandleCentre(slider);
  const QPoint along = slider->orientation() == Qt::Horizontal ? QPoint(pixels, 0) : QPoint(0, -pixels);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, from);
  QVERIFY(slider->isSliderDown());
  const int before = slider->value();
  for (int i = 1; i <= moves; ++i) QTest::mouseMove(slider, from + along * i / moves);
  QVERIFY2(slider->value() != before, "the drag moved nothing");
}

void DragSlider(QSlider* slider, int pixels) {
  PressAndMove(slider, pixels);
  if (QTest::currentTestFailed()) return;
  const QPoint to = HandleCentre(slider);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, to);
  QVERIFY(!slider->isSliderDown());
}

// Drags a limit marker of a zone row `keys` keys along, one key per move.
void DragZone(ZoneRow* row, ZoneLimit limit, int keys) {
  QVERIFY(row && row->isVisible());
  const KeyGeometry g = ZoneGeometry(*row);
  const int y = row->height() / 2;
  const int from = row->Zone().Of(limit);
  const double press = MarkerX(g, row->Zone(), limit);
  const auto at = [&](int key) {
    return QPoint(static_cast<int>(std::lround(press + SpanOf(g, key).Middle() - SpanOf(g, from).Middle())), y);
  };
  QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(std::lround(press)), y));
  QVERIFY(row->Dragging());
  const int step = keys > 0 ? 1 : -1;
  for (int key = from + step; key != from + keys + step; key += step) QTest::mouseMove(row, at(key));
  QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, at(from + keys));
  QCOMPARE(row->Zone().Of(limit), from + keys);
}

// Takes point `point` of the envelope drawing and moves it up and right in a few moves,
// without letting go.
void PressAndMovePoint(EnvelopeView* view, int point) {
  QVERIFY(view && view->isVisible());
  const QPoint from = view->HandleCentre(point).toPoint();
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
  QVERIFY(view->Dragging());
  for (int i = 1; i <= 6; ++i) QTest::mouseMove(view, from + QPoint(4 * i, -4 * i));
}

struct Fixture : ProgramRig {
  Fixture() : ProgramRig(Start::Returning) { Main().show(); }

  EditHistory& History() { return *Main().History(); }
  bool Idle() { return !Engine().chain.Waiting() && !Main().Queue().Running(); }
  // The view chosen and everything it asked for answered, with the main window active.
  bool Ready(int view) {
    if (!QTest::qWaitForWindowActive(&Main())) return false;
    if (!QTest::qWaitFor([this] { return Settled() && Idle(); }, 10000)) return false;
    Main().SelectView(view);
    return QTest::qWaitFor([this] { return Idle(); }, 10000);
  }
  // Opens a window by name and waits for what it asked the instrument for.
  template <typename T = QWidget>
  T* Open(const char* name) {
    QMdiSubWindow* frame = Main().Windows().Show(name);
    if (!frame || !QTest::qWaitFor([this] { return Idle(); }, 10000)) return nullptr;
    return qobject_cast<T*>(frame->widget());
  }
  // What the editor's image and the instrument both hold, as after an earlier transfer; set
  // before a window that shows it opens.
  void Hold(const ParamKey& key, int value) {
    Session& session = GetSession();
    const ParamDef& def = DefOf(key);
    const BlockRef ref = BlockOfTarget(EditedTarget(session, key.group, InstanceOf(session, key)));
    const Bytes bytes = EncodeValue(def.encoding, value);
    PutBlockBytes(session.images, ref, def.index, bytes);
    Instrument().Write(ParamAddress(ref, def.index), bytes);
  }
  void HoldName(const BlockRef& common, const std::string& name) {
    const Bytes bytes(name.begin(), name.end());
    PutBlockBytes(GetSession().images, common, 0, bytes);
    Instrument().Write(ParamAddress(common, 0), bytes);
  }
  // Every byte of one edited area.
  Bytes AreaBytes(const AreaKey& key) {
    return GetImageBytes(GetSession().images.Of(key.area), SlotImageOffset(key.area, key.slot),
                         LayoutSize(AreaInfo(key.area).layout));
  }
  // An edit of its own from the change path: the parameter takes another value.
  void SeparateEdit() {
    const ParamKey key{ParamGroup::PatchCommon, 0, 14};
    const BlockRef ref = BlockOfTarget(EditedTarget(GetSession(), key.group, 0));
    const Bytes now = GetBlockBytes(GetSession().images, ref, key.index, 1);
    SetParam(GetSession(), key, now.at(0) == 3 ? 4 : 3, ChangeOrigin::User);
  }
  // Lets go of the mouse wherever it was held, so the next press starts clean.
  void LetGo() { QTest::mouseRelease(&Main(), Qt::LeftButton); }
};

int MixerRowOf(MixerKind kind, int index) {
  const auto rows = MixRows(kind);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].index == index) return static_cast<int>(r);
  }
  return -1;
}

// Holds a TVA envelope whose points all lie well inside the drawing.
void HoldTva(Fixture& f) {
  const EnvelopeLayout layout = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
  for (int p = 0; p < kEnvelopePoints; ++p) {
    if (layout.TimeIndex(p) >= 0) f.Hold({ParamGroup::Tone, 0, layout.TimeIndex(p)}, 30);
    if (layout.LevelIndex(p) >= 0) f.Hold({ParamGroup::Tone, 0, layout.LevelIndex(p)}, 64);
  }
}

// The mixer's tone strip on the cutoffs, which are 40, 50, 60 and 70.
MixerStrip* ToneCutoffs(Fixture& f) {
  for (int t = 0; t < 4; ++t) f.Hold({ParamGroup::Tone, t, kCutoff}, 40 + 10 * t);
  f.Main().SetMixerVisible(true);
  MixerStrip* strip = f.Main().Mixer()->Strip(MixerKind::Tones);
  strip->Rows()->setCurrentRow(MixerRowOf(MixerKind::Tones, kCutoff));
  // The row's new sliders show once the layout has taken them.
  QTest::qWaitFor([strip] { return strip->Slider(0)->isVisible(); });
  return strip;
}

// Opens a rename box over a name label with a click and types a name into it letter by letter;
// each letter goes to the instrument as the name so far.
void TypeName(QLabel* label, QLineEdit* box, const QString& name) {
  QVERIFY(label && box);
  QTest::mouseClick(label, Qt::LeftButton);
  QVERIFY(box->isVisible());
  QTest::keyClicks(box, name);
}

struct Gesture {
  const char* name;
  int view;
  AreaKey area;
  // Holds what the gesture starts from and opens its window: nothing here is a step.
  std::function<void(Fixture&)> prepare;
  // What the user does, the first time (round 0) or once more on the same control (round 1),
  // going on from where the first one left.
  std::function<void(Fixture&, int round)> perform;
  // The step's name where the gesture names it; empty: the first parameter written names it.
  std::string stepName;
};

std::vector<Gesture> Gestures() {
  return {
      {"slider drag", kPatchView, kPatchArea,
       [](Fixture& f) {
         const EnvelopeLayout layout = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
         f.Hold({ParamGroup::Tone, 0, layout.LevelIndex(1)}, 20);
         QVERIFY(f.Open(kTva));
       },
       [](Fixture& f, int) {
         const EnvelopeLayout layout = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
         auto* slider = f.Main().Windows().Find(kTva)->findChild<ParamSlider*>(
             QString("%1h%2").arg(kTva).arg(layout.LevelIndex(1)));
         DragSlider(slider, 30);
       },
       ""},
      {"envelope point drag", kPatchView, kPatchArea,
       [](Fixture& f) {
         HoldTva(f);
         QVERIFY(f.Open(kTva));
       },
       [](Fixture& f, int) {
         EnvelopeView* view = f.Main().Windows().Find(kTva)->findChild<EnvelopeView*>();
         PressAndMovePoint(view, 2);
         if (QTest::currentTestFailed()) return;
         QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, view->HandleCentre(2).toPoint());
         QVERIFY(!view->Dragging());
       },
       ""},
      {"envelope group slider drag", kPatchView, kPatchArea,
       [](Fixture& f) {
         HoldTva(f);
         QVERIFY(f.Open(kTva));
       },
       [](Fixture& f, int) {
         auto* window = qobject_cast<EnvelopeWindow*>(f.Main().Windows().Find(kTva)->widget());
         DragSlider(window->GroupSlider(false), 12);
       },
       ""},
      {"key-zone drag", kPerformanceView, kPerformanceArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::PerformancePart, 0, kPartKeyLowerIndex}, 36);
         f.Hold({ParamGroup::PerformancePart, 0, kPartKeyUpperIndex}, 96);
         QVERIFY(f.Open(KeyZoneWindow::kName));
       },
       [](Fixture& f, int) {
         auto* window = qobject_cast<KeyZoneWindow*>(f.Main().Windows().Find(KeyZoneWindow::kName)->widget());
         window->ShowPage(0);
         DragZone(window->Row(0), ZoneLimit::Upper, -4);
       },
       ""},
      {"tone mix table key-zone drag", kPatchView, kPatchArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::Tmt, 0, TmtKeyZoneIndex(0)}, 48);
         f.Hold({ParamGroup::Tmt, 0, TmtKeyZoneIndex(1)}, 72);
         QVERIFY(f.Open(TmtWindow::kName));
       },
       [](Fixture& f, int) {
         auto* window = qobject_cast<TmtWindow*>(f.Main().Windows().Find(TmtWindow::kName)->widget());
         DragZone(window->KeyRow(0), ZoneLimit::Lower, 4);
       },
       ""},
      {"tone mix table velocity drag", kPatchView, kPatchArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::Tmt, 0, TmtVelocityZoneIndex(2)}, 0);
         f.Hold({ParamGroup::Tmt, 0, TmtVelocityZoneIndex(3)}, 127);
         QVERIFY(f.Open(TmtWindow::kName));
       },
       [](Fixture& f, int round) {
         auto* window = qobject_cast<TmtWindow*>(f.Main().Windows().Find(TmtWindow::kName)->widget());
         TmtVelocityPanel* panel = window->VelocityPanel();
         const QRectF column = panel->Column(1);
         const double h = panel->ScaleHeight();
         const int x = static_cast<int>(column.center().x());
         const auto yOf = [&](int v) {
           return static_cast<int>(std::lround(column.top() + TmtVelocityTop(h, v) + h / 256));
         };
         // The upper marker down by seven velocities.
         const int from = 127 - 7 * round;
         QTest::mousePress(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, yOf(from)));
         for (int y = yOf(from); y <= yOf(from - 7); ++y) QTest::mouseMove(panel, QPoint(x, y));
         QTest::mouseRelease(panel, Qt::LeftButton, Qt::NoModifier, QPoint(x, yOf(from - 7)));
         QCOMPARE(panel->Zone(1), (PartZone{0, from - 7}));
       },
       ""},
      {"mixer group slider drag", kPatchView, kPatchArea, [](Fixture& f) { ToneCutoffs(f); },
       [](Fixture& f, int) {
         MixerStrip* strip = f.Main().Mixer()->Strip(MixerKind::Tones);
         std::vector<int> before;
         for (int t = 0; t < 4; ++t) before.push_back(strip->Slider(t)->value());
         DragSlider(strip->Group(), 20);
         // Every tone moved with it: one step holds all four.
         for (int t = 0; t < 4; ++t) QVERIFY(strip->Slider(t)->value() > before[static_cast<std::size_t>(t)]);
       },
       ""},
      {"part list slider drag", kPerformanceView, kPerformanceArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::PerformancePart, 2, 7}, 30);
         QVERIFY(f.Open(PartListWindow::kName));
       },
       [](Fixture& f, int) {
         auto* parts = qobject_cast<PartListWindow*>(f.Main().Windows().Find(PartListWindow::kName)->widget());
         QTableView* grid = parts->Grid();
         const QModelIndex cell = parts->Model()->index(2, PartListModel::ColumnOfOffset(7));
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
         QCOMPARE(parts->SelectedOffset(), 7);
         DragSlider(parts->Slider(), 30);
       },
       ""},
      {"S-Key cell edit", kPatchView, kPatchArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::SKey, 40, 6}, 10);
         QVERIFY(f.Open(PartialWindow::kName));
       },
       [](Fixture& f, int round) {
         auto* window = qobject_cast<PartialWindow*>(f.Main().Windows().Find(PartialWindow::kName)->widget());
         QTableView* grid = window->Grid();
         const QModelIndex cell = window->Model()->index(40, SKeyModel::ColumnOfIndex(6));
         grid->scrollTo(cell);
         // The click makes the row the current S-Key, which brings it to the middle of the grid
         // and asks the instrument for its block.
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
         QCOMPARE(grid->currentIndex(), cell);
         QTRY_VERIFY(f.Idle());
         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
         auto* box = grid->findChild<QSpinBox*>();
         QVERIFY(box && box->isVisible());
         box->selectAll();
         const int value = 99 - round;
         QTest::keyClicks(box, QString::number(value));
         QTest::keyClick(box, Qt::Key_Return);
         // The delegate commits once the key's event is over.
         QTRY_COMPARE(window->Model()->Value(40, 6), value);
       },
       ""},
      {"rhythm mix slider drag", kRhythmView, kRhythmArea,
       [](Fixture& f) {
         const int index = RhythmMixWindow::Indexes().front();
         const ParamDef& def = DefOf({ParamGroup::RhythmTone, 0, index});
         f.Hold({ParamGroup::RhythmTone, 0, index}, def.min + (def.max - def.min) / 4);
         QVERIFY(f.Open(RhythmMixWindow::kName));
       },
       [](Fixture& f, int) {
         auto* mix = qobject_cast<RhythmMixWindow*>(f.Main().Windows().Find(RhythmMixWindow::kName)->widget());
         QCOMPARE(mix->Top(), 0);
         DragSlider(mix->Slider(0), 30);
       },
       ""},
      {"voice reserve slider drag", kPerformanceView, kPerformanceArea,
       [](Fixture& f) {
         for (int part = 0; part < 32; ++part) f.Hold({ParamGroup::PerformanceCommon, 0, kVoiceReserveIndex + part}, 0);
         QVERIFY(f.Open(VoiceReserveWindow::kName));
       },
       [](Fixture& f, int) {
         auto* voices = qobject_cast<VoiceReserveWindow*>(f.Main().Windows().Find(VoiceReserveWindow::kName)->widget());
         QTableWidget* grid = voices->Grid();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->visualItemRect(grid->item(0, 1)).center());
         QCOMPARE(voices->SelectedPart(), 0);
         DragSlider(voices->Slider(), 30);
       },
       ""},
      {"scale tune slider drag", kSystemView, kSystemArea,
       [](Fixture& f) {
         f.Hold({ParamGroup::ScaleTune, 0, 0}, 64);
         QVERIFY(f.Open(ScaleTuneWindow::kName));
       },
       [](Fixture& f, int) {
         auto* tunes = qobject_cast<ScaleTuneWindow*>(f.Main().Windows().Find(ScaleTuneWindow::kName)->widget());
         QTableWidget* grid = tunes->Grid();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                           grid->visualItemRect(grid->item(1, 1)).center());
         QCOMPARE(tunes->SelectedPart(), 0);
         DragSlider(tunes->findChild<QSlider*>("SlidS"), 30);
       },
       ""},
      {"patch rename letter by letter", kPatchView, kPatchArea, [](Fixture& f) { QVERIFY(f.Open(PatchWindow::kName)); },
       [](Fixture& f, int round) {
         auto* window = qobject_cast<PatchWindow*>(f.Main().Windows().Find(PatchWindow::kName)->widget());
         const std::string name = round == 0 ? "Gesture" : "Another";
         TypeName(window->NameLabel(), window->RenameBox(), QString::fromStdString(name));
         QTest::keyClick(window->RenameBox(), Qt::Key_Return);
         QVERIFY(!window->RenameBox()->isVisible());
         QCOMPARE(DecodeName(GetBlockBytes(f.GetSession().images, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 0,
                                           kNameLength)),
                  name + std::string(kNameLength - name.size(), ' '));
       },
       "Rename"},
      {"performance rename letter by letter", kPerformanceView, kPerformanceArea,
       [](Fixture& f) { QVERIFY(f.Open(PerformanceWindow::kName)); },
       [](Fixture& f, int round) {
         auto* window = qobject_cast<PerformanceWindow*>(f.Main().Windows().Find(PerformanceWindow::kName)->widget());
         TypeName(window->NameLabel(), window->RenameBox(), round == 0 ? "Stage" : "Studio");
         QTest::keyClick(window->RenameBox(), Qt::Key_Enter);
         QVERIFY(!window->RenameBox()->isVisible());
       },
       "Rename"},
      {"rhythm tone rename letter by letter", kRhythmView, kRhythmArea,
       [](Fixture& f) { QVERIFY(f.Open(RhythmToneOverview::kName)); },
       [](Fixture& f, int round) {
         auto* window = qobject_cast<RhythmToneOverview*>(f.Main().Windows().Find(RhythmToneOverview::kName)->widget());
         TypeName(window->Name()->Label(), window->Name()->RenameBox(), round == 0 ? "Snare" : "Rim");
         QTest::keyClick(window->Name()->RenameBox(), Qt::Key_Return);
         QVERIFY(!window->Name()->RenameBox()->isVisible());
       },
       "Rename"},
  };
}

// The ways a drag or a rename ends without its release or its Enter.
struct Interruption {
  const char* name;
  // Holds what the gesture starts from and opens its window: nothing here is a step.
  std::function<void(Fixture&)> prepare;
  // Starts the gesture, has it write, and takes the control away mid-way.
  std::function<void(Fixture&)> interrupt;
};

std::vector<Interruption> Interruptions() {
  return {
      {"mixer slider destroyed for another row", [](Fixture& f) { ToneCutoffs(f); },
       [](Fixture& f) {
         MixerStrip* strip = f.Main().Mixer()->Strip(MixerKind::Tones);
         QPointer<QSlider> slider = strip->Slider(0);
         PressAndMove(slider, 30);
         strip->Rows()->setCurrentRow(MixerRowOf(MixerKind::Tones, kCutoff) + 1);
         QVERIFY(!slider);
       }},
      {"mixer group slider hidden with the mixer", [](Fixture& f) { ToneCutoffs(f); },
       [](Fixture& f) {
         MixerStrip* strip = f.Main().Mixer()->Strip(MixerKind::Tones);
         PressAndMove(strip->Group(), 30);
         f.Main().SetMixerVisible(false);
         QVERIFY(!strip->Group()->isSliderDown());
       }},
      {"envelope window closed mid-drag",
       [](Fixture& f) {
         HoldTva(f);
         QVERIFY(f.Open(kTva));
       },
       [](Fixture& f) {
         QMdiSubWindow* frame = f.Main().Windows().Find(kTva);
         EnvelopeView* view = frame->findChild<EnvelopeView*>();
         PressAndMovePoint(view, 2);
         frame->close();
         QVERIFY(!view->Dragging());
       }},
      {"patch window closed mid-rename", [](Fixture& f) { QVERIFY(f.Open(PatchWindow::kName)); },
       [](Fixture& f) {
         auto* window = qobject_cast<PatchWindow*>(f.Main().Windows().Find(PatchWindow::kName)->widget());
         TypeName(window->NameLabel(), window->RenameBox(), "Half");
         f.Main().Windows().Find(PatchWindow::kName)->close();
         QVERIFY(window->RenameBox()->isHidden());
       }},
  };
}

}  // namespace

class UndoGesturesTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aGestureIsOneStepThatUndoesAndRedoesItsBytes_data() {
    QTest::addColumn<int>("gesture");
    const auto gestures = Gestures();
    for (std::size_t g = 0; g < gestures.size(); ++g) QTest::newRow(gestures[g].name) << static_cast<int>(g);
  }
  // Each gesture is done twice on the same control: the second one must not join the first,
  // as moves of one control outside a gesture do.
  void aGestureIsOneStepThatUndoesAndRedoesItsBytes() {
    QFETCH(int, gesture);
    const Gesture g = Gestures()[static_cast<std::size_t>(gesture)];
    Fixture f;
    QVERIFY(f.Ready(g.view));
    g.prepare(f);
    if (QTest::currentTestFailed()) return;
    QVERIFY(f.Idle());
    const std::size_t steps = f.History().UndoCount(g.area);
    std::vector<Bytes> states{f.AreaBytes(g.area)};

    for (int round = 0; round < 2; ++round) {
      g.perform(f, round);
      if (QTest::currentTestFailed()) return;
      states.push_back(f.AreaBytes(g.area));
      QVERIFY2(states[1 + round] != states[round], "the gesture changed nothing");
      QCOMPARE(f.History().UndoCount(g.area), steps + 1 + round);
      if (!g.stepName.empty()) QCOMPARE(f.History().UndoName(), g.stepName);
    }

    QVERIFY(f.History().Undo());
    QVERIFY(f.AreaBytes(g.area) == states[1]);
    QVERIFY(f.History().Undo());
    QVERIFY(f.AreaBytes(g.area) == states[0]);
    QCOMPARE(f.History().UndoCount(g.area), steps);
    QCOMPARE(f.History().RedoCount(g.area), std::size_t{2});

    QVERIFY(f.History().Redo());
    QVERIFY(f.AreaBytes(g.area) == states[1]);
    QVERIFY(f.History().Redo());
    QVERIFY(f.AreaBytes(g.area) == states[2]);
    QCOMPARE(f.History().UndoCount(g.area), steps + 2);
  }

  void aControlTakenAwayMidGestureLeavesNoStepOpen_data() {
    QTest::addColumn<int>("interruption");
    const auto interruptions = Interruptions();
    for (std::size_t i = 0; i < interruptions.size(); ++i) {
      QTest::newRow(interruptions[i].name) << static_cast<int>(i);
    }
  }
  void aControlTakenAwayMidGestureLeavesNoStepOpen() {
    QFETCH(int, interruption);
    const Interruption cut = Interruptions()[static_cast<std::size_t>(interruption)];
    Fixture f;
    QVERIFY(f.Ready(kPatchView));
    cut.prepare(f);
    if (QTest::currentTestFailed()) return;
    QVERIFY(f.Idle());
    const std::size_t steps = f.History().UndoCount(kPatchArea);
    const Bytes before = f.AreaBytes(kPatchArea);

    cut.interrupt(f);
    f.LetGo();
    if (QTest::currentTestFailed()) return;
    const Bytes interrupted = f.AreaBytes(kPatchArea);
    QVERIFY(interrupted != before);
    QCOMPARE(f.History().UndoCount(kPatchArea), steps + 1);

    // A later edit is a step of its own, and Undo takes back only that one.
    f.SeparateEdit();
    QCOMPARE(f.History().UndoCount(kPatchArea), steps + 2);
    QVERIFY(f.History().Undo());
    QVERIFY(f.AreaBytes(kPatchArea) == interrupted);
    QVERIFY(f.History().Undo());
    QVERIFY(f.AreaBytes(kPatchArea) == before);
  }

  void aRenameCancelledWithEscapeLeavesNoStep() {
    Fixture f;
    QVERIFY(f.Ready(kPatchView));
    f.HoldName({Area::Patch, kPatchModeSlot, kBlockCommon, 0}, "Kept Name   ");
    auto* window = f.Open<PatchWindow>(PatchWindow::kName);
    QVERIFY(window);
    const std::size_t steps = f.History().UndoCount(kPatchArea);
    const Bytes before = f.AreaBytes(kPatchArea);

    TypeName(window->NameLabel(), window->RenameBox(), "Nothing");
    QVERIFY(f.AreaBytes(kPatchArea) != before);
    QTest::keyClick(window->RenameBox(), Qt::Key_Escape);

    QVERIFY(!window->RenameBox()->isVisible());
    QVERIFY(f.AreaBytes(kPatchArea) == before);
    QCOMPARE(f.History().UndoCount(kPatchArea), steps);
    // Nor did it join the next edit.
    f.SeparateEdit();
    QCOMPARE(f.History().UndoCount(kPatchArea), steps + 1);
  }

  // The grids' models are the source of all their cells, and the same control moving the same
  // parameter again joins its last step; a committed cell must not.
  void twoCommitsOfOneCellAreTwoSteps() {
    Fixture f;
    QVERIFY(f.Ready(kPerformanceView));
    f.Hold({ParamGroup::PerformancePart, 5, 7}, 1);
    auto* parts = f.Open<PartListWindow>(PartListWindow::kName);
    QVERIFY(parts);
    std::size_t steps = f.History().UndoCount(kPerformanceArea);
    const QModelIndex level = parts->Model()->index(5, PartListModel::ColumnOfOffset(7));
    QVERIFY(parts->Model()->setData(level, 10));
    QVERIFY(parts->Model()->setData(level, 20));
    QCOMPARE(f.History().UndoCount(kPerformanceArea), steps + 2);
    QVERIFY(f.History().Undo());
    QCOMPARE(parts->Model()->Value(5, 7), 10);

    f.Main().SelectView(kPatchView);
    QTRY_VERIFY(f.Idle());
    f.Hold({ParamGroup::SKey, 12, 6}, 1);
    auto* sKeys = f.Open<PartialWindow>(PartialWindow::kName);
    QVERIFY(sKeys);
    steps = f.History().UndoCount(kPatchArea);
    const QModelIndex dry = sKeys->Model()->index(12, SKeyModel::ColumnOfIndex(6));
    QVERIFY(sKeys->Model()->setData(dry, 30));
    QVERIFY(sKeys->Model()->setData(dry, 40));
    QCOMPARE(f.History().UndoCount(kPatchArea), steps + 2);
    QVERIFY(f.History().Undo());
    QCOMPARE(sKeys->Model()->Value(12, 6), 30);
  }

  // Ctrl+Z and Ctrl+Shift+Z go to the main window's Undo and Redo wherever the focus is in an
  // editor, and the editor's own pop-up menu offers the same two first.
  void theKeysAndTheEditorsMenuUndoAndRedoTheGesture() {
    Fixture f;
    QVERIFY(f.Ready(kPatchView));
    const EnvelopeLayout layout = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
    f.Hold({ParamGroup::Tone, 0, layout.LevelIndex(1)}, 20);
    QVERIFY(f.Open(kTva));
    auto* slider = f.Main().Windows().Find(kTva)->findChild<ParamSlider*>(
        QString("%1h%2").arg(kTva).arg(layout.LevelIndex(1)));
    const Bytes before = f.AreaBytes(kPatchArea);
    DragSlider(slider, 40);
    const Bytes edited = f.AreaBytes(kPatchArea);
    QVERIFY(edited != before);
    const int moved = slider->value();

    QVERIFY(slider->hasFocus());
    QTest::keySequence(slider, QKeySequence("Ctrl+Z"));
    QVERIFY(f.AreaBytes(kPatchArea) == before);
    QCOMPARE(slider->value(), 20);
    QTest::keySequence(slider, QKeySequence("Ctrl+Shift+Z"));
    QVERIFY(f.AreaBytes(kPatchArea) == edited);
    QCOMPARE(slider->value(), moved);

    // The right button over the patch window.
    auto* patch = f.Open<PatchWindow>(PatchWindow::kName);
    QVERIFY(patch);
    const QPoint at = patch->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, patch->mapToGlobal(at));
    QApplication::sendEvent(patch, &click);
    auto* menu = patch->findChild<QMenu*>("EditMenu");
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction*> entries = menu->actions();
    QVERIFY(entries.size() > 3);
    QCOMPARE(entries[0]->objectName(), QString("Undo"));
    QCOMPARE(entries[1]->objectName(), QString("Redo"));
    QVERIFY(entries[2]->isSeparator());
    QVERIFY(entries[0]->isEnabled());
    QVERIFY2(entries[0]->text().startsWith("&Undo "), qPrintable(entries[0]->text()));
    entries[0]->trigger();
    menu->close();
    QVERIFY(f.AreaBytes(kPatchArea) == before);
  }
};

QTEST_MAIN(UndoGesturesTest)
#include "undo_gestures_test.moc"
