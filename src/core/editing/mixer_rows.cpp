/*
 * Lists the rows of the part, tone and rhythm-wave mixers, and maps each row and unit (part, tone
 * or wave) to a catalogue parameter key. MixerValue reads a row's current value from the image of
 * the block being edited. ShowMixerRow pushes those values through ChangeParam inside a
 * SuppressSendScope, with store off and origin Fill. The scale helpers derive a slider's mark
 * count and tick step from the parameter's range. GroupMove moves several units together, either
 * keeping their offsets from the group control's start or setting them all to one value.
 */
#include "core/editing/mixer_rows.h"

#include <algorithm>
#include <stdexcept>

#include "core/editing/change_ops.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Every part parameter but the program select, which is chosen from the bank lists.
constexpr MixerRow kPartRows[] = {
    {"Receive Channel", 0},      {"Receive Switch", 1},       {"Receive Midi1", 2},
    {"Receive Midi2", 3},        {"Level", 7},                {"Pan", 8},
    {"Coarse Tune", 9},          {"Fine Tune", 10},           {"Mono / Poly", 11},
    {"Legato Switch", 12},       {"Pitch Bend Range", 13},    {"Portamento Switch", 14},
    {"Portamento Time", 15},     {"Cutoff Offset", 17},       {"Resonance Offset", 18},
    {"Attack Time Offset", 19},  {"Release Time Offset", 20}, {"Octave Shift", 21},
    {"Velocity Sens Offset", 22}, {"Keyboard Range Lower", 23}, {"Keyboard Range Upper", 24},
    {"Keybrd Fade Width LO", 25}, {"Keybrd Fade Width UP", 26}, {"Mute Switch", 27},
    {"Dry Send Level", 28},      {"Chorus Send Level", 29},   {"Reverb Send Level", 30},
    {"Output Assign", 31},       {"MFX Select", 32},
};

