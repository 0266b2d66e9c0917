#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/files/data_files.h"
#include "core/link/sysex.h"
#include "core/memory/edit_context.h"
#include "core/memory/images.h"

namespace brenmar {

// .syx files: System Exclusive frames one after another, the interchange format of every
// librarian. Reading keeps only what this instrument would take (data sets of this model, any
// device id, with a good checksum); everything else is counted and left out.

inline constexpr std::string_view kSyxExtension = "syx";
// Larger than any file the instrument's memory can fill, with room for other librarians' habits.
inline constexpr std::size_t kMaxSyxLength = 4 * 1024 * 1024;

// Whether a path names a .syx file (case-insensitive extension).
bool IsSyxPath(const std::filesystem::path& path);

struct SyxDataSet {
  Address address{};
  Bytes data;
};

struct SyxContents {
  std::vector<SyxDataSet> dataSets;  // in file order
  int otherFrames = 0;   // another maker, model or command
  int badChecksum = 0;
  int truncated = 0;     // a frame the file cut short (no F7 before the next F0 or the end)
  int strayBytes = 0;    // bytes outside any frame
};
SyxContents ReadSyx(ByteView bytes);

struct SyxLoadResult {
  bool loaded = false;
  int stored = 0;
  int unplaced = 0;  // data sets whose address names no block of the memory
  std::vector<StoredRange> ranges;  // where the stored data sets went, in file order
  SyxContents contents;
  std::string error;  // why nothing was stored; empty when loaded

  // "129 data sets stored" and, when some were left out, what and why.
  std::string Summary() const;
};

// Stores every good data set into the images at the place its address names, as received data
// is stored. A file with no data set for this instrument changes nothing and says why.
SyxLoadResult ApplySyx(ByteView bytes, MemoryImages& images);
SyxLoadResult LoadSyxFile(const std::filesystem::path& path, MemoryImages& images);

// The data sets of a data file kind: one per block of every unit the kind holds, whatever a
// patch's structure (a file keeps everything), at the addresses of the kind: user memory for
// user data and banks, the Patch-mode patch or rhythm set for a single patch or rhythm set,
// the temporary areas for the performance and buffer kinds, System for the system file.
// `bytes` are the file's contents (length of the kind).
std::vector<SyxDataSet> DataSetsOfKind(FileKindId id, ByteView bytes);

// The frames of those data sets for `deviceId`. Empty when a byte does not fit in seven bits.
std::optional<std::vector<Bytes>> SyxFramesOfKind(FileKindId id, ByteView bytes, Byte deviceId);

// Writes the kind's part of the images (as SaveDataFile would) as a .syx file, atomically.
// Empty on success, else the reason.
std::string SaveSyxFile(const std::filesystem::path& path, FileKindId id, const MemoryImages& images,
                        const EditContext& context, Byte deviceId);

// The bytes of a kind's slice of the images (what SaveDataFile writes); empty when the view
// has no such unit.
std::optional<Bytes> DataFileBytes(FileKindId id, const MemoryImages& images, const EditContext& context);

}  // namespace brenmar
