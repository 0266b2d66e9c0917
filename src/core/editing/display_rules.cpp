#include "core/editing/display_rules.h"

#include <cstdio>

namespace brenmar {

namespace {

std::string Number(int v) { return std::to_string(v); }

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
    if (v <= band.last) return band.base + (v - band.origin) / band.step * 0.1;
  }
  const Band& last = kBands[std::size(kBands) - 1];
  return last.base + (v - last.origin) / last.step * 0.1;
}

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
      if (v < 10) return Number(v);
      if (v < 20) return Number(v * 10 - 90);
      return Number(v * 100 - 1800);
    case DisplayRule::FixOr: return v == 0 ? "FIX" : Number(v);
    case DisplayRule::OffOr: return v == 0 ? "OFF" : Number(v);
    case DisplayRule::SyncTime:
      if (v >= 0 && v < 128) return Number(v);
      return TableText(ValueTable::NoteLengthTexts, v);
    case DisplayRule::LfoOffset:
      if (v < 0 || v > 4) return {};
      return Number(v * 50 - 100);
    case DisplayRule::NoteName: return NoteName(v);
    case DisplayRule::Table: return TableText(table, v);
    case DisplayRule::Switch: return {};
    case DisplayRule::None: return {};
    case DisplayRule::Name: return {};
    case DisplayRule::BoosterGain: return TableText(ValueTable::GainTexts, v + 1);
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
    case DisplayRule::EffectSource: return v == 0 ? " PERFORM" : " PART " + Number(v);
    case DisplayRule::VelocityCurve: return v == 0 ? "_" : Number(v);
    case DisplayRule::BendRange: return v == 25 ? "PTCH" : Number(v);
    case DisplayRule::PortaTime: return v == 128 ? "PTCH" : Number(v);
  }
  return {};
}

}  // namespace brenmar
