/*
 * Keeps the recently used files, newest first, and reads and writes them as one absolute path per
 * line in the data folder. Load refuses lines that are not absolute or that hold control
 * characters, and counts them for its message. Add normalises a path, moves it to the front and
 * trims the list to kMaxEntries.
 */
#include "core/files/recent_files.h"

#include <algorithm>

#include "core/files/atomic_file.h"

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// Far more than eight paths of any length a file system allows.
constexpr std::size_t kMaxFileLength = 64 * 1024;
constexpr std::size_t kMaxPathLength = 4096;

// The list file holds one name per line: a name with a line break, a tab or another control
// character in it would not read back as it was written.
bool FitsOnALine(const std::string& name) {
  return name.size() <= kMaxPathLength &&
         std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

std::string RecentFiles::Load(const fs::path& folder) {
  paths_.clear();
  const ReadResult read = ReadWholeFile(folder / kFileName, kMaxFileLength);
  if (!read.bytes) return read.missing ? std::string() : std::string(kFileName) + ": " + read.error;
  const std::string text(read.bytes->begin(), read.bytes->end());
  int refused = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // This handles CR LF line ends as well as LF.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const fs::path path(line);
    if (!FitsOnALine(line) || !path.is_absolute()) {
      ++refused;
      continue;
    }
    // Duplicate lines and lines past kMaxEntries are dropped silently and are not counted as
    // refused.
    if (paths_.size() < kMaxEntries && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  }
  if (refused == 0) return {};
  return std::string(kFileName) + ": " + std::to_string(refused) + (refused == 1 ? " line names" : " lines name") +
         " no file and " + (refused == 1 ? "was" : "were") + " left out";
}

std::string RecentFiles::Save(const fs::path& folder) const {
  std::string text;
  for (const fs::path& path : paths_) text += path.string() + "\n";
  return WriteFileAtomically(folder / kFileName, text);
}

bool RecentFiles::Add(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  // If the absolute path cannot be made, the path is kept as given and may then be relative.
  if (ec) absolute = path;
  absolute = absolute.lexically_normal();
  if (!FitsOnALine(absolute.string())) return false;
  // Removing first means that adding a path already in the list moves it to the top instead of
  // listing it twice.
  Remove(absolute);
  paths_.insert(paths_.begin(), absolute);
  if (paths_.size() > kMaxEntries) paths_.resize(kMaxEntries);
  return true;
}

void RecentFiles::Remove(const fs::path& path) {
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

}  // namespace brenmar
