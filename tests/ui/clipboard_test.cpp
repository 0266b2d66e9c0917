// Copy and paste in the whole program against its built-in instrument: the editors' Edit menus
// and keys, the send queue window, and the Write dialog through the queue.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "core/clipboard/send_queue.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"
#include "program_rig.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/memory/send_queue_window.h"
#include "ui/memory/write_dialog.h"
#include "ui/widgets/child_windows.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

Bytes InstrumentBlock(VirtualInstrument& instrument, const BlockRef& ref) {
  return instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size));
}

QAction* ActionOf(QWidget* window, const char* name) {
  for (QAction* action : window->actions()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

// Presses the keys with `focus` focused in the active main window, as a user does.
void Press(QWidget* focus, const QKeySequence& keys) {
  focus->window()->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(focus->window()));
  // A click on a window puts the focus on one of its controls.
  QWidget* target = focus;
  if (focus->focusPolicy() == Qt::NoFocus) {
    for (QWidget* child : focus->findChildren<QWidget*>()) {
      if (child->isVisible() && (child->focusPolicy() & Qt::ClickFocus)) {
        target = child;
        break;
      }
    }
  }
  target->setFocus();
  QTest::keySequence(target, keys);
}

}  // namespace

class ClipboardTest : public QObject {
  Q_OBJECT

  struct Fixture : ProgramRig {
    Fixture() : ProgramRig(Start::Returning) {
      Instrument().FillRandom(5);
      Main().show();
      QVERIFY(QTest::qWaitForWindowActive(&Main()));
    }
    bool Idle() { return !Engine().chain.Waiting() && !Main().Queue().Running(); }
    template <typename T>
    T* Window(const char* name) {
      QMdiSubWindow* frame = Main().Windows().Show(name);
      return frame ? qobject_cast<T*>(frame->widget()) : nullptr;
    }
  };

 private Q_SLOTS:
  void partListKeysCopyOnePartOntoAnother() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    auto* parts = f.Window<PartListWindow>(PartListWindow::kName);
    QVERIFY(parts);
    QTRY_VERIFY(f.Idle());
    const BlockRef source{Area::Performance, 0, kBlockRepeat32, 3};
    const BlockRef target{Area::Performance, 0, kBlockRepeat32, 7};
    const Bytes original = InstrumentBlock(f.Instrument(), source);
    QVERIFY(InstrumentBlock(f.Instrument(), target) != original);

    // Nothing copied yet: the paste entry is disabled and Ctrl+V sends nothing.
    QAction* paste = ActionOf(parts, "EditPaste");
    QVERIFY(paste);
    auto* menu = qobject_cast<QMenu*>(paste->parent());
    QVERIFY(menu);
    Q_EMIT menu->aboutToShow();
    QCOMPARE(paste->text(), QString("&Paste Part"));
    QVERIFY(!paste->isEnabled());
    Q_EMIT menu->aboutToHide();
    Press(parts, QKeySequence::Paste);
    QTest::qWait(50);
    QVERIFY(f.Idle());
    QVERIFY(InstrumentBlock(f.Instrument(), target) != original);

    f.GetSession().edit.CurrentPart = 3;
    Press(parts, QKeySequence::Copy);
    QTRY_VERIFY(f.Idle());
    const Bytes* record = f.GetSession().programClipboards.First({ProgramFamily::Performance, kBlockRepeat32});
    QVERIFY(record);
    QCOMPARE(*record, original);

