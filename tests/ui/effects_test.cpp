// The MFX, chorus and reverb windows and the effect source dialog in the whole program,
// against the built-in instrument.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/files/mfx_preset_file.h"
#include "core/memory/value_codec.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/effects/chorus_reverb_window.h"
#include "ui/effects/effect_source_dialog.h"
#include "ui/effects/mfx_window.h"
#include "ui/widgets/child_windows.h"
#include "program_rig.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Shows the named child window through the main window's window list and returns its body widget
// as T. This is null when Show gives no frame or when the body is not a T.
template <typename T>
T* Body(MainWindow& main, const char* name) {
  QMdiSubWindow* frame = main.Windows().Show(name);
  return frame ? qobject_cast<T*>(frame->widget()) : nullptr;
}

// The window opened in a view once the instrument has answered what it asked for; null when it
// did not open or the instrument never answered.
template <typename T>
T* OpenSettled(ProgramRig& f, int view, const char* name) {
  // The view is selected before the window is shown, so the window opens in that view's context
  // (views 1, 2 and 3 give the Performance, Patch and Rhythm titles seen below).
  f.Main().SelectView(view);
  T* body = Body<T>(f.Main(), name);
  // qWaitFor returns false if the chain still has a request outstanding when its default timeout
  // ends. A window whose fetch never finished counts as not opened, so later edits cannot be
  // overwritten by a late answer.
  if (!body || !QTest::qWaitFor([&f] { return !f.Engine().chain.Waiting(); })) return nullptr;
  return body;
}

// Clicks the row's centre the way a user would, so the list's own click handling runs rather than
// a direct setCurrentRow.
void Choose(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  // Scrolling first keeps visualItemRect inside the viewport; without it a click on a far row such
  // as 67 would land outside the list.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Finds a menu entry by the start of its text, so the prefixes include the '&' mnemonic. Returns
// null when no entry matches.
QAction* EditAction(EffectWindow* window, const QString& prefix) {
  for (QAction* action : window->EditMenu()->actions()) {
    if (action->text().startsWith(prefix)) return action;
  }
  return nullptr;
}

}  // namespace

