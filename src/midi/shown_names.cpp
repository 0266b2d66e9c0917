/*
 * Builds the names shown for ports by taking off ALSA's client:port numbers and then making every
 * name distinct. For example, ALSA "X", Jack "X" and ALSA "X" become "X (ALSA)", "X (Jack)" and "X
 * (ALSA) #2".
 */
#include "midi/shown_names.h"

#include <algorithm>
#include <map>
#include <regex>

namespace brenmar {

std::vector<std::string> ShownPortNames(const std::vector<RawPortName>& ports) {
  static const std::regex kAlsaNumbers(R"( \d+:\d+$)");
  std::vector<RawPortName> stripped;
  for (const auto& port : ports) stripped.push_back({port.system, std::regex_replace(port.name, kAlsaNumbers, "")});
  return DistinctPortNames(stripped);
}

std::vector<std::string> DistinctPortNames(const std::vector<RawPortName>& ports) {
  std::vector<std::string> shown;
  std::map<std::string, std::vector<std::string>> systemsByName;
  for (const auto& port : ports) {
    systemsByName[port.name].push_back(port.system);
    shown.push_back(port.name);
  }
  // A system is added only when another port with the same name comes from a different system.
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const auto& systems = systemsByName[ports[i].name];
    if (!ports[i].system.empty() &&
        std::any_of(systems.begin(), systems.end(), [&](const std::string& s) { return s != ports[i].system; }))
      shown[i] += " (" + ports[i].system + ")";
  }
  // A number is added in list order, after the system, to names that are still repeated. The first
  // keeps its name.
  std::map<std::string, int> seen;
  for (auto& name : shown) {
    const int n = ++seen[name];
    if (n > 1) name += " #" + std::to_string(n);
  }
  return shown;
}

}  // namespace brenmar
