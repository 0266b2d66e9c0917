/*
 * Tests loading and saving data files against the two images in MemoryImages, the buffer image and
 * the user image. LoadDataFile picks a kind from the file's length, and the EditContext's view and
 * part pick a slice of one image. SaveDataFile copies such a slice out to a file. The startup and
 * exit helpers read and write whole-image copies in a folder and set bad copies aside as .bad
 * files.
 */
#include "core/files/data_files.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "support/restricted_folder.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// A recognisable 7-bit pattern of the given length.
Bytes Pattern(std::size_t length, Byte seed) {
  // Masking with 0x7F keeps every byte seven-bit. With seed 3 the bytes run 3, 10, 17, … and wrap,
  // so a 0x7F can turn up inside the pattern.
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<Byte>((i * 7 + seed) & 0x7F);
  return bytes;
}

// One load: a file of length bytes, read in the given view and part index, must land in image at
// offset.
struct LoadCase {
  const char* what;
  std::size_t length;
  Mode mode;
  int part;
  ImageKind image;
  std::size_t offset;
};

TEST(LoadDataFile, EachKindLandsAtItsSliceAndNowhereElse) {
  // The offsets follow the slice layout. Single patch part index 4 sits at 447 + 1581 + 4 × 2004 =
  // 10044. The rhythm bank starts at 101184 + 256512 = 357696.
  const LoadCase cases[] = {
      {"user data", 426825, Mode::Performance, 0, ImageKind::User, 0},
      {"buffer", 638467, Mode::Performance, 0, ImageKind::Buff, 0},
      {"performance bank", 101184, Mode::Performance, 0, ImageKind::User, 0},
      {"patch bank", 256512, Mode::Performance, 0, ImageKind::User, 101184},
      {"rhythm bank", 69128, Mode::Performance, 0, ImageKind::User, 357696},
      {"single performance", 1581, Mode::Performance, 0, ImageKind::Buff, 447},
      {"single patch, part 5", 2004, Mode::Performance, 4, ImageKind::Buff, 10044},
      {"single patch, Patch view", 2004, Mode::Patch, 4, ImageKind::Buff, 66156},
      {"single rhythm, part 5", 17282, Mode::Performance, 4, ImageKind::Buff, 68160 + 17282 * 4},
      {"single rhythm, Rhythm view", 17282, Mode::Rhythm, 0, ImageKind::Buff, 621184},
      {"system", 447, Mode::Performance, 0, ImageKind::Buff, 0},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Bytes file = Pattern(c.length, 3);
    WriteBytes(dir / "file", file);
    MemoryImages images;
    // Both images start filled with 0x7F, so any byte the load writes outside its slice shows up.
    images.BuffImage.assign(kBuffImageSize, 0x7F);
    images.UserImage.assign(kUserImageSize, 0x7F);
    EditContext context;
    context.EditMode = c.mode;
    context.CurrentPart = c.part;
    const LoadResult result = LoadDataFile(dir / "file", images, context);
    ASSERT_TRUE(result.loaded) << result.error;
    const Bytes& target = images.Of(c.image);
    const Bytes& other = images.Of(c.image == ImageKind::Buff ? ImageKind::User : ImageKind::Buff);
    EXPECT_EQ(GetImageBytes(target, c.offset, c.length), file);
    // Everything around the slice keeps its old value.
    const auto count = std::count(target.begin(), target.end(), Byte{0x7F}) -
                       std::count(file.begin(), file.end(), Byte{0x7F});
    // The pattern may itself hold 0x7F, so those are subtracted first. Every byte outside the
    // slice must still be 0x7F.
    EXPECT_EQ(static_cast<std::size_t>(count), target.size() - c.length);
    EXPECT_EQ(static_cast<std::size_t>(std::count(other.begin(), other.end(), Byte{0x7F})), other.size());
  }
}

