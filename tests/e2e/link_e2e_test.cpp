#include <gtest/gtest.h>

#include <random>

#include "core/memory/block_decoder.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

constexpr int kStructureOffset = 13;

void FillImageRandom(Bytes& image, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (Byte& b : image) b = static_cast<Byte>(random() & 0x7F);
}

Bytes InstrumentBlock(const VirtualInstrument& instrument, const BlockRef& ref) {
  return instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size));
}

bool PatchSends(Byte structure, int code) {
  if (code <= kBlockReverb) return true;
  if (structure == 0) return code == kBlockRepeat16 || code == kBlockRepeat32;
  if (structure == 1) return code == kBlockSKey;
  return false;
}

// Checks one unit of the instrument against one unit of an image, block by block. For a patch
// only the blocks its structure sends are compared; the rest must still be zero unless
// `unsentMayHoldData` (an instrument that held data before).
void ExpectUnitSent(const VirtualInstrument& instrument, Area target, int targetSlot, const MemoryImages& images,
                    Area source, int sourceSlot, bool unsentMayHoldData = false) {
  const Layout layout = AreaInfo(target).layout;
  const Byte structure = GetBlockBytes(images, BlockRef{source, sourceSlot, kBlockCommon, 0}, kStructureOffset, 1)[0];
  for (const BlockDef& def : LayoutBlocks(layout)) {
    for (int i = 0; i < def.count; ++i) {
      const BlockRef to{target, targetSlot, def.code, i};
      const bool sent = layout != Layout::Patch || PatchSends(structure, def.code);
      if (!sent && unsentMayHoldData) continue;
      const Bytes expected = sent ? GetBlock(images, BlockRef{source, sourceSlot, def.code, i}) : Bytes(def.size, 0);
      ASSERT_EQ(InstrumentBlock(instrument, to), expected) << DescribeBlock(to);
    }
  }
}

TEST(Transmit, AllUserDataPutsTheUserImageIntoTheInstrument) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  FillImageRandom(rig.session.images.UserImage, 21);
  for (int u = 0; u < 128; ++u) {
    const Byte s[] = {static_cast<Byte>(u % 3 == 2 ? 7 : u % 3)};
    PutBlockBytes(rig.session.images, BlockRef{Area::UserPatch, u, kBlockCommon, 0}, kStructureOffset, s);
  }
  const Bytes before = rig.session.images.UserImage;
  std::vector<int> progress;
  rig.engine.transmitter.SetChangeHandler([&](const TransferDialogView& view) { progress.push_back(view.progress); });
  rig.engine.transmitter.Open(false);
  rig.engine.transmitter.Start(TransferChoice::AllUserData);
  rig.Run();

  for (int u = 0; u < 64; ++u) ExpectUnitSent(rig.instrument, Area::UserPerformance, u, rig.session.images, Area::UserPerformance, u);
  for (int u = 0; u < 128; ++u) ExpectUnitSent(rig.instrument, Area::UserPatch, u, rig.session.images, Area::UserPatch, u);
  for (int u = 0; u < 4; ++u) ExpectUnitSent(rig.instrument, Area::UserRhythm, u, rig.session.images, Area::UserRhythm, u);
  EXPECT_EQ(rig.session.images.UserImage, before) << "the loop-back changed the image";
  EXPECT_EQ(rig.instrument.GetCounters().badChecksums, 0u);
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 0u);
  EXPECT_EQ(rig.engine.transmitter.View().maximum, 195);
  EXPECT_EQ(*std::max_element(progress.begin(), progress.end()), 195);
  EXPECT_EQ(rig.engine.transmitter.View().stopCaption, "EXIT");
  // While the Transmit dialog is open, decoded loop-backs leave the status bar alone.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer), "<none>");
}

