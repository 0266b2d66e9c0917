// Undo and compare as the user meets them in the program against its built-in instrument: the
// main window's Edit menu names the step, Ctrl+Z takes it back on the instrument, and COMPARE
// plays the stored sound while locking what SELECT locks, until it is clicked again, the
// window closes or the user edits.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include "core/clipboard/send_queue.h"
#include "core/editing/change_ops.h"
#include "core/history/edit_history.h"
#include "core/memory/images.h"
#include "program_rig.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/patch/vary_dialog.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/widgets/child_windows.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Block reference for the common block of the patch held in the patch-mode slot; OnInstrument and
// InImage read byte offsets inside it.
const BlockRef kCommon{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
// Offset within kCommon that SetParam changes below, and that the Edit menu and status bar then
// call "Level".
constexpr int kLevel = 14;

struct Fixture : ProgramRig {
  // The main window has to be active before the tests send it Ctrl+Z, since QTest key clicks go to
  // that window and its shortcuts act from there.
  Fixture() : ProgramRig(Start::Returning) {
    Instrument().FillRandom(11);
    Main().show();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
  }
  // Settled alone is not enough, because sends to the instrument may still be queued; waiting
  // until the queue stops running lets instrument reads show every edit sent so far.
  bool Idle() { return Settled() && !Main().Queue().Running(); }
  // Reads one byte straight from the instrument's memory, not from the program's image, so a test
  // can tell what the instrument would play apart from what is stored.
  Byte OnInstrument(int offset) { return Instrument().Read(ParamAddress(kCommon, offset), 1).at(0); }
  Byte InImage(int offset) { return GetBlockBytes(GetSession().images, kCommon, offset, 1).at(0); }
  // Gives nullptr when no sub-window of that name is open, which is why callers check the result
  // first.
  QPushButton* Button(const char* window, const char* name) {
    QMdiSubWindow* frame = Main().Windows().Find(window);
    return frame ? frame->findChild<QPushButton*>(name) : nullptr;
  }
  Bytes EditedUnit() {
    return GetImageBytes(GetSession().images.BuffImage, SlotImageOffset(Area::Patch, kPatchModeSlot), LayoutSize(Layout::Patch));
  }
  // Rebuilds the patch unit from the instrument in the same layout as EditedUnit: instance i of
  // each block, read def.size bytes long, goes to imageBase + i * imageStride. For example, with
  // base 10 and stride 20, instance 2 lands at offset 50. Bytes that no block covers stay zero.
  Bytes InstrumentUnit() {
    Bytes unit(LayoutSize(Layout::Patch), 0);
    for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
      for (int i = 0; i < def.count; ++i) {
        const Bytes block = Instrument().Read(ParamAddress({Area::Patch, kPatchModeSlot, def.code, i}, 0),
                                              static_cast<std::size_t>(def.size));
        std::copy(block.begin(), block.end(), unit.begin() + def.imageBase + i * def.imageStride);
      }
    }
    return unit;
  }
  // Looked up by object name under the menu bar; test 1 checks that the editor's pop-up holds this
  // same action object.
  QAction* EditAction(const char* name) { return Main().menuBar()->findChild<QAction*>(name); }
};

}  // namespace

class CompareTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theEditMenuNamesTheStepAndCtrlZTakesItBackOnTheInstrument() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    // View 2 is the one whose patch window and its buttons the test then finds.
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    const Byte original = f.InImage(kLevel);
    QCOMPARE(f.OnInstrument(kLevel), original);
    // An editor's pop-up offers Undo only when there is something to undo; closed, the key
    // stays live.
    auto* popup = f.Main().Windows().Find(PatchWindow::kName)->widget()->findChild<QMenu*>("EditMenu");
    QVERIFY(popup);
    // Emits the signal directly rather than opening the menu, so the action-updating slots run
    // without a modal pop-up blocking the test.
    QMetaObject::invokeMethod(popup, "aboutToShow");
    QVERIFY(popup->actions().contains(f.EditAction("Undo")));
    QVERIFY(!f.EditAction("Undo")->isEnabled());
    QMetaObject::invokeMethod(popup, "aboutToHide");
    QVERIFY(f.EditAction("Undo")->isEnabled());
    // Picks a value that differs from the original for certain: 100 becomes 50, and any other
    // value becomes 100.
    const int edited = original == 100 ? 50 : 100;
    SetParam(f.GetSession(), {ParamGroup::PatchCommon, 0, kLevel}, edited);
    // The cast makes both sides int, so QCOMPARE compares the two values as the same type.
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);

    QMenu* menu = f.Main().menuBar()->findChild<QMenu*>("MainEditMenu");
    QVERIFY(menu);
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QCOMPARE(f.EditAction("Undo")->text(), QString("&Undo Level"));
    QVERIFY(f.EditAction("Undo")->isEnabled());
    QVERIFY(!f.EditAction("Redo")->isEnabled());
    QMetaObject::invokeMethod(menu, "aboutToHide");

    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.OnInstrument(kLevel), original);
    QCOMPARE(f.InImage(kLevel), original);
    QCOMPARE(f.Main().Status().Text(4).trimmed(), QString("Undone: Level"));
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);
    // There is only one step, so the first Ctrl+Z undoes it and the second finds nothing left and
    // reports that in status field 4.
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(f.Main().Status().Text(4), QString("Nothing to undo in this view"));
  }

  void compareLocksThePatchWindowAndPlaysTheStoredSoundUntilClickedAgain() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    QPushButton* compare = f.Button(PatchWindow::kName, "PatchCompare");
    QVERIFY(compare);
    QPushButton* receive = f.Button(PatchWindow::kName, "PatchReceive");
    const Byte stored = f.InImage(kLevel);
    const int edited = stored == 100 ? 50 : 100;
    SetParam(f.GetSession(), {ParamGroup::PatchCommon, 0, kLevel}, edited);
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);

    // The first click sends the stored value to the instrument and leaves the button checked and
    // showing EDIT.
    QTest::mouseClick(compare, Qt::LeftButton);
    QTRY_COMPARE(f.OnInstrument(kLevel), stored);
    QCOMPARE(compare->text(), QString("EDIT"));
    QVERIFY(compare->isChecked());
    QVERIFY(!receive->isEnabled());
    QVERIFY(f.EditAction("Compare")->isChecked());

    QTest::mouseClick(compare, Qt::LeftButton);
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);
    QCOMPARE(compare->text(), QString("COMPARE"));
    QVERIFY(receive->isEnabled());

    // An edit while comparing returns to the edit first and keeps both.
    QTest::mouseClick(compare, Qt::LeftButton);
    QTRY_COMPARE(f.OnInstrument(kLevel), stored);
    // Changing a different parameter, offset 15, while comparing ends the compare. Level goes back
    // to the edited value, and the new edit also stays.
    SetParam(f.GetSession(), {ParamGroup::PatchCommon, 0, 15}, 3);
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);
    QVERIFY(!compare->isChecked());
    QVERIFY(receive->isEnabled());

    // Closing the window while comparing leaves the edit on the instrument.
    QTest::mouseClick(compare, Qt::LeftButton);
    QTRY_COMPARE(f.OnInstrument(kLevel), stored);
    // Closing the window also ends the compare, which the History check below confirms.
    f.Main().Windows().Find(PatchWindow::kName)->close();
    QTRY_COMPARE(int(f.OnInstrument(kLevel)), edited);
    QVERIFY(!f.Main().History()->Comparing());
  }

  // "Vary…" from the patch window's Edit menu: a randomize and a blend are one step each, on
  // the instrument too, and Ctrl+Z takes each back.
  void varyAndBlendAreOneUndoStepEach() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    // The blocks the patch's structure leaves out were never fetched: take them as they are.
    PutImageBytes(f.GetSession().images.BuffImage, SlotImageOffset(Area::Patch, kPatchModeSlot), f.InstrumentUnit());
    const Bytes original = f.EditedUnit();

    QMdiSubWindow* frame = f.Main().Windows().Find(PatchWindow::kName);
    auto* menu = frame->widget()->findChild<QMenu*>("EditMenu");
    QVERIFY(menu);
    QAction* vary = nullptr;
    for (QAction* action : menu->actions()) {
      // Matched by visible text, with the single ellipsis character, because the action is found
      // by text and not by object name.
      if (action->text() == QString("&Vary\u2026")) vary = action;
    }
    QVERIFY(vary);
    vary->trigger();
    auto* dialog = f.Main().findChild<VaryDialog*>("VaryPatch");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());

    dialog->Amount()->setValue(100);
    // A fixed seed makes the randomize step repeat the same way on every run.
    dialog->Seed()->setValue(4711);
    QTest::mouseClick(dialog->findChild<QPushButton*>("VaryRandomize"), Qt::LeftButton);
    const Bytes varied = f.EditedUnit();
    QVERIFY(varied != original);
    QTRY_COMPARE(f.InstrumentUnit(), varied);
    QCOMPARE(f.Main().History()->UndoName(), std::string("Vary"));
    QVERIFY(dialog->Result()->text().startsWith("Varied"));

    // Blend all the way toward a copied patch: the edited patch becomes it.
    Bytes other = original;
    // Sets every 37th byte, starting at offset 12, to (x+1)%2, which can never equal x: 0 becomes
    // 1, 1 becomes 0, and 5 becomes 0. Each touched byte therefore changes.
    for (std::size_t i = 12; i < other.size(); i += 37) other[i] = static_cast<Byte>((other[i] + 1) % 2);
    f.GetSession().programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {other});
    dialog->close();
    vary->trigger();
    dialog = nullptr;
    // After close, a dialog may stay as a hidden child, so more than one VaryPatch can exist; only
    // the visible one is used.
    for (VaryDialog* open : f.Main().findChildren<VaryDialog*>("VaryPatch")) {
      if (open->isVisible()) dialog = open;
    }
    QTRY_VERIFY(dialog && dialog->isVisible());
    // Now that the clipboard holds a whole patch, the dialog offers it as the blend source.
    QVERIFY(dialog->Source()->currentText().startsWith("Clipboard"));
    dialog->BlendAmount()->setValue(100);
    QTest::mouseClick(dialog->findChild<QPushButton*>("VaryBlend"), Qt::LeftButton);
    // The image is compared at once while the instrument is waited for, because the blend reaches
    // the instrument only through the send queue.
    QCOMPARE(f.EditedUnit(), other);
    QTRY_COMPARE(f.InstrumentUnit(), other);

    // Undo runs newest first: the blend goes back to the varied unit, then the vary goes back to
    // the original.
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.EditedUnit(), varied);
    QTest::keyClick(&f.Main(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.EditedUnit(), original);
    QTRY_COMPARE(f.InstrumentUnit(), original);
    dialog->close();
  }

  void thePerformanceWindowHasItsCompareToo() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    QPushButton* compare = f.Button(PerformanceWindow::kName, "PerfCompare");
    QVERIFY(compare);
    QTest::mouseClick(compare, Qt::LeftButton);
    // Checked without waiting, so the click must switch the compare state before it returns.
    QVERIFY(f.Main().History()->Comparing());
    QVERIFY(!f.Button(PerformanceWindow::kName, "PerfWrite")->isEnabled());
    QTest::mouseClick(compare, Qt::LeftButton);
    QVERIFY(!f.Main().History()->Comparing());
    QVERIFY(f.Button(PerformanceWindow::kName, "PerfWrite")->isEnabled());
  }
};

QTEST_MAIN(CompareTest)
#include "compare_test.moc"