// Every tone parameter but the wave selection and the second bytes of two-byte values.
constexpr MixerRow kToneRows[] = {
    {"Level", 0},
    {"Coarse Tune", 1},
    {"Fine Tune", 2},
    {"Random Pitch Dph", 3},
    {"Pan", 4},
    {"Pan Keyfollow", 5},
    {"Random Pan Dph", 6},
    {"Alt Pan Depth", 7},
    {"Envelope Mode", 8},
    {"Delay Mode", 9},
    {"Delay Time", 10},
    {"Dry Send Level", 12},
    {"Chorus Send MFX", 13},
    {"Reverb Send MFX", 14},
    {"Chorus Send", 15},
    {"Reverb Send", 16},
    {"Output Assign", 17},
    {"Receive Bender", 18},
    {"Receive Express", 19},
    {"Receive Hold-1", 20},
    {"Receive Pan Mode", 21},
    {"Redumper Sw.", 22},
    {"Cont. 1 Sw. 1", 23},
    {"Cont. 1 Sw. 2", 24},
    {"Cont. 1 Sw. 3", 25},
    {"Cont. 1 Sw. 4", 26},
    {"Cont. 2 Sw. 1", 27},
    {"Cont. 2 Sw. 2", 28},
    {"Cont. 2 Sw. 3", 29},
    {"Cont. 2 Sw. 4", 30},
    {"Cont. 3 Sw. 1", 31},
    {"Cont. 3 Sw. 2", 32},
    {"Cont. 3 Sw. 3", 33},
    {"Cont. 3 Sw. 4", 34},
    {"Cont. 4 Sw. 1", 35},
    {"Cont. 4 Sw. 2", 36},
    {"Cont. 4 Sw. 3", 37},
    {"Cont. 4 Sw. 4", 38},
    {"Wave Gain", 52},
    {"Wave FXM Sw.", 53},
    {"Wave FXM Color", 54},
    {"Wave FXM Depth", 55},
    {"Wave Tempo Sync", 56},
    {"Wave Pitch KFollow", 57},
    {"Pitch Env Depth", 58},
    {"Pitch Env Vel Sens", 59},
    {"Pitch Env Tm1 V.Sens", 60},
    {"Pitch Env Tm4 V.Sens", 61},
    {"Pitch Env Time Keyfw", 62},
    {"Pitch Env Time 1", 63},
    {"Pitch Env Time 2", 64},
    {"Pitch Env Time 3", 65},
    {"Pitch Env Time 4", 66},
    {"Pitch Env Level 0", 67},
    {"Pitch Env Level 1", 68},
    {"Pitch Env Level 2", 69},
    {"Pitch Env Level 3", 70},
    {"Pitch Env Level 4", 71},
    {"TVF Filter Type", 72},
    {"TVF Cutoff Freq", 73},
    {"TVF Cutoff Keyfw", 74},
    {"TVF Cutoff Vel Curv", 75},
    {"TVF Cutoff Vel Sens", 76},
    {"TVF Resonance", 77},
    {"TVF Reson Vel Sens", 78},
    {"TVF Env Depth", 79},
    {"TVF Env Vel Curve", 80},
    {"TVF Env Vel Sens", 81},
    {"TVF Env Tm1 Vel Sens", 82},
    {"TVF Env Tm4 Vel Sens", 83},
    {"TVF Env Time Keyfw", 84},
    {"TVF Env Time 1", 85},
    {"TVF Env Time 2", 86},
    {"TVF Env Time 3", 87},
    {"TVF Env Time 4", 88},
    {"TVF Env Level 0", 89},
    {"TVF Env Level 1", 90},
    {"TVF Env Level 2", 91},
    {"TVF Env Level 3", 92},
    {"TVF Env Level 4", 93},
    {"Bias Level", 94},
    {"Bias Position", 95},
    {"Bias Direction", 96},
    {"TVA Level Vel Curve", 97},
    {"TVA Level Vel Sens", 98},
    {"TVA Env Tm1 Vel Sens", 99},
    {"TVA Env Tm4 Vel Sens", 100},
    {"TVA Env Time Keyfw", 101},
    {"TVA Env Time 1", 102},
    {"TVA Env Time 2", 103},
    {"TVA Env Time 3", 104},
    {"TVA Env Time 4", 105},
    {"TVA Env Level 1", 106},
    {"TVA Env Level 2", 107},
    {"TVA Env Level 3", 108},
    {"LFO1 Wave Form", 109},
    {"LFO1 Rate", 110},
    {"LFO1 Offset", 112},
    {"LFO1 Rate Detune", 113},
    {"LFO1 Delay Time", 114},
    {"LFO1 Delay Time Keyfw", 115},
    {"LFO1 Fade Mode", 116},
    {"LFO1 Fade Time", 117},
    {"LFO1 Key Trigger", 118},
    {"LFO1 Pitch Depth", 119},
    {"LFO1 TVF Depth", 120},
    {"LFO1 TVA Depth", 121},
    {"LFO1 Pan Depth", 122},
    {"LFO2 Wave Form", 123},
    {"LFO2 Rate", 124},
    {"LFO2 Offset", 126},
    {"LFO2 Rate Detune", 127},
    {"LFO2 Delay Time", 128},
    {"LFO2 Delay Time Keyfw", 129},
    {"LFO2 Fade Mode", 130},
    {"LFO2 Fade Time", 131},
    {"LFO2 Key Trigger", 132},
    {"LFO2 Pitch Depth", 133},
    {"LFO2 TVF Depth", 134},
    {"LFO2 TVA Depth", 135},
    {"LFO2 Pan Depth", 136},
};

// The wave parameters of wave 1; wave w is kRhythmWaveStride * w further on.
constexpr MixerRow kRhythmRows[] = {
    {"Wave Switch", 33},
    {"Level", 57},
    {"Gain", 47},
    {"Pan", 54},
    {"Coarse Tune", 52},
    {"Fine Tune", 53},
    {"FXM Switch", 48},
    {"FXM Color", 49},
    {"FXM Depth", 50},
    {"Tempo Sync", 51},
    {"Random Pan Sw.", 55},
    {"Alternate Pan Sw.", 56},
    // The catalogue keeps the upper bound first.
    {"Vel Range Upper", 58},
    {"Vel Range Lower", 59},
    {"Vel Fade Wth Lower", 60},
    {"Vel Fade Wth Upper", 61},
};

}  // namespace

// Each span views an array with static storage, so it stays valid for the program's lifetime.
std::span<const MixerRow> PartMixRows() { return kPartRows; }
std::span<const MixerRow> ToneMixRows() { return kToneRows; }
std::span<const MixerRow> RhythmMixRows() { return kRhythmRows; }

std::span<const MixerRow> MixRows(MixerKind kind) {
  switch (kind) {
    case MixerKind::Parts: return PartMixRows();
    case MixerKind::Tones: return ToneMixRows();
    case MixerKind::Waves: return RhythmMixRows();
  }
  // A kind outside the enum gives an empty span.
  return {};
}

ParamGroup MixerGroup(MixerKind kind) {
  switch (kind) {
    case MixerKind::Parts: return ParamGroup::PerformancePart;
    case MixerKind::Tones: return ParamGroup::Tone;
    case MixerKind::Waves: return ParamGroup::RhythmTone;
  }
  // A kind outside the enum falls back to Tone.
  return ParamGroup::Tone;
}

