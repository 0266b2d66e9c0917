#pragma once

#include <string>

namespace brenmar {

// How the bank lists show rhythm set n: user sets, the presets two to a bank, the GM kits,
// then the card banks four to a bank.
struct RhythmSetNumber {
  std::string bank;    // "USER", "PR-A".."PR-G", "GM", "CD-A"..
  std::string number;  // "01", "02", ... ; card sets without a leading zero
};
RhythmSetNumber RhythmSetNumberOf(int n);  // empty texts for a negative n

}  // namespace brenmar
