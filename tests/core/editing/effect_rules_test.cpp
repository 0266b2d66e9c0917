/*
 * Checks that RuleText turns a raw stored value into the exact text shown for each DisplayRule,
 * with ValueTable::None passed throughout so that only the rule decides the result. One
 * parameterized fixture runs a single comparison per case, and two instantiations feed it: one
 * with the MFX rules and one with the chorus and reverb rules. The cases sit on each rule's ends
 * and on both sides of every point where the step size, unit or kind of text changes. A value
 * outside a rule's range is expected to give an empty string. A separate sweep checks how
 * fractional numbers are written across the whole range of the rate and time rules.
 */
#include <gtest/gtest.h>

#include "core/editing/display_rules.h"
#include "core/editing/value_tables.h"

namespace brenmar {
namespace {

// One row of the boundary tables: the rule under test, the raw value handed to it, and the whole
// string expected back, with its unit, spacing and any trailing space included.
struct EffectRuleCase {
  // Chooses the conversion; the same value gives different texts under different rules, e.g. 0 is
  // "0" under Plain but "1" under PlusOne.
  DisplayRule rule;
  // The raw value, not the number shown: Center20 with 0 shows "-20", 20 shows "0" and 40 shows
  // "20", so the shown number is value minus 20.
  int value;
  const char* text;
};

// Found by googletest through argument-dependent lookup, so a failing case is named by the rule's
// enum number and the raw value; the expected text is left out because the failure message already
// prints both strings.
void PrintTo(const EffectRuleCase& c, std::ostream* os) { *os << static_cast<int>(c.rule) << " " << c.value; }

// Carries no state of its own; every case is a single call to RuleText with nothing set up before
// it.
class EffectRuleBoundaries : public testing::TestWithParam<EffectRuleCase> {};

// Each instantiated case runs this body once, so one wrong text fails only its own case and leaves
// the rest of the table running.
TEST_P(EffectRuleBoundaries, ShowsTheText) {
  const EffectRuleCase& c = GetParam();
  // With ValueTable::None the rule's own arithmetic gives the text. Feedback, for instance,
  // centres on 49 in steps of 2: 48 gives -2%, 50 gives 2%, and 0 gives (0 - 49) * 2 = -98%, while
  // 99 lies past 98% and gives "".
  EXPECT_EQ(RuleText(c.rule, ValueTable::None, c.value), c.text);
}

using R = DisplayRule;

// First, last and a middle value of every rule, the values on both sides of each region's
// edge, and a value beyond the rule.
INSTANTIATE_TEST_SUITE_P(
    MfxRules, EffectRuleBoundaries,
    testing::Values(
        EffectRuleCase{R::Plain, 0, "0"}, EffectRuleCase{R::Plain, 127, "127"}, EffectRuleCase{R::PlusOne, 0, "1"},
        EffectRuleCase{R::PlusOne, 8, "9"}, EffectRuleCase{R::OnOff, 0, "OFF"}, EffectRuleCase{R::OnOff, 1, "ON"},
        EffectRuleCase{R::Center20, 0, "-20"}, EffectRuleCase{R::Center20, 20, "0"},
        EffectRuleCase{R::Center20, 40, "20"}, EffectRuleCase{R::Center20, 41, ""},
        EffectRuleCase{R::Center20, -1, ""}, EffectRuleCase{R::Gain15, 0, "-15 dB"},
        EffectRuleCase{R::Gain15, 15, "0 dB"}, EffectRuleCase{R::Gain15, 30, "15 dB"},
        EffectRuleCase{R::Gain15, 31, ""}, EffectRuleCase{R::Gain60, 0, "-60 dB"}, EffectRuleCase{R::Gain60, 60, "0 dB"},
        EffectRuleCase{R::Gain60, 64, "4 dB"}, EffectRuleCase{R::Gain60, 65, ""}, EffectRuleCase{R::GainDb, 0, "0 dB"},
        EffectRuleCase{R::GainDb, 12, "12 dB"}, EffectRuleCase{R::GainDb, 24, "24 dB"},
        EffectRuleCase{R::GainDb, -1, ""}, EffectRuleCase{R::Percent, 0, "0%"}, EffectRuleCase{R::Percent, 50, "50%"},
        EffectRuleCase{R::Percent, 100, "100%"}, EffectRuleCase{R::Percent, 101, ""},
        EffectRuleCase{R::Feedback, 0, "-98%"}, EffectRuleCase{R::Feedback, 48, "-2%"},
        EffectRuleCase{R::Feedback, 49, "0%"}, EffectRuleCase{R::Feedback, 50, "2%"},
        EffectRuleCase{R::Feedback, 98, "98%"}, EffectRuleCase{R::Feedback, 99, ""}, EffectRuleCase{R::Pan, 0, "L64"},
        EffectRuleCase{R::Pan, 63, "L1"}, EffectRuleCase{R::Pan, 64, "CNT"}, EffectRuleCase{R::Pan, 127, "R63"},
        EffectRuleCase{R::Pan, 128, ""}, EffectRuleCase{R::DryWet, 0, "D100-0W"}, EffectRuleCase{R::DryWet, 50, "D50-50W"},
        EffectRuleCase{R::DryWet, 100, "D0-100W"}, EffectRuleCase{R::DryWet, 101, ""},
        EffectRuleCase{R::BalanceAB, 0, "A100-0B"}, EffectRuleCase{R::BalanceAB, 30, "A70-30B"},
        EffectRuleCase{R::BalanceAB, 100, "A0-100B"}, EffectRuleCase{R::BalanceAB, -1, ""},
        EffectRuleCase{R::Phase, 0, "0\u00B0"}, EffectRuleCase{R::Phase, 45, "90\u00B0"},
        EffectRuleCase{R::Phase, 90, "180\u00B0"}, EffectRuleCase{R::Phase, 180, "360\u00B0"},
        EffectRuleCase{R::Phase, 181, ""}, EffectRuleCase{R::Coarse, 0, "-24 semi"},
        EffectRuleCase{R::Coarse, 24, "0 semi"}, EffectRuleCase{R::Coarse, 36, "12 semi"},
        EffectRuleCase{R::Coarse, 37, ""}, EffectRuleCase{R::Fine, 0, "-100 cent"}, EffectRuleCase{R::Fine, 50, "0 cent"},
        EffectRuleCase{R::Fine, 100, "100 cent"}, EffectRuleCase{R::Fine, 101, ""},
        EffectRuleCase{R::EqFreq, 0, "200 Hz"}, EffectRuleCase{R::EqFreq, 8, "1250 Hz"},
        EffectRuleCase{R::EqFreq, 16, "8000 Hz"}, EffectRuleCase{R::EqFreq, 17, "BYPASS"},
        EffectRuleCase{R::EqFreq, -1, ""}, EffectRuleCase{R::PreDelay, 0, "0 mS"},
        EffectRuleCase{R::PreDelay, 1, "0.1 mS"}, EffectRuleCase{R::PreDelay, 49, "4.9 mS"},
        EffectRuleCase{R::PreDelay, 50, "5 mS"}, EffectRuleCase{R::PreDelay, 51, "5.5 mS"},
        EffectRuleCase{R::PreDelay, 59, "9.5 mS"}, EffectRuleCase{R::PreDelay, 60, "10 mS"},
        EffectRuleCase{R::PreDelay, 99, "49 mS"}, EffectRuleCase{R::PreDelay, 100, "50 mS"},
        EffectRuleCase{R::PreDelay, 125, "100 mS"}, EffectRuleCase{R::PreDelay, 127, "104 mS"},
        EffectRuleCase{R::PreDelay, 128, ""}, EffectRuleCase{R::Delay500, 0, "0 mS"},
        EffectRuleCase{R::Delay500, 49, "4.9 mS"}, EffectRuleCase{R::Delay500, 50, "5 mS"},
        EffectRuleCase{R::Delay500, 51, "5.5 mS"}, EffectRuleCase{R::Delay500, 59, "9.5 mS"},
        EffectRuleCase{R::Delay500, 60, "10 mS"}, EffectRuleCase{R::Delay500, 89, "39 mS"},
        EffectRuleCase{R::Delay500, 90, "40 mS"}, EffectRuleCase{R::Delay500, 115, "290 mS"},
        EffectRuleCase{R::Delay500, 116, "300 mS"}, EffectRuleCase{R::Delay500, 126, "500 mS"},
        EffectRuleCase{R::Delay500, 127, ""}, EffectRuleCase{R::Delay1000, 0, "200 mS"},
        EffectRuleCase{R::Delay1000, 79, "595 mS"}, EffectRuleCase{R::Delay1000, 80, "600 mS"},
        EffectRuleCase{R::Delay1000, 120, "1000 mS"}, EffectRuleCase{R::Delay1000, 121, ""},
        EffectRuleCase{R::Delay1000Sync, 0, "200 mS"}, EffectRuleCase{R::Delay1000Sync, 69, "545 mS"},
        EffectRuleCase{R::Delay1000Sync, 70, "550 mS"}, EffectRuleCase{R::Delay1000Sync, 115, "1000 mS"},
        EffectRuleCase{R::Delay1000Sync, 116, "64th Tr"}, EffectRuleCase{R::Delay1000Sync, 118, "32nd Tr "},
        EffectRuleCase{R::Delay1000Sync, 127, ".8th"}, EffectRuleCase{R::Delay1000Sync, 128, ""},
        EffectRuleCase{R::GateTime, 0, "5 mS"}, EffectRuleCase{R::GateTime, 39, "200 mS"},
        EffectRuleCase{R::GateTime, 99, "500 mS"}, EffectRuleCase{R::GateTime, 100, ""},
        EffectRuleCase{R::TimeSync3000, 0, "0 mS"}, EffectRuleCase{R::TimeSync3000, 3000, "3000 mS"},
        EffectRuleCase{R::TimeSync3000, 3001, "64th Tr"}, EffectRuleCase{R::TimeSync3000, 3022, "Dbl N"},
        EffectRuleCase{R::TimeSync3000, 3023, ""}, EffectRuleCase{R::TimeSync1800, 1800, "1800 mS"},
        EffectRuleCase{R::TimeSync1800, 1801, "64th Tr"}, EffectRuleCase{R::TimeSync1800, 1822, "Dbl N"},
        EffectRuleCase{R::TimeSync1800, 1823, ""}, EffectRuleCase{R::TimeSync1500, 1500, "1500 mS"},
        EffectRuleCase{R::TimeSync1500, 1510, "8th"}, EffectRuleCase{R::TimeSync1500, 1522, "Dbl N"},
        EffectRuleCase{R::TimeSync1500, 1523, ""}, EffectRuleCase{R::TimeSync900, 0, "0 mS"},
        EffectRuleCase{R::TimeSync900, 900, "900 mS"}, EffectRuleCase{R::TimeSync900, 901, "64th Tr"},
        EffectRuleCase{R::TimeSync900, 922, "Dbl N"}, EffectRuleCase{R::TimeSync900, 923, ""},
        EffectRuleCase{R::Rate125, 0, "0.05 Hz"}, EffectRuleCase{R::Rate125, 1, "0.1 Hz"},
        EffectRuleCase{R::Rate125, 19, "1 Hz"}, EffectRuleCase{R::Rate125, 98, "4.95 Hz"},
        EffectRuleCase{R::Rate125, 99, "5 Hz"}, EffectRuleCase{R::Rate125, 118, "6.9 Hz"},
        EffectRuleCase{R::Rate125, 119, "7 Hz"}, EffectRuleCase{R::Rate125, 120, "7.5 Hz"},
        EffectRuleCase{R::Rate125, 125, "10 Hz"}, EffectRuleCase{R::Rate125, 126, ""},
        EffectRuleCase{R::RateSync, 0, "0 Hz"}, EffectRuleCase{R::RateSync, 1, "0.05 Hz"},
        EffectRuleCase{R::RateSync, 30, "1.5 Hz"}, EffectRuleCase{R::RateSync, 200, "10 Hz"},
        EffectRuleCase{R::RateSync, 201, "64th Tr"}, EffectRuleCase{R::RateSync, 222, "Dbl N"},
        EffectRuleCase{R::RateSync, 223, ""}, EffectRuleCase{R::RateSyncMin1, 0, "0.05 Hz"},
        EffectRuleCase{R::RateSyncMin1, 1, "0.05 Hz"}, EffectRuleCase{R::RateSyncMin1, 200, "10 Hz"},
        EffectRuleCase{R::RateSyncMin1, 201, "64th Tr"}, EffectRuleCase{R::RateSyncMin1, 222, "Dbl N"},
        EffectRuleCase{R::RateSyncMin1, 223, ""}, EffectRuleCase{R::RateSyncFast, 0, "0.1 Hz"},
        EffectRuleCase{R::RateSyncFast, 1, "0.1 Hz"}, EffectRuleCase{R::RateSyncFast, 15, "1.5 Hz"},
        EffectRuleCase{R::RateSyncFast, 200, "20 Hz"}, EffectRuleCase{R::RateSyncFast, 201, "64th Tr"},
        EffectRuleCase{R::RateSyncFast, 222, "Dbl N"}, EffectRuleCase{R::RateSyncFast, 223, ""},
        EffectRuleCase{R::StepRate, 0, "0.1 Hz"}, EffectRuleCase{R::StepRate, 78, "7.9 Hz"},
        EffectRuleCase{R::StepRate, 79, "8 Hz"}, EffectRuleCase{R::StepRate, 80, "8.2 Hz"},
        EffectRuleCase{R::StepRate, 108, "13.8 Hz"}, EffectRuleCase{R::StepRate, 109, "14 Hz"},
        EffectRuleCase{R::StepRate, 115, "20 Hz"}, EffectRuleCase{R::StepRate, 116, "64th Tr"},
        EffectRuleCase{R::StepRate, 125, "8th"}, EffectRuleCase{R::StepRate, 126, ""},
        EffectRuleCase{R::PhaserManual, 0, "100 Hz"}, EffectRuleCase{R::PhaserManual, 19, "290 Hz"},
        EffectRuleCase{R::PhaserManual, 20, "300 Hz"}, EffectRuleCase{R::PhaserManual, 54, "980 Hz"},
        EffectRuleCase{R::PhaserManual, 55, "1000 Hz"}, EffectRuleCase{R::PhaserManual, 125, "8000 Hz"},
        EffectRuleCase{R::PhaserManual, 126, ""}, EffectRuleCase{R::FilterManual, 0, "50 Hz"},
        EffectRuleCase{R::FilterManual, 25, "300 Hz"}, EffectRuleCase{R::FilterManual, 26, "320 Hz"},
        EffectRuleCase{R::FilterManual, 49, "1010 Hz"}, EffectRuleCase{R::FilterManual, 50, "1.1 kHz"},
        EffectRuleCase{R::FilterManual, 85, "8.1 kHz"}, EffectRuleCase{R::FilterManual, 86, "8.5 kHz"},
        EffectRuleCase{R::FilterManual, 87, "9 kHz"}, EffectRuleCase{R::FilterManual, 99, "15 kHz"},
        EffectRuleCase{R::FilterManual, 100, "15.5 kHz"},
        EffectRuleCase{R::FilterManual, 101, ""}, EffectRuleCase{R::Azimuth, 0, "L180"},
        EffectRuleCase{R::Azimuth, 14, "L12"}, EffectRuleCase{R::Azimuth, 15, "0"}, EffectRuleCase{R::Azimuth, 16, "R12"},
        EffectRuleCase{R::Azimuth, 30, "R180"}, EffectRuleCase{R::Azimuth, 31, ""},
        EffectRuleCase{R::FilterOLH, 0, "OFF"}, EffectRuleCase{R::FilterOLH, 1, "LPF"},
        EffectRuleCase{R::FilterOLH, 2, "HPF"}, EffectRuleCase{R::FilterOLH, 3, ""},
        EffectRuleCase{R::AmpType, 0, "SMALL"}, EffectRuleCase{R::AmpType, 1, "BUILD-IN"},
        EffectRuleCase{R::AmpType, 3, "3-STACK"}, EffectRuleCase{R::AmpType, 4, ""},
        EffectRuleCase{R::DriveType, 0, "OVERDRV"}, EffectRuleCase{R::DriveType, 1, "DISTORT"},
        EffectRuleCase{R::DriveType, 2, ""}, EffectRuleCase{R::ChorusFlanger, 0, "CHORUS"},
        EffectRuleCase{R::ChorusFlanger, 1, "FLANGER"}, EffectRuleCase{R::OutputMode, 0, "SPEAKER"},
        EffectRuleCase{R::OutputMode, 1, "PHONES"}, EffectRuleCase{R::OutputMode, 2, ""},
        EffectRuleCase{R::Speed, 0, "SLOW"}, EffectRuleCase{R::Speed, 1, "FAST"}, EffectRuleCase{R::Stages, 0, "4-STAGE"},
        EffectRuleCase{R::Stages, 1, "8-STAGE"}, EffectRuleCase{R::Stages, -1, ""}, EffectRuleCase{R::ModWave, 0, "TRI"},
        EffectRuleCase{R::ModWave, 2, "SIN"}, EffectRuleCase{R::ModWave, 4, "SAW 2"}, EffectRuleCase{R::ModWave, 5, ""},
        EffectRuleCase{R::Vowel, 0, "a"}, EffectRuleCase{R::Vowel, 4, "u"}, EffectRuleCase{R::Vowel, 5, ""},
        EffectRuleCase{R::Q, 0, "0.5"}, EffectRuleCase{R::Q, 1, "1"}, EffectRuleCase{R::Q, 4, "8"},
        EffectRuleCase{R::Q, 5, ""}, EffectRuleCase{R::QDecimal, 0, "0.5"}, EffectRuleCase{R::QDecimal, 1, "1.0"},
        EffectRuleCase{R::QDecimal, 4, "8.0"}, EffectRuleCase{R::QDecimal, 5, ""}, EffectRuleCase{R::Listed, 0, ""},
        EffectRuleCase{R::Listed, 1, ""}));

// Chorus and reverb rules have spellings of their own. ChorusPhase ends with º (U+00BA), not the °
// (U+00B0) that Phase uses, but doubles the value the same way: 45 gives 90. ChorusFeedback puts a
// space before %, and ChorusDelay goes past 1000 mS into "n" plus value minus 1000, so 1015 gives
// "n15". DampGain counts up from -36dB with no space before the unit.
INSTANTIATE_TEST_SUITE_P(
    ChorusReverbRules, EffectRuleBoundaries,
    testing::Values(
        EffectRuleCase{R::ChorusPhase, 0, "0\u00BA"}, EffectRuleCase{R::ChorusPhase, 45, "90\u00BA"},
        EffectRuleCase{R::ChorusPhase, 90, "180\u00BA"}, EffectRuleCase{R::ChorusPhase, 91, ""},
        EffectRuleCase{R::ChorusDelay, 0, "0 mS"}, EffectRuleCase{R::ChorusDelay, 1000, "1000 mS"},
        EffectRuleCase{R::ChorusDelay, 1001, "n1"}, EffectRuleCase{R::ChorusDelay, 1015, "n15"},
        EffectRuleCase{R::ChorusDelay, 1022, "n22"}, EffectRuleCase{R::ChorusDelay, 1023, ""},
        EffectRuleCase{R::ChorusFeedback, 0, "-98 %"}, EffectRuleCase{R::ChorusFeedback, 49, "0 %"},
        EffectRuleCase{R::ChorusFeedback, 98, "98 %"}, EffectRuleCase{R::ChorusFeedback, 99, ""},
        EffectRuleCase{R::HighFreqCut, 0, "160 Hz"}, EffectRuleCase{R::HighFreqCut, 3, "320 Hz"},
        EffectRuleCase{R::HighFreqCut, 19, "12500 Hz"}, EffectRuleCase{R::HighFreqCut, 20, "BYPASS"},
        EffectRuleCase{R::HighFreqCut, 21, ""}, EffectRuleCase{R::LowFreqDamp, 0, "50 Hz"},
        EffectRuleCase{R::LowFreqDamp, 10, "500 Hz"}, EffectRuleCase{R::LowFreqDamp, 19, "4000 Hz"},
        EffectRuleCase{R::LowFreqDamp, 20, ""}, EffectRuleCase{R::DampGain, 0, "-36dB"},
        EffectRuleCase{R::DampGain, 30, "-6dB"}, EffectRuleCase{R::DampGain, 36, "0dB"},
        EffectRuleCase{R::DampGain, 37, ""}, EffectRuleCase{R::HighFreqDamp, 0, "4000 Hz"},
        EffectRuleCase{R::HighFreqDamp, 2, "6400 Hz"}, EffectRuleCase{R::HighFreqDamp, 5, "12500 Hz"},
        EffectRuleCase{R::HighFreqDamp, 6, ""}, EffectRuleCase{R::HighFreqDamp, -1, ""}));

// Every text a rate or time rule gives over its whole range has no trailing zero after a '.'
// and no ',' whatever the locale.
TEST(EffectRules, FractionsHaveNoTrailingZeros) {
  // Only these rules are swept because their texts can hold a fractional part, such as PreDelay 51
  // at "5.5 mS", Rate125 0 at "0.05 Hz" and FilterManual 50 at "1.1 kHz".
  for (R rule : {R::PreDelay, R::Delay500, R::Rate125, R::RateSync, R::RateSyncFast, R::StepRate, R::FilterManual}) {
    // 222 is the last in-range value of the RateSync rules (223 gives ""), so every rule listed is
    // covered to its end. Values past a shorter rule's end give empty text, which holds neither
    // ',' nor '.', so they pass trivially.
    for (int v = 0; v <= 222; ++v) {
      const std::string text = RuleText(rule, ValueTable::None, v);
      // A comma would appear if the number were formatted with a locale's decimal separator; each
      // text must use '.' whichever locale is set.
      EXPECT_EQ(text.find(','), std::string::npos) << text;
      const std::size_t point = text.find('.');
      // Texts with no '.' are whole numbers and have nothing to trim. A leading '.' marks a synced
      // note value such as ".8th", where the dot is not a decimal point.
      if (point == std::string::npos || text.front() == '.') continue;
      // The number must be followed by a space before its unit; the character just before that
      // space is the last digit written.
      const std::size_t end = text.find(' ', point);
      // ASSERT rather than EXPECT because the index check below would read text[npos - 1]; a
      // failure here ends the whole test, not just this value.
      ASSERT_NE(end, std::string::npos) << text;
      // Rejects a padded fraction such as "5.0 mS" or "4.90 mS"; PreDelay 50 must read "5 mS".
      EXPECT_NE(text[end - 1], '0') << text;
      // Rejects a dot with no digit after it, such as "5. mS", which would be left if the zeros
      // were trimmed without also trimming the point.
      EXPECT_NE(text[end - 1], '.') << text;
    }
  }
}

}  // namespace
}  // namespace brenmar
