// Both JACK paths at once, against a running JACK server (tests/e2e/with_jack.sh provides one):
// the instrument program's own JACK client and the RtMidi JACK ports the editor uses.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "tests/midi/run_until.h"
#include "midi/jack_ports.h"
#include "midi/rtmidi_provider.h"

namespace brenmar {
namespace {

using testing::RunUntil;

Bytes Frame(std::size_t length) {
  Bytes frame(length);
  for (std::size_t i = 0; i < length; ++i) frame[i] = static_cast<Byte>(i % 128);
  frame.front() = 0xF0;
  frame.back() = 0xF7;
  return frame;
}

class JackLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    client_ = JackClientPorts::Open("brenmar-link-" + std::to_string(::getpid()), &error);
    if (!client_) GTEST_SKIP() << "no JACK here: " << error;
    const auto inputs = provider_.InputNames();
    const auto outputs = provider_.OutputNames();
    const auto in = std::find(inputs.begin(), inputs.end(), client_->OutputPortName());
    const auto out = std::find(outputs.begin(), outputs.end(), client_->InputPortName());
    ASSERT_NE(in, inputs.end());
    ASSERT_NE(out, outputs.end());
    rtIn_ = provider_.OpenInput(static_cast<std::size_t>(in - inputs.begin()), &error);
    ASSERT_TRUE(rtIn_) << error;
    rtOut_ = provider_.OpenOutput(static_cast<std::size_t>(out - outputs.begin()), &error);
    ASSERT_TRUE(rtOut_) << error;
  }

  RtMidiProvider provider_{"brenmar-test"};
  std::unique_ptr<JackClientPorts> client_;
  std::unique_ptr<MidiInput> rtIn_;
  std::unique_ptr<MidiOutput> rtOut_;
};

TEST_F(JackLinkTest, FramesArriveWholeAndInOrderBothWays) {
  const std::vector<Bytes> frames{Frame(15), Frame(2004 + 12), Frame(17282 + 12), Frame(16)};
  for (const Bytes& frame : frames) client_->Output().SendSysEx(frame);
  client_->Output().SendShort(0x90, 60, 100);
  ASSERT_TRUE(RunUntil([&] { return rtIn_->QueuedCount() >= frames.size() + 1; }));
  for (const Bytes& frame : frames) EXPECT_EQ(rtIn_->TakeOldest().bytes, frame);
  EXPECT_EQ(rtIn_->TakeOldest().bytes, (Bytes{0x90, 60, 100}));

  // RtMidi's JACK output buffers 16 KB: editor-sized frames pass whole, a larger one is refused
  // with an error report rather than dropped unseen.
  std::vector<std::string> errors;
  rtOut_->SetErrorHandler([&](const std::string& text) { errors.push_back(text); });
  const std::vector<Bytes> editorFrames{Frame(15), Frame(2004 + 12), Frame(16)};
  for (const Bytes& frame : editorFrames) rtOut_->SendSysEx(frame);
  MidiInput& in = client_->Input();
  ASSERT_TRUE(RunUntil([&] { return in.QueuedCount() >= editorFrames.size(); }));
  for (const Bytes& frame : editorFrames) EXPECT_EQ(in.TakeOldest().bytes, frame);
  rtOut_->SendSysEx(Frame(17282 + 12));
  ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
  EXPECT_NE(errors[0].find(client_->InputPortName()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("17294 bytes"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace brenmar
