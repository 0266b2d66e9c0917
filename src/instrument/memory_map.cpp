/*
 * Builds the instrument's memory chart: fixed tables of block runs for each area kind, a list of
 * areas that each point at one of those tables, and from them one sorted table of every held
 * block, made once on first use. Both tables are function-local statics, so the area and run
 * pointers inside each HeldBlock stay valid for the life of the program. Lookups turn a four-digit
 * address into one linear number and binary-search the sorted blocks. BlocksOf and
 * DescribeHeldBlock go from a block back to its area and run.
 */
#include "instrument/memory_map.h"

#include <algorithm>
#include <stdexcept>

#include "core/common/bytes.h"

namespace brenmar {

namespace {

// An offset as the address chart prints it: the A3 and A4 digits past the area's start.
constexpr std::uint32_t At(std::uint32_t a3, std::uint32_t a4) { return a3 << 7 | a4; }

// Offsets and strides are A3A4 pairs packed by At. Part scale tune 5 starts at At(0x10,0) +
// 4*At(0x01,0) = 0x800 + 0x200 = 0xA00, which is A3 14h, A4 00h.
constexpr MemoryBlockRun kSystem[] = {
    {"common", At(0x00, 0x00), 30, 1, 0},
    {"EQ", At(0x02, 0x00), 33, 1, 0},
    {"part scale tune", At(0x10, 0x00), 12, 32, At(0x01, 0x00)},
};

constexpr MemoryBlockRun kPerformance[] = {
    {"common", At(0x00, 0x00), 53, 1, 0},
    {"MFX", At(0x02, 0x00), 145, 1, 0},
    {"chorus", At(0x04, 0x00), 52, 1, 0},
    {"reverb", At(0x06, 0x00), 83, 1, 0},
    {"MIDI", At(0x10, 0x00), 12, 16, At(0x01, 0x00)},
    {"part", At(0x20, 0x00), 33, 32, At(0x01, 0x00)},
};

// A patch tone is 137 bytes, more than one A3 step of 128, so it runs into the next A3. The stride
// of two A3 steps keeps the four tones apart.
constexpr MemoryBlockRun kPatch[] = {
    {"common", At(0x00, 0x00), 79, 1, 0},
    {"MFX", At(0x02, 0x00), 145, 1, 0},
    {"chorus", At(0x04, 0x00), 52, 1, 0},
    {"reverb", At(0x06, 0x00), 83, 1, 0},
    {"tone mix table", At(0x10, 0x00), 41, 1, 0},
    {"tone", At(0x20, 0x00), 137, 4, At(0x02, 0x00)},
    {"S-Key", At(0x30, 0x00), 12, 88, At(0x00, 0x20)},
};

// 88 tones two A3 steps apart run past 7F 7F: from tone 57 on they lie one A2 further.
constexpr MemoryBlockRun kRhythmSet[] = {
    {"common", At(0x00, 0x00), 18, 1, 0},
    {"MFX", At(0x02, 0x00), 145, 1, 0},
    {"chorus", At(0x04, 0x00), 52, 1, 0},
    {"reverb", At(0x06, 0x00), 83, 1, 0},
    {"tone", At(0x10, 0x00), 193, 88, At(0x02, 0x00)},
};

// Casts without masking. Every value ChartAreas passes here stays at or below 7Fh.
Byte Digit(int value) { return static_cast<Byte>(value); }

std::vector<MemoryArea> ChartAreas() {
  using K = MemoryAreaKind;
  using P = MemoryAreaPlace;
  std::vector<MemoryArea> areas;
  areas.push_back({"system", K::System, P::System, 0, {0x00, 0x00, 0x00, 0x00}, kSystem});
  areas.push_back({"temporary performance", K::Performance, P::Temporary, 0, {0x10, 0x00, 0x00, 0x00}, kPerformance});
  // Four parts share an A1; each part has 20h of A2, the patch first and the rhythm set 10h on.
  for (int part = 0; part < 32; ++part) {
    // Part 6 (index 5) gives A1 = 11h + 1 = 12h and A2 = 1*20h = 20h for its patch, and 30h for
    // its rhythm set.
    const Byte a1 = Digit(0x11 + part / 4);
    const int a2 = (part % 4) * 0x20;
    const std::string name = "part " + std::to_string(part + 1);
    areas.push_back({name + " patch", K::Patch, P::Part, part, {a1, Digit(a2), 0x00, 0x00}, kPatch});
    areas.push_back(
        {name + " rhythm set", K::RhythmSet, P::Part, part, {a1, Digit(a2 + 0x10), 0x00, 0x00}, kRhythmSet});
  }
  areas.push_back({"Patch-mode patch", K::Patch, P::Mode, 0, {0x1F, 0x00, 0x00, 0x00}, kPatch});
  areas.push_back({"Rhythm-mode rhythm set", K::RhythmSet, P::Mode, 0, {0x1F, 0x10, 0x00, 0x00}, kRhythmSet});
  for (int u = 0; u < 64; ++u) {
    areas.push_back({"user performance " + std::to_string(u + 1), K::Performance, P::User, u,
                     {0x20, Digit(u), 0x00, 0x00}, kPerformance});
  }
  for (int u = 0; u < 128; ++u) {
    areas.push_back(
        {"user patch " + std::to_string(u + 1), K::Patch, P::User, u, {0x30, Digit(u), 0x00, 0x00}, kPatch});
  }
  // User rhythm sets are 10h of A2 apart, which leaves room for tones that run one A2 past the
  // set's start.
  for (int u = 0; u < 4; ++u) {
    areas.push_back({"user rhythm set " + std::to_string(u + 1), K::RhythmSet, P::User, u,
                     {0x40, Digit(u * 0x10), 0x00, 0x00}, kRhythmSet});
  }
  return areas;
}

// Takes the areas by reference and stores pointers to them and to their runs. It must be given the
// long-lived vector from MemoryAreas, as HeldBlocks does.
std::vector<HeldBlock> LayOut(const std::vector<MemoryArea>& areas) {
  // Some twenty thousand blocks: counted first, so that the table is allocated once.
  std::size_t count = 0;
  for (const MemoryArea& area : areas) {
    for (const MemoryBlockRun& run : area.blocks) count += run.count;
  }
  std::vector<HeldBlock> blocks;
  blocks.reserve(count);
  for (const MemoryArea& area : areas) {
    const std::uint32_t base = LinearAddress(area.start);
    for (const MemoryBlockRun& run : area.blocks) {
      for (std::uint32_t i = 0; i < run.count; ++i) {
        // Linear arithmetic lets a run cross an A2 boundary. Rhythm tone 57 (i = 56) lands at
        // 0x800 + 56*0x100 = 0x4000, which is A2 plus one with A3 A4 00 00.
        blocks.push_back({base + run.offset + i * run.stride, run.size, &area, &run, i});
      }
    }
  }
  // BlockHolding's binary search relies on this order. With the check below, each block ends at or
  // before the start of the next.
  std::sort(blocks.begin(), blocks.end(), [](const HeldBlock& a, const HeldBlock& b) { return a.start < b.start; });
  // A chart with overlapping blocks would let one data set change two blocks at once.
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    if (blocks[i - 1].start + blocks[i - 1].size > blocks[i].start) {
      // Thrown during static initialisation, so the first call of HeldBlocks fails rather than
      // returning a chart with overlaps.
      throw std::logic_error(DescribeHeldBlock(blocks[i - 1]) + " overlaps " + DescribeHeldBlock(blocks[i]));
    }
  }
  return blocks;
}

}  // namespace

