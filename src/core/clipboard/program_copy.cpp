/*
 * Copies whole programs or single blocks, from a user program or the temporary program being
 * edited, into per-slot clipboards, and turns clipboard records into lists of blocks to send. A
 * copy stores what the image holds at once and records the awaited block before starting the
 * request chain. TakeCopiedData then swaps in the instrument's reply, but only for that block.
 * Pasting builds SentBlock lists aimed at the edited temporary program or a user slot, and
 * SendSteps sends them.
 */
#include "core/clipboard/program_copy.h"

#include <algorithm>

#include "core/editing/session.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {


// The whole unit of a slot: the bytes from the slot's image offset, as long as the area's layout.
Bytes UnitOf(const MemoryImages& images, Area area, int slot) {
  return GetImageBytes(images.Of(area), SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
}

// The block a slot names at `index` in the temporary program being edited, when there is one.
std::optional<BlockRef> EditedBlock(const Session& session, ClipboardSlot slot, int index) {
  const auto programSlot = EditedProgramSlot(session, slot.family);
  if (!programSlot) return std::nullopt;
  // A whole-program slot resolves to the common block at index 0, which stands for the program.
  // Otherwise the slot's block is used at the given index.
  const BlockRef ref{TemporaryArea(slot.family), *programSlot, slot.block == kWholeProgram ? kBlockCommon : slot.block,
                     slot.block == kWholeProgram ? 0 : index};
  if (!ValidateBlockRef(ref).empty()) return std::nullopt;
  return ref;
}

void AppendBlock(std::vector<SentBlock>& sets, const BlockRef& ref, ByteView record, std::size_t at) {
  const auto size = static_cast<std::size_t>(BlockOf(ref).size);
  // A record too short for the block adds nothing rather than a partial block.
  if (at + size > record.size()) return;
  const ByteView bytes = record.subspan(at, size);
  sets.push_back({ref, 0, Bytes(bytes.begin(), bytes.end())});
}

std::size_t ImageOffsetInUnit(const BlockRef& ref) {
  const BlockDef& def = BlockOf(ref);
  // The block's place within a whole-program record, so index 2 starts at imageBase + 2 *
  // imageStride.
  return static_cast<std::size_t>(def.imageBase + ref.index * def.imageStride);
}

}  // namespace

