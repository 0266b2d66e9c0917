#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/link/sysex.h"

namespace brenmar {

// The instrument's memory areas. Temporary Patch and Rhythm areas have 33 slots: the patch or
// rhythm set of performance parts 0..31, and slot 32 for Patch mode.
enum class Area { System, Performance, Patch, Rhythm, UserPerformance, UserPatch, UserRhythm };

inline constexpr int kPatchModeSlot = 32;
inline constexpr int kPartCount = 32;

// The block structure an area is made of.
enum class Layout { System, Performance, Patch, Rhythm };

enum class ImageKind { Buff, User };

inline constexpr std::size_t kBuffImageSize = 638467;
inline constexpr std::size_t kUserImageSize = 426825;

// Block codes: the A3 byte of the block's first instance.
inline constexpr int kBlockCommon = 0;
inline constexpr int kBlockMfx = 2;  // System: EQ
inline constexpr int kBlockChorus = 4;
inline constexpr int kBlockReverb = 6;
inline constexpr int kBlockRepeat16 = 16;  // Performance MIDI n, Patch TMT, Rhythm tone k, System scale tune n
inline constexpr int kBlockRepeat32 = 32;  // Performance part n, Patch tone t
inline constexpr int kBlockSKey = 48;      // Patch S-Key k

// One block kind of a layout. Instance i starts at address offset addressBase + i*addressStride
// (A3*128 + A4 arithmetic; rhythm tones run past 14 bits and carry into A2) and at image offset
// imageBase + i*imageStride inside the area's slot.
struct BlockDef {
  int code;
  std::string_view name;
  int count;
  int size;
  int addressBase;
  int addressStride;
  int imageBase;
  int imageStride;
};

struct AreaDef {
  Area area;
  std::string_view name;
  Layout layout;
  ImageKind image;
  int slotCount;
  std::size_t imageBase;  // slot s starts at imageBase + s * LayoutSize(layout)
};

// A block instance of one slot of an area.
struct BlockRef {
  Area area = Area::System;
  int slot = 0;
  int block = 0;
  int index = 0;

  bool operator==(const BlockRef&) const = default;
};

// Where a single address lies.
struct ParamLocation {
  BlockRef ref;
  int offset = 0;

  bool operator==(const ParamLocation&) const = default;
};

const AreaDef& AreaInfo(Area area);
std::span<const AreaDef> AllAreas();
std::span<const BlockDef> LayoutBlocks(Layout layout);
std::size_t LayoutSize(Layout layout);
const BlockDef* FindBlock(Layout layout, int code);
const BlockDef& BlockOf(const BlockRef& ref);  // throws std::out_of_range for an unknown code

// Empty when the reference names a block that exists; otherwise what is wrong with it.
std::string ValidateBlockRef(const BlockRef& ref);

// A1 A2 of an area's slot.
std::array<Byte, 2> AreaBase(Area area, int slot);
// Address offset N0 of a block instance inside its area (may exceed 14 bits for rhythm tones).
int BlockStart(Layout layout, int code, int index);
// The address of byte `offset` of a block. Throws std::out_of_range for a bad reference.
Address ParamAddress(const BlockRef& ref, int offset);
// The four size digits of an RQ1.
inline std::array<Byte, 4> BlockSizeBytes(std::size_t size) { return SizeDigits(size); }

// Offset in the area's image of byte `offset` of a block. Throws std::out_of_range.
std::size_t ImageOffset(const BlockRef& ref, int offset);
inline ImageKind ImageFor(Area area) { return AreaInfo(area).image; }
// Offset in the image where a slot of an area starts, and its length.
std::size_t SlotImageOffset(Area area, int slot);

// The block and offset an address falls in, or empty for an address outside every block.
std::optional<ParamLocation> ResolveAddress(const Address& address);


}  // namespace brenmar
