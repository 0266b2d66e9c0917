/*
 * Numbers the 256 GM sounds in one flat sequence: the sounds of all lower programs, plus the bank
 * select LSB within a program. It also converts an index back into an LSB and program, and maps
 * the nine GM kit programs to entries 0..8 and back.
 */
#include "core/banks/gm_map.h"

#include <array>

namespace brenmar {

namespace {

// The number of variations of each program 0..127.
constexpr std::array<int, 128> kVariations = {
    3, 2, 2, 2, 4, 5, 4, 2, 1, 1, 1, 2, 2, 1, 3, 1,  //
    4, 3, 1, 3, 2, 2, 1, 1, 4, 4, 2, 3, 4, 2, 3, 2,  //
    1, 2, 1, 1, 1, 1, 5, 4, 2, 1, 1, 1, 1, 1, 2, 1,  //
    3, 1, 2, 1, 2, 2, 2, 4, 2, 3, 1, 2, 2, 2, 4, 3,  //
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  //
    3, 5, 1, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 1, 1, 1,  //
    1, 1, 2, 1, 1, 1, 3, 1, 2, 1, 1, 2, 1, 1, 1, 1,  //
    1, 1, 1, 2, 2, 2, 3, 1, 3, 2, 6, 4, 6, 10, 6, 4,
};

// A prefix sum, where first[p] counts the sounds of programs below p. Programs 0 and 1 have 3 and
// 2 variations, so first[1] = 3 and first[2] = 5.
constexpr std::array<int, 129> kFirst = [] {
  std::array<int, 129> first{};
  for (int p = 0; p < 128; ++p) first[p + 1] = first[p] + kVariations[p];
  return first;
}();

static_assert(kFirst[128] == kGmSoundCount, "the GM variations add up to 256 sounds");

}  // namespace

int GmVariationCount(int program) {
  return program >= 0 && program < 128 ? kVariations[static_cast<std::size_t>(program)] : 0;
}

int GmFirstIndex(int program) {
  return program >= 0 && program < 128 ? kFirst[static_cast<std::size_t>(program)] : -1;
}

int GmPatchIndex(int lsb, int program) {
  if (program < 0 || program > 127 || lsb < 0 || lsb > 127) return -1;
  return lsb + kFirst[static_cast<std::size_t>(program)];
}

std::optional<GmSelect> GmSelectOf(int index) {
  if (index < 0 || index >= kGmSoundCount) return std::nullopt;
  // This finds the first program whose next start lies above the index. Index 4 stops at p = 1,
  // because 4 < 5, and gives LSB 4 - 3 = 1 for program 1.
  for (int p = 0; p < 128; ++p) {
    if (index < kFirst[static_cast<std::size_t>(p) + 1]) return GmSelect{index - kFirst[static_cast<std::size_t>(p)], p};
  }
  return std::nullopt;
}

namespace {
constexpr int kKits[] = {0, 8, 16, 24, 25, 32, 40, 48, 56};
constexpr int kKitCount = 9;
}  // namespace

int GmKitEntry(int program) {
  // A linear search; a program that is not one of the nine kits gives -1.
  for (int i = 0; i < kKitCount; ++i) {
    if (kKits[i] == program) return i;
  }
  return -1;
}

int GmKitProgram(int entry) { return entry >= 0 && entry < kKitCount ? kKits[entry] : -1; }

}  // namespace brenmar
