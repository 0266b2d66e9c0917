/*
 * Checks the MFX, chorus and reverb page catalogues against fixed expectations. These cover which
 * rows each effect type shows, how the rows split into left and right columns under headings,
 * their ranges, display rules and texts, the destination lists, and the neutral preset bytes each
 * type starts from. MfxPageOf, MfxRows and FindMfxRow are queried for types 1..90, while type 0
 * and types out of range must give one empty page. EffectRowText and RaisedEffectValue turn a row
 * and a value into screen text or a stored value. The chorus and reverb tests do the same through
 * ChorusRowsOf, FindChorusRow, ReverbRowsOf and FindReverbRow.
 */
#include "core/editing/effect_catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/memory/value_codec.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/value_tables.h"

namespace brenmar {
namespace {

using R = DisplayRule;

// Distinct rules on one type's rows; it is a set, so a rule used by several rows of the same page
// counts once for that page.
std::set<R> RulesOf(int type) {
  std::set<R> rules;
  for (const EffectRow* row : MfxRows(type)) rules.insert(row->rule);
  return rules;
}

// Counts only Row lines in a column, skipping headings and blanks.
int RowCount(const std::vector<PageLine>& column) {
  int n = 0;
  for (const PageLine& line : column) n += line.kind == PageLine::Kind::Row ? 1 : 0;
  return n;
}

// Counts only Heading lines in a column.
int HeadingCount(const std::vector<PageLine>& column) {
  int n = 0;
  for (const PageLine& line : column) n += line.kind == PageLine::Kind::Heading ? 1 : 0;
  return n;
}

// The number of pages that use each rule, over types 1..90.
TEST(MfxPages, EachRuleIsUsedByItsNumberOfPages) {
  // The number of types 1..90 whose page uses each rule at least once; Plain at 90 means every
  // page has a Plain row.
  const std::map<R, int> expected = {
      {R::Plain, 90},         {R::Gain15, 56},        {R::DryWet, 56},        {R::Feedback, 41},
      {R::EqFreq, 40},        {R::Pan, 36},           {R::PreDelay, 30},      {R::OnOff, 28},
      {R::Rate125, 22},       {R::FilterOLH, 15},     {R::Delay500, 13},      {R::PlusOne, 13},
      {R::Phase, 11},         {R::RateSync, 11},      {R::AmpType, 10},       {R::RateSyncMin1, 10},
      {R::TimeSync3000, 8},   {R::QDecimal, 7},       {R::ChorusFlanger, 7},  {R::OutputMode, 6},
      {R::Coarse, 4},         {R::Fine, 4},           {R::RateSyncFast, 4},   {R::DriveType, 4},
      {R::TimeSync1800, 3},   {R::BalanceAB, 3},      {R::Speed, 3},          {R::Stages, 3},
      {R::ModWave, 3},        {R::Q, 2},              {R::Delay1000Sync, 2},  {R::Vowel, 2},
      {R::Percent, 2},        {R::Gain60, 2},         {R::Azimuth, 2},        {R::PhaserManual, 1},
      {R::FilterManual, 1},   {R::Center20, 1},       {R::StepRate, 1},       {R::Delay1000, 1},
      {R::GateTime, 1},       {R::TimeSync900, 1},    {R::TimeSync1500, 1},   {R::GainDb, 1},
  };
  std::map<R, int> counted;
  for (int type = 1; type <= 90; ++type) {
    for (R rule : RulesOf(type)) ++counted[rule];
  }
  // Listed is removed because it is not in the expected map; its rows are checked in
  // ListedRowsHaveATextForEveryValue.
  counted.erase(R::Listed);
  // counted[rule] inserts a zero for a rule that no page uses, so a missing rule fails here as 0
  // instead of being skipped.
  for (const auto& [rule, count] : expected) EXPECT_EQ(counted[rule], count) << "rule " << static_cast<int>(rule);
  // After the loop above, every expected key exists in counted, so a larger size can only come
  // from an extra rule.
  EXPECT_EQ(counted.size(), expected.size()) << "a rule in use that the pages should not use";
}

TEST(MfxPages, ShowParametersFromZeroUpExceptTheKnownGaps) {
  // Maps a type to the one parameter index its page skips. For type 75, its 23 rows give count 23;
  // the loop below runs p from 0 to 23 and drops 0, so parameters 1..23 are expected.
  const std::map<int, int> gaps = {{14, 6}, {26, 5}, {29, 5}, {32, 5}, {34, 5}, {35, 3}, {38, 3}, {75, 0}};
  int most = 0, fewest = kMfxParamCount;
  for (int type = 1; type <= 90; ++type) {
    std::set<int> shown;
    for (const EffectRow* row : MfxRows(type)) {
      // insert().second is false when the parameter is already in the set, which catches a row
      // listed twice.
      EXPECT_TRUE(shown.insert(row->param).second) << "type " << type << " shows p" << row->param << " twice";
      EXPECT_GE(row->param, 0);
      EXPECT_LT(row->param, kMfxParamCount);
    }
    const int count = static_cast<int>(shown.size());
    const auto gap = gaps.find(type);
    std::set<int> expected;
    // Without a gap the expected set is 0..count-1; with a gap the range is widened by one and the
    // gap index is left out.
    for (int p = 0; p < count + (gap != gaps.end() ? 1 : 0); ++p) {
      if (gap == gaps.end() || p != gap->second) expected.insert(p);
    }
    EXPECT_EQ(shown, expected) << "type " << type;
    most = std::max(most, count);
    fewest = std::min(fewest, count);
  }
  // Fixes the widest and narrowest pages: 31 rows on type 83 and 3 rows on type 90.
  EXPECT_EQ(most, 31);
  EXPECT_EQ(fewest, 3);
  EXPECT_EQ(MfxRows(83).size(), 31u);
  EXPECT_EQ(MfxRows(90).size(), 3u);
  // The pages written out in full elsewhere, by their number of rows.
  const std::map<int, std::size_t> full = {{1, 11}, {4, 7},  {14, 10}, {17, 11}, {19, 12},
                                           {41, 14}, {75, 23}, {81, 28}, {89, 6}};
  for (const auto& [type, rows] : full) EXPECT_EQ(MfxRows(type).size(), rows) << "type " << type;
}

TEST(MfxPages, ColumnsHoldTheirRowsAndHeadings) {
  std::vector<int> withRight;
  for (int type = 1; type <= 90; ++type) {
    const MfxPage& page = MfxPageOf(type);
    EXPECT_EQ(page.type, type);
    // Column limits: at most 16 rows and 6 headings on the left, and at most 15 rows and 5
    // headings on the right.
    EXPECT_LE(RowCount(page.left), 16) << type;
    EXPECT_LE(RowCount(page.right), 15) << type;
    EXPECT_LE(HeadingCount(page.left), 6) << type;
    EXPECT_LE(HeadingCount(page.right), 5) << type;
    // ASSERT stops this test before front() is read on an empty column.
    ASSERT_FALSE(page.left.empty()) << type;
    EXPECT_EQ(page.left.front().kind, PageLine::Kind::Heading) << type;
    if (!page.right.empty()) withRight.push_back(type);
  }
  // Exactly these types use a right column; every other page has an empty right column.
  EXPECT_EQ(withRight, (std::vector<int>{45, 46, 49, 58, 67, 68, 72, 73, 74, 75, 77, 78, 81, 82, 83, 84, 85, 86}));
}

TEST(MfxPages, TypeZeroAndUnknownTypesAreEmpty) {
  // Type 0 and these out-of-range types all give an empty page that still reports type 0 and a
  // destination list of OFF alone.
  for (int type : {0, -1, 91, 1000}) {
    const MfxPage& page = MfxPageOf(type);
    EXPECT_EQ(page.type, 0);
    EXPECT_TRUE(page.left.empty());
    EXPECT_TRUE(page.right.empty());
    EXPECT_EQ(page.destinations, (std::vector<std::string_view>{"OFF"}));
    EXPECT_TRUE(MfxRows(type).empty());
    EXPECT_EQ(FindMfxRow(type, 0), nullptr);
  }
}

TEST(MfxPages, ListedRowsHaveATextForEveryValue) {
  int listed = 0;
  for (int type = 1; type <= 90; ++type) {
    for (const EffectRow* row : MfxRows(type)) {
      // Every row's slider has at least two positions.
      EXPECT_GT(row->max, 0) << type << " p" << row->param;
      // Only Listed rows carry texts. The other rules build their text from the value, so both
      // ends of the range must produce a text.
      if (row->rule != R::Listed) {
        EXPECT_TRUE(row->texts.empty()) << type << " p" << row->param;
        EXPECT_FALSE(EffectRowText(*row, 0).empty()) << type << " p" << row->param;
        EXPECT_FALSE(EffectRowText(*row, row->max).empty()) << type << " p" << row->param;
        continue;
      }
      ++listed;
      // A Listed row needs one text per value 0..max, and values outside that range must give an
      // empty text.
      EXPECT_EQ(static_cast<int>(row->texts.size()), row->max + 1) << type << " p" << row->param;
      for (int v = 0; v <= row->max; ++v) EXPECT_FALSE(EffectRowText(*row, v).empty()) << type << " p" << row->param;
      EXPECT_EQ(EffectRowText(*row, row->max + 1), "");
      EXPECT_EQ(EffectRowText(*row, -1), "");
    }
  }
  // Guards against the loop passing with no Listed row at all.
  EXPECT_GT(listed, 0);
}

TEST(MfxPages, DestinationsStartWithOffAndHaveNoEmptyEntry) {
  for (int type = 0; type <= 90; ++type) {
    const auto& list = MfxPageOf(type).destinations;
    ASSERT_FALSE(list.empty()) << type;
    EXPECT_EQ(list.front(), "OFF") << type;
    for (std::string_view text : list) EXPECT_FALSE(text.empty()) << type;
    if (type > 0) {
      // Every real type offers at least one destination besides OFF.
      EXPECT_GE(list.size(), 2u) << type;
    }
  }
  using V = std::vector<std::string_view>;
  EXPECT_EQ(MfxPageOf(4).destinations, (V{"OFF", "MANUAL", "RATE"}));
  EXPECT_EQ(MfxPageOf(41).destinations, (V{"OFF", "RATE", "MANUAL", "STEP RATE"}));
  EXPECT_EQ(MfxPageOf(75).destinations,
            (V{"OFF", "DST DRIVE", "PH MANUAL", "PH RATE", "PH DEPTH", "PH RESO", "PH MIX", "EH MIX"}));
  EXPECT_EQ(MfxPageOf(81).destinations, (V{"OFF", "CMP LEVEL", "ODDS DRIVE", "DLY BALANCE", "CF BALANCE"}));
  // The trailing blank of the first entry is part of the text.
  EXPECT_EQ(MfxPageOf(46).destinations, (V{"OFF", "DELAY1 FBK ", "DELAY4 FBK", "BALANCE"}));
  // Types 46 and 68 share one destination list.
  EXPECT_EQ(MfxPageOf(68).destinations, MfxPageOf(46).destinations);
}

// One page in full, as it stands on the screen.
TEST(MfxPages, JdMultiInScreenOrder) {
  // A heading line when heading is set; otherwise a row with these fields. The row fields are
  // ignored for headings.
  struct Line {
    const char* heading;
    int param;
    const char* caption;
    int max;
    R rule;
  };
  const auto expect = [](const std::vector<PageLine>& column, const std::vector<Line>& lines) {
    // ASSERT inside the lambda returns only from the lambda, so a size mismatch skips the per-line
    // checks while the test goes on to the next column.
    ASSERT_EQ(column.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const PageLine& got = column[i];
      if (lines[i].heading) {
        EXPECT_EQ(got.kind, PageLine::Kind::Heading) << i;
        EXPECT_EQ(got.heading, lines[i].heading) << i;
        continue;
      }
      EXPECT_EQ(got.kind, PageLine::Kind::Row) << i;
      EXPECT_EQ(got.row.param, lines[i].param) << i;
      EXPECT_EQ(got.row.caption, lines[i].caption) << i;
      EXPECT_EQ(got.row.max, lines[i].max) << i;
      EXPECT_EQ(got.row.rule, lines[i].rule) << i;
    }
  };
  const MfxPage& page = MfxPageOf(75);
  // Rows follow the screen, not parameter order: Mix Level (p10) comes before Rate (p7).
  expect(page.left, {{"Sequence", 0, nullptr, 0, R::Plain},
                     {nullptr, 1, "Distortion", 1, R::OnOff},
                     {nullptr, 5, "Phaser", 1, R::OnOff},
                     {nullptr, 11, "Spectrum", 1, R::OnOff},
                     {nullptr, 19, "Enhancer", 1, R::OnOff},
                     {"Distortion", 0, nullptr, 0, R::Plain},
                     {nullptr, 2, "Type", 6, R::Listed},
                     {nullptr, 3, "Drive", 100, R::Plain},
                     {nullptr, 4, "Level", 100, R::Plain},
                     {"Phaser", 0, nullptr, 0, R::Plain},
                     {nullptr, 6, "Manual", 99, R::FilterManual},
                     {nullptr, 10, "Mix Level", 100, R::Plain},
                     {nullptr, 7, "Rate", 100, R::RateSyncFast},
                     {nullptr, 8, "Depth", 100, R::Plain},
                     {nullptr, 9, "Resonance", 100, R::Plain}});
  // Band Width (p18) leads the Spectrum block, ahead of p12..p17.
  expect(page.right, {{"Spectrum", 0, nullptr, 0, R::Plain},
                      {nullptr, 18, "Band Width", 4, R::Plain},
                      {nullptr, 12, "250Hz", 30, R::Gain15},
                      {nullptr, 13, "500Hz", 30, R::Gain15},
                      {nullptr, 14, "1000Hz", 30, R::Gain15},
                      {nullptr, 15, "2000Hz", 30, R::Gain15},
                      {nullptr, 16, "4000Hz", 30, R::Gain15},
                      {nullptr, 17, "8000Hz", 30, R::Gain15},
                      {"Enhancer", 0, nullptr, 0, R::Plain},
                      {nullptr, 20, "Sens", 100, R::Plain},
                      {nullptr, 21, "Mix Level", 100, R::Plain},
                      {"Output", 0, nullptr, 0, R::Plain},
                      {nullptr, 22, "Pan", 127, R::Pan},
                      {nullptr, 23, "Level", 127, R::Plain}});
  // The Distortion Type row is Listed with max 6, so it holds seven texts.
  EXPECT_EQ(FindMfxRow(75, 2)->texts,
            (std::vector<std::string_view>{"MELLOW", "OVERDR", "CRY DRV", "MEL DIST", "LIGHT DS", "FAT DST", "FUZZ DS"}));
}

TEST(MfxPages, MultiTapDelay2LeavesABlankLineBeforeFeedback) {
  const auto& left = MfxPageOf(67).left;
  int blanks = 0;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i].kind != PageLine::Kind::Blank) continue;
    ++blanks;
    // These bounds are asserted so the neighbours read below exist.
    ASSERT_GT(i, 0u);
    ASSERT_LT(i + 1, left.size());
    EXPECT_EQ(left[i - 1].row.caption, "Level 4");
    EXPECT_EQ(left[i - 1].row.param, 11);
    EXPECT_EQ(left[i + 1].row.caption, "Feedback");
    EXPECT_EQ(left[i + 1].row.param, 12);
  }
  EXPECT_EQ(blanks, 1);
  // No other page may contain a blank line.
  for (int type = 1; type <= 90; ++type) {
    if (type == 67) continue;
    for (const auto* column : {&MfxPageOf(type).left, &MfxPageOf(type).right}) {
      for (const PageLine& line : *column) EXPECT_NE(line.kind, PageLine::Kind::Blank) << type;
    }
  }
}

