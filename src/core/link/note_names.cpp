/*
 * Maps a key number to its note name, octave -1 starting at key 0: key 60 gives "C4", key 61
 * "C#4".
 */
#include "core/link/note_names.h"

#include <vector>

namespace brenmar {

std::string NoteName(int key) {
  static const std::vector<std::string> names = [] {
    static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::vector<std::string> v;
    for (int k = 0; k < kNoteNameCount; ++k) v.push_back(kNames[k % 12] + std::to_string(k / 12 - 1));
    return v;
  }();
  // Keys outside 0 to kNoteNameCount - 1 give an empty name.
  if (key < 0 || key >= kNoteNameCount) return {};
  return names[static_cast<std::size_t>(key)];
}

}  // namespace brenmar
