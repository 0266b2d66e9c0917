/*
 * Turns files and memory images into SoundUnits: the bytes of each sound with its name, patch
 * category, the wave boards it needs and its slot. UnitsOfFile reads a file up to the longest
 * length any accepted kind can have and passes it to UnitsOfFileBytes, which chooses by extension.
 * XV data files and .syx are loaded into fresh MemoryImages, and the slots they touched are
 * collected by UnitsInRanges; libraries are split into records. MakeUnit gives every unit its
 * derived fields, and a patch's tone wave positions are worked out once and cached.
 */
#include "core/collection/sound_units.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <utility>

#include "core/banks/bank_names.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/wave_selector.h"
#include "core/files/atomic_file.h"
#include "core/files/syx_files.h"
#include "core/memory/address_map.h"

namespace brenmar {

namespace {

// System data holds no sound, so callers skip any area that maps to nothing.
std::optional<SoundKind> KindOfArea(Area area) {
  switch (area) {
    case Area::Performance:
    case Area::UserPerformance: return SoundKind::Performance;
    case Area::Patch:
    case Area::UserPatch: return SoundKind::Patch;
    case Area::Rhythm:
    case Area::UserRhythm: return SoundKind::RhythmSet;
    case Area::System: return std::nullopt;
  }
  return std::nullopt;
}

std::string Numbered(const char* format, int n) {
  char text[32];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// User slots are shown 1-based with three digits, so slot 11 is "USER:012". Temporary patches and
// rhythms show either a part number counted from 1 or the patch or rhythm mode slot.
std::string SlotText(Area area, int slot) {
  switch (area) {
    case Area::UserPerformance:
    case Area::UserPatch:
    case Area::UserRhythm: return Numbered("USER:%03d", slot + 1);
    case Area::Performance: return "Performance";
    case Area::Patch:
      return slot == kPatchModeSlot ? std::string("Patch mode") : Numbered("Part %d", slot + 1);
    case Area::Rhythm:
      return slot == kPatchModeSlot ? std::string("Rhythm mode") : Numbered("Part %d", slot + 1);
    case Area::System: return {};
  }
  return {};
}

bool AllZero(ByteView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b == 0; });
}

// The byte offset in a unit of the layout of instance `index` of a parameter group's block.
std::size_t GroupBlockStart(ParamGroup group, Layout layout, int index) {
  const BlockDef* block = FindBlock(layout, GroupOf(group).blockCode);
  if (!block) return 0;
  return static_cast<std::size_t>(block->imageBase + index * block->imageStride);
}

// The parameter of a group that a value table shows, as the catalogue lists it.
const ParamDef* ParamByTable(ParamGroup group, ValueTable table) {
  for (const ParamDef& def : Catalogue(group)) {
    if (def.table == table) return &def;
  }
  return nullptr;
}

const ParamDef* ParamByLabel(ParamGroup group, std::string_view label) {
  for (const ParamDef& def : Catalogue(group)) {
    if (def.label == label) return &def;
  }
  return nullptr;
}

int PatchCategory(ByteView unit) {
  // Looked up once, on the first call: the PatchCommon parameter shown with the category texts. If
  // that parameter is missing, or its byte lies past the unit, the result is 0; otherwise the byte
  // goes through ValidPatchCategory.
  static const ParamDef* category = ParamByTable(ParamGroup::PatchCommon, ValueTable::CategoryTexts);
  if (!category) return 0;
  const std::size_t at = GroupBlockStart(ParamGroup::PatchCommon, Layout::Patch, 0) + category->index;
  if (at >= unit.size()) return 0;
  return ValidPatchCategory(unit[at]);
}

// What one wave selection needs: nothing for the internal waves or no wave at all.
void AddBoard(ByteView unit, std::size_t at, std::set<std::string>& boards) {
  // A wave selection that would run past the unit's end is not read. A left and right wave both
  // zero means that no wave is chosen.
  if (at + kWaveBlockLength > unit.size()) return;
  const WaveChoice choice = DecodeWaveChoice(unit.subspan(at, kWaveBlockLength));
  if (choice.left == 0 && choice.right == 0) return;
  switch (choice.groupType) {
    case kSrxWaveGroup:
      // Group ids print with two digits, so id 5 gives "SRX-05". Id 0 of a board group adds
      // nothing, and the set keeps every name once, sorted.
      if (choice.groupId > 0) boards.insert(Numbered("SRX-%02d", choice.groupId));
      break;
    case kSrjvWaveGroup:
      if (choice.groupId > 0) boards.insert(Numbered("SR-JV80-%02d", choice.groupId));
      break;
    // The sample memory is filled by the user, not by a board; a sound that plays from it
    // needs those samples loaded.
    case kSampleWaveGroup: boards.insert("samples"); break;
    default: break;
  }
}

// The waves of one rhythm tone block starting at `start` of `unit`; a wave switched off plays
// nothing and needs nothing.
void AddRhythmToneBoards(ByteView unit, std::size_t start, std::set<std::string>& boards) {
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    const std::size_t select = start + static_cast<std::size_t>(RhythmWaveSelectIndex(w));
    // The wave's switch is taken as the byte just before its selection. A zero there, or a switch
    // position beyond the unit, skips that wave.
    const std::size_t switchAt = select - 1;
    if (switchAt >= unit.size() || unit[switchAt] == 0) continue;
    AddBoard(unit, select, boards);
  }
}

