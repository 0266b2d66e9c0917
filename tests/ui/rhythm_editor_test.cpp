// The rhythm editor's windows against the virtual instrument, in process: what they ask for
// when they open, what one edit sends (in Rhythm mode and on a part's rhythm set in Performance
// mode), which key they edit, what the audition controls play, and the parameter mix.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <vector>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/link/note_names.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/clipboard/send_queue.h"
#include "ui/widgets/program_commands.h"
#include "ui/editors/rhythm/rhythm_key_list.h"
#include "ui/editors/rhythm/rhythm_keyboard.h"
#include "ui/editors/rhythm/rhythm_mix_window.h"
#include "ui/editors/rhythm/rhythm_registration.h"
#include "ui/editors/rhythm/rhythm_tone_windows.h"
#include "ui/editors/rhythm/rhythm_window.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/param_widgets.h"
#include "ui_test_support.h"
#include "window_rig.h"

namespace brenmar {
namespace {

// Builds the address reference of one key's tone block within a rhythm slot, with the key as the
// repeat index. As the tests below check, slot 32 key 3 starts at 1F 10 16 00 and slot 32 key 56
// at 1F 11 00 00.
BlockRef ToneRef(int slot, int key) { return BlockRef{Area::Rhythm, slot, kBlockRepeat16, key}; }
// The slot's common block has one instance, so its repeat index is 0; for slot 32 it starts at 1F
// 10 00 00, the same address the rhythm window requests.
BlockRef CommonRef(int slot) { return BlockRef{Area::Rhythm, slot, kBlockCommon, 0}; }

// Copies the encoded name into a Bytes value so it can be written to the instrument or the session
// images, or compared with what they hold.
Bytes NameBytes(const char* name) {
  const auto bytes = EncodeName(name);
  return Bytes(bytes.begin(), bytes.end());
}

// Picks a value that differs from the current one whenever the range has two ends: for a range of
// 0..127, 0 gives 127 and 127 gives 0. Because the fixture zero-fills the instrument, most edits
// move a row to its maximum.
int OtherValue(const ParamDef& def, int now) { return now == def.max ? def.min : def.max; }

using Short = std::array<int, 3>;

// Adds recorders to the window rig for what the rhythm windows ask of the main window and the MIDI
// output. Members initialise in declaration order, so queue must stay declared before commands,
// which takes it.
struct Fixture : WindowRig {
  // Each page code the windows ask the main window to show, in order.
  std::vector<int> pages;
  // How many times a window's write button reached the write hook.
  int writes = 0;
  // Each short MIDI message as status, note and velocity, recorded in place of being played.
  std::vector<Short> shorts;
  SendQueue queue{rig.session, rig.scheduler, rig.engine};
  ProgramCommands commands{rig.session, rig.engine.chain, rig.engine.sender, queue};

  // Mode and part are set before any window is defined, so windows built here see them from the
  // start. The default is Rhythm mode with part index 0.
  explicit Fixture(Mode mode = Mode::Rhythm, int part = 0) {
    rig.instrument.FillZero();
    rig.session.edit.EditMode = mode;
    rig.session.edit.CurrentPart = part;
    // Notes played by audition controls land in shorts, where the tests compare them with the
    // expected note-on and note-off bytes.
    rig.session.hub.sendShort = [this](Byte status, Byte note, Byte velocity) {
      shorts.push_back({status, note, velocity});
    };
    // The main window plays on channel 4 with velocity 90.
    rig.session.player.SetPlayChannel(3);
    rig.session.player.SetPlayVelocity(90);
    // The hooks stand in for the main window: page requests are recorded and write presses
    // counted.
    RhythmWindowHooks hooks;
    hooks.showPage = [this](int code) { pages.push_back(code); };
    hooks.write = [this] { ++writes; };
    hooks.commands = &commands;
    rig.hub.Add(&queue);
    // Only defines the rhythm windows; none is open until a test calls Open with its name.
    for (ChildWindowDef& def : RhythmWindowDefs(rig.session, &rig.engine.chain, windows, hooks)) {
      windows.Define(std::move(def));
    }
    // The area is shown so that isVisible means something: a Qt widget inside a hidden parent
    // never reports visible.
    area.resize(1400, 1000);
    area.show();
  }

  // In Rhythm mode the tests treat this as slot 32; in Performance mode as the part's index, since
  // the rename test expects slot 2 for part index 2.
  int Slot() const { return rig.session.edit.EditSlot(); }

