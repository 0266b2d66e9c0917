/*
 * Tests that texts typed by a user read back as stored values, by display rule, effect row, effect
 * block field and wave name. ReadBackFaults runs every value of a range through its display text
 * and the matching parser, expecting the lowest value that shows the same text, and nothing for an
 * empty text; the faults of all parameters are gathered and reported together. Table-driven cases
 * then cover case and blank normalisation, optional but matching units, other ways of writing a
 * number, and texts that must be refused because they are out of range, malformed or carry a unit
 * the shown text lacks.
 */
#include "core/editing/display_parse.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/editing/change_ops.h"
#include "core/editing/display_rules.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"

namespace brenmar {
namespace {

using R = DisplayRule;
using T = ValueTable;

// Every value of min..max read back from its own text: the value itself, or the lowest value
// showing the same text; an empty text reads as nothing. Returns what went wrong, one line each.
std::vector<std::string> ReadBackFaults(const std::string& what, int min, int max,
                                        const std::function<std::string(int)>& textOf,
                                        const std::function<std::optional<int>(const std::string&)>& valueOf) {
  std::vector<std::string> faults;
  // Maps each text to the first value that showed it; since values run upwards, that is the
  // lowest.
  std::map<std::string, int> lowest;
  for (int v = min; v <= max; ++v) {
    const std::string text = textOf(v);
    // try_emplace inserts only when the text is new, so for values 1102 to 1105, which all show
    // "442.0 Hz", each expects 1102.
    const int expected = lowest.try_emplace(text, v).first->second;
    const std::optional<int> read = valueOf(text);
    // An empty text must read as no value; any other text must give exactly the expected value,
    // and a missing result counts as a fault too.
    if (text.empty() ? read.has_value() : read != expected) {
      faults.push_back(what + ": value " + std::to_string(v) + " shows \"" + text + "\", read back as " +
                       (read ? std::to_string(*read) : std::string("nothing")) + ", expected " +
                       (text.empty() ? std::string("nothing") : std::to_string(expected)));
    }
  }
  return faults;
}

void ExpectNoFaults(const std::vector<std::string>& faults) {
  std::string shown;
  // At most 20 faults are printed so one broken rule cannot flood the output; the full count is
  // still reported.
  for (std::size_t i = 0; i < faults.size() && i < 20; ++i) shown += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " values do not read back, among them:\n" << shown;
}

void Append(std::vector<std::string>& all, const std::vector<std::string>& more) {
  all.insert(all.end(), more.begin(), more.end());
}

TEST(DisplayParse, EveryCatalogueValueReadsBackFromItsText) {
  std::vector<std::string> faults;
  int texts = 0;
  for (const ParamGroup group : kAllParamGroups) {
    for (const ParamDef& def : Catalogue(group)) {
      // Labels each fault with the group name, parameter index and label so it can be traced to
      // its catalogue entry.
      const std::string what = std::string(GroupOf(group).name) + " " + std::to_string(def.index) + " " + def.label;
      Append(faults, ReadBackFaults(
                         what, def.min, def.max,
                         [&](int v) {
                           std::string text = DisplayText(def, v);
                           // Counts non-empty texts so the check below fails if the catalogue came
                           // back empty or every text were blank.
                           texts += text.empty() ? 0 : 1;
                           return text;
                         },
                         [&](const std::string& text) { return DisplayValueOf(def, text); }));
    }
  }
  ExpectNoFaults(faults);
  EXPECT_GT(texts, 10000);  // the loop did reach the catalogue's texts
}

// Every row the effect pages show under each type, the character of "REVERB" too.
std::vector<std::pair<std::string, const EffectRow*>> AllEffectRows() {
  std::vector<std::pair<std::string, const EffectRow*>> rows;
  for (int type = 0; type < kMfxTypeCount; ++type) {
    for (const EffectRow* row : MfxRows(type)) rows.emplace_back("MFX " + std::to_string(type), row);
  }
  for (int type = 0; type < kChorusTypeCount; ++type) {
    for (const ChorusRow& row : ChorusRowsOf(type)) rows.emplace_back("chorus " + std::to_string(type), &row.def);
  }
  for (int type = 0; type < kReverbTypeCount; ++type) {
    for (const EffectRow& row : ReverbRowsOf(type)) rows.emplace_back("reverb " + std::to_string(type), &row);
  }
  rows.emplace_back("reverb character", &ReverbCharacterRow());
  return rows;
}

TEST(DisplayParse, EveryEffectRowValueReadsBackFromItsText) {
  std::vector<std::string> faults;
  // Tallies the rules met so the test can confirm rows of several rule kinds were actually
  // checked.
  std::map<R, int> rules;
  for (const auto& [whose, row] : AllEffectRows()) {
    ++rules[row->rule];
    Append(faults, ReadBackFaults(
                       whose + " " + std::string(row->caption), 0, row->max,
                       [row = row](int v) { return EffectRowText(*row, v); },
                       [row = row](const std::string& text) { return EffectRowValueOf(*row, text); }));
  }
  ExpectNoFaults(faults);
  EXPECT_GT(rules[R::Listed], 0);
  EXPECT_GT(rules[R::RateSyncMin1], 0);
  EXPECT_GT(rules[R::ChorusDelay], 0);
}

// The whole block of every type, as the change path shows it: rows, control destinations and
// fixed fields.
TEST(DisplayParse, EveryEffectBlockFieldReadsBackFromItsText) {
  struct Block {
    ParamGroup group;
    int types;
  };
  std::vector<std::string> faults;
  for (const Block block : {Block{ParamGroup::Mfx, kMfxTypeCount}, Block{ParamGroup::Chorus, kChorusTypeCount},
                            Block{ParamGroup::Reverb, kReverbTypeCount}}) {
    for (int type = 0; type < block.types; ++type) {
      for (const ParamDef& def : Catalogue(block.group)) {
        // Fields stored as effect nibbles are the per-type parameter rows, which are checked
        // through EffectParamRow in the loop below.
        if (def.encoding == ValueEncoding::EffectNibbles) continue;  // the rows, below
        Append(faults, ReadBackFaults(
                           ParamTitle(def) + " of type " + std::to_string(type), def.min, def.max,
                           [&](int v) { return EffectValueText(block.group, type, def.index, v); },
                           [&](const std::string& text) { return EffectValueOf(block.group, type, def.index, text); }));
      }
      const int base = block.group == ParamGroup::Mfx ? kMfxParamBase
                       : block.group == ParamGroup::Chorus ? kChorusParamBase
                                                           : kReverbParamBase;
      const int count = block.group == ParamGroup::Mfx ? kMfxParamCount
                        : block.group == ParamGroup::Chorus ? kChorusParamCount
                                                            : kReverbParamCount;
      for (int param = 0; param < count; ++param) {
        // Effect parameters sit four indexes apart from the block's base: parameter 2 is base + 8,
        // as in the MFX cases further down.
        const int index = base + 4 * param;
        const EffectRow* row = EffectParamRow(block.group, type, param);
        if (!row) {
          // A parameter slot that the type does not use must refuse even a plain "0".
          EXPECT_FALSE(EffectValueOf(block.group, type, index, "0")) << "an unused slot reads a value";
          continue;
        }
        Append(faults, ReadBackFaults(
                           EffectParamTitle(block.group, type, param) + " of type " + std::to_string(type), 0, row->max,
                           [&](int v) { return EffectValueText(block.group, type, index, v); },
                           [&](const std::string& text) { return EffectValueOf(block.group, type, index, text); }));
      }
    }
  }
  ExpectNoFaults(faults);
}

TEST(DisplayParse, NormalisesBlanksAndCase) {
  // Blanks at both ends are dropped, runs of blanks and tabs inside become one space, ASCII
  // letters are lowered, and a non-ASCII sign such as the degree sign passes through unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {" PART 3", "part 3"}, {"Part   3  ", "part 3"}, {"\tA  b\t c ", "a b c"}, {"442.0 Hz", "442.0 hz"},
      {"   ", ""},           {"", ""},                 {"90\u00B0", "90\u00B0"},
  };
  for (const auto& [text, normalised] : cases) EXPECT_EQ(NormalisedDisplayText(text), normalised) << text;
}

// Made-up texts, to show the rules for numbers apart from any display rule.
TEST(DisplayParse, ANumberMatchesOnlyWhenOneShownTextCarriesIt) {
  const std::vector<std::string> texts = {"5 Hz", "5 mS", "5 mS", "7", "", "+9 dB", "1 N"};
  // Built over values 0 to 6, with each value's text taken from the list above.
  const DisplayTextIndex index(0, static_cast<int>(texts.size()) - 1,
                               [&](int v) { return texts[static_cast<std::size_t>(v)]; });
  // With no unit, 5 fits both "5 Hz" and "5 mS", so the number alone chooses neither.
  EXPECT_EQ(index.Find("5"), std::nullopt);    // two texts carry 5
  EXPECT_EQ(index.Find("5.0"), std::nullopt);
  EXPECT_EQ(index.Find("5 hz"), 0);
  EXPECT_EQ(index.Find("5ms"), 1);             // 1 and 2 share it: the lower
  EXPECT_EQ(index.Find("7"), 3);
  // Numbers are compared by value, so leading zeros and trailing decimal zeros still match the
  // shown "7".
  EXPECT_EQ(index.Find("07.00"), 3);
  EXPECT_EQ(index.Find("7 Hz"), std::nullopt);  // a unit the text does not show
  EXPECT_EQ(index.Find(""), std::nullopt);      // value 4 shows nothing, and nothing is no text
  EXPECT_EQ(index.Find("9"), 5);
  EXPECT_EQ(index.Find("+9DB"), 5);
  EXPECT_EQ(index.Find("1"), std::nullopt);     // "N" is no unit
  EXPECT_EQ(index.Find("1 n"), 6);
  // The search here runs over values 1 to 3 only: "5 Hz" belongs to value 0 and is refused, while
  // a bare "5" now fits only "5 mS" and gives 1.
  EXPECT_EQ(FindDisplayValue("5 HZ", 1, 3, [&](int v) { return texts[static_cast<std::size_t>(v)]; }), std::nullopt);
  EXPECT_EQ(FindDisplayValue("5", 1, 3, [&](int v) { return texts[static_cast<std::size_t>(v)]; }), 1);
}

// Parameters of the catalogue, by their own ranges.
TEST(DisplayParse, CatalogueParametersReadTypedTexts) {
  struct Case {
    ParamGroup group;
    int index;
    const char* text;
    std::optional<int> value;
  };
  // Index 17 shows the value minus 64, so -48 reads as 16 and +48 as 112, while -49 is refused;
  // the wave-name and empty cases must give nothing.
  const Case cases[] = {
      {ParamGroup::SystemCommon, 1, "442", 1102},          {ParamGroup::SystemCommon, 1, "442.0 HZ", 1102},
      {ParamGroup::SystemCommon, 1, "470", std::nullopt},  {ParamGroup::PatchCommon, 17, "-48", 16},
      {ParamGroup::PatchCommon, 17, "+48", 112},           {ParamGroup::PatchCommon, 17, "-49", std::nullopt},
      {ParamGroup::PatchCommon, 15, "l64", 0},             {ParamGroup::PatchCommon, 15, "Cnt", 64},
      {ParamGroup::PatchCommon, 12, "bell", 4},            {ParamGroup::PatchCommon, 31, "250", 250},
      {ParamGroup::PatchCommon, 31, "19", std::nullopt},   {ParamGroup::PatchCommon, 0, "PIANO", std::nullopt},
      {ParamGroup::PatchCommon, 0, "", std::nullopt},      {ParamGroup::PatchCommon, 23, "1", std::nullopt},
      {ParamGroup::PerformanceCommon, kEffectSourceIndex, "part 3", 3},
      {ParamGroup::PerformanceCommon, kEffectSourceIndex, "PERFORM", 0},
      {ParamGroup::PerformanceCommon, kVoiceReserveIndex, "full", 64},
      {ParamGroup::PerformancePart, 13, "ptch", 25},       {ParamGroup::PerformancePart, 15, "PTCH", 128},
      {ParamGroup::SystemEq, 2, "-6", 9},
  };
  for (const Case& c : cases) {
    const ParamDef* def = FindParam(c.group, c.index);
    // Stops this test if the catalogue has no such parameter rather than dereferencing null.
    ASSERT_NE(def, nullptr) << GroupOf(c.group).name << " " << c.index;
    EXPECT_EQ(DisplayValueOf(*def, c.text), c.value) << ParamTitle(*def) << ": \"" << c.text << "\"";
  }
}

TEST(DisplayParse, WaveNumbersReadTheSessionsNames) {
  const auto owned = std::make_unique<Session>();
  Session& session = *owned;
  const auto name = [&](int n) { return WaveNameOf(session, 0, n); };
  // Runs through Count inclusive, so wave 0 and the last wave both read back from their own names.
  for (int n = 0; n <= session.intWaves.Count(); ++n) {
    ASSERT_EQ(WaveNumberOf(session, 0, name(n)), n) << name(n);
  }
  // Case, blank runs and leading blanks don't matter, but the number must be part of the text.
  EXPECT_EQ(WaveNumberOf(session, 0, "0001 stgrand pa l"), 1);
  EXPECT_EQ(WaveNumberOf(session, 0, "  0002  StGrand pA R"), 2);
  EXPECT_EQ(WaveNumberOf(session, 0, "StGrand pA L"), std::nullopt);  // the whole name, number and all
  EXPECT_EQ(WaveNumberOf(session, 0, "1084"), std::nullopt);
  EXPECT_EQ(WaveNumberOf(session, 4, "0001"), std::nullopt);  // no such wave group

  // The names are those of the moment: a list loaded later is read at once.
  ASSERT_EQ(session.intWaves.LoadText("Piano A\n"), "");
  EXPECT_EQ(WaveNumberOf(session, 0, "0001 piano a"), 1);
  // The former name of wave 1 no longer matches.
  EXPECT_EQ(WaveNumberOf(session, 0, "0001 StGrand pA L"), std::nullopt);

  const ParamDef* left = FindParam(ParamGroup::Tone, 44);
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->rule, R::WaveNumber);
  EXPECT_EQ(DisplayValueOf(*left, "0001 Piano A", &session, 0), 1);
  // Without a session there are no wave names, so a wave number cannot be read.
  EXPECT_EQ(DisplayValueOf(*left, "0001 Piano A"), std::nullopt);  // no name tables given
  EXPECT_EQ(DisplayValueOf(*left, "0001 Piano A", &session, 3), std::nullopt);
}

