#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

inline constexpr int kInternalWaveCount = 1083;
inline constexpr std::string_view kNoWaveText = "--------------";
inline constexpr std::string_view kInternalWaveFileName = "int_waves.txt";

// The names of the instrument's internal waves, each shown as its four-digit number, a blank and
// the name ("0001 StGrand pA L"). Only a few names are built in; the others show as the number
// alone until the user supplies the full list in int_waves.txt.
class IntWaveNames {
 public:
  IntWaveNames();

  // Wave number n (1-based as stored in a wave block); 0 is no wave. Empty outside 0..count.
  std::string NameOf(int waveNumber) const;
  int Count() const { return kInternalWaveCount; }

  // Reads one name per line (optionally already numbered "0001 name"). Empty on success, else a
  // message saying why the file was refused; a refused file changes nothing.
  std::string LoadFile(const std::filesystem::path& path);
  // The same from text already read.
  std::string LoadText(std::string_view text);
  // Loads int_waves.txt from the data folder when it is there. Empty when it is missing or good.
  std::string LoadFromFolder(const std::filesystem::path& folder);

 private:
  std::vector<std::string> names_;  // entry n - 1 for wave n
};

}  // namespace brenmar
