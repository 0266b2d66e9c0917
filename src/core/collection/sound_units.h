#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/bytes.h"
#include "core/files/data_files.h"
#include "core/files/library_files.h"
#include "core/memory/images.h"

namespace brenmar {

// The kinds of sound the collection keeps, each as the bytes of one unit: a performance, patch
// or rhythm set as its slot of the image holds it (every block in address order, as a patch
// library record is), a rhythm tone or an MFX as its library record.
enum class SoundKind { Performance = 0, Patch = 1, RhythmSet = 2, RhythmTone = 3, Mfx = 4 };
inline constexpr SoundKind kAllSoundKinds[] = {SoundKind::Performance, SoundKind::Patch, SoundKind::RhythmSet,
                                               SoundKind::RhythmTone, SoundKind::Mfx};

// "performance", "patch", "rhythm set", "rhythm tone", "MFX".
std::string_view SoundKindName(SoundKind kind);
// The kind a user typed: the names above, case ignored, '-' or '_' for the blank ("rhythm-set"),
// and the plurals. Empty for anything else.
std::optional<SoundKind> SoundKindByName(std::string_view text);
// The length of a unit of the kind, and of the name it begins with (12 bytes, 80 for an MFX).
std::size_t SoundLength(SoundKind kind);
std::size_t SoundNameLength(SoundKind kind);

// The sound's identity: a hash of its bytes with the name left out, so that a renamed copy is
// the same sound. 32 hex digits.
std::string SoundFingerprint(SoundKind kind, ByteView bytes);
// The bytes the fingerprint is taken over (the name's bytes set to zero): two sounds are the
// same when these are equal.
Bytes SoundWithoutName(SoundKind kind, ByteView bytes);
// The name a unit begins with, outer blanks dropped, characters outside printable ASCII as
// blanks.
std::string SoundName(SoundKind kind, ByteView bytes);

// Where a sound was seen.
enum class PlaceKind { Instrument = 0, DataFile = 1, Syx = 2, Library = 3, UserWrite = 4 };
// "instrument", "data file", "syx", "library", "written".
std::string_view PlaceKindName(PlaceKind kind);

// One unit found in a file, in the images or in a library.
struct SoundUnit {
  SoundKind kind = SoundKind::Patch;
  Bytes bytes;                      // SoundLength(kind) bytes
  std::string name;                 // SoundName
  int category = 0;                 // a patch's category byte, 1..38; 0 for none and other kinds
  std::vector<std::string> boards;  // what it needs beyond the internal waves: "SRX-05",
                                    // "SR-JV80-12", sorted, each once
  std::string slot;                 // where in its source: "USER:001", "Part 5", "record 12"; empty
                                    // for a file of one unit
};

// The units whose slots the ranges touched (what a load, a .syx or a receive stored), each
// once, in the order first touched. System data, and a unit whose bytes are all zero (never
// filled), are left out.
std::vector<SoundUnit> UnitsInRanges(const MemoryImages& images, const std::vector<StoredRange>& ranges);
// Every unit of one user or temporary slot.
SoundUnit UnitOfSlot(const MemoryImages& images, Area area, int slot);
// The records of a library file as units (record n is "record n", 1-based).
std::vector<SoundUnit> UnitsOfLibrary(LibraryKind kind, const std::vector<Bytes>& records);

// What a file holds as sounds.
struct FileUnits {
  PlaceKind place = PlaceKind::DataFile;
  std::vector<SoundUnit> units;
  std::string error;  // why the file was not read (for the user); empty when it was
};
// Files the collection reads: the XV data files (by extension), .syx, and the three library
// kinds.
bool IsCollectableFile(const std::filesystem::path& path);
// Reads and checks a file of one of those kinds; nothing outside the file is touched.
FileUnits UnitsOfFile(const std::filesystem::path& path);
// The same for bytes already read; `path` gives the kind by its extension.
FileUnits UnitsOfFileBytes(const std::filesystem::path& path, ByteView bytes);

}  // namespace brenmar
