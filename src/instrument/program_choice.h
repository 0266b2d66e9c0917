#pragma once

#include <optional>
#include <string>

#include "instrument/memory_map.h"

namespace brenmar {

// What a bank select MSB, LSB and program number choose on this instrument. A program of user
// memory is copied from its area. Every other one (a preset, GM, card or expansion board
// program) has no bytes here: the instrument stands in for it with its initial contents under
// the program's name, so that whatever asks the temporary area afterwards sees what was chosen.
struct ProgramChoice {
  MemoryAreaKind kind = MemoryAreaKind::Patch;
  const MemoryArea* user = nullptr;  // the user area to copy; null for a stand-in
  std::string name;                  // a stand-in's name, at most twelve characters
};

// A performance selection (System common 14..16): MSB 85 with the user bank (LSB 0, 64
// performances), a preset bank (LSB 64 and 65, 32 each) or a card (LSB 32..39, 64 each).
// Empty when the bytes name no performance.
std::optional<ProgramChoice> ChoosePerformance(int msb, int lsb, int program);

// A patch or rhythm set selection (System common 18..20, bytes 4..6 of a performance part):
// the user banks (87 and 86 with LSB 0: 128 patches, 4 rhythm sets); the preset, card and GM
// programs the program's name tables hold (a GM patch only on a variation its program has);
// any program of an expansion board bank, fitted or not. Empty when the bytes name none.
std::optional<ProgramChoice> ChooseProgram(int msb, int lsb, int program);

}  // namespace brenmar
