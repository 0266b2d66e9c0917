#include "core/memory/images.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(MemoryImages, StartZeroFilledAtTheirFixedLengths) {
  MemoryImages images;
  EXPECT_EQ(images.BuffImage.size(), 638467u);
  EXPECT_EQ(images.UserImage.size(), 426825u);
  EXPECT_EQ(&images.Of(Area::UserPatch), &images.UserImage);
  EXPECT_EQ(&images.Of(Area::Rhythm), &images.BuffImage);
}

TEST(PutBlockBytes, WritesAtTheBlockAndLeavesTheRest) {
  MemoryImages images;
  const BlockRef chorus{Area::Patch, 4, kBlockChorus, 0};
  PutBlockBytes(images, chorus, 0, Bytes(52, 0x33));
  // A short reply (the first 4 bytes of a chorus block) changes only its first bytes.
  EXPECT_EQ(PutBlockBytes(images, chorus, 0, Bytes{1, 2, 3, 4}), 4u);
  const Bytes block = GetBlock(images, chorus);
  ASSERT_EQ(block.size(), 52u);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 5), (Bytes{1, 2, 3, 4, 0x33}));
  EXPECT_EQ(images.BuffImage[ImageOffset(chorus, 0) - 1], 0);  // reverb of the block before untouched
  EXPECT_EQ(images.BuffImage[2028 + 2004 * 4 + 224], 1);
}

TEST(PutBlockBytes, NeverGrowsTheImage) {
  MemoryImages images;
  const BlockRef lastTone{Area::Rhythm, kPatchModeSlot, kBlockRepeat16, 87};
  EXPECT_EQ(PutBlockBytes(images, lastTone, 190, Bytes(10, 0x55)), 4u);  // up to the spare byte, no further
  EXPECT_EQ(images.BuffImage.size(), kBuffImageSize);
  EXPECT_EQ(images.BuffImage.back(), 0x55);

  images.UserImage.resize(1000);  // a short start-up copy kept as it is
  EXPECT_EQ(PutBlockBytes(images, {Area::UserPerformance, 0, kBlockRepeat32, 13}, 0, Bytes(33, 1)), 33u);
  EXPECT_EQ(PutBlockBytes(images, {Area::UserPatch, 0, kBlockCommon, 0}, 0, Bytes(12, 1)), 0u);
  EXPECT_EQ(images.UserImage.size(), 1000u);
  EXPECT_TRUE(GetBlockBytes(images, {Area::UserPatch, 0, kBlockCommon, 0}, 0, 12).empty());
  EXPECT_EQ(GetBlockBytes(images, {Area::UserPerformance, 0, kBlockRepeat32, 14}, 0, 100).size(), 1000u - 987u);
}

}  // namespace
}  // namespace brenmar