TEST(MfxPages, PairsShareTheirRowsAndDifferInTheFirstHeading) {
  // i starts at 1 so the differing first heading is skipped; every other line and the destinations
  // must match.
  for (const auto& [overdrive, distortion] : {std::pair{2, 3}, std::pair{53, 54}, std::pair{79, 80}}) {
    const MfxPage& a = MfxPageOf(overdrive);
    const MfxPage& b = MfxPageOf(distortion);
    EXPECT_EQ(a.left.front().heading, "Overdrive");
    EXPECT_EQ(b.left.front().heading, "Distortion");
    ASSERT_EQ(a.left.size(), b.left.size());
    for (std::size_t i = 1; i < a.left.size(); ++i) {
      EXPECT_EQ(a.left[i].kind, b.left[i].kind);
      EXPECT_EQ(a.left[i].heading, b.left[i].heading);
      EXPECT_EQ(a.left[i].row.param, b.left[i].row.param);
      EXPECT_EQ(a.left[i].row.caption, b.left[i].row.caption);
      EXPECT_EQ(a.left[i].row.max, b.left[i].row.max);
      EXPECT_EQ(a.left[i].row.rule, b.left[i].row.rule);
    }
    EXPECT_EQ(a.destinations, b.destinations);
  }
}

// True when either column of the type's page has a heading with exactly this text.
bool HasHeading(int type, std::string_view text) {
  for (const auto* column : {&MfxPageOf(type).left, &MfxPageOf(type).right}) {
    for (const PageLine& line : *column) {
      if (line.kind == PageLine::Kind::Heading && line.heading == text) return true;
    }
  }
  return false;
}

