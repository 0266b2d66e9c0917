/*
 * Exercises the queueing that MidiInput itself provides, through TestInput, a minimal port that is
 * always open and has no device behind it. Delivered messages pass the per-status filter, join a
 * queue read with Oldest and TakeOldest, and call the message handler unless notifications are
 * paused; a paused input catches up with one call when resumed.
 */
#include "core/link/midi_port.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

class TestInput : public MidiInput {
 public:
  std::string Name() const override { return "test in"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
};

TEST(MidiInput, FilterDropsChannelMessagesButNeverSysEx) {
  TestInput input;
  // Every status is filtered, then 0x90 is let through again; the 0xF0 SysEx is still queued
  // although its status is filtered.
  for (int s = 0; s < 256; ++s) input.SetFilter(static_cast<Byte>(s), true);
  input.SetFilter(0x90, false);
  input.Deliver({{0x80, 60, 0}});
  input.Deliver({{0x90, 60, 100}});
  input.Deliver({{0xF0, 0x41, 0xF7}});
  ASSERT_EQ(input.QueuedCount(), 2u);
  // TakeOldest removes the note-on, so Oldest then sees the SysEx.
  EXPECT_EQ(input.TakeOldest().Status(), 0x90);
  EXPECT_TRUE(input.Oldest().IsSysEx());
}

TEST(MidiInput, PausedNotificationsQueueAndCatchUpOnResume) {
  TestInput input;
  int calls = 0;
  input.SetMessageHandler([&] { ++calls; });
  input.SetNotificationsEnabled(false);
  input.Deliver({{0x90, 60, 100}});
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(input.QueuedCount(), 1u);
  // Resuming with a message queued calls the handler at once, although no new message arrived.
  input.SetNotificationsEnabled(true);
  EXPECT_EQ(calls, 1);
  input.Deliver({{0x90, 61, 100}});
  EXPECT_EQ(calls, 2);
}

TEST(MidiInput, BatchQueuesInOrderAndNotifiesOnceAtTheEnd) {
  TestInput input;
  input.SetFilter(0xB0, true);
  std::vector<std::size_t> queuedAtCall;
  input.SetMessageHandler([&] { queuedAtCall.push_back(input.QueuedCount()); });
  // Of five messages the 0xB0 one is filtered and the empty one is dropped, so the single handler
  // call sees 3 queued, kept in delivery order.
  input.DeliverBatch({{{0x90, 60, 100}}, {{0xB0, 7, 100}}, {{0xF0, 0x41, 0xF7}}, {{}}, {{0x80, 60, 0}}});
  EXPECT_EQ(queuedAtCall, std::vector<std::size_t>{3});
  EXPECT_EQ(input.TakeOldest().bytes, (Bytes{0x90, 60, 100}));
  EXPECT_EQ(input.TakeOldest().bytes, (Bytes{0xF0, 0x41, 0xF7}));
  EXPECT_EQ(input.TakeOldest().bytes, (Bytes{0x80, 60, 0}));

  // Nothing left after the filter: nothing to hear about.
  input.DeliverBatch({{{0xB0, 7, 1}}, {{0xB0, 7, 2}}});
  EXPECT_EQ(queuedAtCall.size(), 1u);
  EXPECT_EQ(input.QueuedCount(), 0u);

  input.SetNotificationsEnabled(false);
  input.DeliverBatch({{{0x90, 61, 100}}, {{0x90, 62, 100}}});
  EXPECT_EQ(queuedAtCall.size(), 1u);
  // The paused batch of two is announced by one call on resume, which sees both queued.
  input.SetNotificationsEnabled(true);
  EXPECT_EQ(queuedAtCall, (std::vector<std::size_t>{3, 2}));
}

}  // namespace
}  // namespace brenmar