std::string ProgramRecordName(ByteView record) {
  // This reads at most kNameLength bytes and drops trailing spaces, so a shorter record yields a
  // shorter name.
  std::string name = DecodeName(record.first(std::min(record.size(), kNameLength)));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::optional<int> EditedProgramSlot(const Session& session, ProgramFamily family) {
  const Mode mode = session.edit.EditMode;
  switch (family) {
    // A performance is always edited in temporary slot 0, whatever the mode.
    case ProgramFamily::Performance: return 0;
    case ProgramFamily::Patch:
      // In Rhythm mode no patch is edited, and in Patch mode (below) no rhythm set is.
      if (mode == Mode::Rhythm) return std::nullopt;
      return session.edit.EditSlot();
    case ProgramFamily::Rhythm:
      if (mode == Mode::Patch) return std::nullopt;
      return session.edit.EditSlot();
  }
  return std::nullopt;
}

bool CopyToClipboard(Session& session, RequestChain& chain, const CopySource& source, std::string* why) {
  const ClipboardSlot slot = source.slot;
  if (!SlotRecordSize(slot)) return false;
  // Settled before the image is read, so the snapshot below is taken after SettleEdits.
  SettleEdits(session);
  BlockRef ref;
  if (source.userProgram) {
    const Area area = UserArea(slot.family);
    if (*source.userProgram < 0 || *source.userProgram >= AreaInfo(area).slotCount) return false;
    ref = BlockRef{area, *source.userProgram, slot.block == kWholeProgram ? kBlockCommon : slot.block,
                   slot.block == kWholeProgram ? 0 : source.index};
    // The block must exist in the user area, for example a tone index within its count.
    if (!ValidateBlockRef(ref).empty()) return false;
  } else {
    const auto edited = EditedBlock(session, slot, source.index);
    if (!edited) {
      // `why` is filled only when no program is being edited; other refusals leave it unchanged.
      if (why) *why = slot.family == ProgramFamily::Patch ? "No patch is being edited in this view" : "No rhythm set is being edited in this view";
      return false;
    }
    ref = *edited;
  }
  // What the image holds now, at once; the instrument's answer replaces it.
  const bool whole = slot.block == kWholeProgram;
  session.programClipboards.Set(slot, {whole ? UnitOf(session.images, ref.area, ref.slot) : GetBlock(session.images, ref)});
  // Set before the chain starts, so that a reply cannot arrive while nothing is awaited.
  session.programClipboards.awaited = ProgramClipboards::Awaited{ref, slot};
  chain.Start(whole ? ChainMode::CopyUnit : ChainMode::CopyBlock, ref);
  return true;
}

bool TakeCopiedData(Session& session, const BlockRef& ref, ByteView data) {
  auto& awaited = session.programClipboards.awaited;
  if (!awaited || !(awaited->ref == ref)) return false;
  const ClipboardSlot slot = awaited->slot;
  // Cleared before the size check, so a reply of the wrong length ends the wait and keeps the
  // earlier snapshot.
  awaited.reset();
  if (data.size() != SlotRecordSize(slot)) return false;
  session.programClipboards.Set(slot, {Bytes(data.begin(), data.end())});
  return true;
}

std::vector<SentBlock> PasteSteps(const Session& session, ClipboardSlot slot, int index, ByteView record) {
  const auto ref = EditedBlock(session, slot, index);
  // This returns nothing when no program of the slot's family is being edited, or when the
  // record's length is not the slot's record size.
  if (!ref || record.size() != SlotRecordSize(slot)) return {};
  if (slot.block == kWholeProgram) return UnitDataSets(ref->area, ref->slot, record);
  return {SentBlock{*ref, 0, Bytes(record.begin(), record.end())}};
}

std::vector<SentBlock> UserWriteSteps(ProgramFamily family, int u, ByteView record) {
  return UnitDataSets(UserArea(family), u, record);
}

std::vector<SentBlock> PatchPieceSteps(const Session& session, ByteView record, PatchPiece piece, int fromTone,
                                       int toTone) {
  const auto slot = EditedProgramSlot(session, ProgramFamily::Patch);
  if (!slot || record.size() != LayoutSize(Layout::Patch)) return {};
  const auto ref = [&](int block, int index = 0) { return BlockRef{Area::Patch, *slot, block, index}; };
  std::vector<SentBlock> sets;
  const auto block = [&](int code, int index = 0) {
    const BlockRef r = ref(code, index);
    AppendBlock(sets, r, record, ImageOffsetInUnit(r));
  };
  switch (piece) {
    case PatchPiece::Whole: return UnitDataSets(Area::Patch, *slot, record);
    case PatchPiece::Common: block(kBlockCommon); break;
    case PatchPiece::Mfx: block(kBlockMfx); break;
    case PatchPiece::Chorus: block(kBlockChorus); break;
    case PatchPiece::Reverb: block(kBlockReverb); break;
    case PatchPiece::ToneMixTable: block(kBlockRepeat16); break;
    case PatchPiece::Tone:
      if (fromTone < 0 || fromTone > 3 || toTone < 0 || toTone > 3) return {};
      // The bytes come from the source tone's place in the record but go to the destination tone's
      // block. fromTone 0 and toTone 2 therefore send tone 1's settings as tone 3.
      AppendBlock(sets, ref(kBlockRepeat32, toTone), record, ImageOffsetInUnit(ref(kBlockRepeat32, fromTone)));
      break;
    case PatchPiece::SplitKeys:
      // One step for each split key block the patch has.
      for (int k = 0; k < BlockOf(ref(kBlockSKey)).count; ++k) block(kBlockSKey, k);
      break;
  }
  return sets;
}

bool SendSteps(BlockSender& sender, const std::vector<SentBlock>& steps) {
  bool all = true;
  // SendEdit is called before `&& all`, so every step is still sent after a failure, and the
  // result is false if any step failed.
  for (const SentBlock& step : steps) all = sender.SendEdit(step.ref, step.offset, step.data) && all;
  return all;
}

bool PasteFromClipboard(Session& session, BlockSender& sender, ClipboardSlot slot, int index) {
  const Bytes* record = session.programClipboards.First(slot);
  // First gives null when the slot's clipboard is empty.
  if (!record) return false;
  session.transfer.ReceiveMode = ChainMode::Idle;
  const std::vector<SentBlock> steps = PasteSteps(session, slot, index, *record);
  // No edit step is opened when nothing can be sent.
  if (steps.empty()) return false;
  const EditStepScope step(session, "Paste");
  return SendSteps(sender, steps);
}

}  // namespace brenmar
