#pragma once

#include <array>
#include <string>

#include "core/editing/value_tables.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

// What the patch and performance windows show of a chorus and a reverb block before the
// effect editors open: type, level, output assign and (chorus) output select as texts. All
// empty when the block cannot be read. The chorus output select is worded differently for a
// performance (`PerfChorusOutputTexts`) and a patch (`ChorusOutputTexts`).
std::array<std::string, 4> ChorusSummary(const MemoryImages& images, const BlockRef& chorus, ValueTable outputSelect);
std::array<std::string, 3> ReverbSummary(const MemoryImages& images, const BlockRef& reverb);

}  // namespace brenmar
