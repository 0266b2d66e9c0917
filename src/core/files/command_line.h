#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// The data file named on the command line: text of five characters or more, with one pair of
// surrounding double quotes removed. Anything shorter names no file.
std::optional<std::string> CommandLineDataFile(std::string_view commandLine);

}  // namespace brenmar
