#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// The data file named on the command line: text of five characters or more, with one pair of
// surrounding double quotes removed. Anything shorter names no file.
std::optional<std::string> CommandLineDataFile(std::string_view commandLine);

// What every program answers before anything else is set up (no display, no ports, no data
// folder): "--help" / "-h" and "--version" / "-v", wherever they stand among the arguments.
// Help wins over the version when both are given.
enum class InfoRequest { None, Help, Version };
InfoRequest FindInfoRequest(const std::vector<std::string>& args);

// "NAME VERSION\n", as --version prints it.
std::string VersionLine(std::string_view program);

}  // namespace brenmar