    f.GetSession().edit.CurrentPart = 7;
    Press(parts, QKeySequence::Paste);
    QTRY_COMPARE(InstrumentBlock(f.Instrument(), target), original);
    QCOMPARE(GetBlock(f.GetSession().images, target), original);
  }

  void theMainWindowsKeysDoNotCopyAnEditorsProgram() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    QVERIFY(f.Window<PartListWindow>(PartListWindow::kName));
    QTRY_VERIFY(f.Idle());
    // The focus on the main window's own tool bar, outside every editor.
    auto* mdi = f.Main().Area();
    mdi->setActiveSubWindow(nullptr);
    Press(&f.Main(), QKeySequence::Copy);
    QTest::qWait(50);
    QVERIFY(f.GetSession().programClipboards.Empty({ProgramFamily::Performance, kBlockRepeat32}));
  }

  void patchCopyRunsInTheSendQueueWindowAndPasteNamesThePatch() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    auto* patch = f.Window<PatchWindow>(PatchWindow::kName);
    QVERIFY(patch);
    QTRY_VERIFY(f.Idle());
    const BlockRef common{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
    const std::string name = "Copied Lead ";
    f.Instrument().Write(ParamAddress(common, 0), Bytes(name.begin(), name.end()));
    // Slow answers, so the window can be seen while the copy runs.
    f.Instrument().SetReplyLatency(Micros{20'000});

    SendQueueWindow* queueWindow = f.Main().QueueWindow();
    Press(patch, QKeySequence::Copy);
    QTRY_VERIFY(queueWindow->isVisible());
    QCOMPARE(queueWindow->Text()->text(), QString("Receiving..."));
    QTRY_VERIFY_WITH_TIMEOUT(!queueWindow->isVisible(), 20000);
    QVERIFY(f.Main().Queue().LastText().find(" Copied Patch-mode patch \"Copied Lead\"") != std::string::npos);

    QAction* paste = ActionOf(patch, "EditPaste");
    QVERIFY(paste);
    auto* menu = qobject_cast<QMenu*>(paste->parent());
    QVERIFY(menu);
    Q_EMIT menu->aboutToShow();
    QVERIFY(paste->isEnabled());
    QCOMPARE(paste->text(), QString("&Paste Copied Lead"));
    Q_EMIT menu->aboutToHide();

    // Another patch on the instrument, then the paste brings the copied one back.
    f.Instrument().SetReplyLatency(Micros{0});
    const std::string other = "Other Patch ";
    f.Instrument().Write(ParamAddress(common, 0), Bytes(other.begin(), other.end()));
    Press(patch, QKeySequence::Paste);
    QTRY_VERIFY_WITH_TIMEOUT(f.Idle() && !queueWindow->isVisible(), 20000);
    QCOMPARE(f.Instrument().Read(ParamAddress(common, 0), 12), Bytes(name.begin(), name.end()));
    QVERIFY(f.Main().Queue().LastText().find(" Pasted \"Copied Lead\" into Patch-mode patch") != std::string::npos);
  }

  void stopEndsAWriteBeforeAnythingIsWritten() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    const Bytes before = f.Instrument().Read(ParamAddress(BlockRef{Area::UserPatch, 5, kBlockCommon, 0}, 0), 79);
    f.Instrument().SetReplyLatency(Micros{300'000});
    OnNextModal([](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      QVERIFY(dialog);
      dialog->Locations()->setCurrentIndex(5);
      dialog->VerifyBox()->setChecked(false);
      auto* write = dialog->findChild<QPushButton*>("WriteButton");
      QVERIFY(write);
      QMetaObject::invokeMethod(write, "click", Qt::QueuedConnection);
    });
    f.Main().WriteXV(2004);
    SendQueueWindow* queueWindow = f.Main().QueueWindow();
    // STOP while the unit is being fetched from the instrument, before any of it is written.
    QTRY_VERIFY(queueWindow->isVisible() && f.Engine().chain.Waiting());
    QCOMPARE(queueWindow->Text()->text(), QString("Writing..."));
    QTest::mouseClick(queueWindow->StopButton(), Qt::LeftButton);
    QVERIFY(!queueWindow->isVisible());
    QCOMPARE(QString::fromStdString(f.Main().Queue().LastText()), QString(" Stopped: nothing was written to user patch 6"));
    QTRY_VERIFY(f.Idle());
    QTest::qWait(700);
    QCOMPARE(f.Instrument().Read(ParamAddress(BlockRef{Area::UserPatch, 5, kBlockCommon, 0}, 0), 79), before);
  }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