TEST(Transmit, PerformanceBufferSendsEachPartWithItsPatchOrRhythm) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  FillImageRandom(rig.session.images.BuffImage, 22);
  const Byte msbs[] = {87, 86, 81, 121};
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb[] = {msbs[n % 4]};
    PutBlockBytes(rig.session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, n}, 4, msb);
    const Byte s[] = {static_cast<Byte>(n % 2)};
    PutBlockBytes(rig.session.images, BlockRef{Area::Patch, n, kBlockCommon, 0}, kStructureOffset, s);
  }
  rig.engine.transmitter.Open(true);
  rig.engine.transmitter.Start(TransferChoice::AllPerformanceBuffer);
  rig.Run();

  for (const BlockDef& def : LayoutBlocks(Layout::Performance)) {
    for (int i = 0; i < def.count; ++i) {
      const BlockRef ref{Area::Performance, 0, def.code, i};
      ASSERT_EQ(InstrumentBlock(rig.instrument, ref), GetBlock(rig.session.images, ref)) << DescribeBlock(ref);
    }
  }
  const Bytes zeroPatchCommon(79, 0);
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb = msbs[n % 4];
    if (msb == 87 || msb == 121) {
      ExpectUnitSent(rig.instrument, Area::Patch, n, rig.session.images, Area::Patch, n);
    } else if (msb == 86) {
      ExpectUnitSent(rig.instrument, Area::Rhythm, n, rig.session.images, Area::Rhythm, n);
    } else {
      // Bank 81 is neither: the part goes alone.
      EXPECT_EQ(InstrumentBlock(rig.instrument, BlockRef{Area::Patch, n, kBlockCommon, 0}), zeroPatchCommon);
    }
  }
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 0u);
  // The loop-back's texts reach the dialog's panel.
  EXPECT_EQ(rig.engine.transmitter.View().status.rfind(" Part: 32 ", 0), 0u) << rig.engine.transmitter.View().status;
}

TEST(Transmit, StopPreventsFurtherUnits) {
  InstrumentRig rig;
  FillImageRandom(rig.session.images.UserImage, 23);
  rig.engine.transmitter.Open(false);
  rig.engine.transmitter.Start(TransferChoice::RhythmUserBank);
  rig.scheduler.RunUntilIdle(2);  // rhythm sets 0 and 1
  rig.engine.transmitter.PressStopButton();
  const std::size_t stored = rig.instrument.GetCounters().dataSets;
  rig.Run();
  EXPECT_EQ(stored, 2u * 92u);
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, stored);
  EXPECT_EQ(rig.engine.transmitter.View().stopCaption, "EXIT");
  EXPECT_EQ(rig.engine.transmitter.View().progress, 0);
}

struct WriteCase {
  const char* name;
  Mode mode;
  int part;
  UnitKind kind;
  Area temporary;
  int slot;
  Area user;
  int location;
};

class WriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteTest, RefreshesTheUnitThenStoresItInUserMemory) {
  const WriteCase& c = GetParam();
  InstrumentRig rig;
  rig.instrument.FillRandom(31);
  const Byte four[] = {0};
  rig.instrument.Write(ParamAddress(BlockRef{Area::Patch, c.slot, kBlockCommon, 0}, kStructureOffset), four);
  rig.session.edit.EditMode = c.mode;
  rig.session.edit.CurrentPart = c.part;

  ASSERT_TRUE(rig.engine.writer.Write(c.kind, c.location));
  rig.Run();

