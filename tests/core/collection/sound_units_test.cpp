/*
 * Tests that turn files, memory-image ranges and single slots into sound units, each with a kind,
 * bytes, name, slot text, needed boards and category. Data files are written with SaveDataFile,
 * SysEx files with SaveSyxFile and libraries with WriteLibraryFile. Each is then read back through
 * UnitsOfFile and compared with the bytes the helpers below planted in MemoryImages. Slots or
 * records whose bytes are all zero yield no unit, and files that cannot be read give an error
 * text, a place kind and no units. Fingerprints, collectable extensions and kind names are checked
 * last.
 */
#include "core/collection/sound_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editing/wave_selector.h"
#include "core/files/data_files.h"
#include "core/files/library_files.h"
#include "core/files/syx_files.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::TempDir;
using testing::WriteBytes;

// A recognisable 7-bit pattern, different for each seed.
Bytes Pattern(std::size_t length, int seed) {
  Bytes bytes(length);
  // Masking with 0x7F keeps every byte in 0..127. The seed shifts where the sequence starts, so
  // seed 1 gives 14, 21, 28, ... and units built from different seeds can be told apart by their
  // bytes.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<Byte>((i * 7 + seed * 13 + 1) & 0x7F);
  return bytes;
}

void PutName(Bytes& unit, const std::string& name, std::size_t length = 12) {
  // Writes the name into the first length bytes, padding with spaces and cutting anything longer.
  // Library records pass their format's nameLength instead of the default 12.
  for (std::size_t i = 0; i < length; ++i) unit[i] = i < name.size() ? static_cast<Byte>(name[i]) : Byte{' '};
}

