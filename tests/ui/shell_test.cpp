// The main window: view switching, page switches, window states, fitting, and the shared
// entry helpers.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "core/common/version.h"
#include "core/files/settings.h"
#include "core/editing/session.h"
#include "ui/shell/about_box.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/screen_fit.h"

#include <QScreen>
#include "ui/shell/help_window.h"
#include "ui/widgets/key_preview.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/status_panels.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Sound Mode (System common offset 0) with its value: F0 41 10 00 10 12 00 00 00 00 v sum F7.
Bytes SoundModeFrame(Byte mode) {
  // The four address bytes are zero, so only the value enters the sum, and value plus sum is
  // always a multiple of 128: mode 0 gives sum 0, mode 1 gives 127 + 1 = 128, so sum 127.
  const Byte sum = static_cast<Byte>((128 - mode % 128) % 128);
  return Msg({0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0, 0, 0, 0, mode, sum, 0xF7});
}

// Counts exact byte-for-byte matches among the recorded frames, so a test can check how often one
// frame went out whatever else was sent around it.
int CountOf(const std::vector<Bytes>& frames, const Bytes& frame) {
  return static_cast<int>(std::count(frames.begin(), frames.end(), frame));
}

}  // namespace

// Each private slot is one Qt Test case, and each builds its own Fixture, so windows, session and
// recorded traffic never carry over from one case to the next.
class ShellTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Members are built in declaration order, so the directory exists before its path is handed to
    // the main window.
    QTemporaryDir dir;
    Session session;
    // Takes the session declared just above, so the session must stay ahead of it in this list.
    LinkStack link{session};
    Settings settings;
    FakeProvider provider;
    // Declared last, so it is destroyed first, while the session, settings, provider and link it
    // was given still exist.
    std::unique_ptr<MainWindow> main;
    Fixture() {
      main = std::make_unique<MainWindow>(session, settings, dir.path().toStdString(), provider, link.engine,
                                          link.hub);
      main->Load();
      // Showing the window matters because isVisible() is false for any child whose top-level
      // window is not shown, which would fail every visibility check.
      main->show();
    }
    QToolButton* Button(const char* name) { return main->findChild<QToolButton*>(name); }
    // Compares the full action text, including the & mnemonic and any trailing space, and returns
    // the first match or nullptr.
    QAction* Action(const QString& text) {
      for (QAction* a : main->findChildren<QAction*>()) {
        if (a->text() == text) return a;
      }
      return nullptr;
    }
    QMdiSubWindow* Window(const char* name) { return main->Windows().Find(name); }
    // A window that was never created counts as not visible rather than failing.
    bool Visible(const char* name) {
      QMdiSubWindow* w = Window(name);
      return w && w->isVisible();
    }
    int VisibleCount(const char* name) {
      int count = 0;
      // Walks every sub-window by object name instead of using Find, so a second copy of the same
      // window would be counted and caught.
      for (QMdiSubWindow* w : main->Area()->subWindowList()) count += (w->objectName() == name && w->isVisible());
      return count;
    }
  };

 private Q_SLOTS:
  void performanceTwiceSendsTwiceAndKeepsOneOfEachWindow() {
    Fixture f;
    QTest::mouseClick(f.Button("ViewPerformance"), Qt::LeftButton);
    QTest::mouseClick(f.Button("ViewPerformance"), Qt::LeftButton);
    // Each click sends the Sound Mode frame for mode 0 again, yet the windows are reused rather
    // than opened a second time.
    QCOMPARE(CountOf(f.provider.wire.sysEx, SoundModeFrame(0)), 2);
    for (const char* name : {"D_Perform", "D_PartList"}) QCOMPARE(f.VisibleCount(name), 1);
    // The part list or the performance bank list beside the performance window, never both.
    QCOMPARE(f.VisibleCount("Bn_PERF"), 0);
    QCOMPARE(f.session.edit.EditMode, Mode::Performance);
    // Only the start of the frame is checked; the spy label writes bytes in hex without leading
    // zeros, so 0x00 reads as 0 and 0x41 as 41.
    QVERIFY(f.main->SpyLab()->text().startsWith(" Syx: F0,41,10,0,10,12,0,0,0,0,0,"));
  }

  void viewButtonsAndMenuSelectTheirViews() {
    Fixture f;
    QTest::mouseClick(f.Button("ViewPatch"), Qt::LeftButton);
    QVERIFY(f.Visible("F_Patch"));
    QVERIFY(f.Visible("Bn_PATCH"));
    // The bank list opens directly to the right of the patch window, its x equal to the patch
    // window's width.
    QCOMPARE(f.Window("Bn_PATCH")->x(), f.Window("F_Patch")->width());
    QCOMPARE(CountOf(f.provider.wire.sysEx, SoundModeFrame(1)), 1);
    f.Action("&Rhythm")->trigger();
    QVERIFY(f.Visible("RR_Rhythm"));
    QVERIFY(f.Visible("Bn_RHYTHM"));
    QVERIFY(!f.Visible("F_Patch"));
    QCOMPARE(f.session.edit.EditMode, Mode::Rhythm);
    // Patch and Rhythm both use Sound Mode 1, so the count goes from one frame to two.
    QCOMPARE(CountOf(f.provider.wire.sysEx, SoundModeFrame(1)), 2);
  }

  void systemViewLeavesThePatchViewAlone() {
    Fixture f;
    f.Action("Pa&tches")->trigger();
    const QPoint patchAt = f.Window("F_Patch")->pos();
    // Taken after the patch view is up, so any frame the System view sent would raise this count.
    const std::size_t sent = f.provider.wire.sysEx.size();
    QTest::mouseClick(f.Button("ViewSystem"), Qt::LeftButton);
    QVERIFY(f.Visible("A_SYS"));
    QVERIFY(f.Visible("F_Patch"));
    QVERIFY(f.Visible("Bn_PATCH"));
    QCOMPARE(f.Window("F_Patch")->pos(), patchAt);
    QCOMPARE(f.session.edit.EditMode, Mode::Patch);
    QCOMPARE(f.provider.wire.sysEx.size(), sent);
    // Leaving the System view hides it again.
    f.Action("&Performance")->trigger();
    QVERIFY(!f.Visible("A_SYS"));
  }

  void rhythmHidesOnlyThePatchWindowsThatWereOpened() {
    Fixture f;
    // SelectView numbers as these tests use them: 1 is Performance, 2 is Patches, 3 is Rhythm.
    f.main->SelectView(2);
    f.main->ShowPatchPage(41);
    QVERIFY(f.Visible("E_TVF"));
    f.main->SelectView(3);
    for (const char* name : {"F_Patch", "Bn_PATCH", "E_TVF"}) {
      QVERIFY2(f.Window(name) && !f.Window(name)->isVisible(), name);
    }
    // Pages never shown are never created, and WindowState reports 0 for them.
    for (const char* name : {"E_Tone", "F_ComOut", "E_PIT", "G_Split", "N_Patch", "H_MFX"}) {
      QVERIFY2(!f.Window(name), name);
      QCOMPARE(f.main->WindowState(name), 0);
    }
  }

  void patchPagesShowOneAtATime() {
    Fixture f;
    // Codes 20 and 21 share E_Send, and 30 and 31 share E_LFO, so one window serves more than one
    // page.
    const std::vector<std::pair<int, const char*>> pages{
        {0, "F_ComOut"}, {1, "F_PchMatrix"}, {12, "E_TonePar"}, {13, "F_TMT"}, {20, "E_Send"}, {21, "E_Send"},
        {22, "E_CntSw"}, {30, "E_LFO"},      {31, "E_LFO"},     {40, "E_PIT"}, {41, "E_TVF"},  {42, "E_TVA"},
        {50, "W_WaveSel"}, {51, "G_Split"}};
    for (const auto& [code, name] : pages) {
      f.main->ShowPatchPage(code);
      QVERIFY2(f.Visible(name), name);
      for (const auto& [otherCode, other] : pages) {
        // Compared by name, so a window shared with the current page is not expected to be hidden.
        if (std::string(other) != name) QVERIFY2(!f.Visible(other), other);
      }
    }
    // A code not in the table shows no page and hides whichever page was open.
    f.main->ShowPatchPage(100);
    for (const auto& [code, name] : pages) QVERIFY2(!f.Visible(name), name);
    // The exact title is checked, trailing space included.
    QCOMPARE(f.Window("E_LFO")->windowTitle(), QString("LFO "));
  }

  void rhythmWaveSelectorOpensOverTheWmtWindow() {
    Fixture f;
    f.main->ShowRhythmPage(12);
    QVERIFY(f.Visible("R_WMT"));
    // Page 51 opens the wave selector over the WMT window and keeps both; page 50 opens it alone.
    f.main->ShowRhythmPage(51);
    QVERIFY(f.Visible("R_WMT"));
    QVERIFY(f.Visible("W_WaveSel"));
    f.main->ShowRhythmPage(50);
    QVERIFY(!f.Visible("R_WMT"));
    QVERIFY(f.Visible("W_WaveSel"));
    f.main->ShowRhythmPage(3);
    QVERIFY(f.Visible("R_Send"));
    QVERIFY(!f.Visible("W_WaveSel"));
  }

  void windowStateFollowsActivation() {
    Fixture f;
    // As this case shows, 0 means not open, 1 open but inactive, 2 the active sub-window.
    QCOMPARE(f.main->WindowState("D_Perform"), 0);
    f.main->SelectView(1);
    f.main->Area()->setActiveSubWindow(f.Window("D_Perform"));
    QCOMPARE(f.main->WindowState("D_Perform"), 2);
    QCOMPARE(f.main->WindowState("D_PartList"), 1);
    f.main->Area()->setActiveSubWindow(f.Window("D_PartList"));
    QCOMPARE(f.main->WindowState("D_Perform"), 1);
    QCOMPARE(f.main->WindowState("D_PartList"), 2);
  }

  void resizingFitsThePartListAndBanks33PixelsShort() {
    Fixture f;
    f.main->SelectView(1);
    // Passing through view 2 creates Bn_PATCH, so its fit can be checked while the Performance
    // view is up again.
    f.main->SelectView(2);
    f.main->SelectView(1);
    for (const QSize size : {QSize(1300, 900), QSize(1100, 700)}) {
      f.main->resize(size);
      // Lets the resize events arrive before the geometry is measured.
      QApplication::processEvents();
      // Both windows end 33 pixels short of the viewport's right edge; for example, a 1000-pixel
      // viewport puts their right edges at 967.
      const int right = f.main->Area()->viewport()->width() - 33;
      for (const char* name : {"D_PartList", "Bn_PATCH"}) {
        QMdiSubWindow* w = f.Window(name);
        QCOMPARE(w->x() + w->width(), right);
      }
      QCOMPARE(f.Window("D_PartList")->height(), f.Window("D_Perform")->height());
    }
  }

  void newWindowsOpenCascadedAndTheWindowMenuListsThem() {
    Fixture f;
    QMdiSubWindow* chorus = f.main->Windows().Show("H_Chorus");
    QMdiSubWindow* reverb = f.main->Windows().Show("H_Revb");
    QVERIFY(chorus && reverb);
    // Cascading means a second new window does not land on the first one's position.
    QVERIFY(chorus->pos() != reverb->pos());
    QMenu* menu = f.main->findChild<QMenu*>("WindowMenu");
    QVERIFY(menu);
    // Emitted by hand, as a real popup would, so whatever is connected to it runs without opening
    // the menu.
    Q_EMIT menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions()) titles << action->text();
    QVERIFY2(titles.contains("&Tile") && titles.contains("&Cascade"), qPrintable(titles.join(",")));
    QVERIFY(titles.contains("Chorus") && titles.contains("Reverb"));
    for (QAction* action : menu->actions()) {
      if (action->text() == "Chorus") action->trigger();
    }
    QCOMPARE(f.main->Area()->activeSubWindow(), chorus);
  }

  void navigatorSitsBelowThePerformanceWindow() {
    Fixture f;
    f.main->SelectView(1);
    f.main->ShowNavigator(3);
    QMdiSubWindow* nav = f.Window("N_Rhythm");
    QVERIFY(nav && nav->isVisible());
    // The navigator takes the performance window's x and sits at y equal to that window's height,
    // just below it.
    QCOMPARE(nav->pos(), QPoint(f.Window("D_Perform")->x(), f.Window("D_Perform")->height()));
    // The title is matched exactly as the window spells it.
    QCOMPARE(nav->windowTitle(), QString("Rythm Navigator"));
    f.main->SelectView(2);
    QVERIFY(!nav->isVisible());
  }

  void vPianoAndMixerToggle() {
    Fixture f;
    QWidget* piano = f.main->findChild<QWidget*>("VPiano");
    // Compared with the starting state, so the check holds whether the piano starts shown or
    // hidden.
    const bool shown = piano->isVisible();
    f.Action("&V-Piano")->trigger();
    QCOMPARE(piano->isVisible(), !shown);
    QCOMPARE(f.Action("&V-Piano")->shortcut(), QKeySequence("Ctrl+F1"));

    f.main->SelectView(2);
    QWidget* mixer = f.main->findChild<QWidget*>("MixerPanel");
    QVERIFY(!mixer->isVisible());
    f.Action("MIXER")->trigger();
    QVERIFY(mixer->isVisible());
    // The mixer shows only the sub-panel for the current view and switches with the view while
    // open.
    QVERIFY(f.main->findChild<QWidget*>("MixerPatch")->isVisible());
    QVERIFY(!f.main->findChild<QWidget*>("MixerPerformance")->isVisible());
    f.main->SelectView(3);
    QVERIFY(f.main->findChild<QWidget*>("MixerRhythm")->isVisible());
    QVERIFY(!f.main->findChild<QWidget*>("MixerPatch")->isVisible());
    f.main->SelectView(1);
    QVERIFY(f.main->findChild<QWidget*>("MixerPerformance")->isVisible());
    f.Action("MIXER")->trigger();
    QVERIFY(!mixer->isVisible());
  }

  void menusCarryTheirShortcuts() {
    Fixture f;
    // Texts must match exactly, so the mnemonic markers and the trailing space after Midi Setup
    // are part of each key.
    const std::vector<std::pair<QString, QKeySequence>> shortcuts{
        {"&Load XV Data File", QKeySequence("Ctrl+O")}, {"&Save XV Data File", QKeySequence("Ctrl+A")},
        {"&Midi Setup ", QKeySequence("F2")},          {"&Receive Data From XV", QKeySequence("Ctrl+R")},
        {"&Transmit Data To XV", QKeySequence("Ctrl+T")}, {"&System", QKeySequence("F8")},
        {"&Performance", QKeySequence("F5")},          {"Pa&tches", QKeySequence("F6")},
        {"&Rhythm", QKeySequence("F7")},               {"&Help Contents", QKeySequence("F1")}};
    for (const auto& [text, keys] : shortcuts) {
      QAction* action = f.Action(text);
      QVERIFY2(action, qPrintable(text));
      QCOMPARE(action->shortcut(), keys);
    }
    QCOMPARE(f.main->windowTitle(), QString("Brenmar"));
  }

  void librariansOpenAsChildWindows() {
    Fixture f;
    f.Action("&Patch Librarian")->trigger();
    f.Action("&MultiFX Librarian")->trigger();
    QVERIFY(f.Visible("Lib_Ptch"));
    QCOMPARE(f.Window("Lib_FX")->windowTitle(), QString("MFX Library"));
    // The librarian opened last becomes the active sub-window.
    QCOMPARE(f.main->WindowState("Lib_FX"), 2);
  }

  void helpShowsTheUserGuide() {
    Fixture f;
    f.Action("&Help Contents")->trigger();
    auto* help = f.main->findChild<HelpWindow*>("HelpWindow");
    QVERIFY(help && help->isVisible());
    QVERIFY(help->Browser()->toPlainText().contains("Connecting the instrument"));
  }

  void aboutBoxShowsTheVersionAndExits() {
    Fixture f;
    QString caption;
    QString version;
    // Set up before the trigger because the about box is modal: the handler reads it and clicks
    // Exit, and only then does the trigger return.
    OnNextModal([&](QWidget* modal) {
      caption = modal->windowTitle();
      version = modal->findChild<QLabel*>("AboutVersion")->text();
      QTest::mouseClick(modal->findChild<QPushButton*>("AboutExit"), Qt::LeftButton);
    });
    f.Action("&About")->trigger();
    QCOMPARE(caption, QString("   About..."));
    // The label joins the fixed prefix with the version string exactly as kVersion holds it.
    QCOMPARE(version, QString("Brenmar Ver. ") + QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size())));
  }

  // Shared entry helpers.

  void cycleSliderValue_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // From min the value goes to the middle, from the middle to max, from max back to min; any
    // other value goes to min.
    QTest::newRow("min to mid") << 0 << 10 << 0 << 5;
    QTest::newRow("mid to max") << 0 << 10 << 5 << 10;
    QTest::newRow("max to min") << 0 << 10 << 10 << 0;
    QTest::newRow("between min and mid") << 0 << 10 << 3 << 0;
    QTest::newRow("between mid and max") << 0 << 10 << 7 << 0;
    // The middle is min + (max - min) / 2: for 0..1 that is 0, so a value at min stays put and no
    // signal fires.
    QTest::newRow("range 0-1 at 0") << 0 << 1 << 0 << 0;
    QTest::newRow("range 0-1 at 1") << 0 << 1 << 1 << 0;
    // Here the middle is -64 + 127 / 2 = -1, and for 1..4 it is 1 + 3 / 2 = 2, so 2 moves on to
    // max.
    QTest::newRow("negative range") << -64 << 63 << -64 << -1;
    QTest::newRow("odd span") << 1 << 4 << 2 << 4;
  }

  void cycleSliderValue() {
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, value);
    QFETCH(int, expected);
    QSlider slider;
    slider.setRange(min, max);
    slider.setValue(value);
    // Created after setValue, so only the change made by CycleSliderValue is recorded.
    QSignalSpy changed(&slider, &QSlider::valueChanged);
    CycleSliderValue(&slider);
    QCOMPARE(slider.value(), expected);
    // valueChanged fires once when the value moves and never when it stays the same.
    QCOMPARE(changed.count(), expected == value ? 0 : 1);
  }

  // A top-level window's opening size: kept where the screen has room, made smaller where it has
  // not, so that its frame stays on the available screen.
  void aWindowOpensOnTheAvailableScreen() {
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Covers a size that fits, the whole room, twice the room, and a mixed case where only the
    // height is too large.
    const QSize asked[] = {QSize(300, 200), room, room * 2, QSize(room.width() / 2, room.height() * 3)};
    for (const QSize& wanted : asked) {
      QWidget window;
      ResizeOnScreen(&window, wanted);
      // The window must stay 16 pixels narrower and 48 pixels shorter than the available area.
      QVERIFY(window.width() <= room.width() - 16 && window.height() <= room.height() - 48);
      // Each axis is judged on its own, so in the last case the half width is kept while the
      // height shrinks.
      if (wanted.width() <= room.width() - 16) QCOMPARE(window.width(), wanted.width());
      if (wanted.height() <= room.height() - 48) QCOMPARE(window.height(), wanted.height());
    }
  }

  void labelRenameOpensWithTheTrimmedName() {
    QWidget window;
    SetKeyPreview(&window, true);
    // Twelve characters in all: the name followed by seven spaces.
    auto* label = new QLabel(QString("PIANO") + QString(7, ' '), &window);
    label->setGeometry(30, 40, 200, 12);
    auto* box = new QLineEdit(&window);
    box->resize(80, 10);
    box->hide();
    EndRenameOnEnterOrFocusLoss(&window, box, nullptr);
    window.show();
    BeginLabelRename(&window, label, box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QString("PIANO"));
    QCOMPARE(box->selectedText(), QString("PIANO"));
    // Over the whole label, centred on it, and as tall as its own text needs.
    QCOMPARE(box->x(), 30);
    QVERIFY2(box->width() >= 200, qPrintable(QString::number(box->width())));
    QVERIFY(box->height() >= box->sizeHint().height());
    QVERIFY(std::abs(box->geometry().center().y() - label->geometry().center().y()) <= 1);
    // Key preview is off while the box is open and comes back once Return ends the rename.
    QVERIFY(!KeyPreview(&window));
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(!box->isVisible());
    QVERIFY(KeyPreview(&window));
  }

  void gridRenameSitsOverTheCellAndRemembersTheRow() {
    QWidget window;
    auto* grid = new QTableWidget(4, 2, &window);
    grid->move(10, 10);
    grid->resize(300, 200);
    // The trailing spaces and the NUL are both stripped from the text the box receives.
    grid->setItem(2, 1, new QTableWidgetItem(QString("KICK  ") + QChar('\0')));
    auto* box = new QLineEdit(&window);
    box->hide();
    window.show();
    grid->setCurrentCell(2, 1);
    BeginGridRename(&window, box, grid);
    QCOMPARE(box->text(), QString("KICK"));
    // The edited row is kept on the box as its "tag" property.
    QCOMPARE(box->property("tag").toInt(), 2);
    const QRect cell = grid->visualItemRect(grid->item(2, 1));
    // The cell rectangle is in viewport coordinates, so it is mapped into the window before
    // comparing.
    QCOMPARE(box->geometry(), QRect(grid->viewport()->mapTo(&window, cell.topLeft()), cell.size()));
    QVERIFY(box->isVisible());
  }

  void deleteGridSelectionMadeUpwards() {
    QTableWidget grid(8, 1);
    QStringList list;
    for (int r = 0; r < 8; ++r) {
      grid.setItem(r, 0, new QTableWidgetItem(QString("r%1").arg(r)));
      list << QString("e%1").arg(r + 1);
    }
    grid.setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid.setCurrentCell(5, 0);
    // Moves the current cell without touching the selection, so the range below is anchored at row
    // 5 and runs upwards.
    grid.setCurrentCell(2, 0, QItemSelectionModel::NoUpdate);
    grid.setRangeSelected(QTableWidgetSelectionRange(2, 0, 5, 0), true);
    DeleteGridSelection(&grid, [&](int index) { list.removeAt(index); });
    // Rows 2 to 5 go, leaving 4 rows, and the row that was 6 moves up to index 2.
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.item(2, 0)->text(), QString("r6"));
    // The callback removes the matching list entries, so e3 to e6 are gone.
    QCOMPARE(list, QStringList({"e1", "e2", "e7", "e8"}));
  }

  void deleteTheOnlyRowLeavesAnEmptyGrid() {
    QTableWidget grid(1, 1);
    grid.setItem(0, 0, new QTableWidgetItem("only"));
    QStringList list{"only"};
    grid.setCurrentCell(0, 0);
    DeleteGridSelection(&grid, [&](int index) { list.removeAt(index); });
    // No selection range is set here; the current cell alone is enough to delete the last row.
    QCOMPARE(grid.rowCount(), 0);
    QVERIFY(list.isEmpty());
  }

  void fitNameField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Names are cut to 12 characters or padded with spaces to 12.
    QTest::newRow("long") << "ABCDEFGHIJKLMNO" << "ABCDEFGHIJKL";
    QTest::newRow("short") << "Pad" << "Pad         ";
    // Characters that cannot be stored, here the umlaut and the tab, become '?'.
    QTest::newRow("not storable") << QString::fromUtf8("Bäss\tX") << "B?ss?X      ";
  }

  void fitNameField() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(QString::fromStdString(FitNameField(typed)), stored);
  }

  void modelessMessageDoesNotWaitAndIsReplaced() {
    // Passing false shows the message without waiting for it to be dismissed.
    ShowMessage("first", false);
    ShowMessage("second\r\nline", false);
    int shown = 0;
    QString text;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<MessageBox*>(w); box && box->isVisible()) {
        ++shown;
        text = box->Text();
        // Closed here so the box is not left over for later cases.
        box->close();
      }
    }
    // The second message replaces the first, so only one box is visible, and its \r\n comes back
    // as \n.
    QCOMPARE(shown, 1);
    QCOMPARE(text, QString("second\nline"));
  }

  void modalMessageWaitsForOk() {
    QString seen;
    OnNextModal([&](QWidget* modal) {
      seen = modal->findChild<QLabel*>("MessageText")->text();
      // A modal message carries the application's name as its title.
      QCOMPARE(modal->windowTitle(), QString("Brenmar"));
      // Return dismisses the box, which lets ShowMessage return.
      QTest::keyClick(modal, Qt::Key_Return);
    });
    ShowMessage("File not Loaded");
    QCOMPARE(seen, QString("File not Loaded"));
  }
};

// Creates the application and runs every private slot in order, feeding each _data slot's rows to
// the test of the same name.
QTEST_MAIN(ShellTest)
#include "shell_test.moc"
