#include "core/librarian/library_recovery.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

Bytes Record(LibraryKind kind, std::string_view name) {
  return RenamedLibraryRecord(kind, Bytes(FormatOf(kind).recordSize, 3), name);
}

// A run ended without being asked (SIGTERM) leaves copies of the changed libraries; the next
// run gets them back, the library of a file in its row, a new one at the top.
TEST(LibraryRecovery, ChangedLibrariesComeBackAtTheNextStart) {
  for (const LibraryKind kind : kAllLibraryKinds) {
    SCOPED_TRACE(std::string(FormatOf(kind).extension));
    TempDir dir;
    const auto file = dir / ("Mine." + std::string(FormatOf(kind).extension));
    ASSERT_EQ(WriteLibraryFile(file, kind, {Record(kind, "On Disk")}), "");
    std::vector<Bytes> edited;
    {
      LibrarySet set(kind);
      set.AddListPaths({file.string(), (dir / "Untouched.x").string()});
      set.Select(0);
      set.Rename(0, "Edited");
      set.Paste(-1, {Record(kind, "Added")});
      edited = set.Current()->records;
      set.New();
      set.Paste(-1, {Record(kind, "In New")});
      set.New();  // empty: nothing to keep
      ASSERT_EQ(WriteRecoveryCopies(dir.Path(), set), "");
    }
    // The file itself is as it was.
    EXPECT_EQ(ReadLibraryFile(file, kind).records, std::vector<Bytes>{Record(kind, "On Disk")});

    const RecoveryRead read = PendingRecovery(dir.Path(), kind);
    EXPECT_EQ(read.warning, "");
    ASSERT_EQ(read.libraries.size(), 2u);
    LibrarySet next(kind);
    next.AddListPaths({file.string(), (dir / "Untouched.x").string()});
    for (const RecoveredLibrary& library : read.libraries) next.AddRecovered(library.path, library.records);
    ASSERT_EQ(next.RowCount(), 3);
    EXPECT_EQ(next.Libraries()[0].name, FormatOf(kind).newName);
    EXPECT_EQ(next.Libraries()[0].records, std::vector<Bytes>{Record(kind, "In New")});
    EXPECT_EQ(next.Libraries()[1].path, file);
    EXPECT_EQ(next.Libraries()[1].records, edited);
    EXPECT_EQ(next.Changed().size(), 2u);
    // Selecting the recovered library keeps its records rather than reading the file.
    next.Select(1);
    EXPECT_EQ(next.Current()->records, edited);

    // Once saved or discarded, the copies go; the other librarians' stay.
    ClearRecovery(dir.Path(), kind);
    EXPECT_TRUE(PendingRecovery(dir.Path(), kind).libraries.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / kRecoveryFolder));
  }
}

TEST(LibraryRecovery, ANewWriteReplacesTheOldCopies) {
  TempDir dir;
  LibrarySet set(LibraryKind::Patch);
  set.New();
  set.Paste(-1, {Record(LibraryKind::Patch, "One")});
  set.New();
  set.Paste(-1, {Record(LibraryKind::Patch, "Two")});
  ASSERT_EQ(WriteRecoveryCopies(dir.Path(), set), "");
  LibrarySet mfx(LibraryKind::Mfx);
  mfx.New();
  mfx.Paste(-1, {Record(LibraryKind::Mfx, "Echo")});
  ASSERT_EQ(WriteRecoveryCopies(dir.Path(), mfx), "");
  set.Select(0);
  set.Remove();
  ASSERT_EQ(WriteRecoveryCopies(dir.Path(), set), "");
  const RecoveryRead read = PendingRecovery(dir.Path(), LibraryKind::Patch);
  ASSERT_EQ(read.libraries.size(), 1u);
  EXPECT_EQ(read.libraries[0].records, std::vector<Bytes>{Record(LibraryKind::Patch, "One")});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / kRecoveryFolder), {}), 4);  // 2 files, 2 indexes
  // Nothing changed any more: the patch copies go, the MFX copy stays.
  set.MarkAllSaved();
  ASSERT_EQ(WriteRecoveryCopies(dir.Path(), set), "");
  EXPECT_TRUE(PendingRecovery(dir.Path(), LibraryKind::Patch).libraries.empty());
  EXPECT_EQ(PendingRecovery(dir.Path(), LibraryKind::Mfx).libraries.size(), 1u);
}

// An index from outside (damaged, edited by hand) gives what can be read and says what not.
TEST(LibraryRecovery, ADamagedCopyIsLeftOutWithTheReason) {
  TempDir dir;
  std::filesystem::create_directories(dir / kRecoveryFolder);
  WriteBytes(dir / kRecoveryFolder / "good.xrl", Record(LibraryKind::RhythmTone, "Good"));
  WriteBytes(dir / kRecoveryFolder / "short.xrl", Bytes(100, 0));
  WriteBytes(dir / "outside.xrl", Record(LibraryKind::RhythmTone, "Outside"));
  const std::string index = "good.xrl\t/x/Good.xrl\r\nshort.xrl\t\r\n../outside.xrl\t\r\nno tab\r\n\r\ngone.xrl\t\r\n";
  WriteBytes(dir / kRecoveryFolder / "rhm_lib.ini", Bytes(index.begin(), index.end()));
  const RecoveryRead read = PendingRecovery(dir.Path(), LibraryKind::RhythmTone);
  ASSERT_EQ(read.libraries.size(), 1u);
  EXPECT_EQ(read.libraries[0].path, "/x/Good.xrl");
  EXPECT_NE(read.warning.find("short.xrl"), std::string::npos) << read.warning;
  EXPECT_NE(read.warning.find("gone.xrl"), std::string::npos) << read.warning;
  EXPECT_EQ(read.warning.find("outside"), std::string::npos) << read.warning;
}

// Closing with only a new library listed leaves the list file of last time as it was.
TEST(LibraryRecovery, AListOfNewLibrariesOnlyLeavesTheListFile) {
  TempDir dir;
  ASSERT_EQ(WriteLibraryList(dir.Path(), LibraryKind::Patch, {"/m/Pads.xpl", "/m/Keys.xpl"}), "");
  LibrarySet set(LibraryKind::Patch);
  set.New();
  set.Paste(-1, {Record(LibraryKind::Patch, "x")});
  ASSERT_EQ(WriteLibraryList(dir.Path(), LibraryKind::Patch, set.ListPaths()), "");
  EXPECT_EQ(ReadText(dir / "pch_lib.ini"), "/m/Pads.xpl\r\n/m/Keys.xpl\r\n");
}

}  // namespace
}  // namespace brenmar