Bytes SlotBytes(const MemoryImages& images, Area area, int slot) {
  // Reads back one slot's worth of bytes, the layout size of the area, from the image holding that
  // area; this is the expected content of a unit.
  return GetImageBytes(images.Of(area), SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
}

// Fills every slot of an area with its own pattern and the name "<prefix><slot>".
void FillArea(MemoryImages& images, Area area, const std::string& prefix) {
  // Seeds differ per slot and per area (area number times 40), so units of neighbouring areas
  // differ in their bytes. Names are numbered from 1, so slot 0 gets "<prefix>1".
  for (int slot = 0; slot < AreaInfo(area).slotCount; ++slot) {
    Bytes unit = Pattern(LayoutSize(AreaInfo(area).layout), slot + static_cast<int>(area) * 40);
    PutName(unit, prefix + std::to_string(slot + 1));
    PutImageBytes(images.Of(area), SlotImageOffset(area, slot), unit);
  }
}

TEST(UnitsOfFile, PatchBankGivesEveryFilledSlotWithItsBytesNameAndSlot) {
  TempDir dir;
  MemoryImages images;
  FillArea(images, Area::UserPatch, "Patch ");
  // A slot never filled is no sound.
  PutImageBytes(images.UserImage, SlotImageOffset(Area::UserPatch, 5), Bytes(LayoutSize(Layout::Patch), 0));
  // Neighbouring areas hold other bytes that must not leak into the bank's units.
  FillArea(images, Area::UserPerformance, "Perf ");
  const auto path = dir / "bank.XBT";
  ASSERT_EQ(SaveDataFile(path, FileKindId::PatchBank, images, EditContext{}), "");

  const FileUnits file = UnitsOfFile(path);
  ASSERT_EQ(file.error, "");
  EXPECT_EQ(file.place, PlaceKind::DataFile);
  // The 128 slots minus the zeroed slot 5 leave 127 units. The performances filled above add none.
  ASSERT_EQ(file.units.size(), 127u);
  // u walks the compacted unit list apart from slot, because skipping slot 5 moves every later
  // unit down by one.
  std::size_t u = 0;
  for (int slot = 0; slot < 128; ++slot) {
    if (slot == 5) continue;
    SCOPED_TRACE(slot);
    const SoundUnit& unit = file.units[u++];
    EXPECT_EQ(unit.kind, SoundKind::Patch);
    EXPECT_EQ(unit.bytes, SlotBytes(images, Area::UserPatch, slot));
    EXPECT_EQ(unit.name, "Patch " + std::to_string(slot + 1));
    char expected[16];
    // Slot texts are 1-based and three digits wide, so slot 0 reads USER:001 and slot 127 reads
    // USER:128.
    std::snprintf(expected, sizeof expected, "USER:%03d", slot + 1);
    EXPECT_EQ(unit.slot, expected);
  }
}

// One data-file kind, the mode its save runs in, the number of units its file must give, the first
// unit's kind, and the first and last slot texts. Empty slot texts belong to single-sound files.
struct KindCase {
  FileKindId id;
  Mode mode;
  std::size_t count;
  SoundKind firstKind;
  std::string firstSlot;
  std::string lastSlot;
};

TEST(UnitsOfFile, EachDataFileKindGivesItsUnitsAndSlotTexts) {
  // User data gives 196 units (64 + 128 + 4) and ends on the fourth rhythm set. The buffer gives
  // 67: one performance, 33 patches and 33 rhythm sets. A system file gives none, so its kind and
  // slot fields are never compared.
  const KindCase cases[] = {
      {FileKindId::UserData, Mode::Performance, 64 + 128 + 4, SoundKind::Performance, "USER:001", "USER:004"},
      {FileKindId::Buffer, Mode::Performance, 1 + 33 + 33, SoundKind::Performance, "Performance", "Rhythm mode"},
      {FileKindId::PerformanceBank, Mode::Performance, 64, SoundKind::Performance, "USER:001", "USER:064"},
      {FileKindId::RhythmBank, Mode::Performance, 4, SoundKind::RhythmSet, "USER:001", "USER:004"},
      {FileKindId::SinglePerformance, Mode::Performance, 1, SoundKind::Performance, "", ""},
      {FileKindId::SinglePatch, Mode::Patch, 1, SoundKind::Patch, "", ""},
      {FileKindId::SingleRhythm, Mode::Rhythm, 1, SoundKind::RhythmSet, "", ""},
      {FileKindId::System, Mode::Performance, 0, SoundKind::Patch, "", ""},
  };
  MemoryImages images;
  // Every area gets its own patterns and the first four characters of its name as prefix, so no
  // slot anywhere is empty and each count above is a full slot count.
  for (const AreaDef& area : AllAreas()) FillArea(images, area.area, std::string(area.name.substr(0, 4)));
  for (const KindCase& c : cases) {
    const FileKind& kind = FileKindInfo(c.id);
    SCOPED_TRACE(std::string(kind.name));
    TempDir dir;
    EditContext context;
    // The single-sound kinds are saved in the mode of their own sound; all other kinds are saved
    // in Performance mode.
    context.EditMode = c.mode;
    const auto path = dir / ("file." + std::string(kind.extension));
    ASSERT_EQ(SaveDataFile(path, c.id, images, context), "");
    const FileUnits file = UnitsOfFile(path);
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.units.size(), c.count);
    // A kind without units has nothing more to check, and front() and back() would be invalid on
    // an empty list.
    if (c.count == 0) continue;
    EXPECT_EQ(file.units.front().kind, c.firstKind);
    EXPECT_EQ(file.units.front().slot, c.firstSlot);
    EXPECT_EQ(file.units.back().slot, c.lastSlot);
    // For every file kind, each unit carries exactly the byte count of its sound kind.
    for (const SoundUnit& unit : file.units) EXPECT_EQ(unit.bytes.size(), SoundLength(unit.kind));
  }
}

