#include "midi/paced_output.h"

#include <gtest/gtest.h>

#include "core/link/recording_port.h"
#include "core/link/sysex.h"

namespace brenmar {
namespace {

// Records the time each message reaches the port.
class TimedRecorder : public RecordingMidiOutput {
 public:
  explicit TimedRecorder(Scheduler& clock) : clock_(clock) {}
  std::vector<Micros> sysExAt;
  std::vector<Micros> shortAt;

 protected:
  void DoSendShort(ByteView message) override {
    RecordingMidiOutput::DoSendShort(message);
    shortAt.push_back(clock_.Now());
  }
  void DoSendSysEx(ByteView frame) override {
    RecordingMidiOutput::DoSendSysEx(frame);
    sysExAt.push_back(clock_.Now());
  }

 private:
  Scheduler& clock_;
};

class PacedOutputTest : public ::testing::Test {
 protected:
  void Make(PacingOptions pacing) {
    auto recorder = std::make_unique<TimedRecorder>(clock_);
    recorder_ = recorder.get();
    paced_ = std::make_unique<PacedMidiOutput>(std::move(recorder), clock_, pacing);
  }
  // A data set (DT1) of `length` bytes whose data bytes are `tag`.
  static Bytes Frame(std::size_t length, Byte tag) {
    Bytes frame(length, tag);
    frame.front() = 0xF0;
    frame[1] = kRolandId;
    frame[5] = kCommandDT1;
    frame.back() = 0xF7;
    return frame;
  }
  // A data request: 16 bytes.
  static Bytes Request(Byte tag) {
    Bytes frame = Frame(kRQ1Length, tag);
    frame[5] = kCommandRQ1;
    return frame;
  }

