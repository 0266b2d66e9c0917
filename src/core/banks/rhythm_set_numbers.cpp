/*
 * Turns a flat rhythm set index into bank text and number: 0..3 are USER, 4..17 are the presets
 * two to a bank, and 18..26 are GM 01..09. From 27 on come the cards, four to a bank, so 31 gives
 * CD-B and 1.
 */
#include "core/banks/rhythm_set_numbers.h"

namespace brenmar {

RhythmSetNumber RhythmSetNumberOf(int n) {
  if (n < 0) return {};
  if (n <= 3) return {"USER", "0" + std::to_string(n + 1)};
  if (n <= 17) return {std::string("PR-") + static_cast<char>('A' + (n - 4) / 2), "0" + std::to_string((n - 4) % 2 + 1)};
  if (n <= 26) return {"GM", "0" + std::to_string(n - 17)};
  const int bank = (n - 27) / 4;
  return {std::string("CD-") + static_cast<char>('A' + bank), std::to_string((n - 26) - 4 * bank)};
}

}  // namespace brenmar