TEST(UnitsOfFile, BufferNamesPartsAndModeSlots) {
  MemoryImages images;
  // Only the three buffer areas are filled, with the names "T1", "T2" and so on.
  for (Area area : {Area::Performance, Area::Patch, Area::Rhythm}) FillArea(images, area, "T");
  TempDir dir;
  ASSERT_EQ(SaveDataFile(dir / "b.xvb", FileKindId::Buffer, images, EditContext{}), "");
  const FileUnits file = UnitsOfFile(dir / "b.xvb");
  // The performance comes first at 0, then the part patches at 1..32, the Patch mode patch at 33,
  // and the rhythm sets from 34 with part 1 first: 1 + 33 + 33 = 67.
  ASSERT_EQ(file.units.size(), 67u);
  EXPECT_EQ(file.units[1].kind, SoundKind::Patch);
  EXPECT_EQ(file.units[1].slot, "Part 1");
  EXPECT_EQ(file.units[32].slot, "Part 32");
  EXPECT_EQ(file.units[33].slot, "Patch mode");
  // The Patch mode unit comes from kPatchModeSlot of the Patch area, not from a part slot.
  EXPECT_EQ(file.units[33].bytes, SlotBytes(images, Area::Patch, kPatchModeSlot));
  EXPECT_EQ(file.units[34].kind, SoundKind::RhythmSet);
  EXPECT_EQ(file.units[34].slot, "Part 1");
  EXPECT_EQ(file.units[34].bytes, SlotBytes(images, Area::Rhythm, 0));
}

TEST(UnitsOfFile, SinglePatchFileAndItsSyxGiveTheSameSound) {
  MemoryImages images;
  Bytes patch = Pattern(LayoutSize(Layout::Patch), 9);
  PutName(patch, "Warm Pad");
  // The patch goes into the buffer image at the Patch mode slot, where the single-patch save in
  // Patch mode below finds it.
  PutImageBytes(images.BuffImage, SlotImageOffset(Area::Patch, kPatchModeSlot), patch);
  EditContext context;
  context.EditMode = Mode::Patch;
  TempDir dir;
  ASSERT_EQ(SaveDataFile(dir / "one.xvt", FileKindId::SinglePatch, images, context), "");
  // The same image also goes out as a SysEx file, so both readers are checked against one sound.
  ASSERT_EQ(SaveSyxFile(dir / "one.SYX", FileKindId::SinglePatch, images, context, 0x10), "");

  const FileUnits single = UnitsOfFile(dir / "one.xvt");
  ASSERT_EQ(single.error, "");
  ASSERT_EQ(single.units.size(), 1u);
  EXPECT_EQ(single.units[0].bytes, patch);
  EXPECT_EQ(single.units[0].name, "Warm Pad");
  // A single-sound data file gives no slot text, while the SysEx reading below reports the Patch
  // mode slot.
  EXPECT_EQ(single.units[0].slot, "");

  const FileUnits syx = UnitsOfFile(dir / "one.SYX");
  ASSERT_EQ(syx.error, "");
  EXPECT_EQ(syx.place, PlaceKind::Syx);
  ASSERT_EQ(syx.units.size(), 1u);
  EXPECT_EQ(syx.units[0].bytes, patch);
  EXPECT_EQ(syx.units[0].slot, "Patch mode");
  EXPECT_EQ(SoundFingerprint(SoundKind::Patch, syx.units[0].bytes), SoundFingerprint(SoundKind::Patch, patch));
}

