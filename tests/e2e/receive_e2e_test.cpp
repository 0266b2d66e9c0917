/*
 * End-to-end tests that drive the receive dialog, the request chain and the bank-name walk against
 * a virtual instrument inside an InstrumentRig. They then compare the editor's images, the
 * observer's records and the instrument's counters. Helpers shape random instrument memory and
 * work out, from that memory alone, the set of blocks each transfer choice must fetch, so a test
 * can check that exactly that set arrives once and nothing else is written. Each test builds its
 * rig, writes the instrument's memory first, starts a transfer, then calls Run to drain the
 * scheduler before asserting. Further cases cover lost and late answers, STOP, name tables, copy
 * modes and the short chains of single windows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/banks/program_kinds.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

// Offset of the patch structure byte within a common block; ShapeInstrument writes it and AddPatch
// reads it. It sits just after the 12 name bytes and the category byte that the bank-name test
// reads.
constexpr int kStructureOffset = 13;

struct RefLess {
  // Orders refs by area, then slot, block and index, so the set treats two refs as equal only when
  // all four fields match; a block added twice is kept once.
  bool operator()(const BlockRef& a, const BlockRef& b) const {
    return std::tie(a.area, a.slot, a.block, a.index) < std::tie(b.area, b.slot, b.block, b.index);
  }
};
using BlockSet = std::set<BlockRef, RefLess>;

// Visits every block the layouts define: each area from AllAreas, each of its slots, each block
// definition of its layout and each repeat index below the definition's count.
template <typename Visit>
void ForEveryBlock(Visit visit) {
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int i = 0; i < def.count; ++i) visit(BlockRef{area.area, slot, def.code, i});
      }
    }
  }
}

// Reads one byte of the instrument's memory at the given offset of a block; at(0) throws if the
// read returns nothing.
Byte ReadByte(const VirtualInstrument& instrument, const BlockRef& ref, int offset) {
  return instrument.Read(ParamAddress(ref, offset), 1).at(0);
}

// Random memory with every patch structure and every part kind present, so that each branch of
// the chains is walked: structures 0 (tones), 1 (S-Keys) and 5 (nothing more); parts on a patch
// bank (87), rhythm banks (86, 120) and a bank that selects nothing (81).
void ShapeInstrument(VirtualInstrument& instrument, std::uint32_t seed) {
  // Random fill first, then the bytes the chains branch on are overwritten, so the walk does not
  // depend on what the seed happened to produce.
  instrument.FillRandom(seed);
  const Byte structures[] = {0, 1, 5};
  // Structures cycle by slot: user patch 0 gets 0, 1 gets 1, 2 gets 5, 3 gets 0 again, and so on.
  for (int u = 0; u < 128; ++u) {
    const Byte s[] = {structures[u % 3]};
    instrument.Write(ParamAddress(BlockRef{Area::UserPatch, u, kBlockCommon, 0}, kStructureOffset), s);
  }
  // The bound is inclusive, so the slot at kPatchModeSlot is shaped as well as every slot below
  // it.
  for (int p = 0; p <= kPatchModeSlot; ++p) {
    const Byte s[] = {structures[p % 3]};
    instrument.Write(ParamAddress(BlockRef{Area::Patch, p, kBlockCommon, 0}, kStructureOffset), s);
  }
  // Offset 4 of a part block is read back as its bank select MSB. With n % 4, part 0 gets 86
  // (rhythm), 1 gets 87 (patch), 2 gets 81 (nothing) and 3 gets 120 (rhythm); with 32 parts the
  // last part, 31, lands on 120, so a rhythm set with effects follows it.
  const Byte msbs[] = {86, 87, 81, 120};
  for (int n = 0; n < kPartCount; ++n) {
    const Byte msb[] = {msbs[n % 4]};
    instrument.Write(ParamAddress(BlockRef{Area::Performance, 0, kBlockRepeat32, n}, 4), msb);
  }
}

// Adds, for one slot, every instance of each layout block the predicate accepts; a repeated block
// contributes def.count refs, indices 0 to count-1.
void AddUnit(BlockSet& set, Area area, int slot, const std::function<bool(const BlockDef&)>& wanted) {
  for (const BlockDef& def : LayoutBlocks(AreaInfo(area).layout)) {
    if (!wanted(def)) continue;
    for (int i = 0; i < def.count; ++i) set.insert(BlockRef{area, slot, def.code, i});
  }
}

// The structure comes from the instrument, not from the editor's images, so the expectation stays
// independent of what the transfer stored.
void AddPatch(BlockSet& set, const VirtualInstrument& instrument, Area area, int slot) {
  const Byte structure = ReadByte(instrument, BlockRef{area, slot, kBlockCommon, 0}, kStructureOffset);
  AddUnit(set, area, slot, [&](const BlockDef& def) {
    // Codes up to kBlockReverb are always taken: the common block and the three effects in the
    // tests' own counts. Structure 0 adds the TMT and tone blocks, structure 1 the S-Key blocks,
    // and any other value, such as 5, adds nothing more.
    if (def.code <= kBlockReverb) return true;
    if (structure == 0) return def.code == kBlockRepeat16 || def.code == kBlockRepeat32;
    if (structure == 1) return def.code == kBlockSKey;
    return false;
  });
}

// The blocks each Receive choice fetches, worked out from the instrument's memory alone.
BlockSet ExpectedBlocks(TransferChoice choice, const VirtualInstrument& instrument) {
  // Kept as a set, so a block listed by two routes counts once and expected.size() is the number
  // of distinct requests.
  BlockSet set;
  const auto all = [](const BlockDef&) { return true; };
  // For user patches the structure decides which blocks come; user performances and rhythm sets
  // are taken whole.
  const auto users = [&](Area area, int count) {
    for (int u = 0; u < count; ++u) {
      if (area == Area::UserPatch) {
        AddPatch(set, instrument, area, u);
      } else {
        AddUnit(set, area, u, all);
      }
    }
  };
  switch (choice) {
    case TransferChoice::PerformanceUserBank: users(Area::UserPerformance, 64); break;
    case TransferChoice::PatchUserBank: users(Area::UserPatch, 128); break;
    case TransferChoice::RhythmUserBank: users(Area::UserRhythm, 4); break;
    case TransferChoice::AllUserData:
      users(Area::UserPerformance, 64);
      users(Area::UserPatch, 128);
      users(Area::UserRhythm, 4);
      break;
    case TransferChoice::AllPerformanceBuffer:
      // The whole performance unit comes first, then each part's program is added according to its
      // own bank select MSB.
      AddUnit(set, Area::Performance, 0, all);
      for (int n = 0; n < kPartCount; ++n) {
        // The MSB is read back from the instrument, so this switch follows whatever
        // ShapeInstrument or a test wrote there.
        const Byte msb = ReadByte(instrument, BlockRef{Area::Performance, 0, kBlockRepeat32, n}, 4);
        switch (KindOfBankSelect(msb)) {
          case ProgramKind::Rhythm:
            // A part's rhythm comes without its effects, except after the last part.
            AddUnit(set, Area::Rhythm, n, [&](const BlockDef& def) {
              // Every rhythm part takes its common and its 88 tone blocks (89 blocks); only the
              // last part also takes the effect blocks.
              return def.code == kBlockCommon || def.code == kBlockRepeat16 || n == kPartCount - 1;
            });
            break;
          // The structure is read from Patch slot n, which ShapeInstrument set from structures[n %
          // 3].
          case ProgramKind::Patch: AddPatch(set, instrument, Area::Patch, n); break;
          case ProgramKind::None: break;  // a bank that selects nothing: the part alone
        }
      }
      break;
    case TransferChoice::None: break;
  }
  return set;
}

// Every block fetched equals the instrument's memory; every other block is untouched (zero).
void ExpectImagesMatch(const InstrumentRig& rig, const BlockSet& covered) {
  // Counts every mismatch but reports only the first five, so a badly wrong transfer does not
  // flood the log; the final EXPECT_EQ still shows the total.
  int mismatches = 0;
  ForEveryBlock([&](const BlockRef& ref) {
    const Bytes image = GetBlock(rig.session.images, ref);
    // A fetched block must equal the instrument's bytes over the block's full size. Any other
    // block must read as zeros, which holds only if the images start zeroed, so a stray write
    // shows up.
    const bool fetched = covered.count(ref) > 0;
    const Bytes expected =
        fetched ? rig.instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size)) : Bytes(image.size(), 0);
    if (image != expected && ++mismatches <= 5) {
      ADD_FAILURE() << DescribeBlock(ref) << (fetched ? " differs from the instrument" : " was written but not requested");
    }
  });
  EXPECT_EQ(mismatches, 0);
}

// One parameter per Receive choice; name becomes the test's suffix through the instantiation's
// name generator.
struct ReceiveCase {
  TransferChoice choice;
  const char* name;
};

class ReceiveChoiceTest : public ::testing::TestWithParam<ReceiveCase> {};

// Seed 1234 fixes the random memory; the expected set is computed before the transfer runs, from
// the instrument alone.
TEST_P(ReceiveChoiceTest, ImagesEqualInstrumentAndEveryBlockIsRequestedOnce) {
  InstrumentRig rig;
  ShapeInstrument(rig.instrument, 1234);
  const BlockSet expected = ExpectedBlocks(GetParam().choice, rig.instrument);

  // The argument is performanceBufferEnabled; it is true here, and every test that starts
  // AllPerformanceBuffer opens the dialog this way.
  rig.engine.receiver.Open(/*performanceBufferEnabled=*/true);
  rig.engine.receiver.Start(GetParam().choice);
  rig.Run();

  ExpectImagesMatch(rig, expected);
  // The instrument's request count, the chain's sent count and the expected set must all agree, so
  // no block was asked for twice or skipped. No request may be left unanswered either.
  EXPECT_EQ(rig.instrument.GetCounters().requests, expected.size());
  EXPECT_EQ(rig.instrument.GetCounters().unansweredRequests, 0u);
  EXPECT_EQ(rig.engine.chain.RequestsSent(), expected.size());
  const TransferDialogView& view = rig.engine.receiver.View();
  // On completion the dialog shows "Received!", the stop button reads EXIT and the chain is back
  // in Idle.
  EXPECT_EQ(view.status, "Received!");
  EXPECT_EQ(view.stopCaption, "EXIT");
  EXPECT_FALSE(view.running);
  EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
  // While the dialog is open the status bar's transfer panel is left alone.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer), "<none>");
  // The scheduler must be empty, so no reply time-out outlives the transfer.
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u) << "a reply time-out was left behind";
}

