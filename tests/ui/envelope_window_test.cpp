// The six envelope windows against the virtual instrument, in process: what they fetch and show
// when they open, what one edit sends (from a slider, a menu, a drag, a key or a group slider),
// that the instrument's own edits move the curve without an echo, and which part's tone a
// Performance-mode edit reaches.
#include <QAbstractButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QtTest>

#include <cmath>

#include "core/editing/envelope_shape.h"
#include "core/link/note_names.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "e2e/instrument_rig.h"
#include "window_rig.h"
#include "ui/editors/patch/envelope_registration.h"
#include "ui/editors/patch/envelope_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

struct WindowCase {
  const char* name;
  EnvelopeKind kind;
  ParamGroup group;
};
constexpr WindowCase kWindows[] = {
    {"E_PIT", EnvelopeKind::Pitch, ParamGroup::Tone},      {"E_TVF", EnvelopeKind::Tvf, ParamGroup::Tone},
    {"E_TVA", EnvelopeKind::Tva, ParamGroup::Tone},        {"R_PIT", EnvelopeKind::Pitch, ParamGroup::RhythmTone},
    {"R_TVF", EnvelopeKind::Tvf, ParamGroup::RhythmTone},  {"R_TVA", EnvelopeKind::Tva, ParamGroup::RhythmTone},
};

const WindowCase& CaseNamed(const QString& name) {
  for (const WindowCase& c : kWindows) {
    if (name == c.name) return c;
  }
  throw std::out_of_range("no envelope window " + name.toStdString());
}

// The six windows in an MDI area, as the program opens them, talking to the virtual instrument.
struct Fixture : WindowRig {

  Fixture() {
    rig.instrument.FillZero();
    DefineEnvelopeWindows(windows, rig.session, &rig.engine.chain);
    area.resize(1000, 800);
    area.show();
  }

  // Patch windows edit `instance` as the current tone, rhythm windows as the current key, in
  // Patch or Rhythm mode (`part` < 0) or for a part in Performance mode.
  void Edit(ParamGroup group, int instance, int part = -1) {
    auto& edit = rig.session.edit;
    edit.EditMode = part >= 0 ? Mode::Performance : group == ParamGroup::Tone ? Mode::Patch : Mode::Rhythm;
    edit.CurrentPart = std::max(part, 0);
    (group == ParamGroup::Tone ? edit.CurrentTone : edit.CurrentKey) = instance;
  }
  BlockRef Tone(ParamGroup group, int instance) const {
    const int slot = rig.session.edit.EditSlot();
    return group == ParamGroup::Tone ? BlockRef{Area::Patch, slot, kBlockRepeat32, instance}
                                     : BlockRef{Area::Rhythm, slot, kBlockRepeat16, instance};
  }

  EnvelopeWindow* Open(const QString& name) {
    QMdiSubWindow* window = windows.Show(name);
    rig.Run();
    return window ? qobject_cast<EnvelopeWindow*>(window->widget()) : nullptr;
  }

  // What only the instrument holds (the editor has not fetched it yet).
  void InstrumentHolds(const BlockRef& ref, int offset, const Bytes& bytes) {
    rig.instrument.Write(ParamAddress(ref, offset), bytes);
  }
  Byte Image(const BlockRef& ref, int offset) const { return GetBlockBytes(rig.session.images, ref, offset, 1).at(0); }
  Byte Instrument(const BlockRef& ref, int offset) { return rig.instrument.Read(ParamAddress(ref, offset), 1).at(0); }

  Bytes Dt1(const BlockRef& ref, int offset, int value) const {
    return *BuildDT1(kDefaultDeviceId, ParamAddress(ref, offset), B({value}));
  }
};

QString Prefix(const WindowCase& c) { return c.name; }

