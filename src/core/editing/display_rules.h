#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/editing/value_tables.h"

namespace brenmar {

// How a stored value becomes the text beside its control. The first fourteen are the rules
// every editor shares; the rest cover the few parameters whose text follows a rule of its own.
enum class DisplayRule {
  Plain,
  PlusOne,
  Minus64,
  Minus63,
  Negated,
  KeyfollowTen,
  RandomPitch,
  FixOr,
  OffOr,
  SyncTime,
  LfoOffset,
  NoteName,
  Table,
  Switch,
  // Own rules.
  None,           // no text: name bytes, second bytes of wide values
  Name,           // twelve characters, shown by the rename box
  BoosterGain,    // GainTexts entry v + 1
  MonoPoly,       // 0 shows "MONO", anything else "POLY"
  OnOff,          // 1 shows "ON", anything else "OFF"
  WmtVelocity,    // 2 shows "RND", else OnOffRevTexts
  RangeUpper,     // 127 shows "UPR", else v
  RangeLower,     // 1 shows "LWR", else v
  WaveNumber,     // a wave name, looked up by the block's group (see WaveNameOf)
  ChannelOrOff,   // 16 shows "OFF", else v + 1
  SystemSource,   // "OFF", "CC n", "BEND", "AFT"
  MasterTune,     // frequency text, "440.0 Hz"
  EqLowFreq,      // FreqTable3 entry v, " Hz"
  EqHighFreq,     // ten times FreqTable3 entry v, " Hz"
  EqGain,         // v - 15, " dB"
  VoiceReserve,   // 64 shows "FULL", else v
  EffectSource,   // 0 shows " PERFORM", else " PART " + v
  VelocityCurve,  // 0 shows "_", else v
  BendRange,      // 25 shows "PTCH", else v
  PortaTime,      // 128 shows "PTCH", else v
  // The effect pages. Numbers with a fraction use '.' and drop trailing zeros; " mS" is the
  // millisecond unit.
  Center20,       // v - 20, 0..40
  Gain15,         // v - 15 " dB", 0..30
  Gain60,         // v - 60 " dB", 0..64
  GainDb,         // v " dB", 0..24
  Percent,        // v "%", 0..100
  Feedback,       // 2v - 98 "%", 0..98
  Pan,            // PanTexts
  DryWet,         // "D100-0W" .. "D0-100W", 0..100
  BalanceAB,      // "A100-0B" .. "A0-100B", 0..100
  Phase,          // 2v and the degree sign, 0..180
  Coarse,         // v - 24 " semi", 0..36
  Fine,           // 2v - 100 " cent", 0..100
  EqFreq,         // FreqTable17 " Hz" to 16, then "BYPASS"
  PreDelay,       // 0 .. 104 mS over 0..127
  Delay500,       // 0 .. 500 mS over 0..126
  Delay1000,      // 200 .. 1000 mS over 0..120
  Delay1000Sync,  // 200 .. 1000 mS over 0..115, note lengths 116..127
  GateTime,       // 5v + 5 " mS", 0..99
  TimeSync3000,   // v " mS" to 3000, then 22 note lengths
  TimeSync1800,   // the same to 1800
  TimeSync1500,   // to 1500
  TimeSync900,    // to 900
  Rate125,        // 0.05 .. 10 Hz over 0..125
  RateSync,       // 0.05v Hz to 200, note lengths 201..222
  RateSyncMin1,   // RateSync with 0 raised to 1
  RateSyncFast,   // 0 raised to 1; 0.1v Hz to 200, note lengths 201..222
  StepRate,       // 0.1 .. 20 Hz over 0..115, note lengths 116..125
  PhaserManual,   // 100 .. 8000 Hz over 0..125
  FilterManual,   // 50 Hz .. 15 kHz over 0..100
  Azimuth,        // "L180" .. "0" .. "R180" over 0..30
  FilterOLH,      // "OFF", "LPF", "HPF"
  AmpType,        // "SMALL", "BUILD-IN", "2-STACK", "3-STACK"
  DriveType,      // "OVERDRV", "DISTORT"
  ChorusFlanger,  // "CHORUS", "FLANGER"
  OutputMode,     // "SPEAKER", "PHONES"
  Speed,          // "SLOW", "FAST"
  Stages,         // "4-STAGE", "8-STAGE"
  ModWave,        // "TRI", "SQU", "SIN", "SAW 1", "SAW 2"
  Vowel,          // "a" .. "u"
  Q,              // "0.5", "1", "2", "4", "8"
  QDecimal,       // "0.5", "1.0", "2.0", "4.0", "8.0"
  Listed,         // the row's own texts (EffectRowText); no text here
  // The chorus and reverb rows.
  ChorusPhase,     // 2v and the masculine ordinal sign, 0..90
  ChorusDelay,     // v " mS" to 1000, "n1".."n22" for 1001..1022
  ChorusFeedback,  // 2v - 98 " %", 0..98
  HighFreqCut,     // FreqTable21 " Hz" to 19, 20 "BYPASS"
  LowFreqDamp,     // FreqTable20 " Hz", 0..19
  DampGain,        // v - 36 "dB", 0..36
  HighFreqDamp,    // FreqTable6 " Hz", 0..5
};

// The text of `value` by `rule`; `table` serves the Table rule. Values a rule has no text for
// give an empty text.
std::string RuleText(DisplayRule rule, ValueTable table, int value);
// The way back: the value between `min` and `max` that RuleText shows as `text`, compared as
// display_parse.h describes (case, blanks, the lowest of values sharing a text, a number typed
// without its unit). None for a text no value of the range shows, for rules without texts and
// for a range of more than 65536 values. Each rule, table and range is indexed once, on its
// first look-up, so that a look-up costs a hash, not a walk over the range.
std::optional<int> RuleValueOf(DisplayRule rule, ValueTable table, std::string_view text, int min, int max);

// "440.0 Hz" for 1024.
std::string MasterTuneText(int value);

}  // namespace brenmar
