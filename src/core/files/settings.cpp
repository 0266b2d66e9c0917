#include "core/files/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

constexpr int kLineHeader = 1;
constexpr int kLineMidiIn = 4;
constexpr int kLineMidiOut = 5;
constexpr int kLineKeyboard = 6;
constexpr int kLineActivate = 7;
constexpr int kLineThru = 8;
constexpr int kLineFirstSlot = 10;
constexpr int kLinesPerSlot = 5;
constexpr int kLineSampleFile = 50;
// The same cap is used for the first read and for the read-back after writing.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// A number past the end of the lines gives the shared empty string, and so does 0, whose index
// wraps to the largest size_t. Callers therefore read a missing line as empty, which counts as 0.
const std::string& RawLine(const std::vector<std::string>& lines, int number) {
  static const std::string empty;
  const auto index = static_cast<std::size_t>(number - 1);
  return index < lines.size() ? lines[index] : empty;
}

// Only spaces and tabs are removed, so blanks inside a number join its digits: "1 2" reads as 12.
std::string WithoutBlanks(std::string_view line) {
  std::string compact;
  for (char c : line) {
    if (c != ' ' && c != '\t') compact += c;
  }
  return compact;
}

// Where the number at the start of blank-free text ends (sign, digits, an optional fraction);
// 0 when the text starts with no number.
std::size_t NumberEnd(std::string_view compact) {
  // "-12.5x" gives 5: the sign, two digits, then the dot and one fraction digit. "5." gives 2 and
  // ".5" gives 2. "-" and "." give 0 because there is no digit on either side of the dot.
  std::size_t end = 0;
  if (end < compact.size() && (compact[end] == '-' || compact[end] == '+')) ++end;
  const std::size_t digitsStart = end;
  while (end < compact.size() && std::isdigit(static_cast<unsigned char>(compact[end]))) ++end;
  bool digits = end > digitsStart;
  if (end < compact.size() && compact[end] == '.') {
    const std::size_t fraction = ++end;
    while (end < compact.size() && std::isdigit(static_cast<unsigned char>(compact[end]))) ++end;
    digits = digits || end > fraction;
  }
  return digits ? end : 0;
}

// ToText runs every value through this, so a value can never add a line or split one.
std::string WithoutLineEnds(std::string value) {
  value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
  return value;
}

}  // namespace

// "  -2.5 abc" compacts to "-2.5abc", and the number ends at 4. strtod gives -2.5, and nearbyint
// in the default rounding mode rounds a tie to the even number, giving -2 (3.5 would give 4). A
// digit string too long for a double gives infinity and reads as 0. Clamping to the int range
// before the cast keeps the cast defined.
int LeadingNumber(std::string_view line) {
  const std::string compact = WithoutBlanks(line);
  const std::size_t end = NumberEnd(compact);
  if (end == 0) return 0;
  const double value = std::strtod(compact.substr(0, end).c_str(), nullptr);
  if (!std::isfinite(value)) return 0;
  const double limit = std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(std::clamp(value, -limit, limit)));
}

std::string SettingsProblem(const std::vector<std::string>& lines) {
  if (!lines.empty() && WithoutBlanks(lines.front()) != "[Editor]") return "line 1 is not [Editor]";
  const auto numeric = [](int number) {
    return (number >= kLineMidiIn && number <= kLineThru) ||
           (number >= kLineFirstSlot && number < kLineFirstSlot + kLinesPerSlot * kExpansionSlots);
  };
  for (int number = 1; number <= kSettingsLines && static_cast<std::size_t>(number) <= lines.size(); ++number) {
    if (!numeric(number)) continue;
    // An empty line reads as 0, as a missing one does.
    const std::string compact = WithoutBlanks(RawLine(lines, number));
    if (!compact.empty() && NumberEnd(compact) != compact.size()) return "line " + std::to_string(number) + " is not a number";
  }
  return {};
}

// Text that ends in LF adds no empty last line, because the loop stops when start reaches the
// size. Empty text gives no lines at all, so every field keeps its default.
Settings Settings::FromText(std::string_view text) {
  Settings s;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // A stray CR anywhere would break the line structure when written back.
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    s.rawLines.push_back(std::move(line));
    start = end + 1;
  }
  s.midiInIndex = LeadingNumber(RawLine(s.rawLines, kLineMidiIn));
  s.midiOutIndex = LeadingNumber(RawLine(s.rawLines, kLineMidiOut));
  s.keyboardIndex = LeadingNumber(RawLine(s.rawLines, kLineKeyboard));
  // Any nonzero number turns these on, a negative one included.
  s.keyboardActivate = LeadingNumber(RawLine(s.rawLines, kLineActivate)) != 0;
  s.channelThru = LeadingNumber(RawLine(s.rawLines, kLineThru)) != 0;
  for (int slot = 0; slot < kExpansionSlots; ++slot) {
    const int first = kLineFirstSlot + kLinesPerSlot * slot;
    auto& v = s.slots[static_cast<std::size_t>(slot)];
    v.board = LeadingNumber(RawLine(s.rawLines, first));
    v.patchMsb = LeadingNumber(RawLine(s.rawLines, first + 1));
    v.patchLsb = LeadingNumber(RawLine(s.rawLines, first + 2));
    v.rhythmMsb = LeadingNumber(RawLine(s.rawLines, first + 3));
    v.rhythmLsb = LeadingNumber(RawLine(s.rawLines, first + 4));
  }
  s.sampleNameFile = RawLine(s.rawLines, kLineSampleFile);
  return s;
}