// Each library kind gets three records, the middle one all zero. The empty record is skipped, but
// record numbers keep their 1-based file positions, so the two left read "record 1" and "record
// 3".
TEST(UnitsOfFile, LibraryOfEachKindGivesItsRecordsSkippingEmptyOnes) {
  const struct {
    LibraryKind kind;
    SoundKind sound;
    std::string extension;
  } cases[] = {
      {LibraryKind::Patch, SoundKind::Patch, "xpl"},
      {LibraryKind::RhythmTone, SoundKind::RhythmTone, "XRL"},
      {LibraryKind::Mfx, SoundKind::Mfx, "mfx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extension);
    // Record size and name length come from the library format, so the same code builds patch,
    // rhythm tone and MFX records.
    const std::size_t size = FormatOf(c.kind).recordSize;
    Bytes first = Pattern(size, 1);
    Bytes third = Pattern(size, 2);
    PutName(first, "First", FormatOf(c.kind).nameLength);
    PutName(third, "Third", FormatOf(c.kind).nameLength);
    TempDir dir;
    const auto path = dir / ("lib." + c.extension);
    ASSERT_EQ(WriteLibraryFile(path, c.kind, {first, Bytes(size, 0), third}), "");
    const FileUnits file = UnitsOfFile(path);
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.place, PlaceKind::Library);
    ASSERT_EQ(file.units.size(), 2u);
    EXPECT_EQ(file.units[0].kind, c.sound);
    EXPECT_EQ(file.units[0].bytes, first);
    EXPECT_EQ(file.units[0].name, "First");
    EXPECT_EQ(file.units[0].slot, "record 1");
    EXPECT_EQ(file.units[1].bytes, third);
    EXPECT_EQ(file.units[1].slot, "record 3");
  }
}

TEST(UnitsInRanges, EachSlotOnceInFirstTouchedOrderWithoutSystemOrEmptySlots) {
  MemoryImages images;
  FillArea(images, Area::UserPatch, "P");
  FillArea(images, Area::System, "S");
  PutImageBytes(images.UserImage, SlotImageOffset(Area::UserPatch, 7), Bytes(LayoutSize(Layout::Patch), 0));
  // The ranges touch slot 3 first (through a repeated block), then the system area, slot 1, slot 3
  // again and the zeroed slot 7. The system area and the empty slot drop out and the second touch
  // of slot 3 is folded in, leaving USER:004 then USER:002.
  const std::vector<StoredRange> ranges = {
      {BlockRef{Area::UserPatch, 3, kBlockRepeat32, 1}, 0, 10},
      {BlockRef{Area::System, 0, kBlockCommon, 0}, 0, 30},
      {BlockRef{Area::UserPatch, 1, kBlockCommon, 0}, 0, 79},
      {BlockRef{Area::UserPatch, 3, kBlockCommon, 0}, 0, 79},
      {BlockRef{Area::UserPatch, 7, kBlockCommon, 0}, 0, 79},
  };
  const auto units = UnitsInRanges(images, ranges);
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(units[0].slot, "USER:004");
  EXPECT_EQ(units[1].slot, "USER:002");
  EXPECT_EQ(units[1].bytes, SlotBytes(images, Area::UserPatch, 1));
}

// The patch's blocks as the instrument lays them out: the TMT block at 359 (tone t's switch at
// 5 + 9t), tone t at 400 + 137t with its wave selection at 39; the common block's category at 12.
constexpr std::size_t kTmt = 359;
constexpr std::size_t kTone = 400;
constexpr std::size_t kToneSize = 137;
// A rhythm set's key k has its tone at 298 + 193k. 193 is also the rhythm tone record length used
// below. For key 87 the block ends at 298 + 193 * 88 = 17282, the rhythm slot size the editing
// tests use.
constexpr std::size_t kRhythmTone = 298;
constexpr std::size_t kRhythmToneSize = 193;

// Encodes a wave choice (group type, group id, left and right wave) and overwrites the bytes from
// at onward. The encoded block must fit inside unit.
void PutWave(Bytes& unit, std::size_t at, int groupType, int groupId, int left, int right = 0) {
  const Bytes block = EncodeWaveChoice(WaveChoice{groupType, groupId, left, right}, 1);
  std::copy(block.begin(), block.end(), unit.begin() + static_cast<std::ptrdiff_t>(at));
}

// An all-zero patch named "Boards" with all four tone switches on, at 364, 373, 382 and 391 (359 +
// 5 + 9t).
Bytes PatchWithTones() {
  Bytes patch(LayoutSize(Layout::Patch), 0);
  PutName(patch, "Boards");
  for (int t = 0; t < 4; ++t) patch[kTmt + 5 + 9 * t] = 1;
  return patch;
}

