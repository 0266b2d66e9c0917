#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/images.h"
#include "core/memory/edit_context.h"

namespace brenmar {

// The nine kinds of XV data file. Each is a raw slice of one image, recognised by length.
enum class FileKindId {
  UserData,
  Buffer,
  PerformanceBank,
  PatchBank,
  RhythmBank,
  SinglePerformance,
  SinglePatch,
  SingleRhythm,
  System,
};

struct FileKind {
  FileKindId id;
  std::string_view name;       // "Patch Bank"
  std::string_view extension;  // "xbt"
  std::size_t length;
  std::string_view titleTail;  // " Patch User Bank Data File"
};

std::span<const FileKind> FileKinds();
const FileKind& FileKindInfo(FileKindId id);
const FileKind* FileKindByLength(std::size_t length);
const FileKind* FileKindByExtension(std::string_view extension);  // case-insensitive

// The length of the longest kind: the most a read of a data file needs.
std::size_t LongestDataFile();
// The view a file of a kind is read into on its own, with no window around it: a Single Patch
// or Single Rhythm file is the Patch- or Rhythm-mode one.
EditContext StandaloneContext(FileKindId id);

// "Load XV-5080 Single Patch File", "Save All User XV-5080 Data".
std::string DataFileTitle(FileKindId id, std::string_view verb);
// "Single Patch (*.xvt)|*.xvt|"
std::string DataFileFilter(FileKindId id);

// Which bytes of which image a kind holds. Single Patch and Single Rhythm follow the edit
// context; they have no place in the other views (empty result).
struct ImageSlice {
  ImageKind image;
  std::size_t offset;
  std::size_t length;
};
std::optional<ImageSlice> SliceFor(FileKindId id, const EditContext& context);

// Every whole block of every unit that lies inside `length` bytes at `offset` of an image, in
// address order.
std::vector<BlockRef> BlocksInSlice(ImageKind image, std::size_t offset, std::size_t length);

// What a load wrote into a block: from `offset`, `length` bytes.
struct StoredRange {
  BlockRef ref;
  int offset = 0;
  std::size_t length = 0;
};

struct LoadResult {
  bool loaded = false;
  std::optional<FileKindId> kind;
  std::string error;  // why it was refused; empty when loaded
  std::string note;   // what a .syx file stored and left out
  std::vector<StoredRange> stored;  // what changed in the images, in file order
};

// Reads a data file into the images. A file of no known length, one holding a byte above 127
// or one with no target in the current view is refused and changes nothing.
LoadResult LoadDataFile(const std::filesystem::path& path, MemoryImages& images, const EditContext& context);
// Checks and stores bytes already read (same rules as LoadDataFile).
LoadResult ApplyDataFile(ByteView bytes, MemoryImages& images, const EditContext& context);

// Writes the kind's slice atomically. Empty on success, else the reason.
std::string SaveDataFile(const std::filesystem::path& path, FileKindId id, const MemoryImages& images,
                         const EditContext& context);

// The copies of the two whole images kept in the data folder between runs.
inline constexpr std::string_view kBuffImageFile = "buffxv5.dat";
inline constexpr std::string_view kUserImageFile = "userxv5.dat";

struct StartupImages {
  std::string warning;  // a copy could not be used; empty when all went well
};
// Fills both images from their copies. A missing copy gives a zero image silently; a copy of
// the wrong length or with a byte above 127 gives a zero image too and is kept aside as .bad,
// so that the exit copy cannot overwrite it.
StartupImages LoadStartupImages(const std::filesystem::path& folder, MemoryImages& images);
// Writes userxv5.dat then buffxv5.dat; an empty image writes nothing. Empty on success, else
// one line for each file not written: "userxv5.dat: reason".
std::string SaveExitImages(const std::filesystem::path& folder, const MemoryImages& images);

}  // namespace brenmar

namespace brenmar {

// The program names a data file holds, group by group (a bank file has one group; user data
// has performances, patches and rhythm sets; a buffer file the temporary programs).
struct ProgramNameGroup {
  std::string title;  // "Performances", "Patches", "Rhythm Sets"
  std::vector<std::string> names;
};
std::vector<ProgramNameGroup> DataFileProgramNames(FileKindId id, ByteView bytes);

}  // namespace brenmar