// Where in a patch each tone's switch and wave selection lie; a library of thousands of
// patches asks for them once.
struct ToneWaveSpot {
  std::optional<std::size_t> switchAt;
  std::size_t waveAt = 0;
};

std::vector<ToneWaveSpot> PatchToneSpots() {
  std::vector<ToneWaveSpot> spots;
  for (int t = 0; t < GroupOf(ParamGroup::Tone).instances; ++t) {
    ToneWaveSpot spot;
    spot.waveAt = GroupBlockStart(ParamGroup::Tone, Layout::Patch, t) + kToneWaveIndex;
    // The switch is found by its catalogue label, "Tone 1 Switch" for t = 0. Without that label,
    // switchAt stays empty and the tone's wave always counts.
    if (const ParamDef* toneSwitch = ParamByLabel(ParamGroup::Tmt, "Tone " + std::to_string(t + 1) + " Switch")) {
      spot.switchAt = GroupBlockStart(ParamGroup::Tmt, Layout::Patch, 0) + toneSwitch->index;
    }
    spots.push_back(spot);
  }
  return spots;
}

std::vector<std::string> PatchBoards(ByteView unit) {
  // Computed on the first call and then shared by every patch that follows.
  static const std::vector<ToneWaveSpot> spots = PatchToneSpots();
  std::set<std::string> boards;
  for (const ToneWaveSpot& spot : spots) {
    // A tone switched off in the TMT block is never heard: its wave is no need.
    if (spot.switchAt && *spot.switchAt < unit.size() && unit[*spot.switchAt] == 0) continue;
    AddBoard(unit, spot.waveAt, boards);
  }
  // Copying from the set gives a vector that is sorted with no duplicates, as SoundUnit::boards
  // requires.
  return {boards.begin(), boards.end()};
}

std::vector<std::string> RhythmSetBoards(ByteView unit) {
  std::set<std::string> boards;
  const int keys = GroupOf(ParamGroup::RhythmTone).instances;
  // Every key of the set is checked, each through its own rhythm tone block and its waves.
  for (int k = 0; k < keys; ++k) AddRhythmToneBoards(unit, GroupBlockStart(ParamGroup::RhythmTone, Layout::Rhythm, k), boards);
  return {boards.begin(), boards.end()};
}

std::vector<std::string> RhythmToneBoards(ByteView record) {
  std::set<std::string> boards;
  // A rhythm tone library record holds one such block, starting at offset 0.
  AddRhythmToneBoards(record, 0, boards);
  return {boards.begin(), boards.end()};
}