TEST(DisplayParse, EffectFieldsReadTypedTexts) {
  struct Case {
    ParamGroup group;
    int type;
    int index;
    const char* text;
    std::optional<int> value;
  };
  const int mfxParam = kMfxParamBase;
  // Each case gives the effect group, its type, the field index, the typed text and the expected
  // value; type 2 has no destination called "level", and type 0 shows no parameter, so those are
  // refused.
  const Case cases[] = {
      {ParamGroup::Mfx, 1, mfxParam, "400", 1},              // a listed "400 Hz"
      {ParamGroup::Mfx, 1, mfxParam, "400 hz", 1},           {ParamGroup::Mfx, 1, mfxParam, "800 Hz", std::nullopt},
      {ParamGroup::Mfx, 1, mfxParam + 4, "-6", 9},           {ParamGroup::Mfx, 1, mfxParam + 8, "4000HZ", 1},
      {ParamGroup::Mfx, 1, kMfxDestinationIndex, "level", 1}, {ParamGroup::Mfx, 2, kMfxDestinationIndex + 3, "Pan", 2},
      {ParamGroup::Mfx, 2, kMfxDestinationIndex, "off", 0},
      {ParamGroup::Mfx, 2, kMfxDestinationIndex, "level", std::nullopt},
      {ParamGroup::Mfx, 0, mfxParam, "0", std::nullopt},     // type 0 shows no parameter
      {ParamGroup::Mfx, 2, kMfxTypeIndex, "02 overdrive", 2}, {ParamGroup::Mfx, 2, kMfxOutputIndex, "b", 1},
      {ParamGroup::Mfx, 2, kMfxSensIndex, "-63", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EffectValueOf(c.group, c.type, c.index, c.text), c.value)
        << GroupOf(c.group).name << " type " << c.type << " at " << c.index << ": \"" << c.text << "\"";
  }
}