TEST(LoadDataFile, RefusedFilesChangeNothing) {
  struct Refused {
    const char* what;
    Bytes bytes;
    Mode mode;
    const char* reason;
  };
  // A single 0x80 partway into an otherwise valid 2004-byte single patch.
  Bytes highByte = Pattern(2004, 1);
  highByte[1000] = 0x80;
  // 1580 is one byte short of a single performance, so no kind matches. The view cases refuse a
  // kind that has no slice in that view.
  const Refused cases[] = {
      {"1580 bytes", Pattern(1580, 1), Mode::Performance, "no XV data file"},
      {"empty", {}, Mode::Performance, "no XV data file"},
      {"byte above 127", highByte, Mode::Patch, "above 127"},
      {"single patch in the Rhythm view", Pattern(2004, 1), Mode::Rhythm, "Performance or Patch"},
      {"single rhythm in the Patch view", Pattern(17282, 1), Mode::Patch, "Performance or Rhythm"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteBytes(dir / "file", c.bytes);
    MemoryImages images;
    // A copy of the default images, which shows that a refused load writes nothing at all.
    const MemoryImages before = images;
    EditContext context;
    context.EditMode = c.mode;
    const LoadResult result = LoadDataFile(dir / "file", images, context);
    EXPECT_FALSE(result.loaded);
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(images.BuffImage, before.BuffImage);
    EXPECT_EQ(images.UserImage, before.UserImage);
  }
  MemoryImages images;
  EXPECT_FALSE(LoadDataFile("/nonexistent/brenmar/file.xvt", images, {}).loaded);
  TempDir dir;
  // A file one byte longer than the whole buffer image is refused too.
  WriteBytes(dir / "huge", Bytes(kBuffImageSize + 1, 0));
  EXPECT_FALSE(LoadDataFile(dir / "huge", images, {}).loaded);
}

TEST(SaveDataFile, PatchBankRoundTripLeavesTheImageUnchanged) {
  TempDir dir;
  MemoryImages images;
  images.UserImage = Pattern(kUserImageSize, 9);
  const Bytes before = images.UserImage;
  // Saving a patch bank writes the 256512 bytes found at offset 101184 of the user image, and an
  // empty return means success.
  ASSERT_EQ(SaveDataFile(dir / "bank.xbt", FileKindId::PatchBank, images, {}), "");
  const Bytes file = ReadBytes(dir / "bank.xbt");
  ASSERT_EQ(file.size(), 256512u);
  EXPECT_EQ(file, GetImageBytes(before, 101184, 256512));
  // Loading the saved file puts the same bytes back in the same place, so the image is unchanged.
  ASSERT_TRUE(LoadDataFile(dir / "bank.xbt", images, {}).loaded);
  EXPECT_EQ(images.UserImage, before);
}

TEST(SaveDataFile, SinglePatchFollowsTheViewAndHasNoPlaceInTheRhythmView) {
  TempDir dir;
  MemoryImages images;
  images.BuffImage = Pattern(kBuffImageSize, 5);
  EditContext context;
  context.CurrentPart = 4;
  // Part index 4 in the default view takes the 2004 bytes at 10044, the same slice the load table
  // uses.
  ASSERT_EQ(SaveDataFile(dir / "p.xvt", FileKindId::SinglePatch, images, context), "");
  EXPECT_EQ(ReadBytes(dir / "p.xvt"), GetImageBytes(images.BuffImage, 10044, 2004));
  context.EditMode = Mode::Rhythm;
  // In the Rhythm view the save is refused before any file is created.
  EXPECT_NE(SaveDataFile(dir / "q.xvt", FileKindId::SinglePatch, images, context), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "q.xvt"));
}

TEST(FileKinds, LengthsAreDistinctAndExtensionsCaseInsensitive) {
  std::set<std::size_t> lengths;
  // Each kind must be found again, as the same table entry, both by its own length and by its id.
  for (const FileKind& kind : FileKinds()) {
    lengths.insert(kind.length);
    EXPECT_EQ(FileKindByLength(kind.length), &kind);
    EXPECT_EQ(&FileKindInfo(kind.id), &kind);
  }
  // There are nine kinds and no two share a length, since the length alone picks the kind on load.
  EXPECT_EQ(lengths.size(), 9u);
  ASSERT_TRUE(FileKindByExtension("XBT"));
  EXPECT_EQ(FileKindByExtension(".xBt")->id, FileKindId::PatchBank);
  EXPECT_EQ(FileKindByExtension("xyz"), nullptr);
}

