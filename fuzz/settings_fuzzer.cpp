// brenmar.ini: any text (or bytes) read as settings, written back, and read again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "core/files/settings.h"

namespace {

using namespace brenmar;

bool SameValues(const Settings& a, const Settings& b) {
  if (a.midiInIndex != b.midiInIndex || a.midiOutIndex != b.midiOutIndex || a.keyboardIndex != b.keyboardIndex ||
      a.keyboardActivate != b.keyboardActivate || a.channelThru != b.channelThru || a.sampleNameFile != b.sampleNameFile) {
    return false;
  }
  for (std::size_t i = 0; i < a.slots.size(); ++i) {
    const auto& x = a.slots[i];
    const auto& y = b.slots[i];
    if (x.board != y.board || x.patchMsb != y.patchMsb || x.patchLsb != y.patchLsb || x.rhythmMsb != y.rhythmMsb ||
        x.rhythmLsb != y.rhythmLsb) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Settings read = Settings::FromText(text);
  // What the program writes keeps its fifty lines and the user's lines after them, reads back
  // as the same values and cleanly (a problem is said once, never again), so a settings file
  // survives any number of runs.
  const std::string written = read.ToText();
  std::size_t lines = 0;
  for (std::size_t at = written.find("\r\n"); at != std::string::npos; at = written.find("\r\n", at + 2)) ++lines;
  FUZZ_CHECK(lines == std::max(read.rawLines.size(), static_cast<std::size_t>(kSettingsLines)));
  const Settings again = Settings::FromText(written);
  FUZZ_CHECK(SameValues(read, again));
  FUZZ_CHECK(SettingsProblem(again.rawLines).empty());
  for (std::size_t i = kSettingsLines; i < read.rawLines.size(); ++i) {
    std::string line = read.rawLines[i];
    std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
    FUZZ_CHECK(again.rawLines[i] == line);
  }
  FUZZ_CHECK(again.ToText() == written);
  return 0;
}