// Texts are compared byte for byte, including trailing blanks and the different forms pages use
// for one idea, such as "3 STACK" and "3-STACK" or "0dB" and "0 dB". Changing one text to match
// another breaks this test.
TEST(MfxPages, KeepTheirOwnSpellings) {
  EXPECT_TRUE(HasHeading(8, "Seperation"));
  EXPECT_EQ(FindMfxRow(8, 9)->caption, "Separation");
  EXPECT_EQ(FindMfxRow(43, 7)->caption, "Thresold");
  EXPECT_TRUE(HasHeading(68, "HF Dump"));
  EXPECT_TRUE(HasHeading(68, "Treshold"));
  EXPECT_EQ(FindMfxRow(84, 14)->caption, "HF Dump");
  EXPECT_EQ(FindMfxRow(84, 8)->caption, "Mid ");
  EXPECT_TRUE(HasHeading(49, "Mode "));
  EXPECT_TRUE(HasHeading(49, "Level "));
  EXPECT_TRUE(HasHeading(49, "Pan "));
  // Page 49 carries only the form with a trailing blank.
  EXPECT_FALSE(HasHeading(49, "Mode"));
  EXPECT_EQ(FindMfxRow(78, 1)->texts.back(), "F U Z Z");
  EXPECT_EQ(FindMfxRow(52, 0)->texts.back(), "3 STACK");
  EXPECT_EQ(FindMfxRow(78, 11)->texts.back(), "3-STACK");
  EXPECT_EQ(FindMfxRow(64, 1)->texts, (std::vector<std::string_view>{"4-STAGE", "8-STAGE", "12-STAGE", "16-STAGE"}));
  EXPECT_EQ(FindMfxRow(9, 3)->texts, (std::vector<std::string_view>{"0dB", "6dB", "12dB", "18dB"}));
  EXPECT_EQ(FindMfxRow(55, 2)->texts, (std::vector<std::string_view>{"0 dB", "6 dB", "12 dB", "18 dB"}));
  EXPECT_EQ(FindMfxRow(58, 18)->texts, (std::vector<std::string_view>{"OFF", "SOURCE", "A", "B", "C", "D"}));
  EXPECT_EQ(FindMfxRow(89, 2)->texts, (std::vector<std::string_view>{"-", "+"}));
}