TEST(SoundBoards, PatchNeedsTheBoardsOfItsSwitchedOnTonesWaves) {
  struct Tone {
    int groupType, groupId, left, right;
    bool on;
  };
  const struct {
    const char* what;
    Tone tones[4];
    std::vector<std::string> boards;
  } cases[] = {
      {"internal only", {{0, 0, 10, 11, true}, {0, 0, 1, 0, true}, {0, 0, 0, 0, true}, {0, 0, 5, 0, false}}, {}},
      {"SRX and SR-JV80, sorted and once",
       {{2, 5, 1, 0, true}, {1, 12, 3, 4, true}, {2, 5, 7, 0, true}, {0, 0, 9, 0, true}},
       {"SR-JV80-12", "SRX-05"}},
      {"a tone switched off needs nothing", {{2, 5, 1, 0, false}, {1, 2, 0, 3, true}, {0, 0, 1, 0, true}, {0, 0, 1, 0, true}},
       {"SR-JV80-02"}},
      {"a board wave with no wave chosen needs nothing",
       {{2, 7, 0, 0, true}, {0, 0, 1, 0, true}, {0, 0, 1, 0, true}, {0, 0, 1, 0, true}},
       {}},
      {"user samples", {{3, 0, 4, 0, true}, {2, 11, 2, 0, true}, {0, 0, 1, 0, true}, {0, 0, 1, 0, true}},
       {"SRX-11", "samples"}},
  };
  // Group type 0 needs no board, types 1 and 2 name a board from the group id, and type 3 names
  // the user samples. A tone counts only while switched on and while its left or right wave is
  // nonzero. The list comes out sorted, with each board once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes patch = PatchWithTones();
    for (int t = 0; t < 4; ++t) {
      const Tone& tone = c.tones[t];
      // Each tone's wave selection sits at index 39 of its block, e.g. tone t = 1 at 400 + 137 +
      // 39 = 576.
      PutWave(patch, kTone + kToneSize * t + 39, tone.groupType, tone.groupId, tone.left, tone.right);
      // The switch is written after the wave, so a tone that is off still holds its wave bytes;
      // only the switch rules it out.
      patch[kTmt + 5 + 9 * t] = tone.on ? 1 : 0;
    }
    // A patch library record goes through the same board reading as a slot.
    const auto units = UnitsOfLibrary(LibraryKind::Patch, {patch});
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].boards, c.boards);
  }
}

TEST(SoundBoards, RhythmSetAndRhythmToneNeedTheBoardsOfTheirSwitchedOnWaves) {
  Bytes tone(kRhythmToneSize, 0);
  PutName(tone, "Kick");
  // Wave w: switch at 33 + 29w, selection from 34 + 29w.
  tone[33 + 29 * 1] = 1;
  PutWave(tone, 34 + 29 * 1, 2, 3, 8);
  tone[33 + 29 * 2] = 0;
  PutWave(tone, 34 + 29 * 2, 1, 1, 8);  // switched off
  tone[33 + 29 * 3] = 1;
  PutWave(tone, 34 + 29 * 3, 1, 19, 0, 2);
  // Waves 1 and 3 are on, and wave 3 has only a right wave, which is enough. Wave 2's choice is
  // ignored because its switch is 0, and wave 0 stays all zero.
  const std::vector<std::string> expected = {"SR-JV80-19", "SRX-03"};

  const auto tones = UnitsOfLibrary(LibraryKind::RhythmTone, {tone});
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].boards, expected);

  MemoryImages images;
  Bytes set(LayoutSize(Layout::Rhythm), 0);
  PutName(set, "Kit");
  // The tone becomes key 87 of the set at 298 + 193 * 87 = 17089, so the set's boards come from
  // its tone blocks.
  std::copy(tone.begin(), tone.end(), set.begin() + static_cast<std::ptrdiff_t>(kRhythmTone + kRhythmToneSize * 87));
  PutImageBytes(images.UserImage, SlotImageOffset(Area::UserRhythm, 2), set);
  // UnitOfSlot reads one slot straight from the image; user slot 2 reads USER:003.
  const SoundUnit unit = UnitOfSlot(images, Area::UserRhythm, 2);
  EXPECT_EQ(unit.kind, SoundKind::RhythmSet);
  EXPECT_EQ(unit.slot, "USER:003");
  EXPECT_EQ(unit.name, "Kit");
  EXPECT_EQ(unit.boards, expected);
  // The rhythm set reports category 0 here.
  EXPECT_EQ(unit.category, 0);
}

