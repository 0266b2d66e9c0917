/*
 * Tests the address map, which connects three things: a BlockRef (area, slot, block, index), the
 * 4-byte address of a parameter in the instrument, and its offset in the editor's memory images.
 * ParamAddress and ImageOffset go from a reference to an address or an offset, and ResolveAddress
 * goes back from an address. The layout tables give each block's size, count and image stride.
 * Known values are checked here, along with the refusal of references that do not exist, the way a
 * layout's blocks tile it, and a complete round trip over every byte.
 */
#include "core/memory/address_map.h"

#include <gtest/gtest.h>

#include <set>

namespace brenmar {
namespace {

// Spaced hex makes a failing address easy to read against the expected strings.
std::string Hex(const Address& a) { return FormatHexSpaced(a); }

TEST(ParamAddress, KnownAddresses) {
  struct Case {
    BlockRef ref;
    int offset;
    const char* address;
  };
  // Each address byte holds 7 bits, so offsets carry at 128. Rhythm tones step A3 by 2, which is
  // why index 56 runs from 7E to 80 and carries into A2 (11 00). An offset of 130 = 1 * 128 + 2
  // adds 01 02, and MFX offset 144 = 128 + 16 turns 02 00 into 03 10.
  const Case cases[] = {
      {{Area::Patch, 6, kBlockRepeat32, 2}, 4, "12 40 24 04"},         // tone 2 of part 7
      {{Area::Patch, 3, kBlockCommon, 0}, 0, "11 60 00 00"},           // fourth part's patch
      {{Area::Rhythm, 3, kBlockCommon, 0}, 0, "11 70 00 00"},          // ... and its rhythm
      {{Area::Patch, 31, kBlockCommon, 0}, 0, "18 60 00 00"},
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 55}, 0, "1F 10 7E 00"},  // key 76
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 56}, 0, "1F 11 00 00"},  // key 77 carries
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 87}, 0, "1F 11 3E 00"},  // key 108
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 56}, 130, "1F 11 01 02"},
      {{Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, 130, "1F 00 21 02"},
      {{Area::Patch, kPatchModeSlot, kBlockRepeat32, 1}, 73, "1F 00 22 49"},
      {{Area::Patch, kPatchModeSlot, kBlockSKey, 5}, 0, "1F 00 31 20"},
      {{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, 144, "1F 00 03 10"},  // MFX runs into the next A3
      {{Area::UserRhythm, 3, kBlockCommon, 0}, 0, "40 30 00 00"},
      {{Area::UserRhythm, 3, kBlockRepeat16, 87}, 0, "40 31 3E 00"},
      {{Area::UserPatch, 127, kBlockRepeat16, 0}, 40, "30 7F 10 28"},
      {{Area::UserPerformance, 63, kBlockRepeat32, 31}, 32, "20 3F 3F 20"},
      {{Area::System, 0, kBlockMfx, 0}, 0, "00 00 02 00"},
      {{Area::System, 0, kBlockRepeat16, 31}, 11, "00 00 2F 0B"},
      {{Area::Performance, 0, kBlockRepeat16, 15}, 0, "10 00 1F 00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(ParamAddress(c.ref, c.offset)), c.address)
        << AreaInfo(c.ref.area).name << " slot " << c.ref.slot << " block " << c.ref.block << " index " << c.ref.index;
  }
}

// Each case is one step past a limit shown elsewhere in this file: patch slot 33, tone index 4, an
// S-Key block in a rhythm set, offset 79 in a patch common, user rhythm set 4. ValidateBlockRef
// returns an empty string when a reference is valid, and a reason otherwise.
TEST(ParamAddress, RefusesWhatDoesNotExist) {
  EXPECT_THROW(ParamAddress({Area::Patch, 33, kBlockCommon, 0}, 0), std::out_of_range);
  EXPECT_THROW(ParamAddress({Area::Patch, 0, kBlockRepeat32, 4}, 0), std::out_of_range);
  EXPECT_THROW(ParamAddress({Area::Rhythm, 0, kBlockSKey, 0}, 0), std::out_of_range);
  EXPECT_THROW(ParamAddress({Area::Patch, 0, kBlockCommon, 0}, 79), std::out_of_range);
  EXPECT_THROW(ParamAddress({Area::UserRhythm, 4, kBlockCommon, 0}, 0), std::out_of_range);
  EXPECT_FALSE(ValidateBlockRef({Area::UserPerformance, 64, kBlockCommon, 0}).empty());
  EXPECT_TRUE(ValidateBlockRef({Area::UserPerformance, 63, kBlockCommon, 0}).empty());
}

TEST(BlockSizeBytes, AsRequestDigits) {
  // These are the same four 7-bit size digits that SizeDigits gives for a request: 145 = 1 * 128 +
  // 0x11.
  EXPECT_EQ(BlockSizeBytes(145), (std::array<Byte, 4>{0x00, 0x00, 0x01, 0x11}));
  EXPECT_EQ(BlockSizeBytes(30), (std::array<Byte, 4>{0x00, 0x00, 0x00, 0x1E}));
}

TEST(ImageOffset, KnownOffsets) {
  struct Case {
    BlockRef ref;
    int offset;
    std::size_t image;
  };
  // Trace of the first case: patch slots start at 2028 and are 2004 bytes apart, so slot 6 is at
  // 14052. Tone 2 is at 400 + 137 * 2 = 674, and adding offset 4 gives 14730.
  const Case cases[] = {
      {{Area::Patch, 6, kBlockRepeat32, 2}, 4, 14730},
      {{Area::Patch, 31, kBlockCommon, 0}, 0, 64152},
      {{Area::Patch, 31, kBlockSKey, 87}, 11, 66155},
      {{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 0, 66156},
      {{Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, 130, 66156 + 400 + 130},
      {{Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}, 0, 621184},
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 87}, 192, 638465},
      {{Area::Performance, 0, kBlockCommon, 0}, 0, 447},
      {{Area::Performance, 0, kBlockRepeat32, 31}, 32, 2027},
      {{Area::System, 0, kBlockRepeat16, 31}, 11, 446},
      {{Area::UserPatch, 0, kBlockCommon, 0}, 0, 101184},
      {{Area::UserRhythm, 3, kBlockRepeat16, 87}, 192, 426823},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageOffset(c.ref, c.offset), c.image) << AreaInfo(c.ref.area).name;
}

TEST(Layouts, SizesMatchTheBlocksAndImages) {
  EXPECT_EQ(LayoutSize(Layout::System), 447u);
  EXPECT_EQ(LayoutSize(Layout::Performance), 1581u);
  EXPECT_EQ(LayoutSize(Layout::Patch), 2004u);
  EXPECT_EQ(LayoutSize(Layout::Rhythm), 17282u);
  // Blocks of a layout tile it without gaps or overlaps, in address order.
  for (Layout layout : {Layout::System, Layout::Performance, Layout::Patch, Layout::Rhythm}) {
    // Running total of the block bytes so far. Each block instance must start exactly there, or
    // there is a gap or an overlap.
    int next = 0;
    for (const BlockDef& def : LayoutBlocks(layout)) {
      for (int i = 0; i < def.count; ++i) {
        EXPECT_EQ(def.imageBase + i * def.imageStride, next) << def.name << " " << i;
        next += def.size;
      }
    }
  }
  // Each image ends one byte past its last unit, leaving one spare byte.
  EXPECT_EQ(SlotImageOffset(Area::Rhythm, kPatchModeSlot) + LayoutSize(Layout::Rhythm), kBuffImageSize - 1);
  EXPECT_EQ(SlotImageOffset(Area::UserRhythm, 3) + LayoutSize(Layout::Rhythm), kUserImageSize - 1);
}

// Every byte of every block resolves back to itself, and no two bytes share an address or an
// image offset: the two tables agree with each other everywhere.
TEST(ResolveAddress, RoundTripsEveryByteOfEveryBlock) {
  // The four 7-bit digits are packed into one number, so equal sets of numbers mean equal sets of
  // addresses.
  std::set<std::uint32_t> addresses;
  // Keyed by image as well, because offsets in BuffImage and UserImage cover the same range of
  // numbers.
  std::set<std::pair<ImageKind, std::size_t>> offsets;
  std::size_t bytes = 0;
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int index = 0; index < def.count; ++index) {
          const BlockRef ref{area.area, slot, def.code, index};
          for (int offset = 0; offset < def.size; ++offset) {
            const Address address = ParamAddress(ref, offset);
            const auto located = ResolveAddress(address);
            ASSERT_TRUE(located) << Hex(address);
            ASSERT_EQ(*located, (ParamLocation{ref, offset})) << Hex(address);
            addresses.insert((std::uint32_t{address[0]} << 21) | (std::uint32_t{address[1]} << 14) |
                             (std::uint32_t{address[2]} << 7) | address[3]);
            offsets.insert({area.image, ImageOffset(ref, offset)});
            ++bytes;
          }
        }
      }
    }
  }
  EXPECT_EQ(addresses.size(), bytes);
  EXPECT_EQ(offsets.size(), bytes);
  // Each image has exactly one byte that no block reaches, its spare last byte.
  EXPECT_EQ(bytes, kBuffImageSize - 1 + kUserImageSize - 1);  // all but the two spare bytes
}

TEST(ResolveAddress, GapsAndForeignAddressesResolveToNothing) {
  const Address gaps[] = {
      {0x00, 0x00, 0x00, 0x1E},  // just past System common
      {0x10, 0x00, 0x00, 0x35},  // past Performance common
      {0x11, 0x20, 0x00, 0x4F},  // past a part's patch common
      {0x1F, 0x00, 0x21, 0x09},  // between tone 0 (137 bytes) and tone 1
      {0x1F, 0x11, 0x3F, 0x41},  // past the last rhythm tone
      {0x1F, 0x12, 0x00, 0x00},
      {0x19, 0x00, 0x00, 0x00},
      {0x20, 0x40, 0x00, 0x00},  // user performance 64 does not exist
      {0x40, 0x40, 0x00, 0x00},
      {0x50, 0x00, 0x00, 0x00},
  };
  // Every listed address lies in a gap between blocks or outside every area, and must resolve to
  // nothing.
  for (const Address& a : gaps) EXPECT_FALSE(ResolveAddress(a)) << Hex(a);
}

}  // namespace
}  // namespace brenmar
