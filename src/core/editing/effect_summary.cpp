/*
 * Reads the first bytes of a chorus or reverb block and turns each one into display text through
 * the value tables. A read that comes back short yields an array of empty strings.
 */
#include "core/editing/effect_summary.h"

namespace brenmar {

std::array<std::string, 4> ChorusSummary(const MemoryImages& images, const BlockRef& chorus, ValueTable outputSelect) {
  const Bytes b = GetBlockBytes(images, chorus, 0, 4);
  if (b.size() < 4) return {};
  // Byte 1, the level, is shown as its plain number. The other bytes go through a text table.
  return {TableText(ValueTable::ChorusTypeTexts, b[0]), std::to_string(b[1]),
          TableText(ValueTable::EffectOutputTexts, b[2]), TableText(outputSelect, b[3])};
}

std::array<std::string, 3> ReverbSummary(const MemoryImages& images, const BlockRef& reverb) {
  const Bytes b = GetBlockBytes(images, reverb, 0, 3);
  if (b.size() < 3) return {};
  return {TableText(ValueTable::ReverbTypeTexts, b[0]), std::to_string(b[1]),
          TableText(ValueTable::EffectOutputTexts, b[2])};
}

}  // namespace brenmar
