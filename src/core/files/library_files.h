#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/bytes.h"

namespace brenmar {

// The files of the three librarians: library files, which are records of one fixed size back
// to back with no header, and the list file of each librarian, which names the library files
// open in it, one full path per line.
enum class LibraryKind { Patch, RhythmTone, Mfx };

inline constexpr LibraryKind kAllLibraryKinds[] = {LibraryKind::Patch, LibraryKind::RhythmTone, LibraryKind::Mfx};

struct LibraryFormat {
  LibraryKind kind;
  std::size_t recordSize;     // 2004 a patch, 193 a rhythm tone, 209 an MFX record
  std::size_t nameLength;     // the record's name: its first 12 bytes, 80 for an MFX record
  std::string_view extension;  // "xpl", "xrl", "mfx"
  std::string_view listFile;   // "pch_lib.ini", "rhm_lib.ini", "mfx_lib.ini"
  std::string_view newName;    // the name of a new, unsaved library
};

const LibraryFormat& FormatOf(LibraryKind kind);

// Empty when `bytes` are a library file of the kind: a length that is a non-zero multiple of
// the record size and no byte above 127 (each could reach the instrument). Otherwise the
// reason, for the user.
std::string CheckLibraryBytes(LibraryKind kind, ByteView bytes);
// The records of checked bytes, in file order.
std::vector<Bytes> SplitLibraryRecords(LibraryKind kind, ByteView bytes);

struct LibraryRead {
  std::vector<Bytes> records;  // empty unless the whole file was good
  std::string error;           // why not, for the user; empty on success
  bool missing = false;        // the file is not there (a library may outlive its file)
};
// Reads a library file; a file that is not one of the kind is refused with the reason.
LibraryRead ReadLibraryFile(const std::filesystem::path& path, LibraryKind kind);
// Writes the records back to back through a temporary file; a record of another size, or
// with a byte above 127, is refused before anything is written. Empty on success.
std::string WriteLibraryFile(const std::filesystem::path& path, LibraryKind kind, const std::vector<Bytes>& records);

// A library's name in the list: the file name without its folder and its last four characters
// (".xpl").
std::string LibraryDisplayName(const std::filesystem::path& path);
// The record's name as the grid shows it: its first 12 (MFX: 80) bytes, characters outside
// printable ASCII as blanks.
std::string LibraryRecordName(LibraryKind kind, ByteView record);
// The record with a new name, cut or padded with blanks to the name's length.
Bytes RenamedLibraryRecord(LibraryKind kind, ByteView record, std::string_view name);

// The list file: the paths of the open libraries, top to bottom; empty lines are skipped.
std::vector<std::string> ParseLibraryList(std::string_view text);
// One path per line, CR LF after each; empty paths (new, unsaved libraries) are left out.
std::string LibraryListText(const std::vector<std::string>& paths);

struct LibraryListRead {
  std::vector<std::string> paths;
  std::string warning;  // a list file that could not be read (it is kept as it is)
};
LibraryListRead ReadLibraryList(const std::filesystem::path& dataFolder, LibraryKind kind);
// Writes the list file; when no path is left it is not touched, so a list is never emptied by
// a session that opened nothing. Empty on success.
std::string WriteLibraryList(const std::filesystem::path& dataFolder, LibraryKind kind,
                             const std::vector<std::string>& paths);

}  // namespace brenmar
