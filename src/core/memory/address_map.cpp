/*
 * Maps parameter memory between three coordinates: a four-byte address, a BlockRef (area, slot,
 * block code, index) with a byte offset, and an offset in a packed image. Each layout's blocks
 * carry both an address placement and an image placement; each area picks a layout and gives its
 * slot count and image base. ParamAddress and ImageOffset go forward from a validated BlockRef and
 * throw out_of_range when it is bad. ResolveAddress goes back from an address and returns empty
 * for anything unmapped.
 */
#include "core/memory/address_map.h"

#include <stdexcept>

namespace brenmar {

namespace {

// Address offsets are in A3*128 + A4 units; "02 00" is 256.
constexpr BlockDef kSystemBlocks[] = {
    {kBlockCommon, "common", 1, 30, 0x000, 0, 0, 0},
    {kBlockMfx, "EQ", 1, 33, 0x100, 0, 30, 0},
    {kBlockRepeat16, "scale tune", 32, 12, 0x800, 0x80, 63, 12},
};

// Image placement is packed, with each imageBase being the previous block's end: MFX 53 + 145 =
// 198 for chorus, and MIDI 333 + 16 × 12 = 525 for part.
constexpr BlockDef kPerformanceBlocks[] = {
    {kBlockCommon, "common", 1, 53, 0x000, 0, 0, 0},
    {kBlockMfx, "MFX", 1, 145, 0x100, 0, 53, 0},
    {kBlockChorus, "chorus", 1, 52, 0x200, 0, 198, 0},
    {kBlockReverb, "reverb", 1, 83, 0x300, 0, 250, 0},
    {kBlockRepeat16, "MIDI", 16, 12, 0x800, 0x80, 333, 12},
    {kBlockRepeat32, "part", 32, 33, 0x1000, 0x80, 525, 33},
};

constexpr BlockDef kPatchBlocks[] = {
    {kBlockCommon, "common", 1, 79, 0x000, 0, 0, 0},
    {kBlockMfx, "MFX", 1, 145, 0x100, 0, 79, 0},
    {kBlockChorus, "chorus", 1, 52, 0x200, 0, 224, 0},
    {kBlockReverb, "reverb", 1, 83, 0x300, 0, 276, 0},
    {kBlockRepeat16, "TMT", 1, 41, 0x800, 0, 359, 0},
    {kBlockRepeat32, "tone", 4, 137, 0x1000, 0x100, 400, 137},
    {kBlockSKey, "S-Key", 88, 12, 0x1800, 0x20, 948, 12},
};

// Rhythm tone k is block number 16 + 2k; from k = 56 on that carries into A2.
constexpr BlockDef kRhythmBlocks[] = {
    {kBlockCommon, "common", 1, 18, 0x000, 0, 0, 0},
    {kBlockMfx, "MFX", 1, 145, 0x100, 0, 18, 0},
    {kBlockChorus, "chorus", 1, 52, 0x200, 0, 163, 0},
    {kBlockReverb, "reverb", 1, 83, 0x300, 0, 215, 0},
    {kBlockRepeat16, "tone", 88, 193, 0x800, 0x100, 298, 193},
};

// Within each ImageKind the image bases follow one another. Performance 447 is the end of the
// system layout; patch 2028 = 447 + 1581; rhythm 68160 = 2028 + 33 × 2004; user patch 101184 = 64
// × 1581; user rhythm 357696 = 101184 + 128 × 2004.
constexpr AreaDef kAreas[] = {
    {Area::System, "system", Layout::System, ImageKind::Buff, 1, 0},
    {Area::Performance, "performance", Layout::Performance, ImageKind::Buff, 1, 447},
    {Area::Patch, "patch", Layout::Patch, ImageKind::Buff, 33, 2028},
    {Area::Rhythm, "rhythm", Layout::Rhythm, ImageKind::Buff, 33, 68160},
    {Area::UserPerformance, "user performance", Layout::Performance, ImageKind::User, 64, 0},
    {Area::UserPatch, "user patch", Layout::Patch, ImageKind::User, 128, 101184},
    {Area::UserRhythm, "user rhythm", Layout::Rhythm, ImageKind::User, 4, 357696},
};

}  // namespace

// Indexes by the enum's integer value, so the rows of kAreas must stay in the order of the Area
// values.
const AreaDef& AreaInfo(Area area) { return kAreas[static_cast<int>(area)]; }

std::span<const AreaDef> AllAreas() { return kAreas; }

std::span<const BlockDef> LayoutBlocks(Layout layout) {
  switch (layout) {
    case Layout::System: return kSystemBlocks;
    case Layout::Performance: return kPerformanceBlocks;
    case Layout::Patch: return kPatchBlocks;
    case Layout::Rhythm: return kRhythmBlocks;
  }
  return {};
}

std::size_t LayoutSize(Layout layout) {
  const BlockDef& last = LayoutBlocks(layout).back();
  // The last block ends the packed image. For the performance layout that is 525 + 31 × 33 + 33 =
  // 1581.
  return static_cast<std::size_t>(last.imageBase + (last.count - 1) * last.imageStride + last.size);
}

const BlockDef* FindBlock(Layout layout, int code) {
  for (const BlockDef& def : LayoutBlocks(layout)) {
    if (def.code == code) return &def;
  }
  return nullptr;
}

// Checks the slot, then the block code, then the index; an empty string means the reference is
// valid.
std::string ValidateBlockRef(const BlockRef& ref) {
  const AreaDef& area = AreaInfo(ref.area);
  if (ref.slot < 0 || ref.slot >= area.slotCount) {
    return "slot " + std::to_string(ref.slot) + " is outside 0.." + std::to_string(area.slotCount - 1) +
           " for the " + std::string(area.name) + " area";
  }
  const BlockDef* def = FindBlock(area.layout, ref.block);
  if (!def) return "block code " + std::to_string(ref.block) + " does not exist in the " + std::string(area.name) + " area";
  if (ref.index < 0 || ref.index >= def->count) {
    return "index " + std::to_string(ref.index) + " is outside 0.." + std::to_string(def->count - 1) + " for the " +
           std::string(def->name) + " block";
  }
  return {};
}

const BlockDef& BlockOf(const BlockRef& ref) {
  const std::string error = ValidateBlockRef(ref);
  if (!error.empty()) throw std::out_of_range(error);
  // Validation has passed, so FindBlock cannot return null here.
  return *FindBlock(AreaInfo(ref.area).layout, ref.block);
}

std::array<Byte, 2> AreaBase(Area area, int slot) {
  const auto b = [](int v) { return static_cast<Byte>(v); };
  switch (area) {
    case Area::System: return {0x00, 0x00};
    case Area::Performance: return {0x10, 0x00};
    case Area::Patch:
      if (slot == kPatchModeSlot) return {0x1F, 0x00};
      // Four slots share each A1, 0x20 apart. Example: slot 5 gives {0x12, 0x20}.
      return {b(0x11 + slot / 4), b((slot % 4) * 0x20)};
    case Area::Rhythm:
      if (slot == kPatchModeSlot) return {0x1F, 0x10};
      // A rhythm slot sits 0x10 past the patch slot with the same number; slot 5 gives {0x12,
      // 0x30}.
      return {b(0x11 + slot / 4), b((slot % 4) * 0x20 + 0x10)};
    case Area::UserPerformance: return {0x20, b(slot)};
    case Area::UserPatch: return {0x30, b(slot)};
    case Area::UserRhythm: return {0x40, b(slot * 0x10)};
  }
  return {0, 0};
}

int BlockStart(Layout layout, int code, int index) {
  const BlockDef* def = FindBlock(layout, code);
  if (!def) throw std::out_of_range("unknown block code " + std::to_string(code));
  // Unlike ParamAddress, this does not check index against the block's count.
  return def->addressBase + index * def->addressStride;
}

Address ParamAddress(const BlockRef& ref, int offset) {
  const BlockDef& def = BlockOf(ref);
  if (offset < 0 || offset >= def.size) {
    throw std::out_of_range("offset " + std::to_string(offset) + " is outside the " + std::string(def.name) +
                            " block of " + std::to_string(def.size) + " bytes");
  }
  const auto base = AreaBase(ref.area, ref.slot);
  const int n = def.addressBase + ref.index * def.addressStride + offset;
  // Example: rhythm slot 5, tone 60, offset 3 gives n = 2048 + 60 × 256 + 3 = 17411. That yields
  // A2 0x30 + 1 = 0x31, A3 8 and A4 3, so the address is 12 31 08 03.
  return {base[0], static_cast<Byte>(base[1] + (n >> 14)), static_cast<Byte>((n >> 7) & 0x7F),
          static_cast<Byte>(n & 0x7F)};
}

std::size_t SlotImageOffset(Area area, int slot) {
  const AreaDef& def = AreaInfo(area);
  // Every slot of an area takes one whole layout in the image.
  return def.imageBase + static_cast<std::size_t>(slot) * LayoutSize(def.layout);
}

std::size_t ImageOffset(const BlockRef& ref, int offset) {
  const BlockDef& def = BlockOf(ref);
  if (offset < 0) throw std::out_of_range("negative offset");
  return SlotImageOffset(ref.area, ref.slot) +
         static_cast<std::size_t>(def.imageBase + ref.index * def.imageStride + offset);
}

namespace {

// Which area and slot an (A1, A2) pair belongs to, and how far A2 lies past the slot's base
// (the rhythm-tone carry).
struct SlotHit {
  Area area;
  int slot;
  int carry;
};

std::optional<SlotHit> ResolveSlot(Byte a1, Byte a2) {
  if (a1 == 0x00 && a2 == 0x00) return SlotHit{Area::System, 0, 0};
  if (a1 == 0x10 && a2 == 0x00) return SlotHit{Area::Performance, 0, 0};
  if (a1 >= 0x11 && a1 <= 0x18) {
    // The inverse of AreaBase: A1 selects a group of four slots, and A2 / 0x20 selects the slot
    // within it.
    const int slot = (a1 - 0x11) * 4 + a2 / 0x20;
    const int within = a2 % 0x20;
    if (within == 0x00) return SlotHit{Area::Patch, slot, 0};
    // A within-value of 0x11 is a rhythm base whose A2 has taken the carry, so carry 1 is
    // returned.
    if (within == 0x10 || within == 0x11) return SlotHit{Area::Rhythm, slot, within - 0x10};
    return std::nullopt;
  }
  if (a1 == 0x1F) {
    if (a2 == 0x00) return SlotHit{Area::Patch, kPatchModeSlot, 0};
    if (a2 == 0x10 || a2 == 0x11) return SlotHit{Area::Rhythm, kPatchModeSlot, a2 - 0x10};
    return std::nullopt;
  }
  if (a1 == 0x20 && a2 < 64) return SlotHit{Area::UserPerformance, a2, 0};
  if (a1 == 0x30) return SlotHit{Area::UserPatch, a2, 0};
  // A2 is slot × 0x10 plus a carry of 0 or 1, so only four slots resolve here.
  if (a1 == 0x40 && a2 < 0x40 && (a2 % 0x10) <= 1) return SlotHit{Area::UserRhythm, a2 / 0x10, a2 % 0x10};
  return std::nullopt;
}

}  // namespace

std::optional<ParamLocation> ResolveAddress(const Address& address) {
  if (!AllSevenBit(address)) return std::nullopt;
  const auto hit = ResolveSlot(address[0], address[1]);
  if (!hit) return std::nullopt;
  // Undoes the split made in ParamAddress. For 12 31 08 03 this gives 16384 + 1024 + 3 = 17411.
  const int n = (hit->carry << 14) + address[2] * 128 + address[3];
  for (const BlockDef& def : LayoutBlocks(AreaInfo(hit->area).layout)) {
    if (n < def.addressBase) continue;
    const int rel = n - def.addressBase;
    int index = 0;
    int offset = rel;
    // Single blocks have stride 0, so they skip the division.
    if (def.count > 1) {
      index = rel / def.addressStride;
      offset = rel % def.addressStride;
      // An index past the count may still fall inside a later block, so the search goes on.
      if (index >= def.count) continue;
    }
    // An offset in the gap between size and stride matches nothing here and moves on to later
    // blocks. In a patch, for example, rel 200 inside a tone's 256-byte stride resolves to empty.
    if (offset < def.size) return ParamLocation{BlockRef{hit->area, hit->slot, def.code, index}, offset};
  }
  return std::nullopt;
}

}  // namespace brenmar
