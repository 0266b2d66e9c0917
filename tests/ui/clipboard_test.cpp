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
#include <QTableView>
#include <QTest>

#include "core/clipboard/send_queue.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"
#include "program_rig.h"
#include "core/editing/effect_clipboards.h"
#include "core/files/library_files.h"
#include "core/link/note_names.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/librarians/librarian_registration.h"
#include "ui/librarians/librarian_window.h"
#include "ui/librarians/record_table_model.h"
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

  // The librarians on the program's own clipboards and send queue: what their send pop-ups send
  // lands in the edited program on the instrument, and the patch librarian's copy is what the
  // queue's Paste + Write writes.
  void theLibrariansSendIntoTheEditedProgramAndShareTheClipboards() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    Librarians& libs = *f.program->LibrarianWindows();

    Bytes patch(LayoutSize(Layout::Patch));
    for (std::size_t i = 0; i < patch.size(); ++i) patch[i] = static_cast<Byte>((i * 5 + 1) % 100);
    patch[13] = 0;
    patch = RenamedLibraryRecord(LibraryKind::Patch, patch, "Shared");
    f.GetSession().programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {patch});
    LibrarianWindow* patches = libs.Show(LibraryKind::Patch);
    QVERIFY(patches);
    patches->PasteRecords();
    QCOMPARE(patches->Records()->index(0, 1).data().toString().trimmed(), QString("Shared"));
    // Record tone 3 into tone 1 of the patch being edited.
    QMenu* send = patches->SendMenuFor(0);
    QVERIFY(send);
    send->actions()[2]->menu()->actions()[2]->menu()->actions()[0]->trigger();
    QTRY_VERIFY(f.Idle());
    const BlockRef tone1{Area::Patch, kPatchModeSlot, kBlockRepeat32, 0};
    QCOMPARE(InstrumentBlock(f.Instrument(), tone1), Bytes(patch.begin() + 400 + 2 * 137, patch.begin() + 400 + 3 * 137));
    QCOMPARE(GetBlock(f.GetSession().images, tone1), InstrumentBlock(f.Instrument(), tone1));

    // The librarian's copy fills the slot Paste + Write writes from.
    f.GetSession().programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {});
    patches->CopyRecords();
    f.Main().Queue().SetCopyKind(3);
    QVERIFY(f.Main().Queue().SendDatas("PW", 9));
    QTRY_VERIFY(f.Idle());
    QCOMPARE(f.Instrument().Read(ParamAddress(BlockRef{Area::UserPatch, 9, kBlockCommon, 0}, 0), 79), Bytes(patch.begin(), patch.begin() + 79));

    // A rhythm tone into the current key of the Rhythm-mode set.
    f.Main().SelectView(3);
    QTRY_VERIFY(f.Idle());
    f.GetSession().edit.CurrentKey = 15;
    Bytes tone = RenamedLibraryRecord(LibraryKind::RhythmTone, Bytes(193, 9), "Snare");
    f.GetSession().programClipboards.Set({ProgramFamily::Rhythm, kBlockRepeat16}, {tone});
    LibrarianWindow* tones = libs.Show(LibraryKind::RhythmTone);
    tones->PasteRecords();
    send = tones->SendMenuFor(0);
    QCOMPARE(send->actions()[0]->text(), "&Send to " + QString::fromStdString(NoteName(36)) + " Tone Key");
    send->actions()[0]->trigger();
    QTRY_VERIFY(f.Idle());
    QCOMPARE(InstrumentBlock(f.Instrument(), BlockRef{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 15}), tone);

    // An MFX record into the MFX of the rhythm set being edited: its type and parameters.
    MfxRecord mfx{};
    std::fill(mfx.begin(), mfx.end(), Byte{8});
    mfx[kMfxRecordNameLength] = 12;
    f.GetSession().clipboards.mfx = {mfx};
    LibrarianWindow* effects = libs.Show(LibraryKind::Mfx);
    effects->PasteRecords();
    const QModelIndex picture = effects->Records()->index(0, RecordTableModel::kSend);
    QTest::mouseClick(effects->RecordGrid()->viewport(), Qt::LeftButton, {}, effects->RecordGrid()->visualRect(picture).center());
    QTRY_VERIFY(f.Idle());
    const BlockRef target{Area::Rhythm, kPatchModeSlot, kBlockMfx, 0};
    QTRY_COMPARE(f.Instrument().Read(ParamAddress(target, 0), 1), Bytes{12});
    QCOMPARE(f.Instrument().Read(ParamAddress(target, 17), 128), Bytes(128, 8));
  }
};

QTEST_MAIN(ClipboardTest)
#include "clipboard_test.moc"
