// The MIDI setup window, the keyboards that play notes, and the message log windows.
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>

#include "core/files/port_names.h"
#include "core/files/settings.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/link/find_dialog.h"
#include "ui/link/log_windows.h"
#include "ui/link/midi_setup_window.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/status_panels.h"
#include "ui/shell/virtual_keyboard.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

namespace {

// Drives the MIDI setup window, the computer and on-screen keyboards and the message log windows
// against a fake port provider, checking the bytes that reach the wire, status panel texts,
// message boxes and stored files. StudioProvider wraps every output it opens so that an identity
// request gets a delayed reply on the matching input, which is what Find and the first-start
// search see as an answering instrument. Each test builds a Fixture, sets port lists, settings or
// stored port names, and only then calls Start, which creates, loads and shows the main window.
const Bytes kIdentityRequestFrame = Msg({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});

// Builds the reply an instrument gives: the device id goes in byte 2, the maker in byte 5 and the
// family in byte 6, with every other byte fixed, so tests can vary only who answers.
Bytes IdentityReplyFrame(Byte device, Byte maker = 0x41, Byte family = 0x10) {
  return Msg({0xF0, 0x7E, device, 0x06, 0x02, maker, family, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7});
}

// Reads a whole file as bytes into a string; a missing file yields an empty string because the
// stream simply has nothing to copy.
std::string ReadText(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Ports with instruments behind them: an identity request sent to an instrument's output is
// answered a moment later on every open input of its input's name, with its device id.
class StudioProvider : public FakeProvider {
 public:
  // One instrument: the output name it listens on, the input name it answers on, and the device id
  // put into its reply.
  struct Instrument {
    std::string out;
    std::string in;
    Byte device;
  };
  // Searched on every identity request; several entries may share an output, and each of them
  // answers.
  std::vector<Instrument> instruments;

  // Only outputs that opened get wrapped; a failed open returns the null port unchanged, so
  // failingOutputs still works through this provider.
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override {
    std::unique_ptr<MidiOutput> port = FakeProvider::OpenOutput(index, error);
    if (!port) return port;
    return std::make_unique<Answering>(std::move(port), *this);
  }

 private:
  // Forwards everything to the real fake port, so the wire still records each frame, and adds the
  // instrument's answer on top.
  class Answering : public MidiOutput {
   public:
    Answering(std::unique_ptr<MidiOutput> port, StudioProvider& owner) : port_(std::move(port)), owner_(owner) {}
    std::string Name() const override { return port_->Name(); }
    bool IsOpen() const override { return port_->IsOpen(); }
    void Close() override { port_->Close(); }

   protected:
    // Short messages shorter than three bytes are padded with zero data bytes, because the wrapped
    // port's SendShort takes a fixed three arguments.
    void DoSendShort(ByteView m) override { port_->SendShort(m[0], m.size() > 1 ? m[1] : 0, m.size() > 2 ? m[2] : 0); }
    void DoSendSysEx(ByteView frame) override {
      port_->SendSysEx(frame);
      // Only a frame equal byte for byte to the identity request triggers a reply; every other
      // SysEx frame just goes to the wire.
      if (Bytes(frame.begin(), frame.end()) != kIdentityRequestFrame) return;
      for (const Instrument& instrument : owner_.instruments) {
        if (instrument.out != Name()) continue;
        // The lambda holds a pointer to the provider and a by-value copy of the instrument, so the
        // reply does not depend on the instruments vector after this call returns.
        StudioProvider* owner = &owner_;
        // The reply comes 2 ms later through the event loop, not inside the send, so code under
        // test sees it arrive the way a real answer would and has to wait for it.
        QTimer::singleShot(2, [owner, instrument] {
          for (const auto& [input, at] : owner->openInputs) {
            // Matches open inputs by the name at their list index at the moment the timer fires,
            // so an input reopened under the same name still receives the reply.
            if (owner->inputs[at] == instrument.in) input->Deliver(MidiMessage{IdentityReplyFrame(instrument.device)});
          }
        });
      }
    }

   private:
    std::unique_ptr<MidiOutput> port_;
    StudioProvider& owner_;
  };
};

}  // namespace

// Each private slot is one test case and builds its own Fixture, so no state carries from one case
// to the next.
class LinkTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Temporary data folder holding the settings file and brenmar-ports.ini; it is removed when
    // the fixture goes out of scope.
    QTemporaryDir dir;
    Session session;
    // Declared after session because members are built in declaration order and the link is
    // constructed from the session.
    LinkStack link{session};
    Settings settings;
    StudioProvider provider;
    MessageCatcher messages;
    // Declared last, so it is destroyed first and the window goes before the provider and session
    // it refers to.
    std::unique_ptr<MainWindow> main;
    // A data folder without stored ports makes the program look for the instrument once, which
    // sends identity requests on every port; other tests start as a returning user does.
    bool firstStart = false;

