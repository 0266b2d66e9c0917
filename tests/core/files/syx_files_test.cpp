/*
 * Tests for SysEx files. SaveSyxFile writes one kind of data as DT1 frames, ReadSyx splits a byte
 * stream into data sets and counts the messages it leaves out, and LoadSyxFile or ApplySyx store
 * the good sets in MemoryImages. The round-trip test fills one slice of a fresh image, saves it,
 * reloads it into a second fresh image and compares the result through DataFileBytes. The other
 * tests build frames by hand with BuildDT1 and BuildRQ1 and damage single bytes, to check which
 * messages are stored and how the summary counts the rest.
 */
#include "core/files/syx_files.h"

#include <gtest/gtest.h>

#include "core/memory/address_map.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;

// A recognisable 7-bit pattern of the given length.
Bytes Pattern(std::size_t length, Byte seed) {
  Bytes bytes(length);
  // Masking with 0x7F keeps every byte a valid SysEx data byte, and the step of 7 makes
  // neighbouring bytes differ; seed 3, for example, gives 3, 10, 17 and so on.
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<Byte>((i * 7 + seed) & 0x7F);
  return bytes;
}

// Returns bare frame bytes so that tests can append them to a file and alter single bytes.
Bytes Frame(Byte device, const Address& address, const Bytes& data) { return *BuildDT1(device, address, data); }

void Append(Bytes& file, const Bytes& more) { file.insert(file.end(), more.begin(), more.end()); }

// Every test starts from default-constructed images, so each byte a load stores can be told apart
// from them.
MemoryImages FreshImages() { return MemoryImages{}; }

TEST(SyxFiles, EveryKindRoundTripsThroughSyxToTheSameImageBytes) {
  struct Case {
    FileKindId kind;
    Mode mode;
    std::size_t units;  // blocks expected in the file
  };
  // Patch: common, MFX, chorus, reverb, TMT, 4 tones, 88 S-Keys = 97 blocks; rhythm: 4 + 88.
  const Case cases[] = {
      {FileKindId::UserData, Mode::Performance, 64 * (4 + 16 + 32) + 128 * 97 + 4 * 92},
      {FileKindId::PatchBank, Mode::Performance, 128 * 97},
      {FileKindId::RhythmBank, Mode::Performance, 4 * 92},
      {FileKindId::PerformanceBank, Mode::Performance, 64 * (4 + 16 + 32)},
      {FileKindId::SinglePatch, Mode::Patch, 97},
      {FileKindId::SingleRhythm, Mode::Rhythm, 92},
      {FileKindId::SinglePerformance, Mode::Performance, 4 + 16 + 32},
      {FileKindId::System, Mode::Performance, 2 + 32},
      {FileKindId::Buffer, Mode::Performance, (2 + 32) + (4 + 16 + 32) + 33 * 97 + 33 * 92},
  };
  for (const Case& c : cases) {
    const FileKind& kind = FileKindInfo(c.kind);
    SCOPED_TRACE(std::string(kind.name));
    EditContext context;
    context.EditMode = c.mode;
    MemoryImages source = FreshImages();
    // SliceFor gives the image, offset and length the kind occupies under the edit mode; the
    // pattern is copied there and nowhere else.
    const auto slice = SliceFor(c.kind, context);
    ASSERT_TRUE(slice.has_value());
    // The kind's bytes: a pattern, except the one spare byte at the end of each whole image,
    // which belongs to no block and so is in no data set.
    Bytes original = Pattern(kind.length, static_cast<Byte>(kind.length % 97));
    if (c.kind == FileKindId::UserData || c.kind == FileKindId::Buffer) original.back() = 0;
    std::copy(original.begin(), original.end(), source.Of(slice->image).begin() + static_cast<std::ptrdiff_t>(slice->offset));

    TempDir dir;
    const auto path = dir / "out.SYX";
    ASSERT_TRUE(IsSyxPath(path));
    // Device id 0x11 is asked for and is read back at byte 2 of the file, the first frame's device
    // byte.
    ASSERT_EQ(SaveSyxFile(path, c.kind, source, context, 0x11), "");
    const Bytes file = ReadBytes(path);
    const SyxContents read = ReadSyx(file);
    // One data set per block, so the count must equal the case's units.
    EXPECT_EQ(read.dataSets.size(), c.units);
    // Every frame carries the device id asked for.
    EXPECT_EQ(file[2], 0x11);

    MemoryImages loaded = FreshImages();
    const SyxLoadResult result = LoadSyxFile(path, loaded);
    ASSERT_TRUE(result.loaded) << result.error;
    EXPECT_EQ(result.stored, static_cast<int>(c.units));
    // The summary of a clean load gives only the number stored.
    EXPECT_EQ(result.Summary(), std::to_string(c.units) + " data sets stored");
    // Read back as the kind's bytes, the loaded image must equal the pattern, including the zero
    // spare byte.
    EXPECT_EQ(DataFileBytes(c.kind, loaded, context), original);
    // Nothing else was touched.
    Bytes other = loaded.Of(slice->image);
    // Clears the slice in a copy, so the comparison covers only the bytes outside it, and those
    // must still be zero.
    std::fill(other.begin() + static_cast<std::ptrdiff_t>(slice->offset),
              other.begin() + static_cast<std::ptrdiff_t>(slice->offset + slice->length), 0);
    EXPECT_EQ(other, Bytes(other.size(), 0));
  }
}

