/*
 * Sends image data to the instrument as one DT1 per block through the session link. A user-area
 * block is written into the user image before it is sent. Each successful send is counted and
 * optionally recorded, and the exact frame can be handed to the loop-back callback with
 * session.ownEcho raised meanwhile. UnitDataSets splits a whole unit's bytes into per-block sets
 * for SendUnit. The temporary-performance methods walk the performance layout and each part's
 * patch or rhythm from the images.
 */
#include "core/engine/block_sender.h"

#include "core/banks/program_kinds.h"

namespace brenmar {

namespace {

// The byte of a unit's data read as the patch structure. It is read for every layout, but only a
// Patch layout uses it.
constexpr int kStructureOffset = 13;

// The common and three effect blocks always go. Structure 0 adds the Repeat16 and Repeat32 blocks,
// structure 1 adds the S-Key blocks, and any other structure adds nothing.
bool PatchBlockWanted(int code, Byte structure) {
  if (code == kBlockCommon || code == kBlockMfx || code == kBlockChorus || code == kBlockReverb) return true;
  if (structure == 0) return code == kBlockRepeat16 || code == kBlockRepeat32;
  if (structure == 1) return code == kBlockSKey;
  return false;
}

}  // namespace

BlockSender::BlockSender(Session& session, LoopBack loopBack) : session_(session), loopBack_(std::move(loopBack)) {}

// In Patch mode every part maps to the one Patch-mode slot, so the part number is ignored.
int BlockSender::ModeSlot(int part) const { return session_.edit.EditMode == Mode::Performance ? part : kPatchModeSlot; }

// Only the start offset is checked against the block size here. The seven-bit test runs before
// anything is written, so refused data never reaches the image or the port.
bool BlockSender::SendBlock(const BlockRef& ref, int offset, ByteView data, bool loopBack) {
  if (!ValidateBlockRef(ref).empty() || data.empty() || offset < 0 || offset >= BlockOf(ref).size) return false;
  if (!AllSevenBit(data)) return false;
  // The user image is written before SendDT1, so it already holds the data when the send returns
  // false.
  if (ImageFor(ref.area) == ImageKind::User) PutBlockBytes(session_.images, ref, offset, data);
  if (!session_.link.SendDT1(ParamAddress(ref, offset), data)) return false;
  // Counted only after the link accepted the frame, so FramesSent counts successful sends.
  ++framesSent_;
  if (recorder_) recorder_->push_back({ref, offset, Bytes(data.begin(), data.end())});
  if (loopBack && loopBack_) {
    // The frame as it was handed to the port, exactly what the instrument gets.
    const MidiOutput* output = session_.link.Output();
    // When there is no output port, the last frame in the sent log stands in for what the port
    // got.
    const Bytes frame = output ? output->LastSysEx() : session_.link.SentLog().Frames().back();
    // ownEcho is raised only for the length of the callback, letting receive handlers tell this
    // echo from instrument data.
    ++session_.ownEcho;
    loopBack_(frame);
    --session_.ownEcho;
  }
  return true;
}

// Unlike SendBlock, fits checks the whole span (offset plus length) before the history is told.
bool BlockSender::SendEdit(const BlockRef& ref, int offset, ByteView data) {
  // User memory has no history: what it held before may never have been read.
  const bool temporary = ref.area == Area::Performance || ref.area == Area::Patch || ref.area == Area::Rhythm;
  const bool fits = ValidateBlockRef(ref).empty() && !data.empty() && offset >= 0 &&
                    offset + static_cast<int>(data.size()) <= BlockOf(ref).size && AllSevenBit(data);
  // WillWrite runs before the send, while the image still holds the bytes being replaced.
  // SendBlock is still called when fits is false and then refuses.
  if (temporary && fits && session_.recorder) session_.recorder->WillWrite(ref, offset, data, nullptr);
  return SendBlock(ref, offset, data, true);
}

// The temporary performance has the single slot 0.
bool BlockSender::SendPerfBlock(int block, int n, int offset, ByteView data) {
  return SendBlock(BlockRef{Area::Performance, 0, block, n}, offset, data, true);
}

bool BlockSender::SendPatchBlock(int part, int block, int index, int offset, ByteView data) {
  return SendBlock(BlockRef{Area::Patch, ModeSlot(part), block, index}, offset, data, true);
}

bool BlockSender::SendRhythmBlock(int part, int block, int key, int offset, ByteView data) {
  return SendBlock(BlockRef{Area::Rhythm, ModeSlot(part), block, key}, offset, data, true);
}

bool BlockSender::SendUserPerfBlock(int u, int block, int n, int offset, ByteView data, bool loopBack) {
  return SendBlock(BlockRef{Area::UserPerformance, u, block, n}, offset, data, loopBack);
}

bool BlockSender::SendUserPatchBlock(int u, int block, int index, int offset, ByteView data, bool loopBack) {
  return SendBlock(BlockRef{Area::UserPatch, u, block, index}, offset, data, loopBack);
}

bool BlockSender::SendUserRhythmBlock(int u, int block, int key, int offset, ByteView data, bool loopBack) {
  return SendBlock(BlockRef{Area::UserRhythm, u, block, key}, offset, data, loopBack);
}

// The data length must equal the layout size exactly, and the slot must be in range. Each block
// instance starts at imageBase + i * imageStride: with base 20 and stride 10, instance 2 starts at
// 40. Every set starts at offset 0.
std::vector<SentBlock> UnitDataSets(Area area, int slot, ByteView data) {
  const AreaDef& def = AreaInfo(area);
  std::vector<SentBlock> sets;
  if (data.size() != LayoutSize(def.layout) || slot < 0 || slot >= def.slotCount) return sets;
  const Byte structure = data[kStructureOffset];
  for (const BlockDef& block : LayoutBlocks(def.layout)) {
    if (def.layout == Layout::Patch && !PatchBlockWanted(block.code, structure)) continue;
    for (int i = 0; i < block.count; ++i) {
      const ByteView bytes = data.subspan(static_cast<std::size_t>(block.imageBase + i * block.imageStride),
                                          static_cast<std::size_t>(block.size));
      sets.push_back({BlockRef{area, slot, block.code, i}, 0, Bytes(bytes.begin(), bytes.end())});
    }
  }
  return sets;
}

// Each block's SendBlock result is ignored, and `after` runs whether or not the send succeeded.
// True means only that the data split into sets.
bool BlockSender::SendUnit(Area area, int slot, ByteView data, bool common, bool rest, const AfterBlock& after) {
  const std::vector<SentBlock> sets = UnitDataSets(area, slot, data);
  if (sets.empty()) return false;
  for (const SentBlock& set : sets) {
    SendBlock(set.ref, 0, set.data, set.ref.block == kBlockCommon ? common : rest);
    if (after) after();
  }
  return true;
}

// The common flag is passed as true, so the common block of a user unit is always looped back.
bool BlockSender::SendUserPerformance(int u, ByteView data, bool loopBack) {
  return SendUnit(Area::UserPerformance, u, data, true, loopBack, {});
}

bool BlockSender::SendUserPatch(int u, ByteView data, bool loopBack) {
  return SendUnit(Area::UserPatch, u, data, true, loopBack, {});
}

bool BlockSender::SendUserRhythm(int u, ByteView data, bool loopBack) {
  return SendUnit(Area::UserRhythm, u, data, true, loopBack, {});
}

bool BlockSender::SendPartPatch(int part, ByteView data, const AfterBlock& after) {
  return SendUnit(Area::Patch, ModeSlot(part), data, true, true, after);
}

bool BlockSender::SendPartRhythm(int part, ByteView data, const AfterBlock& after) {
  return SendUnit(Area::Rhythm, ModeSlot(part), data, true, true, after);
}

// The receive chain is set idle before any block goes out. Repeat32 is skipped because
// SendTempPerformancePart sends those blocks one part at a time.
void BlockSender::SendTempPerformanceHead(const AfterBlock& after) {
  session_.transfer.ReceiveMode = ChainMode::Idle;
  for (const BlockDef& block : LayoutBlocks(Layout::Performance)) {
    if (block.code == kBlockRepeat32) continue;
    for (int i = 0; i < block.count; ++i) {
      const BlockRef ref{Area::Performance, 0, block.code, i};
      SendBlock(ref, 0, GetBlock(session_.images, ref), true);
      if (after) after();
    }
  }
}

// The part's performance block goes first. Its program kind then picks the patch or rhythm bytes
// at part n's slot in BuffImage.
void BlockSender::SendTempPerformancePart(int n, const AfterBlock& after) {
  const BlockRef part{Area::Performance, 0, kBlockRepeat32, n};
  const Bytes bytes = GetBlock(session_.images, part);
  SendBlock(part, 0, bytes, true);
  if (after) after();
  // A part on a bank that selects nothing goes alone: neither of its programs is in use.
  switch (PartProgramKind(session_.images, Area::Performance, 0, n)) {
    case ProgramKind::Patch:
      SendPartPatch(n, GetImageBytes(session_.images.BuffImage, SlotImageOffset(Area::Patch, n), LayoutSize(Layout::Patch)),
                    after);
      break;
    case ProgramKind::Rhythm:
      SendPartRhythm(n,
                     GetImageBytes(session_.images.BuffImage, SlotImageOffset(Area::Rhythm, n), LayoutSize(Layout::Rhythm)),
                     after);
      break;
    case ProgramKind::None: break;
  }
}

}  // namespace brenmar
