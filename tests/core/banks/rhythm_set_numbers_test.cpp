/*
 * Checks how a flat rhythm set number becomes a bank label plus a number within that bank, with -1
 * giving empty texts.
 */
#include "core/banks/rhythm_set_numbers.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(RhythmSetNumbers, BankAndNumberOfEachSet) {
  struct Case {
    int n;
    const char* bank;
    const char* number;
  };
  // Banks hold four user sets, two per preset bank, nine GM sets and four per card bank. Card
  // numbers have one digit and the others have two.
  const Case cases[] = {{0, "USER", "01"}, {3, "USER", "04"}, {4, "PR-A", "01"}, {5, "PR-A", "02"},
                        {16, "PR-G", "01"}, {17, "PR-G", "02"}, {18, "GM", "01"}, {26, "GM", "09"},
                        {27, "CD-A", "1"},  {30, "CD-A", "4"},  {31, "CD-B", "1"}, {58, "CD-H", "4"},
                        {-1, "", ""}};
  for (const Case& c : cases) {
    const RhythmSetNumber number = RhythmSetNumberOf(c.n);
    EXPECT_EQ(number.bank, c.bank) << c.n;
    EXPECT_EQ(number.number, c.number) << c.n;
  }
}

}  // namespace
}  // namespace brenmar
