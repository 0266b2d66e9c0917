/*
 * Pins the text that RuleText gives for each display rule at its edge values, and the text
 * TableText gives for value-table entries, including values outside a rule or table, where the
 * result is empty. A parameterised suite runs every RuleCase through one check. The table tests
 * walk fixed index lists and confirm that the MFX type-name list lines up with the type numbers.
 * They also check that every table listed by AllValueTables answers HasTableIndex over exactly its
 * declared first..last range.
 */
#include "core/editing/display_rules.h"

#include <gtest/gtest.h>

#include "core/editing/value_tables.h"

namespace brenmar {
namespace {

// One expectation: the rule, the table it reads (None when the rule formats the number itself),
// the raw value, and the exact text wanted, with an empty string where the value has no text.
struct RuleCase {
  DisplayRule rule;
  ValueTable table;
  int value;
  const char* text;
};

// Value-parameterised fixture; each RuleCase below becomes its own test instance, so one failing
// case does not hide the others.
class DisplayRuleBoundaries : public testing::TestWithParam<RuleCase> {};

TEST_P(DisplayRuleBoundaries, ShowsTheText) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(RuleText(c.rule, c.table, c.value), c.text);
}

using R = DisplayRule;
using T = ValueTable;

// Cases sit on the first and last value of each rule, often with one value past the end. Minus64
// maps 0, 64 and 127 to -64, 0 and 63. KeyfollowTen moves 10 per step from 64, so 44 gives -200
// and 84 gives 200. SyncTime shows plain numbers up to 127 and note texts from 128, and the blank
// ending "32nd Tr " is part of the expected text. SystemSource 32 is an empty hole between CC 1
// and CC 95.
INSTANTIATE_TEST_SUITE_P(
    Rules, DisplayRuleBoundaries,
    testing::Values(
        RuleCase{R::Plain, T::None, 0, "0"}, RuleCase{R::Plain, T::None, 127, "127"},
        RuleCase{R::PlusOne, T::None, 0, "1"}, RuleCase{R::PlusOne, T::None, 9, "10"},
        RuleCase{R::Minus64, T::None, 0, "-64"}, RuleCase{R::Minus64, T::None, 64, "0"},
        RuleCase{R::Minus64, T::None, 127, "63"}, RuleCase{R::Minus63, T::None, 0, "-63"},
        RuleCase{R::Minus63, T::None, 63, "0"}, RuleCase{R::Negated, T::None, 0, "0"},
        RuleCase{R::Negated, T::None, 48, "-48"}, RuleCase{R::KeyfollowTen, T::None, 44, "-200"},
        RuleCase{R::KeyfollowTen, T::None, 64, "0"}, RuleCase{R::KeyfollowTen, T::None, 84, "200"},
        RuleCase{R::RandomPitch, T::None, 0, "0"}, RuleCase{R::RandomPitch, T::None, 9, "9"},
        RuleCase{R::RandomPitch, T::None, 10, "10"}, RuleCase{R::RandomPitch, T::None, 19, "100"},
        RuleCase{R::RandomPitch, T::None, 20, "200"}, RuleCase{R::RandomPitch, T::None, 30, "1200"},
        RuleCase{R::FixOr, T::None, 0, "FIX"}, RuleCase{R::FixOr, T::None, 7, "7"},
        RuleCase{R::OffOr, T::None, 0, "OFF"}, RuleCase{R::OffOr, T::None, 31, "31"},
        RuleCase{R::SyncTime, T::None, 127, "127"}, RuleCase{R::SyncTime, T::None, 128, "64th Tr"},
        RuleCase{R::SyncTime, T::None, 130, "32nd Tr "}, RuleCase{R::SyncTime, T::None, 149, "Dbl N"},
        RuleCase{R::SyncTime, T::None, 150, ""}, RuleCase{R::LfoOffset, T::None, 0, "-100"},
        RuleCase{R::LfoOffset, T::None, 2, "0"}, RuleCase{R::LfoOffset, T::None, 4, "100"},
        RuleCase{R::LfoOffset, T::None, 5, ""}, RuleCase{R::NoteName, T::None, 0, "C-1"},
        RuleCase{R::NoteName, T::None, 21, "A0"}, RuleCase{R::NoteName, T::None, 60, "C4"},
        RuleCase{R::NoteName, T::None, 108, "C8"}, RuleCase{R::NoteName, T::None, 127, "G9"},
        RuleCase{R::NoteName, T::None, 132, ""}, RuleCase{R::Table, T::PanTexts, 0, "L64"},
        RuleCase{R::Table, T::PanTexts, 63, "L1"}, RuleCase{R::Table, T::PanTexts, 64, "CNT"},
        RuleCase{R::Table, T::PanTexts, 127, "R63"}, RuleCase{R::Table, T::PanTexts, 128, ""},
        RuleCase{R::Table, T::CategoryTexts, 0, ""}, RuleCase{R::Table, T::CategoryTexts, 1, "Acoustic Piano"},
        RuleCase{R::Table, T::CategoryTexts, 38, "Combination"}, RuleCase{R::Table, T::CategoryTexts, 39, ""},
        RuleCase{R::Table, T::OutputAssignTexts, 5, "OUT 1"}, RuleCase{R::Table, T::OutputAssignTexts, 13, "TONE"},
        RuleCase{R::Switch, T::None, 1, ""}, RuleCase{R::MonoPoly, T::None, 0, "MONO"},
        RuleCase{R::MonoPoly, T::None, 1, "POLY"}, RuleCase{R::BoosterGain, T::None, 0, "0 dB"},
        RuleCase{R::BoosterGain, T::None, 3, "+18 dB"}, RuleCase{R::OnOff, T::None, 1, "ON"},
        RuleCase{R::OnOff, T::None, 0, "OFF"}, RuleCase{R::WmtVelocity, T::None, 1, "ON"},
        RuleCase{R::WmtVelocity, T::None, 2, "RND"}, RuleCase{R::RangeUpper, T::None, 127, "UPR"},
        RuleCase{R::RangeUpper, T::None, 126, "126"}, RuleCase{R::RangeLower, T::None, 1, "LWR"},
        RuleCase{R::RangeLower, T::None, 2, "2"}, RuleCase{R::ChannelOrOff, T::None, 0, "1"},
        RuleCase{R::ChannelOrOff, T::None, 16, "OFF"}, RuleCase{R::SystemSource, T::None, 0, "OFF"},
        RuleCase{R::SystemSource, T::None, 1, "CC 1"}, RuleCase{R::SystemSource, T::None, 32, ""},
        RuleCase{R::SystemSource, T::None, 95, "CC 95"}, RuleCase{R::SystemSource, T::None, 96, "BEND"},
        RuleCase{R::SystemSource, T::None, 97, "AFT"}, RuleCase{R::MasterTune, T::None, 24, "415.3 Hz"},
        RuleCase{R::MasterTune, T::None, 1024, "440.0 Hz"}, RuleCase{R::MasterTune, T::None, 1110, "442.3 Hz"},
        RuleCase{R::MasterTune, T::None, 1487, "452.0 Hz"}, RuleCase{R::MasterTune, T::None, 2024, "466.2 Hz"},
        RuleCase{R::EqLowFreq, T::None, 0, "200 Hz"}, RuleCase{R::EqLowFreq, T::None, 1, "400 Hz"},
        RuleCase{R::EqHighFreq, T::None, 0, "2000 Hz"}, RuleCase{R::EqHighFreq, T::None, 2, "8000 Hz"},
        RuleCase{R::EqGain, T::None, 0, "-15 dB"}, RuleCase{R::EqGain, T::None, 30, "15 dB"}));

// One table lookup: the table, the index, and the expected text, which is empty where the index
// has no entry.
struct TableCase {
  ValueTable table;
  int index;
  const char* text;
};

TEST(ValueTables, QuotedEntries) {
  const TableCase cases[] = {
      {T::CcTexts, 0, "OFF"},          {T::CcTexts, 9, "CC 09"},        {T::CcTexts, 10, "CC 10"},
      {T::CcTexts, 32, ""},            {T::ProgramNumberTexts, 0, "001"}, {T::ProgramNumberTexts, 127, "128"},
      {T::BankGroupTexts, 9, "GM-2"},  {T::BankGroupTexts, 10, "CD-A"}, {T::BankGroupTexts, 25, "XP-H"},
      {T::BankGroupTexts, 33, "SR-H"}, {T::MonoPolyTexts, 0, "POLY"},   {T::NoteLengthTexts, 128, "64th Tr"},
      {T::NoteLengthTexts, 127, ""},   {T::MatrixSourceList, 32, ""},   {T::MatrixSourceList, 96, "Bend"},
      {T::MatrixSourceList, 109, "TVA Env"}, {T::MatrixDestinationList, 33, "MFX4"}, {T::CategoryMenu, 0, "-No Assign-"},
      {T::NoteSyncTexts, 22, "n23"},   {T::FilterTypeMenu, 1, "LFP"},   {T::LfoWaveMenu, 10, " CHS"},
  };
  // The failure message names the table through FindValueTable, so a bad case shows which table
  // and index failed.
  for (const TableCase& c : cases) EXPECT_EQ(TableText(c.table, c.index), c.text) << FindValueTable(c.table)->name << " " << c.index;
  // An empty text does not mean the index is absent: CcTexts holds index 32 with text "", while
  // CategoryTexts has no index 0 at all.
  EXPECT_TRUE(HasTableIndex(T::CcTexts, 32));
  EXPECT_FALSE(HasTableIndex(T::CategoryTexts, 0));
}

// The type list is read by type byte, so a lost or doubled name shifts every later type.
TEST(ValueTables, MfxTypeTextsFollowTheTypeNumbers) {
  const TableCase cases[] = {
      {T::MfxTypeTexts, 0, "   THROUGH"},        {T::MfxTypeTexts, 1, "01 STEREO-EQ"},
      {T::MfxTypeTexts, 26, "26 OVERDRIVE->CHORUS"}, {T::MfxTypeTexts, 53, "53 OVERDRIVE"},
      {T::MfxTypeTexts, 66, "66 ST FORMANT FILTER"}, {T::MfxTypeTexts, 90, "90 3D MANUAL"},
      {T::MfxTypeTexts, 91, ""},
  };
  for (const TableCase& c : cases) EXPECT_EQ(TableText(c.table, c.index), c.text) << c.index;
  int count = 0;
  // Counts from type 0 up to the first index the table lacks; 91 means types 0..90 with no holes.
  for (int type = 0; HasTableIndex(T::MfxTypeTexts, type); ++type) ++count;
  EXPECT_EQ(count, 91);
  // Each named type begins with its two-digit number and a blank, e.g. type 7 must start with "07
  // " and type 26 with "26 ". Type 0 is left out because its text starts with blanks instead.
  for (int type = 1; type <= 90; ++type) {
    const std::string number = (type < 10 ? "0" : "") + std::to_string(type) + " ";
    EXPECT_EQ(TableText(T::MfxTypeTexts, type).substr(0, 3), number) << type;
  }
}

// Checks each registered table against its own declared first and last index, and that the indexes
// just outside that range are absent.
TEST(ValueTables, EveryTableHasItsDeclaredRange) {
  for (const ValueTableInfo& info : AllValueTables()) {
    EXPECT_TRUE(HasTableIndex(info.table, info.first)) << info.name;
    EXPECT_TRUE(HasTableIndex(info.table, info.last)) << info.name;
    EXPECT_FALSE(HasTableIndex(info.table, info.last + 1)) << info.name;
    EXPECT_FALSE(HasTableIndex(info.table, info.first - 1)) << info.name;
  }
  // The frequency tables are checked only by their size or by one end value.
  EXPECT_EQ(FreqTable17().size(), 17u);
  EXPECT_EQ(FreqTable18().back(), 0);
  EXPECT_EQ(FreqTable21().size(), 21u);
  EXPECT_EQ(FreqTable20().front(), 50);
  EXPECT_EQ(FreqTable6().back(), 12500);
  EXPECT_EQ(FreqTable3()[2], 800);
}

}  // namespace
}  // namespace brenmar