// Parts have one unit per catalogue instance of the part group. Tones and rhythm waves have four
// units each.
int MixerUnitCount(MixerKind kind) { return kind == MixerKind::Parts ? GroupOf(ParamGroup::PerformancePart).instances : 4; }

ParamKey MixerKey(MixerKind kind, const MixerRow& row, int unit) {
  switch (kind) {
    case MixerKind::Parts: return {ParamGroup::PerformancePart, unit, row.index};
    case MixerKind::Tones: return {ParamGroup::Tone, unit, row.index};
    // Rhythm rows address the rhythm tone being edited, using the unit as the wave. Unit 0 is wave
    // 1, and unit 2 of Level reads index 57 + 2 * kRhythmWaveStride.
    case MixerKind::Waves: return {ParamGroup::RhythmTone, kCurrentInstance, row.index + kRhythmWaveStride * unit};
  }
  return {};
}

const ParamDef& MixerDef(MixerKind kind, const MixerRow& row) {
  const ParamDef* def = FindParam(MixerGroup(kind), row.index);
  // A table row absent from the catalogue throws, and the message names the row's caption.
  if (!def) throw std::invalid_argument("mixer row without a catalogue entry: " + std::string(row.caption));
  return *def;
}

int MixerScaleMarks(MixerKind kind, const ParamDef& def) {
  const int span = def.max - def.min;
  if (kind == MixerKind::Parts) {
    // For parts, a span up to 15 gets one mark per value. Larger spans get 11 marks when divisible
    // by 10 (0..100), otherwise 13 (0..127).
    if (span <= 15) return span + 1;
    return span % 10 == 0 ? 11 : 13;
  }
  // Tones and waves get one mark per value up to a span of 9, and 11 marks beyond that.
  return span <= 9 ? span + 1 : 11;
}

int MixerTickInterval(MixerKind kind, const ParamDef& def) {
  // The gaps are marks minus one. The floor of 1 guards a scale with a single mark.
  const int gaps = std::max(1, MixerScaleMarks(kind, def) - 1);
  // The span is divided by the gaps and rounded up, so the ticks reach the maximum. A span of 127
  // over 12 gaps gives (127 + 11) / 12 = 11.
  return std::max(1, (def.max - def.min + gaps - 1) / gaps);
}

int MixerValue(const Session& session, MixerKind kind, const MixerRow& row, int unit) {
  const ParamKey key = MixerKey(kind, row, unit);
  const ParamDef* def = FindParam(key.group, key.index);
  // An uncatalogued index reads as 0.
  if (!def) return 0;
  // The block is the one currently edited for the key's group and instance, so the value follows
  // the session's edit target.
  const ParamTarget target = EditedTarget(session, key.group, InstanceOf(session, key));
  const Bytes bytes = GetBlockBytes(session.images, BlockOfTarget(target), key.index, static_cast<std::size_t>(def->width));
  // A short read means the image lacks these bytes, and the parameter's minimum is shown instead.
  if (bytes.size() < static_cast<std::size_t>(def->width)) return def->min;
  // The value spans def->width bytes and is decoded by the parameter's encoding.
  return DecodeValue(def->encoding, bytes);
}

void ShowMixerRow(Session& session, MixerKind kind, const MixerRow& row) {
  // The scope lasts for the whole loop, so it covers every unit's change.
  SuppressSendScope fill(session.edit);
  for (int unit = 0; unit < MixerUnitCount(kind); ++unit) {
    const ParamKey key = MixerKey(kind, row, unit);
    ParamTarget target = EditedTarget(session, key.group, InstanceOf(session, key));
    // The value was just read from the image, so store is turned off and the change is tagged as a
    // fill.
    target.store = false;
    target.origin = ChangeOrigin::Fill;
    ChangeParam(session, target, key.index, MixerValue(session, kind, row, unit));
  }
}

// groupValue is the group control's position at the press, and units holds each unit's value at
// that moment.
GroupMove::GroupMove(std::vector<int> units, int groupValue, int min, int max)
    : units_(std::move(units)), start_(groupValue), min_(min), max_(max) {}

std::vector<int> GroupMove::At(int groupValue) const {
  std::vector<int> values;
  values.reserve(units_.size());
  // Each unit keeps its offset. Units at 10 and 120, with the group moved from 64 to 74 and a max
  // of 127, give 20 and 127.
  for (int unit : units_) values.push_back(std::clamp(unit + groupValue - start_, min_, max_));
  return values;
}

std::vector<int> GroupMove::AllAt(int groupValue) const {
  // Every unit takes the same value, clamped into range.
  return std::vector<int>(units_.size(), std::clamp(groupValue, min_, max_));
}

}  // namespace brenmar