// Every listed text and control destination as a user might type it: other case, blanks around
// and doubled inside.
TEST(DisplayParse, ListedTextsReadInAnyCaseAndSpacing) {
  // Swaps the case of ASCII letters, doubles each blank and pads the ends: "Saw 1" becomes "  sAW
  // 1 ".
  const auto typed = [](std::string text) {
    std::string out = "  ";
    for (const char c : text) {
      if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
      else if (c >= 'a' && c <= 'z') out += static_cast<char>(c - 'a' + 'A');
      else out += c;
      if (c == ' ') out += ' ';
    }
    return out + " ";
  };
  int checked = 0;
  for (const auto& [whose, row] : AllEffectRows()) {
    if (row->rule != R::Listed) continue;
    std::map<std::string, int> lowest;
    for (int v = 0; v <= row->max; ++v) {
      const std::string text = EffectRowText(*row, v);
      // A listed text used by several values must read back as the lowest of them, as in
      // ReadBackFaults.
      const int expected = lowest.try_emplace(text, v).first->second;
      EXPECT_EQ(EffectRowValueOf(*row, typed(text)), expected) << whose << " \"" << text << "\"";
      ++checked;
    }
  }
  for (int type = 0; type < kMfxTypeCount; ++type) {
    const auto& destinations = MfxPageOf(type).destinations;
    for (std::size_t d = 0; d < destinations.size(); ++d) {
      // A destination's position in the page's list is its stored value.
      EXPECT_EQ(EffectValueOf(ParamGroup::Mfx, type, kMfxDestinationIndex, typed(std::string(destinations[d]))),
                static_cast<int>(d))
          << "MFX " << type << " \"" << destinations[d] << "\"";
      ++checked;
    }
  }
  // Guards against the loops reaching no listed rows or destinations.
  EXPECT_GT(checked, 300);
}