TEST(MfxPages, SliderRangesTheRulesAllowFor) {
  // The same rule is used with different slider lengths, e.g. EqFreq with max 7 on type 36 and max
  // 14 on type 85.
  EXPECT_EQ(FindMfxRow(36, 7)->max, 7);
  EXPECT_EQ(FindMfxRow(36, 7)->rule, R::EqFreq);
  EXPECT_EQ(FindMfxRow(85, 26)->max, 14);
  EXPECT_EQ(FindMfxRow(85, 26)->rule, R::EqFreq);
  EXPECT_EQ(FindMfxRow(35, 4)->rule, R::Plain);
  EXPECT_EQ(FindMfxRow(35, 4)->max, 100);
  EXPECT_EQ(FindMfxRow(35, 8)->rule, R::DryWet);
  EXPECT_EQ(FindMfxRow(38, 4)->rule, R::Plain);
  EXPECT_EQ(FindMfxRow(38, 8)->rule, R::DryWet);
  for (int type = 1; type <= 90; ++type) {
    for (const EffectRow* row : MfxRows(type)) {
      // Every row using one of these rules has this one max on every page; the single exception is
      // type 42 p11, whose Phase row runs to 180.
      const std::map<R, int> usual = {{R::Phase, 90}, {R::TimeSync3000, 3022}, {R::Gain15, 30}, {R::Pan, 127}};
      const auto it = usual.find(row->rule);
      if (it == usual.end()) continue;
      const bool wide = type == 42 && row->param == 11;  // the keysync phase runs to 360 degrees
      EXPECT_EQ(row->max, wide ? 180 : it->second) << type << " p" << row->param;
    }
  }
}

