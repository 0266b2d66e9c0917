/*
 * IntWaveNames keeps one display name per internal wave, each prefixed with its four-digit number.
 * By default most names are the bare number. LoadText validates every line on a copy and only then
 * swaps it in, so a failed load leaves the names unchanged. Every loader returns an error message,
 * or an empty string on success.
 */
#include "core/editing/wave_names.h"

#include <cstdio>

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

// Far more than a list of 1083 short names needs; anything longer is not a wave list.
constexpr std::size_t kMaxFileLength = 200000;
constexpr std::size_t kMaxNameLength = 40;

// Pads to four digits: 7 becomes "0007".
std::string FourDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", n);
  return buffer;
}

bool IsNumberedAs(std::string_view line, int n) {
  // Matches "0012 X" for n = 12 only; there must be at least one character after the space.
  return line.size() > 5 && line.substr(0, 4) == FourDigits(n) && line[4] == ' ';
}

}  // namespace

IntWaveNames::IntWaveNames() {
  names_.reserve(kInternalWaveCount);
  for (int n = 1; n <= kInternalWaveCount; ++n) names_.push_back(FourDigits(n));
  names_[0] = "0001 StGrand pA L";
  names_[1] = "0002 StGrand pA R";
  names_[2] = "0003 StGrand pB L";
  names_[kInternalWaveCount - 1] = "1083 REV Metro";
}

std::string IntWaveNames::NameOf(int waveNumber) const {
  // 0 is the no-wave text; a number outside 1..kInternalWaveCount has no name.
  if (waveNumber == 0) return std::string(kNoWaveText);
  if (waveNumber < 0 || waveNumber > kInternalWaveCount) return {};
  return names_[static_cast<std::size_t>(waveNumber - 1)];
}

std::string IntWaveNames::LoadText(std::string_view text) {
  std::vector<std::string> lines;
  for (const std::string_view line : SplitLines(text)) lines.emplace_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return "The internal wave list holds no names.";
  if (lines.size() > static_cast<std::size_t>(kInternalWaveCount)) {
    return "The internal wave list has " + std::to_string(lines.size()) + " lines; at most " +
           std::to_string(kInternalWaveCount) + " are allowed.";
  }
  std::vector<std::string> names = names_;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const int n = static_cast<int>(i) + 1;
    for (const char c : line) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u > 126) {
        return "Line " + std::to_string(n) + " of the internal wave list holds a character that is not plain text.";
      }
    }
    const std::string name = IsNumberedAs(line, n) ? line.substr(5) : line;
    if (name.size() > kMaxNameLength) {
      return "Line " + std::to_string(n) + " of the internal wave list is longer than " +
             std::to_string(kMaxNameLength) + " characters.";
    }
    // An empty line keeps the existing name for that wave.
    if (!name.empty()) names[i] = FourDigits(n) + " " + name;
  }
  names_ = std::move(names);
  return {};
}

std::string IntWaveNames::LoadFile(const std::filesystem::path& path) {
  const ReadResult read = ReadWholeFile(path, kMaxFileLength);
  if (!read.bytes) {
    return "The internal wave list " + path.string() + " could not be read: " + read.error;
  }
  const std::string error = LoadText(std::string(read.bytes->begin(), read.bytes->end()));
  if (!error.empty()) return error + " (" + path.string() + ")";
  return {};
}

std::string IntWaveNames::LoadFromFolder(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kInternalWaveFileName;
  // Only a file that is simply absent is no problem; one whose status cannot be read is.
  std::error_code ec;
  // An error while checking for the file falls through to LoadFile, which reports that the file
  // could not be read.
  if (!std::filesystem::exists(path, ec) && !ec) return {};
  return LoadFile(path);
}

}  // namespace brenmar