  // The temporary unit came back from the instrument and went to the user location.
  ExpectUnitSent(rig.instrument, c.user, c.location, rig.session.images, c.temporary, c.slot, true);
  const std::size_t size = LayoutSize(AreaInfo(c.user).layout);
  EXPECT_EQ(GetImageBytes(rig.session.images.UserImage, SlotImageOffset(c.user, c.location), size),
            GetImageBytes(rig.session.images.BuffImage, SlotImageOffset(c.temporary, c.slot), size));
  EXPECT_EQ(rig.engine.writer.UnitsWritten(), 1u);
  EXPECT_EQ(rig.observer.sendQueueDone, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Units, WriteTest,
    ::testing::Values(WriteCase{"Performance", Mode::Performance, 0, UnitKind::Performance, Area::Performance, 0, Area::UserPerformance, 63},
                      WriteCase{"PatchModePatch", Mode::Patch, 0, UnitKind::Patch, Area::Patch, kPatchModeSlot, Area::UserPatch, 5},
                      WriteCase{"PartRhythm", Mode::Performance, 3, UnitKind::Rhythm, Area::Rhythm, 3, Area::UserRhythm, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Write, SilentInstrumentWritesNothingAnywhere) {
  InstrumentRig rig;
  rig.instrument.FillRandom(32);
  rig.instrument.SetReceiveExclusive(false);
  FillImageRandom(rig.session.images.BuffImage, 33);
  const Bytes user = rig.session.images.UserImage;
  ASSERT_TRUE(rig.engine.writer.Write(UnitKind::Performance, 10));
  rig.Run();
  EXPECT_EQ(rig.session.images.UserImage, user);
  EXPECT_EQ(rig.engine.writer.UnitsWritten(), 0u);
  EXPECT_NE(rig.observer.LastStatus(StatusPanel::Transfer).find("No reply"), std::string::npos);
  EXPECT_FALSE(rig.engine.writer.Write(UnitKind::Rhythm, 4)) << "there are only four user rhythm sets";
}

TEST(PanelEdit, ReachesBuffImageThroughTheApplyTimerWithoutEcho) {
  InstrumentRig rig;
  const BlockRef tone{Area::Patch, 5, kBlockRepeat32, 1};
  const Address address = ParamAddress(tone, 10);
  const Byte digits[] = {0x0C, 0x03};
  rig.instrument.PanelEdit(address, digits);
  rig.scheduler.AdvanceBy(Micros{0});  // the frame arrives
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 1u);
  EXPECT_EQ(GetBlockBytes(rig.session.images, tone, 10, 2), (Bytes{0, 0})) << "applied inside the input event";

  rig.scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  EXPECT_EQ(GetBlockBytes(rig.session.images, tone, 10, 2), (Bytes{0x0C, 0x03}));
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 0u);
  ASSERT_EQ(rig.observer.applied.size(), 1u);
  EXPECT_EQ(rig.observer.applied[0].location, (ParamLocation{tone, 10}));
  EXPECT_EQ(rig.session.link.SentLog().Size(), 0u) << "something was sent back";
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, 0u);
  ASSERT_FALSE(rig.spy.empty());
  EXPECT_EQ(rig.spy.back().rfind(" Syx: 12,20,22,A,C,3,", 0), 0u) << rig.spy.back();
  EXPECT_FALSE(rig.session.edit.SuppressSend);
}

TEST(PanelEdit, ABurstIsAppliedInOneTickInOrder) {
  InstrumentRig rig;
  const BlockRef common{Area::Performance, 0, kBlockCommon, 0};
  for (Byte v = 1; v <= 3; ++v) {
    const Byte value[] = {v};
    rig.instrument.PanelEdit(ParamAddress(common, 20), value);
  }
  rig.scheduler.AdvanceBy(Micros{0});
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 3u);
  rig.scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  EXPECT_EQ(GetBlockBytes(rig.session.images, common, 20, 1), (Bytes{3}));
  EXPECT_EQ(rig.observer.applied.size(), 3u);
}

TEST(Identity, AnotherDeviceIdIsUsedByEveryLaterFrame) {
  InstrumentRig rig;
  rig.instrument.FillRandom(41);
  rig.instrument.SetDeviceId(0x11);
  rig.engine.dispatcher.SendIdentityRequest();
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Online), "OFF-LINE");
  rig.Run();

  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Online), "ON-LINE");
  EXPECT_EQ(rig.engine.dispatcher.Caption(), "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 18");
  EXPECT_EQ(rig.session.link.DeviceId(), 0x11);
  // The reply asks for the System common block, with the new id, and the instrument answers.
  const BlockRef system{Area::System, 0, kBlockCommon, 0};
  EXPECT_EQ(GetBlock(rig.session.images, system), InstrumentBlock(rig.instrument, system));
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
  rig.Run();
  EXPECT_EQ(rig.engine.receiver.View().status, "Received!");
  for (const Bytes& frame : rig.session.link.SentLog().Frames()) ASSERT_EQ(frame[2], 0x11);
}

