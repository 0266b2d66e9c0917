/*
 * Tests for LibrarySet, the list of libraries of one LibraryKind, with a current row and the
 * records of the current library. Records are fixed-size buffers named with RenamedLibraryRecord,
 * and WithRecords makes a new current library holding R0, R1 and so on. Paste, Copy, Delete,
 * Rename and Filter work on record numbers in the current library, while New, AddFile,
 * AddListPaths, Select, Remove and Save manage the rows. Changed lists the libraries whose records
 * differ from their file, and MarkAllSaved clears it; many tests call it first so that only the
 * command under test counts.
 */
#include "core/librarian/library_set.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Fills a whole record of the kind's size with one byte, then writes the name into its name field.
Bytes Record(LibraryKind kind, std::string_view name, Byte fill = 1) {
  Bytes record(FormatOf(kind).recordSize, fill);
  return RenamedLibraryRecord(kind, record, name);
}

std::string NameOf(LibraryKind kind, const Bytes& record) {
  std::string name = LibraryRecordName(kind, record);
  // Names are stored padded with spaces, so trailing blanks are cut before comparing; an all-blank
  // name becomes empty, because npos + 1 wraps to 0.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// A new library current, holding records named "R0", "R1", ... (or the names given).
LibrarySet WithRecords(LibraryKind kind, int count) {
  LibrarySet set(kind);
  // New makes an empty library current, and Paste with -1 (no current record) appends the records
  // in order.
  set.New();
  std::vector<Bytes> records;
  for (int i = 0; i < count; ++i) records.push_back(Record(kind, "R" + std::to_string(i)));
  set.Paste(-1, records);
  return set;
}

std::vector<std::string> Names(const LibrarySet& set) {
  std::vector<std::string> names;
  for (const Bytes& record : set.Current()->records) names.push_back(NameOf(set.Kind(), record));
  return names;
}

std::vector<Bytes> Named(LibraryKind kind, std::initializer_list<const char*> names) {
  std::vector<Bytes> records;
  for (const char* name : names) records.push_back(Record(kind, name));
  return records;
}

TEST(LibrarySet, FilesAreTakenByWholeRecordsOnly) {
  struct Case {
    LibraryKind kind;
    std::size_t length;
    std::size_t records;  // 0: refused
  };
  // The record sizes follow from these cases: 6012 bytes are 3 patch records of 2004 each and
  // 256512 are 128 of them, 386 are 2 rhythm-tone records of 193, and 418 are 2 MFX records of
  // 209; one byte more, or an empty file, is refused.
  const Case cases[] = {
      {LibraryKind::Patch, 6012, 3},        {LibraryKind::Patch, 6013, 0},
      {LibraryKind::Patch, 256512, 128},    {LibraryKind::RhythmTone, 386, 2},
      {LibraryKind::RhythmTone, 387, 0},    {LibraryKind::Mfx, 418, 2},
      {LibraryKind::Mfx, 419, 0},           {LibraryKind::Mfx, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, " + std::string(FormatOf(c.kind).extension));
    TempDir dir;
    const auto path = dir / ("lib." + std::string(FormatOf(c.kind).extension));
    WriteBytes(path, Bytes(c.length, 0x20));
    LibrarySet set(c.kind);
    set.New();
    // AddFile puts the file's row above the new library, so row 0 is the file, named from its
    // stem.
    set.AddFile(path);
    ASSERT_EQ(set.RowCount(), 2);
    EXPECT_EQ(set.Libraries()[0].name, "lib");
    // Selecting reads the file; a refused file still becomes current with no records and not
    // loaded, and it is not reported missing because the file is there.
    const SelectResult result = set.Select(0);
    EXPECT_EQ(set.CurrentRow(), 0);
    EXPECT_EQ(set.Current()->records.size(), c.records);
    EXPECT_EQ(result.ok, c.records > 0);
    if (c.records == 0) {
      EXPECT_NE(result.error.find(path.string() + " Not Loaded."), std::string::npos) << result.error;
      EXPECT_FALSE(set.Current()->loaded);
      EXPECT_FALSE(result.missing);
    }
    // Neither reading a file nor an empty new library counts as a change.
    EXPECT_TRUE(set.Changed().empty());
  }
}

// The paste rules: before the current record, unless the library is empty or the current
// record is its last (or none is current): then at the end. The pasted rows end up selected.
TEST(LibrarySet, PasteInsertsBeforeTheCurrentRecordOrAppends) {
  struct Case {
    const char* name;
    int count;
    int current;
    int first, last;
  };
  // With row 3 current, A goes to 3 and B to 4, pushing the old rows down; with row 9, the last,
  // they are appended as 10 and 11, as they also are with no current row or with row 0 of a
  // one-record library.
  const Case cases[] = {
      {"row 3 of 10", 10, 3, 3, 4},
      {"row 0 of 10", 10, 0, 0, 1},
      {"row 8 of 10, one before the last", 10, 8, 8, 9},
      {"the last row", 10, 9, 10, 11},
      {"no current row", 10, -1, 10, 11},
      {"empty library", 0, -1, 0, 1},
      {"a one-record library", 1, 0, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibrarySet set = WithRecords(LibraryKind::Patch, c.count);
    // Clears the change mark so that Changed counts only the paste.
    set.MarkAllSaved();
    const PastedRange range = set.Paste(c.current, Named(LibraryKind::Patch, {"A", "B"}));
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    const std::vector<std::string> names = Names(set);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(c.count + 2));
    EXPECT_EQ(names[static_cast<std::size_t>(c.first)], "A");
    EXPECT_EQ(names[static_cast<std::size_t>(c.last)], "B");
    EXPECT_EQ(set.Changed().size(), 1u);
  }
  // Records of another librarian's size never go in.
  LibrarySet set = WithRecords(LibraryKind::RhythmTone, 2);
  // Patch-sized records in a rhythm-tone library give an empty range and leave the two records
  // alone.
  EXPECT_TRUE(set.Paste(0, Named(LibraryKind::Patch, {"A"})).Empty());
  EXPECT_EQ(set.Current()->records.size(), 2u);
}

TEST(LibrarySet, CopyTakesTheRowsAscendingWhicheverWayTheyWereSelected) {
  const LibrarySet set = WithRecords(LibraryKind::Mfx, 10);
  struct Case {
    int current, end;
    std::vector<std::string> names;
  };
  // Span takes the current row and the far end of the selection in either order, so (6, 3) and (3,
  // 6) give the same four records; (-1, -1) gives none.
  const Case cases[] = {
      {6, 3, {"R3", "R4", "R5", "R6"}},  // rows 7 to 4, made upwards
      {3, 6, {"R3", "R4", "R5", "R6"}},
      {4, 1, {"R1", "R2", "R3", "R4"}},  // rows 5 to 2
      {9, 9, {"R9"}},
      {-1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " to " + std::to_string(c.end));
    std::vector<std::string> copied;
    for (const Bytes& record : set.Copy(LibrarySet::Span(c.current, c.end))) copied.push_back(NameOf(LibraryKind::Mfx, record));
    EXPECT_EQ(copied, c.names);
  }
}

TEST(LibrarySet, DeleteRemovesTheRecordsAndSaysWhichBecomesCurrent) {
  struct Case {
    const char* name;
    int count;
    std::vector<int> numbers;
    std::vector<std::string> left;
    int current;
  };
  // In these cases the new current row is the lowest deleted number, or the last remaining row if
  // that number is gone: deleting 3 and 4 of five gives 2. Deleting everything gives -1, and
  // numbers outside the library delete nothing and give 0.
  const Case cases[] = {
      {"a middle block", 5, {1, 2}, {"R0", "R3", "R4"}, 1},
      {"the last rows", 5, {3, 4}, {"R0", "R1", "R2"}, 2},
      {"scattered, unordered", 5, {4, 0, 2}, {"R1", "R3"}, 0},
      {"everything", 2, {0, 1}, {}, -1},
      {"numbers outside the library", 2, {7, -1}, {"R0", "R1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LibrarySet set = WithRecords(LibraryKind::RhythmTone, c.count);
    set.MarkAllSaved();
    EXPECT_EQ(set.Delete(c.numbers), c.current);
    EXPECT_EQ(Names(set), c.left);
    // A new library left without records has nothing to lose.
    const bool changed = c.left.size() != static_cast<std::size_t>(c.count) && !c.left.empty();
    EXPECT_EQ(set.Changed().size(), changed ? 1u : 0u);
  }
}

TEST(LibrarySet, RenameKeepsTheRecordInItsPlaceAndOnlyItsName) {
  struct Case {
    LibraryKind kind;
    const char* name;
    std::string stored;
  };
  // Names are fixed-width and padded with spaces, then cut to their width: 12 characters for patch
  // and rhythm tone, so "Far Too Long A Name" keeps "Far Too Long", and 80 for MFX, which is 11 +
  // 69 blanks.
  const Case cases[] = {
      {LibraryKind::Patch, "Warm Pad", "Warm Pad    "},
      {LibraryKind::Patch, "Far Too Long A Name", "Far Too Long"},
      {LibraryKind::RhythmTone, "Kick", "Kick        "},
      {LibraryKind::Mfx, "Eleven Char", "Eleven Char" + std::string(69, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The only record of a one-record library stays the only one.
    LibrarySet set = WithRecords(c.kind, 1);
    const Bytes before = set.Current()->records[0];
    set.MarkAllSaved();
    ASSERT_TRUE(set.Rename(0, c.name));
    ASSERT_EQ(set.Current()->records.size(), 1u);
    const Bytes& after = set.Current()->records[0];
    EXPECT_EQ(LibraryRecordName(c.kind, after), c.stored);
    const std::size_t nameLength = FormatOf(c.kind).nameLength;
    // Every byte after the name field must equal the record as it was before the rename.
    EXPECT_EQ(Bytes(after.begin() + static_cast<std::ptrdiff_t>(nameLength), after.end()),
              Bytes(before.begin() + static_cast<std::ptrdiff_t>(nameLength), before.end()));
    EXPECT_EQ(set.Changed().size(), 1u);
    // A one-record library has no row 1, so this rename is refused.
    EXPECT_FALSE(set.Rename(1, "x"));
  }
  // The same name again is no change.
  LibrarySet set = WithRecords(LibraryKind::Patch, 1);
  set.MarkAllSaved();
  // Renaming R0 to R0 leaves the record unchanged, so Changed stays empty.
  set.Rename(0, "R0");
  EXPECT_TRUE(set.Changed().empty());
}

// A filtered grid shows some records; the commands get their record numbers.
TEST(LibrarySet, AFilterGivesRecordNumbersThatTheCommandsActOn) {
  LibrarySet set(LibraryKind::Patch);
  set.New();
  set.Paste(-1, Named(LibraryKind::Patch, {"Grand Piano", "Strings", "E.Piano 2", "Bass", "piano pad"}));
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  // Filter finds the text anywhere in the name regardless of case and returns record numbers;
  // empty text gives every record, and "s" finds Strings and Bass but none of the piano names.
  const Case cases[] = {
      {"piano", {0, 2, 4}}, {"PIANO", {0, 2, 4}}, {"", {0, 1, 2, 3, 4}}, {"organ", {}}, {"s", {1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(set.Filter(c.text), c.numbers);
  }
  // Rows 1 and 2 of the filtered grid are records 2 and 4.
  const std::vector<int> shown = set.Filter("piano");
  const std::vector<int> chosen{shown[1], shown[2]};
  std::vector<std::string> copied;
  for (const Bytes& record : set.Copy(chosen)) copied.push_back(NameOf(LibraryKind::Patch, record));
  EXPECT_EQ(copied, (std::vector<std::string>{"E.Piano 2", "piano pad"}));
  // Deleting records 2 and 4 leaves three records, so "bass" now filters to record 2, which is the
  // number Rename takes.
  set.Delete(chosen);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"Grand Piano", "Strings", "Bass"}));
  set.Rename(set.Filter("bass")[0], "Fretless");
  EXPECT_EQ(Names(set), (std::vector<std::string>{"Grand Piano", "Strings", "Fretless"}));
}

TEST(LibrarySet, TheListNewAddRemoveAndTheListFile) {
  LibrarySet set(LibraryKind::RhythmTone);
  // A list file with blank lines between its paths: one row per path, files not read yet.
  set.AddListPaths(ParseLibraryList("/a/Kits.xrl\r\n\r\n\r\n/b/Toms.xrl\r\n\r\n"));
  ASSERT_EQ(set.RowCount(), 2);
  EXPECT_EQ(set.Libraries()[0].name, "Kits");
  EXPECT_EQ(set.Libraries()[1].name, "Toms");
  EXPECT_FALSE(set.Libraries()[0].loaded);
  EXPECT_EQ(set.CurrentRow(), -1);
  EXPECT_FALSE(set.CanRemove());  // no row selected

  // New inserts its empty library at row 0 with the kind's new name and no path, and its id is
  // above those of the listed rows; ListPaths leaves it out because it has no path.
  const int id = set.New();
  EXPECT_EQ(set.CurrentRow(), 0);
  EXPECT_EQ(set.Current()->name, "New Rhythm Tone Library");
  EXPECT_TRUE(set.Current()->path.empty());
  EXPECT_GT(id, set.Libraries()[1].id);
  EXPECT_EQ(set.ListPaths(), (std::vector<std::string>{"/a/Kits.xrl", "/b/Toms.xrl"}));

  EXPECT_TRUE(set.CanRemove());
  // Removing the new library leaves no current library, and the two listed rows remain.
  EXPECT_TRUE(set.Remove());
  EXPECT_EQ(set.RowCount(), 2);
  EXPECT_EQ(set.Current(), nullptr);
  set.Select(1);
  ASSERT_TRUE(set.Remove());
  // The last one cannot go.
  set.Select(0);
  EXPECT_FALSE(set.CanRemove());
  EXPECT_FALSE(set.Remove());
  EXPECT_EQ(set.RowCount(), 1);
  // Ids only grow, whatever was removed.
  EXPECT_GT(set.New(), id);
  // A set starts without rows; only New or adding files gives it any.
  EXPECT_EQ(LibrarySet(LibraryKind::Mfx).Libraries().size(), 0u);
  LibrarySet mfx(LibraryKind::Mfx);
  mfx.New();
  EXPECT_EQ(mfx.Current()->name, "New MFX Library");
}

// A file that went away since the list was written is never fatal: its row stays, marked
// missing, and it loads once the file is back.
TEST(LibrarySet, AVanishedFileKeepsItsRow) {
  TempDir dir;
  const auto path = dir / "Pads.xpl";
  LibrarySet set(LibraryKind::Patch);
  set.AddListPaths({path.string()});
  // Selecting a row whose file is absent fails with missing set and a "Can't find" message, shows
  // no records, and keeps both the row and its path in the list.
  const SelectResult result = set.Select(0);
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.missing);
  EXPECT_EQ(result.error, "Can't find \r\n" + path.string());
  ASSERT_EQ(set.RowCount(), 1);
  EXPECT_TRUE(set.Current()->missing);
  EXPECT_TRUE(set.Current()->records.empty());
  EXPECT_EQ(set.ListPaths(), std::vector<std::string>{path.string()});
  // Once the file exists, selecting the same row again reads it.
  ASSERT_EQ(WriteLibraryFile(path, LibraryKind::Patch, Named(LibraryKind::Patch, {"Back"})), "");
  EXPECT_TRUE(set.Select(0).ok);
  EXPECT_FALSE(set.Current()->missing);
  EXPECT_EQ(Names(set), std::vector<std::string>{"Back"});
}

TEST(LibrarySet, SaveWritesTheRecordsAndTheRowTakesTheNewFile) {
  TempDir dir;
  LibrarySet set = WithRecords(LibraryKind::Mfx, 3);
  ASSERT_EQ(set.Changed().size(), 1u);
  const auto path = dir / "Delays.mfx";
  // Saving writes the current library, names its row from the file stem, points the row at the
  // file, clears Changed and adds the path to the list.
  ASSERT_EQ(set.Save(path), "");
  EXPECT_EQ(set.Current()->name, "Delays");
  EXPECT_EQ(set.Current()->path, path);
  EXPECT_TRUE(set.Changed().empty());
  EXPECT_EQ(set.ListPaths(), std::vector<std::string>{path.string()});
  // The file holds the records one after another, with nothing before, between or after them.
  Bytes expected;
  for (const Bytes& record : set.Current()->records) expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(ReadBytes(path), expected);
  // An empty library has nothing to save; a folder that is not there is refused.
  LibrarySet empty(LibraryKind::Mfx);
  empty.New();
  EXPECT_NE(empty.Save(dir / "empty.mfx"), "");
  // A failed save leaves the row's path as it was.
  EXPECT_NE(set.Save(dir / "no such folder" / "x.mfx"), "");
  EXPECT_EQ(set.Current()->path, path);
}

// What the exit question asks about: libraries whose records differ from their file. A new
// library without records has nothing to lose.
TEST(LibrarySet, ChangedLibraries) {
  TempDir dir;
  const auto path = dir / "Kit.xrl";
  ASSERT_EQ(WriteLibraryFile(path, LibraryKind::RhythmTone, Named(LibraryKind::RhythmTone, {"Kick", "Snare"})), "");
  LibrarySet set(LibraryKind::RhythmTone);
  set.New();
  EXPECT_TRUE(set.Changed().empty());
  set.AddFile(path);
  set.Select(0);
  EXPECT_TRUE(set.Changed().empty());
  // Pasting into the file's library marks it changed under its stem, Kit; row 1 is then the new
  // library, pushed down by AddFile, and pasting there makes two changed libraries.
  set.Paste(0, Named(LibraryKind::RhythmTone, {"Hat"}));
  ASSERT_EQ(set.Changed().size(), 1u);
  EXPECT_EQ(set.Changed()[0]->name, "Kit");
  set.Select(1);
  set.Paste(-1, Named(LibraryKind::RhythmTone, {"Clap"}));
  EXPECT_EQ(set.Changed().size(), 2u);
  set.MarkAllSaved();
  EXPECT_TRUE(set.Changed().empty());
}

}  // namespace
}  // namespace brenmar
