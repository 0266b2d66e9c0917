/*
 * Writes, reads and removes the recovery copies of one librarian's changed libraries.
 * WriteRecoveryCopies writes each changed library to a numbered file in the recovery folder and
 * then replaces the index in one atomic write. Only after that does it remove the files the old
 * index named that were not written again. PendingRecovery reads the index and then each file it
 * names, gathering every failure into a warning instead of stopping. ClearRecovery removes the
 * named files, the index and, when it is then empty, the folder.
 */
#include "core/librarian/library_recovery.h"

#include <set>
#include <system_error>

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

// The largest size, in bytes, that an index is read with.
constexpr std::size_t kLargestIndex = 1 << 20;

std::filesystem::path Folder(const std::filesystem::path& dataFolder) { return dataFolder / kRecoveryFolder; }

std::filesystem::path IndexPath(const std::filesystem::path& dataFolder, LibraryKind kind) {
  return Folder(dataFolder) / FormatOf(kind).listFile;
}

struct IndexLine {
  std::string file;  // a name inside the recovery folder
  std::string path;
};

// A missing index gives no lines and no error; any other read failure is put in `error` when one
// is given. Empty lines and lines without a tab are skipped. A line "a-1.ext<TAB>" gives file
// "a-1.ext" and an empty path, as written for a new library.
std::vector<IndexLine> ReadIndex(const std::filesystem::path& dataFolder, LibraryKind kind, std::string* error) {
  std::vector<IndexLine> lines;
  const ReadResult read = ReadWholeFile(IndexPath(dataFolder, kind), kLargestIndex);
  if (!read.bytes) {
    if (!read.missing && error) *error = read.error;
    return lines;
  }
  const std::string text(read.bytes->begin(), read.bytes->end());
  for (const std::string_view line : SplitLines(text)) {
    const std::size_t tab = line.find('\t');
    if (line.empty() || tab == std::string_view::npos) continue;
    IndexLine entry{std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))};
    // Only a plain file name of the folder: an index is no way to reach other files.
    if (entry.file.empty() || entry.file.find('/') != std::string::npos || entry.file == "." || entry.file == "..") continue;
    lines.push_back(std::move(entry));
  }
  return lines;
}

void RemoveFiles(const std::filesystem::path& dataFolder, const std::vector<IndexLine>& lines,
                 const std::set<std::string>& keep) {
  std::error_code ec;
  for (const IndexLine& line : lines) {
    // Errors are ignored, so a file that is already gone does not stop the others from being
    // removed.
    if (!keep.count(line.file)) std::filesystem::remove(Folder(dataFolder) / line.file, ec);
  }
}

}  // namespace

std::string WriteRecoveryCopies(const std::filesystem::path& dataFolder, const LibrarySet& set) {
  const LibraryKind kind = set.Kind();
  const std::vector<IndexLine> old = ReadIndex(dataFolder, kind, nullptr);
  const std::vector<const Library*> changed = set.Changed();
  // With nothing changed, the old copies and the index go, so the next start offers nothing.
  if (changed.empty()) {
    ClearRecovery(dataFolder, kind);
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(Folder(dataFolder), ec);
  if (ec) return Folder(dataFolder).string() + ": " + ec.message();
  const LibraryFormat& format = FormatOf(kind);
  // The stem is the list file name up to its first dot. A list file "x.y" gives copies "x-1",
  // "x-2" and so on, each with the format's extension, numbered in the order Changed() returns
  // them.
  const std::string stem(format.listFile.substr(0, format.listFile.find('.')));
  std::string index;
  std::set<std::string> written;
  std::string errors;
  int number = 0;
  for (const Library* library : changed) {
    // The number counts up before the write, so a library that fails still uses its number and the
    // files can skip one.
    const std::string file = stem + "-" + std::to_string(++number) + "." + std::string(format.extension);
    const std::string error = WriteLibraryFile(Folder(dataFolder) / file, kind, library->records);
    if (!error.empty()) {
      // A failed library is named by its path, or by its name when it has none. It is left out of
      // the index, and the remaining libraries are still written.
      errors += (library->path.empty() ? library->name : library->path.string()) + ": " + error + "\n";
      continue;
    }
    written.insert(file);
    const std::string path = library->path.string();
    // A path with a line end could not be read back; its records are kept as a new library.
    index += file + "\t" + (path.find_first_of("\r\n") == std::string::npos ? path : std::string()) + "\r\n";
  }
  // When the index cannot be written, no old file is removed, because the index on disk may still
  // name them.
  if (const std::string error = WriteFileAtomically(IndexPath(dataFolder, kind), index); !error.empty()) {
    return errors + IndexPath(dataFolder, kind).string() + ": " + error;
  }
  // Only old files whose names were not written again this time are removed.
  RemoveFiles(dataFolder, old, written);
  return errors;
}

RecoveryRead PendingRecovery(const std::filesystem::path& dataFolder, LibraryKind kind) {
  RecoveryRead result;
  std::string error;
  const std::vector<IndexLine> lines = ReadIndex(dataFolder, kind, &error);
  // The libraries that could be read are still returned with the warning.
  if (!error.empty()) result.warning = IndexPath(dataFolder, kind).string() + " could not be read: " + error + "\n";
  for (const IndexLine& line : lines) {
    LibraryRead read = ReadLibraryFile(Folder(dataFolder) / line.file, kind);
    if (!read.error.empty()) {
      result.warning += (Folder(dataFolder) / line.file).string() + ": " + read.error + "\n";
      continue;
    }
    result.libraries.push_back({line.path, std::move(read.records)});
  }
  return result;
}

void ClearRecovery(const std::filesystem::path& dataFolder, LibraryKind kind) {
  const std::vector<IndexLine> lines = ReadIndex(dataFolder, kind, nullptr);
  // An empty keep set removes every file the index names.
  RemoveFiles(dataFolder, lines, {});
  std::error_code ec;
  std::filesystem::remove(IndexPath(dataFolder, kind), ec);
  // The folder goes once no librarian has copies in it.
  std::filesystem::remove(Folder(dataFolder), ec);
}

}  // namespace brenmar
