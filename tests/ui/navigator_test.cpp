// The patch and rhythm navigators in the whole program against its built-in instrument: how a
// part's patch lays the patch navigator out, what the wave labels and page panels open, renames,
// the rhythm keyboard, the Edit menus, Receive and Write, and one navigator at a time.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "core/clipboard/send_queue.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/wave_selector.h"
#include "core/link/sysex.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "program_rig.h"
#include "ui/editors/navigators/patch_navigator.h"
#include "ui/editors/navigators/rhythm_navigator.h"
#include "ui/editors/patch/wave_select_window.h"
#include "ui/editors/rhythm/rhythm_keyboard.h"
#include "ui/editors/rhythm/rhythm_tone_windows.h"
#include "ui/memory/write_dialog.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/param_widgets.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Every test edits this part; the fixture makes it the session's current part once start-up has
// settled.
constexpr int kPart = 3;

// The last field picks the repeated instance: a tone number for patch tones, a key number for
// rhythm tones, and 0 for the common blocks.
BlockRef PatchCommon(int part) { return BlockRef{Area::Patch, part, kBlockCommon, 0}; }
BlockRef PatchTone(int part, int tone) { return BlockRef{Area::Patch, part, kBlockRepeat32, tone}; }
BlockRef RhythmCommon(int part) { return BlockRef{Area::Rhythm, part, kBlockCommon, 0}; }
BlockRef RhythmTone(int part, int key) { return BlockRef{Area::Rhythm, part, kBlockRepeat16, key}; }

// Runs text through EncodeName, so seeded names and expected names have the same byte form as the
// names the program sends.
Bytes Name(const std::string& text) {
  const auto bytes = EncodeName(text);
  return Bytes(bytes.begin(), bytes.end());
}

// Bytes 6 to 9 of a sent frame are its four address bytes, and byte 5 is the command that Since
// filters on. DataOf keeps what follows the address and drops the last two bytes, the checksum and
// the end byte.
Address AddressOf(const Bytes& frame) { return Address{frame[6], frame[7], frame[8], frame[9]}; }
Bytes DataOf(const Bytes& frame) { return Bytes(frame.begin() + 10, frame.end() - 2); }

// Searches only the widget's own actions, not its children's, and returns nullptr when no object
// name matches.
QAction* ActionOf(QWidget* window, const char* name) {
  for (QAction* action : window->actions()) {
    if (action->objectName() == name) return action;
  }
  return nullptr;
}

// The order matters: the instrument is zeroed before the program starts talking to it, and the
// test waits for both Settled and Idle. That way start-up traffic is finished before any test
// takes a Mark, and the current part is set only after start-up is done.
struct Fixture : ProgramRig {
  Fixture() : ProgramRig(Start::Returning) {
    Instrument().FillZero();
    Main().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Main()));
    QTRY_VERIFY(Settled());
    Main().SelectView(1);
    QTRY_VERIFY(Idle());
    GetSession().edit.CurrentPart = kPart;
  }

  // True only when no request awaits its answer and the send queue has stopped, so every exchange
  // a click started is over.
  bool Idle() { return !Engine().chain.Waiting() && !Main().Queue().Running(); }

  // Shows a navigator as the part list does and lets the instrument answer what it asks for.
  template <typename T>
  T* Navigator(int kind) {
    Main().ShowNavigator(kind);
    // QTRY_VERIFY returns from the enclosing function when it fails, which cannot compile in a
    // function returning T*. The lambda gives that return a void function to leave.
    [&] { QTRY_VERIFY(Idle()); }();
    // Kind 2 is the patch navigator and any other kind the rhythm navigator. The result is null if
    // no window exists or its widget is not a T.
    QMdiSubWindow* frame = Main().Windows().Find(kind == 2 ? PatchNavigator::kName : RhythmNavigator::kName);
    return frame ? qobject_cast<T*>(frame->widget()) : nullptr;
  }
  PatchNavigator* Patch() { return Navigator<PatchNavigator>(2); }
  RhythmNavigator* Rhythm() { return Navigator<RhythmNavigator>(3); }

  bool Visible(const char* name) {
    QMdiSubWindow* frame = Main().Windows().Find(name);
    return frame && frame->isVisible();
  }
  void Click(QWidget* widget) {
    QVERIFY(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  }

  // The sent log's size serves as a cursor: Since scans only frames logged after it and keeps
  // those whose command byte matches, skipping frames too short to have one.
  std::size_t Mark() { return GetSession().link.SentLog().Size(); }
  std::vector<Bytes> Since(std::size_t mark, Byte command) {
    std::vector<Bytes> out;
    const auto& frames = GetSession().link.SentLog().Frames();
    for (std::size_t i = mark; i < frames.size(); ++i) {
      if (frames[i].size() > 5 && frames[i][5] == command) out.push_back(frames[i]);
    }
    return out;
  }
  // Both memories hold `bytes`, as after an earlier transfer.
  void Hold(const BlockRef& ref, int index, const Bytes& bytes) {
    // The session's image and the instrument agree, so the navigator shows these bytes whether it
    // reads the image or fetches from the instrument.
    PutBlockBytes(GetSession().images, ref, index, bytes);
    Instrument().Write(ParamAddress(ref, index), bytes);
  }
};

}  // namespace

class NavigatorTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void thePartsPatchStructureLaysThePatchNavigatorOut_data() {
    QTest::addColumn<int>("structure");
    QTest::newRow("4-TONES") << 0;
    QTest::newRow("MULTI-PARTIAL") << 1;
  }
  void thePartsPatchStructureLaysThePatchNavigatorOut() {
    QFETCH(int, structure);
    Fixture f;
    // The image still holds the other structure: what arrives from the instrument decides.
    PutBlockBytes(f.GetSession().images, PatchCommon(kPart), 13, Bytes{static_cast<Byte>(1 - structure)});
    f.Instrument().Write(ParamAddress(PatchCommon(kPart), 13), Bytes{static_cast<Byte>(structure)});
    const std::size_t mark = f.Mark();
    PatchNavigator* nav = f.Patch();
    QVERIFY(nav);

    // Opening the navigator must fetch, and its first request starts at the part's patch common
    // block.
    const std::vector<Bytes> requests = f.Since(mark, kCommandRQ1);
    QVERIFY(!requests.empty());
    QCOMPARE(AddressOf(requests.front()), ParamAddress(PatchCommon(kPart), 0));
    QCOMPARE(nav->StructureLabel()->text(), QString(structure == 0 ? "4-TONES" : "MULTI-PARTIAL"));
    const bool tones = structure == 0;
    // Wave labels and the listed page panels show only for four tones, the key split panel only
    // for multi-partial, and panel 0 in both.
    for (int label = 0; label < PatchNavigator::kWaveLabels; ++label) {
      QCOMPARE(nav->WaveLabel(label)->isVisibleTo(nav), tones);
    }
    for (const int code : {1, 12, 13, 20, 22, 30, 40, 41, 42}) QCOMPARE(nav->PagePanel(code)->isVisibleTo(nav), tones);
    QCOMPARE(nav->PagePanel(PatchNavigator::kKeySplitPage)->isVisibleTo(nav), !tones);
    QVERIFY(nav->PagePanel(0)->isVisibleTo(nav));
    QCOMPARE(nav->ToneButton(0)->text(), QString("Tone 1"));
  }

  void theWaveLabelOfToneFoursRightWaveOpensTheWaveSelector() {
    Fixture f;
    // Only tone four's wave choice is set, to waves 1 and 3; wave labels 6 and 7 show its left and
    // right waves, as their texts show.
    f.Instrument().Write(ParamAddress(PatchTone(kPart, 3), kToneWaveIndex), EncodeWaveChoice({0, 1, 1, 3}, 1));
    PatchNavigator* nav = f.Patch();
    QVERIFY(nav);
    QCOMPARE(nav->WaveLabel(6)->text(), QString("INT: 0001 StGrand pA L"));
    QCOMPARE(nav->WaveLabel(7)->text(), QString("INT: 0003 StGrand pB L"));
    QCOMPARE(f.GetSession().edit.CurrentTone, 0);

    // Clicking the right-hand label of tone four makes tone index 3 current and checks its button.
    // It also records a tone-wave selection on side 1 and opens the selector, aimed at that tone
    // and side with wave 3 on the right.
    f.Click(nav->WaveLabel(7));
    QTRY_VERIFY(f.Idle());
    QCOMPARE(f.GetSession().edit.CurrentTone, 3);
    QVERIFY(nav->ToneButton(3)->isChecked());
    QCOMPARE(f.GetSession().edit.WavSelType, WaveSelectKind::Tone);
    QCOMPARE(f.GetSession().edit.WavSelLR, 1);
    QVERIFY(f.Visible(WaveSelectWindow::kName));
    auto* selector = qobject_cast<WaveSelectWindow*>(f.Main().Windows().Find(WaveSelectWindow::kName)->widget());
    QVERIFY(selector);
    QCOMPARE(selector->Selection().Target(), 3);
    QCOMPARE(selector->Selection().Side(), 1);
    QCOMPARE(selector->Selection().Choice().right, 3);

    // A tone chosen on its own makes that tone current and opens nothing.
    f.Main().ShowPatchPage(100);
    f.Click(nav->ToneButton(1));
    QCOMPARE(f.GetSession().edit.CurrentTone, 1);
    QVERIFY(!f.Visible(WaveSelectWindow::kName));
  }

  void renamingKeepsTheFirstTwelveCharacters_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("rename");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("block");
    // The label and rename columns are the object names of the name label and its edit box. Area
    // and block pick the block that holds the name; the rhythm tone row uses key 14.
    QTest::newRow("patch") << 2 << "NPatchName" << "NPatchRename" << static_cast<int>(Area::Patch) << kBlockCommon;
    QTest::newRow("rhythm set") << 3 << "NRhythmName" << "NRhythmRename" << static_cast<int>(Area::Rhythm)
                                << kBlockCommon;
    QTest::newRow("rhythm tone") << 3 << "NRhythmToneName" << "NRhythmToneNameRename" << static_cast<int>(Area::Rhythm)
                                 << kBlockRepeat16;
  }
  void renamingKeepsTheFirstTwelveCharacters() {
    QFETCH(int, kind);
    QFETCH(QString, label);
    QFETCH(QString, rename);
    QFETCH(int, area);
    QFETCH(int, block);
    Fixture f;
    // Key 14 is made current so the rhythm navigator shows the tone name of the same key the
    // rhythm tone row writes.
    f.GetSession().edit.CurrentKey = 14;
    const BlockRef ref{static_cast<Area>(area), kPart, block, block == kBlockRepeat16 ? 14 : 0};
    f.Hold(ref, 0, Name("Old Name"));
    QWidget* nav = kind == 2 ? static_cast<QWidget*>(f.Patch()) : static_cast<QWidget*>(f.Rhythm());
    QVERIFY(nav);
    auto* name = nav->findChild<QLabel*>(label);
    auto* box = nav->findChild<QLineEdit*>(rename);
    QVERIFY(name && box);
    // The label pads the name to twelve characters: "Old Name" is 8, plus 4 spaces.
    QCOMPARE(name->text(), QString("Old Name    "));

    f.Click(name);
    QVERIFY(box->isVisible());
    // The edit box opens with the name without its padding.
    QCOMPARE(box->text(), QString("Old Name"));
    const std::size_t mark = f.Mark();
    // Fifteen characters are typed; only the first twelve, ABCDEFGHIJKL, may reach the image and
    // the instrument.
    QTest::keyClicks(box, "ABCDEFGHIJKLMNO");
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(f.Idle());
    QVERIFY(!box->isVisible());

    const Bytes twelve = Name("ABCDEFGHIJKL");
    QCOMPARE(GetBlockBytes(f.GetSession().images, ref, 0, kNameLength), twelve);
    // Every data set after the mark goes to the name's first address and carries a full name
    // length, and the last one carries the shortened name.
    const std::vector<Bytes> sent = f.Since(mark, kCommandDT1);
    QVERIFY(!sent.empty());
    for (const Bytes& frame : sent) {
      QCOMPARE(AddressOf(frame), ParamAddress(ref, 0));
      QCOMPARE(DataOf(frame).size(), kNameLength);
    }
    QCOMPARE(DataOf(sent.back()), twelve);
    // Polled, because the instrument applies what it was sent asynchronously.
    QTRY_COMPARE(f.Instrument().Read(ParamAddress(ref, 0), kNameLength), twelve);
    QCOMPARE(name->text(), QString("ABCDEFGHIJKL"));
  }

  void clickingKey60MakesItCurrentAndFetchesItsTone() {
    Fixture f;
    const BlockRef tone = RhythmTone(kPart, 39);
    f.Instrument().Write(ParamAddress(tone, 0), Name("Kick 1"));
    // Wave 2 of the key is set to a choice whose labels read 0002 and 0001, so the test can tell
    // the fetched waves from zero-filled ones.
    f.Instrument().Write(ParamAddress(tone, RhythmWaveSelectIndex(2)), EncodeWaveChoice({0, 1, 2, 1}, 1));
    RhythmNavigator* nav = f.Rhythm();
    QVERIFY(nav);
    // Key index 39 is shown as note 60, C4, where the starting label reads 21, A0.
    QCOMPARE(nav->KeyLabel()->text(), QString("21:  A0"));
    RhythmKeyboard* keys = nav->Keyboard();
    const std::size_t mark = f.Mark();
    QTest::mouseClick(keys, Qt::LeftButton, Qt::NoModifier, keys->KeyRect(39).center().toPoint());
    QTRY_VERIFY(f.Idle());

    QCOMPARE(f.GetSession().edit.CurrentKey, 39);
    QCOMPARE(keys->Current(), 39);
    QCOMPARE(nav->KeyLabel()->text(), QString("60:  C4"));
    const std::vector<Bytes> requests = f.Since(mark, kCommandRQ1);
    // Exactly one request, for the clicked key's tone block, and nothing else is fetched.
    QCOMPARE(requests.size(), std::size_t{1});
    QCOMPARE(AddressOf(requests.front()), ParamAddress(tone, 0));
    // The tone's name and waves when it has arrived.
    QCOMPARE(nav->ToneName()->Label()->text(), QString("Kick 1      "));
    QCOMPARE(nav->WaveLabel(4)->text(), QString("INT: 0002 StGrand pA R"));
    QCOMPARE(nav->WaveLabel(5)->text(), QString("INT: 0001 StGrand pA L"));
    // Fetching and showing the tone must not send any data set back.
    QVERIFY(f.Since(mark, kCommandDT1).empty());

    // A wave label opens the WMT window of that key.
    f.Click(nav->WaveLabel(5));
    QVERIFY(f.Visible("R_WMT"));
  }

  void theRhythmNavigatorShowsAndEditsTheSetsCommonValues() {
    Fixture f;
    // The part plays preset rhythm set PR-A 001.
    f.Hold(BlockRef{Area::Performance, 0, kBlockRepeat32, kPart}, kPartProgramIndex, Bytes{86, 64, 0});
    struct Value {
      int index;
      int value;
    };
    // Pairs of rhythm common index and value. Each value is encoded with its catalogue entry's
    // encoding, so the instrument holds what the program would have sent.
    const Value values[] = {{12, 100}, {14, 140}, {13, 1}, {16, 1}, {17, 3}};
    for (const Value& v : values) {
      const ParamDef& def = *FindParam(ParamGroup::RhythmCommon, v.index);
      f.Instrument().Write(ParamAddress(RhythmCommon(kPart), v.index), EncodeValue(def.encoding, v.value));
    }
    RhythmNavigator* nav = f.Rhythm();
    QVERIFY(nav);
    QCOMPARE(nav->NumberLabel()->text(), QString("PR-A: 001"));
    for (const Value& v : values) {
      const ParamDef& def = *FindParam(ParamGroup::RhythmCommon, v.index);
      // Object names are NRhythmi plus the index for switch pictures and NRhythmv plus the index
      // for value labels. A switch is checked by value and a label by the catalogue's display
      // text.
      if (auto* picture = nav->findChild<ParamSwitch*>("NRhythmi" + QString::number(v.index))) {
        QCOMPARE(picture->Value(), v.value);
        continue;
      }
      auto* label = nav->findChild<ParamValueLabel*>("NRhythmv" + QString::number(v.index));
      // The parameter's label names the failure if no control with that name exists.
      QVERIFY2(label, def.label.c_str());
      QCOMPARE(label->text(), QString::fromStdString(DisplayText(def, v.value)));
    }
    QCOMPARE(nav->findChild<QLabel*>("NRhythml17")->text(), QString("Output->"));

    // The one-shot switch flips through the change path: one data set to the part's set.
    const std::size_t mark = f.Mark();
    // Parameter 16 was set to 1, so a single click must send exactly one data set with 0 to that
    // parameter's address.
    f.Click(nav->findChild<ParamSwitch*>("NRhythmi16"));
    QTRY_VERIFY(f.Idle());
    const std::vector<Bytes> sent = f.Since(mark, kCommandDT1);
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(AddressOf(sent[0]), ParamAddress(RhythmCommon(kPart), 16));
    QCOMPARE(DataOf(sent[0]), Bytes{0});
    QTRY_COMPARE(f.Instrument().Read(ParamAddress(RhythmCommon(kPart), 16), 1), Bytes{0});

    // The level's value opens the common page, where its slider is.
    f.Click(nav->findChild<ParamValueLabel*>("NRhythmv12"));
    QVERIFY(f.Visible("RR_ComOut"));
  }

  void pagePanelsOpenTheirPages_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("window");
    // Each row names a navigator kind, a page panel code and the window its click must show. The
    // Key Split row relies on the multi-partial structure written below.
    QTest::newRow("Key Split") << 2 << 3 << "G_Partial";
    QTest::newRow("patch Common") << 2 << 0 << "F_ComOut";
    QTest::newRow("Send Level") << 3 << 1 << "R_Send";
    QTest::newRow("Tone Send/Rec") << 3 << 4 << "R_Send";
    QTest::newRow("Wave TM") << 3 << 10 << "R_WMT";
    QTest::newRow("TVA Env") << 3 << 42 << "R_TVA";
  }
  void pagePanelsOpenTheirPages() {
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, window);
    Fixture f;
    // "Key Split" belongs to a multi-partial patch.
    f.Instrument().Write(ParamAddress(PatchCommon(kPart), 13), Bytes{1});
    NavigatorBase* nav = kind == 2 ? static_cast<NavigatorBase*>(f.Patch()) : static_cast<NavigatorBase*>(f.Rhythm());
    QVERIFY(nav);
    QPushButton* panel = nav->PagePanel(code);
    QVERIFY(panel && panel->isVisibleTo(nav));
    // The window must be hidden beforehand, so the click is what shows it.
    QVERIFY(!f.Visible(qPrintable(window)));
    f.Click(panel);
    QTRY_VERIFY(f.Idle());
    QVERIFY(f.Visible(qPrintable(window)));
  }

  void oneNavigatorAtATime() {
    Fixture f;
    // Room below the performance window, where the navigators go.
    f.Main().resize(1300, 1300);
    // Polled, because the resize reaches the area's viewport only after layout events run.
    QTRY_VERIFY(f.Main().Area()->viewport()->height() > 1000);
    QVERIFY(f.Patch());
    QVERIFY(f.Visible(PatchNavigator::kName));
    QVERIFY(f.Rhythm());
    QVERIFY(f.Visible(RhythmNavigator::kName));
    // Showing the rhythm navigator hides the patch navigator.
    QVERIFY(!f.Visible(PatchNavigator::kName));
    QMdiSubWindow* perform = f.Main().Windows().Find("D_Perform");
    QMdiSubWindow* frame = f.Main().Windows().Find(RhythmNavigator::kName);
    // The rhythm navigator sits at the performance window's left edge, at a height equal to that
    // window's height.
    QCOMPARE(frame->pos(), QPoint(perform->x(), perform->height()));
    QVERIFY(f.Patch());
    QVERIFY(f.Visible(PatchNavigator::kName));
    QVERIFY(!f.Visible(RhythmNavigator::kName));
    // Closed with its ×, it comes back whole.
    f.Main().Windows().Find(PatchNavigator::kName)->close();
    QVERIFY(!f.Visible(PatchNavigator::kName));
    PatchNavigator* again = f.Patch();
    // The zero-filled instrument leaves structure 0, four tones, so wave label 0 must be visible
    // again after the navigator is reopened.
    QVERIFY(again && again->isVisible() && again->WaveLabel(0)->isVisible());
  }

  void theEditMenuCopiesTheCurrentTone_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("paste");
    // The expected action texts, with the & marking each menu shortcut letter.
    QTest::newRow("patch tone") << 2 << "&Copy Tone" << "&Paste Tone";
    QTest::newRow("rhythm tone") << 3 << "&Copy Tone Key" << "&Paste Tone Key";
  }
  void theEditMenuCopiesTheCurrentTone() {
    QFETCH(int, kind);
    QFETCH(QString, copy);
    QFETCH(QString, paste);
    Fixture f;
    // The random fill with seed 3 makes the tones differ, so a paste is detectable. The structure
    // is then set back to four tones.
    f.Instrument().FillRandom(3);
    f.Instrument().Write(ParamAddress(PatchCommon(kPart), 13), Bytes{0});
    // Tone index 2 and key 30 are the copy sources; the fixture's part supplies the program.
    f.GetSession().edit.CurrentTone = 2;
    f.GetSession().edit.CurrentKey = 30;
    QWidget* nav = kind == 2 ? static_cast<QWidget*>(f.Patch()) : static_cast<QWidget*>(f.Rhythm());
    QVERIFY(nav);
    QAction* copyAction = ActionOf(nav, "EditCopy");
    QAction* pasteAction = ActionOf(nav, "EditPaste");
    QVERIFY(copyAction && pasteAction);
    QCOMPARE(copyAction->text(), copy);
    QCOMPARE(pasteAction->text(), paste);
    // The navigator opens its own context menu instead of Qt's default one.
    QCOMPARE(nav->contextMenuPolicy(), Qt::CustomContextMenu);

    // The keys work on the navigator's controls: no other Ctrl+C or Ctrl+V shares their scope.
    const auto press = [&f, nav, kind](const QKeySequence& keys) {
      f.Main().activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&f.Main()));
      QWidget* control = nav->findChild<QLabel*>(kind == 2 ? "NPatchName" : "NRhythmName");
      QVERIFY(control);
      control->setFocus();
      QTest::keySequence(control, keys);
    };
    press(QKeySequence::Copy);
    QTRY_VERIFY(f.Idle());
    const ClipboardSlot slot = kind == 2 ? ClipboardSlot{ProgramFamily::Patch, kBlockRepeat32}
                                         : ClipboardSlot{ProgramFamily::Rhythm, kBlockRepeat16};
    const BlockRef tone = kind == 2 ? PatchTone(kPart, 2) : RhythmTone(kPart, 30);
    // Reads a whole block from the instrument, with the block's size taken from its definition.
    const auto read = [&f](const BlockRef& ref) {
      return f.Instrument().Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size));
    };
    // First returns null when the slot holds no record, and QVERIFY then stops the test.
    const Bytes* record = f.GetSession().programClipboards.First(slot);
    QVERIFY(record);
    QCOMPARE(*record, read(tone));

    // Pasted onto another tone of the part's program.
    const BlockRef other = kind == 2 ? PatchTone(kPart, 0) : RhythmTone(kPart, 31);
    // The target must differ first, or the paste check below would prove nothing.
    QVERIFY(read(other) != *record);
    // Only the current tone and key move, so the paste must follow them to the other tone of the
    // same program.
    f.GetSession().edit.CurrentTone = 0;
    f.GetSession().edit.CurrentKey = 31;
    press(QKeySequence::Paste);
    QTRY_COMPARE(read(other), *record);
  }

  void receiveFetchesThePartsProgramAndWriteOpensTheWriteDialog_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("area");
    QTest::newRow("patch") << 2 << static_cast<int>(QueueCommand::ReceivePartPatch) << static_cast<int>(Area::Patch);
    QTest::newRow("rhythm set") << 3 << static_cast<int>(QueueCommand::ReceivePartRhythm) << static_cast<int>(Area::Rhythm);
  }
  void receiveFetchesThePartsProgramAndWriteOpensTheWriteDialog() {
    QFETCH(int, kind);
    QFETCH(int, command);
    QFETCH(int, area);
    Fixture f;
    NavigatorBase* nav = kind == 2 ? static_cast<NavigatorBase*>(f.Patch()) : static_cast<NavigatorBase*>(f.Rhythm());
    QVERIFY(nav);
    QCOMPARE(nav->ReceiveButton()->text(), QString("RECEIVE"));
    if (kind == 2) QCOMPARE(nav->ReceiveButton()->toolTip(), QString("Receive Patch Common + 4 Tones"));
    const std::size_t mark = f.Mark();
    f.Click(nav->ReceiveButton());
    // Checked right after the click: the queue is already running the command for the navigator's
    // kind.
    QVERIFY(f.Main().Queue().Current());
    QCOMPARE(static_cast<int>(*f.Main().Queue().Current()), command);
    QTRY_VERIFY(!f.Since(mark, kCommandRQ1).empty());
    // The first request starts at the common block of the part's patch or rhythm set.
    QCOMPARE(AddressOf(f.Since(mark, kCommandRQ1).front()), ParamAddress(BlockRef{static_cast<Area>(area), kPart, kBlockCommon, 0}, 0));
    // Stopping the queue lets the Write half start idle.
    f.Main().Queue().Stop();
    QTRY_VERIFY(f.Idle());

    QString title;
    // Clicking Write blocks in the modal dialog. The handler records the title of a WriteDialog
    // and closes whichever modal appeared, so the click returns and the title can be compared.
    OnNextModal([&title](QWidget* modal) {
      auto* dialog = qobject_cast<WriteDialog*>(modal);
      if (dialog) title = dialog->windowTitle();
      modal->close();
    });
    QCOMPARE(nav->WriteButton()->text(), QString("WRITE"));
    f.Click(nav->WriteButton());
    QCOMPARE(title, QString(kind == 2 ? "Write Patch to XV-5080" : "Write Rhythm to XV-5080"));
  }
};

QTEST_MAIN(NavigatorTest)
#include "navigator_test.moc"
