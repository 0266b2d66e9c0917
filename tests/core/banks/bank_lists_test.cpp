#include "core/banks/bank_lists.h"

#include <gtest/gtest.h>

#include "core/banks/board_tables_fixture.h"
#include "core/banks/program_kinds.h"

namespace brenmar {
namespace {

using BankListsTest = BoardTablesTest;
using L = BankListKind;

struct CellCase {
  const char* what;
  L kind;
  int group;
  int row;
  BankSelect select;
  const char* bank;
  const char* number;
};

// A program of a list is chosen by the bank select its cell stands for.
TEST_F(BankListsTest, EachCellSelectsItsProgram) {
  const CellCase cases[] = {
      {"performance preset, row 3 column 5", L::Performance, kPresetBank, PerformanceEntryOfCell(3, 5), {85, 65, 3}, "PSET", "036"},
      {"performance user, row 15 column 7", L::Performance, kUserBank, PerformanceEntryOfCell(15, 7), {85, 0, 63}, "USER", "064"},
      {"performance card CD-B", L::Performance, 3, 9, {85, 33, 9}, "CD-B", "010"},
      {"GM-2 row 5", L::Patch, kGm2Bank, 5, {121, 1, 62}, "GM-2", "134"},
      {"GM-1 row 0", L::Patch, kGmBank, 0, {121, 0, 0}, "GM-1", "001"},
      {"PR-B row 10", L::Patch, 2, 10, {87, 65, 10}, "PR-B", "011"},
      {"user patch 128", L::Patch, kUserBank, 127, {87, 0, 127}, "USER", "128"},
      {"card CD-H", L::Patch, 17, 4, {87, 39, 4}, "CD-H", "005"},
      {"SRX board 3 in slot B", L::Patch, 20, 7, {93, 2, 7}, "XP-C", "008"},
      {"SR-JV80 board 3, second bank", L::Patch, 27, 1, {89, 5, 1}, "SR-B", "002"},
      {"SR-JV80 board 65, first bank", L::Patch, 30, 2, {91, 0, 2}, "SR-E", "003"},
      {"rhythm preset row 7", L::Rhythm, kPresetBank, 7, {86, 67, 1}, "PR-D", "02"},
      {"rhythm GM row 4", L::Rhythm, kGmBank, 4, {120, 0, 25}, "GM", "05"},
      {"rhythm GM row 8", L::Rhythm, kGmBank, 8, {120, 0, 56}, "GM", "09"},
      {"user rhythm set 4", L::Rhythm, kUserBank, 3, {86, 0, 3}, "USER", "04"},
      {"rhythm card CD-A", L::Rhythm, 10, 100, {86, 32, 100}, "CD-A", "101"},
      {"SRX rhythm sets in slot B", L::Rhythm, 20, 3, {92, 2, 3}, "XP-C", "004"},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.what);
    const BankEntry entry = BankEntryOf(*tables, c.kind, c.group, c.row);
    ASSERT_TRUE(entry.select.has_value());
    EXPECT_EQ(*entry.select, c.select);
    EXPECT_EQ(entry.bankText, c.bank);
    EXPECT_EQ(entry.numberText, c.number);
  }
}

// Whatever a list offers, the program decoded from its bank select is the one the list names:
// the two directions of the bank select table never disagree.
TEST_F(BankListsTest, EverySelectableEntryDecodesBackToItsName) {
  for (const L kind : {L::Patch, L::Rhythm}) {
    int checked = 0;
    for (const int group : BankGroups(kind)) {
      for (int row = 0; row < BankEntryCount(kind, group); ++row) {
        const BankEntry entry = BankEntryOf(*tables, kind, group, row);
        if (!entry.select) continue;
        const DecodedProgram decoded = DecodeProgram(*tables, entry.select->msb, entry.select->lsb, entry.select->program);
        SCOPED_TRACE(entry.bankText + " " + entry.numberText);
        ASSERT_EQ(decoded.kind, kind == L::Patch ? ProgramKind::Patch : ProgramKind::Rhythm);
        EXPECT_EQ(decoded.name, entry.name);
        EXPECT_EQ(decoded.group, entry.group);
        // A program selected elsewhere is marked in the list where it stands.
        EXPECT_EQ(ListPlaceOf(kind, decoded.group, decoded.index), (BankEntryRef{group, row}));
        ++checked;
      }
    }
    EXPECT_GT(checked, 1000);
  }
}

TEST_F(BankListsTest, GroupsNoBankSelectReachesAreDisabled) {
  // Slot B holds SRX board 3 (one bank): its second group is unreachable; slot A of the SRX
  // boards is empty; SR-JV80 slot A holds board 3 with two banks.
  const std::pair<int, bool> groups[] = {{18, false}, {19, false}, {20, true}, {21, false},
                                         {26, true},  {27, true},  {28, false}, {30, true}, {31, true}};
  for (const auto& [group, selectable] : groups) {
    SCOPED_TRACE(group);
    EXPECT_EQ(BankSelectable(*tables, L::Patch, group), selectable);
    EXPECT_EQ(BankSelectable(*tables, L::Rhythm, group), selectable);
    EXPECT_EQ(BankEntryOf(*tables, L::Patch, group, 0).select.has_value(), selectable);
  }
  EXPECT_FALSE(ListPlaceOf(L::Rhythm, 2, 2).has_value());
  EXPECT_FALSE(ListPlaceOf(L::Patch, kGmBank, 256).has_value());
  EXPECT_EQ(ListPlaceOf(L::Performance, 1, 35), (BankEntryRef{1, 35}));
  EXPECT_TRUE(BankSelectable(*tables, L::Performance, 9));
  EXPECT_FALSE(BankSelectable(*tables, L::Performance, 10));
  EXPECT_FALSE(BankSelectable(*tables, L::Rhythm, 2));  // PR-B is inside the rhythm presets
}

TEST_F(BankListsTest, BanksHaveTheirSizesAndCaptions) {
  EXPECT_EQ(BankEntryCount(L::Performance, kUserBank), 64);
  EXPECT_EQ(BankEntryCount(L::Rhythm, kUserBank), 4);
  EXPECT_EQ(BankEntryCount(L::Rhythm, kPresetBank), 14);
  EXPECT_EQ(BankEntryCount(L::Rhythm, kGmBank), 9);
  EXPECT_EQ(BankEntryCount(L::Rhythm, 33), 128);
  EXPECT_EQ(BankEntryCount(L::Patch, 34), 0);
  EXPECT_EQ(BankGroups(L::Performance).size(), 10u);
  EXPECT_EQ(BankGroups(L::Patch).size(), 34u);
  EXPECT_EQ(BankGroups(L::Rhythm).size(), 27u);
  EXPECT_EQ(BankCaption(L::Performance, 2), "CD-A");
  EXPECT_EQ(BankCaption(L::Performance, 9), "CD-H");
  EXPECT_EQ(BankCaption(L::Patch, 9), "GM-2");
  EXPECT_EQ(BankCaption(L::Rhythm, kGmBank), "GM");
  // An entry outside its bank selects nothing.
  EXPECT_FALSE(BankEntryOf(*tables, L::Rhythm, kGmBank, 9).select.has_value());
  EXPECT_FALSE(BankEntryOf(*tables, L::Performance, 0, 64).select.has_value());
}

TEST_F(BankListsTest, EntriesCarryNamesAndCategories) {
  const BankEntry mine = BankEntryOf(*tables, L::Patch, kUserBank, 5);
  EXPECT_EQ(mine.name, "My Lead");
  EXPECT_EQ(mine.category, 29);
  // The rhythm presets run over the groups of PR-A..PR-G, two sets each.
  const BankEntry preset = BankEntryOf(*tables, L::Rhythm, kPresetBank, 0);
  EXPECT_EQ(preset.name, "PopDrumSet 1");
  EXPECT_EQ(BankEntryOf(*tables, L::Rhythm, kPresetBank, 13).group, 7);
  EXPECT_EQ(BankEntryOf(*tables, L::Rhythm, kGmBank, 4).name, "GM Analog");
  EXPECT_EQ(BankEntryOf(*tables, L::Patch, 20, 7).name, "Studio 7");
}

TEST_F(BankListsTest, TheFilterSearchesEveryBankOfAKind) {
  tables->SetPatchName(0, 9, "studio strings");
  const std::vector<BankEntryRef> studio = FilterBanks(*tables, L::Patch, "STUDIO 1");
  // "studio strings" does not hold "studio 1"; "Studio 1", "Studio 10".."Studio 19" and
  // "Studio 100".."Studio 127" of the SRX board do.
  ASSERT_EQ(studio.size(), 1u + 10u + 28u);
  EXPECT_EQ(studio.front(), (BankEntryRef{20, 1}));
  const std::vector<BankEntryRef> lower = FilterBanks(*tables, L::Patch, " studio ");
  EXPECT_EQ(lower.front(), (BankEntryRef{0, 9}));  // user bank first, trimmed, any case
  EXPECT_EQ(FilterBanks(*tables, L::Rhythm, "GM Analog"), (std::vector<BankEntryRef>{{kGmBank, 4}}));
  EXPECT_EQ(FilterBanks(*tables, L::Rhythm, "PopDrumSet 1").front(), (BankEntryRef{kPresetBank, 0}));
  EXPECT_TRUE(FilterBanks(*tables, L::Patch, "   ").empty());
  EXPECT_TRUE(FilterBanks(*tables, L::Performance, "no such name anywhere").empty());
  EXPECT_TRUE(NameMatches("Jazz Guitar", "z g"));
  EXPECT_FALSE(NameMatches("Jazz", "Jazz Guitar"));
}

}  // namespace
}  // namespace brenmar