  ManualScheduler clock_;
  TimedRecorder* recorder_ = nullptr;
  std::unique_ptr<PacedMidiOutput> paced_;
};

TEST_F(PacedOutputTest, WithoutGapFramesGoOutAtOnce) {
  Make(PacingOptions::Immediate());
  for (Byte tag = 1; tag <= 3; ++tag) paced_->SendSysEx(Frame(8, tag));
  EXPECT_EQ(recorder_->sysEx.size(), 3u);
  EXPECT_EQ(paced_->QueuedFrames(), 0u);
  EXPECT_EQ(clock_.PendingCount(), 0u);
}

TEST_F(PacedOutputTest, FramesKeepTheGapAndTheirOrder) {
  Make({Micros{20'000}, false});
  for (Byte tag = 1; tag <= 3; ++tag) paced_->SendSysEx(Frame(8, tag));
  ASSERT_EQ(recorder_->sysEx.size(), 1u);  // the first one at once, without waiting
  EXPECT_EQ(paced_->QueuedFrames(), 2u);
  clock_.AdvanceBy(Micros{19'999});
  EXPECT_EQ(recorder_->sysEx.size(), 1u);
  clock_.RunUntilIdle();
  EXPECT_EQ(recorder_->sysExAt, (std::vector<Micros>{Micros{0}, Micros{20'000}, Micros{40'000}}));
  for (Byte tag = 1; tag <= 3; ++tag) EXPECT_EQ(recorder_->sysEx[tag - 1], Frame(8, tag));
}

TEST_F(PacedOutputTest, WireTimeOfTheFrameCountsBeforeTheGap) {
  Make({Micros{20'000}, true});
  paced_->SendSysEx(Frame(100, 1));  // 100 bytes take 32 ms on the cable
  paced_->SendSysEx(Frame(10, 2));
  paced_->SendSysEx(Frame(10, 3));
  clock_.RunUntilIdle();
  EXPECT_EQ(recorder_->sysExAt, (std::vector<Micros>{Micros{0}, Micros{52'000}, Micros{75'200}}));
}

TEST_F(PacedOutputTest, FrameAfterAQuietSpellIsNotDelayed) {
  Make({Micros{20'000}, false});
  paced_->SendSysEx(Frame(8, 1));
  clock_.AdvanceBy(Micros{50'000});
  paced_->SendSysEx(Frame(8, 2));
  EXPECT_EQ(recorder_->sysExAt, (std::vector<Micros>{Micros{0}, Micros{50'000}}));
}

TEST_F(PacedOutputTest, NotesPassQueuedFrames) {
  Make({Micros{20'000}, false});
  paced_->SendSysEx(Frame(8, 1));
  paced_->SendSysEx(Frame(8, 2));
  paced_->SendShort(0x90, 60, 100);
  paced_->SendShort(0xC0, 5, 0);
  EXPECT_EQ(recorder_->shortMessages, (std::vector<Bytes>{{0x90, 60, 100}, {0xC0, 5}}));
  EXPECT_EQ(recorder_->sysEx.size(), 1u);
  clock_.RunUntilIdle();
  EXPECT_EQ(recorder_->sysEx.size(), 2u);
}

TEST_F(PacedOutputTest, CloseDropsQueuedFramesAndKeepsLastFrame) {
  Make({Micros{20'000}, false});
  paced_->SendSysEx(Frame(8, 1));
  paced_->SendSysEx(Frame(8, 2));
  paced_->Close();
  EXPECT_FALSE(paced_->IsOpen());
  EXPECT_EQ(paced_->QueuedFrames(), 0u);
  EXPECT_EQ(clock_.PendingCount(), 0u);
  clock_.RunUntilIdle();
  EXPECT_EQ(recorder_->sysEx.size(), 1u);
  // The log reads back what was handed over, sent or not.
  paced_->SendSysEx(Frame(8, 3));
  EXPECT_EQ(paced_->LastSysEx(), Frame(8, 3));
  EXPECT_EQ(recorder_->sysEx.size(), 1u);
}

TEST_F(PacedOutputTest, DestroyingWithQueuedFramesCancelsItsTimer) {
  Make({Micros{20'000}, false});
  paced_->SendSysEx(Frame(8, 1));
  paced_->SendSysEx(Frame(8, 2));
  ASSERT_EQ(clock_.PendingCount(), 1u);
  paced_.reset();
  EXPECT_EQ(clock_.PendingCount(), 0u);
}

// A request needs no data-set gap: the next frame may follow once its bytes are on the cable
// and, for a request, its settle time has passed since it was handed over.
TEST_F(PacedOutputTest, RequestsWaitOnlyForTheirSettleTimeAndTheCable) {
  Make(PacingOptions::Hardware());
  paced_->SendSysEx(Request(1));  // handed over at 0: goes at 0.5 ms
  EXPECT_TRUE(recorder_->sysEx.empty());
  paced_->SendSysEx(Request(2));  // after the first one's 16 bytes on the cable (5.12 ms)
  paced_->SendSysEx(Frame(20, 3));  // a data set right behind the second request
  paced_->SendSysEx(Request(4));  // 20 ms after the data set's 6.4 ms on the cable
  clock_.RunUntilIdle();
  EXPECT_EQ(recorder_->sysExAt,
            (std::vector<Micros>{Micros{500}, Micros{5'620}, Micros{10'740}, Micros{37'140}}));
}

TEST_F(PacedOutputTest, QueuedTimeTellsWhenTheLastWaitingFrameLeaves) {
  Make({Micros{20'000}, true});
  EXPECT_EQ(paced_->QueuedTime(), Micros{0});
  paced_->SendSysEx(Frame(100, 1));  // at once; the port is busy for 32 + 20 ms
  EXPECT_EQ(paced_->QueuedTime(), Micros{0});
  paced_->SendSysEx(Frame(10, 2));   // leaves at 52 ms
  paced_->SendSysEx(Frame(10, 3));   // leaves at 52 + 3.2 + 20 ms
  EXPECT_EQ(paced_->QueuedTime(), Micros{75'200});
  clock_.AdvanceBy(Micros{60'000});
  EXPECT_EQ(paced_->QueuedTime(), Micros{15'200});
  clock_.RunUntilIdle();
  EXPECT_EQ(paced_->QueuedTime(), Micros{0});
  EXPECT_EQ(recorder_->sysExAt.back(), Micros{75'200});
}

}  // namespace
}  // namespace brenmar
