// Copy and paste of programs and their blocks, and the send queue, against the virtual
// instrument: what lands in its memory and in the images, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "core/clipboard/program_copy.h"
#include "core/clipboard/send_queue.h"
#include "core/memory/block_decoder.h"
#include "core/memory/images.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

// Offset, within a patch's common block, of the structure byte. A value of 1 makes a patch send
// S-Keys instead of tones, as the tests below show.
constexpr std::size_t kStructureOffset = 13;

// Reads one block straight from the instrument's memory, at its own address and full size.
Bytes InstrumentBlock(const VirtualInstrument& instrument, const BlockRef& ref) {
  return instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(BlockOf(ref).size));
}

// The instrument's unit at `slot` of `area`, as an image slice.
Bytes InstrumentUnit(const VirtualInstrument& instrument, Area area, int slot) {
  // Each block is put at imageBase + i * imageStride, the same place the editor's image gives it,
  // so units compare directly with image slices.
  const Layout layout = AreaInfo(area).layout;
  Bytes unit(LayoutSize(layout), 0);
  for (const BlockDef& def : LayoutBlocks(layout)) {
    for (int i = 0; i < def.count; ++i) {
      const Bytes block = InstrumentBlock(instrument, BlockRef{area, slot, def.code, i});
      std::copy(block.begin(), block.end(), unit.begin() + def.imageBase + i * def.imageStride);
    }
  }
  return unit;
}

void SetStructure(VirtualInstrument& instrument, Area area, int slot, Byte structure) {
  const Byte s[] = {structure};
  // Writes straight into the instrument, with no frame going over the link.
  instrument.Write(ParamAddress(BlockRef{area, slot, kBlockCommon, 0}, kStructureOffset), s);
}

// Records what the send queue shows. shown and hidden track the window, lastDone and lastTotal the
// last progress, and texts every shown or changed text in order.
struct QueueView : SendQueueView {
  void OnQueueShow(const std::string& text) override {
    shown = true;
    texts.push_back(text);
  }
  void OnQueueText(const std::string& text) override { texts.push_back(text); }
  void OnQueueProgress(int done, int total) override {
    lastDone = done;
    lastTotal = total;
  }
  void OnQueueHide() override {
    shown = false;
    ++hidden;
  }
  bool shown = false;
  int hidden = 0;
  int lastDone = 0;
  int lastTotal = 0;
  std::vector<std::string> texts;
};

// A cable that takes its time: each frame is busy on the wire for its cable time, and the
// output says how long until what it was handed has left, as a paced port does. The frames
// themselves arrive at once.
class WireCable : public testing::CableToInstrument {
 public:
  WireCable(VirtualInstrument& instrument, const Filter& filter, Scheduler& scheduler)
      : CableToInstrument(instrument, filter), scheduler_(scheduler) {}
  // What is still on the wire. It is zero once the scheduler has passed busyUntil_, never
  // negative.
  Micros QueuedTime() const override { return std::max(Micros{0}, busyUntil_ - scheduler_.Now()); }

 protected:
  void DoSendSysEx(ByteView frame) override {
    // A frame starts when the wire is free or now, whichever is later. Frames handed over together
    // queue up one after another.
    busyUntil_ = std::max(busyUntil_, scheduler_.Now()) + CableTime(frame.size());
    CableToInstrument::DoSendSysEx(frame);
  }

 private:
  Scheduler& scheduler_;
  Micros busyUntil_{0};
};

// The rig with a send queue listening to the engine, on a cable with its wire time.
struct QueueRig : InstrumentRig {
  // The queue is built from the rig's session, scheduler and engine, so it uses the same link,
  // images and clock as the rest of the rig.
  SendQueue queue{session, scheduler, engine};
  QueueView view;
  WireCable wire{instrument, outgoing, scheduler};
  QueueRig() {
    // Added to the hub so the queue hears the engine's events.
    hub.Add(&queue);
    queue.SetView(&view);
    // Replaces the rig's output with the timed cable, so paced sends see a queue on the wire.
    session.link.SetOutput(&wire);
    // Fills the instrument with random bytes so its memory differs from the zero-filled images.
    instrument.FillRandom(7);
  }
};

