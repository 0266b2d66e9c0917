// Both of the program's JACK paths at once, against a running JACK server (tests/e2e/with_jack.sh
// provides one, in either mode): the instrument program's client with its fixed ports
// (JackClientPorts) and the editor's ports, opened and closed on its own client
// (JackPortProvider).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "tests/e2e/jack_server.h"
#include "tests/midi/run_until.h"
#include "midi/jack_ports.h"
#include "midi/jack_provider.h"

namespace brenmar {
namespace {

using testing::JackServer;
using testing::RunUntil;

// A frame that says which it is (two bytes of number) and whose other bytes follow from it, so
// that a frame cut, joined wrongly or mixed with another is seen.
Bytes Frame(unsigned number, std::size_t length) {
  Bytes frame(std::max<std::size_t>(length, 5));
  frame[0] = 0xF0;
  frame[1] = static_cast<Byte>((number >> 7) & 0x7F);
  frame[2] = static_cast<Byte>(number & 0x7F);
  for (std::size_t i = 3; i + 1 < frame.size(); ++i) frame[i] = static_cast<Byte>((i + number) % 128);
  frame.back() = 0xF7;
  return frame;
}

bool Whole(const Bytes& frame) {
  if (frame.size() < 5 || frame.front() != 0xF0 || frame.back() != 0xF7) return false;
  const unsigned number = (unsigned{frame[1]} << 7) | frame[2];
  return frame == Frame(number, frame.size());
}

// Runs the event loop until `done` or `ms` have passed.
void RunFor(int ms, const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(ms);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  if (!done()) loop.exec();
}

// Asks every 50 ms, running the event loop between, until `done` or `ms` have passed.
bool PollFor(int ms, const std::function<bool()>& done) {
  for (int waited = 0; waited < ms; waited += 50) {
    if (done()) return true;
    RunFor(50, [] { return false; });
  }
  return done();
}

std::optional<std::size_t> IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return std::nullopt;
  return static_cast<std::size_t>(it - names.begin());
}

// Everything an input has received; whether every frame was whole.
struct Collector {
  std::vector<Bytes> frames;
  bool allWhole = true;
  void Take(MidiInput& in) {
    while (in.QueuedCount() > 0) {
      Bytes bytes = in.TakeOldest().bytes;
      if (!bytes.empty() && bytes[0] == 0xF0) allWhole = allWhole && Whole(bytes);
      frames.push_back(std::move(bytes));
    }
  }
};

class JackLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!OpenPeer("brenmar-link-" + std::to_string(::getpid()), &error)) GTEST_SKIP() << "no JACK here: " << error;
  }

  bool OpenPeer(const std::string& name, std::string* error) {
    peer_ = JackClientPorts::Open(name, error);
    if (peer_) peer_->Input().SetMessageHandler([this] { atPeer_.Take(peer_->Input()); });
    return peer_ != nullptr;
  }

  // The editor's ports to and from the peer.
  std::unique_ptr<MidiInput> OpenFromPeer() {
    std::string error;
    const auto index = IndexOf(provider_.InputNames(), peer_->OutputPortName());
    if (!index) return nullptr;
    auto in = provider_.OpenInput(*index, &error);
    EXPECT_TRUE(in) << error;
    return in;
  }
  std::unique_ptr<MidiOutput> OpenToPeer() {
    std::string error;
    const auto index = IndexOf(provider_.OutputNames(), peer_->InputPortName());
    if (!index) return nullptr;
    auto out = provider_.OpenOutput(*index, &error);
    EXPECT_TRUE(out) << error;
    return out;
  }

  JackPortProvider provider_{"brenmar-link-test"};
  std::unique_ptr<JackClientPorts> peer_;
  Collector atPeer_;
};

TEST_F(JackLinkTest, ListsOtherClientsPortsNeverItsOwn) {
  auto in = OpenFromPeer();
  auto out = OpenToPeer();
  ASSERT_TRUE(in && out);
  EXPECT_EQ(in->Name(), peer_->OutputPortName());
  EXPECT_EQ(out->Name(), peer_->InputPortName());
  const std::string own = provider_.ClientName() + ":";
  ASSERT_NE(own, ":");
  for (const auto& names : {provider_.InputNames(), provider_.OutputNames()}) {
    for (const auto& name : names) EXPECT_NE(name.rfind(own, 0), 0u) << name;
  }
  EXPECT_TRUE(provider_.Problems().empty());
  EXPECT_TRUE(provider_.TakeNotices().empty());
  std::string error;
  EXPECT_FALSE(provider_.OpenInput(provider_.InputNames().size(), &error));
  EXPECT_NE(error, "");
}

