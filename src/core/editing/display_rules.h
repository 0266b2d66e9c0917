#pragma once

#include <string>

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
};

// The text of `value` by `rule`; `table` serves the Table rule. Values a rule has no text for
// give an empty text.
std::string RuleText(DisplayRule rule, ValueTable table, int value);

// "440.0 Hz" for 1024.
std::string MasterTuneText(int value);

}  // namespace brenmar
