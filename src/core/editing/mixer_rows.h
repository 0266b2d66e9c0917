#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/param_catalogue.h"

namespace brenmar {

struct Session;

// The main window's mixer shows one parameter across several units side by side: the 32
// parts of the temporary performance, the four tones of the edited patch, or the four waves of
// the current rhythm key.
enum class MixerKind { Parts, Tones, Waves };

// A row of a mixer's list names only its caption and the catalogue entry it edits (for waves,
// the entry of wave 1). Range, display text and byte width come from the catalogue.
struct MixerRow {
  std::string_view caption;
  int index = 0;
};

std::span<const MixerRow> PartMixRows();
std::span<const MixerRow> ToneMixRows();
std::span<const MixerRow> RhythmMixRows();
std::span<const MixerRow> MixRows(MixerKind kind);

ParamGroup MixerGroup(MixerKind kind);
int MixerUnitCount(MixerKind kind);

// What unit `unit` of a row edits. The waves follow the current rhythm key.
ParamKey MixerKey(MixerKind kind, const MixerRow& row, int unit);
// The catalogue entry of a row (the first unit's: every unit shares range and rule).
const ParamDef& MixerDef(MixerKind kind, const MixerRow& row);

// How many scale marks the sliders of a row carry. Small ranges mark every value; the part
// sliders divide larger ranges in tenths when they can and in twelfths otherwise, the tone and
// wave sliders always in tenths.
int MixerScaleMarks(MixerKind kind, const ParamDef& def);
// The distance between two marks, for QSlider::setTickInterval.
int MixerTickInterval(MixerKind kind, const ParamDef& def);

// The value of one unit in the edited slot's image (two-byte values combined).
int MixerValue(const Session& session, MixerKind kind, const MixerRow& row, int unit);

// Shows every unit of a row from the image in every view of it, mixer included: nothing is
// stored and nothing is sent.
void ShowMixerRow(Session& session, MixerKind kind, const MixerRow& row);

// The group slider: on press it remembers the units and its own value; every later position
// moves each unit by the group's movement since the press, kept inside the range.
class GroupMove {
 public:
  GroupMove(std::vector<int> units, int groupValue, int min, int max);

  std::vector<int> At(int groupValue) const;
  // The right button: the group's value on every unit.
  std::vector<int> AllAt(int groupValue) const;

 private:
  std::vector<int> units_;
  int start_;
  int min_;
  int max_;
};

}  // namespace brenmar