// A block copied from the edited program and pasted at another index of the edited program:
// the clipboard ends with what the instrument holds (not what the image held before), and the
// target block in the instrument and in the image is exactly that.
struct BlockCase {
  const char* name;
  Mode mode;
  int part;
  ClipboardSlot slot;
  int from;
  int to;
};

class BlockCopyPaste : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockCopyPaste, TheTargetHoldsExactlyWhatTheInstrumentHadAtTheSource) {
  const BlockCase& c = GetParam();
  QueueRig rig;
  rig.session.edit.EditMode = c.mode;
  rig.session.edit.CurrentPart = c.part;
  // The slot of the program being edited for this family, which depends on EditMode and
  // CurrentPart.
  const int slot = *EditedProgramSlot(rig.session, c.slot.family);
  const Area area = TemporaryArea(c.slot.family);
  const BlockRef source{area, slot, c.slot.block, c.from};
  const BlockRef target{area, slot, c.slot.block, c.to};
  const Bytes original = InstrumentBlock(rig.instrument, source);
  // The copy must fill the clipboard with the instrument's bytes; if the image already held them,
  // the test could not tell the two apart.
  ASSERT_NE(GetBlock(rig.session.images, source), original) << "the image must differ, or the test shows nothing";

  ASSERT_TRUE(CopyToClipboard(rig.session, rig.engine.chain, {c.slot, c.from, std::nullopt}));
  // At once: what the image held.
  EXPECT_EQ(*rig.session.programClipboards.First(c.slot), GetBlock(rig.session.images, source));
  rig.Run();
  // After the run, the instrument's reply has replaced that record.
  ASSERT_EQ(*rig.session.programClipboards.First(c.slot), original) << "the instrument's answer replaces the record";

