// The bank windows and the part's program selector in the whole program, against the built-in
// instrument: what a click selects, renames, the grid's keys, and selections made on the
// instrument's panel.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/banks/bank_names.h"
#include "core/clipboard/send_queue.h"
#include "core/editing/performance_ops.h"
#include "core/link/sysex.h"
#include "core/memory/address_map.h"
#include "core/memory/value_codec.h"
#include "program_rig.h"
#include "ui/banks/bank_list_model.h"
#include "ui/banks/bank_window.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/memory/transfer_dialog.h"
#include "ui/widgets/child_windows.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

const Address kPatchSelect{0, 0, 0, 0x12};
const Address kPerformanceSelect{0, 0, 0, 0x0E};

struct Fixture : ProgramRig {
  Fixture() : ProgramRig(Start::Returning) {
    Instrument().FillRandom(7);
    Main().show();
    QVERIFY(QTest::qWaitForWindowActive(&Main()));
  }
  bool Idle() { return Settled() && !Main().Queue().Running(); }
  BankWindow* Banks(const char* name) {
    QMdiSubWindow* frame = Main().Windows().Find(name);
    return frame && frame->isVisible() ? qobject_cast<BankWindow*>(frame->widget()) : nullptr;
  }
  std::size_t Mark() { return GetSession().link.SentLog().Size(); }
  // The data sets sent since `mark`, and the requests.
  std::vector<Bytes> Sent(std::size_t mark, Byte command) {
    std::vector<Bytes> out;
    const auto& frames = GetSession().link.SentLog().Frames();
    for (std::size_t i = mark; i < frames.size(); ++i) {
      if (frames[i].size() > 5 && frames[i][5] == command) out.push_back(frames[i]);
    }
    return out;
  }
  Bytes Memory(const Address& address, std::size_t size) { return Instrument().Read(address, size); }
  std::string UserName(Area area, int slot) {
    // As the program shows a name: unprintable bytes as blanks.
    return DecodeName(Memory(ParamAddress(BlockRef{area, slot, kBlockCommon, 0}, 0), kNameLength));
  }
  QString LabelText(const char* window, const char* label) {
    QMdiSubWindow* frame = Main().Windows().Find(window);
    auto* found = frame ? frame->findChild<QLabel*>(label) : nullptr;
    return found ? found->text() : QString("<no label>");
  }
};

// A left click on the cell, scrolled into view first, as the user does it.
void Click(BankWindow* window, const QModelIndex& index) {
  window->Grid()->scrollTo(index);
  QTest::mouseClick(window->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    window->Grid()->visualRect(index).center());
}

QModelIndex Cell(BankWindow* window, int row, int column) { return window->Model()->index(row, column); }

QModelIndex NameCell(BankWindow* window, int row) {
  return window->Model()->index(row, BankListModel::kNameColumn);
}

QToolButton* Button(BankWindow* window, const char* name) { return window->findChild<QToolButton*>(name); }

}  // namespace

class BanksTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // A click selects on the instrument with one data set; with "Auto Dp" the program is then
  // received, and the patch window shows the one the instrument now plays.
  void aClickInThePatchBanksSelectsOnTheInstrument() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    BankWindow* banks = f.Banks(BankWindow::kPatchName);
    QVERIFY(banks);
    QCOMPARE(banks->Model()->Bank(), kUserBank);

    std::size_t mark = f.Mark();
    Click(banks, NameCell(banks, 5));
    QTRY_COMPARE(f.Memory(kPatchSelect, 3), (Bytes{87, 0, 5}));
    const std::vector<Bytes> sent = f.Sent(mark, kCommandDT1);
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], *BuildDT1(kDefaultDeviceId, kPatchSelect, Bytes{87, 0, 5}));
    QCOMPARE(f.LabelText("F_Patch", "PatchNumber"), QString("USER:006"));
    QTest::qWait(30);
    QCOMPARE(f.Sent(mark, kCommandRQ1).size(), std::size_t{0});  // no "Auto Dp": nothing received

    // "Auto Dp": the selected patch comes back whole and every window shows it.
    banks->AutoDisplay()->setChecked(true);
    const std::string expected = f.UserName(Area::UserPatch, 7);
    Click(banks, NameCell(banks, 7));
    QTRY_COMPARE(f.Memory(kPatchSelect, 3), (Bytes{87, 0, 7}));
    QTRY_VERIFY(f.Idle());
    QTRY_COMPARE(f.LabelText("F_Patch", "PatchName").toStdString(), expected);
    QCOMPARE(f.LabelText("F_Patch", "PatchNumber"), QString("USER:008"));

    // A GM sound is selected but not received.
    banks->ShowBank(kGm2Bank);
    mark = f.Mark();
    Click(banks, NameCell(banks, 5));
    QTRY_COMPARE(f.Memory(kPatchSelect, 3), (Bytes{121, 1, 62}));
    QTest::qWait(50);
    QCOMPARE(f.Sent(mark, kCommandRQ1).size(), std::size_t{0});
    QVERIFY(!f.Main().Queue().Running());
  }

  // The cells of the Parts' cases: performance grid, rhythm presets; the expansion groups no
  // bank select reaches are disabled; the "FILE" button does nothing.
  void cellsSelectWhatTheyStandFor() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(3);
    QTRY_VERIFY(f.Idle());
    BankWindow* rhythm = f.Banks(BankWindow::kRhythmName);
    QVERIFY(rhythm);
    Button(rhythm, "BankPSET")->click();
    QCOMPARE(rhythm->Model()->rowCount(), 14);
    Click(rhythm, NameCell(rhythm, 7));
    QTRY_COMPARE(f.Memory(kPatchSelect, 3), (Bytes{86, 67, 1}));
    QVERIFY(!Button(rhythm, "BankFILE")->isEnabled());

    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    auto* perform = qobject_cast<PerformanceWindow*>(f.Main().Windows().Find(PerformanceWindow::kName)->widget());
    QPushButton* select = perform->Button("PerfSelect");
    QVERIFY(select->isEnabled());
    select->click();
    BankWindow* performances = f.Banks(BankWindow::kPerformanceName);
    QVERIFY(performances);
    QVERIFY(!f.Main().Windows().Find(PartListWindow::kName)->isVisible());
    QCOMPARE(select->text(), QString("EDIT"));
    QVERIFY(!perform->Button("PerfReceive")->isEnabled());
    QVERIFY(!perform->Button("PerfSelectSource0")->isEnabled());
    Button(performances, "BankPSET")->click();
    const std::size_t mark = f.Mark();
    Click(performances, Cell(performances, 3, 5));
    QTRY_COMPARE(f.Memory(kPerformanceSelect, 3), (Bytes{85, 65, 3}));
    QCOMPARE(f.Sent(mark, kCommandDT1).size(), std::size_t{1});
    QCOMPARE(perform->NumberLabel()->text(), QString("PR-B: 004"));

    // EDIT: the part list is back and its parts are received again.
    const std::size_t before = f.Mark();
    select->click();
    QCOMPARE(select->text(), QString("SELECT"));
    QVERIFY(perform->Button("PerfReceive")->isEnabled());
    QVERIFY(!f.Main().Windows().Find(BankWindow::kPerformanceName)->isVisible());
    QVERIFY(f.Main().Windows().Find(PartListWindow::kName)->isVisible());
    QTRY_VERIFY(f.Sent(before, kCommandRQ1).size() >= 32);
  }

  // A double click on a user program's name renames it on the instrument, in the user image and
  // in the list; elsewhere nothing can be renamed.
  void aRenameReachesTheInstrumentAndTheList() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    BankWindow* banks = f.Banks(BankWindow::kPatchName);
    QVERIFY(banks);
    const QModelIndex cell = NameCell(banks, 2);
    banks->Grid()->scrollTo(cell);
    // A press comes before a double click, as from a real mouse.
    const QPoint at = banks->Grid()->visualRect(cell).center();
    QTest::mouseClick(banks->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(banks->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(banks->RenameBox()->isVisible());
    banks->RenameBox()->selectAll();
    QTest::keyClicks(banks->RenameBox(), "Glass Pad Fifteen");
    QTest::keyClick(banks->RenameBox(), Qt::Key_Return);
    QVERIFY(!banks->RenameBox()->isVisible());
    QTRY_COMPARE(f.UserName(Area::UserPatch, 2), std::string("Glass Pad Fi"));
    QCOMPARE(f.GetSession().banks.PatchName(0, 2), std::string("Glass Pad Fi"));
    QCOMPARE(NameCell(banks, 2).data().toString(), QString("Glass Pad Fi"));
    const Bytes image = GetBlockBytes(f.GetSession().images, BlockRef{Area::UserPatch, 2, kBlockCommon, 0}, 0, kNameLength);
    QCOMPARE(std::string(image.begin(), image.end()), std::string("Glass Pad Fi"));

    // A preset cannot be renamed; Ctrl+V pastes nowhere there either.
    Button(banks, "BankPSET")->menu();
    banks->ShowBank(1);
    Click(banks, NameCell(banks, 4));
    QTRY_VERIFY(f.Idle());
    banks->BeginRename();
    QVERIFY(!banks->RenameBox()->isVisible());
    const std::size_t mark = f.Mark();
    banks->PasteWriteCurrent();
    QTest::qWait(30);
    QCOMPARE(f.Sent(mark, kCommandDT1).size(), std::size_t{0});
  }

  // While the grid has the focus its Ctrl+C, Ctrl+T, Ctrl+V and Ctrl+R are the bank window's;
  // everywhere else Ctrl+R and Ctrl+T are the main window's Receive and Transmit.
  void theGridsKeysWinWhileItHasTheFocus() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    BankWindow* banks = f.Banks(BankWindow::kPatchName);
    QVERIFY(banks);
    Click(banks, NameCell(banks, 4));
    QTRY_VERIFY(f.Idle());
    ModalWatch modals;
    f.Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
    banks->Grid()->setFocus();
    QVERIFY(banks->Grid()->hasFocus());

    QTest::keyClick(banks->Grid(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(banks->RenameBox()->isVisible());
    QTest::keyClick(banks->RenameBox(), Qt::Key_Escape);
    QVERIFY(!banks->RenameBox()->isVisible());

    // Ctrl+T copies user patch 5 whole through the send queue.
    banks->Grid()->setFocus();
    QTest::keyClick(banks->Grid(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(f.GetSession().programClipboards.First({ProgramFamily::Patch, kWholeProgram}) != nullptr);
    QTRY_VERIFY(f.Idle());
    // Ctrl+V writes it into user patch 2.
    Click(banks, NameCell(banks, 1));
    QTRY_VERIFY(f.Idle());
    const Bytes patch5 = f.Memory(ParamAddress(BlockRef{Area::UserPatch, 4, kBlockCommon, 0}, 0), 79);
    banks->Grid()->setFocus();
    QTest::keyClick(banks->Grid(), Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE(f.Memory(ParamAddress(BlockRef{Area::UserPatch, 1, kBlockCommon, 0}, 0), 79), patch5);
    QTRY_VERIFY(f.Idle());
    QCOMPARE(modals.seen, QStringList{});

    // Away from the grid the main window's Receive and Transmit answer Ctrl+R and Ctrl+T.
    f.Main().Area()->setFocus();
    QTest::keyClick(f.Main().Area(), Qt::Key_R, Qt::ControlModifier);
    QTRY_VERIFY(f.program->ReceiveDialog() && f.program->ReceiveDialog()->isVisible());
    QVERIFY(!banks->RenameBox()->isVisible());
    f.program->ReceiveDialog()->close();
    f.Main().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
    f.Main().Area()->setFocus();
    QTest::keyClick(f.Main().Area(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(f.program->TransmitDialog() && f.program->TransmitDialog()->isVisible());
    f.program->TransmitDialog()->close();
  }

  // In Performance mode the selector sets the current part's program, in the part list and on
  // the instrument; with "Auto Dp" it opens the part's navigator.
  void theSelectorSetsThePartsProgram() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    auto* parts = qobject_cast<PartListWindow*>(f.Main().Windows().Find(PartListWindow::kName)->widget());
    QVERIFY(parts);
    Q_EMIT parts->OpenProgramSelector(2);
    BankWindow* selector = f.Banks(BankWindow::kSelectorName);
    QVERIFY(selector);
    QCOMPARE(f.Main().Windows().Find(BankWindow::kSelectorName)->windowTitle(), QString("Select Patch/Rhythm for Part: 3"));
    QCOMPARE(f.GetSession().edit.CurrentPart, 2);

    selector->SetKind(BankListKind::Patch);
    selector->ShowBank(2);  // PR-B
    const Address part3 = ParamAddress(BlockRef{Area::Performance, 0, kBlockRepeat32, 2}, 4);
    Click(selector, NameCell(selector, 10));
    QTRY_COMPARE(f.Memory(part3, 3), (Bytes{87, 65, 10}));
    const PartProgram program = PartProgramOf(f.GetSession(), 2);
    QCOMPARE(program.lsb, 65);
    QCOMPARE(parts->findChild<QTableView*>()->model()->index(2, PartListModel::kBank).data().toString(), QString("PR-B"));

    selector->AutoDisplay()->setChecked(true);
    selector->SetKind(BankListKind::Rhythm);
    QCOMPARE(Button(selector, "BankType")->text(), QString("RHYTHM"));
    selector->ShowBank(kGmBank);
    Click(selector, NameCell(selector, 4));
    QTRY_COMPARE(f.Memory(part3, 3), (Bytes{120, 0, 25}));
    QTRY_VERIFY(f.Main().Windows().Find("N_Rhythm") && f.Main().Windows().Find("N_Rhythm")->isVisible());
    QVERIFY(!f.Main().Windows().Find("N_Patch") || !f.Main().Windows().Find("N_Patch")->isVisible());
  }

  // A program chosen on the instrument's panel switches the view and is marked in its list;
  // names received from the instrument fill the user bank.
  void aPanelSelectionIsMarkedInTheBankList() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    QTRY_VERIFY(f.Idle());
    const std::size_t mark = f.Mark();
    f.Instrument().PanelEdit(kPatchSelect, Bytes{87, 0, 9});
    QTRY_COMPARE(f.GetSession().edit.EditMode, Mode::Patch);
    BankWindow* banks = nullptr;
    QTRY_VERIFY((banks = f.Banks(BankWindow::kPatchName)) != nullptr);
    QTRY_COMPARE(banks->Grid()->currentIndex().row(), 9);
    QCOMPARE(banks->Model()->Bank(), kUserBank);
    QCOMPARE(f.Sent(mark, kCommandDT1).size(), std::size_t{0});  // marking sends nothing back

    f.Instrument().PanelEdit(kPatchSelect, Bytes{87, 66, 3});
    QTRY_COMPARE(banks->Model()->Bank(), 3);
    QTRY_COMPARE(banks->Grid()->currentIndex().row(), 3);

    // The names of the user bank from the instrument fill the list where the user is.
    banks->ShowBank(kUserBank);
    banks->MarkSelected(kUserBank, 20);
    f.GetSession().banks.SetPatchName(0, 11, "stale");
    banks->findChild<QAction*>("BankReceiveNames")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(f.Main().Status().Text(4), QString("Received the names of the 128 user patches"), 10000);
    QCOMPARE(f.GetSession().banks.PatchName(0, 11), f.UserName(Area::UserPatch, 11));
    QCOMPARE(NameCell(banks, 11).data().toString().toStdString(), f.UserName(Area::UserPatch, 11));
    QCOMPARE(banks->Grid()->currentIndex().row(), 20);
  }

  // The filter finds programs in every bank; a click selects the found program, not the row.
  void theFilterSelectsWhatItFound() {
    Fixture f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(2);
    QTRY_VERIFY(f.Idle());
    BankWindow* banks = f.Banks(BankWindow::kPatchName);
    QVERIFY(banks);
    const std::string wanted = f.GetSession().banks.PatchName(3, 17);
    QVERIFY(!wanted.empty());
    banks->FilterBox()->setText(QString::fromStdString(wanted));
    QVERIFY(banks->Model()->Filtering());
    int row = -1;
    for (int r = 0; r < banks->Model()->rowCount(); ++r) {
      const auto place = banks->Model()->PlaceAt(banks->Model()->index(r, 0));
      if (place && place->group == 3 && place->row == 17) row = r;
    }
    QVERIFY(row >= 0);
    Click(banks, NameCell(banks, row));
    QTRY_COMPARE(f.Memory(kPatchSelect, 3), (Bytes{87, 66, 17}));
    banks->FilterBox()->clear();
    QVERIFY(!banks->Model()->Filtering());
    QCOMPARE(banks->Model()->rowCount(), 128);
  }
};

QTEST_MAIN(BanksTest)
#include "banks_test.moc"