// The name, category and boards are derived from the bytes before they are moved into the unit.
// Category stays 0 for every kind but Patch, and performances and MFX get no boards.
SoundUnit MakeUnit(SoundKind kind, Bytes bytes, std::string slot) {
  SoundUnit unit;
  unit.kind = kind;
  unit.name = SoundName(kind, bytes);
  switch (kind) {
    case SoundKind::Patch:
      unit.category = PatchCategory(bytes);
      unit.boards = PatchBoards(bytes);
      break;
    case SoundKind::RhythmSet: unit.boards = RhythmSetBoards(bytes); break;
    case SoundKind::RhythmTone: unit.boards = RhythmToneBoards(bytes); break;
    case SoundKind::Performance:
    case SoundKind::Mfx: break;
  }
  unit.bytes = std::move(bytes);
  unit.slot = std::move(slot);
  return unit;
}

SoundKind KindOfLibrary(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::Patch: return SoundKind::Patch;
    case LibraryKind::RhythmTone: return SoundKind::RhythmTone;
    case LibraryKind::Mfx: return SoundKind::Mfx;
  }
  // Reached only for a value outside the enum.
  return SoundKind::Patch;
}

std::string LowerExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // The dot is dropped and the case folded, so "BANK.SYX" gives "syx", the form every extension
  // comparison here expects.
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

std::optional<LibraryKind> LibraryKindOf(std::string_view extension) {
  for (LibraryKind kind : kAllLibraryKinds) {
    if (FormatOf(kind).extension == extension) return kind;
  }
  return std::nullopt;
}

bool IsSingleUnitKind(FileKindId id) {
  return id == FileKindId::SinglePerformance || id == FileKindId::SinglePatch || id == FileKindId::SingleRhythm;
}

std::string LibraryTitle(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::Patch: return "a patch library";
    case LibraryKind::RhythmTone: return "a rhythm tone library";
    case LibraryKind::Mfx: return "an MFX library";
  }
  return "a library";
}

PlaceKind PlaceOf(std::string_view extension) {
  if (extension == kSyxExtension) return PlaceKind::Syx;
  if (LibraryKindOf(extension)) return PlaceKind::Library;
  return PlaceKind::DataFile;
}

std::string UnknownKindText(std::string_view extension) {
  if (extension.empty()) return "a file without an extension is none the collection reads";
  return "a ." + std::string(extension) + " file is none the collection reads";
}

FileUnits Refused(PlaceKind place, std::string error) {
  FileUnits result;
  result.place = place;
  result.error = std::move(error);
  return result;
}

// The longest file any kind the collection reads can be: a library of 10000 patches.
constexpr std::size_t kLongestLibrary = 2004 * 10000;

}  // namespace

SoundUnit UnitOfSlot(const MemoryImages& images, Area area, int slot) {
  const auto kind = KindOfArea(area);
  // Any area without a sound kind gives a default unit with no bytes.
  if (!kind) return {};
  Bytes bytes = GetImageBytes(images.Of(area), SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
  return MakeUnit(*kind, std::move(bytes), SlotText(area, slot));
}

std::vector<SoundUnit> UnitsInRanges(const MemoryImages& images, const std::vector<StoredRange>& ranges) {
  std::vector<SoundUnit> units;
  // Several ranges can touch one slot, so each (area, slot) pair is taken once, at its first
  // touch, which keeps the units in first-touched order.
  std::set<std::pair<Area, int>> seen;
  for (const StoredRange& range : ranges) {
    const Area area = range.ref.area;
    if (!KindOfArea(area)) continue;
    if (!seen.insert({area, range.ref.slot}).second) continue;
    if (range.ref.slot < 0 || range.ref.slot >= AreaInfo(area).slotCount) continue;
    SoundUnit unit = UnitOfSlot(images, area, range.ref.slot);
    // A wrong length or an all-zero slot means the slot was never filled, so it is left out.
    if (unit.bytes.size() != SoundLength(unit.kind) || AllZero(unit.bytes)) continue;
    units.push_back(std::move(unit));
  }
  return units;
}

std::vector<SoundUnit> UnitsOfLibrary(LibraryKind kind, const std::vector<Bytes>& records) {
  std::vector<SoundUnit> units;
  const SoundKind soundKind = KindOfLibrary(kind);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Bytes& record = records[i];
    if (record.size() != SoundLength(soundKind) || AllZero(record)) continue;
    // Numbers count from 1 and keep the file position even when empty records are skipped: if the
    // third record is all zero, the fourth is still "record 4".
    units.push_back(MakeUnit(soundKind, record, "record " + std::to_string(i + 1)));
  }
  return units;
}