  ASSERT_TRUE(PasteFromClipboard(rig.session, rig.engine.sender, c.slot, c.to));
  rig.Run();
  EXPECT_EQ(InstrumentBlock(rig.instrument, target), original) << DescribeBlock(target);
  // The paste is applied to the editor's image too, not only sent.
  EXPECT_EQ(GetBlock(rig.session.images, target), original) << "the paste is looped back into the image";
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockCopyPaste,
    ::testing::Values(BlockCase{"PerformancePart", Mode::Performance, 0, {ProgramFamily::Performance, kBlockRepeat32}, 3, 7},
                      BlockCase{"PerformanceMidi", Mode::Performance, 0, {ProgramFamily::Performance, kBlockRepeat16}, 0, 15},
                      BlockCase{"PerformanceReverb", Mode::Performance, 0, {ProgramFamily::Performance, kBlockReverb}, 0, 0},
                      BlockCase{"PatchModeTone", Mode::Patch, 0, {ProgramFamily::Patch, kBlockRepeat32}, 1, 3},
                      BlockCase{"PatchModeMixTable", Mode::Patch, 0, {ProgramFamily::Patch, kBlockRepeat16}, 0, 0},
                      BlockCase{"PartPatchSplitKey", Mode::Performance, 4, {ProgramFamily::Patch, kBlockSKey}, 10, 60},
                      BlockCase{"PartPatchCommon", Mode::Performance, 9, {ProgramFamily::Patch, kBlockCommon}, 0, 0},
                      BlockCase{"RhythmModeTone", Mode::Rhythm, 0, {ProgramFamily::Rhythm, kBlockRepeat16}, 10, 40},
                      BlockCase{"PartRhythmMfx", Mode::Performance, 9, {ProgramFamily::Rhythm, kBlockMfx}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyPaste, NothingIsCopiedOrPastedWhereNoProgramOfTheKindIsEdited) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Rhythm;
  std::string why;
  // In Rhythm mode there is no edited patch, so copying a patch block fails and sets why, without
  // filling a slot or sending a request.
  EXPECT_FALSE(CopyToClipboard(rig.session, rig.engine.chain, {{ProgramFamily::Patch, kBlockRepeat32}, 0, std::nullopt}, &why));
  EXPECT_EQ(why, "No patch is being edited in this view");
  EXPECT_TRUE(rig.session.programClipboards.Empty({ProgramFamily::Patch, kBlockRepeat32}));
  EXPECT_FALSE(rig.engine.chain.Waiting()) << "nothing was asked";
  rig.session.programClipboards.Set({ProgramFamily::Patch, kBlockRepeat32}, {Bytes(137, 5)});
  const std::size_t sent = rig.session.link.SentLog().Frames().size();
  // With a record ready but no patch being edited, the paste sends no frame either.
  EXPECT_FALSE(PasteFromClipboard(rig.session, rig.engine.sender, {ProgramFamily::Patch, kBlockRepeat32}, 0));
  EXPECT_EQ(rig.session.link.SentLog().Frames().size(), sent);
}

TEST(CopyPaste, ARecordOfTheWrongSizeNeverEntersASlot) {
  ProgramClipboards clipboards;
  // Records of a size other than the block's 33 bytes are dropped one by one; the others keep
  // their order.
  clipboards.Set({ProgramFamily::Performance, kBlockRepeat32}, {Bytes(33, 1), Bytes(32, 2), Bytes(33, 3)});
  ASSERT_EQ(clipboards.Records({ProgramFamily::Performance, kBlockRepeat32}).size(), 2u);
  EXPECT_EQ(clipboards.Records({ProgramFamily::Performance, kBlockRepeat32})[1], Bytes(33, 3));
  clipboards.Set({ProgramFamily::Rhythm, kBlockSKey}, {Bytes(12, 1)});
  // A slot that does not exist for its family takes no records at all.
  EXPECT_TRUE(clipboards.Empty({ProgramFamily::Rhythm, kBlockSKey})) << "a rhythm set has no S-Keys";
}

// Whole programs through the send queue: a copy of a user program or of the edited one, then a
// paste into the edited program ("P") or into a user program ("PW").
struct WholeCase {
  const char* name;
  // Kinds 1 to 2 are performances, 3 to 4 patches, 5 to 6 rhythm sets. Odd kinds copy a user
  // program, even kinds the edited one.
  int copyKind;
  int copyFrom;  // the user program of kinds 1, 3, 5
  Byte structure;
  // When true, the paste goes to user program writeTo (command "PW"); when false, into the edited
  // program (command "P").
  bool write;
  int writeTo;
};

class WholeCopyPaste : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeCopyPaste, TheTargetUnitHoldsTheCopiedBytes) {
  const WholeCase& c = GetParam();
  QueueRig rig;
  rig.session.edit.EditMode = c.copyKind <= 2 ? Mode::Performance : c.copyKind <= 4 ? Mode::Patch : Mode::Rhythm;
  // Example: kind 4 gives Patch; it is even, so the source is the patch-mode slot of the temporary
  // area.
  const ProgramFamily family = c.copyKind <= 2 ? ProgramFamily::Performance : c.copyKind <= 4 ? ProgramFamily::Patch : ProgramFamily::Rhythm;
  const bool user = c.copyKind % 2 == 1;
  const Area sourceArea = user ? UserArea(family) : TemporaryArea(family);
  const int sourceSlot = user ? c.copyFrom : family == ProgramFamily::Performance ? 0 : kPatchModeSlot;
  // Only patches have a structure byte, which decides which of their blocks are sent.
  if (family == ProgramFamily::Patch) SetStructure(rig.instrument, sourceArea, sourceSlot, c.structure);
  const Bytes original = InstrumentUnit(rig.instrument, sourceArea, sourceSlot);

  rig.queue.SetCopyKind(c.copyKind);
  ASSERT_TRUE(rig.queue.SendDatas("C", c.copyFrom));
  EXPECT_TRUE(rig.view.shown);
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  EXPECT_EQ(rig.view.hidden, 1);
  const Bytes* record = rig.session.programClipboards.First({family, kWholeProgram});
  ASSERT_NE(record, nullptr);
  // Every block the instrument sends for the program (a patch's by its structure) is in the
  // record as the instrument has it.
  for (const SentBlock& set : UnitDataSets(sourceArea, sourceSlot, original)) {
    const BlockDef& def = BlockOf(set.ref);
    const auto at = static_cast<std::size_t>(def.imageBase + set.ref.index * def.imageStride);
    ASSERT_EQ(Bytes(record->begin() + at, record->begin() + at + set.data.size()), set.data) << DescribeBlock(set.ref);
  }
  EXPECT_NE(rig.queue.LastText().find(" Copied "), std::string::npos) << rig.queue.LastText();

