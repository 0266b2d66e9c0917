/*
 * Turns received blocks into stored image bytes and into text. StoreBlock resolves an address to a
 * block instance and an offset inside it, then writes only the bytes that fit between that offset
 * and the block's end. BlockStatusText picks one helper per area to build the status text, with
 * the leading spaces and wording each area uses. DescribeBlock joins DescribeUnit and
 * DescribeBlockInUnit for messages. Slots and most block instances are shown counted from 1;
 * S-Keys and some rhythm keys are shown counted from key 21 instead.
 */
#include "core/memory/block_decoder.h"

#include <algorithm>

namespace brenmar {

namespace {

std::string N(int value) { return std::to_string(value); }

// " Comm", " MFX", ... as the decoders name the blocks shared by every layout.
std::string EffectWord(int code) {
  switch (code) {
    case kBlockCommon: return "Comm";
    case kBlockMfx: return "MFX";
    case kBlockChorus: return "Chorus";
    case kBlockReverb: return "Reverb";
  }
  return {};
}

std::string SystemText(const BlockRef& ref) {
  if (ref.block == kBlockCommon) return " System Comm Received";
  if (ref.block == kBlockMfx) return " System EQ Received";
  // Every block other than common and EQ is numbered by its instance counted from 1, so index 0
  // shows as "Part 1".
  return " System Part " + N(ref.index + 1) + " Received";
}

std::string PerformanceText(const BlockRef& ref) {
  if (ref.block == kBlockRepeat16) return " Performance Midi:" + N(ref.index + 1) + " Buffer Received";
  if (ref.block == kBlockRepeat32) return " Performance Part: " + N(ref.index + 1) + " Buffer Received";
  return " Performance " + EffectWord(ref.block) + " Buffer Received";
}

// The part of a patch text after its area prefix: "Patch Comm Received", "Patch Tone: 2 Received".
std::string PatchPiece(const BlockRef& ref) {
  switch (ref.block) {
    case kBlockRepeat16: return "Patch TMT Received";
    case kBlockRepeat32: return "Patch Tone: " + N(ref.index + 1) + " Received";
    // S-Keys are named by key number, so index 0 shows as "S-Key: 21" and index 87 as "S-Key:
    // 108".
    case kBlockSKey: return "Patch S-Key: " + N(ref.index + 21) + " Received";
  }
  return "Patch " + EffectWord(ref.block) + " Received";
}

std::string RhythmPiece(const BlockRef& ref) {
  // Here the tone is counted from 1, while the user rhythm text names the same block kind by key
  // number.
  if (ref.block == kBlockRepeat16) return "Rhythm Tone: " + N(ref.index + 1) + " Received";
  return "Rhythm " + EffectWord(ref.block) + " Received";
}

std::string UserPerformanceText(const BlockRef& ref) {
  // The user slot is shown counted from 1: slot 4 gives " Performance: 5".
  const std::string head = " Performance: " + N(ref.slot + 1);
  if (ref.block == kBlockRepeat16) return head + " Midi: " + N(ref.index + 1) + " Received";
  if (ref.block == kBlockRepeat32) return head + " Part: " + N(ref.index + 1) + " Received";
  return head + " " + EffectWord(ref.block) + " Received";
}

std::string UserPatchText(const BlockRef& ref) {
  const std::string head = " Patch: " + N(ref.slot + 1);
  switch (ref.block) {
    case kBlockRepeat16: return head + " TMT Received";
    case kBlockRepeat32: return head + " Tone: " + N(ref.index + 1) + " Received";
    case kBlockSKey: return head + " S-Key: " + N(ref.index + 21) + " Received";
  }
  return head + " " + EffectWord(ref.block) + " Received";
}

std::string UserRhythmText(const BlockRef& ref) {
  const std::string head = " Rhythm: " + N(ref.slot + 1);
  // The key number is the index plus 21: index 0 gives "T-Key: 21".
  if (ref.block == kBlockRepeat16) return head + " T-Key: " + N(ref.index + 21) + " Received";
  return head + " " + EffectWord(ref.block) + " Received";
}

}  // namespace

// The number of bytes stored is the block size minus the offset. For a block of 80 bytes and an
// offset of 10, the room is 70, so 100 received bytes store 70. PutBlockBytes then also clips at
// the image's end.
std::optional<ParamLocation> StoreBlock(MemoryImages& images, const Address& address, ByteView data) {
  const auto location = ResolveAddress(address);
  if (!location) return std::nullopt;
  const BlockDef& def = BlockOf(location->ref);
  const std::size_t room = static_cast<std::size_t>(def.size - location->offset);
  PutBlockBytes(images, location->ref, location->offset, data.first(std::min(room, data.size())));
  return location;
}

// Only the Patch-mode patch MFX text reads `data`.
std::string BlockStatusText(const BlockRef& ref, ByteView data) {
  switch (ref.area) {
    case Area::System: return SystemText(ref);
    case Area::Performance: return PerformanceText(ref);
    case Area::Patch:
      if (ref.slot == kPatchModeSlot) {
        // The first data byte is shown as a number; empty data shows 0.
        if (ref.block == kBlockMfx) return "Buffer Patch MFX " + N(data.empty() ? 0 : data[0]) + " Received";
        return "Buffer " + PatchPiece(ref);
      }
      // Slots 0..31 are performance parts, shown counted from 1.
      return " Part: " + N(ref.slot + 1) + " " + PatchPiece(ref);
    case Area::Rhythm:
      if (ref.slot == kPatchModeSlot) return " Buffer " + RhythmPiece(ref);
      return " Part: " + N(ref.slot + 1) + " " + RhythmPiece(ref);
    case Area::UserPerformance: return UserPerformanceText(ref);
    case Area::UserPatch: return UserPatchText(ref);
    case Area::UserRhythm: return UserRhythmText(ref);
  }
  // This is reached only for an Area value outside the named ones.
  return {};
}

std::string DescribeUnit(const BlockRef& ref) {
  const AreaDef& area = AreaInfo(ref.area);
  // In the temporary Patch and Rhythm areas, slot 32 is the Patch-mode unit and every other slot
  // is a part counted from 1.
  if (ref.area == Area::Patch || ref.area == Area::Rhythm) {
    return ref.slot == kPatchModeSlot ? "Patch-mode " + std::string(area.name)
                                      : std::string(area.name) + " of part " + N(ref.slot + 1);
  }
  std::string text(area.name);
  // An area with a single slot is named without a number.
  if (area.slotCount > 1) text += " " + N(ref.slot + 1);
  return text;
}

std::string DescribeBlockInUnit(const BlockRef& ref) {
  const AreaDef& area = AreaInfo(ref.area);
  // An empty result tells DescribeBlock to leave the block part out.
  const BlockDef* def = FindBlock(area.layout, ref.block);
  if (!def) return {};
  std::string text(def->name);
  // Only a block kind with more than one instance gets a number. S-Keys and rhythm-layout tones
  // are counted from key 21, and everything else from 1.
  if (def->count > 1) text += " " + N(ref.block == kBlockSKey || (ref.block == kBlockRepeat16 && area.layout == Layout::Rhythm)
                                          ? ref.index + 21
                                          : ref.index + 1);
  return text;
}

std::string DescribeBlock(const BlockRef& ref) {
  const std::string block = DescribeBlockInUnit(ref);
  // Without a block part there is no trailing space; the result is the unit name alone.
  return block.empty() ? DescribeUnit(ref) : DescribeUnit(ref) + " " + block;
}

}  // namespace brenmar