// Always writes the fifty lines, even when fewer were read, followed by any lines past the
// fiftieth. Numbers are written as plain integers, so " 2.6 " read from the file comes back as
// "3".
std::string Settings::ToText() const {
  std::vector<std::string> lines(kSettingsLines);
  // A stray CR or LF in a value would shift every later line.
  const auto set = [&](int number, std::string value) { lines[static_cast<std::size_t>(number - 1)] = WithoutLineEnds(std::move(value)); };
  set(kLineHeader, "[Editor]");
  set(2, RawLine(rawLines, 2));
  set(3, RawLine(rawLines, 3));
  set(kLineMidiIn, std::to_string(midiInIndex));
  set(kLineMidiOut, std::to_string(midiOutIndex));
  set(kLineKeyboard, std::to_string(keyboardIndex));
  set(kLineActivate, keyboardActivate ? "1" : "0");
  set(kLineThru, channelThru ? "1" : "0");
  set(9, RawLine(rawLines, 9));
  for (int slot = 0; slot < kExpansionSlots; ++slot) {
    const int first = kLineFirstSlot + kLinesPerSlot * slot;
    const auto& v = slots[static_cast<std::size_t>(slot)];
    set(first, std::to_string(v.board));
    set(first + 1, std::to_string(v.patchMsb));
    set(first + 2, std::to_string(v.patchLsb));
    set(first + 3, std::to_string(v.rhythmMsb));
    set(first + 4, std::to_string(v.rhythmLsb));
  }
  set(kLineSampleFile, sampleNameFile);
  // Lines past the last one the program knows are the user's (notes, say): kept as they are.
  for (std::size_t i = kSettingsLines; i < rawLines.size(); ++i) lines.push_back(WithoutLineEnds(rawLines[i]));
  // The last line ends in CR LF too, so FromText reading this text gets back the same number of
  // lines.
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string WriteSettings(const std::filesystem::path& folder, const Settings& settings) {
  return WriteFileAtomically(folder / kSettingsFileName, settings.ToText());
}

// Reads the settings file, repairs or replaces it when needed, and returns the settings together
// with a warning for the user.
SettingsLoad ReadSettings(const std::filesystem::path& folder) {
  SettingsLoad load;
  const auto path = folder / kSettingsFileName;
  const ReadResult read = ReadWholeFile(path, kMaxSettingsBytes);
  if (read.bytes) {
    const Bytes& bytes = *read.bytes;
    // A zero byte marks the file as not text. Such a file falls through to the branch below with
    // the reason "it is not a text file".
    if (std::find(bytes.begin(), bytes.end(), Byte{0}) == bytes.end()) {
      load.settings = Settings::FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      const std::string problem = SettingsProblem(load.settings.rawLines);
      // A clean file is used as it is and nothing is written.
      if (problem.empty()) return load;
      // What the format lets us read is used; the file as the user left it is kept beside
      // and the settings file is written anew, so that this is said once.
      const auto aside = SetFileAside(path);
      load.warning = "The settings file " + path.string() + " was not read cleanly (" + problem + "); what could be read is used";
      // If the file could not be set aside, nothing is written, so the user's file stays
      // untouched.
      if (aside.empty()) {
        load.warning += ". The file could not be kept aside; it is left as it is until Brenmar ends.";
        return load;
      }
      load.warning += " and the file as it was is kept as " + aside.filename().string() + ".";
      // The new file is written from load.settings, so the lines that were read well come back in
      // the normal layout.
      if (const std::string error = WriteSettings(folder, load.settings); !error.empty()) {
        load.warning += " The settings file could not be written again: " + error;
      }
      return load;
    }
  }
  // Reached when the file is missing, could not be read, or holds a zero byte. A missing file goes
  // straight to being created.
  if (!read.missing) {
    const std::string reason = read.bytes ? "it is not a text file" : read.error;
    const auto aside = SetFileAside(path);
    load.warning = "The settings file " + path.string() + " could not be used (" + reason + "); default settings are used" +
                   (aside.empty() ? std::string(".") : " and the old file was kept as " + aside.filename().string() + ".");
    if (aside.empty()) return load;  // never overwrite a file we could not move away
  }
  // The defaults are written. created is cleared again if the write fails.
  load.created = true;
  const std::string error = WriteSettings(folder, load.settings);
  if (!error.empty()) {
    load.created = false;
    if (load.warning.empty()) load.warning = "The settings file could not be written: " + error;
    return load;
  }
  // Read the new file back, as the settings are always what the file says.
  const ReadResult again = ReadWholeFile(path, kMaxSettingsBytes);
  if (again.bytes) {
    load.settings = Settings::FromText(std::string_view(reinterpret_cast<const char*>(again.bytes->data()), again.bytes->size()));
  }
  return load;
}

}  // namespace brenmar