  // A user program pasted without a write goes into the edited slot (0 for a performance,
  // kPatchModeSlot otherwise). An edited program pasted back goes to the slot it came from.
  const int targetSlot = c.write ? c.writeTo : sourceArea == UserArea(family) ? (family == ProgramFamily::Performance ? 0 : kPatchModeSlot) : sourceSlot;
  const Area targetArea = c.write ? UserArea(family) : TemporaryArea(family);
  if (c.write) {
    // An even kind is turned into the odd kind below it for the write.
    rig.queue.SetCopyKind(c.copyKind % 2 == 0 ? c.copyKind - 1 : c.copyKind);  // the bank windows' kinds
    ASSERT_TRUE(rig.queue.SendDatas("PW", c.writeTo));
  } else {
    // Another program in the edited area first, so the paste has something to replace.
    rig.instrument.FillRandom(99);
    ASSERT_TRUE(rig.queue.SendDatas("P"));
  }
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  EXPECT_NE(rig.queue.LastText().find(" Pasted "), std::string::npos) << rig.queue.LastText();
  // Progress reached its total, so every data set went out.
  EXPECT_EQ(rig.view.lastDone, rig.view.lastTotal);

  const Bytes copied = *record;
  const Bytes landed = InstrumentUnit(rig.instrument, targetArea, targetSlot);
  const auto& image = c.write ? rig.session.images.UserImage : rig.session.images.BuffImage;
  // The target unit's slice of the image that the paste wrote into: UserImage for a write,
  // BuffImage for a paste.
  const Bytes imaged = GetImageBytes(image, SlotImageOffset(targetArea, targetSlot), original.size());
  for (const SentBlock& set : UnitDataSets(targetArea, targetSlot, copied)) {
    const BlockDef& def = BlockOf(set.ref);
    const auto at = static_cast<std::size_t>(def.imageBase + set.ref.index * def.imageStride);
    ASSERT_EQ(Bytes(landed.begin() + at, landed.begin() + at + set.data.size()), set.data) << DescribeBlock(set.ref);
    ASSERT_EQ(Bytes(imaged.begin() + at, imaged.begin() + at + set.data.size()), set.data) << DescribeBlock(set.ref);
  }
  // Both kinds of data sets are checked above; this part checks that a multi-partial patch left
  // its tones alone.
  if (family == ProgramFamily::Patch && c.structure == 1) {
    // A multi-partial patch sends its S-Keys and no tones: the tones there keep their bytes.
    const BlockRef tone{targetArea, targetSlot, kBlockRepeat32, 0};
    // The random bytes there differ from the copied tone, because the tones were never sent.
    EXPECT_NE(InstrumentBlock(rig.instrument, tone), Bytes(copied.begin() + BlockOf(tone).imageBase,
                                                          copied.begin() + BlockOf(tone).imageBase + BlockOf(tone).size));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WholeCopyPaste,
    ::testing::Values(WholeCase{"UserPatchIntoEditedPatch", 3, 12, 0, false, 0},
                      WholeCase{"MultiPartialUserPatchIntoEditedPatch", 3, 40, 1, false, 0},
                      WholeCase{"EditedPatchIntoUserPatch", 4, 0, 0, true, 77},
                      WholeCase{"EditedRhythmSetIntoUserRhythmSet", 6, 0, 0, true, 2},
                      WholeCase{"UserRhythmSetIntoEditedRhythmSet", 5, 3, 0, false, 0},
                      WholeCase{"EditedPerformanceIntoUserPerformance", 2, 0, 0, true, 9},
                      WholeCase{"UserPerformanceIntoEditedPerformance", 1, 63, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SendQueue, PasteWriteRenamesTheUserProgramInTheBankNames) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Patch;
  Bytes patch(LayoutSize(Layout::Patch), 0);
  const std::string name = "Gig Lead    ";
  // A patch's name is its first 12 bytes, padded here to 12 with spaces.
  std::copy(name.begin(), name.end(), patch.begin());
  rig.session.programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {patch});
  rig.queue.SetCopyKind(3);
  ASSERT_TRUE(rig.queue.SendDatas("PW", 20));
  rig.Run();
  ASSERT_FALSE(rig.observer.names.empty());
  EXPECT_EQ(rig.observer.names.back().area, Area::UserPatch);
  EXPECT_EQ(rig.observer.names.back().slot, 20);
  EXPECT_EQ(rig.observer.names.back().name, name);
  // The name lands both in the observer's bank names and in the instrument's patch common.
  EXPECT_EQ(rig.instrument.Read(ParamAddress(BlockRef{Area::UserPatch, 20, kBlockCommon, 0}, 0), 12), Bytes(name.begin(), name.end()));
}

TEST(SendQueue, ASilentInstrumentEndsTheCommandWithTheTimeOutTextAndTheNextOneRuns) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Patch;
  // The instrument now ignores exclusive messages, so every request goes unanswered until the wait
  // ends.
  rig.instrument.SetReceiveExclusive(false);
  ASSERT_TRUE(rig.queue.SendDatas("RAPTCM"));
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  EXPECT_EQ(rig.view.hidden, 1);
  EXPECT_NE(rig.queue.LastText().find("No reply"), std::string::npos) << rig.queue.LastText();
  // The same time-out text also reaches the Transfer status panel.
  EXPECT_EQ(rig.observer.LastStatus(StatusPanel::Transfer), rig.queue.LastText());