TEST_F(JackLinkTest, FramesArriveWholeAndInOrderBothWays) {
  auto in = OpenFromPeer();
  auto out = OpenToPeer();
  ASSERT_TRUE(in && out);
  Collector atEditor;
  in->SetMessageHandler([&] { atEditor.Take(*in); });
  // Up to a whole rhythm kit in one frame, more than one JACK event carries.
  const std::vector<Bytes> frames{Frame(1, 15), Frame(2, 2004 + 12), Frame(3, 17282 + 12), Frame(4, 16)};
  for (const Bytes& frame : frames) peer_->Output().SendSysEx(frame);
  peer_->Output().SendShort(0x90, 60, 100);
  ASSERT_TRUE(RunUntil([&] { return atEditor.frames.size() >= frames.size() + 1; }));
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(atEditor.frames[i], frames[i]);
  EXPECT_EQ(atEditor.frames.back(), (Bytes{0x90, 60, 100}));

  for (const Bytes& frame : frames) out->SendSysEx(frame);
  ASSERT_TRUE(RunUntil([&] { return atPeer_.frames.size() >= frames.size(); }));
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(atPeer_.frames[i], frames[i]);
}

// Ports opened and closed again and again on the program's client while SysEx flows both ways
// through them and through a pair that stays open: what is closed is taken from the process
// callback before its memory goes (the sanitized build sees any use after that), and nothing
// that arrives is ever cut or mixed. The ports opened and closed send to a second peer: two
// outputs sending frames in pieces into one input would mix their pieces, as any MIDI merge of
// split SysEx does.
TEST_F(JackLinkTest, PortsOpenAndCloseWhileSysExFlowsBothWays) {
  std::string error;
  const auto other = JackClientPorts::Open("brenmar-link-b-" + std::to_string(::getpid()), &error);
  ASSERT_TRUE(other) << error;
  Collector atOther;
  other->Input().SetMessageHandler([&] { atOther.Take(other->Input()); });
  auto steadyIn = OpenFromPeer();
  auto steadyOut = OpenToPeer();
  ASSERT_TRUE(steadyIn && steadyOut);
  Collector atSteady;
  steadyIn->SetMessageHandler([&] { atSteady.Take(*steadyIn); });
  unsigned number = 0;
  std::size_t ticks = 0;
  QTimer pump;
  QObject::connect(&pump, &QTimer::timeout, [&] {
    ++ticks;
    number = (number + 1) % 16000;
    steadyOut->SendSysEx(Frame(number, 100 + number % 900));
    number = (number + 1) % 16000;
    peer_->Output().SendSysEx(Frame(number, 100 + number % 900));
  });
  pump.start(5);

  constexpr int kCycles = 200;
  int roundTrips = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    auto in = OpenFromPeer();
    std::unique_ptr<MidiOutput> out;
    if (const auto index = IndexOf(provider_.OutputNames(), other->InputPortName())) out = provider_.OpenOutput(*index, &error);
    ASSERT_TRUE(in && out) << "cycle " << cycle << ": " << error;
    Collector atCycle;
    in->SetMessageHandler([&] { atCycle.Take(*in); });
    // A frame of several JACK events, still being sent when most cycles close the port; every
    // fourth waits until it has gone through both ways.
    const Bytes frame = Frame(16000 + static_cast<unsigned>(cycle), 3000 + 41 * static_cast<std::size_t>(cycle));
    out->SendSysEx(frame);
    if (cycle % 4 == 0) {
      const auto arrived = [&] {
        return !atCycle.frames.empty() && std::find(atOther.frames.begin(), atOther.frames.end(), frame) != atOther.frames.end();
      };
      // A server in asynchronous mode drops the MIDI of a cycle a client was late for; on a
      // busy machine the frame may have to go again.
      for (int attempt = 0; attempt < 5 && !arrived(); ++attempt) {
        if (attempt > 0) out->SendSysEx(frame);
        RunFor(2000, arrived);
      }
      ASSERT_TRUE(arrived()) << "cycle " << cycle;
      ++roundTrips;
    }
    EXPECT_TRUE(atCycle.allWhole) << "cycle " << cycle;
    in.reset();
    out.reset();
  }
  pump.stop();
  // Synchronous mode loses nothing; asynchronous mode drops the MIDI of cycles a client was late for.
  const std::size_t expected = qEnvironmentVariable("JACK_MODE") == "async" ? ticks / 2 : ticks;
  ASSERT_GT(ticks, 0u);
  ASSERT_TRUE(RunUntil([&] { return atSteady.frames.size() >= expected && atPeer_.frames.size() >= expected; }))
      << atSteady.frames.size() << " and " << atPeer_.frames.size() << " of " << ticks;
  EXPECT_EQ(roundTrips, kCycles / 4);
  EXPECT_TRUE(atSteady.allWhole);
  EXPECT_TRUE(atPeer_.allWhole);
  EXPECT_TRUE(atOther.allWhole);
  // The steady pair stayed connected through it all.
  const std::size_t before = atSteady.frames.size();
  peer_->Output().SendSysEx(Frame(1, 20));
  ASSERT_TRUE(RunUntil([&] { return atSteady.frames.size() > before; }));
}

