#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace brenmar {

// The data files used last, newest first, kept in a small file of their own in the data folder
// so that the settings file keeps its fixed layout.
class RecentFiles {
 public:
  static constexpr std::size_t kMaxEntries = 8;
  static constexpr const char* kFileName = "recent.txt";

  // Reads the list; a missing file is an empty list. Lines that name no absolute path (a
  // damaged or foreign file) are left out and the rest is kept. Returns a warning naming how
  // many lines were left out, empty when all were good.
  std::string Load(const std::filesystem::path& folder);
  // Writes the list atomically. Empty on success, else the reason.
  std::string Save(const std::filesystem::path& folder) const;

  // Puts `path` first (once), dropping the oldest beyond kMaxEntries. A name the list file
  // cannot hold on one line (a control character such as a line break in it) is not
  // remembered: false, and the list stays as it was.
  bool Add(const std::filesystem::path& path);
  void Remove(const std::filesystem::path& path);
  void Clear() { paths_.clear(); }
  const std::vector<std::filesystem::path>& Paths() const { return paths_; }

 private:
  std::vector<std::filesystem::path> paths_;
};

}  // namespace brenmar