std::uint32_t LinearAddress(const Address& a) {
  // Each digit must be 7-bit, since a digit of 80h or more would spill into its neighbour.
  // BlockHolding checks AllSevenBit first for this reason.
  return (std::uint32_t{a[0]} << 21) | (std::uint32_t{a[1]} << 14) | (std::uint32_t{a[2]} << 7) | a[3];
}

Address AddressFromLinear(std::uint32_t linear) {
  // Masks each digit to seven bits, so bits above the 28th are dropped.
  return {static_cast<Byte>((linear >> 21) & 0x7F), static_cast<Byte>((linear >> 14) & 0x7F),
          static_cast<Byte>((linear >> 7) & 0x7F), static_cast<Byte>(linear & 0x7F)};
}

const std::vector<MemoryArea>& MemoryAreas() {
  static const std::vector<MemoryArea> areas = ChartAreas();
  return areas;
}

const MemoryArea* FindArea(MemoryAreaKind kind, MemoryAreaPlace place, int number) {
  for (const MemoryArea& area : MemoryAreas()) {
    // A linear scan that returns the first match. Numbers count from 0, so user patch 1 is number
    // 0.
    if (area.kind == kind && area.place == place && area.number == number) return &area;
  }
  return nullptr;
}

const std::vector<HeldBlock>& HeldBlocks() {
  static const std::vector<HeldBlock> blocks = LayOut(MemoryAreas());
  return blocks;
}

const HeldBlock* BlockHolding(const Address& start, std::size_t length) {
  if (!AllSevenBit(start)) return nullptr;
  const std::uint32_t first = LinearAddress(start);
  const auto& blocks = HeldBlocks();
  // upper_bound finds the first block that starts after `first`, so the block before it is the
  // only one that can hold the range. Example: a block at 100 of 30 bytes, asked for 110 with
  // length 25, is found, but Contains fails because 10 + 25 > 30.
  auto it = std::upper_bound(blocks.begin(), blocks.end(), first,
                             [](std::uint32_t value, const HeldBlock& block) { return value < block.start; });
  // An address before the first block's start lies in no block.
  if (it == blocks.begin()) return nullptr;
  --it;
  return it->Contains(first, length) ? &*it : nullptr;
}

std::vector<const HeldBlock*> BlocksOf(const MemoryArea& area) {
  std::vector<const HeldBlock*> blocks;
  const std::uint32_t base = LinearAddress(area.start);
  for (const MemoryBlockRun& run : area.blocks) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
      // Each block is found by its recomputed start, so the pointers are elements of HeldBlocks,
      // which is what VirtualInstrument::StorageOffset indexes.
      blocks.push_back(BlockHolding(AddressFromLinear(base + run.offset + i * run.stride), run.size));
    }
  }
  return blocks;
}

std::string DescribeHeldBlock(const HeldBlock& block) {
  std::string text = block.area->name + " " + std::string(block.run->name);
  // A run of one block gets no number.
  if (block.run->count > 1) text += " " + std::to_string(block.index + 1);
  const Address start = AddressFromLinear(block.start);
  return text + " (" + FormatHexSpaced(start) + ", " + std::to_string(block.size) + " bytes)";
}

}  // namespace brenmar