// One typed-text case: the display rule and its value table, the range min..max, the text, and the
// value it must read as, or nullopt when it must be refused.
struct TypedCase {
  R rule;
  T table;
  int min;
  int max;
  const char* text;
  std::optional<int> value;
};

class TypedTexts : public testing::TestWithParam<TypedCase> {};

// Worked examples from the tables: Minus64 reads "-6" as 64 − 6 = 58 and "+63" as 127; NoteName
// puts C4 at 60, so c-1 is 0 and g9 is 127; PanTexts runs L64 = 0, Cnt = 64, R63 = 127; SyncTime
// reads a bare "16" as the number 16 but "16TH" as the note value 134; MasterTune reads "442" as
// 1102, the lowest of the four values showing "442.0 Hz".
TEST_P(TypedTexts, ReadAsTheValue) {
  const TypedCase& c = GetParam();
  EXPECT_EQ(RuleValueOf(c.rule, c.table, c.text, c.min, c.max), c.value)
      << "\"" << c.text << "\" by rule " << static_cast<int>(c.rule);
}

// Short name for nullopt, used throughout the refused cases.
constexpr std::nullopt_t kNone = std::nullopt;

// Texts as a user types them: other case, other blanks, the unit left out or written without
// its blank, the number written another way.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedTexts,
    testing::Values(
        TypedCase{R::Plain, T::None, 0, 127, "64", 64}, TypedCase{R::Plain, T::None, 0, 127, "  64 ", 64},
        TypedCase{R::Plain, T::None, 0, 127, "064", 64}, TypedCase{R::Plain, T::None, 0, 127, "+64", 64},
        TypedCase{R::Plain, T::None, 0, 127, "64.0", 64}, TypedCase{R::Minus64, T::None, 0, 127, "-6", 58},
        TypedCase{R::Minus64, T::None, 0, 127, "0", 64}, TypedCase{R::Minus64, T::None, 0, 127, "-0", 64},
        TypedCase{R::Minus64, T::None, 0, 127, "+63", 127}, TypedCase{R::PlusOne, T::None, 0, 15, "16", 15},
        TypedCase{R::KeyfollowTen, T::None, 44, 84, "-200", 44}, TypedCase{R::RandomPitch, T::None, 0, 30, "1200", 30},
        TypedCase{R::FixOr, T::None, 0, 127, "fix", 0}, TypedCase{R::OffOr, T::None, 0, 127, "Off", 0},
        TypedCase{R::SyncTime, T::None, 0, 149, "16", 16}, TypedCase{R::SyncTime, T::None, 0, 149, "16TH", 134},
        TypedCase{R::SyncTime, T::None, 0, 149, "32nd tr", 130}, TypedCase{R::SyncTime, T::None, 0, 149, "1 n", 146},
        TypedCase{R::SyncTime, T::None, 0, 149, "dbl   n", 149}, TypedCase{R::LfoOffset, T::None, 0, 4, "-50", 1},
        TypedCase{R::NoteName, T::None, 0, 127, "C4", 60}, TypedCase{R::NoteName, T::None, 0, 127, "c#4", 61},
        TypedCase{R::NoteName, T::None, 0, 127, "c-1", 0}, TypedCase{R::NoteName, T::None, 0, 127, "g9", 127},
        TypedCase{R::Table, T::PanTexts, 0, 127, "L64", 0}, TypedCase{R::Table, T::PanTexts, 0, 127, "l64", 0},
        TypedCase{R::Table, T::PanTexts, 0, 127, "cnt", 64}, TypedCase{R::Table, T::PanTexts, 0, 127, "R63", 127},
        TypedCase{R::Table, T::CategoryTexts, 0, 38, "acoustic   PIANO", 1},
        TypedCase{R::Table, T::OutputAssignTexts, 0, 13, "out 1", 5},
        TypedCase{R::BoosterGain, T::None, 0, 3, "+6 dB", 1}, TypedCase{R::BoosterGain, T::None, 0, 3, "6", 1},
        TypedCase{R::BoosterGain, T::None, 0, 3, "6db", 1}, TypedCase{R::BoosterGain, T::None, 0, 3, "18 DB", 3},
        TypedCase{R::MonoPoly, T::None, 0, 1, "mono", 0}, TypedCase{R::MonoPoly, T::None, 0, 1, "Poly", 1},
        TypedCase{R::OnOff, T::None, 0, 1, "on", 1}, TypedCase{R::WmtVelocity, T::None, 0, 2, "rnd", 2},
        TypedCase{R::RangeUpper, T::None, 0, 127, "upr", 127}, TypedCase{R::RangeLower, T::None, 0, 127, "lwr", 1},
        TypedCase{R::ChannelOrOff, T::None, 0, 16, "16", 15}, TypedCase{R::ChannelOrOff, T::None, 0, 16, "OFF", 16},
        TypedCase{R::SystemSource, T::None, 0, 97, "cc 5", 5}, TypedCase{R::SystemSource, T::None, 0, 97, "CC  5", 5},
        TypedCase{R::SystemSource, T::None, 0, 97, "bend", 96}, TypedCase{R::SystemSource, T::None, 0, 97, "Aft", 97},
        // Values 1102..1105 all show "442.0 Hz", 1022..1025 "440.0 Hz".
        TypedCase{R::MasterTune, T::None, 24, 2024, "442.0 Hz", 1102},
        TypedCase{R::MasterTune, T::None, 24, 2024, "442.0 hz", 1102},
        TypedCase{R::MasterTune, T::None, 24, 2024, "442.0hz", 1102},
        TypedCase{R::MasterTune, T::None, 24, 2024, "442", 1102},
        TypedCase{R::MasterTune, T::None, 24, 2024, "442.0", 1102},
        TypedCase{R::MasterTune, T::None, 24, 2024, "440", 1022},
        TypedCase{R::MasterTune, T::None, 24, 2024, "415.3", 24},
        TypedCase{R::EqLowFreq, T::None, 0, 2, "400", 1}, TypedCase{R::EqHighFreq, T::None, 0, 2, "8000 hz", 2},
        TypedCase{R::EqGain, T::None, 0, 30, "-6", 9}, TypedCase{R::EqGain, T::None, 0, 30, "-6db", 9},
        TypedCase{R::VoiceReserve, T::None, 0, 64, "full", 64},
        TypedCase{R::EffectSource, T::None, 0, 32, " PART 3", 3},
        TypedCase{R::EffectSource, T::None, 0, 32, "part 3", 3},
        TypedCase{R::EffectSource, T::None, 0, 32, "Part   3", 3},
        TypedCase{R::EffectSource, T::None, 0, 32, "perform", 0}, TypedCase{R::VelocityCurve, T::None, 0, 4, "_", 0},
        TypedCase{R::BendRange, T::None, 0, 25, "ptch", 25}, TypedCase{R::PortaTime, T::None, 0, 128, "PTCH", 128},
        // The effect pages' rules.
        TypedCase{R::Center20, T::None, 0, 40, "-20", 0}, TypedCase{R::Gain15, T::None, 0, 30, "-6", 9},
        TypedCase{R::Gain60, T::None, 0, 64, "-60 dB", 0}, TypedCase{R::Percent, T::None, 0, 100, "50", 50},
        TypedCase{R::Percent, T::None, 0, 100, "50 %", 50}, TypedCase{R::Feedback, T::None, 0, 98, "-98", 0},
        TypedCase{R::Pan, T::None, 0, 127, "r1", 65}, TypedCase{R::DryWet, T::None, 0, 100, "d50-50w", 50},
        TypedCase{R::BalanceAB, T::None, 0, 100, "A0-100B", 100}, TypedCase{R::Phase, T::None, 0, 180, "90", 45},
        TypedCase{R::Phase, T::None, 0, 180, "90\u00B0", 45}, TypedCase{R::Coarse, T::None, 0, 36, "-12 SEMI", 12},
        TypedCase{R::Coarse, T::None, 0, 36, "-12", 12}, TypedCase{R::Fine, T::None, 0, 100, "+50 cent", 75},
        TypedCase{R::EqFreq, T::None, 0, 17, "bypass", 17}, TypedCase{R::EqFreq, T::None, 0, 17, "1000", 7},
        TypedCase{R::PreDelay, T::None, 0, 127, "0.5 ms", 5}, TypedCase{R::PreDelay, T::None, 0, 127, "0.50", 5},
        TypedCase{R::Delay500, T::None, 0, 126, "500", 126}, TypedCase{R::Delay1000, T::None, 0, 120, "1000 mS", 120},
        TypedCase{R::Delay1000Sync, T::None, 0, 127, "8TH", 125},
        TypedCase{R::GateTime, T::None, 0, 99, "500", 99}, TypedCase{R::TimeSync3000, T::None, 0, 3022, "16", 16},
        TypedCase{R::TimeSync3000, T::None, 0, 3022, "16th", 3007},
        TypedCase{R::TimeSync900, T::None, 0, 922, "64TH TR", 901},
        TypedCase{R::Rate125, T::None, 0, 125, "10", 125}, TypedCase{R::Rate125, T::None, 0, 125, "0.05 HZ", 0},
        TypedCase{R::RateSync, T::None, 0, 222, "0.05", 1}, TypedCase{R::RateSyncMin1, T::None, 0, 222, "0.05", 0},
        TypedCase{R::RateSyncFast, T::None, 0, 222, "20", 200}, TypedCase{R::StepRate, T::None, 0, 125, "20 Hz", 115},
        TypedCase{R::PhaserManual, T::None, 0, 125, "8000", 125},
        TypedCase{R::FilterManual, T::None, 0, 100, "1.1", 50},
        TypedCase{R::FilterManual, T::None, 0, 100, "15 khz", 99}, TypedCase{R::Azimuth, T::None, 0, 30, "l180", 0},
        TypedCase{R::Azimuth, T::None, 0, 30, "0", 15}, TypedCase{R::Azimuth, T::None, 0, 30, "r12", 16},
        TypedCase{R::FilterOLH, T::None, 0, 2, "hpf", 2}, TypedCase{R::AmpType, T::None, 0, 3, "build-in", 1},
        TypedCase{R::ModWave, T::None, 0, 4, "saw  1", 3}, TypedCase{R::Vowel, T::None, 0, 4, "E", 1},
        TypedCase{R::Q, T::None, 0, 4, "1", 1}, TypedCase{R::QDecimal, T::None, 0, 4, "1", 1},
        TypedCase{R::QDecimal, T::None, 0, 4, "0.5", 0}, TypedCase{R::ChorusPhase, T::None, 0, 90, "90\u00BA", 45},
        TypedCase{R::ChorusDelay, T::None, 0, 1022, "N1", 1001},
        TypedCase{R::ChorusDelay, T::None, 0, 1022, "1000", 1000},
        TypedCase{R::ChorusFeedback, T::None, 0, 98, "-98%", 0},
        TypedCase{R::HighFreqCut, T::None, 0, 20, "BYPASS", 20},
        TypedCase{R::LowFreqDamp, T::None, 0, 19, "50", 0}, TypedCase{R::DampGain, T::None, 0, 36, "-6", 30},
        TypedCase{R::DampGain, T::None, 0, 36, "-6 dB", 30}, TypedCase{R::HighFreqDamp, T::None, 0, 5, "12500", 5}));

