// The wave selector against the virtual instrument, in process: what each choice sends and where
// it lands (patch tones, rhythm waves, S-Key samples), that panels, the group id, the sides and
// the category menus send nothing, what each kind of opener shows, and that a wave changed
// elsewhere shows at the next activation.
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QtTest>

#include <vector>

#include "core/editing/change_ops.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/wave_selector.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "ui/editors/patch/tone_registration.h"
#include "ui/editors/patch/wave_select_registration.h"
#include "ui/editors/patch/wave_select_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"
#include "window_rig.h"

namespace brenmar {
namespace {

constexpr int kWavePage = 50;

Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (const int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

BlockRef Tone(int slot, int tone) { return BlockRef{Area::Patch, slot, kBlockRepeat32, tone}; }
BlockRef RhythmTone(int slot, int key) { return BlockRef{Area::Rhythm, slot, kBlockRepeat16, key}; }

// The selector and the tone windows that open it, as the program has them.
struct Fixture : WindowRig {
  explicit Fixture(Mode mode = Mode::Patch) {
    rig.instrument.FillZero();
    rig.session.edit.EditMode = mode;
    for (ChildWindowDef& def : ToneWindowDefs(rig.session, &rig.engine.chain, [this](int code) {
           if (code == kWavePage) windows.Show(WaveSelectWindow::kName);
         })) {
      windows.Define(std::move(def));
    }
    DefineWaveSelector(windows, rig.session);
    area.resize(1200, 900);
    area.show();
  }

  // A wave block both the instrument and the image hold, as after a transfer.
  void Hold(const BlockRef& ref, int index, const WaveChoice& choice) {
    const Bytes block = EncodeWaveChoice(choice, 1);
    PutBlockBytes(rig.session.images, ref, index, block);
    rig.instrument.Write(ParamAddress(ref, index), block);
  }
  Bytes Instrument(const BlockRef& ref, int index, std::size_t length) {
    return rig.instrument.Read(ParamAddress(ref, index), length);
  }

  WaveSelectWindow* Selector() { return Open<WaveSelectWindow>(WaveSelectWindow::kName); }
  QListView* List() { return Find<QListView>("W_WaveSel_list"); }
  // The list's current entry, -1 for none.
  int Current() {
    const QModelIndex index = List()->currentIndex();
    return index.isValid() ? index.row() : -1;
  }

  // Clicks a list entry as the user does.
  void ChooseRow(int position) {
    QListView* list = List();
    const QModelIndex index = list->model()->index(position, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
    rig.Run();
  }
};

class WaveSelectorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The whole way of one choice: one DT1 of 9 or 13 bytes at tone index 39 of the edited tone,
  // the instrument and the image holding it, the label naming it.
  void ChoiceSendsTheSideOnce() {
    struct Case {
      const char* name;
      int side;
      int position;
      Bytes data;
    };
    const Case cases[] = {
        {"left", 0, 5, B({0, 0, 0, 0, 1, 0, 0, 0, 5})},
        {"right keeps the left", 1, 300, B({0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 1, 2, 12})},
        {"dashed line is wave 0", 0, 0, B({0, 0, 0, 0, 1, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
      Fixture f;
      f.rig.session.edit.CurrentTone = 1;
      f.Hold(Tone(kPatchModeSlot, 1), kToneWaveIndex, {0, 1, 10, 20});
      PrepareWaveSelect(f.rig.session.edit, WaveSelectKind::Tone, c.side);
      const std::size_t opened = f.Mark();
      WaveSelectWindow* window = f.Selector();
      QVERIFY2(window, c.name);
      QVERIFY2(f.Dt1sSince(opened).empty(), c.name);
      QCOMPARE(f.Current(), c.side == 0 ? 10 : 20);

      const std::size_t mark = f.Mark();
      f.ChooseRow(c.position);
      const auto sent = f.Dt1sSince(mark);
      QCOMPARE(sent.size(), std::size_t{1});
      QCOMPARE(sent[0], f.Dt1({0x1F, 0x00, 0x22, 0x27}, c.data));
      QCOMPARE(f.Instrument(Tone(kPatchModeSlot, 1), kToneWaveIndex, c.data.size()), c.data);
      QCOMPARE(GetBlockBytes(f.rig.session.images, Tone(kPatchModeSlot, 1), kToneWaveIndex, c.data.size()), c.data);
      const QString entry = QString::fromStdString(WaveListEntries(f.rig.session, 0)[static_cast<std::size_t>(c.position)]);
      QCOMPARE(f.Text(c.side == 0 ? "W_WaveSel_name0" : "W_WaveSel_name1"), entry);
      if (c.position == 0) QCOMPARE(entry, QString("--------------"));

      // The same entry again changes nothing and sends nothing.
      const std::size_t again = f.Mark();
      f.ChooseRow(c.position);
      QVERIFY2(f.Dt1sSince(again).empty(), c.name);
    }
  }

  // Panels, the group id and the sides change the working copy only; the next choice carries
  // them.
  void PanelsSendNothingUntilAChoice() {
    Fixture f;
    f.Hold(Tone(kPatchModeSlot, 0), kToneWaveIndex, {kSrxWaveGroup, 3, 4, 5});
    PrepareWaveSelect(f.rig.session.edit, WaveSelectKind::Tone, 0);
    QVERIFY(f.Selector());
    QCOMPARE(f.Text("W_WaveSel_idValue"), QString("3"));
    QCOMPARE(f.List()->model()->rowCount(), 129);
    const std::size_t mark = f.Mark();

    f.Click(f.Find<QPushButton>("W_WaveSel_group0"));
    QCOMPARE(f.List()->model()->rowCount(), kInternalWaveCount + 1);
    QCOMPARE(f.Find<QSlider>("W_WaveSel_id")->value(), 1);
    QCOMPARE(f.Text("W_WaveSel_idValue"), QString("1"));
    QCOMPARE(f.Text("W_WaveSel_name0"), QString("0004"));
    QCOMPARE(f.Text("W_WaveSel_name1"), QString("0005"));

    f.Click(f.Find<QPushButton>("W_WaveSel_group1"));
    QCOMPARE(f.List()->model()->rowCount(), 129);
    QCOMPARE(f.Text("W_WaveSel_name0"), QString("4 "));
    f.Find<QSlider>("W_WaveSel_id")->setValue(0);
    QCOMPARE(f.Text("W_WaveSel_idValue"), QString("OFF"));
    f.Find<QSlider>("W_WaveSel_id")->setValue(12);
    f.Click(f.Find<QLabel>("W_WaveSel_name1"));
    QVERIFY(f.Find<SideMarker>("W_WaveSel_marker1")->IsOn());
    QVERIFY(!f.Find<SideMarker>("W_WaveSel_marker0")->IsOn());
    QCOMPARE(f.rig.session.edit.WavSelLR, 1);
    QVERIFY(f.Dt1sSince(mark).empty());
    QCOMPARE(f.Instrument(Tone(kPatchModeSlot, 0), kToneWaveIndex, 1), B({kSrxWaveGroup}));

    f.ChooseRow(7);
    const auto sent = f.Dt1sSince(mark);
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], f.Dt1({0x1F, 0x00, 0x20, 0x27}, B({1, 0, 0, 0, 12, 0, 0, 0, 4, 0, 0, 0, 7})));
  }

  // Wave 3 of rhythm key 56 lands where that key's address carries, in Rhythm mode.
  void RhythmWaveGoesToItsKey() {
    Fixture f(Mode::Rhythm);
    f.rig.session.edit.CurrentKey = 56;
    f.Hold(RhythmTone(kPatchModeSlot, 56), RhythmWaveSelectIndex(2), {0, 1, 20, 30});
    PrepareWaveSelect(f.rig.session.edit, WaveSelectKind::Rhythm, 0, 2);
    WaveSelectWindow* window = f.Selector();
    QVERIFY(window);
    QCOMPARE(window->Caption(), QString("Rhythm Tone: F5 Wave: 3 Wave Select"));
    QCOMPARE(f.Text("W_WaveSel_selectCaption"), QString("Wave Select"));
    QVERIFY(f.Find<QPushButton>("W_WaveSel_select2")->isChecked());
    QVERIFY(f.Find<QPushButton>("W_WaveSel_audition")->isVisible());
    QCOMPARE(f.Current(), 20);

    const std::size_t mark = f.Mark();
    f.ChooseRow(7);
    const auto sent = f.Dt1sSince(mark);
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], f.Dt1({0x1F, 0x11, 0x00, 0x5C}, B({0, 0, 0, 0, 1, 0, 0, 0, 7})));
    QCOMPARE(f.Instrument(RhythmTone(kPatchModeSlot, 56), RhythmWaveSelectIndex(2), 13),
             B({0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 1, 14}));

    // The audition plays the key while held, on the main window's play channel and velocity.
    f.rig.session.player.SetPlayChannel(11);
    f.rig.session.player.SetPlayVelocity(64);
    std::vector<Bytes> played;
    f.rig.session.hub.sendShort = [&played](Byte status, Byte note, Byte velocity) {
      played.push_back({status, note, velocity});
    };
    auto* audition = f.Find<QPushButton>("W_WaveSel_audition");
    QTest::mousePress(audition, Qt::LeftButton, Qt::NoModifier, audition->rect().center());
    QTest::mouseRelease(audition, Qt::LeftButton, Qt::NoModifier, audition->rect().center());
    QCOMPARE(played, (std::vector<Bytes>{B({0x9B, 77, 64}), B({0x8B, 77, 64})}));

    // Typed characters are the piano's: they neither move the list nor choose.
    QTest::keyClicks(f.List(), "0033");
    QCOMPARE(f.Current(), 7);
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});

