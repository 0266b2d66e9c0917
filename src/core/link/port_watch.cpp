/*
 * Checks one watched port against a fresh port listing. Gone is tested first and returns at once
 * after clearing open_, so a later Check reports Reopen once the wanted name is listed.
 */
#include "core/link/port_watch.h"

#include <algorithm>

namespace brenmar {

PortWatch::Step PortWatch::Check(const std::vector<std::string>& names) {
  const auto listed = [&names](const std::string& name) { return std::find(names.begin(), names.end(), name); };
  if (!open_.empty() && listed(open_) == names.end()) {
    open_.clear();
    return {Action::Gone, -1};
  }
  if (Missing()) {
    if (const auto it = listed(wanted_); it != names.end()) return {Action::Reopen, static_cast<int>(it - names.begin())};
  }
  return {};
}

}  // namespace brenmar