TEST(MfxRowText, RaisesZeroOnTheRulesThatSaySo) {
  const EffectRow* min1 = FindMfxRow(41, 3);  // Rate, RateSyncMin1
  ASSERT_NE(min1, nullptr);
  EXPECT_EQ(EffectRowText(*min1, 0), "0.05 Hz");
  // RateSyncMin1 and RateSyncFast raise a stored 0 to 1 and leave other values alone; RateSync
  // keeps 0, which it shows as "0 Hz".
  EXPECT_EQ(RaisedEffectValue(*min1, 0), 1);
  EXPECT_EQ(RaisedEffectValue(*min1, 7), 7);
  const EffectRow* fast = FindMfxRow(41, 9);  // Step Rate, RateSyncFast
  EXPECT_EQ(EffectRowText(*fast, 0), "0.1 Hz");
  EXPECT_EQ(RaisedEffectValue(*fast, 0), 1);
  const EffectRow* sync = FindMfxRow(62, 1);  // Rate, RateSync
  EXPECT_EQ(sync->rule, R::RateSync);
  EXPECT_EQ(EffectRowText(*sync, 0), "0 Hz");
  EXPECT_EQ(RaisedEffectValue(*sync, 0), 0);
  // Spot checks of other rows: value 1 on type 1 p0 reads 400 Hz, type 81 p12 at 3022 reads "Dbl
  // N", and 17 on type 17 p6 reads BYPASS.
  EXPECT_EQ(EffectRowText(*FindMfxRow(1, 0), 1), "400 Hz");
  EXPECT_EQ(EffectRowText(*FindMfxRow(81, 12), 3022), "Dbl N");
  EXPECT_EQ(EffectRowText(*FindMfxRow(17, 6), 17), "BYPASS");
}

