#pragma once

#include <string>

namespace brenmar {

// "C-1" for key 0 .. "B9" for key 131; empty outside. One table for the status texts, the
// note player and the display rule that shows keys.
std::string NoteName(int key);
inline constexpr int kNoteNameCount = 132;

}  // namespace brenmar