  // A copy of a user program on the same silent instrument ends the same way, and the slot
  // keeps what the image held.
  rig.queue.SetCopyKind(3);
  ASSERT_TRUE(rig.queue.SendDatas("C", 5));
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  EXPECT_NE(rig.queue.LastText().find("No reply"), std::string::npos);
  // The slot is not empty after the failed copy; it keeps what the image held.
  EXPECT_NE(rig.session.programClipboards.First({ProgramFamily::Patch, kWholeProgram}), nullptr);

  rig.instrument.SetReceiveExclusive(true);
  // With exclusive messages taken again, the same command fetches the patch-mode unit into the
  // images.
  ASSERT_TRUE(rig.queue.SendDatas("RAPTCM"));
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  const Bytes unit = InstrumentUnit(rig.instrument, Area::Patch, kPatchModeSlot);
  for (const SentBlock& set : UnitDataSets(Area::Patch, kPatchModeSlot, unit)) {
    EXPECT_EQ(GetBlock(rig.session.images, set.ref), set.data) << DescribeBlock(set.ref);
  }
}

TEST(SendQueue, ACommandGivenWhileAWriteRunsIsRefusedAndTheWriteCompletes) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Rhythm;
  SetStructure(rig.instrument, Area::Patch, kPatchModeSlot, 0);
  ASSERT_TRUE(rig.queue.Run(QueueCommand::WriteRhythm, 1));
  // Into the middle of the write: the unit has been fetched and the data sets are going out.
  int guard = 0;
  while (guard++ < 100000 && rig.view.lastDone < 10) rig.scheduler.AdvanceBy(Micros{1000});
  ASSERT_TRUE(rig.queue.Running());
  rig.queue.SetCopyKind(4);
  rig.session.programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {Bytes(LayoutSize(Layout::Patch), 0)});
  // While the write runs, new commands are refused and the Transfer panel says why.
  EXPECT_FALSE(rig.queue.SendDatas("PW", 3));
  EXPECT_FALSE(rig.queue.SendDatas("RWPF"));
  EXPECT_NE(rig.observer.LastStatus(StatusPanel::Transfer).find("Busy with the write to user memory"), std::string::npos);
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  // User rhythm index 1 is shown as 2.
  EXPECT_EQ(rig.queue.LastText(), " Written to user rhythm 2");
  EXPECT_EQ(InstrumentUnit(rig.instrument, Area::UserRhythm, 1), InstrumentUnit(rig.instrument, Area::Rhythm, kPatchModeSlot));
  // Only the one write ran; the refused commands wrote nothing.
  EXPECT_EQ(rig.engine.writer.UnitsWritten(), 1u);
}