// The MFX control sources (the value table the source lists and texts are made from).
TEST(MfxControlSources, OffCcsBendAftertouchAndSystemControls) {
  const ValueTableInfo* info = FindValueTable(ValueTable::MfxSourceTexts);
  ASSERT_NE(info, nullptr);
  // 102 sources, at indexes 0..101.
  EXPECT_EQ(info->last - info->first + 1, 102);
  // Index 32 is a hole between CC 31 and CC 33, and the four system controls sit at 98..101 after
  // Bend and Aftertouch.
  const std::pair<int, const char*> texts[] = {{0, "OFF"},   {1, "CC 01"},   {31, "CC 31"},      {32, ""},
                                               {33, "CC 33"}, {95, "CC 95"}, {96, "Bend"},      {97, "Aftertouch"},
                                               {98, "System 1"}, {101, "System 4"}, {102, ""}};
  for (const auto& [value, text] : texts) EXPECT_EQ(TableText(ValueTable::MfxSourceTexts, value), text) << value;
  // The MFX source parameter's max matches the table's last index, 101.
  EXPECT_EQ(FindParam(ParamGroup::Mfx, kMfxSourceIndex + 6)->max, 101);
}

TEST(NeutralMfxPreset, EveryShownValueInsideItsRowAndZeroElsewhere) {
  for (int type = 0; type <= 90; ++type) {
    const auto bytes = NeutralMfxPreset(type);
    for (int p = 0; p < kMfxParamCount; ++p) {
      // Each parameter takes four bytes, starting at offset 4 * p.
      const ByteView value(bytes.data() + 4 * p, 4);
      // The first byte of every value is at least 8, and all bytes fit in seven bits.
      EXPECT_GE(value[0], 8) << type << " p" << p;
      EXPECT_TRUE(AllSevenBit(value));
      const int v = DecodeValue(ValueEncoding::EffectNibbles, value);
      if (const EffectRow* row = FindMfxRow(type, p)) {
        EXPECT_GE(v, 0) << type << " p" << p;
        EXPECT_LE(v, row->max) << type << " p" << p;
        EXPECT_FALSE(EffectRowText(*row, v).empty()) << type << " p" << p;
        // Because RaisedEffectValue leaves each value unchanged, no neutral preset holds a value
        // that its row's rule would raise.
        EXPECT_EQ(RaisedEffectValue(*row, v), v) << type << " p" << p;
      } else {
        // A parameter with no row on this page is stored as 8, 0, 0, 0.
        EXPECT_EQ(Bytes(value.begin(), value.end()), (Bytes{8, 0, 0, 0})) << type << " p" << p;
      }
    }
  }
  // A type past 90 yields the same bytes as type 0.
  EXPECT_EQ(NeutralMfxPreset(91), NeutralMfxPreset(0));
}