// Each slot builds its own ProgramRig and waits for Settled, so no state carries from one test to
// the next.
class EffectsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theMfxWindowShowsTheInstrumentsTypeWithItsPage() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    // The type is written on the instrument before the MFX window opens, so a type of 67 on screen
    // can only come from the window's own fetch.
    f.Instrument().Write({0x1F, 0x00, 0x02, 0x00}, Bytes{67});
    f.Instrument().Write({0x1F, 0x00, 0x02, 0x11 + 4 * 12}, Bytes{0x08, 0x00, 0x03, 0x00});  // Feedback 48
    f.Main().SelectView(2);
    auto* mfx = Body<MfxWindow>(f.Main(), MfxWindow::kName);
    QVERIFY(mfx);
    QCOMPARE(mfx->Frame()->windowTitle(), QString("MFX-Patch"));
    QTRY_COMPARE(mfx->ShownType(), 67);
    QCOMPARE(mfx->TypeList()->currentRow(), 67);
    // Both columns, every heading of the page, and no row the page does not have.
    QStringList expected;
    for (const auto* column : {&MfxPageOf(67).left, &MfxPageOf(67).right}) {
      for (const PageLine& line : *column) {
        if (line.kind == PageLine::Kind::Heading) expected << QString::fromUtf8(line.heading.data(), static_cast<qsizetype>(line.heading.size()));
      }
    }
    QCOMPARE(mfx->Headings(), expected);
    // Each parameter slot is checked against the page for type 67: its slider is visible only when
    // the page has a row for it, and then its maximum matches that row.
    for (int p = 0; p < kMfxParamCount; ++p) {
      const EffectRow* row = FindMfxRow(67, p);
      QCOMPARE(mfx->ParamControls(p).slider->isVisible(), row != nullptr);
      if (row) QCOMPARE(mfx->ParamControls(p).slider->maximum(), row->max);
    }
    const EffectRow* feedback = FindMfxRow(67, 12);
    QVERIFY(feedback);
    QTRY_COMPARE(mfx->ParamControls(12).value->text(), QString::fromStdString(EffectRowText(*feedback, 48)));
  }

  void choosingATypeSendsItsPresetsAndRebuildsThePage() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    // The test waits for the fetch to settle so that the type chosen next is not replaced by the
    // instrument's earlier answer.
    auto* mfx = OpenSettled<MfxWindow>(f, 2, MfxWindow::kName);
    QVERIFY(mfx);
    Choose(mfx->TypeList(), 1);
    // The type and headings change at once on the click. Only the instrument's copy needs QTRY,
    // because it arrives through the link.
    QCOMPARE(mfx->ShownType(), 1);
    QCOMPARE(mfx->Headings(), (QStringList{"EQ Low", "EQ High", "EQ Middle 1", "EQ Middle 2", "Output"}));
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x00, 0x02, 0x00}, 1), Bytes{1});
    // Expects type 1's 128 preset bytes, taken from the shipped table at offset 130, to land
    // unchanged at the first parameter address.
    const ByteView presets = ByteView(ShippedMfxPresets()).subspan(129 + 1, 128);
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x00, 0x02, 0x11}, 128), Bytes(presets.begin(), presets.end()));
    // The preset values reach the rows.
    const int lowGain = DecodeValue(ValueEncoding::EffectNibbles, presets.subspan(4, 4));
    QTRY_COMPARE(mfx->ParamControls(1).slider->value(), lowGain);

    // One slider move: one data set with the four nibbles.
    const std::size_t before = f.GetSession().link.SentLog().Size();
    mfx->ParamControls(1).slider->setValue(20);
    QCOMPARE(f.GetSession().link.SentLog().Size(), before + 1);
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x00, 0x02, 0x15}, 4), (Bytes{0x08, 0x00, 0x01, 0x04}));
    QCOMPARE(mfx->ParamControls(1).value->text(), QString("5 dB"));
  }

  void aPanelChangeMovesTheWindowAndNothingGoesBack() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    auto* mfx = OpenSettled<MfxWindow>(f, 2, MfxWindow::kName);
    QVERIFY(mfx);
    const std::size_t before = f.GetSession().link.SentLog().Size();
    // PanelEdit stands for an edit made on the instrument itself. The unchanged sent log at the
    // end proves the window takes the value without sending it back.
    f.Instrument().PanelEdit({0x1F, 0x00, 0x02, 0x00}, Bytes{4});
    QTRY_COMPARE(mfx->ShownType(), 4);
    f.Instrument().PanelEdit({0x1F, 0x00, 0x02, 0x11}, Bytes{0x08, 0x00, 0x03, 0x02});
    QTRY_COMPARE(mfx->ParamControls(0).slider->value(), 50);
    QCOMPARE(f.GetSession().link.SentLog().Size(), before);
  }

  void theSourceDialogChoosesAPartAndTheMfxWindowFollowsIt() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    auto* perform = qobject_cast<PerformanceWindow*>(f.Main().Windows().Find("D_Perform")->widget());
    QVERIFY(perform);
    auto* button = perform->findChild<QPushButton*>("PerfSelectSource1");
    QVERIFY(button);
    QString title;
    bool followed = false;
    OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<EffectSourceDialog*>(modal);
      if (!dialog) {
        modal->close();
        return;
      }
      title = dialog->windowTitle();
      QTableWidget* grid = dialog->Grid();
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(5, 0)).center());
      // A value from the instrument moves the grid while the dialog is open.
      f.Instrument().PanelEdit({0x10, 0x00, 0x00, 0x31}, Bytes{7});
      followed = QTest::qWaitFor([grid] { return grid->currentRow() == 7; });
      QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(title, QString("Select MFX 2 Source"));
    QVERIFY(followed);
    QCOMPARE(f.Instrument().Read({0x10, 0x00, 0x00, 0x31}, 1), Bytes{7});
    QTRY_COMPARE(perform->findChild<QLabel*>("PfSrcv49")->text(), QString(" PART 7"));

    // The MFX 2 source value opens the MFX window on that part's block.
    f.Main().Windows().Open(MfxWindow::kName, 1);
    auto* mfx = qobject_cast<MfxWindow*>(f.Main().Windows().Find(MfxWindow::kName)->widget());
    QVERIFY(mfx);
    QCOMPARE(mfx->Frame()->windowTitle(), QString("MFX-Part 7 Source"));
    // The caption's "Part 7" maps to a zero-based part index of 6.
    QCOMPARE(mfx->Shown(), (BlockRef{Area::Patch, 6, kBlockMfx, 0}));
  }

  // The chorus window shows the block of the chorus source in force, and follows a new one.
  void theChorusWindowFollowsItsSource() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    f.Main().SelectView(1);
    auto* chorus = Body<ChorusReverbWindow>(f.Main(), ChorusReverbWindow::kChorusName);
    QVERIFY(chorus);
    QCOMPARE(chorus->Shown(), (BlockRef{Area::Performance, 0, kBlockChorus, 0}));
    QCOMPARE(chorus->Frame()->windowTitle(), QString("Chorus-Performance"));
    QTRY_VERIFY(!f.Engine().chain.Waiting());
    SetParam(f.GetSession(), {ParamGroup::PerformanceCommon, 0, kChorusSourceIndex}, 4);
    const BlockRef part4 = EffectBlockForSource(f.GetSession().images, 4, kBlockChorus);
    QCOMPARE(chorus->Shown(), part4);
    QCOMPARE(chorus->Frame()->windowTitle(), QString("Chorus-Part 4"));
    QTRY_COMPARE(f.Instrument().Read({0x10, 0x00, 0x00, 0x33}, 1), Bytes{4});
  }

  void aChorusCopiedInOneContextIsPastedIntoAnother() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    auto* chorus = OpenSettled<ChorusReverbWindow>(f, 2, ChorusReverbWindow::kChorusName);
    QVERIFY(chorus);
    Choose(chorus->TypeList(), 2);  // DELAY: its defaults go too
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x00, 0x04, 0x04}, 4), (Bytes{0x08, 0x03, 0x0F, 0x07}));
    QCOMPARE(chorus->ParamControls(0).value->text(), QString("n15"));
    // Before anything is copied, either Paste is disabled or the chorus clipboard is empty.
    QVERIFY(!EditAction(chorus, "&Paste")->isEnabled() || !f.GetSession().clipboards.chorus);
    EditAction(chorus, "&Copy")->trigger();
    const Bytes copied = f.Instrument().Read({0x1F, 0x00, 0x04, 0x00}, kChorusBlockSize);

    f.Main().SelectView(3);
    chorus = Body<ChorusReverbWindow>(f.Main(), ChorusReverbWindow::kChorusName);
    QVERIFY(chorus);
    QCOMPARE(chorus->Frame()->windowTitle(), QString("Chorus-Rhythm"));
    QTRY_VERIFY(!f.Engine().chain.Waiting());
    // Emitting aboutToShow lets the menu refresh its enabled states without the menu actually
    // opening.
    Q_EMIT chorus->EditMenu()->aboutToShow();
    QAction* paste = EditAction(chorus, "&Paste");
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    // The same bytes must arrive at the Rhythm context's chorus block, which differs only in the
    // second address byte.
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x10, 0x04, 0x00}, kChorusBlockSize), copied);
    QTRY_COMPARE(chorus->ShownType(), 2);
  }

  void reverbShowsTheCharacterListOnlyForReverb() {
    ProgramRig f;
    QTRY_VERIFY(f.Settled());
    auto* reverb = OpenSettled<ChorusReverbWindow>(f, 2, ChorusReverbWindow::kReverbName);
    QVERIFY(reverb);
    Choose(reverb->TypeList(), 1);
    QVERIFY(reverb->CharacterList()->isVisible());
    // For reverb type 1 the character list stands in place of row 0, so only that row's slider
    // hides.
    QVERIFY(!reverb->ParamControls(0).slider->isVisible());
    QVERIFY(reverb->ParamControls(1).slider->isVisible());
    Choose(reverb->TypeList(), 3);  // SRV HALL: ten rows, no list
    QVERIFY(!reverb->CharacterList()->isVisible());
    for (int q = 0; q < 10; ++q) QVERIFY(reverb->ParamControls(q).slider->isVisible());
    // Type 0 shows no rows at all, and the instrument ends up holding type 0.
    Choose(reverb->TypeList(), 0);
    for (int q = 0; q < 10; ++q) QVERIFY(!reverb->ParamControls(q).slider->isVisible());
    QTRY_COMPARE(f.Instrument().Read({0x1F, 0x00, 0x06, 0x00}, 1), Bytes{0});
  }
};

// QTEST_MAIN creates the application and runs every private slot above in declaration order.
QTEST_MAIN(EffectsTest)
#include "effects_test.moc"