TEST(SendQueue, StopEndsBetweenDataSetsAndSaysWhatWasLeftUnsent) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Rhythm;
  Bytes rhythm(LayoutSize(Layout::Rhythm), 0x11);
  rig.session.programClipboards.Set({ProgramFamily::Rhythm, kWholeProgram}, {rhythm});
  rig.queue.SetCopyKind(5);
  ASSERT_TRUE(rig.queue.SendDatas("PW", 0));
  // Every data set waits for the one before it to leave, so the queue can be stopped half way.
  int guard = 0;
  while (guard++ < 100000 && rig.view.lastDone < 5) rig.scheduler.AdvanceBy(Micros{100});
  ASSERT_TRUE(rig.queue.Running());
  const int sentBefore = rig.view.lastDone;
  rig.queue.Stop();
  rig.Run();
  EXPECT_FALSE(rig.queue.Running());
  const int total = rig.view.lastTotal;
  EXPECT_EQ(total, 92);
  // The count left unsent is total minus what had gone out before Stop, so no further data set was
  // sent after Stop.
  EXPECT_EQ(rig.queue.LastText(), " Stopped: " + std::to_string(total - sentBefore) + " of 92 data sets were left unsent");
  // The last tone still holds its random bytes, not 0x11.
  EXPECT_NE(InstrumentBlock(rig.instrument, BlockRef{Area::UserRhythm, 0, kBlockRepeat16, 87}), Bytes(193, 0x11));
}

TEST(SendQueue, PasteWithAnEmptyClipboardDoesNothing) {
  QueueRig rig;
  rig.queue.SetCopyKind(4);
  const std::size_t sent = rig.session.link.SentLog().Frames().size();
  // Paste with nothing in the clipboard shows no window and sends nothing.
  EXPECT_FALSE(rig.queue.SendDatas("P"));
  EXPECT_FALSE(rig.view.shown);
  EXPECT_EQ(rig.session.link.SentLog().Frames().size(), sent);
  EXPECT_FALSE(rig.queue.SendDatas("XYZ")) << "an unknown command text does nothing";
}

// The patch librarian's send items: a piece of a record into the edited patch.
TEST(PatchPieces, EachItemSendsItsBytesToItsBlock) {
  QueueRig rig;
  rig.session.edit.EditMode = Mode::Performance;
  rig.session.edit.CurrentPart = 6;
  Bytes record(LayoutSize(Layout::Patch));
  // Each byte is (i * 7 + 3) % 128, so it stays 7-bit and neighbouring offsets differ, which shows
  // whether a piece was taken from the wrong place.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<Byte>((i * 7 + 3) % 128);
  // Makes the record a multi-partial patch, which changes what Whole sends.
  record[kStructureOffset] = 1;
  const auto piece = [&](std::size_t at, std::size_t size) { return Bytes(record.begin() + at, record.begin() + at + size); };

  // Sends record tone index 2 into the edited patch's tone index 0.
  ASSERT_TRUE(SendSteps(rig.engine.sender, PatchPieceSteps(rig.session, record, PatchPiece::Tone, 2, 0)));
  const auto split = PatchPieceSteps(rig.session, record, PatchPiece::SplitKeys);
  // One step per S-Key, 88 in all.
  EXPECT_EQ(split.size(), 88u);
  ASSERT_TRUE(SendSteps(rig.engine.sender, split));
  ASSERT_TRUE(SendSteps(rig.engine.sender, PatchPieceSteps(rig.session, record, PatchPiece::Reverb)));
  rig.Run();
  // In a patch record, tones start at 400 and are 137 bytes apart.
  EXPECT_EQ(InstrumentBlock(rig.instrument, {Area::Patch, 6, kBlockRepeat32, 0}), piece(400 + 137 * 2, 137)) << "record tone 3 into tone 1";
  // S-Keys start at 948 and are 12 bytes apart; reverb is 83 bytes at 276.
  EXPECT_EQ(InstrumentBlock(rig.instrument, {Area::Patch, 6, kBlockSKey, 87}), piece(948 + 12 * 87, 12));
  EXPECT_EQ(InstrumentBlock(rig.instrument, {Area::Patch, 6, kBlockReverb, 0}), piece(276, 83));
  // "Send Whole Patch" of a multi-partial patch: no tones.
  const auto whole = PatchPieceSteps(rig.session, record, PatchPiece::Whole);
  // A multi-partial whole patch sends 4 blocks plus 88 S-Keys and no tones.
  EXPECT_EQ(whole.size(), 4u + 88u);
  // A record one byte short of the 2004-byte patch layout yields no steps.
  EXPECT_TRUE(PatchPieceSteps(rig.session, Bytes(2003, 0), PatchPiece::Common).empty()) << "not a patch record";
}

}  // namespace
}  // namespace brenmar
