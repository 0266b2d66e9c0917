/*
 * Tests InputRelay, which takes byte pieces pushed from any thread and hands whole MIDI messages
 * to a batch callback through the Qt event loop, reporting problems through a second callback. The
 * fixture keeps each batch's bytes apart in batches_ and each problem text in problems_. RunUntil
 * runs the event loop until a condition holds. The suite runs every test once for each WakeSignal
 * channel.
 */
#include "midi/input_relay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

#include "tests/midi/run_until.h"

namespace brenmar {
namespace {

using testing::RunUntil;

class InputRelayTest : public ::testing::TestWithParam<WakeSignal::Channel> {
 protected:
  // The message callback moves each message's bytes into one entry of batches_, so a test can see
  // how messages were grouped. A small ringBytes lets a test force pieces to be lost.
  std::unique_ptr<InputRelay> Make(std::size_t ringBytes = InputRelay::kDefaultRingBytes) {
    return std::make_unique<InputRelay>(
        [this](std::vector<MidiMessage> batch) {
          std::vector<Bytes> bytes;
          for (MidiMessage& m : batch) bytes.push_back(std::move(m.bytes));
          batches_.push_back(std::move(bytes));
        },
        [this](const std::string& text) { problems_.push_back(text); }, ringBytes, GetParam());
  }
  // Flattens all batches into one sequence, for checks on order that do not care about grouping.
  std::vector<Bytes> All() const {
    std::vector<Bytes> all;
    for (const auto& batch : batches_) all.insert(all.end(), batch.begin(), batch.end());
    return all;
  }

  std::vector<std::vector<Bytes>> batches_;
  std::vector<std::string> problems_;
};

TEST_P(InputRelayTest, PiecesOfOneWakeUpArriveAsOneBatchOfWholeMessagesInOrder) {
  auto relay = Make();
  relay->Push(Bytes{0x90, 60, 100});
  relay->Push(Bytes{0xF0, 0x41, 0x10});
  relay->Push(Bytes{0x00, 0x6A});
  relay->Push(Bytes{0x12, 0xF7});
  relay->Push(Bytes{0x80, 60, 0});
  ASSERT_TRUE(RunUntil([&] { return !batches_.empty(); }));
  // An extra pass of the event loop after the first batch gives any later delivery a chance to
  // run, so a second batch would fail the size check.
  QCoreApplication::processEvents();
  ASSERT_EQ(batches_.size(), 1u);
  // The three SysEx pieces become one frame from F0 to F7, and the notes on either side keep their
  // places.
  const std::vector<Bytes> expected{{0x90, 60, 100}, {0xF0, 0x41, 0x10, 0x00, 0x6A, 0x12, 0xF7}, {0x80, 60, 0}};
  EXPECT_EQ(batches_[0], expected);
  EXPECT_TRUE(problems_.empty());
}

TEST_P(InputRelayTest, LostPieceIsReportedOnceAndItsFrameNeverArrives) {
  // A 64-byte ring cannot hold the 60-byte pieces, so two pieces are lost. The whole frame they
  // belong to is then dropped, including its stored start and its closing piece, and only the note
  // after it arrives.
  auto relay = Make(64);
  relay->Push(Bytes{0xF0, 0x41, 0x10, 0x00});
  relay->Push(Bytes(60, 0x01));  // does not fit beside the first
  relay->Push(Bytes(60, 0x02));  // nor this
  relay->Push(Bytes{0x03, 0xF7});
  relay->Push(Bytes{0x90, 60, 100});
  ASSERT_TRUE(RunUntil([&] { return !batches_.empty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(All(), (std::vector<Bytes>{{0x90, 60, 100}}));
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("input buffer was full"), std::string::npos) << problems_[0];
  EXPECT_NE(problems_[0].find("2 incoming MIDI messages were lost"), std::string::npos) << problems_[0];
  EXPECT_EQ(relay->DroppedFrames(), 1u);

  // Frames after the loss join as usual.
  relay->Push(Bytes{0xF0, 0x42});
  relay->Push(Bytes{0xF7});
  // Two messages in all: the note from before the loss and the newly joined frame.
  ASSERT_TRUE(RunUntil([&] { return All().size() == 2; }));
  EXPECT_EQ(All().back(), (Bytes{0xF0, 0x42, 0xF7}));
  EXPECT_EQ(problems_.size(), 1u);
}

// As from RtMidi's thread: frames in pieces and short messages between them, every one intact
// and in order at the other end.
TEST_P(InputRelayTest, MessagesFromAnotherThreadArriveWholeAndInOrder) {
  constexpr int kFrames = 2000;
  auto relay = Make();
  std::vector<Bytes> expected;
  std::vector<Bytes> pieces;
  for (int n = 0; n < kFrames; ++n) {
    // Each frame carries n as two 7-bit bytes, so all 2000 frames differ. Frame length grows with
    // n % 50, which adds 0 to 49 extra bytes.
    Bytes frame{0xF0, 0x41, 0x10, static_cast<Byte>(n & 0x7F), static_cast<Byte>(n >> 7)};
    for (int i = 0; i < n % 50; ++i) frame.push_back(static_cast<Byte>((n + i) & 0x7F));
    frame.push_back(0xF7);
    // Cutting at the midpoint leaves F0 in the first piece and F7 in the second. The relay must
    // join the two across separate Push calls while notes sit between frames.
    const std::size_t half = frame.size() / 2;
    pieces.emplace_back(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(half));
    pieces.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(half), frame.end());
    expected.push_back(frame);
    const Bytes note{0x90, static_cast<Byte>(n & 0x7F), 100};
    pieces.push_back(note);
    expected.push_back(note);
  }
  std::thread backend([&] {
    for (const Bytes& piece : pieces) relay->Push(piece);
  });
  // The event loop runs while the other thread is still pushing, so delivery and pushing overlap.
  // The join comes before the assert so the thread is finished whatever the outcome.
  const bool arrived = RunUntil([&] { return All().size() >= expected.size(); });
  backend.join();
  ASSERT_TRUE(arrived);
  EXPECT_EQ(All(), expected);
  EXPECT_TRUE(problems_.empty());
  // Fewer batches than messages shows that messages pushed between wake-ups are handed over
  // together.
  EXPECT_LT(batches_.size(), expected.size());
}

TEST_P(InputRelayTest, NothingArrivesFromARelayThatIsGone) {
  auto relay = Make();
  relay->Push(Bytes{0x90, 60, 100});
  // The relay is destroyed while a pushed message still waits to be delivered. The two event-loop
  // passes below give any queued wake-up the chance to run, and it must not reach the callback.
  relay.reset();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(batches_.empty());
}

INSTANTIATE_TEST_SUITE_P(Channels, InputRelayTest,
                         ::testing::Values(WakeSignal::Channel::Descriptor, WakeSignal::Channel::QueuedCall),
                         [](const auto& info) {
                           // Names the instances after their channel, so a failure shows which
                           // wake-up path broke.
                           return info.param == WakeSignal::Channel::Descriptor ? "Descriptor" : "QueuedCall";
                         });

}  // namespace
}  // namespace brenmar