bool IsCollectableFile(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  if (extension.empty()) return false;
  return FileKindByExtension(extension) != nullptr || extension == kSyxExtension || LibraryKindOf(extension).has_value();
}

FileUnits UnitsOfFile(const std::filesystem::path& path) {
  const std::string extension = LowerExtension(path);
  if (!IsCollectableFile(path)) return Refused(PlaceOf(extension), UnknownKindText(extension));
    // The cap is the largest of the data-file, .syx and library maxima; the library one is 2004 ×
    // 10000 = 20,040,000 bytes.
    const std::size_t longest = std::max({LongestDataFile(), kMaxSyxLength, kLongestLibrary});
  const ReadResult read = ReadWholeFile(path, longest);
  if (!read.bytes) {
    // A read failure without a reason of its own still gets a message for the user.
    return Refused(PlaceOf(extension), read.error.empty() ? std::string("the file could not be read") : read.error);
  }
  return UnitsOfFileBytes(path, *read.bytes);
}

FileUnits UnitsOfFileBytes(const std::filesystem::path& path, ByteView bytes) {
  const std::string extension = LowerExtension(path);
  if (const FileKind* kind = extension.empty() ? nullptr : FileKindByExtension(extension)) {
    // A data file must be exactly its kind's length; otherwise it is refused with its actual size
    // in the message.
    if (bytes.size() != kind->length) {
      return Refused(PlaceKind::DataFile,
                     "not a " + std::string(kind->name) + " file: " + std::to_string(bytes.size()) + " bytes");
    }
    MemoryImages images;
    const LoadResult load = ApplyDataFile(bytes, images, StandaloneContext(kind->id));
    if (!load.loaded) return Refused(PlaceKind::DataFile, load.error);
    FileUnits result;
    result.place = PlaceKind::DataFile;
    result.units = UnitsInRanges(images, load.stored);
    if (IsSingleUnitKind(kind->id)) {
      // A file of one performance, patch or rhythm has no slot worth showing, so the slot is
      // cleared, as SoundUnit describes for a file of one unit.
      for (SoundUnit& unit : result.units) unit.slot.clear();
    }
    return result;
  }
  if (extension == kSyxExtension) {
    MemoryImages images;
    const SyxLoadResult load = ApplySyx(bytes, images);
    if (!load.loaded) return Refused(PlaceKind::Syx, load.error);
    FileUnits result;
    result.place = PlaceKind::Syx;
    result.units = UnitsInRanges(images, load.ranges);
    return result;
  }
  // The whole library is checked first; only a library that passes is split into records and
  // turned into units.
  if (const auto library = LibraryKindOf(extension)) {
    const std::string problem = CheckLibraryBytes(*library, bytes);
    if (!problem.empty()) return Refused(PlaceKind::Library, "not " + LibraryTitle(*library) + ": " + problem);
    FileUnits result;
    result.place = PlaceKind::Library;
    result.units = UnitsOfLibrary(*library, SplitLibraryRecords(*library, bytes));
    return result;
  }
  // An extension of none of these kinds, which can arrive when bytes are passed in directly, is
  // refused as a data file.
  return Refused(PlaceKind::DataFile, UnknownKindText(extension));
}

}  // namespace brenmar
