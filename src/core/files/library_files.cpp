/*
 * Reads, checks, splits and writes the headerless fixed-size library files of the three
 * librarians, and the list file that names each librarian's open libraries. Every format fact
 * comes from one table indexed by LibraryKind. A read goes from file bytes through
 * CheckLibraryBytes to SplitLibraryRecords. A write checks every record before joining them and
 * hands the whole file to WriteFileAtomically. Record names are decoded from, and re-encoded over,
 * the first bytes of a record.
 */
#include "core/files/library_files.h"

#include <algorithm>

#include "core/common/text.h"
#include "core/files/atomic_file.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// FormatOf indexes this by the enum value (Patch 0, RhythmTone 1, Mfx 2), so its order must match
// LibraryKind's.
constexpr LibraryFormat kFormats[] = {
    {LibraryKind::Patch, 2004, 12, "xpl", "pch_lib.ini", "New Patch Library"},
    {LibraryKind::RhythmTone, 193, 12, "xrl", "rhm_lib.ini", "New Rhythm Tone Library"},
    {LibraryKind::Mfx, 209, 80, "mfx", "mfx_lib.ini", "New MFX Library"},
};

// Library files large enough for every record a user may keep: ten thousand patches.
constexpr std::size_t kLargestFile = 2004 * 10000;
// A list file is read only up to 1,048,576 bytes.
constexpr std::size_t kLargestList = 1 << 20;

}  // namespace

const LibraryFormat& FormatOf(LibraryKind kind) { return kFormats[static_cast<std::size_t>(kind)]; }

std::string CheckLibraryBytes(LibraryKind kind, ByteView bytes) {
  const std::size_t size = FormatOf(kind).recordSize;
  if (bytes.empty()) return "the file is empty";
  // Example: a 4008-byte patch file is two records, while 4010 bytes is refused because 4010 %
  // 2004 = 2.
  if (bytes.size() % size != 0) {
    return "its length, " + std::to_string(bytes.size()) + " bytes, is not a whole number of records of " +
           std::to_string(size) + " bytes";
  }
  // The byte number reported is the zero-based offset of the first byte above 127.
  const auto high = std::find_if(bytes.begin(), bytes.end(), [](Byte b) { return b > 0x7F; });
  if (high != bytes.end()) {
    return "byte " + std::to_string(high - bytes.begin()) + " is above 127, which the instrument cannot take";
  }
  return {};
}

std::vector<Bytes> SplitLibraryRecords(LibraryKind kind, ByteView bytes) {
  const std::size_t size = FormatOf(kind).recordSize;
  std::vector<Bytes> records;
  records.reserve(bytes.size() / size);
  // The loop condition drops a trailing partial record, so even unchecked bytes yield only whole
  // records.
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  return records;
}

LibraryRead ReadLibraryFile(const std::filesystem::path& path, LibraryKind kind) {
  LibraryRead read;
  const ReadResult file = ReadWholeFile(path, kLargestFile);
  if (!file.bytes) {
    read.missing = file.missing;
    // A file that has vanished gets a fixed message in place of the read error, and missing stays
    // set for the caller.
    read.error = file.missing ? "the file is not there any more" : file.error;
    return read;
  }
  read.error = CheckLibraryBytes(kind, *file.bytes);
  if (read.error.empty()) read.records = SplitLibraryRecords(kind, *file.bytes);
  return read;
}

std::string WriteLibraryFile(const std::filesystem::path& path, LibraryKind kind, const std::vector<Bytes>& records) {
  const std::size_t size = FormatOf(kind).recordSize;
  Bytes file;
  file.reserve(records.size() * size);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Records are numbered from 1 in the message, and the file is built in memory first, so one
    // bad record means nothing is written.
    if (records[i].size() != size || !AllSevenBit(records[i])) {
      return "record " + std::to_string(i + 1) + " is not a record of this library";
    }
    file.insert(file.end(), records[i].begin(), records[i].end());
  }
  return WriteFileAtomically(path, file);
}

std::string LibraryDisplayName(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  // A name of four characters or fewer becomes empty, and the last four characters are dropped
  // whatever they are.
  name.resize(name.size() > 4 ? name.size() - 4 : 0);
  return name;
}

std::string LibraryRecordName(LibraryKind kind, ByteView record) {
  return DecodeNameOfLength(record, FormatOf(kind).nameLength);
}

Bytes RenamedLibraryRecord(LibraryKind kind, ByteView record, std::string_view name) {
  Bytes renamed(record.begin(), record.end());
  // The name length is capped at the record's size so a short record is never written past its
  // end; only the name bytes change.
  const Bytes encoded = EncodeNameOfLength(name, std::min(FormatOf(kind).nameLength, renamed.size()));
  std::copy(encoded.begin(), encoded.end(), renamed.begin());
  return renamed;
}

std::vector<std::string> ParseLibraryList(std::string_view text) {
  std::vector<std::string> paths;
  for (const std::string_view line : SplitLines(text)) {
    if (!line.empty()) paths.emplace_back(line);
  }
  return paths;
}

std::string LibraryListText(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) {
    // A path with a line end in it could not be read back as one line.
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos) continue;
    text += path + "\r\n";
  }
  return text;
}

LibraryListRead ReadLibraryList(const std::filesystem::path& dataFolder, LibraryKind kind) {
  LibraryListRead read;
  const std::filesystem::path path = dataFolder / FormatOf(kind).listFile;
  const ReadResult file = ReadWholeFile(path, kLargestList);
  if (!file.bytes) {
    if (!file.missing) read.warning = path.string() + " could not be read: " + file.error;
    return read;
  }
  read.paths = ParseLibraryList(std::string_view(reinterpret_cast<const char*>(file.bytes->data()), file.bytes->size()));
  return read;
}

std::string WriteLibraryList(const std::filesystem::path& dataFolder, LibraryKind kind,
                             const std::vector<std::string>& paths) {
  const std::string text = LibraryListText(paths);
  // No path, or only unsaved ones, gives empty text, which returns success without writing.
  if (text.empty()) return {};
  return WriteFileAtomically(dataFolder / FormatOf(kind).listFile, text);
}

}  // namespace brenmar