TEST(SoundBoards, PerformanceNeedsNothingOfItsOwn) {
  MemoryImages images;
  // Patterned bytes in every field still leave a performance without boards.
  PutImageBytes(images.BuffImage, SlotImageOffset(Area::Performance, 0), Pattern(LayoutSize(Layout::Performance), 4));
  const SoundUnit unit = UnitOfSlot(images, Area::Performance, 0);
  EXPECT_EQ(unit.kind, SoundKind::Performance);
  EXPECT_EQ(unit.slot, "Performance");
  EXPECT_TRUE(unit.boards.empty());
  EXPECT_EQ(unit.category, 0);
}

TEST(SoundCategory, PatchCategoryByteWhenItNamesOne) {
  const struct {
    Byte byte;
    int category;
  } cases[] = {{0, 0}, {1, 1}, {17, 17}, {38, 38}, {39, 0}, {127, 0}};
  // Bytes 0 through 38 come back as the category itself; 39 and anything higher give 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    Bytes patch = PatchWithTones();
    patch[12] = c.byte;
    MemoryImages images;
    PutImageBytes(images.BuffImage, SlotImageOffset(Area::Patch, 4), patch);
    const SoundUnit unit = UnitOfSlot(images, Area::Patch, 4);
    // A slot of the buffer's Patch area reads as its part, so slot 4 reads Part 5.
    EXPECT_EQ(unit.slot, "Part 5");
    EXPECT_EQ(unit.category, c.category);
  }
}

TEST(UnitsOfFile, FilesItCannotUseGiveAReason) {
  TempDir dir;
  // A 2004-byte pattern whose byte 100 is 200, outside 0..127. Both the data-file reader and the
  // library reader must name that range.
  Bytes high = Pattern(2004, 3);
  high[100] = 200;
  const struct {
    const char* name;
    Bytes bytes;
    PlaceKind place;
    std::string contains;
  } cases[] = {
      {"short.xbt", Bytes(1000, 1), PlaceKind::DataFile, "not a Patch Bank file: 1000 bytes"},
      {"single.xvt", Bytes(256512, 1), PlaceKind::DataFile, "not a Single Patch file: 256512 bytes"},
      {"high.xvt", high, PlaceKind::DataFile, "above 127"},
      {"high.xpl", high, PlaceKind::Library, "above 127"},
      {"odd.xpl", Bytes(2005, 1), PlaceKind::Library, "2005 bytes"},
      {"odd.mfx", Bytes(210, 1), PlaceKind::Library, "MFX library"},
      {"empty.xrl", Bytes{}, PlaceKind::Library, "empty"},
      {"noise.syx", Bytes{1, 2, 3}, PlaceKind::Syx, "no XV-5080 data"},
      {"notes.txt", Bytes(2004, 1), PlaceKind::DataFile, ".txt"},
  };
  // Each bad file is written raw, and its reason must contain the case's text. The place still
  // follows the extension, so the unknown .txt counts as a data file, and no units are returned.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(dir / c.name, c.bytes);
    const FileUnits file = UnitsOfFile(dir / c.name);
    EXPECT_NE(file.error.find(c.contains), std::string::npos) << file.error;
    EXPECT_EQ(file.place, c.place);
    EXPECT_TRUE(file.units.empty());
  }
  // A path that does not exist also gives an error and no units.
  const FileUnits missing = UnitsOfFile(dir / "gone.xbt");
  EXPECT_NE(missing.error, "");
  EXPECT_TRUE(missing.units.empty());
}