INSTANTIATE_TEST_SUITE_P(Choices, ReceiveChoiceTest,
                         ::testing::Values(ReceiveCase{TransferChoice::PerformanceUserBank, "PerformanceUserBank"},
                                           ReceiveCase{TransferChoice::PatchUserBank, "PatchUserBank"},
                                           ReceiveCase{TransferChoice::RhythmUserBank, "RhythmUserBank"},
                                           ReceiveCase{TransferChoice::AllPerformanceBuffer, "AllPerformanceBuffer"},
                                           ReceiveCase{TransferChoice::AllUserData, "AllUserData"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lossy link: the instrument loses answers on their way out. Each lost answer costs one
// repeat of its request; three lost in a row end the transfer.
struct LossCase {
  // everyNth and listed go straight to SetLosses; completes says whether the transfer is expected
  // to finish.
  const char* name;
  std::size_t everyNth;
  std::set<std::size_t> listed;
  bool completes;
};

class LossyLinkTest : public ::testing::TestWithParam<LossCase> {};

TEST_P(LossyLinkTest, AllUserDataCompletesByteExactWithTheRepeatsCounted) {
  InstrumentRig rig;
  ShapeInstrument(rig.instrument, 4321);
  const BlockSet expected = ExpectedBlocks(TransferChoice::AllUserData, rig.instrument);
  rig.instrument.SetLosses(GetParam().everyNth, GetParam().listed, {});
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::AllUserData);
  rig.Run();

  const TransferDialogView& view = rig.engine.receiver.View();
  const std::size_t lost = rig.instrument.GetCounters().repliesLost;
  EXPECT_EQ(rig.scheduler.PendingCount(), 0u) << "something was left running";
  EXPECT_FALSE(view.running);
  // Three losses in a row end the transfer: the first request, for user performance 1's common
  // block, loses three answers in a row, so exactly three replies are lost and nothing completes.
  if (!GetParam().completes) {
    EXPECT_FALSE(view.completed);
    EXPECT_EQ(lost, 3u);
    EXPECT_EQ(view.status, " No reply to the request for user performance 1 common (20 00 00 00, 53 bytes) - transfer stopped");
    return;
  }
  // A completing case must have lost at least one answer, or it would not exercise repeats.
  ASSERT_GT(lost, 0u);
  ExpectImagesMatch(rig, expected);
  EXPECT_TRUE(view.completed);
  // The status counts repeats, singular for one: one lost answer gives "Received! (1 request
  // repeated)", two give "(2 requests repeated)".
  EXPECT_EQ(view.status, "Received! (" + std::to_string(lost) + (lost == 1 ? " request" : " requests") + " repeated)");
  EXPECT_EQ(rig.engine.chain.RequestsRepeated(), lost);
  EXPECT_EQ(rig.engine.chain.RequestsSent(), expected.size());
  // Each lost answer costs one extra request at the instrument, while the chain's RequestsSent
  // counts first requests only and so matches the expected set.
  EXPECT_EQ(rig.instrument.GetCounters().requests, expected.size() + lost);
}

// TheFirstThreeTimes is the one case that does not complete: answers 1, 2 and 3 belong to the same
// first request and its two repeats.
INSTANTIATE_TEST_SUITE_P(
    Losses, LossyLinkTest,
    ::testing::Values(LossCase{"EverySeventh", 7, {}, true}, LossCase{"EverySecond", 2, {}, true},
                      LossCase{"TheFirstTwice", 0, {1, 2}, true}, LossCase{"ABurstLateOn", 0, {5000, 5001}, true},
                      LossCase{"OneNearTheEnd", 0, {8000}, true}, LossCase{"TheFirstThreeTimes", 0, {1, 2, 3}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An instrument slower than the wait: every request is asked again, and both answers come. The
// first moves the chain; the second is recognised and dropped, so each block is stored once.
TEST(LossyLink, ALateAnswerAndTheAnswerToItsRepeatMoveTheChainOnce) {
  InstrumentRig rig;
  rig.instrument.FillRandom(5);
  // A 100 ms wait against 150 ms of latency: every request times out before its answer arrives, so
  // each is repeated once, and then both the late answer and the answer to the repeat come in.
  rig.engine.chain.SetReplyTimeout(Micros{100'000});
  rig.instrument.SetReplyLatency(Micros{150'000});
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
  rig.Run();

  // 4 user rhythm sets of 92 blocks is 368. Each block is sent once, repeated once and has one
  // duplicate dropped, and the instrument sends 736 frames.
  const std::size_t blocks = 4u * 92u;
  EXPECT_TRUE(rig.engine.receiver.View().completed);
  EXPECT_EQ(rig.engine.chain.RequestsSent(), blocks);
  EXPECT_EQ(rig.engine.chain.RequestsRepeated(), blocks);
  EXPECT_EQ(rig.engine.chain.DuplicatesDropped(), blocks);
  EXPECT_EQ(rig.instrument.GetCounters().framesSent, 2 * blocks);
  // The stored count equals the block count, so no duplicate answer reached the store.
  EXPECT_EQ(rig.observer.stored.size(), blocks) << "a block was stored twice";
  BlockSet covered;
  // Every user rhythm set is fetched whole, so the covered set is every block of slots 0 to 3.
  for (int u = 0; u < 4; ++u) AddUnit(covered, Area::UserRhythm, u, [](const BlockDef&) { return true; });
  ExpectImagesMatch(rig, covered);
}

// A late second answer is dropped only for a while: the same block asked for later is taken.
TEST(LossyLink, ABlockAskedForAgainLaterIsTakenAgain) {
  InstrumentRig rig;
  rig.instrument.FillRandom(6);
  rig.engine.chain.SetReplyTimeout(Micros{100'000});
  rig.instrument.SetReplyLatency(Micros{150'000});
  const BlockRef common{Area::UserRhythm, 0, kBlockCommon, 0};
  // Idle mode fetches just this one block, under the same late-answer timing as the previous test.
  rig.engine.chain.Start(ChainMode::Idle, common);
  rig.Run();
  // One block is stored after the first run, though two answers came.
  ASSERT_EQ(rig.observer.stored.size(), 1u);
  // With no latency, the answer to the later request is not taken for a duplicate of the earlier
  // one, so a second entry is stored.
  rig.instrument.SetReplyLatency(Micros{0});
  rig.engine.chain.Start(ChainMode::Idle, common);
  rig.Run();
  EXPECT_EQ(rig.observer.stored.size(), 2u);
}

// 64 user performances times 52 blocks each (20 head blocks plus 32 parts) gives 3328 requests.
TEST(ReceiveCounts, PerformanceBankTakes52RequestsPerPerformance) {
  InstrumentRig rig;
  rig.instrument.FillRandom(7);
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PerformanceUserBank);
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, 3328u);
}

TEST(ReceiveCounts, MultiPartialPatchIsFetchedWithoutTmtAndTones) {
  InstrumentRig rig;
  rig.instrument.FillRandom(8);
  const Byte multiPartial[] = {1};
  // Structure 1 on patch slot 4, then that unit alone: 4 requests for common and the three
  // effects, plus 88 that AddPatch's rule would assign to S-Key blocks, none for TMT or tones.
  rig.instrument.Write(ParamAddress(BlockRef{Area::Patch, 4, kBlockCommon, 0}, kStructureOffset), multiPartial);
  rig.engine.chain.Start(ChainMode::OneUnit, BlockRef{Area::Patch, 4, kBlockCommon, 0});
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, 4u + 88u);
  for (const BlockRef& ref : rig.observer.stored) {
    EXPECT_NE(ref.block, kBlockRepeat16) << "TMT fetched";
    EXPECT_NE(ref.block, kBlockRepeat32) << "tone fetched";
  }
  // Fetching the patch unit tells the send queue window to hide once, at the end.
  EXPECT_EQ(rig.observer.sendQueueDone, 1);
}

TEST(ReceiveCounts, RhythmPartIsFollowedByItsRhythmThenTheNextPart) {
  InstrumentRig rig;
  // The seed only fills the rest; the part MSBs and structures come from ShapeInstrument.
  ShapeInstrument(rig.instrument, 9);  // part 0 is on bank 86: a rhythm part
  rig.engine.receiver.Open(true);
  rig.engine.receiver.Start(TransferChoice::AllPerformanceBuffer);
  rig.Run();
  // After part 0: rhythm common of part 0, its 88 tones, then part 1.
  std::vector<BlockRef> after;
  // Part 0's own block sets seen and is not collected; the next 90 stored blocks are kept.
  bool seen = false;
  for (const BlockRef& ref : rig.observer.stored) {
    if (ref == BlockRef{Area::Performance, 0, kBlockRepeat32, 0}) seen = true;
    else if (seen && after.size() < 90) after.push_back(ref);
  }
  ASSERT_EQ(after.size(), 90u);
  // The rhythm set lands in Rhythm slot 0, the part's own index, before the chain moves on to part
  // 1.
  EXPECT_EQ(after[0], (BlockRef{Area::Rhythm, 0, kBlockCommon, 0}));
  for (int k = 0; k < 88; ++k) EXPECT_EQ(after[1 + k], (BlockRef{Area::Rhythm, 0, kBlockRepeat16, k}));
  EXPECT_EQ(after[89], (BlockRef{Area::Performance, 0, kBlockRepeat32, 1}));
}

// Part 0 on each bank select MSB, every other part on MSB 0: the chain fetches part 0's patch
// or rhythm set from that part's own address, or nothing, and still completes although the
// last part selects nothing.
TEST(ReceiveCounts, APartBringsTheProgramItsBankSelects) {
  // Each case gives the temporary patch and rhythm blocks expected for part 0's MSB; 0 and 85
  // bring no program.
  struct Case {
    Byte msb;
    int patchBlocks;   // common, three effects, TMT, four tones
    int rhythmBlocks;  // common and 88 tones; effects only after the last part
  };
  // The test expects MSBs 86, 88, 90, 92 and 120 to bring a rhythm set (89 blocks) and 87, 89, 91,
  // 93 and 121 a patch (9 blocks).
  const Case cases[] = {{86, 0, 89}, {88, 0, 89}, {90, 0, 89}, {92, 0, 89}, {120, 0, 89}, {87, 9, 0},
                        {89, 9, 0},  {91, 9, 0},  {93, 9, 0},  {121, 9, 0}, {0, 0, 0},    {85, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.msb));
    InstrumentRig rig;
    // Zeros give every other part MSB 0, which selects nothing, so only part 0 can bring a
    // program.
    rig.instrument.FillZero();  // every patch has structure 0
    const Byte msb[] = {c.msb};
    rig.instrument.Write(ParamAddress(BlockRef{Area::Performance, 0, kBlockRepeat32, 0}, 4), msb);
    rig.engine.receiver.Open(true);
    rig.engine.receiver.Start(TransferChoice::AllPerformanceBuffer);
    rig.Run();
    int patchBlocks = 0;
    int rhythmBlocks = 0;
    for (const BlockRef& ref : rig.observer.stored) {
      if (ref.area != Area::Patch && ref.area != Area::Rhythm) continue;
      // A program block in any slot other than 0 would belong to a part on MSB 0.
      EXPECT_EQ(ref.slot, 0) << DescribeBlock(ref) << " of a part on MSB 0";
      ++(ref.area == Area::Patch ? patchBlocks : rhythmBlocks);
    }
    // For MSB 87 the request total below is 20 + 32 + 9 = 61; for 86 it is 20 + 32 + 89 = 141.
    EXPECT_EQ(patchBlocks, c.patchBlocks);
    EXPECT_EQ(rhythmBlocks, c.rhythmBlocks);
    // The head (common, three effects, 16 MIDI blocks), the 32 parts and part 0's program.
    EXPECT_EQ(rig.instrument.GetCounters().requests, 20u + 32u + static_cast<std::size_t>(c.patchBlocks + c.rhythmBlocks));
    EXPECT_EQ(rig.engine.receiver.View().status, "Received!");
    EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
  }
}

TEST(ReceiveDialog, AllUserDataRunsTheThreeBanksInOrder) {
  InstrumentRig rig;
  rig.instrument.FillRandom(10);
  std::vector<int> maxima;
  // Records the dialog's maximum only when it changes, so the list shows the order in which the
  // banks run.
  rig.engine.receiver.SetChangeHandler([&](const TransferDialogView& view) {
    if (maxima.empty() || maxima.back() != view.maximum) maxima.push_back(view.maximum);
  });
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::AllUserData);
  rig.Run();
  // The first maximum is 1, then 64 performances, 128 patches and 4 rhythm sets, in that order.
  EXPECT_EQ(maxima, (std::vector<int>{1, 64, 128, 4}));
  EXPECT_EQ(rig.engine.receiver.View().status, "Received!");
  EXPECT_TRUE(rig.engine.receiver.View().completed);
}

TEST(ReceiveDialog, StopBetweenFramesSendsNothingFurtherAndStoresTheLastReply) {
  InstrumentRig rig;
  rig.instrument.FillRandom(11);
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(TransferChoice::PatchUserBank);
  // Let a few replies through, then press STOP with one request outstanding.
  rig.scheduler.RunUntilIdle(40);
  ASSERT_TRUE(rig.engine.chain.Waiting());
  const std::size_t requested = rig.instrument.GetCounters().requests;
  // STOP turns the button into EXIT, resets progress to 0, disables Start and returns the chain to
  // Idle at once, before the reply in flight arrives.
  rig.engine.receiver.PressStopButton();
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "EXIT");
  EXPECT_EQ(rig.engine.receiver.View().progress, 0);
  EXPECT_FALSE(rig.engine.receiver.View().startEnabled);
  EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
  const std::size_t storedBefore = rig.observer.stored.size();
  // Run delivers the reply that was on its way; it is stored, but no new request follows it.
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, requested) << "a request was sent after STOP";
  // The reply that was on its way is still stored, and it is the last one.
  EXPECT_EQ(rig.observer.stored.size(), storedBefore + 1);
  // The stored count equals the frames the instrument sent, so every answer, including the last,
  // was stored.
  EXPECT_EQ(rig.observer.stored.size(), rig.instrument.GetCounters().framesSent);
  // The second press, on EXIT, closes the dialog and clears the session's dialog flag.
  rig.engine.receiver.PressStopButton();  // now "EXIT"
  EXPECT_FALSE(rig.engine.receiver.View().open);
  EXPECT_FALSE(rig.session.transfer.TransferDialogOpen);
}

TEST(ReceiveDialog, StartIsIgnoredWithoutChoiceOrWhileViewsAreFilled) {
  InstrumentRig rig;
  rig.engine.receiver.Open(false);
  // Start without a choice does nothing.
  rig.engine.receiver.Start();
  rig.engine.receiver.Choose(TransferChoice::AllPerformanceBuffer);  // disabled outside Performance mode
  rig.engine.receiver.Start();
  {
    // While the views are being filled under SuppressSendScope, Start with a choice is ignored
    // too; the scope ends at the closing brace.
    SuppressSendScope filling(rig.session.edit);
    rig.engine.receiver.Start(TransferChoice::RhythmUserBank);
  }
  // Nothing was sent and the button still reads CANCEL, so no transfer began.
  EXPECT_EQ(rig.session.link.SentLog().Size(), 0u);
  EXPECT_EQ(rig.engine.receiver.View().stopCaption, "CANCEL");
}

TEST(BankNames, WalksTheBankAndReportsEveryNameThenSaysWhatItReceived) {
  InstrumentRig rig;
  rig.instrument.FillRandom(12);
  // The bank-name walk sends one request per user patch: 128 in all.
  rig.engine.chain.StartBankNames(Area::UserPatch);
  rig.Run();
  ASSERT_EQ(rig.observer.names.size(), 128u);
  for (int u = 0; u < 128; ++u) {
    const BlockRef common{Area::UserPatch, u, kBlockCommon, 0};
    // The common block's first 13 bytes: 12 name characters and the category byte at index 12.
    const Bytes expected = rig.instrument.Read(ParamAddress(common, 0), 13);
    EXPECT_EQ(rig.observer.names[u].slot, u);
    EXPECT_EQ(rig.observer.names[u].name, std::string(expected.begin(), expected.begin() + 12));
    EXPECT_EQ(rig.observer.names[u].category, expected[12]);
  }
  EXPECT_EQ(rig.instrument.GetCounters().requests, 128u);
  // After the walk the status bar's transfer panel reports what was received.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer), "Received the names of the 128 user patches");
}

// Pads or truncates a name to kNameLength with spaces, the width the tables compare against.
std::string Padded(std::string name) {
  name.resize(kNameLength, ' ');
  return name;
}

// What the name tables hold for user program u of an area.
std::string TableName(const Session& session, Area area, int u) {
  switch (area) {
    case Area::UserPatch: return session.banks.PatchName(0, u);
    case Area::UserRhythm: return session.banks.RhythmName(0, u);
    default: return session.banks.PerformanceName(0, u);
  }
}

// "P12 name", "R3 name", "F63 name": a name of its own for every user program.
std::string UserName(Area area, int u) {
  // Any area other than UserPatch or UserRhythm gets F; UserName(UserPatch, 12) is "P12 name"
  // padded to kNameLength.
  const char* letter = area == Area::UserPatch ? "P" : area == Area::UserRhythm ? "R" : "F";
  return Padded(letter + std::to_string(u) + " name");
}

// Names every user program of `area` in the instrument, with category u % 40 (39 is none).
void NameUserPrograms(VirtualInstrument& instrument, Area area) {
  // Writes the padded name followed by the category byte at offset 0 of each common block, filling
  // its first kNameLength + 1 bytes.
  for (int u = 0; u < AreaInfo(area).slotCount; ++u) {
    const std::string name = UserName(area, u);
    Bytes bytes(name.begin(), name.end());
    bytes.push_back(static_cast<Byte>(u % 40));
    instrument.Write(ParamAddress(BlockRef{area, u, kBlockCommon, 0}, 0), bytes);
  }
}

void ExpectTableNames(const Session& session, Area area) {
  for (int u = 0; u < AreaInfo(area).slotCount; ++u) {
    EXPECT_EQ(TableName(session, area, u), UserName(area, u)) << AreaInfo(area).name << " " << u;
    if (area == Area::UserPatch) {
      // Category 39 is expected as 0 in the table: u = 39 expects 0, u = 45 expects 5. Only
      // patches are checked for a category.
      EXPECT_EQ(session.banks.PatchCategory(0, u), u % 40 == 39 ? 0 : u % 40) << u;
    }
  }
}

class NamesReachTheTables : public ::testing::TestWithParam<Area> {};

TEST_P(NamesReachTheTables, FromTheBankNamesRequests) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  NameUserPrograms(rig.instrument, GetParam());
  // A byte that is no character shows as a blank, as the start-up reading shows it.
  const Byte bell[] = {0x07};
  // Slot 1's name is "P1 name"; the bell replaces byte 3, the n, and the table is expected to read
  // "P1  ame" with a blank there.
  rig.instrument.Write(ParamAddress(BlockRef{GetParam(), 1, kBlockCommon, 0}, 3), bell);
  rig.engine.chain.StartBankNames(GetParam());
  rig.Run();
  std::string second = UserName(GetParam(), 1);
  second[3] = ' ';
  EXPECT_EQ(TableName(rig.session, GetParam(), 1), second);
  // Asked again, the tables follow the instrument's names.
  const Byte letter[] = {'n'};
  // Writing 'n' back restores slot 1, and the second walk must replace the blanked entry.
  rig.instrument.Write(ParamAddress(BlockRef{GetParam(), 1, kBlockCommon, 0}, 3), letter);
  rig.engine.chain.StartBankNames(GetParam());
  rig.Run();
  ExpectTableNames(rig.session, GetParam());
}

TEST_P(NamesReachTheTables, FromAReceivedUserBank) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  NameUserPrograms(rig.instrument, GetParam());
  // Picks the receive choice that fetches the parameter's user bank.
  const TransferChoice choice = GetParam() == Area::UserPatch    ? TransferChoice::PatchUserBank
                                : GetParam() == Area::UserRhythm ? TransferChoice::RhythmUserBank
                                                                 : TransferChoice::PerformanceUserBank;
  rig.engine.receiver.Open(false);
  rig.engine.receiver.Start(choice);
  rig.Run();
  // An assert, so the name checks run only after a finished transfer.
  ASSERT_EQ(rig.engine.receiver.View().status, "Received!");
  ExpectTableNames(rig.session, GetParam());
}

INSTANTIATE_TEST_SUITE_P(UserBanks, NamesReachTheTables,
                         ::testing::Values(Area::UserPatch, Area::UserRhythm, Area::UserPerformance),
                         [](const auto& info) { return std::string(info.param == Area::UserPatch    ? "Patches"
                                                                   : info.param == Area::UserRhythm ? "RhythmSets"
                                                                                                     : "Performances"); });

// A panel edit of two letters arrives as a data set that starts inside the name: the table
// takes the whole name as the block now holds it.
TEST(BankNames, AnEditInsideAUserNameRenamesTheWholeEntry) {
  InstrumentRig rig;
  rig.instrument.FillZero();
  NameUserPrograms(rig.instrument, Area::UserPatch);
  rig.engine.chain.StartBankNames(Area::UserPatch);
  rig.Run();
  const Byte letters[] = {'X', 'Y'};
  // Two letters at offset 3 of user patch 5 turn "P5 name" into "P5 XYme"; the category byte 5 and
  // neighbouring slot 6 stay as they were.
  rig.instrument.PanelEdit(ParamAddress(BlockRef{Area::UserPatch, 5, kBlockCommon, 0}, 3), letters);
  rig.Run();
  EXPECT_EQ(rig.session.banks.PatchName(0, 5), "P5 XYme     ");
  EXPECT_EQ(rig.session.banks.PatchCategory(0, 5), 5);
  EXPECT_EQ(rig.session.banks.PatchName(0, 6), "P6 name     ");
}

TEST(CopyModes, CopyBlockAndWholeUnitReachTheObserver) {
  InstrumentRig rig;
  rig.instrument.FillRandom(13);
  const BlockRef chorus{Area::Performance, 0, kBlockChorus, 0};
  // Copying one chorus block takes one request, and the observer gets its 52 bytes.
  rig.engine.chain.Start(ChainMode::CopyBlock, chorus);
  rig.Run();
  ASSERT_EQ(rig.observer.copies.size(), 1u);
  EXPECT_EQ(rig.observer.copies[0].ref, chorus);
  EXPECT_EQ(rig.observer.copies[0].data, rig.instrument.Read(ParamAddress(chorus, 0), 52));
  EXPECT_EQ(rig.instrument.GetCounters().requests, 1u);

  // CopyUnit takes a whole user rhythm set; the copy handed over must equal the 17282 bytes of the
  // user image at that slot's offset, and the chain ends in Idle.
  rig.engine.chain.Start(ChainMode::CopyUnit, BlockRef{Area::UserRhythm, 2, kBlockCommon, 0});
  rig.Run();
  ASSERT_EQ(rig.observer.copies.size(), 2u);
  EXPECT_EQ(rig.observer.copies[1].data.size(), 17282u);
  EXPECT_EQ(rig.observer.copies[1].data,
            GetImageBytes(rig.session.images.UserImage, SlotImageOffset(Area::UserRhythm, 2), 17282));
  EXPECT_EQ(rig.session.transfer.ReceiveMode, ChainMode::Idle);
}

}  // namespace
}  // namespace brenmar::testing

namespace brenmar::testing {
namespace {

// Each case names a mode and its first block, the requests the chain should send, the effect
// window block the observer should get (or -1) and whether the send queue window hides.
struct ShortChainCase {
  const char* name;
  ChainMode mode;
  BlockRef first;
  std::size_t requests;
  int effectBlock;  // -1: no effect window data expected
  bool hides;       // the send queue window is told to hide
};

class ShortChainTest : public ::testing::TestWithParam<ShortChainCase> {};

TEST_P(ShortChainTest, StopsWhereItsModeSays) {
  const ShortChainCase& c = GetParam();
  InstrumentRig rig;
  rig.instrument.FillRandom(50);
  // The chain is started directly, without the dialog, and Run drains it.
  rig.engine.chain.Start(c.mode, c.first);
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, c.requests);
  if (c.effectBlock >= 0) {
    ASSERT_EQ(rig.observer.effects.size(), 1u);
    EXPECT_EQ(rig.observer.effects[0].first, c.effectBlock);
    EXPECT_EQ(rig.observer.effects[0].second.front(), 0) << "the start offset leads the data";
  } else {
    EXPECT_TRUE(rig.observer.effects.empty());
  }
  EXPECT_EQ(rig.observer.sendQueueDone, c.hides ? 1 : 0);
  // The chain must not be left waiting for a reply.
  EXPECT_FALSE(rig.engine.chain.Waiting());
}

// ModeRhythmWhole fetches 92 blocks, while the part rhythm set in slot 6 takes 89 because its
// effects are left out.
INSTANTIATE_TEST_SUITE_P(
    Modes, ShortChainTest,
    ::testing::Values(
        ShortChainCase{"IdleFetchesOneBlock", ChainMode::Idle, {Area::Performance, 0, kBlockCommon, 0}, 1, -1, false},
        ShortChainCase{"SystemWindow", ChainMode::OneUnit, {Area::System, 0, kBlockCommon, 0}, 2, -1, false},
        ShortChainCase{"ScaleTunes", ChainMode::SystemAndScale, {Area::System, 0, kBlockRepeat16, 0}, 32, -1, false},
        ShortChainCase{"PerformanceCommonAndEffects", ChainMode::PerfCommon, {Area::Performance, 0, kBlockCommon, 0}, 4, -1, true},
        ShortChainCase{"MidiBlocks", ChainMode::OneUnit, {Area::Performance, 0, kBlockRepeat16, 0}, 16, -1, true},
        ShortChainCase{"PerformanceParts", ChainMode::OneUnit, {Area::Performance, 0, kBlockRepeat32, 0}, 32, -1, true},
        ShortChainCase{"MfxWindow", ChainMode::EffectMfx, {Area::Patch, 3, kBlockMfx, 0}, 1, kBlockMfx, false},
        ShortChainCase{"ChorusWindow", ChainMode::EffectChorus, {Area::Rhythm, kPatchModeSlot, kBlockChorus, 0}, 1, kBlockChorus, false},
        ShortChainCase{"ReverbWindow", ChainMode::EffectReverb, {Area::Performance, 0, kBlockReverb, 0}, 1, kBlockReverb, false},
        ShortChainCase{"ModeRhythmCommonAndEffects", ChainMode::ModeRhythmCommon, {Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}, 4, -1, true},
        ShortChainCase{"ModeRhythmWhole", ChainMode::ModeRhythm, {Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}, 92, -1, true},
        ShortChainCase{"PartRhythmWithoutEffects", ChainMode::OneUnit, {Area::Rhythm, 6, kBlockCommon, 0}, 89, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartialRequest, ShortReplyComesBackAsASingleChange) {
  InstrumentRig rig;
  rig.instrument.FillRandom(51);
  const BlockRef chorus{Area::Patch, kPatchModeSlot, kBlockChorus, 0};
  // Asks for only the first 4 bytes of the chorus block: the reply is applied as one change, those
  // 4 bytes match the instrument and byte 4 stays zero.
  rig.engine.chain.RequestPartial(ParamAddress(chorus, 0), 4);
  rig.Run();
  EXPECT_FALSE(rig.engine.chain.Waiting());
  ASSERT_EQ(rig.observer.applied.size(), 1u);
  EXPECT_EQ(GetBlockBytes(rig.session.images, chorus, 0, 4), rig.instrument.Read(ParamAddress(chorus, 0), 4));
  EXPECT_EQ(GetBlockBytes(rig.session.images, chorus, 4, 1), (Bytes{0}));
}

}  // namespace
}  // namespace brenmar::testing
