#include "core/editing/tone_structures.h"

namespace brenmar {

namespace {

using S = ToneStage;
using J = ToneJoin;

constexpr StagedTone Wg(int t) { return {S::Wg, t}; }
constexpr StagedTone Tvf(int t) { return {S::Tvf, t}; }
constexpr StagedTone Tva(int t) { return {S::Tva, t}; }

// The first two types have neither booster nor ring modulator; 3 and 4 drive the booster, 5 to 10
// the ring modulator. Where a joined signal passes two filters, the first tone's comes first.
std::array<ToneStructure, kToneStructureTypes> BuildTable() {
  return {{
      {{Wg(0), Tvf(0), Tva(0)}, {Wg(1), Tvf(1), Tva(1)}, J::None, false, {}},
      {{Wg(0), Tvf(0), Tva(0)}, {Wg(1)}, J::Mix, false, {Tvf(1), Tva(1)}},
      {{Wg(0)}, {Wg(1)}, J::Booster, false, {Tvf(1), Tva(1)}},
      {{Wg(0)}, {Wg(1)}, J::Booster, false, {Tvf(0), Tvf(1), Tva(1)}},
      {{Wg(0)}, {Wg(1)}, J::Ring, false, {Tvf(0), Tvf(1), Tva(1)}},
      {{Wg(0)}, {Wg(1)}, J::Ring, true, {Tvf(0), Tvf(1), Tva(1)}},
      {{Wg(0), Tvf(0)}, {Wg(1)}, J::Ring, false, {Tvf(1), Tva(1)}},
      {{Wg(0), Tvf(0)}, {Wg(1)}, J::Ring, true, {Tvf(1), Tva(1)}},
      {{Wg(0), Tvf(0), Tva(0)}, {Wg(1), Tvf(1), Tva(1)}, J::Ring, false, {}},
      {{Wg(0), Tvf(0), Tva(0)}, {Wg(1), Tvf(1), Tva(1)}, J::Ring, true, {}},
  }};
}

}  // namespace

const ToneStructure& ToneStructureOf(int value) {
  static const std::array<ToneStructure, kToneStructureTypes> table = BuildTable();
  if (value < 0 || value >= kToneStructureTypes) value = 0;
  return table[static_cast<std::size_t>(value)];
}

}  // namespace brenmar