TEST(FileKinds, DialogTitlesAndFilters) {
  EXPECT_EQ(DataFileTitle(FileKindId::SinglePatch, "Load"), "Load XV-5080 Single Patch File");
  EXPECT_EQ(DataFileTitle(FileKindId::UserData, "Load"), "Load All User XV-5080 Data");
  EXPECT_EQ(DataFileTitle(FileKindId::Buffer, "Save"), "Save XV-5080 Buffer Data File");
  EXPECT_EQ(DataFileTitle(FileKindId::System, "Load"), "Load XV-5080 System Data File");
  EXPECT_EQ(DataFileFilter(FileKindId::SinglePatch), "Single Patch (*.xvt)|*.xvt|");
}

TEST(StartupImages, MissingCopiesGiveZeroImagesSilently) {
  TempDir dir;
  MemoryImages images;
  // The five-byte buffer image shows that the images are replaced at full size.
  images.BuffImage.assign(5, 1);
  const StartupImages result = LoadStartupImages(dir.Path(), images);
  EXPECT_TRUE(result.warning.empty());
  // Missing copies are no error: both images come back zero-filled at full size with no warning.
  EXPECT_EQ(images.BuffImage, Bytes(kBuffImageSize, 0));
  EXPECT_EQ(images.UserImage, Bytes(kUserImageSize, 0));
}

TEST(StartupImages, ExitCopiesComeBackAtTheNextStart) {
  TempDir dir;
  MemoryImages images;
  images.BuffImage = Pattern(kBuffImageSize, 1);
  images.UserImage = Pattern(kUserImageSize, 2);
  ASSERT_EQ(SaveExitImages(dir.Path(), images), "");
  MemoryImages next;
  EXPECT_TRUE(LoadStartupImages(dir.Path(), next).warning.empty());
  EXPECT_EQ(next.BuffImage, images.BuffImage);
  EXPECT_EQ(next.UserImage, images.UserImage);
}

TEST(StartupImages, ABadCopyIsKeptAsideAndNotOverwrittenAtExit) {
  TempDir dir;
  const Bytes shortCopy = Pattern(1000, 4);
  Bytes highCopy = Pattern(kUserImageSize, 4);
  // One byte above 127 makes the full-length user copy bad. The buffer copy is bad by its length
  // alone.
  highCopy[5] = 0xC0;
  WriteBytes(dir / "buffxv5.dat", shortCopy);
  WriteBytes(dir / "userxv5.dat", highCopy);
  MemoryImages images;
  const StartupImages result = LoadStartupImages(dir.Path(), images);
  EXPECT_NE(result.warning.find("buffxv5.dat.bad"), std::string::npos) << result.warning;
  EXPECT_NE(result.warning.find("userxv5.dat.bad"), std::string::npos) << result.warning;
  // A bad copy yields a zero image, just as a missing one does.
  EXPECT_EQ(images.BuffImage, Bytes(kBuffImageSize, 0));
  EXPECT_EQ(images.UserImage, Bytes(kUserImageSize, 0));
  // Saving at exit writes fresh copies beside the .bad files, which keep their original bytes.
  ASSERT_EQ(SaveExitImages(dir.Path(), images), "");
  EXPECT_EQ(ReadBytes(dir / "buffxv5.dat.bad"), shortCopy);
  EXPECT_EQ(ReadBytes(dir / "userxv5.dat.bad"), highCopy);
  EXPECT_EQ(ReadBytes(dir / "buffxv5.dat").size(), kBuffImageSize);
}

TEST(SaveExitImages, AnEmptyImageWritesNothingAndKeepsTheOldCopy) {
  TempDir dir;
  WriteBytes(dir / "buffxv5.dat", Bytes{1, 2, 3});
  MemoryImages images;
  // An empty buffer image is skipped at exit. The user image, still at its default full size, is
  // written.
  images.BuffImage.clear();
  ASSERT_EQ(SaveExitImages(dir.Path(), images), "");
  EXPECT_EQ(ReadBytes(dir / "buffxv5.dat"), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadBytes(dir / "userxv5.dat").size(), kUserImageSize);
}