TEST(NeutralMfxPreset, CentredRowsSitInTheirMiddle) {
  struct Middle {
    int value;
    const char* text;
  };
  // The middle value and its text for each centred rule, e.g. Pan at 64 reads CNT and Feedback at
  // 49 reads 0%.
  const std::map<R, Middle> middles = {
      {R::Gain15, {15, "0 dB"}},       {R::Gain60, {60, "0 dB"}},    {R::Pan, {64, "CNT"}},
      {R::DryWet, {50, "D50-50W"}},    {R::BalanceAB, {50, "A50-50B"}}, {R::Coarse, {24, "0 semi"}},
      {R::Fine, {50, "0 cent"}},       {R::Feedback, {49, "0%"}},    {R::Center20, {20, "0"}},
  };
  int checked = 0;
  for (int type = 1; type <= 90; ++type) {
    const auto bytes = NeutralMfxPreset(type);
    for (const EffectRow* row : MfxRows(type)) {
      const auto it = middles.find(row->rule);
      if (it == middles.end()) continue;
      const int v = DecodeValue(ValueEncoding::EffectNibbles, ByteView(bytes.data() + 4 * row->param, 4));
      // When the middle lies past the slider's end, the preset holds max instead and the text is
      // not checked.
      if (it->second.value > row->max) {
        EXPECT_EQ(v, row->max) << type << " p" << row->param;  // a slider too short for the middle
        continue;
      }
      EXPECT_EQ(v, it->second.value) << type << " p" << row->param;
      EXPECT_EQ(EffectRowText(*row, v), it->second.text) << type << " p" << row->param;
      ++checked;
    }
  }
  // More than 300 centred rows must be checked, so the loop cannot pass by finding almost none.
  EXPECT_GT(checked, 300);
}

TEST(ChorusRows, EachTypeHasItsRows) {
  EXPECT_TRUE(ChorusRowsOf(0).empty());
  EXPECT_TRUE(ChorusRowsOf(3).empty());
  // Type 1 has 7 rows and type 2 has 8; types 0 and 3 have none.
  ASSERT_EQ(ChorusRowsOf(1).size(), 7u);
  ASSERT_EQ(ChorusRowsOf(2).size(), 8u);
  for (int type : {1, 2}) {
    const auto rows = ChorusRowsOf(type);
    std::set<int> params;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // row counts up from 0 in list order and params are unique. FindChorusRow must return a
      // pointer to the same element, which holds only if ChorusRowsOf yields the stored rows
      // rather than a copy.
      EXPECT_EQ(rows[i].row, static_cast<int>(i));
      EXPECT_TRUE(params.insert(rows[i].def.param).second);
      EXPECT_EQ(FindChorusRow(type, rows[i].def.param), &rows[i]);
    }
  }
  // CHORUS: rows 0..6 edit parameters 0, 1, 2, 3, 6, 4, 5; DELAY: 2, 0, 1, 3, 7, 5, 6, 4.
  const int chorusParams[] = {0, 1, 2, 3, 6, 4, 5};
  const int delayParams[] = {2, 0, 1, 3, 7, 5, 6, 4};
  for (int r = 0; r < 7; ++r) EXPECT_EQ(ChorusRowsOf(1)[r].def.param, chorusParams[r]);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(ChorusRowsOf(2)[r].def.param, delayParams[r]);
  // A parameter not shown on the type, or any parameter of type 0, gives nullptr.
  EXPECT_EQ(FindChorusRow(1, 7), nullptr);
  EXPECT_EQ(FindChorusRow(2, 8), nullptr);
  EXPECT_EQ(FindChorusRow(0, 0), nullptr);
  EXPECT_EQ(ChorusRowsOf(2)[7].def.caption, "HiFreq Dump");
  EXPECT_EQ(ChorusRowsOf(1)[4].def.caption, "Phase 0-180");
}

