// The System view, its part scale tune window and the expansion board setup in the whole
// program, talking to the built-in instrument.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "core/link/sysex.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/banks/expansion_dialog.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/editors/system/system_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

class SystemProgramTest : public QObject {
  Q_OBJECT

  struct Fixture : ProgramRig {
    template <typename T>
    T* Find(const QString& name) { return Main().findChild<T*>(name); }
  };

 private Q_SLOTS:
  void theSystemViewShowsAndEditsTheInstrument() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    const Byte keyShift[] = {70};
    // Written straight into the instrument's memory, not through the program. The System view
    // still shows it after opening, and key shift 70 appears as 6, the stored value less 64.
    f.Instrument().Write({0, 0, 0, 5}, keyShift);

    f.Main().SelectView(0);
    QMdiSubWindow* frame = f.Main().Windows().Find(SystemWindow::kName);
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->windowTitle(), QString("XV - System"));
    QVERIFY(qobject_cast<SystemWindow*>(frame->widget()));
    QTRY_COMPARE(f.Find<QLabel>("SysCmv5")->text(), QString("6"));

    // Master level is at offset 6. The slider's move alone must reach the instrument as the byte
    // 101.
    f.Find<QSlider>("SysCmh6")->setValue(101);
    QTRY_COMPARE(f.Instrument().Read({0, 0, 0, 6}, 1), Bytes{101});
  }

  void partScaleTuneOpensFromTheSystemWindow() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    const Byte tune[] = {52};
    f.Instrument().Write({0, 0, 0x13, 2}, tune);  // part 4, D: -12
    f.Main().SelectView(0);
    auto* system = qobject_cast<SystemWindow*>(f.Main().Windows().Find(SystemWindow::kName)->widget());
    // Triggers the matching item of the System window's own menu bar. This test wires no signal,
    // so the scale tune window opens through the program's own connection.
    for (QAction* action : system->MenuBar()->actions()) {
      if (action->text() == "Part Scale Tune") action->trigger();
    }
    QCOMPARE(f.Main().WindowState(ScaleTuneWindow::kName), 2);
    auto* grid = f.Find<QTableWidget>("PTGrid");
    QVERIFY(grid);
    // Part 4 is column 4 and note D is row 3, one below its note index 2, since row 0 holds the
    // part numbers. The cell shows 52 less 64, which is -12.
    QTRY_COMPARE(grid->item(3, 4)->text(), QString("-12"));
  }

  void expansionBoardsOpensTheSetupDialog() {
    Fixture f;
    QAction* command = nullptr;
    // Scans every action under the main window and keeps the last one whose text matches, menu
    // accelerator included.
    for (QAction* action : f.Main().findChildren<QAction*>()) {
      if (action->text() == "&Expansion Boards") command = action;
    }
    QVERIFY(command && command->isEnabled());
    QString title;
    QString srxSlotA;
    // The dialog is modal, so these checks run inside this callback while trigger() below is still
    // blocked. Any other modal is closed so the test cannot hang on it.
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<ExpansionBoardsDialog*>(modal);
      if (!dialog) {
        modal->close();
        return;
      }
      title = dialog->windowTitle();
      srxSlotA = dialog->SlotList(0)->currentText();
      dialog->ExitButton()->click();
    });
    command->trigger();
    QCOMPARE(title, QString("Expansion Boards Setup"));
    // Slot A of the SRX list shows -None-, since nothing has been chosen for it.
    QCOMPARE(srxSlotA, QString("-None-"));
  }
};

QTEST_MAIN(SystemProgramTest)
#include "system_program_test.moc"