TEST(IsCollectableFile, DataFileSyxAndLibraryExtensionsInAnyCase) {
  // Every data-file kind's extension counts, even behind a directory part.
  for (const FileKind& kind : FileKinds()) {
    EXPECT_TRUE(IsCollectableFile("a/b." + std::string(kind.extension))) << kind.extension;
  }
  const struct {
    const char* path;
    bool collectable;
  } cases[] = {{"x.XBT", true}, {"x.Syx", true}, {"x.xpl", true}, {"x.XRL", true}, {"x.mfx", true},
               {"x.txt", false}, {"x.ini", false}, {"xbt", false},  {"x.", false},    {"x.syx.bak", false}};
  // Matching ignores case and looks only at the last extension. A bare "xbt", an empty extension
  // and a name ending in ".bak" are refused.
  for (const auto& c : cases) EXPECT_EQ(IsCollectableFile(c.path), c.collectable) << c.path;
}

TEST(SoundFingerprint, SameForARenamedCopyDifferentForAnyOtherByte) {
  Bytes patch = Pattern(LayoutSize(Layout::Patch), 6);
  PutName(patch, "Original");
  Bytes renamed = patch;
  PutName(renamed, "Copy of it");
  Bytes changed = patch;
  // Flipping one bit outside the name must change the print.
  changed[1500] ^= 1;
  const std::string print = SoundFingerprint(SoundKind::Patch, patch);
  // A print is 32 lowercase hex digits.
  EXPECT_EQ(print.size(), 32u);
  EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The name bytes are left out of the print, so the renamed copy matches.
  EXPECT_EQ(SoundFingerprint(SoundKind::Patch, renamed), print);
  EXPECT_NE(SoundFingerprint(SoundKind::Patch, changed), print);
  // An MFX's name is 80 bytes long: a change at byte 40 is a rename.
  Bytes mfx = Pattern(FormatOf(LibraryKind::Mfx).recordSize, 2);
  Bytes mfxRenamed = mfx;
  mfxRenamed[40] ^= 1;
  Bytes mfxChanged = mfx;
  mfxChanged[100] ^= 1;
  EXPECT_EQ(SoundFingerprint(SoundKind::Mfx, mfxRenamed), SoundFingerprint(SoundKind::Mfx, mfx));
  EXPECT_NE(SoundFingerprint(SoundKind::Mfx, mfxChanged), SoundFingerprint(SoundKind::Mfx, mfx));
}

TEST(SoundKindByName, NamesPluralsCaseAndSeparators) {
  const struct {
    const char* text;
    std::optional<SoundKind> kind;
  } cases[] = {
      {"patch", SoundKind::Patch},          {"Patches", SoundKind::Patch},
      {"PERFORMANCES", SoundKind::Performance}, {"rhythm-set", SoundKind::RhythmSet},
      {"Rhythm_Sets", SoundKind::RhythmSet}, {"rhythm tone", SoundKind::RhythmTone},
      {"mfx", SoundKind::Mfx},              {"", std::nullopt},
      {"rhythm", std::nullopt},             {"patc", std::nullopt},
      {"patch set", std::nullopt},
  };
  // Matching ignores case, accepts a plural ending ("s" or "es") and treats '-', '_' and a space
  // alike. The whole kind name is still required, so "rhythm", "patc", an empty text and a name
  // with an extra word give nothing.
  for (const auto& c : cases) EXPECT_EQ(SoundKindByName(c.text), c.kind) << c.text;
}

}  // namespace
}  // namespace brenmar