TEST(ChorusRows, TextsOfTheEdgeValues) {
  EXPECT_EQ(FindChorusRow(2, 0)->def.caption, "Delay LEFT");
  // Delay LEFT at 1015 reads n15. Value 49 reads "0 %" on a DELAY row but "49" on a CHORUS row, so
  // the text follows each row's rule, not the value.
  EXPECT_EQ(EffectRowText(FindChorusRow(2, 0)->def, 1015), "n15");
  EXPECT_EQ(EffectRowText(FindChorusRow(2, 2)->def, 1000), "1000 mS");
  EXPECT_EQ(EffectRowText(FindChorusRow(2, 3)->def, 49), "0 %");
  EXPECT_EQ(EffectRowText(FindChorusRow(1, 3)->def, 49), "49");
  EXPECT_EQ(EffectRowText(FindChorusRow(2, 4)->def, 17), "BYPASS");
  // The expected phase text ends in U+00BA, not the degree sign U+00B0.
  EXPECT_EQ(EffectRowText(FindChorusRow(1, 6)->def, 45), "90\u00BA");
  EXPECT_EQ(EffectRowText(FindChorusRow(1, 5)->def, 16), "8000 Hz");
}

TEST(ChorusDefaults, FixedValuesInsideTheRows) {
  // Type 0 defaults to all zeros. The arrays give the fixed CHORUS and DELAY values across all
  // kChorusParamCount slots, and the unused trailing slots are 0.
  EXPECT_EQ(ChorusDefaults(0), (std::array<int, kChorusParamCount>{}));
  EXPECT_EQ(ChorusDefaults(1), (std::array<int, kChorusParamCount>{72, 20, 65, 0, 0, 7, 90, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ChorusDefaults(2),
            (std::array<int, kChorusParamCount>{1015, 1012, 1012, 39, 17, 127, 127, 104, 0, 0, 0, 0}));
  for (int type : {1, 2}) {
    const auto values = ChorusDefaults(type);
    for (const ChorusRow& row : ChorusRowsOf(type)) {
      // Defaults are indexed by parameter, not by row position, because rows and parameters come
      // in different orders.
      const int v = values[static_cast<std::size_t>(row.def.param)];
      EXPECT_LE(v, row.def.max) << type << " " << row.def.caption;
      EXPECT_FALSE(EffectRowText(row.def, v).empty()) << type << " " << row.def.caption;
    }
  }
}

TEST(ReverbRows, ReverbUsesRowsOneToThreeAndTheSrvTypesAllTen) {
  EXPECT_TRUE(ReverbRowsOf(0).empty());
  EXPECT_TRUE(ReverbRowsOf(5).empty());
  // The plain reverb type shows only parameters 1..3; its character parameter and parameter 4 have
  // no row.
  const auto reverb = ReverbRowsOf(kReverbTypeReverb);
  ASSERT_EQ(reverb.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reverb[i].param, i + 1);
  EXPECT_EQ(FindReverbRow(kReverbTypeReverb, kReverbCharacterParam), nullptr);
  EXPECT_EQ(FindReverbRow(kReverbTypeReverb, 4), nullptr);
  EXPECT_EQ(EffectRowText(*FindReverbRow(1, 2), 17), "BYPASS");
  EXPECT_EQ(FindReverbRow(1, 2)->caption, "High Freq Dump");
  // Types 2..4 show parameters 0..9 in order, and each row gives a text at its max.
  for (int type : {2, 3, 4}) {
    const auto rows = ReverbRowsOf(type);
    ASSERT_EQ(rows.size(), 10u);
    for (int r = 0; r < 10; ++r) {
      EXPECT_EQ(rows[r].param, r);
      // As with chorus rows, the lookup must point into the same rows that ReverbRowsOf returns.
      EXPECT_EQ(FindReverbRow(type, r), &rows[r]);
      EXPECT_FALSE(EffectRowText(rows[r], rows[r].max).empty()) << rows[r].caption;
    }
    EXPECT_EQ(FindReverbRow(type, 10), nullptr);
    // On p7, 0..36 reads -36dB..0dB. 20 on p3 reads BYPASS, 7 on p2 reads 8, and 125 on p0 reads
    // 100 mS.
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 7), 36), "0dB");
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 7), 0), "-36dB");
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 9), 0), "-36dB");
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 3), 20), "BYPASS");
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 2), 7), "8");
    EXPECT_EQ(EffectRowText(*FindReverbRow(type, 0), 125), "100 mS");
  }
}

}  // namespace
}  // namespace brenmar
