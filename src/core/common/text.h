#pragma once

#include <string_view>
#include <vector>

namespace brenmar {

// The lines of a text file, CR LF or LF, without their line ends. A last line without an end
// counts; an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace brenmar
