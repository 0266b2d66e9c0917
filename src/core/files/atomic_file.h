#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// Writes the file through a temporary file in the same folder that is then renamed over the
// old one: a failed write leaves the old file as it was. A symbolic link is followed and its
// target replaced, so the link stays; the new file keeps the old one's permissions. Returns an
// empty string on success, otherwise the reason (the caller names the file).
std::string WriteFileAtomically(const std::filesystem::path& path, ByteView bytes);
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

// Whether WriteFileAtomically(path, ...) can succeed, asked before work that would be lost if
// it could not: the path is no folder or device, its folder exists and a file can be made
// there. Empty when it can, else the reason.
std::string CheckFileWritable(const std::filesystem::path& path);
// The same for a folder: it exists and a file can be created in it.
std::string CheckFolderWritable(const std::filesystem::path& folder);

// The file a path ends at after following every symbolic link (the path itself when it is no
// link). Empty with *error set for a loop or a link that cannot be read.
std::filesystem::path FollowLinks(const std::filesystem::path& path, std::string* error);

struct ReadResult {
  std::optional<Bytes> bytes;  // empty on failure
  std::string error;
  bool missing = false;        // the file does not exist (or is a link to nothing)
};

// Reads a whole file; a file longer than maxLength is refused unread.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxLength);
// The same into the storage of `storage`, which is taken (left empty) once the file is opened:
// a buffer already as large as the file is used as it is, with no new allocation.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxLength, Bytes& storage);

// Moves a file out of the way as "<name>.bad" (or .bad2, .bad3, ...) so that it is kept but
// no longer used. Returns the new path, empty if it could not be moved.
std::filesystem::path SetFileAside(const std::filesystem::path& path);

}  // namespace brenmar
