/*
 * End-to-end tests that run the core's engine against the in-process virtual instrument through
 * InstrumentRig, advancing its manual scheduler to deliver frames and fire timers. They cover
 * sending user and performance-buffer data, writing a unit to user memory, panel edits coming from
 * the instrument, identity requests, reply time-outs, checksum errors and verification by
 * read-back. Helpers compare the instrument's memory with the session's images block by block,
 * with patch blocks chosen by the structure byte of the common block. Tests disturb the traffic
 * through the rig's outgoing filter and tamper hook, or through the instrument's own loss, latency
 * and receive settings.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <set>

#include "core/memory/block_decoder.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

// Offset, within a patch's common block, of the structure byte that PatchSends reads; tests write
// 0, 1 or 7 here to choose which tone blocks travel.
constexpr int kStructureOffset = 13;

// Seeding with a fixed value makes every run fill the image with the same bytes, so a failing
// block can be reproduced.
void FillImageRandom(Bytes& image, std::uint32_t seed) {
  std::mt19937 random(seed);
  // Masking with 0x7F keeps each byte below 0x80, as a SysEx data byte must be, so the image can
  // travel in DT1 frames unchanged.
  for (Byte& b : image) b = static_cast<Byte>(random() & 0x7F);
}

// Reads the whole block at the block's address, as long as its layout definition says.
Bytes InstrumentBlock(const VirtualInstrument& instrument, const BlockRef& ref) {
  return instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size));
}

// Relies on the numeric order of block codes: every code up to kBlockReverb goes with any patch.
// Structure 0 adds Repeat16 and Repeat32, structure 1 adds SKey, and any other value (7 here)
// sends only those common blocks.
bool PatchSends(Byte structure, int code) {
  if (code <= kBlockReverb) return true;
  if (structure == 0) return code == kBlockRepeat16 || code == kBlockRepeat32;
  if (structure == 1) return code == kBlockSKey;
  return false;
}

// Checks one unit of the instrument against one unit of an image, block by block. For a patch
// only the blocks its structure sends are compared; the rest must still be zero unless
// `unsentMayHoldData` (an instrument that held data before), or hold what `unsentAsIn` holds
// there (what selecting a part's program loaded before its blocks came).
void ExpectUnitSent(const VirtualInstrument& instrument, Area target, int targetSlot, const MemoryImages& images,
                    Area source, int sourceSlot, bool unsentMayHoldData = false,
                    const VirtualInstrument* unsentAsIn = nullptr) {
  // The target's layout picks the block list; source and target share it in every call here.
  const Layout layout = AreaInfo(target).layout;
  // The structure comes from the source image, since that is what the sender read when it chose
  // the blocks.
  const Byte structure = GetBlockBytes(images, BlockRef{source, sourceSlot, kBlockCommon, 0}, kStructureOffset, 1)[0];
  for (const BlockDef& def : LayoutBlocks(layout)) {
    for (int i = 0; i < def.count; ++i) {
      const BlockRef to{target, targetSlot, def.code, i};
      // Performance and rhythm layouts send every block; only a patch filters by structure.
      const bool sent = layout != Layout::Patch || PatchSends(structure, def.code);
      // Skipped rather than compared, since a randomly filled instrument holds unknown bytes
      // there.
      if (!sent && unsentMayHoldData) continue;
      // With a reference instrument, an unsent block must match what selecting the part's program
      // left there; otherwise it must still be all zeros.
      const Bytes unsent = unsentAsIn ? InstrumentBlock(*unsentAsIn, to) : Bytes(def.size, 0);
      const Bytes expected = sent ? GetBlock(images, BlockRef{source, sourceSlot, def.code, i}) : unsent;
      ASSERT_EQ(InstrumentBlock(instrument, to), expected) << DescribeBlock(to);
    }
  }
}

// An instrument, as empty as the rig's, that was sent only the parts of the temporary
// performance: each part has loaded the program it selects.
std::unique_ptr<VirtualInstrument> PartsSelected(InstrumentRig& rig) {
  auto selected = std::make_unique<VirtualInstrument>(rig.scheduler, VirtualInstrument::Options{});
  for (int n = 0; n < kPartCount; ++n) {
    const BlockRef part{Area::Performance, 0, kBlockRepeat32, n};
    const Bytes bytes = GetBlock(rig.session.images, part);
    // Uses the new instrument's own device id so it accepts the frame, as it would from the
    // engine.
    selected->Receive(*BuildDT1(selected->GetOptions().deviceId, ParamAddress(part, 0), bytes));
  }
  return selected;
}

TEST(Transmit, AllUserDataPutsTheUserImageIntoTheInstrument) {
  // FillZero makes every unsent block checkable against zeros.
  InstrumentRig rig;
  rig.instrument.FillZero();
  FillImageRandom(rig.session.images.UserImage, 21);
  for (int u = 0; u < 128; ++u) {
    // Structures cycle 0, 1, 7: for example u = 5 gives 5 % 3 = 2, which becomes 7, so every
    // PatchSends branch is covered.
    const Byte s[] = {static_cast<Byte>(u % 3 == 2 ? 7 : u % 3)};
    PutBlockBytes(rig.session.images, BlockRef{Area::UserPatch, u, kBlockCommon, 0}, kStructureOffset, s);
  }
  // Snapshot to prove that the instrument's echoes, decoded on their way back, write nothing into
  // the user image.
  const Bytes before = rig.session.images.UserImage;
  std::vector<int> progress;
  // Records every progress value the dialog reports, so the test can check the highest one
  // reached.
  rig.engine.transmitter.SetChangeHandler([&](const TransferDialogView& view) { progress.push_back(view.progress); });
  rig.engine.transmitter.Open(false);
  rig.engine.transmitter.Start(TransferChoice::AllUserData);
  rig.Run();

  // Each of the 64 performances, 128 patches and 4 rhythm sets is checked against the image it
  // came from.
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

// Sends the performance buffer and checks that each part carries the program its bank select MSB
// points at.
TEST(Transmit, PerformanceBufferSendsEachPartWithItsPatchOrRhythm) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  FillImageRandom(rig.session.images.BuffImage, 22);
  // MSBs 87 and 121 select a patch and 86 a rhythm set; 81 selects neither, as the checks below
  // expect.
  const Byte msbs[] = {87, 86, 81, 121};
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb[] = {msbs[n % 4]};
    // Byte 4 of each part block holds the MSB the transmitter reads.
    PutBlockBytes(rig.session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, n}, 4, msb);
    // Alternating structures 0 and 1 make the patch slots filter different tone blocks.
    const Byte s[] = {static_cast<Byte>(n % 2)};
    PutBlockBytes(rig.session.images, BlockRef{Area::Patch, n, kBlockCommon, 0}, kStructureOffset, s);
  }
  rig.engine.transmitter.Open(true);
  rig.engine.transmitter.Start(TransferChoice::AllPerformanceBuffer);
  rig.Run();
  // Built after the run so that it reads the same buffer image the transmitter sent.
  const auto selected = PartsSelected(rig);

  for (const BlockDef& def : LayoutBlocks(Layout::Performance)) {
    for (int i = 0; i < def.count; ++i) {
      const BlockRef ref{Area::Performance, 0, def.code, i};
      ASSERT_EQ(InstrumentBlock(rig.instrument, ref), GetBlock(rig.session.images, ref)) << DescribeBlock(ref);
    }
  }
  // 79 and, in the next test, 18 must match the byte counts InstrumentBlock reads for patch and
  // rhythm common blocks, or the equality checks could not hold.
  const Bytes zeroPatchCommon(79, 0);
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb = msbs[n % 4];
    if (msb == 87 || msb == 121) {
      ExpectUnitSent(rig.instrument, Area::Patch, n, rig.session.images, Area::Patch, n, false, selected.get());
    } else if (msb == 86) {
      ExpectUnitSent(rig.instrument, Area::Rhythm, n, rig.session.images, Area::Rhythm, n, false, selected.get());
    } else {
      // Bank 81 is neither: the part goes alone.
      EXPECT_EQ(InstrumentBlock(rig.instrument, BlockRef{Area::Patch, n, kBlockCommon, 0}), zeroPatchCommon);
    }
  }
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 0u);
  // The loop-back's texts reach the dialog's panel.
  EXPECT_EQ(rig.engine.transmitter.View().status.rfind(" Part: 32 ", 0), 0u) << rig.engine.transmitter.View().status;
}

// Every bank select MSB a part can carry: the part's patch or rhythm set goes with it, from and
// to that part's own slot, and the other program of the part stays unsent.
TEST(Transmit, EachPartTakesTheProgramItsBankSelects) {
  enum class Sent { Patch, Rhythm, Neither };
  // Part n uses entry n % 12, so parts past the twelfth wrap around the table; MSBs 0 and 85
  // select neither program.
  const std::pair<Byte, Sent> parts[] = {
      {92, Sent::Rhythm}, {93, Sent::Patch}, {88, Sent::Rhythm}, {89, Sent::Patch},   {90, Sent::Rhythm},
      {91, Sent::Patch},  {86, Sent::Rhythm}, {87, Sent::Patch}, {120, Sent::Rhythm}, {121, Sent::Patch},
      {0, Sent::Neither}, {85, Sent::Neither},
  };
  InstrumentRig rig;
  rig.instrument.FillZero();
  FillImageRandom(rig.session.images.BuffImage, 23);
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb[] = {parts[n % std::size(parts)].first};
    PutBlockBytes(rig.session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, n}, 4, msb);
  }
  rig.engine.transmitter.Open(true);
  rig.engine.transmitter.Start(TransferChoice::AllPerformanceBuffer);
  rig.Run();
  const auto selected = PartsSelected(rig);

  const Bytes zeroPatchCommon(79, 0);
  const Bytes zeroRhythmCommon(18, 0);
  for (int n = 0; n < kPartCount; ++n) {
    // Names the one-based part in any failure message inside this loop.
    SCOPED_TRACE("part " + std::to_string(n + 1));
    const Sent sent = parts[n % std::size(parts)].second;
    if (sent == Sent::Patch) {
      ExpectUnitSent(rig.instrument, Area::Patch, n, rig.session.images, Area::Patch, n, false, selected.get());
    }
    if (sent == Sent::Rhythm) {
      ExpectUnitSent(rig.instrument, Area::Rhythm, n, rig.session.images, Area::Rhythm, n, false, selected.get());
    }
    // A part that sends only one program, or none, must leave the other program's common block in
    // its slot at zero.
    if (sent != Sent::Patch) {
      EXPECT_EQ(InstrumentBlock(rig.instrument, BlockRef{Area::Patch, n, kBlockCommon, 0}), zeroPatchCommon);
    }
    if (sent != Sent::Rhythm) {
      EXPECT_EQ(InstrumentBlock(rig.instrument, BlockRef{Area::Rhythm, n, kBlockCommon, 0}), zeroRhythmCommon);
    }
  }
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 0u);
}

TEST(Transmit, StopPreventsFurtherUnits) {
  InstrumentRig rig;
  FillImageRandom(rig.session.images.UserImage, 23);
  rig.engine.transmitter.Open(false);
  rig.engine.transmitter.Start(TransferChoice::RhythmUserBank);
  // Stops after two scheduler steps, by which point two rhythm sets have gone out.
  rig.scheduler.RunUntilIdle(2);  // rhythm sets 0 and 1
  rig.engine.transmitter.PressStopButton();
  // Read after the stop is pressed, so the following Run must add no data set to it.
  const std::size_t stored = rig.instrument.GetCounters().dataSets;
  rig.Run();
  // Each rhythm set arrives as 92 data sets, so two sets give 184.
  EXPECT_EQ(stored, 2u * 92u);
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, stored);
  EXPECT_EQ(rig.engine.transmitter.View().stopCaption, "EXIT");
  // Progress falls back to 0 once the stop has ended the transfer.
  EXPECT_EQ(rig.engine.transmitter.View().progress, 0);
}

// One write scenario: the edit mode and part that pick the temporary unit, the unit kind, where
// that unit lives in the buffer, and the user area and location it is stored to.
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
  // Random contents prove that the stored unit came from the instrument, not from the session's
  // image.
  rig.instrument.FillRandom(31);
  const Byte four[] = {0};
  // Sets the structure byte of the patch in c.slot to 0, so the refreshed patch sends Repeat16 and
  // Repeat32 blocks; the other cases write this patch too and do not read it back.
  rig.instrument.Write(ParamAddress(BlockRef{Area::Patch, c.slot, kBlockCommon, 0}, kStructureOffset), four);
  rig.session.edit.EditMode = c.mode;
  rig.session.edit.CurrentPart = c.part;

  // Write returns true when it accepts the kind and location; the transfer itself runs only in the
  // Run that follows.
  ASSERT_TRUE(rig.engine.writer.Write(c.kind, c.location));
  rig.Run();

  // The temporary unit came back from the instrument and went to the user location.
  ExpectUnitSent(rig.instrument, c.user, c.location, rig.session.images, c.temporary, c.slot, true);
  // Besides the instrument, the session must copy the same bytes from the buffer image into the
  // user image.
  const std::size_t size = LayoutSize(AreaInfo(c.user).layout);
  EXPECT_EQ(GetImageBytes(rig.session.images.UserImage, SlotImageOffset(c.user, c.location), size),
            GetImageBytes(rig.session.images.BuffImage, SlotImageOffset(c.temporary, c.slot), size));
  EXPECT_EQ(rig.engine.writer.UnitsWritten(), 1u);
  // The whole write must finish with exactly one send-queue-done report.
  EXPECT_EQ(rig.observer.sendQueueDone, 1);
}

// The case name becomes the test's suffix, e.g.
// Units/WriteTest.RefreshesTheUnitThenStoresItInUserMemory/PartRhythm.
INSTANTIATE_TEST_SUITE_P(
    Units, WriteTest,
    ::testing::Values(WriteCase{"Performance", Mode::Performance, 0, UnitKind::Performance, Area::Performance, 0, Area::UserPerformance, 63},
                      WriteCase{"PatchModePatch", Mode::Patch, 0, UnitKind::Patch, Area::Patch, kPatchModeSlot, Area::UserPatch, 5},
                      WriteCase{"PartRhythm", Mode::Performance, 3, UnitKind::Rhythm, Area::Rhythm, 3, Area::UserRhythm, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Write, SilentInstrumentWritesNothingAnywhere) {
  InstrumentRig rig;
  rig.instrument.FillRandom(32);
  // With SysEx reception off the instrument ignores the refresh request, so the writer times out.
  rig.instrument.SetReceiveExclusive(false);
  FillImageRandom(rig.session.images.BuffImage, 33);
  const Bytes user = rig.session.images.UserImage;
  ASSERT_TRUE(rig.engine.writer.Write(UnitKind::Performance, 10));
  rig.Run();
  EXPECT_EQ(rig.session.images.UserImage, user);
  EXPECT_EQ(rig.engine.writer.UnitsWritten(), 0u);
  EXPECT_NE(rig.observer.LastStatus(StatusPanel::Transfer).find("No reply"), std::string::npos);
  // Location 4 is past the last user rhythm set, so Write refuses it without starting anything.
  EXPECT_FALSE(rig.engine.writer.Write(UnitKind::Rhythm, 4)) << "there are only four user rhythm sets";
}

TEST(PanelEdit, ReachesBuffImageThroughTheApplyTimerWithoutEcho) {
  InstrumentRig rig;
  const BlockRef tone{Area::Patch, 5, kBlockRepeat32, 1};
  const Address address = ParamAddress(tone, 10);
  const Byte digits[] = {0x0C, 0x03};
  // Simulates a front-panel edit: the instrument sends a DT1 for two bytes at offset 10 of tone 1
  // in patch slot 5.
  rig.instrument.PanelEdit(address, digits);
  // A zero advance runs only what is due now: the frame is handed to the dispatcher but not yet
  // applied.
  rig.scheduler.AdvanceBy(Micros{0});  // the frame arrives
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 1u);
  EXPECT_EQ(GetBlockBytes(rig.session.images, tone, 10, 2), (Bytes{0, 0})) << "applied inside the input event";

  // The apply timer fires after kApplyDelay and writes the queued change into the buffer image.
  rig.scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  EXPECT_EQ(GetBlockBytes(rig.session.images, tone, 10, 2), (Bytes{0x0C, 0x03}));
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 0u);
  ASSERT_EQ(rig.observer.applied.size(), 1u);
  EXPECT_EQ(rig.observer.applied[0].location, (ParamLocation{tone, 10}));
  // Applying a change that came from the instrument must not send it back; the empty sent log and
  // the instrument's zero data-set count both prove it.
  EXPECT_EQ(rig.session.link.SentLog().Size(), 0u) << "something was sent back";
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, 0u);
  ASSERT_FALSE(rig.spy.empty());
  EXPECT_EQ(rig.spy.back().rfind(" Syx: 12,20,22,A,C,3,", 0), 0u) << rig.spy.back();
  // If SuppressSend were set while applying, it has to be cleared again afterwards.
  EXPECT_FALSE(rig.session.edit.SuppressSend);
}

TEST(PanelEdit, ABurstIsAppliedInOneTickInOrder) {
  InstrumentRig rig;
  const BlockRef common{Area::Performance, 0, kBlockCommon, 0};
  // Three edits to the same parameter before any timer runs, with values 1, 2 and 3.
  for (Byte v = 1; v <= 3; ++v) {
    const Byte value[] = {v};
    rig.instrument.PanelEdit(ParamAddress(common, 20), value);
  }
  rig.scheduler.AdvanceBy(Micros{0});
  EXPECT_EQ(rig.engine.dispatcher.PendingCount(), 3u);
  rig.scheduler.AdvanceBy(Dispatcher::kApplyDelay);
  // All three are applied in arrival order in one tick, so the last value, 3, wins.
  EXPECT_EQ(GetBlockBytes(rig.session.images, common, 20, 1), (Bytes{3}));
  EXPECT_EQ(rig.observer.applied.size(), 3u);
}

TEST(Identity, AnotherDeviceIdIsUsedByEveryLaterFrame) {
  InstrumentRig rig;
  rig.instrument.FillRandom(41);
  // 0x11 is 17; the caption below shows it as 18.
  rig.instrument.SetDeviceId(0x11);
  rig.engine.dispatcher.SendIdentityRequest();
  // Nothing has been delivered yet, so the link still reports off-line.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Online), "OFF-LINE");
  rig.Run();

  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Online), "ON-LINE");
  EXPECT_EQ(rig.engine.dispatcher.Caption(), "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 18");
  EXPECT_EQ(rig.session.link.DeviceId(), 0x11);
  // The reply asks for the System common block, with the new id, and the instrument answers.
  const BlockRef system{Area::System, 0, kBlockCommon, 0};
  // The System common block in the image matches the instrument, so the request that followed the
  // identity reply used the new id.
  EXPECT_EQ(GetBlock(rig.session.images, system), InstrumentBlock(rig.instrument, system));
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
  rig.Run();
  EXPECT_EQ(rig.engine.receiver.View().status, "Received!");
  // Byte 2 of every frame the session sent holds the device id, and each must carry 0x11.
  for (const Bytes& frame : rig.session.link.SentLog().Frames()) ASSERT_EQ(frame[2], 0x11);
}

TEST(Identity, AReplyEndsTheRunningTransfer) {
  InstrumentRig rig;
  rig.instrument.FillRandom(42);
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PatchUserBank);
  // Ten scheduler steps leave the patch bank transfer part way through when the identity request
  // goes out.
  rig.scheduler.RunUntilIdle(10);
  rig.engine.dispatcher.SendIdentityRequest();
  rig.Run();
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "EXIT");
  // Fewer than twenty requests in total shows the identity reply stopped the bank transfer instead
  // of letting it run on.
  EXPECT_LT(rig.instrument.GetCounters().requests, 20u);
}

// Each request is asked three times, each time after a wait that follows from the cable time
// of its reply; then the chain ends with the text that names it, and nothing is left running.
TEST(Timeout, SilentInstrumentIsAskedThreeTimesThenTheChainEndsWithATextNamingTheRequest) {
  InstrumentRig rig;
  rig.instrument.SetReceiveExclusive(false);
  std::size_t requests = 0;
  // The cable keeps a reference to rig.outgoing, so a filter set after construction still applies.
  // Byte 5 is the command; each RQ1 adds one to the count.
  rig.outgoing = [&](const Bytes& frame) {
    requests += frame[5] == kCommandRQ1;
    return true;
  };
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PerformanceUserBank);
  // The wait w follows from a request of kRQ1Length bytes and a 53-byte block reply, bounded by
  // the default time-out.
  const Micros wait = ReplyWait(kRQ1Length, 53 + kDT1Overhead, Micros{0}, kDefaultReplyTimeout);
  EXPECT_LT(wait, Micros{300'000}) << "a small block waits far less than the time-out";
  // Asked at 0, after the wait, and after twice the wait again; then four times the wait.
  rig.scheduler.AdvanceBy(3 * wait - Micros{1});
  EXPECT_EQ(requests, 2u);
  rig.scheduler.AdvanceBy(Micros{1});
  EXPECT_EQ(requests, 3u);
  // The last wait is 4w, so up to 3w + 4w - 1 the chain is still waiting and the dialog still
  // offers STOP.
  rig.scheduler.AdvanceBy(4 * wait - Micros{1});
  EXPECT_EQ(requests, 3u);
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "STOP");
  rig.scheduler.AdvanceBy(Micros{1});
  const TransferDialogView& view = rig.engine.receiver.View();
  EXPECT_EQ(view.status, " No reply to the request for user performance 1 common (20 00 00 00, 53 bytes) - transfer stopped");
  EXPECT_EQ(view.stopCaption, "EXIT");
  EXPECT_FALSE(view.completed);
  EXPECT_EQ(requests, 3u);
  // Three requests mean two repeats of the first one.
  EXPECT_EQ(rig.engine.chain.RequestsRepeated(), 2u);
  EXPECT_FALSE(rig.engine.chain.Waiting());
  EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
  rig.Run();
  // No timer is left behind once the chain has ended.
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u);
}

TEST(Timeout, TheSettingBoundsEachWaitAndTheStatusBarReportsWithoutADialog) {
  InstrumentRig rig;
  rig.instrument.FillRandom(43);
  // With a 100 ms cap every wait is 100 ms: requests at 0, 100 and 200 ms, giving up at 300 ms,
  // which the two advances below straddle.
  rig.engine.chain.SetReplyTimeout(Micros{100'000});  // below the first wait: every wait is 100 ms
  // Byte 8 is the third address byte; every reply for the block whose address has 0x02 there is
  // dropped.
  rig.tamper = [](Bytes& frame) { return frame[8] != 0x02; };  // the EQ reply gets lost, every time
  // Started on the chain directly, without a dialog, so the failure text lands in the status bar.
  rig.engine.chain.Start(ChainMode::OneUnit, BlockRef{Area::System, 0, kBlockCommon, 0});
  rig.scheduler.AdvanceBy(Micros{299'999});
  EXPECT_TRUE(rig.engine.chain.Waiting());
  rig.scheduler.AdvanceBy(Micros{1});
  EXPECT_FALSE(rig.engine.chain.Waiting());
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer),
            " No reply to the request for system EQ (00 00 02 00, 33 bytes) - transfer stopped");
  EXPECT_EQ(rig.observer.sendQueueDone, 1);
}

TEST(Checksum, WrongChecksumIsDroppedAndCounted) {
  InstrumentRig rig;
  const BlockRef chorus{Area::Performance, 0, kBlockChorus, 0};
  // A 52-byte chorus block and a one-byte data set, each with the bit flipped in the byte before
  // the frame's end, which holds the checksum.
  Bytes block = *BuildDT1(0x10, ParamAddress(chorus, 0), Bytes(52, 0x55));
  block[block.size() - 2] ^= 0x01;
  Bytes single = *BuildDT1(0x10, ParamAddress(chorus, 3), Bytes{0x22});
  single[single.size() - 2] ^= 0x01;
  rig.fromInstrument.Deliver(MidiMessage{block});
  rig.fromInstrument.Deliver(MidiMessage{single});
  rig.Run();
  // Neither frame reached the image, which stays at its initial zeros.
  EXPECT_EQ(GetBlock(rig.session.images, chorus), Bytes(52, 0));
  EXPECT_EQ(rig.engine.dispatcher.BadChecksumCount(), 2u);
  EXPECT_EQ(rig.observer.rejectedCount, 2u);
  EXPECT_TRUE(rig.observer.applied.empty());
  // The first rejection's text gives the size, the address and the running count.
  EXPECT_EQ(rig.observer.rejected[0], " Checksum error: 64-byte data set at 10 00 04 00 dropped (1 so far)");
}

// A spoilt reply is asked for again at once. Spoilt once, the transfer goes on; spoilt every
// time, the chain ends after the third answer with the checksum text.
TEST(Checksum, ASpoiltReplyIsAskedForAgainAtOnce) {
  struct Case {
    int spoilt;  // how many of the replies for user rhythm set 3's common block are spoilt
    bool completes;
  };
  // Spoiling one or two replies still leaves a good third answer; spoiling all three ends the
  // chain.
  for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
    SCOPED_TRACE(c.spoilt);
    InstrumentRig rig;
    rig.instrument.FillRandom(44);
    int spoiltSoFar = 0;
    rig.tamper = [&](Bytes& frame) {
      // The reply for user rhythm set 3's common block, at 40 20 00 00.
      if (frame[6] == 0x40 && frame[7] == 0x20 && frame[8] == 0x00 && frame[9] == 0x00 && spoiltSoFar < c.spoilt) {
        frame[frame.size() - 2] ^= 0x01;
        ++spoiltSoFar;
      }
      return true;
    };
    rig.engine.receiver.Open(false);
    rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
    const Micros start = rig.scheduler.Now();
    rig.Run();
    const TransferDialogView& view = rig.engine.receiver.View();
    // Repeats stop at two, since the third spoilt answer ends the chain rather than asking again.
    EXPECT_EQ(rig.engine.chain.RequestsRepeated(), static_cast<std::size_t>(std::min(c.spoilt, 2)));
    // No wait was spent: the repeats went out as soon as the spoilt answers came.
    EXPECT_EQ(rig.scheduler.Now(), start);
    if (c.completes) {
      EXPECT_TRUE(view.completed);
      // Four rhythm sets of 92 blocks each, plus one extra request per spoilt reply.
      EXPECT_EQ(rig.instrument.GetCounters().requests, 4u * 92u + static_cast<std::size_t>(c.spoilt));
      EXPECT_EQ(GetBlock(rig.session.images, BlockRef{Area::UserRhythm, 2, kBlockCommon, 0}),
                InstrumentBlock(rig.instrument, BlockRef{Area::UserRhythm, 2, kBlockCommon, 0}));
    } else {
      // Sets 1 and 2 finished (2 × 92); set 3's common block was asked three times, and then the
      // chain stopped.
      EXPECT_EQ(rig.instrument.GetCounters().requests, 2u * 92u + 3u);
      EXPECT_EQ(view.status, " Checksum error in the reply for user rhythm 3 common (40 20 00 00) - transfer stopped");
      EXPECT_EQ(view.stopCaption, "EXIT");
      // The spoilt block never reached the image, which keeps its 18 zero bytes.
      EXPECT_EQ(GetBlock(rig.session.images, BlockRef{Area::UserRhythm, 2, kBlockCommon, 0}), Bytes(18, 0));
    }
  }
}

TEST(Identity, ALostReplyIsAskedForAgain) {
  InstrumentRig rig;
  int identityReplies = 0;
  // The && stops the counter from moving on other frames; only the first frame with byte 1 equal
  // to 0x7E is dropped.
  rig.tamper = [&](Bytes& frame) { return !(frame[1] == 0x7E && ++identityReplies == 1); };
  rig.engine.dispatcher.SendIdentityRequest();
  rig.Run();
  EXPECT_TRUE(rig.engine.dispatcher.Online());
  EXPECT_EQ(rig.instrument.GetCounters().identityRequests, 2u);
  EXPECT_EQ(rig.engine.dispatcher.IdentityRepeats(), 1u);
  EXPECT_FALSE(rig.engine.dispatcher.AwaitingIdentity());
}

TEST(Identity, ASilentInstrumentIsAskedThreeTimesThenGivenUp) {
  InstrumentRig rig;
  // Drops every frame with byte 1 equal to 0x7E, so no identity reply ever arrives.
  rig.tamper = [](Bytes& frame) { return frame[1] != 0x7E; };
  bool gaveUp = false;
  rig.engine.dispatcher.SetNoIdentityHandler([&] { gaveUp = true; });
  rig.engine.dispatcher.SendIdentityRequest();
  rig.Run();
  EXPECT_TRUE(gaveUp);
  EXPECT_FALSE(rig.engine.dispatcher.Online());
  EXPECT_EQ(rig.instrument.GetCounters().identityRequests, 3u);
  // Giving up leaves no pending timer.
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u);
}

// A transmit with verification: a user image with patches of every structure, sent to an
// instrument that starts empty.
struct VerifyRig : InstrumentRig {
  VerifyRig() {
    instrument.FillZero();
    FillImageRandom(session.images.UserImage, 61);
    for (int u = 0; u < 128; ++u) {
      // Same 0, 1, 7 cycle of structures as the transmit test, so every structure is sent and read
      // back.
      const Byte s[] = {static_cast<Byte>(u % 3 == 2 ? 7 : u % 3)};
      PutBlockBytes(session.images, BlockRef{Area::UserPatch, u, kBlockCommon, 0}, kStructureOffset, s);
    }
  }
  void Transmit(TransferChoice choice) {
    engine.transmitter.Open(false);
    // Verification must be switched on before Start, which sends the chosen data and then reads it
    // back.
    engine.transmitter.SetVerify(true);
    engine.transmitter.Start(choice);
    Run();
  }
  // Counts the data sets on their way to the instrument and drops those `lose` picks.
  void LoseDataSets(std::function<bool(std::size_t number, const Address& address)> lose) {
    // Replaces the rig's outgoing filter; frames other than DT1 pass uncounted. Numbers start at 1
    // in sending order, and bytes 6 to 9 form the address.
    outgoing = [this, lose = std::move(lose)](const Bytes& frame) {
      if (frame[5] != kCommandDT1) return true;
      ++dataSets;
      return !lose(dataSets, Address{frame[6], frame[7], frame[8], frame[9]});
    };
  }
  std::size_t dataSets = 0;
};

TEST(Verify, FindsAndRepairsTheBlocksTheInstrumentLost) {
  VerifyRig rig;
  const std::set<std::size_t> lost{5, 500, 1000, 1001, 4321};
  // The instrument itself loses the data sets whose numbers are in lost, five of them, while the
  // cable passes everything.
  rig.instrument.SetLosses(0, {}, lost);
  rig.LoseDataSets([](std::size_t, const Address&) { return false; });  // counts them
  rig.Transmit(TransferChoice::AllUserData);
  EXPECT_EQ(rig.instrument.GetCounters().dataSetsLost, lost.size());

  for (int u = 0; u < 64; ++u) ExpectUnitSent(rig.instrument, Area::UserPerformance, u, rig.session.images, Area::UserPerformance, u);
  for (int u = 0; u < 128; ++u) ExpectUnitSent(rig.instrument, Area::UserPatch, u, rig.session.images, Area::UserPatch, u);
  for (int u = 0; u < 4; ++u) ExpectUnitSent(rig.instrument, Area::UserRhythm, u, rig.session.images, Area::UserRhythm, u);
  const auto& result = rig.engine.transmitter.Verification();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->verified);
  EXPECT_EQ(result->resent, lost.size());
  // Every block sent was read back once, and the repaired ones once more.
  EXPECT_EQ(rig.instrument.GetCounters().requests, result->blocks + lost.size());
  // Every block went out once, and each of the five lost ones once more after the read-back found
  // it.
  EXPECT_EQ(rig.dataSets, result->blocks + lost.size());
  const TransferDialogView& view = rig.engine.transmitter.View();
  EXPECT_EQ(view.status, " Verified: " + std::to_string(result->blocks) + " blocks read back and equal (5 sent again)");
  EXPECT_TRUE(view.completed);
  EXPECT_EQ(view.stopCaption, "EXIT");
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u);
}

TEST(Verify, NamesTheBlocksThatWouldNotTakeAfterTwoMoreSendings) {
  VerifyRig rig;
  const BlockRef stuck{Area::UserRhythm, 1, kBlockRepeat16, 60};  // key 81, past the carry into A2
  const Address address = ParamAddress(stuck, 0);
  std::size_t tries = 0;
  // Every DT1 to the stuck address is dropped, and tries counts each one.
  rig.LoseDataSets([&](std::size_t, const Address& a) { return a == address && ++tries > 0; });
  rig.Transmit(TransferChoice::RhythmUserBank);

  const auto& result = rig.engine.transmitter.Verification();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->verified);
  EXPECT_EQ(result->failed, std::vector<BlockRef>{stuck});
  // One sending and two repeats, after which the block is reported as failed.
  EXPECT_EQ(tries, 3u) << "sent once and then twice more, never again";
  EXPECT_EQ(rig.engine.transmitter.View().status,
            " Not verified: user rhythm 2 tone 81 (40 11 08 00) would not take");
  EXPECT_FALSE(rig.engine.transmitter.View().completed);
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u);
}

TEST(Verify, AnInstrumentThatStopsAnsweringEndsTheVerificationWithTheTimeoutText) {
  VerifyRig rig;
  // Every DT1 coming back is dropped, so the first read-back never gets an answer.
  rig.tamper = [](Bytes& frame) { return frame[5] != kCommandDT1; };  // no read-back answer arrives
  rig.Transmit(TransferChoice::RhythmUserBank);
  const auto& result = rig.engine.transmitter.Verification();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->verified);
  EXPECT_EQ(rig.engine.transmitter.View().status,
            " No reply to the request for user rhythm 1 common (40 00 00 00, 18 bytes) - transfer stopped (2 requests repeated)");
  // Only the first block's read-back is asked, three times, before verification ends.
  EXPECT_EQ(rig.instrument.GetCounters().requests, 3u);
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u);
}

// A read-back whose answers come only after the third wait has given up: the answers, whole
// block or part of one, change no image and reach no window.
TEST(Verify, AReadBackAnsweredAfterItGaveUpChangesNoImage) {
  // Offset 0 reads the whole common block; offset 20 reads four bytes from the middle of it.
  for (const std::size_t offset : {std::size_t{0}, std::size_t{20}}) {
    InstrumentRig rig;
    rig.instrument.FillRandom(17);
    const BlockRef block{Area::UserPatch, 3, kBlockCommon, 0};
    const std::size_t size = offset == 0 ? static_cast<std::size_t>(BlockOf(block).size) : 4;
    const Address address = ParamAddress(block, static_cast<int>(offset));
    // Asked after waits of w, 2w and 4w; every answer comes after the last of them.
    const Micros wait = ReplyWait(kRQ1Length, size + kDT1Overhead, Micros{0}, kDefaultReplyTimeout);
    // Requests go at 0, w and 3w and the chain gives up at 7w; a latency of 7w + 1 ms makes even
    // the first answer arrive after that.
    rig.instrument.SetReplyLatency(7 * wait + Micros{1000});
    const Bytes user = rig.session.images.UserImage;
    const Bytes buff = rig.session.images.BuffImage;
    int answers = 0;
    std::vector<std::string> failures;
    // The callback gets data on success and a null pointer with a failure text otherwise; exactly
    // one failure and no data must come.
    rig.engine.chain.ReadBack(address, size, "the read-back", [&](const Bytes* data, const std::string& failure) {
      if (data) ++answers;
      else failures.push_back(failure);
    });
    rig.Run();
    EXPECT_EQ(rig.instrument.GetCounters().requests, 3u);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(rig.session.images.UserImage, user) << "offset " << offset;
    EXPECT_EQ(rig.session.images.BuffImage, buff);
    EXPECT_TRUE(rig.observer.stored.empty());
    EXPECT_TRUE(rig.observer.applied.empty());
  }
}

TEST(Verify, AWriteToUserMemoryIsReadBackAndRepaired) {
  InstrumentRig rig;
  rig.instrument.FillRandom(71);
  const Byte tones[] = {0};
  // Structure 0 for the patch-mode patch, so its Repeat16 and Repeat32 blocks are written and read
  // back.
  rig.instrument.Write(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, kStructureOffset), tones);
  rig.session.edit.EditMode = Mode::Patch;
  bool lostOne = false;
  rig.outgoing = [&](const Bytes& frame) {
    // The first data set to user patch 10's tone 3 gets lost.
    const bool target = frame[5] == kCommandDT1 && frame[6] == 0x30 && frame[7] == 9 && frame[8] == 0x24;
    // The assignment sets lostOne and yields true, so the negation drops this first frame and lets
    // every later one through.
    if (target && !lostOne) return !(lostOne = true);
    return true;
  };
  // The third argument turns on the read-back after the write.
  ASSERT_TRUE(rig.engine.writer.Write(UnitKind::Patch, 9, /*verify=*/true));
  rig.Run();
  EXPECT_TRUE(lostOne);
  ExpectUnitSent(rig.instrument, Area::UserPatch, 9, rig.session.images, Area::Patch, kPatchModeSlot, true);
  const auto& result = rig.engine.writer.Verification();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->verified);
  EXPECT_EQ(result->resent, 1u);
  // Exactly one block needed sending again, which the status text reports next to the blocks read
  // back.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer), " Verified: 9 blocks read back and equal (1 sent again)");
}

}  // namespace
}  // namespace brenmar::testing
