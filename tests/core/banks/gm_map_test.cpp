/*
 * Checks the two-way mapping between a GM bank-select LSB plus program number and one flat sound
 * index, in which each program starts where the previous program's variations end. For every valid
 * index, GmSelectOf must undo GmPatchIndex.
 */
#include "core/banks/gm_map.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(GmMap, IndexOfLsbAndProgram) {
  struct Case {
    int lsb, program, index;
  };
  // Program 0 owns indexes 0 to 2, so program 1 starts at 3. 2/17 gives 42 because program 17
  // starts at 40. Program 128 and LSB -1 give -1, but LSB 5 on program 0 is not refused and gives
  // 5.
  const Case cases[] = {{0, 0, 0},     {0, 1, 3},     {0, 2, 5},    {0, 16, 36},  {0, 17, 40},  {0, 59, 126},
                        {0, 60, 128},  {0, 127, 252}, {2, 17, 42},  {0, 18, 43},  {9, 125, 245}, {3, 127, 255},
                        {5, 0, 5},     {0, 128, -1},  {-1, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(GmPatchIndex(c.lsb, c.program), c.index) << c.lsb << "/" << c.program;
}

TEST(GmMap, LsbAndProgramOfIndex) {
  struct Case {
    int index, lsb, program;
  };
  const Case cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 0, 1}, {4, 1, 1}, {127, 1, 59}, {128, 0, 60}, {130, 0, 61}, {255, 3, 127}};
  for (const Case& c : cases) {
    const auto select = GmSelectOf(c.index);
    ASSERT_TRUE(select.has_value()) << c.index;
    EXPECT_EQ(*select, (GmSelect{c.lsb, c.program})) << c.index;
  }
  EXPECT_FALSE(GmSelectOf(256).has_value());
  EXPECT_FALSE(GmSelectOf(-1).has_value());
  for (int index = 0; index < kGmSoundCount; ++index) {
    const auto select = GmSelectOf(index);
    ASSERT_TRUE(select.has_value());
    EXPECT_LT(select->lsb, GmVariationCount(select->program));
    EXPECT_EQ(GmPatchIndex(select->lsb, select->program), index);
  }
}

}  // namespace
}  // namespace brenmar
