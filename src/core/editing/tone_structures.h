#pragma once

#include <array>
#include <vector>

namespace brenmar {

// How the two tones of a structure pair (tones 1-2 under TMT index 0, tones 3-4 under index 2)
// run from their wave generators to the output, for the ten structure types (values 0..9, shown
// as "1".."10"). Kept apart from the drawing so the paths can be checked without a widget.
enum class ToneStage { Wg, Tvf, Tva };

// Where the two paths meet: not at all, a plain mix, the booster (which distorts the sum) or
// the ring modulator (which multiplies the two).
enum class ToneJoin { None, Mix, Booster, Ring };

struct StagedTone {
  ToneStage stage;
  int tone;  // 0 the first tone of the pair, 1 the second
};

struct ToneStructure {
  std::vector<StagedTone> upper;  // the first tone's stages before the join
  std::vector<StagedTone> lower;  // the second tone's stages before the join
  ToneJoin join = ToneJoin::None;
  // The second tone's own path is mixed in again right after the join.
  bool secondAddedAfterJoin = false;
  std::vector<StagedTone> after;  // stages the joined signal passes through

  bool HasBooster() const { return join == ToneJoin::Booster; }
  bool HasRing() const { return join == ToneJoin::Ring; }
};

inline constexpr int kToneStructureTypes = 10;

// The structure of a type value 0..9; values outside fall back to 0 (two independent tones).
const ToneStructure& ToneStructureOf(int value);

}  // namespace brenmar