    // Call once, after the provider lists, instruments, settings and stored names are set, since
    // loading reads them all.
    void Start() {
      // Writing empty port names marks the folder as already used, which skips the first-start
      // search; a file a test wrote itself is left untouched.
      if (!firstStart && !QFile::exists(dir.filePath("brenmar-ports.ini"))) {
        // WritePortNames returns an empty string on success and an error text otherwise.
        QCOMPARE(WritePortNames(dir.path().toStdString(), PortNames{}), std::string());
      }
      main = std::make_unique<MainWindow>(session, settings, dir.path().toStdString(), provider, link.engine,
                                          link.hub);
      main->Load();
      main->show();
      // Collects or checks any message boxes raised during loading so the tests can compare their
      // texts.
      messages.Check();
    }
    MidiSetupWindow* Setup() { return main->MidiSetup(); }
    template <typename T>
    T* In(const char* name) { return Setup()->findChild<T*>(name); }
    // The input the instrument's replies come in on.
    FakeInput* InstrumentInput() {
      // Several fake inputs may have been opened at the chosen list index; the one the setup
      // window holds is the live one.
      auto inputs = provider.InputsAt(static_cast<std::size_t>(In<QComboBox>("cbi")->currentIndex()));
      for (FakeInput* in : inputs) {
        if (in == Setup()->Input()) return in;
      }
      // Null when the setup window has no input open, for instance after a failed open or Disable.
      return nullptr;
    }
    // Key events go to the channel slider, a widget inside the main window, as ordinary typing
    // would.
    QWidget* KeyTarget() { return main->findChild<QSlider*>("MidS"); }
  };

 private Q_SLOTS:
  // Settings pick In B (index 1) and output 0; loading opens them and sends one identity request,
  // and stays OFF-LINE since no instrument in the default provider answers.
  void loadingOpensTheStoredPortsAndAsksForTheInstrument() {
    Fixture f;
    f.settings.midiInIndex = 1;
    f.settings.midiOutIndex = 0;
    f.Start();
    QVERIFY(f.messages.texts.isEmpty());
    QCOMPARE(f.In<QComboBox>("cbi")->currentText(), QString("In B"));
    QCOMPARE(f.provider.outputsOpened, std::vector<std::size_t>{0});
    QVERIFY(f.InstrumentInput());
    QCOMPARE(f.provider.wire.sysEx, std::vector<Bytes>{kIdentityRequestFrame});
    QCOMPARE(f.main->Status().Text(1), QString("OFF-LINE"));
    QCOMPARE(f.Setup()->windowTitle(), QString("Midi Setup"));
    // The identity request is neither logged nor shown.
    QVERIFY(f.session.link.SentLog().Empty());
  }

  // "Find" asks every output in turn and offers the pairs that answered; the pair chosen is
  // enabled and stored as "Enable" does, and the search leaves no port of its own open.
  void findOffersThePairsThatAnswerAndEnablesTheOneChosen() {
    Fixture f;
    // Stored names point at In A and Out A, so the window opens output 0 at load and the search
    // must reuse it.
    QCOMPARE(WritePortNames(f.dir.path().toStdString(), PortNames{"In A", "Out A", ""}), std::string());
    f.provider.inputs = {"In A", "Synth in", "Other in"};
    f.provider.outputs = {"Out A", "Synth out", "Other out"};
    // Device ids 0x11 and 0x12 appear in the table as 18 and 19: the id is shown in decimal plus
    // one.
    f.provider.instruments = {{"Synth out", "Synth in", 0x11}, {"Other out", "Other in", 0x12}};
    f.Start();
    // Frames sent during loading are counted so that only the search's frames are checked below.
    const std::size_t sent = f.provider.wire.sysEx.size();
    f.In<QPushButton>("Find_IO")->click();
    FindDialog* finder = f.Setup()->Finder();
    QVERIFY(finder && finder->isVisible() && finder->Running());
    // The search waits for replies on each output in turn, so it can take a while; the timeout
    // leaves it room.
    QTRY_VERIFY_WITH_TIMEOUT(!finder->Running(), 15000);
    QTableWidget* table = finder->Table();
    QCOMPARE(table->rowCount(), 2);
    const QStringList rows[] = {{"Synth in", "Synth out", "18"}, {"Other in", "Other out", "19"}};
    for (int r = 0; r < 2; ++r) {
      for (int c = 0; c < 3; ++c) QCOMPARE(table->item(r, c)->text(), rows[r][c]);
    }
    // Progress ends at 3, one step per output, including the one lent by the setup window.
    QCOMPARE(finder->Progress()->value(), 3);
    QCOMPARE(finder->StopButton()->text(), QString("Close"));
    // Every frame the search put on the wire is an identity request, and nothing else.
    for (std::size_t i = sent; i < f.provider.wire.sysEx.size(); ++i) QCOMPARE(f.provider.wire.sysEx[i], kIdentityRequestFrame);
    // The setup window's own two ports are all that is open; its output was lent, not opened again.
    QCOMPARE(f.provider.openOutputs, 1);
    QCOMPARE(f.provider.openInputs.size(), std::size_t{1});
    // Output 0 was opened once at load; 1 and 2 were opened by the search and closed again
    // afterwards.
    QCOMPARE(f.provider.outputsOpened, (std::vector<std::size_t>{0, 1, 2}));

    table->selectRow(1);
    finder->UseButton()->click();
    QVERIFY(!finder->isVisible());
    QCOMPARE(f.In<QComboBox>("cbi")->currentText(), QString("Other in"));
    QCOMPARE(f.In<QComboBox>("cbo")->currentText(), QString("Other out"));
    QCOMPARE(f.Setup()->Output()->Name(), std::string("Other out"));
    QCOMPARE(f.Setup()->Input()->Name(), std::string("Other in"));
    // Choosing the second row, Other out, stores its list index 2 in the settings and its names in
    // the ports file.
    QCOMPARE(f.settings.midiOutIndex, 2);
    const PortNames stored = ReadPortNames(f.dir.path().toStdString());
    QCOMPARE(stored.input, std::string("Other in"));
    QCOMPARE(stored.output, std::string("Other out"));
    // The status turns ON-LINE only when the newly enabled pair answers its identity request,
    // hence the retrying compare.
    QTRY_COMPARE(f.main->Status().Text(1), QString("ON-LINE"));

    // STOP ends a search at once and closes what it opened.
    f.In<QPushButton>("Find_IO")->click();
    QVERIFY(finder->Running());
    finder->StopButton()->click();
    QVERIFY(!finder->Running());
    QVERIFY(finder->StatusText()->text().startsWith("Stopped."));
    QCOMPARE(f.provider.openOutputs, 1);
    QCOMPARE(f.provider.openInputs.size(), std::size_t{1});
    // No identity request follows a stopped search (the link's own request for the System block,
    // which this fake instrument never answers, may still be asked again).
    const auto identityRequests = [&f] {
      // Counts only identity requests, since other SysEx frames the link sends may still follow
      // after a stop.
      return std::count(f.provider.wire.sysEx.begin(), f.provider.wire.sysEx.end(), kIdentityRequestFrame);
    };
    const auto afterStop = identityRequests();
    // Longer than the replies' 2 ms delay and a search step, so a request still pending after Stop
    // would show up in the count.
    QTest::qWait(300);
    QCOMPARE(identityRequests(), afterStop);
  }

  // The first start in a data folder (no stored ports) looks for a real instrument once, while
  // the window is already up: one answering is enabled and stored, otherwise the built-in
  // instrument stays and status panel 4 says what was found.
  void aFirstStartLooksForTheInstrumentOnce() {
    // Each case gives the answering instruments and the panel 4 text and output expected when the
    // search ends.
    const struct {
      const char* what;
      std::vector<StudioProvider::Instrument> instruments;
      QString says;
      QString output;
    } cases[] = {
        {"one", {{"Synth out", "Synth in", 0x10}}, "Find: the XV-5080 answered (In Synth in, Out Synth out, Device ID 17); its ports are enabled", "Synth out"},
        {"none", {}, "Find: no instrument answered on the MIDI ports; the built-in Virtual XV-5080 is used", "Virtual XV-5080"},
        {"two", {{"Synth out", "Synth in", 0x10}, {"Other out", "Other in", 0x11}}, "Find: 2 instruments answered; choose one in MIDI Setup", "Virtual XV-5080"},
    };
    // A fresh Fixture for every case, so each starts with an empty data folder.
    for (const auto& c : cases) {
      Fixture f;
      // Without stored names the program searches once on its own, while the window is already
      // shown.
      f.firstStart = true;
      f.provider.inputs = {"Virtual XV-5080", "Synth in", "Other in"};
      f.provider.outputs = {"Virtual XV-5080", "Synth out", "Other out"};
      f.provider.instruments = c.instruments;
      // The built-in instrument would answer too, but it is not looked for.
      f.provider.instruments.push_back({"Virtual XV-5080", "Virtual XV-5080", 0x10});
      f.Start();
      // At start the built-in instrument is in use before the search has finished.
      QCOMPARE(f.Setup()->Output()->Name(), std::string("Virtual XV-5080"));
      QTRY_VERIFY_WITH_TIMEOUT(f.main->Status().Text(4).startsWith("Find: "), 15000);
      QCOMPARE(f.main->Status().Text(4), c.says);
      QVERIFY(!f.Setup()->StartUpSearchRunning());
      QCOMPARE(f.Setup()->Output()->Name(), c.output.toStdString());
      const bool stored = QFile::exists(f.dir.filePath("brenmar-ports.ini"));
      // Names are stored only when exactly one instrument answered; with none or two the built-in
      // instrument stays and the folder still has no ports file.
      QCOMPARE(stored, c.output != "Virtual XV-5080");
      if (stored) QCOMPARE(ReadPortNames(f.dir.path().toStdString()).output, std::string("Synth out"));
      QCOMPARE(f.provider.openOutputs, 1);
      QCOMPARE(f.provider.openInputs.size(), std::size_t{1});
      // The built-in ports were neither opened again nor asked.
      QCOMPARE(std::count(f.provider.outputsOpened.begin(), f.provider.outputsOpened.end(), std::size_t{0}), 1);
    }

    // With ports stored, nothing is looked for.
    Fixture f;
    // Stored names make this a returning user, so no search runs even though an instrument would
    // answer.
    QCOMPARE(WritePortNames(f.dir.path().toStdString(), PortNames{"Virtual XV-5080", "Virtual XV-5080", ""}), std::string());
    f.provider.inputs = {"Virtual XV-5080", "Synth in"};
    f.provider.outputs = {"Virtual XV-5080", "Synth out"};
    f.provider.instruments = {{"Synth out", "Synth in", 0x10}};
    f.Start();
    // Long enough for a search to have begun and sent requests, had one been started.
    QTest::qWait(600);
    QVERIFY(!f.Setup()->StartUpSearchRunning());
    QCOMPARE(f.provider.outputsOpened, std::vector<std::size_t>{0});
    QVERIFY(!f.main->Status().Text(4).startsWith("Find: "));
  }

  // The default lists are shorter than the stored indexes, so both ports fall back to index 0 with
  // one message each, and the keyboard, whose index 7 is also out of range, is not activated.
  void storedIndexesBeyondTheListsFallBackWithMessages() {
    Fixture f;
    f.settings.midiInIndex = 5;
    f.settings.midiOutIndex = 9;
    f.settings.keyboardIndex = 7;
    f.settings.keyboardActivate = true;
    f.Start();
    QCOMPARE(f.messages.texts, QStringList({"MIDI IN - Sysex\nMidi IN Interface not set! Default to In A",
                                            "MIDI OUT -  Sysex\nMidi OUT Interface not set! Default to Out A"}));
    QCOMPARE(f.In<QComboBox>("cbi")->currentIndex(), 0);
    QCOMPARE(f.In<QComboBox>("cbo")->currentIndex(), 0);
    QVERIFY(!f.In<QCheckBox>("ChKbd")->isChecked());
    QVERIFY(f.Setup()->KeyboardInput() == nullptr);
    QCOMPARE(f.settings.midiInIndex, 0);
    QCOMPARE(f.settings.midiOutIndex, 0);
  }

  void aDeviceThatMovedInTheListIsFoundByName() {
    Fixture f;
    // Stored names win over the stored indexes: both indexes say 0, but the named ports are now at
    // index 1.
    QCOMPARE(WritePortNames(f.dir.path().toStdString(), PortNames{"Keys USB", "Synth USB", "Keys USB"}), std::string());
    f.settings.midiInIndex = 0;
    f.settings.midiOutIndex = 0;
    f.provider.inputs = {"Other", "Keys USB"};
    f.provider.outputs = {"Other Out", "Synth USB"};
    f.Start();
    QCOMPARE(f.In<QComboBox>("cbi")->currentText(), QString("Keys USB"));
    QCOMPARE(f.In<QComboBox>("cbo")->currentText(), QString("Synth USB"));
    QCOMPARE(f.provider.outputsOpened, std::vector<std::size_t>{1});
  }

  // A USB interface pulled out and plugged into another socket: the lists follow, the port is
  // closed with OFF-LINE and a text, and once it is back it is opened at its new place and the
  // instrument is asked who it is. Nothing is re-opened that the user disabled.
  void aPortThatGoesIsClosedAndReopenedWhenItComesBack() {
    Fixture f;
    // The ports file names the same port for input and output; both sit at index 1 at start.
    QCOMPARE(WritePortNames(f.dir.path().toStdString(), PortNames{"Synth USB", "Synth USB", ""}), std::string());
    f.provider.inputs = {"Other", "Synth USB"};
    f.provider.outputs = {"Other Out", "Synth USB"};
    f.Start();
    QCOMPARE(f.provider.outputsOpened, std::vector<std::size_t>{1});
    // Delivering the reply by hand puts the link ON-LINE without waiting for a timer.
    f.InstrumentInput()->Deliver(MidiMessage{IdentityReplyFrame(0x10)});
    QCOMPARE(f.main->Status().Text(1), QString("ON-LINE"));

    f.provider.inputs = {"Other"};
    f.provider.outputs = {"Other Out"};
    // WatchPorts compares the provider's current lists with the open ports; here both are gone, so
    // they are closed and the combo lists shrink.
    f.Setup()->WatchPorts();
    QVERIFY(f.Setup()->Output() == nullptr);
    QVERIFY(f.Setup()->Input() == nullptr);
    QCOMPARE(f.main->Status().Text(1), QString("OFF-LINE"));
    QCOMPARE(f.main->Status().Text(4), QString("MIDI In Synth USB has gone; it is opened again when it comes back"));
    QCOMPARE(f.In<QComboBox>("cbo")->count(), 1);
    // Sending meanwhile reaches nothing and breaks nothing.
    f.session.link.SendDT1({0x1F, 0, 0, 0x0C}, Bytes{1});
    QVERIFY(f.messages.texts.isEmpty());

    const std::size_t sent = f.provider.wire.sysEx.size();
    // The port comes back at index 0, and a new input also appears, so the input list grows to 3.
    f.provider.inputs = {"Synth USB", "Other", "New"};
    f.provider.outputs = {"Synth USB", "Other Out"};
    f.Setup()->WatchPorts();
    // The output is reopened at its new place, index 0, which also becomes the stored index, and
    // one identity request follows.
    QCOMPARE(f.provider.outputsOpened, (std::vector<std::size_t>{1, 0}));
    QVERIFY(f.Setup()->Input() != nullptr);
    QCOMPARE(f.In<QComboBox>("cbi")->currentText(), QString("Synth USB"));
    QCOMPARE(f.In<QComboBox>("cbi")->count(), 3);
    QCOMPARE(f.settings.midiOutIndex, 0);
    QCOMPARE(f.provider.wire.sysEx.size(), sent + 1);
    QCOMPARE(f.provider.wire.sysEx.back(), kIdentityRequestFrame);
    // Enable stays off because the ports are already enabled again.
    QVERIFY(!f.In<QPushButton>("Enable_IO")->isEnabled());

    // Disabled: nothing comes back by itself.
    QTest::mouseClick(f.In<QPushButton>("Disable_IO"), Qt::LeftButton);
    f.provider.outputs = {"Other Out"};
    f.Setup()->WatchPorts();
    f.provider.outputs = {"Synth USB", "Other Out"};
    f.Setup()->WatchPorts();
    QVERIFY(f.Setup()->Output() == nullptr);
    QVERIFY(f.messages.texts.isEmpty());
  }

  void aPortThatCannotBeOpenedIsReported() {
    Fixture f;
    // Output 0 fails to open; the input is opened anyway and the failure is reported in a message
    // box.
    f.provider.failingOutputs = {0};
    f.Start();
    QTRY_COMPARE(f.messages.texts, QStringList({"MIDI OUT -  Sysex\nInterface could not be set!"}));
    QVERIFY(f.Setup()->Output() == nullptr);
    QVERIFY(f.Setup()->Input() != nullptr);
  }

  void identityReplyNamesTheInstrumentAndSetsTheDeviceId() {
    Fixture f;
    f.Start();
    // Device id 0x7F is shown as 128 in the caption, the id plus one in decimal.
    f.InstrumentInput()->Deliver(MidiMessage{IdentityReplyFrame(0x7F)});
    QCOMPARE(f.main->Status().Text(1), QString("ON-LINE"));
    QCOMPARE(f.Setup()->windowTitle(), QString("MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 128"));
    // The System common block is requested, and every later frame uses the new device id.
    const Bytes request = f.provider.wire.sysEx.back();
    // Byte 2 now carries the new device id 0x7F; the last byte before F7 makes the four size bytes
    // sum to 128 (0x1E + 0x62).
    QCOMPARE(request, Msg({0xF0, 0x41, 0x7F, 0x00, 0x10, 0x11, 0, 0, 0, 0, 0, 0, 0, 0x1E, 0x62, 0xF7}));
    f.main->SelectView(1);
    // Selecting a view sends further frames, and they also carry id 0x7F.
    QCOMPARE(f.provider.wire.sysEx.back()[2], Byte{0x7F});
  }

  void aReplyFromAnotherMakerChangesNothingButTheCaption() {
    Fixture f;
    f.Start();
    const std::size_t sent = f.provider.wire.sysEx.size();
    // Maker 0x43 instead of the default 0x41: the link goes ON-LINE, but the caption gets no name,
    // no request is sent and the device id stays 0x10.
    f.InstrumentInput()->Deliver(MidiMessage{IdentityReplyFrame(0x11, 0x43)});
    QCOMPARE(f.main->Status().Text(1), QString("ON-LINE"));
    QCOMPARE(f.Setup()->windowTitle(), QString("MIDI OK - "));
    QCOMPARE(f.provider.wire.sysEx.size(), sent);
    QCOMPARE(f.session.link.DeviceId(), Byte{0x10});
  }

  void aPanelChangeIsAppliedAndChannelMessagesGoToPanelTwo() {
    Fixture f;
    f.Start();
    const std::size_t sent = f.provider.wire.sysEx.size();
    // Performance common offset 0 set to 5 on the instrument's panel.
    const Bytes dt1 = Msg({0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x10, 0, 0, 0, 5, 0x6B, 0xF7});
    FakeInput* in = f.InstrumentInput();
    in->Deliver(MidiMessage{dt1});
    const BlockRef common{Area::Performance, 0, kBlockCommon, 0};
    // The frame is applied by a timer, not at once, hence the retrying compare.
    QTRY_COMPARE(GetBlockBytes(f.session.images, common, 0, 1), Msg({5}));
    // The spy label shows the frame from the first address byte onward in hex, with a trailing
    // comma after each byte.
    QCOMPARE(f.main->SpyLab()->text(), QString(" Syx: 10,0,0,0,5,6B,F7,"));
    // An incoming data set is applied without any answer going out.
    QCOMPARE(f.provider.wire.sysEx.size(), sent);
    // Channel index 2 in 0x92 is shown as channel 3, note 60 as C4; a note-off clears panel 2.
    const std::vector<std::pair<Bytes, QString>> cases{{Msg({0x92, 60, 100}), "KBD Ch:3:C4"},
                                                       {Msg({0xB0, 7, 100}), "CNT: 7:100"},
                                                       {Msg({0x82, 60, 0}), ""}};
    in->SetFilter(0x82, false);  // note-offs are filtered out on this port; let one through to see it
    for (const auto& [message, text] : cases) {
      in->Deliver(MidiMessage{message});
      QCOMPARE(f.main->Status().Text(2), text);
    }
  }

  void aFrameWithABadChecksumIsDroppedAndShownInTheStatusBar() {
    Fixture f;
    f.Start();
    // Same frame as a good one, but the checksum is off by one, so the sum is 129 and not a
    // multiple of 128.
    const Bytes spoilt = Msg({0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x10, 0, 0, 0, 5, 0x6C, 0xF7});
    f.InstrumentInput()->Deliver(MidiMessage{spoilt});
    // The text gives the frame length, 13 bytes, the four address bytes and a running count of
    // dropped frames.
    QCOMPARE(f.main->Status().Text(4), QString(" Checksum error: 13-byte data set at 10 00 00 00 dropped (1 so far)"));
    QTest::qWait(5);  // the apply timer's tick, had the frame been queued
    const BlockRef common{Area::Performance, 0, kBlockCommon, 0};
    // The block's first byte is still 0, so the spoilt value 5 was never applied.
    QCOMPARE(GetBlockBytes(f.session.images, common, 0, 1), Msg({0}));
  }

  void theInstrumentPortPassesOnlyNoteOnsAndControllers() {
    Fixture f;
    f.Start();
    FakeInput* in = f.InstrumentInput();
    f.main->Status().Set(2, "unchanged");
    // Note-off, program change, pitch bend and clock are all filtered by the port, so none of them
    // reaches panel 2.
    for (const Bytes& m : {Msg({0x80, 60, 0}), Msg({0xC0, 5}), Msg({0xE0, 0, 64}), Msg({0xF8})}) in->Deliver(MidiMessage{m});
    QCOMPARE(f.main->Status().Text(2), QString("unchanged"));
  }

  void activateIsRefusedOnTheInstrumentsOwnPort() {
    Fixture f;
    f.Start();
    // Keyboard list index 0 names the port the instrument input already uses, so activation is
    // refused with a message.
    f.In<QComboBox>("cbk")->setCurrentIndex(0);
    QTest::mouseClick(f.In<QCheckBox>("ChKbd"), Qt::LeftButton);
    QTRY_COMPARE(f.messages.texts,
                 QStringList({"Setting Keyboard Controller and Midi In XV to the same port is not allowed!"}));
    QVERIFY(!f.In<QCheckBox>("ChKbd")->isChecked());
    QVERIFY(f.Setup()->KeyboardInput() == nullptr);
  }

  void keyboardThruPlaysOnThePlayChannelUnlessChannelThru() {
    Fixture f;
    f.Start();
    // Index 1 is a different port from the instrument input, so activation succeeds.
    f.In<QComboBox>("cbk")->setCurrentIndex(1);
    QTest::mouseClick(f.In<QCheckBox>("ChKbd"), Qt::LeftButton);
    QVERIFY(f.messages.texts.isEmpty());
    QVERIFY(f.Setup()->KeyboardInput() != nullptr);
    // All Notes Off on every channel before the keyboard is taken over.
    QCOMPARE(f.provider.wire.shortMessages.size(), std::size_t{16});
    // The 16th message is All Notes Off with status 0xBF, for the last channel.
    QCOMPARE(f.provider.wire.shortMessages[15], Msg({0xBF, 123, 0}));
    QCOMPARE(f.settings.keyboardActivate, true);

    // Play channel 2 counts from zero: incoming 0x94 goes out as 0x92 and panel 3 shows channel 3.
    f.main->Player().SetPlayChannel(2);
    f.Setup()->KeyboardInput()->Deliver(MidiMessage{Msg({0x94, 60, 90})});
    QCOMPARE(f.provider.wire.shortMessages.back(), Msg({0x92, 60, 90}));
    QTRY_COMPARE(f.main->Status().Text(3), QString(" Ext-Kbd Chn: 3 Note: C4"));

    // With channel thru on, the keyboard's own channel passes unchanged: 0x94 goes out as is and
    // is shown as channel 5.
    QTest::mouseClick(f.In<QCheckBox>("CheckThru"), Qt::LeftButton);
    f.Setup()->KeyboardInput()->Deliver(MidiMessage{Msg({0x94, 62, 90})});
    QCOMPARE(f.provider.wire.shortMessages.back(), Msg({0x94, 62, 90}));
    QTRY_COMPARE(f.main->Status().Text(3), QString(" Ext-Kbd Chn: 5 Note: D4"));
    // Clock ticks from the controller are dropped by the port.
    const std::size_t sent = f.provider.wire.shortMessages.size();
    f.Setup()->KeyboardInput()->Deliver(MidiMessage{Msg({0xF8})});
    QCOMPARE(f.provider.wire.shortMessages.size(), sent);
  }

  void enableWritesTheSettingsAndThePortNames() {
    Fixture f;
    f.Start();
    // Choosing output 1 and pressing Enable opens it, writes index 1 to brenmar.ini, stores the
    // name Out B and asks the instrument who it is.
    f.In<QComboBox>("cbo")->setCurrentIndex(1);
    QTest::mouseClick(f.In<QPushButton>("Enable_IO"), Qt::LeftButton);
    QCOMPARE(f.provider.outputsOpened.back(), std::size_t{1});
    QVERIFY(!f.In<QPushButton>("Enable_IO")->isEnabled());
    QVERIFY(f.In<QPushButton>("Disable_IO")->isEnabled());
    const Settings written = Settings::FromText(ReadText(f.dir.filePath("brenmar.ini")));
    QCOMPARE(written.midiOutIndex, 1);
    QCOMPARE(ReadPortNames(f.dir.path().toStdString()).output, std::string("Out B"));
    QCOMPARE(f.provider.wire.sysEx.back(), kIdentityRequestFrame);
  }

  void disableReleasesThePorts() {
    Fixture f;
    f.Start();
    // The instrument is made ON-LINE first so Disable has to take it OFF-LINE as well as close
    // both ports.
    f.InstrumentInput()->Deliver(MidiMessage{IdentityReplyFrame(0x10)});
    QCOMPARE(f.main->Status().Text(1), QString("ON-LINE"));
    QTest::mouseClick(f.In<QPushButton>("Disable_IO"), Qt::LeftButton);
    QCOMPARE(f.provider.openOutputs, 0);
    QVERIFY(f.provider.openInputs.empty());
    QCOMPARE(f.main->Status().Text(1), QString("OFF-LINE"));
    QVERIFY(f.In<QPushButton>("Enable_IO")->isEnabled());
    // Exit only hides the setup window; the ports stay as Disable left them.
    QTest::mouseClick(f.In<QPushButton>("Exit_IO"), Qt::LeftButton);
    QVERIFY(!f.Setup()->isVisible());
  }

  // The computer keyboard.

  void aHeldNoteKeyPlaysOnceEvenWithAutoRepeat() {
    Fixture f;
    f.Start();
    QWidget* target = f.KeyTarget();
    // The last argument of SendKey marks auto-repeat; only the first, non-repeated press plays
    // note 48 (C3) at velocity 100.
    SendKey(target, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, false, "x");
    for (int i = 0; i < 3; ++i) {
      // Repeated release and press pairs arrive while the key is held and must neither stop nor
      // restart the note.
      SendKey(target, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, true, "x");
      SendKey(target, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, true, "x");
    }
    QCOMPARE(f.provider.wire.shortMessages, std::vector<Bytes>{Msg({0x90, 48, 100})});
    QCOMPARE(f.main->Status().Text(3), QString("Play Chn. 1 K: C3 V: 100"));
    // Only the real release sends the note-off.
    SendKey(target, QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, false, "x");
    QCOMPARE(f.provider.wire.shortMessages, (std::vector<Bytes>{Msg({0x90, 48, 100}), Msg({0x80, 48, 0})}));
  }

  void periodAndShiftedCommaAreTheirKeys() {
    Fixture f;
    f.Start();
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, false, ".");
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Less, Qt::ShiftModifier, false, "<");
    // Period plays 60 and shift-comma, arriving as Key_Less, plays 59, one semitone lower.
    QCOMPARE(f.provider.wire.shortMessages, (std::vector<Bytes>{Msg({0x90, 60, 100}), Msg({0x90, 59, 100})}));
  }

  void velocityKeysStopAtTheirLimitsAndMoveTheSlider() {
    Fixture f;
    f.Start();
    auto* slider = f.main->findChild<QSlider*>("VolS");
    // Eight presses would pass the top, so the velocity stops at 125, and the slider, its label
    // and panel 3 all show it.
    for (int i = 0; i < 8; ++i) SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(slider->value(), 125);
    QCOMPARE(f.main->Status().Text(3), QString("Note Vel: 125"));
    QCOMPARE(f.main->findChild<QLabel*>("VolSLabel")->text(), QString("125"));
    // Thirty presses are more than enough to reach the bottom, which holds at 0.
    for (int i = 0; i < 30; ++i) SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(slider->value(), 0);
    // The minus of the digit row is no velocity key.
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, false, "+");
    QCOMPARE(slider->value(), 0);
  }

  void channelKeysAndOctaveKeys() {
    Fixture f;
    f.Start();
    // Keypad asterisk raises the play channel by one, from channel 1 to channel 2.
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier);
    QCOMPARE(f.main->findChild<QLabel*>("MidSLabel")->text(), QString("Ch. 2"));
    QCOMPARE(f.main->Status().Text(3), QString("Play Chn: 2"));
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, false, "y");
    QCOMPARE(f.main->Status().Text(3), QString("Octave 3"));
    // After y sets octave 3, d plays note 61 on the second channel, status 0x91.
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, false, "d");
    QCOMPARE(f.provider.wire.shortMessages.back(), Msg({0x91, 61, 100}));
    // Space sends All Notes Off; the last message sent has status 0xBF, for the last channel.
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, false, " ");
    QCOMPARE(f.provider.wire.shortMessages.back(), Msg({0xBF, 123, 0}));
  }

  void keysTypedIntoATextBoxPlayNothing() {
    Fixture f;
    f.Start();
    // Parented to the main window, so it is deleted with it.
    auto* box = new QLineEdit(f.main.get());
    box->show();
    SendKey(box, QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, false, "x");
    // The letter goes into the text box as typed and plays no note.
    QCOMPARE(box->text(), QString("x"));
    QVERIFY(f.provider.wire.shortMessages.empty());
  }

  void theMidiSetupWindowPlaysNotesToo() {
    Fixture f;
    f.Start();
    f.Setup()->show();
    // A key sent to a button in the setup window plays as in the main window: c gives note 50, two
    // semitones above x.
    SendKey(f.In<QPushButton>("Test_IO"), QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, false, "c");
    QCOMPARE(f.provider.wire.shortMessages.back(), Msg({0x90, 50, 100}));
  }

  void characterKeysNeverChangeThePortLists() {
    Fixture f;
    f.Start();
    f.Setup()->show();
    auto* list = f.In<QComboBox>("cbo");
    // A second item gives a letter something to jump to, so an unchanged index shows the letter
    // was taken.
    list->addItem("Another port");  // a letter would jump the list to it
    list->setCurrentIndex(0);
    list->setFocus();
    const std::pair<int, const char*> typed[] = {{Qt::Key_A, "a"}, {Qt::Key_A, "A"}, {Qt::Key_K, "k"}, {Qt::Key_Question, "?"}};
    // Upper and lower case letters and punctuation all leave the list where it was.
    for (const auto& [key, text] : typed) SendKey(list, QEvent::KeyPress, key, Qt::NoModifier, false, text);
    QCOMPARE(list->currentIndex(), 0);
    // The arrow keys still move through the list.
    SendKey(list, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, false, "");
    QCOMPARE(list->currentIndex(), 1);
  }

  void draggingOverTheOnScreenKeyboard() {
    Fixture f;
    f.Start();
    auto* keys = f.main->findChild<PianoKeys*>("PianoG");
    auto send = [&](QEvent::Type type, int note, Qt::MouseButton button, Qt::MouseButtons buttons) {
      // Each event lands 10 pixels below the centre of the key's rectangle.
      const QPointF at = keys->KeyRect(note).center() + QPointF(0, 10);
      QMouseEvent event(type, at, keys->mapToGlobal(at), button, buttons, Qt::NoModifier);
      QApplication::sendEvent(keys, &event);
    };
    send(QEvent::MouseButtonPress, 60, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 60, Qt::NoButton, Qt::LeftButton);
    // Dragging onto 64 starts that note while 60 keeps sounding; both note-offs come at release,
    // in the order the notes started.
    send(QEvent::MouseMove, 64, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.main->Status().Text(3), QString(" Key: E4"));
    send(QEvent::MouseButtonRelease, 64, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(f.provider.wire.shortMessages, (std::vector<Bytes>{Msg({0x90, 60, 100}), Msg({0x90, 64, 100}),
                                                                Msg({0x80, 60, 0}), Msg({0x80, 64, 0})}));
    // NoteAt maps the centre of each rectangle back to its note, here for key 61 and for the top
    // note 127.
    QCOMPARE(keys->NoteAt(keys->KeyRect(61).center()), 61);
    QCOMPARE(keys->NoteAt(keys->KeyRect(127).center()), 127);
  }

  // The message log windows.

  void insertOpensTheLastCommandAndShiftInsertTheLog() {
    Fixture f;
    f.Start();
    // Two view changes send two data set frames, which fill the last command and the log.
    f.main->SelectView(1);
    f.main->SelectView(2);
    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Insert);
    auto* last = f.main->findChild<LastCommandWindow*>("LastCom");
    QVERIFY(last && last->isVisible());
    // The last command window shows only the newest frame, in hex without leading zeros.
    QCOMPARE(last->findChild<QLineEdit*>("Text1")->text(), QString("F0,41,10,0,10,12,0,0,0,0,1,7F,F7"));

    SendKey(f.KeyTarget(), QEvent::KeyPress, Qt::Key_Insert, Qt::ShiftModifier);
    auto* log = f.main->findChild<CommandLogWindow*>("LogMidi");
    QVERIFY(log && log->isVisible());
    QCOMPARE(log->windowTitle(), QString("Midi Command Log"));
    // The log lists both frames oldest first, one per line, each ending with a newline.
    QCOMPARE(log->findChild<QPlainTextEdit*>("Text1")->toPlainText(),
             QString("F0,41,10,0,10,12,0,0,0,0,0,0,F7\nF0,41,10,0,10,12,0,0,0,0,1,7F,F7\n"));
    // Escape in the log's text box hides the log window.
    QTest::keyClick(log->findChild<QPlainTextEdit*>("Text1"), Qt::Key_Escape);
    QVERIFY(!log->isVisible());
  }
};

// Creates the application and runs every private slot of LinkTest as a test case.
QTEST_MAIN(LinkTest)
#include "link_test.moc"
