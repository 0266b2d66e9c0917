#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/sysex.h"

namespace brenmar {

// The XV-5080's parameter memory as the instrument itself lays it out. It is written from the
// instrument's address chart alone and shares nothing with the editor's address map: were the
// editor to compute an address wrongly, the instrument would disagree and refuse it, which is
// what lets an end-to-end test notice.
//
// Addresses are four 7-bit digits A1 A2 A3 A4. Inside the instrument they are handled as one
// 28-bit number (A1<<21 | A2<<14 | A3<<7 | A4), so an offset written as A3A4 digits carries into
// A2 by plain addition once it passes 7F 7F.
std::uint32_t LinearAddress(const Address& address);
Address AddressFromLinear(std::uint32_t linear);

// One kind of block of an area: `count` blocks of `size` bytes, the first `offset` past the
// area's start, each next one `stride` further. Offsets and strides are A3A4 digit pairs packed
// seven bits each.
struct MemoryBlockRun {
  std::string_view name;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint32_t count;
  std::uint32_t stride;
};

enum class MemoryAreaKind { System, Performance, Patch, RhythmSet };

// Where an area stands: the System; the temporary performance; the patch and rhythm set of one
// of its parts; the patch and rhythm set Patch mode plays; user memory.
enum class MemoryAreaPlace { System, Temporary, Part, Mode, User };

// One area of memory: the System, a performance, a patch or a rhythm set.
struct MemoryArea {
  std::string name;  // "user patch 12", "part 3 rhythm set"
  MemoryAreaKind kind;
  MemoryAreaPlace place;
  int number;  // the part (0..31) or the user memory (0..), counted from 0; else 0
  Address start;
  std::span<const MemoryBlockRun> blocks;
};

// Every area, in address order.
const std::vector<MemoryArea>& MemoryAreas();

// The area of `kind` at `place`, numbered as MemoryArea::number; null when there is none
// (a user patch 129, a performance of a part).
const MemoryArea* FindArea(MemoryAreaKind kind, MemoryAreaPlace place, int number = 0);

// One block the instrument holds.
struct HeldBlock {
  std::uint32_t start;  // linear address
  std::uint32_t size;
  const MemoryArea* area;
  const MemoryBlockRun* run;
  std::uint32_t index;  // which of the run's blocks

  bool Contains(std::uint32_t first, std::size_t length) const {
    return length > 0 && first >= start && first - start < size && length <= size - (first - start);
  }
};

// Every block of every area, sorted by start address.
const std::vector<HeldBlock>& HeldBlocks();

// The block that holds the whole range, or null when the range is empty, runs past the end of
// its block or begins where no block is.
const HeldBlock* BlockHolding(const Address& start, std::size_t length);

// The blocks of one area in the order of its runs, so that two areas of one kind list their
// blocks alike.
std::vector<const HeldBlock*> BlocksOf(const MemoryArea& area);

// "user patch 12 tone 3 (30 0B 26 00, 137 bytes)", numbered from one as the panel shows them.
std::string DescribeHeldBlock(const HeldBlock& block);

}  // namespace brenmar