  // Reads what the virtual instrument's memory holds at one parameter of a block, independent of
  // what the editor shows.
  Bytes Instrument(const BlockRef& ref, int index, std::size_t size) {
    return rig.instrument.Read(ParamAddress(ref, index), size);
  }
  // True only when the window exists and is not visible; an unknown name gives false, so a window
  // that was never defined cannot pass as hidden.
  bool Hidden(const QString& name) {
    QMdiSubWindow* frame = windows.Find(name);
    return frame && !frame->isVisible();
  }
};

// Takes the first four bytes of a data-row address; the QByteArray must hold at least four.
Address AddressOf(const QByteArray& bytes) {
  return Address{Byte(bytes[0]), Byte(bytes[1]), Byte(bytes[2]), Byte(bytes[3])};
}

// Wave rows form kRhythmWaveCount runs of kRhythmWaveStride indexes from kRhythmWaveBase; the
// upper bound is exclusive.
bool IsWaveRow(const ParamDef& def) {
  return def.index >= kRhythmWaveBase && def.index < kRhythmWaveBase + kRhythmWaveCount * kRhythmWaveStride;
}

// Every row a rhythm tone window edits, by window name.
std::vector<std::pair<QString, const ParamDef*>> EditedRows() {
  // Rows are grouped by window, each layout in turn. A parameter held by two sections of one
  // layout would be listed twice. Wave select rows are left out here; the wave test drives them by
  // clicking.
  std::vector<std::pair<QString, const ParamDef*>> rows;
  for (const RhythmDetailLayout& layout : RhythmDetailLayouts()) {
    for (const ParamDef& def : Catalogue(ParamGroup::RhythmTone)) {
      for (const ToneSection& section : layout.sections) {
        if (section.Holds(def) && def.control != ControlKind::WaveSelect) rows.emplace_back(layout.name, &def);
      }
    }
  }
  // Wave rows belong to no detail layout, so they are added for the WMT window separately.
  for (const ParamDef& def : Catalogue(ParamGroup::RhythmTone)) {
    if (IsWaveRow(def) && def.control != ControlKind::WaveSelect) rows.emplace_back(RhythmWmtWindow::kName, &def);
  }
  return rows;
}

}  // namespace

// Each private slot is one Qt test; a slot ending in _data supplies the rows for the slot of the
// same name.
class RhythmEditorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theRhythmWindowAsksForTheCommonBlockOnlyAndShowsTheName() {
    Fixture f;
    // Confirms the common block's address before the name is written there, so the request check
    // below is aimed at the right place.
    QCOMPARE(ParamAddress(CommonRef(32), 0), (Address{0x1F, 0x10, 0x00, 0x00}));
    f.rig.instrument.Write(ParamAddress(CommonRef(32), 0), NameBytes("Studio Kit"));
    // Only traffic after this mark is counted, so anything sent while the fixture was built is
    // ignored.
    const std::size_t mark = f.Mark();

    QVERIFY(f.Open("RR_Rhythm"));

    const auto requests = f.Commands(mark, kCommandRQ1);
    // Opening sends one request and no data set, which means the window reads the common block but
    // not the 88 tones.
    QCOMPARE(requests.size(), std::size_t{1});
    const Bytes& rq = requests.front();
    // In the request, bytes 6 to 9 hold the address and bytes 10 to 13 the requested size.
    QCOMPARE((Address{rq[6], rq[7], rq[8], rq[9]}), (Address{0x1F, 0x10, 0x00, 0x00}));
    QCOMPARE((Bytes{rq[10], rq[11], rq[12], rq[13]}), (Bytes{0x00, 0x00, 0x00, 0x12}));
    QVERIFY(f.Commands(mark, kCommandDT1).empty());
    // The name comes back from the instrument through that single request.
    QCOMPARE(f.Text("RhythmName").trimmed(), QString("Studio Kit"));
  }

  void theRhythmWindowAndOverviewStepAsideOutsideRhythmMode() {
    // Part index 2 in Performance mode.
    Fixture f(Mode::Performance, 2);
    const std::size_t mark = f.Mark();
    f.Open("RR_Rhythm");
    f.Open("R_Tone");
    // Pending events run before visibility is checked. Both windows must be hidden and nothing may
    // have been sent, not even a request.
    QCoreApplication::processEvents();
    QVERIFY(f.Hidden("RR_Rhythm"));
    QVERIFY(f.Hidden("R_Tone"));
    QVERIFY(f.SentSince(mark).empty());
  }

