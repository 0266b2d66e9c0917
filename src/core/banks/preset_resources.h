#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// The built-in name lists of resources/instrument, compiled into the program so that the
// names never depend on where it was installed.
enum class PresetList { Patches, Gm, RhythmSets, Performances };

inline constexpr PresetList kAllPresetLists[] = {PresetList::Patches, PresetList::Gm, PresetList::RhythmSets,
                                                 PresetList::Performances};

std::string_view PresetResourceFileName(PresetList list);  // "preset_patches.csv"
std::string_view PresetResourceText(PresetList list);

// One row of a list: bank,msb,lsb,program,name.
struct PresetRow {
  std::string bank;
  int msb = 0;
  int lsb = 0;
  int program = 0;
  std::string name;
};

// Reads a list. Empty on success, else what is wrong (line number and reason); `rows` is only
// filled when the whole text is good.
std::string ParsePresetCsv(std::string_view text, std::vector<PresetRow>& rows);

}  // namespace brenmar
