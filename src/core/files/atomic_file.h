#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// Writes the file through a temporary file in the same folder that is then renamed over the
// old one: a failed write leaves the old file as it was. Returns an empty string on success,
// otherwise the reason.
std::string WriteFileAtomically(const std::filesystem::path& path, ByteView bytes);
std::string WriteFileAtomically(const std::filesystem::path& path, const std::string& text);

struct ReadResult {
  std::optional<Bytes> bytes;  // empty on failure
  std::string error;
  bool missing = false;        // the file does not exist
};

// Reads a whole file; a file longer than maxLength is refused unread.
ReadResult ReadWholeFile(const std::filesystem::path& path, std::size_t maxLength);

// Moves a file out of the way as "<name>.bad" (or .bad2, .bad3, ...) so that it is kept but
// no longer used. Returns the new path, empty if it could not be moved.
std::filesystem::path SetFileAside(const std::filesystem::path& path);

}  // namespace brenmar
