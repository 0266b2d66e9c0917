#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/files/library_files.h"
#include "core/librarian/library_set.h"

namespace brenmar {

// Copies of libraries with unsaved changes, written when the program is ended without being
// asked (a logout, SIGTERM) and offered again at the next start, so that no record is lost.
// They live in the data folder's "recovery" folder: one library file per library and, per
// librarian, an index (named as its list file) with a line "FILE<TAB>ORIGINAL PATH" for each;
// a new library has no original path.
inline constexpr const char* kRecoveryFolder = "recovery";

struct RecoveredLibrary {
  std::filesystem::path path;  // where the library came from; empty for a new one
  std::vector<Bytes> records;
};

struct RecoveryRead {
  std::vector<RecoveredLibrary> libraries;
  std::string warning;  // copies that could not be read, for the user
};

// Writes a copy of every changed library of `set` (replacing the copies written before for
// this librarian); with none changed, the old copies are removed. Empty on success.
std::string WriteRecoveryCopies(const std::filesystem::path& dataFolder, const LibrarySet& set);
// The copies a run that ended without saving left.
RecoveryRead PendingRecovery(const std::filesystem::path& dataFolder, LibraryKind kind);
// Removes the copies of a librarian (once its libraries were saved or discarded).
void ClearRecovery(const std::filesystem::path& dataFolder, LibraryKind kind);

}  // namespace brenmar
