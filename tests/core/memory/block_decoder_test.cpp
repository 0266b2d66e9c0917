/*
 * Tests the decoder side of the memory map. BlockStatusText builds the status line shown when a
 * block arrives, and StoreBlock resolves a reply's address to its block and writes the bytes into
 * the right MemoryImages image without going past that block. The status cases cover every area
 * and block kind: the texts number slots and tones from 1, and S-Keys and T-Keys from 21.
 */
#include "core/memory/block_decoder.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(BlockStatusText, EveryKindOfBlock) {
  // Note the pattern of the numbers shown: part and slot are shown as index + 1, rhythm tones in
  // the part area as index + 1, and S-Key and user T-Key indices as index + 21 (0 shows as 21, 87
  // as 108).
  const std::pair<BlockRef, std::string> cases[] = {
      {{Area::System, 0, kBlockCommon, 0}, " System Comm Received"},
      {{Area::System, 0, kBlockMfx, 0}, " System EQ Received"},
      {{Area::System, 0, kBlockRepeat16, 31}, " System Part 32 Received"},
      {{Area::Performance, 0, kBlockCommon, 0}, " Performance Comm Buffer Received"},
      {{Area::Performance, 0, kBlockReverb, 0}, " Performance Reverb Buffer Received"},
      {{Area::Performance, 0, kBlockRepeat16, 4}, " Performance Midi:5 Buffer Received"},
      {{Area::Performance, 0, kBlockRepeat32, 0}, " Performance Part: 1 Buffer Received"},
      {{Area::Patch, 2, kBlockRepeat32, 1}, " Part: 3 Patch Tone: 2 Received"},
      {{Area::Patch, 5, kBlockMfx, 0}, " Part: 6 Patch MFX Received"},
      {{Area::Patch, 0, kBlockSKey, 0}, " Part: 1 Patch S-Key: 21 Received"},
      {{Area::Patch, 0, kBlockRepeat16, 0}, " Part: 1 Patch TMT Received"},
      {{Area::Rhythm, 7, kBlockRepeat16, 87}, " Part: 8 Rhythm Tone: 88 Received"},
      {{Area::Rhythm, 7, kBlockChorus, 0}, " Part: 8 Rhythm Chorus Received"},
      {{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, "Buffer Patch Comm Received"},
      {{Area::Patch, kPatchModeSlot, kBlockMfx, 0}, "Buffer Patch MFX 12 Received"},
      {{Area::Patch, kPatchModeSlot, kBlockSKey, 87}, "Buffer Patch S-Key: 108 Received"},
      {{Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}, " Buffer Rhythm Comm Received"},
      {{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 0}, " Buffer Rhythm Tone: 1 Received"},
      {{Area::UserPerformance, 63, kBlockCommon, 0}, " Performance: 64 Comm Received"},
      {{Area::UserPerformance, 0, kBlockRepeat16, 15}, " Performance: 1 Midi: 16 Received"},
      {{Area::UserPerformance, 0, kBlockRepeat32, 31}, " Performance: 1 Part: 32 Received"},
      {{Area::UserPatch, 127, kBlockRepeat16, 0}, " Patch: 128 TMT Received"},
      {{Area::UserPatch, 0, kBlockSKey, 5}, " Patch: 1 S-Key: 26 Received"},
      {{Area::UserRhythm, 3, kBlockRepeat16, 87}, " Rhythm: 4 T-Key: 108 Received"},
      {{Area::UserRhythm, 0, kBlockReverb, 0}, " Rhythm: 1 Reverb Received"},
  };
  // The MFX type is shown only in the patch-mode buffer's MFX text, as "MFX 12"; a part patch's
  // MFX text leaves it out.
  const Byte mfxType[] = {12};
  for (const auto& [ref, text] : cases) EXPECT_EQ(BlockStatusText(ref, mfxType), text);
}

TEST(StoreBlock, LandsAtTheAddressedPlaceAndKeepsToItsBlock) {
  MemoryImages images;
  // The MFX of the patch of part index 5: 145 bytes at BuffImage 2028 + 5 * 2004 + 79.
  const Bytes mfx(145, 0x11);
  // A1 = 0x11 + 5 / 4 = 0x12 and A2 = (5 % 4) * 0x20 = 0x20 select part index 5; A3 02 is its MFX
  // block.
  const auto where = StoreBlock(images, {0x12, 0x20, 0x02, 0x00}, mfx);
  ASSERT_TRUE(where);
  EXPECT_EQ(where->ref, (BlockRef{Area::Patch, 5, kBlockMfx, 0}));
  EXPECT_EQ(GetImageBytes(images.BuffImage, 2028 + 5 * 2004 + 79, 145), mfx);
  // The byte just past the 145 stored bytes stays zero, so the store ended at the block's end.
  EXPECT_EQ(images.BuffImage[2028 + 5 * 2004 + 79 + 145], 0);

  // Tone 87 of user rhythm set 3; a reply longer than the block is cut at the block's end.
  const auto tone = StoreBlock(images, {0x40, 0x31, 0x3E, 0x00}, Bytes(200, 0x22));
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->ref, (BlockRef{Area::UserRhythm, 3, kBlockRepeat16, 87}));
  // The 200-byte reply is cut to the tone's 193 bytes, ending at 426823, and the spare byte 426824
  // stays zero.
  EXPECT_EQ(GetImageBytes(images.UserImage, 426824 - 193, 193), Bytes(193, 0x22));
  EXPECT_EQ(images.UserImage[426824], 0);

  // A short block changes only its first bytes; an address mid-block stores from there.
  StoreBlock(images, {0x10, 0x00, 0x04, 0x00}, Bytes(4, 0x33));
  // A4 = 0x10 starts the store 16 bytes into the chorus block, which is why chorus[16] reads 0x44.
  // This runs after the 4-byte store, so those first bytes keep 0x33.
  StoreBlock(images, {0x10, 0x00, 0x04, 0x10}, Bytes(2, 0x44));
  const Bytes chorus = GetBlock(images, BlockRef{Area::Performance, 0, kBlockChorus, 0});
  EXPECT_EQ(Bytes(chorus.begin(), chorus.begin() + 5), (Bytes{0x33, 0x33, 0x33, 0x33, 0}));
  EXPECT_EQ(chorus[16], 0x44);

  // An address that resolves to no block stores nothing and returns an empty result.
  EXPECT_FALSE(StoreBlock(images, {0x50, 0x00, 0x00, 0x00}, Bytes(10, 1)));
}

}  // namespace
}  // namespace brenmar