  // Key 56 (note 77) is the first whose tone address carries into the next address byte.
  void aChosenKeyIsEditedAtItsCarriedAddress_data() {
    QTest::addColumn<bool>("fromKeyboard");
    // The same key is chosen once from the key list and once from the overview's keyboard.
    QTest::newRow("key list") << false;
    QTest::newRow("overview keyboard") << true;
  }
  // Key indexes start at note 21, as the key list's first row shows "021", so key 56 is note 77.
  void aChosenKeyIsEditedAtItsCarriedAddress() {
    QFETCH(bool, fromKeyboard);
    Fixture f;
    auto* rhythm = f.Open<RhythmWindow>("RR_Rhythm");
    auto* overview = f.Open<RhythmToneOverview>("R_Tone");
    QVERIFY(rhythm && overview);
    const std::size_t mark = f.Mark();
    if (fromKeyboard) {
      RhythmKeyboard* keys = overview->Keyboard();
      // Clicks the centre of key 56's drawn rectangle.
      QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, keys->KeyRect(56).center().toPoint());
    } else {
      rhythm->KeyList()->setCurrentIndex(rhythm->KeyList()->model()->index(56, RhythmKeyListModel::kName));
    }
    // Runs the scheduler so the request for the newly chosen key's tone goes out.
    f.rig.Run();
    QCOMPARE(f.rig.session.edit.CurrentKey, 56);
    QCOMPARE(ParamAddress(ToneRef(32, 56), 0), (Address{0x1F, 0x11, 0x00, 0x00}));
    const auto requests = f.Commands(mark, kCommandRQ1);
    // Choosing a key requests exactly one block: that key's tone, at the carried address.
    QCOMPARE(requests.size(), std::size_t{1});
    QCOMPARE((Address{requests[0][6], requests[0][7], requests[0][8], requests[0][9]}), (Address{0x1F, 0x11, 0x00, 0x00}));
    // Both choosers show the key.
    QCOMPARE(rhythm->KeyList()->currentIndex().row(), 56);
    QCOMPARE(overview->Keyboard()->Current(), 56);
    // The key caption is the note number, a colon, two spaces and the note name.
    QCOMPARE(f.Text("R_Tone_key"), QString("77:  ") + QString::fromStdString(NoteName(77)));

