/*
 * Runs each WakeSignal test once per Channel, using a counting callback. The tests check that
 * raisings made before the callback runs merge into one call, that a raising from another thread
 * is never lost, and that destroying the signal cancels a pending call. RunUntil spins the Qt
 * event loop so queued calls get delivered.
 */
#include "midi/wake_signal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <thread>

#include "tests/midi/run_until.h"

namespace brenmar {
namespace {

using testing::RunUntil;

class WakeSignalTest : public ::testing::TestWithParam<WakeSignal::Channel> {};

TEST_P(WakeSignalTest, RaisingsBeforeTheOwnerRunsMergeIntoOneWakeUp) {
  int runs = 0;
  WakeSignal wake([&] { ++runs; }, GetParam());
  EXPECT_EQ(wake.InUse(), GetParam());
  for (int i = 0; i < 100; ++i) wake.Raise();
  ASSERT_TRUE(RunUntil([&] { return runs > 0; }));
  // This extra pass gives any second queued call a chance to run, so runs staying at 1 shows the
  // 100 raisings merged.
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  wake.Raise();
  ASSERT_TRUE(RunUntil([&] { return runs == 2; }));
}

// The owner must see the last value written before any raising, however the two threads
// interleave: a lost wake-up shows as a value that never arrives.
TEST_P(WakeSignalTest, NoWakeUpIsLostBetweenThreads) {
  constexpr int kCount = 20'000;
  std::atomic<int> latest{-1};
  int seen = -1;
  int runs = 0;
  WakeSignal wake(
      [&] {
        ++runs;
        seen = latest.load(std::memory_order_relaxed);
      },
      GetParam());
  std::thread raiser([&] {
    for (int i = 0; i < kCount; ++i) {
      latest.store(i, std::memory_order_relaxed);
      wake.Raise();
    }
  });
  const bool arrived = RunUntil([&] { return seen == kCount - 1; });
  raiser.join();
  ASSERT_TRUE(arrived) << "last value seen: " << seen;
  // Fewer runs than raisings shows that some raisings merged across threads.
  EXPECT_LT(runs, kCount);
}

TEST_P(WakeSignalTest, APendingWakeUpDiesWithTheSignal) {
  int runs = 0;
  {
    WakeSignal wake([&] { ++runs; }, GetParam());
    wake.Raise();
  }
  // Two passes of the event loop would deliver any call that outlived the signal.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0);
}

INSTANTIATE_TEST_SUITE_P(Channels, WakeSignalTest,
                         ::testing::Values(WakeSignal::Channel::Descriptor, WakeSignal::Channel::QueuedCall),
                         [](const auto& info) {
                           return info.param == WakeSignal::Channel::Descriptor ? "Descriptor" : "QueuedCall";
                         });

}  // namespace
}  // namespace brenmar
