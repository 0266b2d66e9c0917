/*
 * Stateless helpers for program start: picking the data file out of the raw command-line text,
 * spotting help and version requests among the arguments, and forming the line --version prints.
 */
#include "core/files/command_line.h"

#include "core/common/version.h"

namespace brenmar {

std::optional<std::string> CommandLineDataFile(std::string_view commandLine) {
  // The length is checked before the quotes are removed: "abc" in quotes has five characters,
  // passes, and gives abc.
  if (commandLine.size() < 5) return std::nullopt;
  std::string path(commandLine);
  if (path.front() == '"') {
    path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
  }
  if (path.empty()) return std::nullopt;
  return path;
}

InfoRequest FindInfoRequest(const std::vector<std::string>& args) {
  InfoRequest found = InfoRequest::None;
  for (const std::string& arg : args) {
    // Help returns at once, so it wins even when a version flag stands earlier.
    if (arg == "--help" || arg == "-h") return InfoRequest::Help;
    if (arg == "--version" || arg == "-v") found = InfoRequest::Version;
  }
  return found;
}

std::string VersionLine(std::string_view program) {
  std::string line(program);
  line += ' ';
  line += kVersion;
  line += '\n';
  return line;
}

}  // namespace brenmar