TEST(SyxFiles, APatchFromAPartIsWrittenForThePatchModePatchWhateverItsStructure) {
  EditContext context;
  context.EditMode = Mode::Performance;
  // Part 4 is current in performance mode; the single-patch file is built from that part's patch
  // but addressed as the patch-mode patch, starting at 1F 00 00 00.
  context.CurrentPart = 4;
  MemoryImages images = FreshImages();
  const BlockRef partCommon{Area::Patch, 4, kBlockCommon, 0};
  PutBlockBytes(images, partCommon, 13, Bytes{1});  // multi-partial: the tones are still written
  // The fourth tone block (repeat index 3) gets 99 at offset 0, so its data set, at 1F 00 26 00
  // and 137 bytes long, must start with 99.
  PutBlockBytes(images, BlockRef{Area::Patch, 4, kBlockRepeat32, 3}, 0, Bytes{99});
  const auto bytes = DataFileBytes(FileKindId::SinglePatch, images, context);
  ASSERT_TRUE(bytes.has_value());
  const auto sets = DataSetsOfKind(FileKindId::SinglePatch, *bytes);
  ASSERT_EQ(sets.size(), 97u);
  EXPECT_EQ(sets.front().address, (Address{0x1F, 0x00, 0x00, 0x00}));
  const auto tone4 = std::find_if(sets.begin(), sets.end(),
                                  [](const SyxDataSet& s) { return s.address == Address{0x1F, 0x00, 0x26, 0x00}; });
  ASSERT_NE(tone4, sets.end());
  EXPECT_EQ(tone4->data.size(), 137u);
  EXPECT_EQ(tone4->data[0], 99);
}

TEST(SyxFiles, OnlyGoodDataSetsOfThisModelAreStoredAndTheRestIsCounted) {
  const Address level{0x1F, 0x00, 0x00, 0x0C};  // Patch-mode patch common, level
  Bytes file;
  Append(file, Frame(0x10, level, {100}));
  Append(file, Frame(0x00, {0x1F, 0x00, 0x00, 0x0D}, {33}));  // another device id: still this model
  Bytes otherMaker = Frame(0x10, {0x1F, 0x00, 0x00, 0x0E}, {44});
  otherMaker[1] = 0x43;
  Append(file, otherMaker);
  Bytes otherModel = Frame(0x10, {0x1F, 0x00, 0x00, 0x0E}, {45});
  otherModel[4] = 0x6A;
  Append(file, otherModel);
  // A request carries no data to store and is counted with the frames of another kind.
  Append(file, *BuildRQ1(0x10, level, SizeDigits(1)));
  Bytes badSum = Frame(0x10, {0x1F, 0x00, 0x00, 0x0F}, {55});
  // Flipping the low bit of the byte before the end marker breaks the checksum.
  badSum[badSum.size() - 2] ^= 0x01;
  Append(file, badSum);
  Append(file, Frame(0x10, {0x7F, 0x7F, 0x7F, 0x7F}, {1}));  // no such place
  Append(file, Bytes{0x00, 0xFE});                           // stray bytes between frames
  Bytes cut = Frame(0x10, {0x1F, 0x00, 0x00, 0x10}, {66, 67});
  // Dropping the last three bytes removes the second data byte, the checksum and the end marker.
  cut.resize(cut.size() - 3);
  Append(file, cut);

  MemoryImages images = FreshImages();
  const SyxLoadResult result = ApplySyx(file, images);
  ASSERT_TRUE(result.loaded);
  // Only the first two frames are stored; the stray bytes are skipped without being counted, so
  // the summary's 6 is 3 + 1 + 1 + 1.
  EXPECT_EQ(result.stored, 2);
  EXPECT_EQ(result.contents.otherFrames, 3);
  EXPECT_EQ(result.contents.badChecksum, 1);
  EXPECT_EQ(result.contents.truncated, 1);
  EXPECT_EQ(result.unplaced, 1);
  EXPECT_EQ(result.Summary(),
            "2 data sets stored; 6 messages left out (3 of another instrument or kind, 1 with a bad checksum, "
            "1 cut short, 1 at an address outside the memory)");
  const BlockRef common{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
  // Bytes 12 and 13 of the patch-mode common block hold the two stored values; bytes 14 to 16 stay
  // zero because every frame aimed at them was left out.
  EXPECT_EQ(GetBlockBytes(images, common, 12, 5), (Bytes{100, 33, 0, 0, 0}));
}

TEST(SyxFiles, AFileWithNothingForThisInstrumentChangesNothing) {
  // None of these inputs holds a frame that can be stored: nothing, plain text, a frame cut off
  // inside its address, and a whole frame from another maker.
  const std::vector<std::pair<const char*, Bytes>> cases{
      {"empty", {}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
      {"only a cut frame", Bytes{0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x1F}},
      {"another maker", Bytes{0xF0, 0x43, 0x10, 0x00, 0x10, 0x12, 0x1F, 0x00, 0x00, 0x0C, 0x01, 0x54, 0xF7}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    MemoryImages images = FreshImages();
    const MemoryImages before = images;
    const SyxLoadResult result = ApplySyx(bytes, images);
    // With nothing stored the load fails, and both images must equal their copies from before.
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.error.find("no XV-5080 data"), std::string::npos) << result.error;
    EXPECT_EQ(images.BuffImage, before.BuffImage);
    EXPECT_EQ(images.UserImage, before.UserImage);
  }
}

}  // namespace
}  // namespace brenmar