// Texts that stand for no value of the range.
INSTANTIATE_TEST_SUITE_P(
    Refused, TypedTexts,
    testing::Values(
        TypedCase{R::Plain, T::None, 0, 127, "", kNone}, TypedCase{R::Plain, T::None, 0, 127, "   ", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "128", kNone}, TypedCase{R::Plain, T::None, 0, 127, "-1", kNone},
        TypedCase{R::Minus64, T::None, 16, 112, "-49", kNone}, TypedCase{R::Minus64, T::None, 16, 112, "49", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "abc", kNone}, TypedCase{R::Plain, T::None, 0, 127, "6 6", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "1e2", kNone}, TypedCase{R::Plain, T::None, 0, 127, "0x10", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "12.", kNone}, TypedCase{R::Plain, T::None, 0, 127, ".5", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "--6", kNone}, TypedCase{R::Plain, T::None, 0, 127, "6.5", kNone},
        TypedCase{R::Plain, T::None, 0, 127, "64 dB", kNone},  // a unit the shown text does not carry
        TypedCase{R::EqGain, T::None, 0, 30, "-6 Hz", kNone}, TypedCase{R::EqGain, T::None, 0, 30, "-16", kNone},
        TypedCase{R::Table, T::PanTexts, 0, 127, "64", kNone}, TypedCase{R::Table, T::PanTexts, 0, 127, "L 64", kNone},
        TypedCase{R::Table, T::PanTexts, 0, 63, "CNT", kNone}, TypedCase{R::SystemSource, T::None, 0, 97, "5", kNone},
        TypedCase{R::SystemSource, T::None, 0, 97, "CC 32", kNone},
        TypedCase{R::EffectSource, T::None, 0, 32, "3", kNone},
        TypedCase{R::EffectSource, T::None, 0, 32, "PART 33", kNone},
        TypedCase{R::VoiceReserve, T::None, 0, 64, "64", kNone},
        TypedCase{R::RangeUpper, T::None, 0, 127, "127", kNone},
        TypedCase{R::WmtVelocity, T::None, 0, 2, "REV", kNone}, TypedCase{R::SyncTime, T::None, 0, 127, "16th", kNone},
        TypedCase{R::MasterTune, T::None, 24, 2024, "500", kNone},
        TypedCase{R::MasterTune, T::None, 24, 2024, "442.0 dB", kNone},
        TypedCase{R::Switch, T::None, 0, 1, "1", kNone}, TypedCase{R::Name, T::None, 0, 0, "PIANO", kNone},
        TypedCase{R::WaveNumber, T::None, 0, 65535, "0001", kNone}, TypedCase{R::Listed, T::None, 0, 3, "0", kNone},
        TypedCase{R::Plain, T::None, 0, 1 << 20, "5", kNone},  // wider than any stored value
        TypedCase{R::Plain, T::None, 5, 4, "5", kNone}));

}  // namespace
}  // namespace brenmar
