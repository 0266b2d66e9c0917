/*
 * Checks the dispatcher for incoming MIDI. IsWholeBlock tells whole blocks from single values by
 * address and length, and the tests also cover identity replies, the status texts of channel
 * messages and the thinning of channel bursts. The delayed applier writes received DT1 data into
 * the session images. The fixture builds the Dispatcher from a Session, a ManualScheduler and a
 * RecordingObserver, so time moves only when a test advances the scheduler and every status or
 * applied change can be read back.
 */
#include "core/engine/dispatcher.h"

#include <gtest/gtest.h>

#include "tests/e2e/instrument_rig.h"

namespace brenmar {
namespace {

using testing::RecordingObserver;

// One case: a start address, a data length and whether that pair counts as a whole block.
struct LengthCase {
  Address address;
  std::size_t length;
  bool block;
};

TEST(IsWholeBlock, ByAreaAndLength) {
  // An address counts as a block only at the block's full length. At 10 00 02 00, 157 bytes is a
  // block and 16 is not, and at 11 00 00 00 the boundary falls between 19 and 20 bytes.
  const LengthCase cases[] = {
      {{0x10, 0x00, 0x02, 0x00}, 157, true},   // performance MFX
      {{0x10, 0x00, 0x02, 0x00}, 16, false},   // one MFX value
      {{0x00, 0x00, 0x02, 0x00}, 45, true},    // System EQ
      {{0x1F, 0x00, 0x06, 0x00}, 95, true},    // reverb block
      {{0x1F, 0x00, 0x06, 0x00}, 64, false},   // a reverb value, however long
      {{0x1F, 0x00, 0x04, 0x00}, 64, true},    // chorus block
      {{0x1F, 0x00, 0x04, 0x00}, 16, false},   // first four chorus bytes
      {{0x11, 0x20, 0x20, 0x27}, 21, false},   // wave selection of a tone
      {{0x11, 0x20, 0x20, 0x27}, 25, false},   // the long wave selection
      {{0x11, 0x20, 0x20, 0x00}, 149, true},   // a whole tone
      {{0x11, 0x00, 0x00, 0x00}, 19, false},
      {{0x11, 0x00, 0x00, 0x00}, 20, true},
      {{0x30, 0x05, 0x00, 0x00}, 13, true},    // user areas are always blocks
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(IsWholeBlock(c.address, c.length), c.block) << FormatHexSpaced(c.address) << " length " << c.length;
  }
}

class DispatcherTest : public ::testing::Test {
 protected:
  ManualScheduler scheduler;
  Session session;
  RecordingObserver observer;
  // This member is declared after the three it is built from, so they are constructed before it.
  Dispatcher dispatcher{session, scheduler, observer};
};

TEST_F(DispatcherTest, OtherMakersReplySetsOnlineButKeepsTheDeviceId) {
  bool recognised = true;
  dispatcher.SetIdentityHandler([&](bool r) { recognised = r; });
  // Set to Full to see the reply drop it back to Idle.
  session.transfer.ReceiveMode = ChainMode::Full;
  // This is a MIDI identity reply with a manufacturer byte the dispatcher does not recognise. The
  // link is still shown online, but the handler gets false and the device id stays the default.
  dispatcher.HandleMessage(Bytes{0xF0, 0x7E, 0x05, 0x06, 0x02, 0x43, 0x10, 0x01, 0x00, 0x00, 1, 2, 3, 4, 0xF7});
  EXPECT_EQ(observer.LastStatus(StatusPanel::Online), "ON-LINE");
  EXPECT_EQ(dispatcher.Caption(), "MIDI OK - ");
  EXPECT_EQ(session.link.DeviceId(), kDefaultDeviceId);
  EXPECT_FALSE(recognised);
  EXPECT_EQ(session.transfer.ReceiveMode, ChainMode::Idle);
}

TEST_F(DispatcherTest, ChannelMessageTexts) {
  // Channels show 1-based, so 0x9F is channel 16, and notes show by name, with 21 as A0 and 60 as
  // C4. Note off clears the text, a controller shows its number and value, and the pitch bend
  // shows its second data byte, 64.
  const std::pair<Bytes, std::string> cases[] = {
      {{0x90, 60, 100}, "KBD Ch:1:C4"},
      {{0x9F, 21, 1}, "KBD Ch:16:A0"},
      {{0x80, 60, 0}, ""},
      {{0xB3, 7, 127}, "CNT: 7:127"},
      {{0xE0, 0, 64}, "64"},
  };
  for (const auto& [message, text] : cases) {
    dispatcher.HandleMessage(message);
    EXPECT_EQ(observer.LastStatus(StatusPanel::Channel), text);
  }
}

TEST_F(DispatcherTest, ChannelBurstIsThinnedButFramesAreKept) {
  testing::CableFromInstrument input;
  int blocks = 0;
  dispatcher.SetBlockHandler([&](const Address&, ByteView) { ++blocks; });
  // Each call queues a controller message with value 0 on the cable from the instrument.
  const auto cc = [&](Byte n) { input.Deliver(MidiMessage{Bytes{0xB0, n, 0}}); };
  cc(0);
  cc(1);
  input.Deliver(MidiMessage{*BuildDT1(0x10, {0x10, 0x00, 0x04, 0x00}, Bytes(52, 1))});
  cc(2);
  cc(3);
  cc(4);
  // One call reads all six queued messages, and the SysEx frame between the controllers still
  // reaches the block handler once.
  dispatcher.OnInputReady(input);
  EXPECT_EQ(input.QueuedCount(), 0u);
  EXPECT_EQ(blocks, 1);
  std::vector<std::string> channelTexts;
  for (const auto& [panel, text] : observer.statuses) {
    if (panel == StatusPanel::Channel) channelTexts.push_back(text);
  }
  // Channel messages at the head are dropped while four or more wait; the frame behind them
  // is not.
  EXPECT_EQ(channelTexts, (std::vector<std::string>{"CNT: 2:0", "CNT: 3:0", "CNT: 4:0"}));
}

TEST_F(DispatcherTest, RequestsAndForeignFramesAreIgnored) {
  int blocks = 0;
  dispatcher.SetBlockHandler([&](const Address&, ByteView) { ++blocks; });
  // An RQ1 is a request, and the second frame has its model byte at index 4 changed. Neither is
  // queued, applied or counted as a bad checksum.
  dispatcher.DispatchFrame(*BuildRQ1(0x10, {0x10, 0x00, 0x00, 0x00}, SizeDigits(53)));
  Bytes otherModel = *BuildDT1(0x10, {0x10, 0x00, 0x00, 0x00}, Bytes(53, 0));
  otherModel[4] = 0x6A;
  dispatcher.DispatchFrame(otherModel);
  scheduler.RunUntilIdle();
  EXPECT_EQ(blocks, 0);
  EXPECT_EQ(dispatcher.PendingCount(), 0u);
  EXPECT_EQ(dispatcher.BadChecksumCount(), 0u);
}

TEST_F(DispatcherTest, TheApplierIsAReplaceableHook) {
  std::vector<std::pair<Address, Bytes>> seen;
  // With the applier replaced, received data reaches only this hook, and SuppressSend is set
  // whenever it runs.
  dispatcher.SetParamApplier([&](const Address& address, ByteView data) {
    EXPECT_TRUE(session.edit.SuppressSend);
    seen.push_back({address, Bytes(data.begin(), data.end())});
  });
  dispatcher.DispatchFrame(*BuildDT1(0x10, {0x1F, 0x00, 0x00, 0x05}, Bytes{1, 2}));
  // Applying waits kApplyDelay, so the scheduler is moved on by exactly that.
  scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, (Address{0x1F, 0x00, 0x00, 0x05}));
  EXPECT_EQ(seen[0].second, (Bytes{1, 2}));
  // The common block still reads zero at offset 5, which shows the hook ran instead of the default
  // applier.
  EXPECT_EQ(GetBlockBytes(session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 5, 2), (Bytes{0, 0}));
}

TEST_F(DispatcherTest, DefaultApplierNeverWritesPastTheBlock) {
  // Patch common is 79 bytes: a change at offset 77 with four bytes keeps to the block.
  dispatcher.DispatchFrame(*BuildDT1(0x10, {0x1F, 0x00, 0x00, 77}, Bytes{1, 2, 3, 4}));
  // Offset 100 lies past the common block, so nothing is applied and the MFX block stays zero.
  dispatcher.DispatchFrame(*BuildDT1(0x10, {0x1F, 0x00, 0x00, 100}, Bytes{9}));  // no parameter there
  scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  const BlockRef common{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
  EXPECT_EQ(GetBlockBytes(session.images, common, 77, 2), (Bytes{1, 2}));
  EXPECT_EQ(GetBlockBytes(session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, 0, 2), (Bytes{0, 0}));
  ASSERT_EQ(observer.applied.size(), 1u);
  EXPECT_EQ(observer.applied[0].data, (Bytes{1, 2}));
}

}  // namespace
}  // namespace brenmar
