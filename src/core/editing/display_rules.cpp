/*
 * Turns stored parameter values into the texts shown beside controls, and typed texts back into
 * values. RuleText handles the shared and own rules itself and passes every other rule to
 * EffectText, which builds effect-page texts from piecewise formulas, word lists and frequency
 * tables. RuleValueOf goes the other way through one DisplayTextIndex per rule, table and range,
 * built over RuleText on first use and kept in a shared map under a mutex.
 */
#include "core/editing/display_rules.h"

#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <tuple>

#include "core/editing/display_parse.h"

namespace brenmar {

namespace {

std::string Number(int v) { return std::to_string(v); }

bool In(int v, int first, int last) { return v >= first && v <= last; }

// `scaled` divided by `divisor` (a power of ten), with '.' and no trailing zeros: 5 / 10 gives
// "0.5", 50 / 10 gives "5".
std::string Decimal(int scaled, int divisor) {
  const int magnitude = scaled < 0 ? -scaled : scaled;
  std::string text = Number(magnitude / divisor);
  if (const int fraction = magnitude % divisor; fraction != 0) {
    std::string digits = Number(fraction);
    // The fraction width is one less than the divisor's digit count: for 105 / 100 it is 2, so
    // fraction 5 pads to "05" and gives "1.05" rather than "1.5".
    const std::size_t width = Number(divisor).size() - 1;
    digits.insert(0, width - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  // Adding the sign last gives "-0.5" for -5 / 10; dividing -5 itself would give a whole part of 0
  // and a fraction of -5.
  return scaled < 0 ? "-" + text : text;
}

std::string Pick(std::initializer_list<const char*> texts, int v) {
  // Indexes outside the list give an empty text, so Pick({"OFF", "LPF", "HPF"}, 3) is "" and that
  // value is never found by its text.
  if (!In(v, 0, static_cast<int>(texts.size()) - 1)) return {};
  return texts.begin()[v];
}

std::string NoteLength(int index) { return TableText(ValueTable::NoteLengthTexts, index); }

std::string FreqText(std::span<const int> table, int v) {
  if (!In(v, 0, static_cast<int>(table.size()) - 1)) return {};
  return Number(table[static_cast<std::size_t>(v)]) + " Hz";
}

// v up to `limit` in milliseconds, then the 22 note lengths.
std::string TimeSync(int v, int limit) {
  if (In(v, 0, limit)) return Number(v) + " mS";
  // Past the limit the values step into the note-length table from entry 128: with limit 900,
  // value 901 reads entry 128 and 922 reads entry 149, the entries SyncTime shows for 128 and
  // above.
  if (In(v, limit + 1, limit + 22)) return NoteLength(v - limit + 127);
  return {};
}

// Rates in Hz at `step` hundredths a value to 200, then the note lengths.
std::string RateSync(int v, int step) {
  // At step 5, value 1 shows "0.05 Hz" and 200 shows "10 Hz"; 201..222 then read note-length
  // entries 128..149.
  if (In(v, 0, 200)) return Decimal(step * v, 100) + " Hz";
  if (In(v, 201, 222)) return NoteLength(v - 73);
  return {};
}

std::string EffectText(DisplayRule rule, int v) {
  using R = DisplayRule;
  switch (rule) {
    case R::Center20: return In(v, 0, 40) ? Number(v - 20) : std::string();
    case R::Gain15: return In(v, 0, 30) ? Number(v - 15) + " dB" : std::string();
    case R::Gain60: return In(v, 0, 64) ? Number(v - 60) + " dB" : std::string();
    case R::GainDb: return In(v, 0, 24) ? Number(v) + " dB" : std::string();
    case R::Percent: return In(v, 0, 100) ? Number(v) + "%" : std::string();
    case R::Feedback: return In(v, 0, 98) ? Number(2 * v - 98) + "%" : std::string();
    case R::Pan: return TableText(ValueTable::PanTexts, v);
    case R::DryWet: return In(v, 0, 100) ? "D" + Number(100 - v) + "-" + Number(v) + "W" : std::string();
    case R::BalanceAB: return In(v, 0, 100) ? "A" + Number(100 - v) + "-" + Number(v) + "B" : std::string();
    case R::Phase: return In(v, 0, 180) ? Number(2 * v) + "\u00B0" : std::string();
    case R::Coarse: return In(v, 0, 36) ? Number(v - 24) + " semi" : std::string();
    case R::Fine: return In(v, 0, 100) ? Number(2 * v - 100) + " cent" : std::string();
    case R::EqFreq:
      // Every value above 16 shows "BYPASS", not only 17; a negative value reaches FreqText and
      // shows nothing.
      if (v > 16) return "BYPASS";
      return FreqText(FreqTable17(), v);
    case R::PreDelay:
      // 0..49 give 0..4.9 mS in tenths, 50..59 give 5..9.5 mS in halves, 60..99 give 10..49 mS,
      // and 100..127 give 50..104 mS in steps of 2.
      if (In(v, 0, 49)) return Decimal(v, 10) + " mS";
      if (In(v, 50, 59)) return Decimal(50 + 5 * (v - 50), 10) + " mS";
      if (In(v, 60, 99)) return Number(v - 50) + " mS";
      if (In(v, 100, 127)) return Number(2 * v - 150) + " mS";
      return {};
    case R::Delay500:
      if (In(v, 0, 49)) return Decimal(v, 10) + " mS";
      if (In(v, 50, 59)) return Decimal(50 + 5 * (v - 50), 10) + " mS";
      if (In(v, 60, 89)) return Number(v - 50) + " mS";
      if (In(v, 90, 115)) return Number(10 * v - 860) + " mS";
      if (In(v, 116, 126)) return Number(20 * v - 2020) + " mS";
      return {};
    case R::Delay1000:
      if (In(v, 0, 79)) return Number(5 * v + 200) + " mS";
      if (In(v, 80, 120)) return Number(10 * v - 200) + " mS";
      return {};
    case R::Delay1000Sync:
      if (In(v, 0, 69)) return Number(5 * v + 200) + " mS";
      if (In(v, 70, 115)) return Number(10 * v - 150) + " mS";
      if (In(v, 116, 127)) return NoteLength(v + 12);
      return {};
    case R::GateTime: return In(v, 0, 99) ? Number(5 * v + 5) + " mS" : std::string();
    case R::TimeSync3000: return TimeSync(v, 3000);
    case R::TimeSync1800: return TimeSync(v, 1800);
    case R::TimeSync1500: return TimeSync(v, 1500);
    case R::TimeSync900: return TimeSync(v, 900);
    case R::Rate125:
      if (In(v, 0, 98)) return Decimal(5 + 5 * v, 100) + " Hz";
      if (In(v, 99, 118)) return Decimal(50 + (v - 99), 10) + " Hz";
      if (In(v, 119, 125)) return Decimal(70 + 5 * (v - 119), 10) + " Hz";
      return {};
    case R::RateSync: return RateSync(v, 5);
    // Raising 0 to 1 makes 0 and 1 show the same text ("0.05 Hz" here, "0.1 Hz" for the fast
    // rule), so reading that text back gives 0, the lower value.
    case R::RateSyncMin1: return RateSync(v == 0 ? 1 : v, 5);
    case R::RateSyncFast: return RateSync(v == 0 ? 1 : v, 10);
    case R::StepRate:
      if (In(v, 0, 78)) return Decimal(1 + v, 10) + " Hz";
      if (In(v, 79, 108)) return Decimal(80 + 2 * (v - 79), 10) + " Hz";
      if (In(v, 109, 115)) return Number(v - 95) + " Hz";
      if (In(v, 116, 125)) return NoteLength(v + 12);
      return {};
    case R::PhaserManual:
      if (In(v, 0, 19)) return Number(10 * v + 100) + " Hz";
      if (In(v, 20, 54)) return Number(20 * v - 100) + " Hz";
      if (In(v, 55, 125)) return Number(100 * v - 4500) + " Hz";
      return {};
    case R::FilterManual:
      // 0..25 give 50..300 Hz in tens and 26..49 give 320..1010 Hz in thirties; from 50 the unit
      // is kHz: 1.1..8.1 in steps of 0.2 up to 85, then 8.5..15 in halves.
      if (In(v, 0, 25)) return Number(10 * v + 50) + " Hz";
      if (In(v, 26, 49)) return Number(30 * v - 460) + " Hz";
      if (In(v, 50, 85)) return Decimal(11 + 2 * (v - 50), 10) + " kHz";
      if (In(v, 86, 100)) return Decimal(85 + 5 * (v - 86), 10) + " kHz";
      return {};
    case R::Azimuth:
      // 0 shows "L180" and 14 "L12" in steps of 12; 15 is the centre "0"; 16 shows "R12" up to
      // "R180" at 30.
      if (In(v, 0, 14)) return "L" + Number(180 - 12 * v);
      if (v == 15) return "0";
      if (In(v, 16, 30)) return "R" + Number(12 * v - 180);
      return {};
    case R::FilterOLH: return Pick({"OFF", "LPF", "HPF"}, v);
    case R::AmpType: return Pick({"SMALL", "BUILD-IN", "2-STACK", "3-STACK"}, v);
    case R::DriveType: return Pick({"OVERDRV", "DISTORT"}, v);
    case R::ChorusFlanger: return Pick({"CHORUS", "FLANGER"}, v);
    case R::OutputMode: return Pick({"SPEAKER", "PHONES"}, v);
    case R::Speed: return Pick({"SLOW", "FAST"}, v);
    case R::Stages: return Pick({"4-STAGE", "8-STAGE"}, v);
    case R::ModWave: return Pick({"TRI", "SQU", "SIN", "SAW 1", "SAW 2"}, v);
    case R::Vowel: return Pick({"a", "e", "i", "o", "u"}, v);
    case R::Q: return Pick({"0.5", "1", "2", "4", "8"}, v);
    case R::QDecimal: return Pick({"0.5", "1.0", "2.0", "4.0", "8.0"}, v);
    case R::ChorusPhase: return In(v, 0, 90) ? Number(2 * v) + "\u00BA" : std::string();
    case R::ChorusDelay:
      if (In(v, 0, 1000)) return Number(v) + " mS";
      if (In(v, 1001, 1022)) return TableText(ValueTable::NoteSyncTexts, v - 1001);
      return {};
    case R::ChorusFeedback: return In(v, 0, 98) ? Number(2 * v - 98) + " %" : std::string();
    case R::HighFreqCut:
      if (v == 20) return "BYPASS";
      return In(v, 0, 19) ? FreqText(FreqTable21(), v) : std::string();
    case R::LowFreqDamp: return FreqText(FreqTable20(), v);
    // No blank comes before "dB" here; the parser takes a unit with or without a blank, so a typed
    // "-6 dB" still finds this value.
    case R::DampGain: return In(v, 0, 36) ? Number(v - 36) + "dB" : std::string();
    case R::HighFreqDamp: return FreqText(FreqTable6(), v);
    default: return {};
  }
}

// The instrument's tune curve is not linear: each band has its own step per value.
double MasterTuneHz(int v) {
  struct Band {
    int last;
    double base;
    int origin;
    double step;
  };
  static constexpr Band kBands[] = {
      {594, 415.3, 24, 4.1},     {790, 415.3, 24, 4.08},     {949, 415.3, 24, 4.06},   {1020, 415.3, 24, 4.05},
      {1109, 415.3, 24, 4.037},  {1204, 442.3, 1110, 4.05},  {1301, 444.7, 1205, 4.0}, {1386, 447.2, 1302, 4.0},
      {1486, 449.4, 1386, 4.0},  {1570, 452.0, 1486, 4.0},   {1646, 454.2, 1570, 4.0}, {1906, 456.2, 1647, 3.8},
      {2999, 463.1, 1907, 3.7},
  };
  for (const Band& band : kBands) {
    // The first band whose last reaches v applies: 1024 falls in the band ending at 1109, giving
    // 415.3 + (1024 - 24) / 4.037 * 0.1, about 440.07 Hz; every value up to 594, negatives too,
    // uses the first band.
    if (v <= band.last) return band.base + (v - band.origin) / band.step * 0.1;
  }
  // Values above 2999 carry on along the last band's line instead of giving no text.
  const Band& last = kBands[std::size(kBands) - 1];
  return last.base + (v - last.origin) / last.step * 0.1;
}

// The widest value a parameter stores is four nibbles.
constexpr long kMaxIndexedValues = 65536;
// Indexes kept at once; past that all are dropped and built again as they are asked for (the
// catalogue needs far fewer).
constexpr std::size_t kMaxIndexes = 1024;

}  // namespace

std::string MasterTuneText(int value) {
  // Single precision cut (not rounded) to five characters: 440.07 shows as 440.0.
  const float hz = static_cast<float>(MasterTuneHz(value));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(hz));
  std::string text = buffer;
  if (text.size() > 5) text.resize(5);
  return text + " Hz";
}

std::string RuleText(DisplayRule rule, ValueTable table, int v) {
  switch (rule) {
    case DisplayRule::Plain: return Number(v);
    case DisplayRule::PlusOne: return Number(v + 1);
    case DisplayRule::Minus64: return Number(v - 64);
    case DisplayRule::Minus63: return Number(v - 63);
    case DisplayRule::Negated: return Number(-v);
    case DisplayRule::KeyfollowTen: return Number(v * 10 - 640);
    case DisplayRule::RandomPitch:
      // 0..9 show themselves, 10..19 show 10..100 in tens, and 20 upward show 200, 300 and so on
      // in hundreds.
      if (v < 10) return Number(v);
      if (v < 20) return Number(v * 10 - 90);
      return Number(v * 100 - 1800);
    case DisplayRule::FixOr: return v == 0 ? "FIX" : Number(v);
    case DisplayRule::OffOr: return v == 0 ? "OFF" : Number(v);
    case DisplayRule::SyncTime:
      // From 128 the value itself indexes the note-length table, the same entries TimeSync and
      // RateSync reach.
      if (v >= 0 && v < 128) return Number(v);
      return TableText(ValueTable::NoteLengthTexts, v);
    case DisplayRule::LfoOffset:
      if (v < 0 || v > 4) return {};
      return Number(v * 50 - 100);
    case DisplayRule::NoteName: return NoteName(v);
    case DisplayRule::Table: return TableText(table, v);
    // These rules, like WaveNumber and Listed below, have no text here, so their index holds
    // nothing and every look-up gives none.
    case DisplayRule::Switch: return {};
    case DisplayRule::None: return {};
    case DisplayRule::Name: return {};
    case DisplayRule::BoosterGain: return TableText(ValueTable::GainTexts, v + 1);
    // The entry is flipped: 0 reads entry 1 and every other value reads entry 0.
    case DisplayRule::MonoPoly: return TableText(ValueTable::MonoPolyTexts, v == 0 ? 1 : 0);
    case DisplayRule::OnOff: return v == 1 ? "ON" : "OFF";
    case DisplayRule::WmtVelocity: return v == 2 ? "RND" : TableText(ValueTable::OnOffRevTexts, v);
    case DisplayRule::RangeUpper: return v == 127 ? "UPR" : Number(v);
    case DisplayRule::RangeLower: return v == 1 ? "LWR" : Number(v);
    case DisplayRule::WaveNumber: return {};
    case DisplayRule::ChannelOrOff: return v == 16 ? "OFF" : Number(v + 1);
    case DisplayRule::SystemSource:
      if (v == 0) return "OFF";
      if (v == 96) return "BEND";
      if (v == 97) return "AFT";
      // 32, negatives and values above 97 have no text, so they can never be typed back.
      if (v >= 1 && v <= 95 && v != 32) return "CC " + Number(v);
      return {};
    case DisplayRule::MasterTune: return MasterTuneText(v);
    case DisplayRule::EqLowFreq: {
      const auto freqs = FreqTable3();
      if (v < 0 || v >= static_cast<int>(freqs.size())) return {};
      return Number(freqs[static_cast<std::size_t>(v)]) + " Hz";
    }
    case DisplayRule::EqHighFreq: {
      const auto freqs = FreqTable3();
      if (v < 0 || v >= static_cast<int>(freqs.size())) return {};
      return Number(10 * freqs[static_cast<std::size_t>(v)]) + " Hz";
    }
    case DisplayRule::EqGain: return Number(v - 15) + " dB";
    case DisplayRule::VoiceReserve: return v == 64 ? "FULL" : Number(v);
    // The leading blank stays in the shown text; normalisation trims it, so a typed "part 3" finds
    // value 3.
    case DisplayRule::EffectSource: return v == 0 ? " PERFORM" : " PART " + Number(v);
    case DisplayRule::VelocityCurve: return v == 0 ? "_" : Number(v);
    case DisplayRule::BendRange: return v == 25 ? "PTCH" : Number(v);
    case DisplayRule::PortaTime: return v == 128 ? "PTCH" : Number(v);
    case DisplayRule::Listed: return {};
    default: return EffectText(rule, v);
  }
  return {};
}

std::optional<int> RuleValueOf(DisplayRule rule, ValueTable table, std::string_view text, int min, int max) {
  // An inverted range, or one of more than 65536 values, gives none before the lock is taken or
  // any index is built.
  if (min > max || static_cast<long>(max) - min >= kMaxIndexedValues) return std::nullopt;
  using Key = std::tuple<DisplayRule, ValueTable, int, int>;
  // One map serves every caller, so the lock covers the look-up, the build and the Find below.
  static std::mutex mutex;
  static std::map<Key, std::unique_ptr<DisplayTextIndex>> indexes;
  const std::lock_guard lock(mutex);
  // Once the map holds 1024 indexes, all are dropped at once before the new key goes in, and later
  // look-ups rebuild theirs as they come.
  if (indexes.size() >= kMaxIndexes) indexes.clear();
  std::unique_ptr<DisplayTextIndex>& index = indexes[Key{rule, table, min, max}];
  // operator[] leaves a null pointer for a new key, so the index is built here; the lambda's
  // references to rule and table are used only while the constructor walks the range.
  if (!index) index = std::make_unique<DisplayTextIndex>(min, max, [&](int v) { return RuleText(rule, table, v); });
  return index->Find(text);
}

}  // namespace brenmar