TEST(StartupImages, ACopyKeptElsewhereThroughALinkIsReadAndWrittenThere) {
  TempDir dir;
  std::filesystem::create_directory(dir / "disk");
  const Bytes user = Pattern(kUserImageSize, 6);
  WriteBytes(dir / "disk" / "user.dat", user);
  // userxv5.dat is a link to a file in another folder.
  std::filesystem::create_symlink(dir / "disk" / "user.dat", dir / "userxv5.dat");
  MemoryImages images;
  ASSERT_EQ(LoadStartupImages(dir.Path(), images).warning, "");
  EXPECT_EQ(images.UserImage, user);
  images.UserImage[10] = 0x11;
  ASSERT_EQ(SaveExitImages(dir.Path(), images), "");
  // The save writes through the link: the link stays, and its target gets the new bytes.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "userxv5.dat"));
  EXPECT_EQ(ReadBytes(dir / "disk" / "user.dat"), images.UserImage);
}

TEST(StartupImages, ACopyThatCannotBeReadSaysWhyAndIsNoMissingFile) {
  TempDir dir;
  // A link that points at itself cannot be opened, and the warning gives the system's loop error
  // text.
  std::filesystem::create_symlink("userxv5.dat", dir / "userxv5.dat");
  MemoryImages images;
  const StartupImages result = LoadStartupImages(dir.Path(), images);
  EXPECT_NE(result.warning.find("userxv5.dat could not be used (Too many levels of symbolic links)"), std::string::npos)
      << result.warning;
  // The link is kept aside, never written over.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "userxv5.dat.bad"));
}

TEST(SaveExitImages, AFailedWriteNamesEachFileAndKeepsTheOldCopies) {
  TempDir dir;
  WriteBytes(dir / "userxv5.dat", Bytes{1});
  WriteBytes(dir / "buffxv5.dat", Bytes{2});
  MemoryImages images;
  // Makes the folder unwritable where the platform allows it; otherwise the test is skipped.
  testing::RestrictedFolder readOnly(dir.Path());
  if (!readOnly.Problem().empty()) GTEST_SKIP() << readOnly.Problem();
  const std::string error = SaveExitImages(dir.Path(), images);
  const std::string because = ": cannot create a file in " + dir.Path().string() + ": Permission denied";
  // Both failures are reported, user first, on separate lines. The message shows that each save
  // first creates a new file in the folder, so the old copies stay whole.
  EXPECT_EQ(error, "userxv5.dat" + because + "\nbuffxv5.dat" + because);
  EXPECT_EQ(ReadBytes(dir / "userxv5.dat"), Bytes{1});
  EXPECT_EQ(ReadBytes(dir / "buffxv5.dat"), Bytes{2});
}

TEST(LoadDataFile, TellsWhyAFileCannotBeRead) {
  TempDir dir;
  std::filesystem::create_symlink("loop.xvt", dir / "loop.xvt");
  MemoryImages images;
  const LoadResult loop = LoadDataFile(dir / "loop.xvt", images, {});
  EXPECT_FALSE(loop.loaded);
  // The error is the reason alone: the system text for a link loop, or fixed words for a missing
  // file or a folder.
  EXPECT_EQ(loop.error, "Too many levels of symbolic links");
  EXPECT_EQ(LoadDataFile(dir / "none.xvt", images, {}).error, "file not found");
  EXPECT_EQ(LoadDataFile(dir.Path(), images, {}).error, "it is a folder");
}

TEST(DataFileProgramNames, ReadsTheNamesOfEveryProgram) {
  Bytes bank(256512, ' ');
  const std::string first = "Grand Piano ", last = "Last Patch  ";
  std::copy(first.begin(), first.end(), bank.begin());
  // Names are the first 12 bytes of each 2004-byte patch. The last patch, index 127, starts at
  // 2004 × 127 = 254508.
  std::copy(last.begin(), last.end(), bank.begin() + 2004 * 127);
  const auto groups = DataFileProgramNames(FileKindId::PatchBank, bank);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].names.size(), 128u);
  EXPECT_EQ(groups[0].names.front(), first);
  EXPECT_EQ(groups[0].names.back(), last);
  const auto user = DataFileProgramNames(FileKindId::UserData, Bytes(kUserImageSize, 'A'));
  // Each user-data group's count times the single length gives a bank length: 64 × 1581 = 101184,
  // 128 × 2004 = 256512, 4 × 17282 = 69128.
  ASSERT_EQ(user.size(), 3u);
  EXPECT_EQ(user[0].names.size(), 64u);
  EXPECT_EQ(user[1].names.size(), 128u);
  EXPECT_EQ(user[2].names.size(), 4u);
}

}  // namespace
}  // namespace brenmar
