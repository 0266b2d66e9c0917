/*
 * Converts between a wave's group type and number and its display name, in both directions. Group
 * 0 uses the internal wave list, groups 1..3 use the bank and sample name lists, and any other
 * group has no names.
 */
#include "core/editing/change_ops.h"
#include "core/editing/display_parse.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// The name list of an expansion or sample group (1..3); null for another group.
const std::vector<std::string>* BankWaveNames(const Session& session, int groupType) {
  switch (groupType) {
    case 1: return &session.banks.SrjvWaves().names;
    case 2: return &session.banks.SrxWaves().names;
    case 3: return &session.banks.SampleNames();
    default: return nullptr;
  }
}

}  // namespace

std::string WaveNameOf(const Session& session, int groupType, int number) {
  if (groupType == 0) return session.intWaves.NameOf(number);
  const std::vector<std::string>* names = BankWaveNames(session, groupType);
  if (!names) return {};
  // In the bank lists, 0 means no wave and numbers count from 1, so number n is entry n − 1.
  if (number == 0) return std::string(kNoWaveText);
  if (number < 1 || number > static_cast<int>(names->size())) return {};
  return (*names)[static_cast<std::size_t>(number - 1)];
}

std::optional<int> WaveNumberOf(const Session& session, int groupType, std::string_view text) {
  int count = 0;
  if (groupType == 0) {
    count = session.intWaves.Count();
  } else if (const std::vector<std::string>* names = BankWaveNames(session, groupType)) {
    count = static_cast<int>(names->size());
  } else {
    return std::nullopt;
  }
  // Candidates run from 0 to count through WaveNameOf, so the no-wave text is one of the names
  // searched.
  return FindDisplayValue(text, 0, count, [&](int number) { return WaveNameOf(session, groupType, number); });
}

}  // namespace brenmar
