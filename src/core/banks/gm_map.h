#pragma once

#include <optional>

namespace brenmar {

// The 256 GM sounds (GM-1 indexes 0..127, GM-2 128..255), numbered by program number and
// within a program by bank select LSB (the variation).
inline constexpr int kGmSoundCount = 256;

int GmVariationCount(int program);  // 0 outside 0..127
int GmFirstIndex(int program);      // the index of the program's first variation

// LSB + the sounds of all lower programs. Any LSB is added, also one past the program's own
// variations (so the result may exceed 255). -1 for a program or LSB outside 0..127.
int GmPatchIndex(int lsb, int program);

struct GmSelect {
  int lsb = 0;
  int program = 0;
  bool operator==(const GmSelect&) const = default;
};
// The other direction; empty outside 0..255.
std::optional<GmSelect> GmSelectOf(int index);

// The GM kits by program: Standard 0, Room 8, Power 16, Electric 24, Analog 25, Jazz 32,
// Brush 40, Orchestra 48, SFX 56 are entries 0..8 of the GM rhythm set group; -1 for any other
// program.
int GmKitEntry(int program);
// The other direction: the program of kit entry 0..8, -1 outside.
int GmKitProgram(int entry);

}  // namespace brenmar