    // Another wave of the key: the window refills for it, nothing is sent.
    f.Click(f.Find<QPushButton>("W_WaveSel_select0"));
    QCOMPARE(f.rig.session.edit.CurrentWave, 0);
    QCOMPARE(window->Caption(), QString("Rhythm Tone: F5 Wave: 1 Wave Select"));
    QCOMPARE(f.Current(), 0);
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
  }

  // The Split Key window's sample label opens the samples; the choice is the S-Key's sample
  // number, stored and sent through the change path.
  void SKeySampleFromSplitKey() {
    Fixture f;
    f.rig.session.edit.CurrentSKey = 87;
    f.rig.session.edit.WavSelLR = 1;
    QVERIFY(f.Open("G_Split"));
    f.Click(f.Find<QLabel>("G_Split_sample"));
    auto* window = qobject_cast<WaveSelectWindow*>(f.windows.Find(WaveSelectWindow::kName)->widget());
    QVERIFY(window);
    QCOMPARE(window->Caption(), QString("Partial Split Key: 88 Sample Select"));
    QCOMPARE(f.rig.session.edit.WavSelLR, 0);
    for (const char* hidden : {"W_WaveSel_select0", "W_WaveSel_id", "W_WaveSel_group0", "W_WaveSel_group1",
                               "W_WaveSel_group2", "W_WaveSel_name1", "W_WaveSel_audition"}) {
      QVERIFY2(!f.Find<QWidget>(hidden)->isVisible(), hidden);
    }
    QVERIFY(f.Find<QPushButton>("W_WaveSel_group3")->isVisible());
    QVERIFY(!f.Find<QPushButton>("W_WaveSel_category0")->isVisible());

    const std::size_t mark = f.Mark();
    f.ChooseRow(300);
    const auto sent = f.Dt1sSince(mark);
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0], f.Dt1({0x1F, 0x00, 0x45, 0x60}, B({0, 1, 2, 12})));
    QCOMPARE(f.Instrument(BlockRef{Area::Patch, kPatchModeSlot, kBlockSKey, 87}, 0, 4), B({0, 1, 2, 12}));
    QCOMPARE(f.Text("G_Split_v0"), QString("300"));

    // Opened next for a tone, everything the S-Key hid is back.
    QVERIFY(f.Open("E_Tone"));
    f.Click(f.Find<QLabel>("E_Tone_v44"));
    for (const char* shown : {"W_WaveSel_select0", "W_WaveSel_id", "W_WaveSel_group0", "W_WaveSel_group1",
                              "W_WaveSel_group2", "W_WaveSel_name1", "W_WaveSel_category0"}) {
      QVERIFY2(f.Find<QWidget>(shown)->isVisible(), shown);
    }
    QVERIFY(!f.Find<QWidget>("W_WaveSel_audition")->isVisible());
  }

  // E_Tone's wave labels open the selector on their own side.
  void ToneLabelsChooseTheSide() {
    // The wave names and their captions open the selector alike.
    const std::pair<const char*, int> openers[] = {{"E_Tone_v48", 1}, {"E_Tone_v44", 0}, {"E_Tone_l48", 1}, {"E_Tone_l44", 0}};
    for (const auto& [opener, side] : openers) {
      Fixture f;
      f.rig.session.edit.CurrentTone = 2;
      f.rig.session.edit.WavSelType = WaveSelectKind::SKey;
      f.Hold(Tone(kPatchModeSlot, 2), kToneWaveIndex, {0, 1, 10, 20});
      QVERIFY(f.Open("E_Tone"));
      f.Click(f.Find<QLabel>(opener));
      QCOMPARE(f.rig.session.edit.WavSelType, WaveSelectKind::Tone);
      QCOMPARE(f.rig.session.edit.WavSelLR, side);
      QVERIFY(f.Find<SideMarker>(side == 1 ? "W_WaveSel_marker1" : "W_WaveSel_marker0")->IsOn());
      QCOMPARE(f.Current(), side == 1 ? 20 : 10);
      QCOMPARE(f.Text("W_WaveSel_selectCaption"), QString("Tone Select"));
      QVERIFY(f.Find<QPushButton>("W_WaveSel_select2")->isChecked());

      const std::size_t mark = f.Mark();
      f.ChooseRow(33);
      const auto sent = f.Dt1sSince(mark);
      QCOMPARE(sent.size(), std::size_t{1});
      QCOMPARE(static_cast<int>(sent[0].size()), 12 + (side == 1 ? 13 : 9));
      QCOMPARE(f.Instrument(Tone(kPatchModeSlot, 2), kToneWaveIndex + 5 + 4 * side, 4), B({0, 0, 2, 1}));
      // The tone window shows the new wave too.
      QCOMPARE(f.Text(side == 1 ? "E_Tone_v48" : "E_Tone_v44").trimmed(), QString("0033"));
    }
  }

  // Every activation reads the image again: a wave changed elsewhere shows, nothing is sent.
  void ActivationShowsChangesMadeElsewhere() {
    Fixture f;
    f.Hold(Tone(kPatchModeSlot, 0), kToneWaveIndex, {0, 1, 10, 20});
    PrepareWaveSelect(f.rig.session.edit, WaveSelectKind::Tone, 0);
    QVERIFY(f.Selector());
    QCOMPARE(f.Current(), 10);
    QVERIFY(f.Open("E_Tone"));
    QVERIFY(SetToneWave(f.rig.session, kPatchModeSlot, 0, EncodeWaveChoice({kSrjvWaveGroup, 2, 40, 41}, 1)));
    const std::size_t mark = f.Mark();
    QVERIFY(f.Selector());
    QCOMPARE(f.Current(), 40);
    QVERIFY(f.Find<QPushButton>("W_WaveSel_group1")->isChecked());
    QCOMPARE(f.Text("W_WaveSel_idValue"), QString("2"));
    QCOMPARE(f.Text("W_WaveSel_name1"), QString("41 "));
    QVERIFY(f.Dt1sSince(mark).empty());

    // Another tone from the selector's own buttons: the current tone follows, nothing is sent.
    f.Click(f.Find<QPushButton>("W_WaveSel_select3"));
    QCOMPARE(f.rig.session.edit.CurrentTone, 3);
    QCOMPARE(f.windows.Find(WaveSelectWindow::kName)->windowTitle(), QString("Patch Tone: 4  Wave Select"));
    QCOMPARE(f.Current(), 0);
    QVERIFY(f.Dt1sSince(mark).empty());
  }

  void CaptionByModeAndKind() {
    struct Case {
      Mode mode;
      WaveSelectKind kind;
      const char* caption;
    };
    const Case cases[] = {
        {Mode::Performance, WaveSelectKind::Tone, "Patch Tone: 2 [Part 4] Wave Select"},
        {Mode::Performance, WaveSelectKind::SKey, "Partial Split Key: 2 [Part 4] Sample Select"},
        {Mode::Performance, WaveSelectKind::Rhythm, "Rhythm Tone: A#1 Wave: 4 [Part 4] Wave Select"},
        {Mode::Patch, WaveSelectKind::Tone, "Patch Tone: 2  Wave Select"},
        {Mode::Patch, WaveSelectKind::SKey, "Partial Split Key: 2 Sample Select"},
        {Mode::Rhythm, WaveSelectKind::Rhythm, "Rhythm Tone: A#1 Wave: 4 Wave Select"},
    };
    for (const Case& c : cases) {
      Fixture f(c.mode);
      auto& edit = f.rig.session.edit;
      edit.CurrentPart = 3;
      edit.CurrentTone = 1;
      edit.CurrentSKey = 1;
      edit.CurrentKey = 13;
      PrepareWaveSelect(edit, c.kind, 0, 3);
      WaveSelectWindow* window = f.Selector();
      QVERIFY(window);
      QCOMPARE(window->Caption(), QString(c.caption));
      QCOMPARE(window->Frame()->windowTitle(), QString(c.caption));
    }
  }

  // A category item brings its wave to the first column shown; nothing is chosen or sent.
  void CategoriesScrollWithoutChoosing() {
    Fixture f;
    f.Hold(Tone(kPatchModeSlot, 0), kToneWaveIndex, {kSrxWaveGroup, 3, 4, 5});
    PrepareWaveSelect(f.rig.session.edit, WaveSelectKind::Tone, 0);
    WaveSelectWindow* window = f.Selector();
    QVERIFY(window);
    QListView* list = f.List();
    const std::size_t mark = f.Mark();

    struct Item {
      int category;
      const char* caption;
      int position;
    };
    const Item items[] = {{3, "&Steel", 132}, {9, "Reverse Hat", 1008}, {0, "&A. Piano", 0}, {6, "&Cello", 403}};
    for (const Item& item : items) {
      auto* button = f.Find<QPushButton>("W_WaveSel_category" + QString::number(item.category));
      QVERIFY(button && button->menu());
      QAction* chosen = nullptr;
      for (QAction* action : button->menu()->actions()) {
        if (action->text() == item.caption) chosen = action;
      }
      QVERIFY2(chosen, item.caption);
      chosen->trigger();
      f.rig.Run();
      QVERIFY(f.Find<QPushButton>("W_WaveSel_group0")->isChecked());
      const QRect rect = list->visualRect(list->model()->index(item.position, 0));
      QVERIFY2(list->viewport()->rect().contains(rect.center()), item.caption);
      // The item's column is the first shown, unless the list cannot scroll that far.
      const QScrollBar* bar = list->horizontalScrollBar();
      QVERIFY2(rect.left() <= 1 || bar->value() == bar->maximum(), item.caption);
    }
    // Bass has no menu: it goes to its waves at once.
    auto* bass = f.Find<QPushButton>("W_WaveSel_category4");
    QVERIFY(!bass->menu());
    f.Click(bass);
    QCOMPARE(list->visualRect(list->model()->index(232, 0)).left(), 0);
    QVERIFY(f.Dt1sSince(mark).empty());
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());

    // No position is known for these: they are shown, but cannot be chosen.
    int disabled = 0;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
      if (!button->menu()) continue;
      for (QAction* action : button->menu()->actions()) {
        if (!action->isEnabled()) {
          ++disabled;
          QVERIFY(action->text() == "Sa&x" || action->text() == "&Bells");
        }
      }
    }
    QCOMPARE(disabled, 2);
  }

  // The list gives each name its room: a wider window shows more columns.
  void ColumnsFollowTheWidth() {
    Fixture f;
    WaveSelectWindow* window = f.Selector();
    QVERIFY(window);
    window->Frame()->resize(600, 560);
    QCoreApplication::processEvents();
    const int narrow = window->Columns();
    window->Frame()->resize(1150, 560);
    QCoreApplication::processEvents();
    QVERIFY(window->Columns() > narrow);
    QVERIFY(narrow >= 1);
  }
};

}  // namespace
}  // namespace brenmar

QTEST_MAIN(brenmar::WaveSelectorTest)
#include "wave_selector_test.moc"