TEST(Identity, AReplyEndsTheRunningTransfer) {
  InstrumentRig rig;
  rig.instrument.FillRandom(42);
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PatchUserBank);
  rig.scheduler.RunUntilIdle(10);
  rig.engine.dispatcher.SendIdentityRequest();
  rig.Run();
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "EXIT");
  EXPECT_LT(rig.instrument.GetCounters().requests, 20u);
}

TEST(Timeout, SilentInstrumentEndsTheChainWithATextNamingTheRequest) {
  InstrumentRig rig;
  rig.instrument.SetReceiveExclusive(false);
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PerformanceUserBank);
  rig.scheduler.AdvanceBy(RequestChain::kDefaultReplyTimeout - Micros{1});
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "STOP");
  rig.scheduler.AdvanceBy(Micros{1});
  const TransferDialogView& view = rig.engine.receiver.View();
  EXPECT_EQ(view.status, " No reply to the request for user performance 1 common (20 00 00 00, 53 bytes) - transfer stopped");
  EXPECT_EQ(view.stopCaption, "EXIT");
  EXPECT_FALSE(rig.engine.chain.Waiting());
  EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
}

TEST(Timeout, IsASettingAndReportsOnTheStatusBarWithoutADialog) {
  InstrumentRig rig;
  rig.instrument.FillRandom(43);
  rig.engine.chain.SetReplyTimeout(Micros{500'000});
  rig.tamper = [](Bytes& frame) { return frame[8] != 0x02; };  // the EQ reply gets lost
  rig.engine.chain.Start(ChainMode::OneUnit, BlockRef{Area::System, 0, kBlockCommon, 0});
  rig.scheduler.AdvanceBy(Micros{500'000});
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer),
            " No reply to the request for system EQ (00 00 02 00, 33 bytes) - transfer stopped");
  EXPECT_EQ(rig.observer.sendQueueDone, 1);
}

TEST(Checksum, WrongChecksumIsDroppedAndCounted) {
  InstrumentRig rig;
  const BlockRef chorus{Area::Performance, 0, kBlockChorus, 0};
  Bytes block = *BuildDT1(0x10, ParamAddress(chorus, 0), Bytes(52, 0x55));
  block[block.size() - 2] ^= 0x01;
  Bytes single = *BuildDT1(0x10, ParamAddress(chorus, 3), Bytes{0x22});
  single[single.size() - 2] ^= 0x01;
  rig.fromInstrument.Deliver(MidiMessage{block});
  rig.fromInstrument.Deliver(MidiMessage{single});
  rig.Run();
  EXPECT_EQ(GetBlock(rig.session.images, chorus), Bytes(52, 0));
  EXPECT_EQ(rig.engine.dispatcher.BadChecksumCount(), 2u);
  EXPECT_EQ(rig.observer.rejectedCount, 2u);
  EXPECT_TRUE(rig.observer.applied.empty());
  EXPECT_EQ(rig.observer.rejected[0], " Checksum error: 64-byte data set at 10 00 04 00 dropped (1 so far)");
}

TEST(Checksum, ASpoiltReplyEndsTheChainAtOnce) {
  InstrumentRig rig;
  rig.instrument.FillRandom(44);
  rig.tamper = [](Bytes& frame) {
    // The reply for user rhythm set 3's common block, at 40 20 00 00.
    if (frame[6] == 0x40 && frame[7] == 0x20 && frame[8] == 0x00 && frame[9] == 0x00) frame[frame.size() - 2] ^= 0x01;
    return true;
  };
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, 2u * 92u + 1u);
  EXPECT_EQ(rig.engine.receiver.View().status,
            " Checksum error in the reply for user rhythm 3 common (40 20 00 00) - transfer stopped");
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "EXIT");
  EXPECT_EQ(GetBlock(rig.session.images, BlockRef{Area::UserRhythm, 2, kBlockCommon, 0}), Bytes(18, 0));
}

}  // namespace
}  // namespace brenmar::testing
