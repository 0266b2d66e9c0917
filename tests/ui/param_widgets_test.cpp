// The generic parameter controls outside any window: which change operation a control calls
// (the address its data set goes to), and the menu and switch of any catalogue entry.
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QWheelEvent>
#include <QTest>

#include "core/editing/change_ops.h"
#include "core/link/recording_port.h"
#include "core/link/sysex.h"
#include "core/editing/session.h"
#include "ui/widgets/param_widgets.h"

using namespace brenmar;

namespace {

// A session whose link output goes to a recording port that keeps every sent system exclusive
// frame. Controls are built as children of the parent widget.
struct Bench {
  Session session;
  RecordingMidiOutput output;
  QWidget parent;
  Bench() { session.link.SetOutput(&output); }

  // The address of the last data set sent, or all zeros with nothing sent.
  Address LastAddress() const {
    // A last frame that does not parse also gives the all-zero address.
    if (output.sysEx.empty()) return {};
    const auto frame = ParseRolandFrame(output.sysEx.back());
    return frame ? frame->address : Address{};
  }
};

// Returns the index of the first horizontal slider in the rhythm tone catalogue that falls inside
// the wave parameter range, or -1 if there is none.
int FirstRhythmWaveSlider() {
  for (const ParamDef& def : Catalogue(ParamGroup::RhythmTone)) {
    if (def.control == ControlKind::HSlider && def.index >= kRhythmWaveBase &&
        def.index < kRhythmWaveBase + kRhythmWaveStride * kRhythmWaveCount) {
      return def.index;
    }
  }
  return -1;
}

}  // namespace

class ParamWidgetsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Tab leaves a visible mark on a value label and a switch picture, which draw no focus frame
  // of their own otherwise; in the palette's colour.
  void aFocusedLabelOrSwitchShowsIt() {
    QWidget window;
    auto* label = new ClickLabel("MFX", &window);
    label->setGeometry(10, 10, 80, 24);
    auto* lamp = new SwitchPicture(SwitchPicture::Style::Lamp, &window);
    lamp->move(10, 50);
    auto* other = new ClickLabel("other", &window);
    other->setGeometry(10, 90, 80, 24);
    window.resize(120, 130);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // For each control, an image taken while another label has the focus is compared with one
    // taken after Tab focus. The focused image must differ and have at least one
    // highlight-coloured pixel in its top row.
    for (QWidget* control : std::initializer_list<QWidget*>{label, lamp}) {
      other->setFocus();
      QCoreApplication::processEvents();
      const QImage without = control->grab().toImage();
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      QVERIFY(control->hasFocus());
      const QImage with = control->grab().toImage();
      QVERIFY2(with != without, control->metaObject()->className());
      const QColor highlight = control->palette().color(QPalette::Highlight);
      bool found = false;
      for (int x = 0; x < with.width() && !found; ++x) found = with.pixelColor(x, 0) == highlight;
      QVERIFY2(found, control->metaObject()->className());
    }
  }

  void aSliderCallsItsGroupsOperation_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("instance");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("address");
    // kCurrentInstance makes a row follow the session's current tone or key instead of a fixed
    // instance.
    const int current = kCurrentInstance;
    const int wave = FirstRhythmWaveSlider();
    // CurrentTone 2 and CurrentPart 5, as set below, are counted from zero: they are the row
    // names' tone 3 and part 6.
    QTest::newRow("tone, current tone 3, part 6") << int(ParamGroup::Tone) << current << 4 << 1 << 70
                                                 << QByteArray("\x12\x20\x24\x04", 4);
    QTest::newRow("tone, current tone 3, Patch mode") << int(ParamGroup::Tone) << current << 4 << 2 << 70
                                                     << QByteArray("\x1F\x00\x24\x04", 4);
    QTest::newRow("patch common pan") << int(ParamGroup::PatchCommon) << 0 << 15 << 2 << 70
                                      << QByteArray("\x1F\x00\x00\x0F", 4);
    QTest::newRow("rhythm common level") << int(ParamGroup::RhythmCommon) << 0 << 12 << 3 << 70
                                         << QByteArray("\x1F\x10\x00\x0C", 4);
    QTest::newRow("rhythm wave, current key 1") << int(ParamGroup::RhythmTone) << current << wave << 3 << 1
                                                << QByteArray("\x1F\x10\x12", 3).append(char(wave));
    QTest::newRow("scale tune part 2") << int(ParamGroup::ScaleTune) << 1 << 4 << 1 << 70
                                       << QByteArray("\x00\x00\x11\x04", 4);
  }
  void aSliderCallsItsGroupsOperation() {
    QFETCH(int, group);
    QFETCH(int, instance);
    QFETCH(int, index);
    QFETCH(int, mode);
    QFETCH(int, value);
    QFETCH(QByteArray, address);
    Bench b;
    // The mode column is cast to the edit mode, so the same tone slider goes to different
    // addresses in different modes.
    b.session.edit.EditMode = static_cast<Mode>(mode);
    b.session.edit.CurrentPart = 5;
    b.session.edit.CurrentTone = 0;
    b.session.edit.CurrentKey = 1;
    const ParamRow row = BuildParamRow(&b.parent, b.session, {static_cast<ParamGroup>(group), instance, index}, "T");
    QVERIFY(row.slider && row.value);
    // The current instance is taken when the control moves, not when it was built.
    b.session.edit.CurrentTone = 2;
    row.slider->setValue(value);
    // One move sends exactly one frame, and its four address bytes must match the row's.
    QCOMPARE(b.output.sysEx.size(), std::size_t{1});
    const Address sent = b.LastAddress();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sent.data()), 4), address);
    QVERIFY(!row.value->text().isEmpty());
  }

  void aMenuEntryAndASwitchOfAnyGroup() {
    Bench b;
    b.session.edit.EditMode = Mode::Patch;
    const ParamRow priority = BuildParamRow(&b.parent, b.session, {ParamGroup::PatchCommon, 0, 16}, "PC_Cm");
    // Priority is a menu entry: it has a value label with a menu and no slider. Its object name is
    // the prefix, v and the catalogue index.
    QVERIFY(priority.value && priority.value->Menu() && !priority.slider);
    QCOMPARE(priority.value->objectName(), QString("PC_Cmv16"));
    QCOMPARE(priority.caption->text(), QString("Priority"));
    QStringList items;
    for (QAction* action : priority.value->Menu()->actions()) items << action->text();
    QCOMPARE(items, (QStringList{"LAST", "LOUDEST"}));
    // Choosing the second item, LOUDEST, sends its position 1 to the patch common address whose
    // last byte is the index 16.
    priority.value->Menu()->actions().at(1)->trigger();
    QCOMPARE(priority.value->text(), QString("LOUDEST"));
    QCOMPARE(b.output.sysEx.back(), *BuildDT1(kDefaultDeviceId, {0x1F, 0, 0, 16}, Bytes{1}));

    const ParamRow legato = BuildParamRow(&b.parent, b.session, {ParamGroup::PatchCommon, 0, 23}, "PC_Cm");
    QVERIFY(legato.picture);
    QCOMPARE(legato.picture->Value(), 0);
    // Index 23 builds a switch picture, and a click flips it from 0 to 1 and sends that value.
    QTest::mouseClick(legato.picture, Qt::LeftButton);
    QCOMPARE(legato.picture->Value(), 1);
    QCOMPARE(b.output.sysEx.back(), *BuildDT1(kDefaultDeviceId, {0x1F, 0, 0, 23}, Bytes{1}));
    // A click that leaves the picture before the button is let go does nothing.
    QTest::mousePress(legato.picture, Qt::LeftButton);
    // Released at a point outside the picture: the value stays 1 and the frame count stays at 2.
    QTest::mouseRelease(legato.picture, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
    QCOMPARE(legato.picture->Value(), 1);
    QCOMPARE(b.output.sysEx.size(), std::size_t{2});
  }

  void aFillMovesTheSliderAndSendsNothing() {
    Bench b;
    const ParamRow row = BuildParamRow(&b.parent, b.session, {ParamGroup::SystemCommon, 0, 5}, "S");
    {
      // Inside the scope the change reaches the controls but nothing is sent.
      SuppressSendScope fill(b.session.edit);
      ChangeParam(b.session, ParamTarget{ParamGroup::SystemCommon, 0, 0, true, false}, 5, 52);
    }
    QCOMPARE(row.slider->value(), 52);
    // The shown text is the value minus 64: 52 shows -12, 60 shows -4 and 70 shows 6.
    QCOMPARE(row.value->text(), QString("-12"));
    QVERIFY(b.output.sysEx.empty());
    // A change from elsewhere moves it too, and the move sends nothing of its own.
    ChangeParam(b.session, ParamTarget{ParamGroup::SystemCommon, 0, 0, true}, 5, 60);
    QCOMPARE(row.value->text(), QString("-4"));
    QCOMPARE(row.slider->value(), 60);
    // The one frame is the change's own; moving the slider to match adds none.
    QCOMPARE(b.output.sysEx.size(), std::size_t{1});
    // While the user holds the slider, nothing pulls it out of the hand.
    row.slider->setSliderDown(true);
    // A received value while the slider is held updates the text to 6 but leaves the slider at 60.
    // The slider is let go afterwards.
    SetParam(b.session, {ParamGroup::SystemCommon, 0, 5}, 70, ChangeOrigin::Received);
    QCOMPARE(row.slider->value(), 60);
    QCOMPARE(row.value->text(), QString("6"));
    row.slider->setSliderDown(false);
  }

  // The mixer beside an editor: two controls on one parameter. Moving one moves the other, and
  // the instrument gets exactly one data set.
  void twoControlsOnOneParameterFollowEachOther() {
    Bench b;
    b.session.edit.EditMode = Mode::Patch;
    const ParamKey level{ParamGroup::PatchCommon, 0, 14};
    const ParamRow editor = BuildParamRow(&b.parent, b.session, level, "PC_Cm");
    const ParamRow mixer = BuildParamRow(&b.parent, b.session, level, "Mix");
    // Both rows share one parameter. Each move must update the other row and send one frame, with
    // the new value, to patch common address 14.
    editor.slider->setFocus();
    editor.slider->setValue(90);
    QCOMPARE(mixer.slider->value(), 90);
    QCOMPARE(mixer.value->text(), QString("90"));
    QCOMPARE(b.output.sysEx.size(), std::size_t{1});
    QCOMPARE(b.output.sysEx.back(), *BuildDT1(kDefaultDeviceId, {0x1F, 0, 0, 14}, Bytes{90}));
    mixer.slider->setValue(20);
    QCOMPARE(editor.slider->value(), 20);
    QCOMPARE(b.output.sysEx.size(), std::size_t{2});
    QCOMPARE(b.output.sysEx.back(), *BuildDT1(kDefaultDeviceId, {0x1F, 0, 0, 14}, Bytes{20}));
  }

  void controlsDescribeThemselvesFromTheCatalogue() {
    Bench b;
    const ParamRow pan = BuildParamRow(&b.parent, b.session, {ParamGroup::PatchCommon, 0, 15}, "PC_Cm");
    // The tooltip is built from the caption and both ends of the range; the accessible names use
    // the caption alone.
    QCOMPARE(pan.slider->toolTip(), QString::fromUtf8("Pan: L64 \u2026 R63"));
    QCOMPARE(pan.slider->accessibleName(), QString("Pan"));
    QCOMPARE(pan.value->accessibleName(), QString("Pan"));
    // The wheel turns a slider only once it has the focus.
    const int before = pan.slider->value();
    QWheelEvent wheel(QPointF(5, 5), pan.slider->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // The slider never got the focus, so the wheel step leaves its value alone and sends nothing.
    QApplication::sendEvent(pan.slider, &wheel);
    QCOMPARE(pan.slider->value(), before);
    QVERIFY(b.output.sysEx.empty());
  }

  void aCatalogueIndexWithoutAnEntryIsRefused() {
    Bench b;
    // System common index 2 has no catalogue entry, and building a row for it throws
    // std::invalid_argument.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             BuildParamRow(&b.parent, b.session, {ParamGroup::SystemCommon, 0, 2}, "S"));
  }
};

QTEST_MAIN(ParamWidgetsTest)
#include "param_widgets_test.moc"