// Last, as it ends with the server stopped. The server is killed with the ports open and SysEx on
// its way: the ports report it and count as closed, closing them calls nothing on the dead
// server, the lists are empty and the provider says the server stopped. Once a server of the
// same name runs again, the next listing finds the new peer, says the server is back, and its
// ports carry frames again; a server stopped cleanly is told the same way.
TEST_F(JackLinkTest, AServerThatDiesIsToldAndTheNextOneIsFound) {
  if (!JackServer::Available()) GTEST_SKIP() << "not run under with_jack.sh";
  auto in = OpenFromPeer();
  auto out = OpenToPeer();
  ASSERT_TRUE(in && out);
  std::vector<std::string> errors;
  in->SetErrorHandler([&](const std::string& text) { errors.push_back(text); });
  out->SetErrorHandler([&](const std::string& text) { errors.push_back(text); });
  for (unsigned i = 0; i < 20; ++i) {
    out->SendSysEx(Frame(i, 3000));
    peer_->Output().SendSysEx(Frame(i, 3000));
  }
  ASSERT_TRUE(JackServer::KillRunning());
  ASSERT_TRUE(RunUntil([&] { return errors.size() >= 2; }));
  for (const auto& text : errors) EXPECT_NE(text.find("the JACK server has stopped"), std::string::npos) << text;
  EXPECT_FALSE(in->IsOpen());
  EXPECT_FALSE(out->IsOpen());
  out->SendSysEx(Frame(1, 20));  // dropped, as on any closed port
  EXPECT_TRUE(provider_.InputNames().empty());
  EXPECT_TRUE(provider_.OutputNames().empty());
  EXPECT_EQ(provider_.TakeNotices(), std::vector<std::string>{JackPortProvider::kStoppedNotice});
  EXPECT_FALSE(provider_.Problems().empty());
  in.reset();
  out.reset();
  peer_.reset();

  JackServer server;
  ASSERT_TRUE(server.Start()) << server.Output();
  std::string error;
  ASSERT_TRUE(PollFor(10000, [&] { return OpenPeer("brenmar-link-again-" + std::to_string(::getpid()), &error); }))
      << error;
  ASSERT_TRUE(PollFor(5000, [&] { return IndexOf(provider_.InputNames(), peer_->OutputPortName()).has_value(); }));
  EXPECT_EQ(provider_.TakeNotices(), std::vector<std::string>{JackPortProvider::kRunningAgainNotice});
  in = OpenFromPeer();
  out = OpenToPeer();
  ASSERT_TRUE(in && out);
  Collector atEditor;
  in->SetMessageHandler([&] { atEditor.Take(*in); });
  const Bytes frame = Frame(77, 500);
  const auto through = [&] {
    return std::find(atEditor.frames.begin(), atEditor.frames.end(), frame) != atEditor.frames.end() &&
           std::find(atPeer_.frames.begin(), atPeer_.frames.end(), frame) != atPeer_.frames.end();
  };
  for (int attempt = 0; attempt < 5 && !through(); ++attempt) {
    out->SendSysEx(frame);
    peer_->Output().SendSysEx(frame);
    RunFor(2000, through);
  }
  EXPECT_TRUE(through());

  server.Stop();
  std::vector<std::string> notices;
  ASSERT_TRUE(PollFor(5000, [&] {
    provider_.InputNames();
    notices = provider_.TakeNotices();
    return !notices.empty();
  }));
  EXPECT_EQ(notices, std::vector<std::string>{JackPortProvider::kStoppedNotice});
  EXPECT_FALSE(in->IsOpen());
}

}  // namespace
}  // namespace brenmar
