#include "core/files/command_line.h"

namespace brenmar {

std::optional<std::string> CommandLineDataFile(std::string_view commandLine) {
  if (commandLine.size() < 5) return std::nullopt;
  std::string path(commandLine);
  if (path.front() == '"') {
    path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
  }
  if (path.empty()) return std::nullopt;
  return path;
}

}  // namespace brenmar