ParamSlider* SliderOf(EnvelopeWindow* window, const WindowCase& c, int index) {
  const ParamDef& def = DefOf(ParamKey{c.group, 0, index});
  const QString kind = def.control == ControlKind::VSlider ? "h" : "s";
  return window->findChild<ParamSlider*>(Prefix(c) + kind + QString::number(index));
}
QString ValueText(EnvelopeWindow* window, const WindowCase& c, int index) {
  auto* label = window->findChild<QLabel*>(Prefix(c) + "v" + QString::number(index));
  return label ? label->text() : QString("<no label>");
}
int TimeOf(const EnvelopeValues& v, int point) { return v.times[static_cast<std::size_t>(point - 1)]; }
int LevelOf(const EnvelopeValues& v, int point) { return v.levels[static_cast<std::size_t>(point)]; }

// Every window in the mode it belongs to, and in Performance mode for a part.
void AddWindowRows() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("instance");
  QTest::addColumn<int>("part");  // -1: Patch or Rhythm mode
  for (const WindowCase& c : kWindows) {
    const bool rhythm = c.group == ParamGroup::RhythmTone;
    QTest::newRow((std::string(c.name) + " own mode").c_str()) << QString(c.name) << (rhythm ? 56 : 2) << -1;
    QTest::newRow((std::string(c.name) + " part 6").c_str()) << QString(c.name) << (rhythm ? 3 : 1) << 5;
  }
}

class EnvelopeWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void openingFetchesTheToneAndShowsIt_data() { AddWindowRows(); }
  void openingFetchesTheToneAndShowsIt() {
    QFETCH(QString, name);
    QFETCH(int, instance);
    QFETCH(int, part);
    const WindowCase& c = CaseNamed(name);
    const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
    Fixture f;
    f.Edit(c.group, instance, part);
    const BlockRef tone = f.Tone(c.group, instance);
    f.InstrumentHolds(tone, layout.TimeIndex(2), B({33}));
    f.InstrumentHolds(tone, layout.LevelIndex(3), B({90}));
    f.InstrumentHolds(tone, layout.first, B({70}));
    const std::size_t mark = f.Mark();
    const std::size_t requests = f.rig.instrument.GetCounters().requests;

    EnvelopeWindow* window = f.Open(name);

    QVERIFY(window);
    const auto sent = f.SentSince(mark);
    QVERIFY(!sent.empty());
    QCOMPARE(sent[0], *BuildRQ1(kDefaultDeviceId, ParamAddress(tone, 0), SizeDigits(GroupOf(c.group).size)));
    QCOMPARE(f.rig.instrument.GetCounters().requests, requests + 1);
    QVERIFY(f.Dt1sSince(mark).empty());
    QCOMPARE(int{f.Image(tone, layout.TimeIndex(2))}, 33);
    QCOMPARE(TimeOf(window->View()->Values(), 2), 33);
    QCOMPARE(LevelOf(window->View()->Values(), 3), 90);
    QCOMPARE(SliderOf(window, c, layout.TimeIndex(2))->value(), 33);
    QCOMPARE(ValueText(window, c, layout.TimeIndex(2)), QString("33"));
    const ParamDef& first = DefOf(ParamKey{c.group, 0, layout.first});
    QCOMPARE(ValueText(window, c, layout.first), QString::fromStdString(DisplayText(first, 70)));
    // The caption names the tone (or key) and, in Performance mode, the part.
    const QString what = c.group == ParamGroup::Tone ? QString("T:%1").arg(instance + 1)
                                                     : "RT:" + QString::fromStdString(NoteName(instance + 21));
    const QString caption = what + (part >= 0 ? QString(" [Part %1]").arg(part + 1) : QString()) + " " +
                            EnvelopeWindow::TitleOf(c.kind);
    QCOMPARE(f.windows.Find(name)->windowTitle(), caption);
  }

  // Every row of every window: the control sends exactly one data set, the instrument holds it
  // and the curve follows where the row is one of its points.
  void aUserEditSendsOneDataSet_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    for (const WindowCase& c : kWindows) {
      const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
      for (const ParamDef& def : Catalogue(c.group)) {
        if (def.index < layout.first || def.index > layout.last) continue;
        QTest::newRow((std::string(c.name) + " " + std::to_string(def.index) + " " + def.label).c_str())
            << QString(c.name) << def.index;
      }
    }
  }
  void aUserEditSendsOneDataSet() {
    QFETCH(QString, name);
    QFETCH(int, index);
    const WindowCase& c = CaseNamed(name);
    const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
    const ParamDef& def = DefOf(ParamKey{c.group, 0, index});
    Fixture f;
    const int instance = c.group == ParamGroup::Tone ? 1 : 5;
    f.Edit(c.group, instance);
    const BlockRef tone = f.Tone(c.group, instance);
    f.InstrumentHolds(tone, index, B({def.min}));
    EnvelopeWindow* window = f.Open(name);
    const int value = def.max - (def.max - def.min) / 3;
    QVERIFY(value != def.min);
    const std::size_t mark = f.Mark();

    if (ParamSlider* slider = SliderOf(window, c, index)) {
      QCOMPARE(slider->value(), def.min);
      slider->setValue(value);
    } else {
      auto* label = window->findChild<ParamValueLabel*>(Prefix(c) + "v" + QString::number(index));
      QVERIFY(label && label->Menu());
      QAction* chosen = nullptr;
      for (QAction* action : label->Menu()->actions()) {
        if (action->data().toInt() == value) chosen = action;
      }
      QVERIFY(chosen);
      chosen->trigger();
    }
    f.rig.Run();

    QCOMPARE(f.Dt1sSince(mark), std::vector<Bytes>{f.Dt1(tone, index, value)});
    QCOMPARE(int{f.Image(tone, index)}, value);
    QCOMPARE(int{f.Instrument(tone, index)}, value);
    QCOMPARE(ValueText(window, c, index), QString::fromStdString(DisplayText(def, value)));
    EnvelopeValues expected = window->View()->Values();
    if (TakeValue(layout, expected, index, value)) QCOMPARE(window->View()->Values(), expected);
  }

  // A drag from a handle to a new place sends the time and level it changed, each once, and
  // nothing for a press alone.
  void draggingAPointSendsTheChangedValues_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("point");
    QTest::addColumn<int>("dx");  // pixels
    QTest::addColumn<int>("dy");
    QTest::newRow("E_PIT P2") << "E_PIT" << 2 << 37 << -41;
    QTest::newRow("E_TVF P1") << "E_TVF" << 1 << 23 << 30;
    QTest::newRow("E_TVA P4, time only") << "E_TVA" << 4 << -13 << -50;
    QTest::newRow("R_PIT P0, level only") << "R_PIT" << 0 << 60 << -20;
    QTest::newRow("R_TVF P3") << "R_TVF" << 3 << 51 << 17;
    QTest::newRow("R_TVA P2") << "R_TVA" << 2 << -9 << -33;
  }
  void draggingAPointSendsTheChangedValues() {
    QFETCH(QString, name);
    QFETCH(int, point);
    QFETCH(int, dx);
    QFETCH(int, dy);
    const WindowCase& c = CaseNamed(name);
    const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
    Fixture f;
    f.Edit(c.group, 2);
    const BlockRef tone = f.Tone(c.group, 2);
    for (int p = 0; p < kEnvelopePoints; ++p) {
      if (const int i = layout.TimeIndex(p); i >= 0) f.InstrumentHolds(tone, i, B({30}));
      if (const int i = layout.LevelIndex(p); i >= 0) f.InstrumentHolds(tone, i, B({64}));
    }
    EnvelopeWindow* window = f.Open(name);
    EnvelopeView* view = window->View();
    QCOMPARE(TimeOf(view->Values(), 2), 30);
    const QPoint press = view->HandleCentre(point).toPoint();
    std::size_t mark = f.Mark();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, press);
    f.rig.Run();
    QVERIFY(f.SentSince(mark).empty());

    // The values a move of (dx, dy) pixels stands for.
    const QRectF plot = view->Plot();
    const int time = 30 + static_cast<int>(std::lround(dx * kEnvelopeWidth / plot.width()));
    const int level = 64 + static_cast<int>(std::lround(-dy * kEnvelopeValueMax / plot.height()));
    std::vector<Bytes> expected;
    if (const int i = layout.TimeIndex(point); i >= 0) expected.push_back(f.Dt1(tone, i, time));
    if (const int i = layout.LevelIndex(point); i >= 0) expected.push_back(f.Dt1(tone, i, level));

    mark = f.Mark();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(dx, dy)), view->mapToGlobal(QPointF(press + QPoint(dx, dy))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QVERIFY(view->Dragging());
    QVERIFY(!view->DragText().isEmpty());
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, press + QPoint(dx, dy));
    f.rig.Run();

    QCOMPARE(f.Dt1sSince(mark), expected);
    QVERIFY(!view->Dragging());
    if (const int i = layout.TimeIndex(point); i >= 0) {
      QCOMPARE(int{f.Instrument(tone, i)}, time);
      QCOMPARE(TimeOf(view->Values(), point), time);
      QCOMPARE(SliderOf(window, c, i)->value(), time);
    }
    if (const int i = layout.LevelIndex(point); i >= 0) {
      QCOMPARE(int{f.Instrument(tone, i)}, level);
      QCOMPARE(SliderOf(window, c, i)->value(), level);
    }
  }

  // Pixel by pixel, a drag sends a value only when it changes, never the same value twice.
  void aSlowDragSendsEachStepOnce() {
    Fixture f;
    f.Edit(ParamGroup::Tone, 0);
    const BlockRef tone = f.Tone(ParamGroup::Tone, 0);
    f.InstrumentHolds(tone, 91, B({40}));  // TVF L2
    EnvelopeWindow* window = f.Open("E_TVF");
    EnvelopeView* view = window->View();
    const QPoint press = view->HandleCentre(2).toPoint();
    const std::size_t mark = f.Mark();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, press);
    for (int step = 1; step <= 40; ++step) {
      const QPointF at(press.x(), press.y() - step * 0.5);
      QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view, &move);
    }
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, press - QPoint(0, 20));
    f.rig.Run();

    const auto sent = f.Dt1sSince(mark);
    const int final = LevelOf(view->Values(), 2);
    QVERIFY(final > 40);
    QCOMPARE(static_cast<int>(sent.size()), final - 40);
    for (int k = 0; k < static_cast<int>(sent.size()); ++k) {
      QCOMPARE(sent[static_cast<std::size_t>(k)], f.Dt1(tone, 91, 41 + k));
    }
    QCOMPARE(int{f.Instrument(tone, 91)}, final);
  }

  void theCurveFollowsAPanelEditAndSendsNothing_data() { AddWindowRows(); }
  void theCurveFollowsAPanelEditAndSendsNothing() {
    QFETCH(QString, name);
    QFETCH(int, instance);
    QFETCH(int, part);
    const WindowCase& c = CaseNamed(name);
    const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
    Fixture f;
    f.Edit(c.group, instance, part);
    const BlockRef tone = f.Tone(c.group, instance);
    EnvelopeWindow* window = f.Open(name);
    const std::size_t mark = f.Mark();
    const std::size_t received = f.rig.instrument.GetCounters().dataSets;

    f.rig.instrument.PanelEdit(ParamAddress(tone, layout.TimeIndex(3)), B({77}));
    f.rig.instrument.PanelEdit(ParamAddress(tone, layout.LevelIndex(2)), B({101}));
    f.rig.Run();

    QCOMPARE(TimeOf(window->View()->Values(), 3), 77);
    QCOMPARE(LevelOf(window->View()->Values(), 2), 101);
    QCOMPARE(SliderOf(window, c, layout.TimeIndex(3))->value(), 77);
    QCOMPARE(int{f.Image(tone, layout.LevelIndex(2))}, 101);
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(f.rig.instrument.GetCounters().dataSets, received);
  }

  // Which tone an edit reaches: the part's patch or rhythm set in Performance mode, the
  // Patch-mode or Rhythm-mode one otherwise; from the keyboard on the drawing.
  void keysOnTheDrawingEditTheToneOfTheEditedArea_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("instance");
    QTest::addColumn<int>("part");
    QTest::addColumn<QByteArray>("address");  // of T1 of the envelope
    // Rhythm tones take two address pages each, so the times (past index 127) sit on the second.
    QTest::newRow("patch mode") << "E_TVF" << 3 << -1 << QByteArray("\x1F\x00\x26\x55", 4);
    QTest::newRow("part 6 patch") << "E_PIT" << 0 << 5 << QByteArray("\x12\x20\x20\x3F", 4);
    QTest::newRow("rhythm mode") << "R_TVA" << 0 << -1 << QByteArray("\x1F\x10\x11\x3A", 4);
    QTest::newRow("part 10 rhythm") << "R_PIT" << 2 << 9 << QByteArray("\x13\x30\x15\x19", 4);
    // Key 56 starts a new second address byte; its times lie on its second page.
    QTest::newRow("rhythm key 56") << "R_TVF" << 56 << -1 << QByteArray("\x1F\x11\x01\x2D", 4);
  }
  void keysOnTheDrawingEditTheToneOfTheEditedArea() {
    QFETCH(QString, name);
    QFETCH(int, instance);
    QFETCH(int, part);
    QFETCH(QByteArray, address);
    const WindowCase& c = CaseNamed(name);
    const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
    Fixture f;
    f.Edit(c.group, instance, part);
    const BlockRef tone = f.Tone(c.group, instance);
    f.InstrumentHolds(tone, layout.TimeIndex(1), B({10}));
    EnvelopeWindow* window = f.Open(name);
    EnvelopeView* view = window->View();
    view->setFocus();
    // Enter walks to P1 (from P0, or round from P4 for the TVA, which starts at P1).
    while (view->KeyPoint() != 1) QTest::keyClick(view, Qt::Key_Return);
    const std::size_t mark = f.Mark();

    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    f.rig.Run();

    const Address t1 = ParamAddress(tone, layout.TimeIndex(1));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(t1.data()), static_cast<int>(t1.size())), address);
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tone, layout.TimeIndex(1), 11),
                                                    f.Dt1(tone, layout.TimeIndex(1), 21)}));
    QCOMPARE(int{f.Instrument(tone, layout.TimeIndex(1))}, 21);
    QCOMPARE(SliderOf(window, c, layout.TimeIndex(1))->value(), 21);
  }

  void aToneButtonShowsThatTone() {
    Fixture f;
    f.Edit(ParamGroup::Tone, 0, 5);
    f.InstrumentHolds(f.Tone(ParamGroup::Tone, 2), 103, B({55}));  // TVA T2 of tone 3
    EnvelopeWindow* window = f.Open("E_TVA");
    QVERIFY(window->ToneButton(0)->isChecked());
    const std::size_t mark = f.Mark();

    QTest::mouseClick(window->ToneButton(2), Qt::LeftButton);
    f.rig.Run();

    QCOMPARE(f.rig.session.edit.CurrentTone, 2);
    QVERIFY(window->ToneButton(2)->isChecked());
    QCOMPARE(f.windows.Find("E_TVA")->windowTitle(), QString("T:3 [Part 6] TVA Envelope"));
    QCOMPARE(f.SentSince(mark).at(0),
             *BuildRQ1(kDefaultDeviceId, ParamAddress(f.Tone(ParamGroup::Tone, 2), 0), SizeDigits(GroupOf(ParamGroup::Tone).size)));
    QCOMPARE(TimeOf(window->View()->Values(), 2), 55);
    QVERIFY(f.Dt1sSince(mark).empty());
  }

  void refillShowsANewCurrentKey() {
    Fixture f;
    f.Edit(ParamGroup::RhythmTone, 10);
    EnvelopeWindow* window = f.Open("R_PIT");
    PutBlockBytes(f.rig.session.images, f.Tone(ParamGroup::RhythmTone, 11), 157, B({99}));
    const std::size_t mark = f.Mark();

    f.rig.session.edit.CurrentKey = 11;
    window->Refill();

    QCOMPARE(LevelOf(window->View()->Values(), 0), 99);
    QCOMPARE(window->Caption(), "RT:" + QString::fromStdString(NoteName(32)) + " Pitch Envelope");
    QVERIFY(f.SentSince(mark).empty());
  }

  // A group slider moves every time together from where it was pressed; values already at
  // the end stay, and only the ones that change are sent.
  void theGroupTimeSliderMovesEveryTime() {
    Fixture f;
    f.Edit(ParamGroup::Tone, 1);
    const BlockRef tone = f.Tone(ParamGroup::Tone, 1);
    f.InstrumentHolds(tone, 85, B({0, 120, 30, 127}));  // TVF T1..T4
    EnvelopeWindow* window = f.Open("E_TVF");
    QSlider* group = window->GroupSlider(true);
    const std::size_t mark = f.Mark();

    group->setSliderDown(true);
    group->setValue(group->value() + 10);
    group->setSliderDown(false);
    f.rig.Run();

    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tone, 85, 10), f.Dt1(tone, 86, 127), f.Dt1(tone, 87, 40)}));
    QCOMPARE(window->View()->Values().times, (std::array<int, 4>{10, 127, 40, 127}));
    QCOMPARE(SliderOf(window, CaseNamed("E_TVF"), 87)->value(), 40);
    QCOMPARE(group->value(), 0);  // back in the middle for the next move
  }

  // The right button on a group slider sets every time (or level) to the value under the
  // pointer, on the times' own 0..127 from the left (or bottom) end; each within its range, and
  // only the values that change are sent. The slider stays where it was.
  void theRightButtonSetsEveryValueOfTheGroup() {
    Fixture f;
    f.Edit(ParamGroup::Tone, 1);
    const BlockRef tone = f.Tone(ParamGroup::Tone, 1);
    f.InstrumentHolds(tone, 85, B({0, 120, 30, 127}));  // TVF T1..T4
    f.InstrumentHolds(tone, 67, B({64, 64, 64, 64, 64}));  // pitch L0..L4
    EnvelopeWindow* tvf = f.Open("E_TVF");
    QSlider* times = tvf->GroupSlider(true);
    std::size_t mark = f.Mark();
    QTest::mouseClick(times, Qt::RightButton, Qt::NoModifier, QPoint(times->width() - 1, times->height() / 2));
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tone, 85, 127), f.Dt1(tone, 86, 127), f.Dt1(tone, 87, 127)}));
    QCOMPARE(tvf->View()->Values().times, (std::array<int, 4>{127, 127, 127, 127}));
    QCOMPARE(times->value(), 0);
    mark = f.Mark();
    QTest::mouseClick(times, Qt::RightButton, Qt::NoModifier, QPoint(0, times->height() / 2));
    f.rig.Run();
    QCOMPARE(tvf->View()->Values().times, (std::array<int, 4>{0, 0, 0, 0}));
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{4});

    // The pitch levels stop at their minimum of 1.
    EnvelopeWindow* pitch = f.Open("E_PIT");
    QSlider* levels = pitch->GroupSlider(false);
    QTest::mouseClick(levels, Qt::RightButton, Qt::NoModifier, QPoint(levels->width() / 2, levels->height() - 1));
    f.rig.Run();
    QCOMPARE(pitch->View()->Values().levels, (std::array<int, 5>{1, 1, 1, 1, 1}));
    QCOMPARE(f.Image(tone, 69), Byte{1});
  }

  // The overviews' thumbnails follow the same values as the windows, whoever changes them.
  void aThumbnailFollowsTheEnvelope() {
    Fixture f;
    f.Edit(ParamGroup::RhythmTone, 7);
    const BlockRef tone = f.Tone(ParamGroup::RhythmTone, 7);
    PutBlockBytes(f.rig.session.images, tone, 177, B({12, 34}));  // TVF L0, L1
    EnvelopeThumbnail thumbnail(f.rig.session, LayoutOf(EnvelopeKind::Tvf, ParamGroup::RhythmTone));
    QCOMPARE(LevelOf(thumbnail.Values(), 1), 34);
    EnvelopeWindow* window = f.Open("R_TVF");

    SliderOf(window, CaseNamed("R_TVF"), 173)->setValue(44);  // T1 from the window
    f.rig.instrument.PanelEdit(ParamAddress(tone, 178), B({99}));  // L1 on the instrument
    f.rig.Run();

    QCOMPARE(thumbnail.Values().times[0], 44);
    QCOMPARE(LevelOf(thumbnail.Values(), 1), 99);
    QCOMPARE(thumbnail.Values(), window->View()->Values());
  }

  // From the keyboard each step moves every level by one; the wheel moves nothing until the
  // slider has the focus.
  void theGroupLevelSliderStepsFromTheKeyboardAndIgnoresAStrayWheel() {
    Fixture f;
    f.Edit(ParamGroup::RhythmTone, 4);
    const BlockRef tone = f.Tone(ParamGroup::RhythmTone, 4);
    f.InstrumentHolds(tone, 190, B({10, 126, 127}));  // TVA L1..L3
    EnvelopeWindow* window = f.Open("R_TVA");
    QSlider* group = window->GroupSlider(false);
    window->View()->setFocus();
    std::size_t mark = f.Mark();

    const QPointF at = QRectF(group->rect()).center();
    QWheelEvent wheel(at, group->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(group, &wheel);
    f.rig.Run();
    QVERIFY(f.SentSince(mark).empty());
    QCOMPARE(group->value(), 0);

    group->setFocus();
    QTest::keyClick(group, Qt::Key_Up);
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(mark), (std::vector<Bytes>{f.Dt1(tone, 190, 11), f.Dt1(tone, 191, 127)}));
    QCOMPARE(window->View()->Values().levels, (std::array<int, 5>{0, 11, 127, 127, 0}));
  }

  // The rhythm windows play their key while the audition button is held.
  void theAuditionButtonPlaysTheKey() {
    Fixture f;
    f.Edit(ParamGroup::RhythmTone, 39);  // key 60
    EnvelopeWindow* window = f.Open("R_PIT");
    std::vector<std::array<int, 3>> played;
    f.rig.session.hub.sendShort = [&played](Byte status, Byte data1, Byte data2) {
      played.push_back({status, data1, data2});
    };

    QTest::mousePress(window->AuditionButton(), Qt::LeftButton);
    QCOMPARE(played.size(), std::size_t{1});
    QTest::mouseRelease(window->AuditionButton(), Qt::LeftButton);

    QCOMPARE(played.size(), std::size_t{2});
    QCOMPARE(played[0][1], 60);
    QCOMPARE(played[1][1], 60);
    QVERIFY((played[0][0] & 0xF0) == 0x90 && played[0][2] > 0);
    QVERIFY((played[1][0] & 0xF0) == 0x80 || played[1][2] == 0);
  }

  void everyControlIsDescribedAndTheWindowScrolls() {
    for (const WindowCase& c : kWindows) {
      Fixture f;
      EnvelopeWindow* window = f.Open(c.name);
      QVERIFY(window->findChild<QScrollArea*>());
      QCOMPARE(window->View()->accessibleName(), QString("Envelope"));
      QCOMPARE(window->GroupSlider(false)->accessibleName(), QString("Group Level Slider"));
      const EnvelopeLayout layout = LayoutOf(c.kind, c.group);
      ParamSlider* t1 = SliderOf(window, c, layout.TimeIndex(1));
      QCOMPARE(t1->accessibleName(), QString("Tm 1"));
      QCOMPARE(t1->toolTip(), QString::fromStdString(RangeText(t1->Def())));
      QCOMPARE(window->AuditionButton() != nullptr, c.group == ParamGroup::RhythmTone);
      QCOMPARE(window->ToneButton(0) != nullptr, c.group == ParamGroup::Tone);
    }
  }
};

}  // namespace
}  // namespace brenmar

QTEST_MAIN(brenmar::EnvelopeWindowTest)
#include "envelope_window_test.moc"