    f.Open("R_TonePar");
    const ParamDef& level = *FindParam(ParamGroup::RhythmTone, 14);
    const std::size_t edit = f.Mark();
    // Parameter index 14 is added to the tone's base address, giving 1F 11 00 0E. The value is
    // both sent and found in the instrument afterwards.
    QVERIFY(f.UserEdit("R_TonePar_", level, 99));
    QCOMPARE(f.Dt1sSince(edit), std::vector<Bytes>{f.Dt1(Address{0x1F, 0x11, 0x00, 0x0E}, Bytes{99})});
    QCOMPARE(f.Instrument(ToneRef(32, 56), 14, 1), Bytes{99});
  }

  void theOverviewKeyboardTakesArrowKeys() {
    Fixture f;
    // Starts one key below the carry so that a single Right press reaches key 56.
    f.rig.session.edit.CurrentKey = 55;
    auto* overview = f.Open<RhythmToneOverview>("R_Tone");
    const std::size_t mark = f.Mark();
    QTest::keyClick(overview->Keyboard(), Qt::Key_Right);
    f.rig.Run();
    QCOMPARE(f.rig.session.edit.CurrentKey, 56);
    QCOMPARE(overview->Keyboard()->Current(), 56);
    const auto requests = f.Commands(mark, kCommandRQ1);
    QCOMPARE(requests.size(), std::size_t{1});
    QCOMPARE((Address{requests[0][6], requests[0][7], requests[0][8], requests[0][9]}), (Address{0x1F, 0x11, 0x00, 0x00}));
    // Home jumps to key 0 and Left stops there instead of wrapping; no Run is needed for the key
    // to change.
    QTest::keyClick(overview->Keyboard(), Qt::Key_Home);
    QCOMPARE(f.rig.session.edit.CurrentKey, 0);
    QTest::keyClick(overview->Keyboard(), Qt::Key_Left);
    QCOMPARE(f.rig.session.edit.CurrentKey, 0);
  }

  void everyRowOfTheToneWindowsSendsOneDataSet_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("part");
    QTest::addColumn<QByteArray>("address");  // of the edited key's tone, index 0
    // In Rhythm mode the edited set is slot 32; in Performance mode, part index 2 (labelled part
    // 3) edits the part's own set at its own address.
    QTest::newRow("Rhythm mode, key 3") << int(Mode::Rhythm) << 0 << QByteArray("\x1F\x10\x16\x00", 4);
    QTest::newRow("Performance part 3, key 3") << int(Mode::Performance) << 2 << QByteArray("\x11\x50\x16\x00", 4);
  }
  // Every row of the tone windows gets one edit to a value other than the current one, and each
  // must send exactly one data set to the key's tone block.
  void everyRowOfTheToneWindowsSendsOneDataSet() {
    QFETCH(int, mode);
    QFETCH(int, part);
    QFETCH(QByteArray, address);
    Fixture f(static_cast<Mode>(mode), part);
    f.rig.session.edit.CurrentKey = 3;
    const BlockRef ref = ToneRef(f.Slot(), 3);
    QCOMPARE(ParamAddress(ref, 0), AddressOf(address));
    int edits = 0;
    for (const auto& [window, def] : EditedRows()) {
      f.Open(window);
      const QString prefix = window + "_";
      const QString row = prefix + QString::fromStdString(def->label);
      // The current value is decoded from the image, so OtherValue always chooses a value that
      // changes the row.
      const int value = OtherValue(*def, DecodeValue(def->encoding, f.Image(ref, *def)));
      const std::size_t mark = f.Mark();
      QVERIFY2(f.UserEdit(prefix, *def, value), qPrintable(row));
      QVERIFY2(f.SentSince(mark) == std::vector<Bytes>{f.Dt1(ref, *def, value)}, qPrintable(row));
      QCOMPARE(f.Instrument(ref, def->index, 1), EncodeValue(def->encoding, value));
      // Switches are left out of the value-label check; every other row's label must show the
      // display text of the new value.
      if (def->control != ControlKind::Switch) {
        QVERIFY2(f.Text(prefix + "v" + QString::number(def->index)) == QString::fromStdString(DisplayText(*def, value)),
                 qPrintable(row));
      }
      ++edits;
    }
    // The total is 85 rows. Adding or dropping a row in any tone window changes it.
    QCOMPARE(edits, (10 + 2) + (5 + 4) + 4 * (1 + 15));
  }

  void commonOutputEditsTheCommonBlock() {
    Fixture f;
    auto* window = f.Open<EditorBody>("RR_ComOut");
    // In Rhythm mode the caption has no part suffix.
    QCOMPARE(window->Caption(), QString("RT Common"));
    int edits = 0;
    for (const ParamDef& def : Catalogue(ParamGroup::RhythmCommon)) {
      // The name is skipped; the five other common parameters each send one data set.
      if (def.IsName()) continue;
      const int value = OtherValue(def, DecodeValue(def.encoding, f.Image(CommonRef(32), def)));
      const std::size_t mark = f.Mark();
      QVERIFY(f.UserEdit("RR_ComOut_", def, value));
      QCOMPARE(f.SentSince(mark), std::vector<Bytes>{f.Dt1(CommonRef(32), def, value)});
      ++edits;
    }
    QCOMPARE(edits, 5);
  }

  void captionsFollowTheCurrentKey_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("part");
    QTest::newRow("Rhythm mode") << int(Mode::Rhythm) << QString();
    QTest::newRow("Performance part 3") << int(Mode::Performance) << QString(" [Part 3]");
  }
  void captionsFollowTheCurrentKey() {
    QFETCH(int, mode);
    QFETCH(QString, part);
    // Part index 2 is used in both rows; only Performance mode adds " [Part 3]" to the caption.
    Fixture f(static_cast<Mode>(mode), 2);
    // The name is put only into the session images for key 1 (note 22). Only the WMT caption shows
    // it.
    PutBlockBytes(f.rig.session.images, ToneRef(f.Slot(), 1), 0, NameBytes("Kick 2"));
    f.Open("R_TonePar");
    f.Open("R_Send");
    f.Open("R_WMT");
    // The key changes after the windows are open, so their captions must follow the change.
    SetCurrentKey(f.rig.session, 1);
    const QString note = QString::fromStdString(NoteName(22));
    QCOMPARE(f.windows.Find("R_TonePar")->windowTitle(), "RT:" + note + part + " Rhythm Tone Parameters");
    QCOMPARE(f.windows.Find("R_Send")->windowTitle(), "RT:" + note + part + " Sends and Receive");
    QCOMPARE(f.windows.Find("R_WMT")->windowTitle(), "RT:" + note + " - Kick 2" + part + " Rhythm WMT");
    f.Open("RR_ComOut");
    // The common window shows no key, only the part suffix in Performance mode.
    QCOMPARE(f.windows.Find("RR_ComOut")->windowTitle(), part.isEmpty() ? QString("RT Common") : QString("RT [Part 3] Common"));
  }

  void renamingARhythmToneInPerformanceModeChangesThePartsSet() {
    Fixture f(Mode::Performance, 2);
    f.rig.session.edit.CurrentKey = 10;
    f.Open("R_WMT");
    // Clicking the name label swaps in a line edit for typing the new name.
    auto* label = f.Find<ClickLabel>("R_WMT_name");
    auto* box = f.Find<QLineEdit>("R_WMT_nameRename");
    QVERIFY(label && box);
    f.Click(label);
    QVERIFY(box->isVisible());
    box->selectAll();
    QTest::keyClicks(box, "Snare X");
    f.rig.Run();
    const Bytes expected = NameBytes("Snare X");
    // Performance part index 2 edits slot 2. The name reaches both the session images and the
    // instrument, while slot 32's key 10 keeps its old name.
    QCOMPARE(GetBlockBytes(f.rig.session.images, ToneRef(2, 10), 0, kNameLength), expected);
    QCOMPARE(f.Instrument(ToneRef(2, 10), 0, kNameLength), expected);
    // The temporary rhythm set is left alone.
    QVERIFY(GetBlockBytes(f.rig.session.images, ToneRef(32, 10), 0, kNameLength) != expected);
    QVERIFY(f.windows.Find("R_WMT")->windowTitle().contains("Snare X"));
  }

  void theKeyListFollowsRenamesAndReceivedTones() {
    Fixture f;
    auto* rhythm = f.Open<RhythmWindow>("RR_Rhythm");
    QAbstractItemModel* model = rhythm->KeyList()->model();
    // Keys are shown as three-digit note numbers, from 021 in row 0 to 108 in row 87.
    QCOMPARE(model->index(0, RhythmKeyListModel::kKey).data().toString(), QString("021"));
    QCOMPARE(model->index(87, RhythmKeyListModel::kKey).data().toString(), QString("108"));
    QCOMPARE(model->index(87, RhythmKeyListModel::kNote).data().toString(), QString::fromStdString(NoteName(108)));
    // A rename through the session shows up in the list without a refresh.
    SetRhythmToneName(f.rig.session, 4, "Clap");
    QCOMPARE(model->index(4, RhythmKeyListModel::kName).data().toString().trimmed(), QString("Clap"));
    // A tone block the instrument sends.
    f.rig.instrument.Write(ParamAddress(ToneRef(32, 7), 0), NameBytes("Ride"));
    // Starting the chain idle at key 7's tone reads the block from the instrument; the list then
    // shows its name.
    f.rig.engine.chain.Start(ChainMode::Idle, ToneRef(32, 7));
    f.rig.Run();
    QCOMPARE(model->index(7, RhythmKeyListModel::kName).data().toString().trimmed(), QString("Ride"));
  }

  void theKeyListsAuditionColumnPlaysAndReleasesAtOnce() {
    Fixture f;
    auto* rhythm = f.Open<RhythmWindow>("RR_Rhythm");
    f.rig.session.edit.CurrentKey = 5;
    QTableView* keys = rhythm->KeyList();
    // The audition cell of row 0, which is key 0 and note 21.
    const QRect cell = keys->visualRect(keys->model()->index(0, RhythmKeyListModel::kAudition));
    const std::size_t mark = f.Mark();
    QTest::mouseClick(keys->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    f.rig.Run();
    // 0x93 and 0x83 are note-on and note-off on MIDI channel 4 (index 3), with the fixture's
    // velocity of 90. Both are sent on one click.
    QCOMPARE(f.shorts, (std::vector<Short>{{0x93, 21, 90}, {0x83, 21, 90}}));
    // Playing a key does not choose it.
    QCOMPARE(f.rig.session.edit.CurrentKey, 5);
    QVERIFY(f.Commands(mark, kCommandRQ1).empty());
  }

  void auditionButtonsPlayTheCurrentKeyOnTheRightChannel_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    for (const char* window : {"RR_ComOut", "R_TonePar", "R_Send", "R_WMT"}) {
      // In Rhythm mode each window plays on the main play channel, index 3. For part index 4
      // (labelled part 5), it plays on the channel set by the part's receive byte, 6, which is
      // channel 7.
      QTest::newRow((std::string(window) + " rhythm").c_str()) << QString(window) << int(Mode::Rhythm) << 3;
      QTest::newRow((std::string(window) + " part 5").c_str()) << QString(window) << int(Mode::Performance) << 6;
    }
  }
  void auditionButtonsPlayTheCurrentKeyOnTheRightChannel() {
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(int, channel);
    Fixture f(static_cast<Mode>(mode), 4);
    // Part 5 receives on channel 7.
    PutBlockBytes(f.rig.session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, 4}, 0, Bytes{6});
    // Key 5 is note 26.
    f.rig.session.edit.CurrentKey = 5;
    f.Open(window);
    auto* button = f.Find<QPushButton>(window + "_audition");
    QVERIFY(button);
    // A press sends only note-on and the release sends the note-off, so the key sounds while the
    // button is held.
    QTest::mousePress(button, Qt::LeftButton);
    QCOMPARE(f.shorts, (std::vector<Short>{{0x90 + channel, 26, 90}}));
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(f.shorts, (std::vector<Short>{{0x90 + channel, 26, 90}, {0x80 + channel, 26, 90}}));
  }

  void wmtVelocityControlTwoShowsRandom() {
    Fixture f;
    const ParamDef& velocity = *FindParam(ParamGroup::RhythmTone, 32);
    // With the velocity control held at 2, the label reads RND instead of a number.
    f.Hold(ToneRef(32, 0), velocity, 2);
    f.Open("R_TonePar");
    QCOMPARE(f.Text("R_TonePar_v32"), QString("RND"));
  }

  void theToneWindowsOutputAssignMenuEndsAtItem12() {
    Fixture f;
    f.Open("R_TonePar");
    auto* label = f.Find<ParamValueLabel>("R_TonePar_v27");
    QVERIFY(label && label->Menu());
    std::vector<int> values;
    // Separators carry no value and are skipped; the remaining items must be exactly 0 through 12.
    for (QAction* action : label->Menu()->actions()) {
      if (!action->isSeparator()) values.push_back(action->data().toInt());
    }
    std::vector<int> expected;
    for (int v = 0; v <= 12; ++v) expected.push_back(v);
    QCOMPARE(values, expected);
  }

  void waveNamesFollowTheirGroupAndOpenTheSelector() {
    Fixture f;
    f.rig.session.edit.CurrentKey = 2;
    // Works on the third wave (index 2) of key 2. Its parameter indexes start at base.
    const int wave = 2;
    const int base = kRhythmWaveBase + kRhythmWaveStride * wave;
    // An internal wave on the left, a sample on the right: each named from its own group.
    f.Hold(ToneRef(32, 2), *FindParam(ParamGroup::RhythmTone, base + 1), 0);
    f.Hold(ToneRef(32, 2), *FindParam(ParamGroup::RhythmTone, base + 6), 5);
    f.Open("R_WMT");
    // Each name is looked up in the group its own row selects: group 0 here.
    QCOMPARE(f.Text("R_WMT_v" + QString::number(base + 6)), QString::fromStdString(WaveNameOf(f.rig.session, 0, 5)));
    QVERIFY(!f.Text("R_WMT_v" + QString::number(base + 6)).isEmpty());
    const Bytes samples{3, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 7};
    // After the wave is set, both names follow the group the expected values use, 3.
    QVERIFY(SetRhythmToneWave(f.rig.session, 32, 2, wave, samples));
    QCOMPARE(f.Text("R_WMT_v" + QString::number(base + 10)), QString::fromStdString(WaveNameOf(f.rig.session, 3, 7)));
    QCOMPARE(f.Text("R_WMT_v" + QString::number(base + 6)), QString::fromStdString(WaveNameOf(f.rig.session, 3, 5)));

    const std::size_t mark = f.Mark();
    // Clicking this wave name asks for page 51 and records the rhythm selector, side 1 and wave 2
    // in the session; it sends nothing.
    f.Click(f.Find<QWidget>("R_WMT_v" + QString::number(base + 10)));
    QCOMPARE(f.pages, std::vector<int>{51});
    QCOMPARE(f.rig.session.edit.WavSelType, WaveSelectKind::Rhythm);
    QCOMPARE(f.rig.session.edit.WavSelLR, 1);
    QCOMPARE(f.rig.session.edit.CurrentWave, wave);
    QVERIFY(f.SentSince(mark).empty());

    // The overview's wave names do the same; its other values open their pages.
    f.pages.clear();
    f.Open("R_Tone");
    // The overview's name for wave 0 opens the same page, with side 0 and wave 0.
    f.Click(f.Find<QWidget>("R_Tone_v" + QString::number(kRhythmWaveBase + 6)));
    QCOMPARE(f.pages, std::vector<int>{51});
    QCOMPARE(f.rig.session.edit.WavSelLR, 0);
    QCOMPARE(f.rig.session.edit.CurrentWave, 0);
    // Each other overview value opens the page paired with it: for example index 22 opens page 4
    // and the first wave's index 14 opens page 10.
    const std::pair<int, int> clicks[] = {{13, 2}, {32, 2}, {22, 4}, {28, 3}, {kRhythmWaveBase + 14, 10}};
    for (const auto& [index, page] : clicks) {
      f.pages.clear();
      f.Click(f.Find<QWidget>("R_Tone_v" + QString::number(index)));
      QCOMPARE(f.pages, std::vector<int>{page});
    }
    // Each thumbnail opens the page with its own number.
    for (int page : {40, 41, 42}) {
      f.pages.clear();
      f.Click(f.Find<QWidget>("R_Tone_thumb" + QString::number(page)));
      QCOMPARE(f.pages, std::vector<int>{page});
    }
  }

  // The overview's group captions open their pages; the assign type opens its menu.
  void theOverviewsCaptionsOpenTheirPagesAndTheAssignTypeItsMenu() {
    Fixture f;
    f.Open("R_Tone");
    // Both wave captions open page 10.
    const std::pair<const char*, int> titles[] = {
        {"Tone", 2}, {"Send Level", 4}, {"Receive", 3}, {"Wave 1", 10}, {"Wave 4", 10}};
    for (const auto& [title, page] : titles) {
      f.pages.clear();
      f.ClickTitle("R_Tone", title);
      QCOMPARE(f.pages, std::vector<int>{page});
    }
    f.pages.clear();
    auto* assign = f.Find<ParamValueLabel>("R_Tone_v12");
    QVERIFY(assign);
    const std::size_t mark = f.Mark();
    f.Click(assign);
    // The assign type opens no page; its menu offers two values, 0 and 1.
    QVERIFY(f.pages.empty());
    QVERIFY(assign->Menu() && assign->Menu()->isVisible());
    std::vector<int> items;
    for (QAction* action : assign->Menu()->actions()) items.push_back(action->data().toInt());
    QCOMPARE(items, (std::vector<int>{0, 1}));
    // Choosing item 1 sends one data set, and the label then shows the table text for 1.
    assign->Menu()->actions().at(1)->trigger();
    f.rig.Run();
    QCOMPARE(f.Dt1sSince(mark).size(), std::size_t{1});
    QCOMPARE(f.Text("R_Tone_v12"), QString::fromStdString(TableText(ValueTable::AssignTypeTexts, 1)));
  }

  void theRhythmWindowsPanels() {
    Fixture f;
    auto* rhythm = f.Open<RhythmWindow>("RR_Rhythm");
    // The write button only reaches the write hook once; the test checks nothing sent.
    f.Click(rhythm->WriteButton());
    QCOMPARE(f.writes, 1);
    f.Click(rhythm->MixButton());
    QVERIFY(f.windows.Find("R_pMix") && f.windows.Find("R_pMix")->isVisible());
    f.Click(f.Find<QWidget>("RhythmPage0"));
    QCOMPARE(f.pages, std::vector<int>{0});
    // Receive asks for the whole set, starting with its common block.
    const std::size_t mark = f.Mark();
    f.Click(rhythm->ReceiveButton());
    f.rig.Run();
    const auto requests = f.Commands(mark, kCommandRQ1);
    // More than 88 requests means the common block plus at least one per key for keys 0 to 87. The
    // first request is the common block.
    QVERIFY(requests.size() > 88);
    QCOMPARE((Address{requests[0][6], requests[0][7], requests[0][8], requests[0][9]}), (Address{0x1F, 0x10, 0x00, 0x00}));
  }

  void selectHidesTheOverviewUntilEdit() {
    Fixture f;
    f.Open("R_Tone");
    auto* rhythm = f.Open<RhythmWindow>("RR_Rhythm");
    // While selecting, the button reads EDIT, the overview is hidden and writing is disabled. A
    // second click restores all three.
    f.Click(rhythm->SelectButton());
    QVERIFY(rhythm->Selecting());
    QCOMPARE(rhythm->SelectButton()->text(), QString("EDIT"));
    QVERIFY(f.Hidden("R_Tone"));
    QVERIFY(!rhythm->WriteButton()->isEnabled());
    f.Click(rhythm->SelectButton());
    QVERIFY(!rhythm->Selecting());
    QVERIFY(f.windows.Find("R_Tone")->isVisible());
    QVERIFY(rhythm->WriteButton()->isEnabled());
  }

  void theMixFillsSixteenKeysAndEditsEachRowsOwnKey() {
    Fixture f;
    const ParamDef& level = *FindParam(ParamGroup::RhythmTone, 14);
    // Each key's level is set to its own key index, so a slider's value shows which key its row
    // edits.
    for (int key = 0; key < 88; ++key) f.Hold(ToneRef(32, key), level, key);
    PutBlockBytes(f.rig.session.images, ToneRef(32, 59), 0, NameBytes("Conga"));
    auto* mix = f.Open<RhythmMixWindow>("R_pMix");
    // The parameter list offers 64 parameters.
    QCOMPARE(mix->List()->count(), 64);
    const std::size_t mark = f.Mark();
    const auto& indexes = RhythmMixWindow::Indexes();
    // Picks the list entry for index 14, the level.
    const int entry = static_cast<int>(std::find(indexes.begin(), indexes.end(), 14) - indexes.begin());
    mix->List()->setCurrentRow(entry);
    for (int r = 0; r < RhythmMixWindow::kRows; ++r) {
      QCOMPARE(mix->Slider(r)->value(), r);
      QCOMPARE(mix->ValueLabel(r)->text(), QString::fromStdString(DisplayText(level, r)));
    }
    // Scrolling to key 56 puts note 77 on row 0. Row 3 then shows key 59 (Conga), and row 15 shows
    // key 71 with value 71.
    mix->ScrollTo(56);
    QCOMPARE(mix->KeyLabel(0)->text(), QString("77"));
    QCOMPARE(mix->Slider(15)->value(), 71);
    QCOMPARE(mix->NameLabel(3)->text().trimmed(), QString("Conga"));
    // Filling and scrolling the rows sends nothing.
    QVERIFY(f.SentSince(mark).empty());
    // A row's note name plays its key while held.
    auto* note = f.Find<QLabel>("R_pMix_note1");
    QTest::mousePress(note, Qt::LeftButton);
    QTest::mouseRelease(note, Qt::LeftButton);
    QCOMPARE(f.shorts, (std::vector<Short>{{0x93, 78, 90}, {0x83, 78, 90}}));

    // A row's slider edits its own key only.
    const std::size_t edit = f.Mark();
    // Row 3 sends one data set for key 59 only; row 2 keeps key 58's value.
    mix->Slider(3)->setValue(99);
    f.rig.Run();
    QCOMPARE(f.SentSince(edit), std::vector<Bytes>{f.Dt1(ToneRef(32, 59), level, 99)});
    QCOMPARE(mix->ValueLabel(3)->text(), QString("99"));
    QCOMPARE(mix->Slider(2)->value(), 58);

    // A change made elsewhere moves the row and sends nothing more: an edit in the tone window,
    // then one on the instrument's panel.
    SetCurrentKey(f.rig.session, 60);
    f.Open("R_TonePar");
    const std::size_t other = f.Mark();
    QVERIFY(f.UserEdit("R_TonePar_", level, 33));
    QCOMPARE(f.SentSince(other), std::vector<Bytes>{f.Dt1(ToneRef(32, 60), level, 33)});
    QCOMPARE(mix->Slider(4)->value(), 33);
    const std::size_t panel = f.Mark();
    // An edit made on the instrument's panel reaches the mix row with no traffic back.
    f.rig.instrument.PanelEdit(ParamAddress(ToneRef(32, 60), 14), Bytes{7});
    f.rig.Run();
    QCOMPARE(mix->Slider(4)->value(), 7);
    QCOMPARE(mix->ValueLabel(4)->text(), QString("7"));
    QVERIFY(f.SentSince(panel).empty());
  }

  void theMixTakesEachParametersOwnRange() {
    Fixture f;
    auto* mix = f.Open<RhythmMixWindow>("R_pMix");
    const auto& indexes = RhythmMixWindow::Indexes();
    // The indexes jump from 32 at entry 19 to 149 at entry 20.
    QCOMPARE(indexes.front(), 13);
    QCOMPARE(indexes[19], 32);
    QCOMPARE(indexes[20], 149);
    QCOMPARE(indexes.back(), 192);
    for (std::size_t entry = 0; entry < indexes.size(); ++entry) {
      // Each choice sets the rows to that parameter's own range and labels the list entry with its
      // name.
      mix->Choose(static_cast<int>(entry));
      const ParamDef& def = *FindParam(ParamGroup::RhythmTone, indexes[entry]);
      QVERIFY(mix->List()->item(static_cast<int>(entry))->text().endsWith(QString::fromStdString(def.label)));
      QCOMPARE(mix->Slider(0)->minimum(), def.min);
      QCOMPARE(mix->Slider(0)->maximum(), def.max);
    }
    // The output assign stops at 12.
    const int outputAssign = static_cast<int>(std::find(indexes.begin(), indexes.end(), 27) - indexes.begin());
    mix->Choose(outputAssign);
    // All rows share the range, so row 5 also stops at 12.
    QCOMPARE(mix->Slider(5)->maximum(), 12);
  }

  // The instrument takes a bend range of 0..48: both windows that edit it stop there, the
  // Send Level window's slider and the parameter mix's rows alike.
  void theBenderRangeStopsAt48InEveryWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("Send Level") << QString("R_Send");
    QTest::newRow("Parameter Mix") << QString("R_pMix");
  }
  void theBenderRangeStopsAt48InEveryWindow() {
    QFETCH(QString, window);
    Fixture f;
    QSlider* slider = nullptr;
    // The mix has to be switched to index 28 before its sliders show the bend range; the Send
    // Level window has a fixed slider for it.
    if (window == "R_pMix") {
      auto* mix = f.Open<RhythmMixWindow>(window);
      const auto& indexes = RhythmMixWindow::Indexes();
      mix->Choose(static_cast<int>(std::find(indexes.begin(), indexes.end(), 28) - indexes.begin()));
      QCOMPARE(mix->Index(), 28);
      slider = mix->Slider(0);
    } else {
      f.Open(window);
      slider = f.Find<QSlider>(window + "_s28");
    }
    QVERIFY(slider);
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 48);
  }

  // --- In the program --------------------------------------------------------------------------

  void theProgramOpensTheRhythmPagesByTheirCodes() {
    // A temporary home directory, removed when the test ends, and a virtual port run the whole
    // program without real hardware.
    QTemporaryDir dir;
    QtScheduler scheduler;
    VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
    test::MessageCatcher messages;
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = false;
    Program program(options, ports, scheduler);
    program.Start();
    MainWindow& main = *program.Main();
    // Polls until the status panel reads ON-LINE and the chain has stopped waiting.
    QTRY_VERIFY(main.Status().Text(1) == "ON-LINE" && !program.Engine().chain.Waiting());
    main.SelectView(3);
    // Waits again after switching views, so the pages open once the chain is idle.
    QTRY_VERIFY(!program.Engine().chain.Waiting());
    // Page codes 0, 2, 3 and 10 each open their window in the main window's area.
    const std::pair<int, const char*> pages[] = {{0, "RR_ComOut"}, {2, "R_TonePar"}, {3, "R_Send"}, {10, "R_WMT"}};
    for (const auto& [code, name] : pages) {
      main.ShowRhythmPage(code);
      QMdiSubWindow* frame = main.Windows().Find(name);
      QVERIFY2(frame && frame->isVisible(), name);
      QVERIFY(qobject_cast<EditorBody*>(frame->widget()));
    }
    // The other three windows are opened by name; each body must also be an editor body.
    for (const char* name : {"RR_Rhythm", "R_Tone", "R_pMix"}) {
      QMdiSubWindow* frame = main.Windows().Show(name);
      QVERIFY2(frame && qobject_cast<EditorBody*>(frame->widget()), name);
    }
    // The tone window's links reach the main window.
    QTest::mouseClick(main.findChild<QWidget*>("R_Tone_page41"), Qt::LeftButton);
    QTRY_VERIFY(main.Windows().Find("R_TVF") && main.Windows().Find("R_TVF")->isVisible());
  }
};

}  // namespace brenmar

// The moc include is needed because the Q_OBJECT test class is declared in this source file.
QTEST_MAIN(brenmar::RhythmEditorTest)
#include "rhythm_editor_test.moc"
