/*
 * Tests librarian files. Each LibraryKind has a fixed record size and name length from FormatOf,
 * and a library file is its records back to back. Reading and writing accept only whole records of
 * seven-bit bytes. Record names, renames and display names are checked, as are the per-kind list
 * files that remember which libraries were open.
 */
#include "core/files/library_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

// A record of the kind's size filled with fill, whose name field holds name cut or padded with
// blanks.
Bytes Record(LibraryKind kind, Byte fill, std::string_view name) {
  Bytes record(FormatOf(kind).recordSize, fill);
  for (std::size_t i = 0; i < FormatOf(kind).nameLength; ++i) record[i] = i < name.size() ? name[i] : ' ';
  return record;
}

TEST(LibraryFiles, SavedRecordsLoadBackByteForByte) {
  for (const LibraryKind kind : kAllLibraryKinds) {
    SCOPED_TRACE(std::string(FormatOf(kind).extension));
    TempDir dir;
    const auto path = dir / ("lib." + std::string(FormatOf(kind).extension));
    const std::vector<Bytes> records = {Record(kind, 5, "Strings"), Record(kind, 0x7F, "Bass"), Record(kind, 0, "")};
    ASSERT_EQ(WriteLibraryFile(path, kind, records), "");
    // Three records written back to back, with no header.
    EXPECT_EQ(ReadBytes(path).size(), 3 * FormatOf(kind).recordSize);
    const LibraryRead read = ReadLibraryFile(path, kind);
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.records, records);
    EXPECT_EQ(LibraryRecordName(kind, read.records[1]).substr(0, 5), "Bass ");
  }
}

// What the user may hand a librarian: only whole records of seven-bit bytes are taken, and a
// refusal says why and gives no records at all.
TEST(LibraryFiles, AFileThatIsNotALibraryOfTheKindIsRefusedWithTheReason) {
  struct Case {
    const char* name;
    LibraryKind kind;
    Bytes bytes;
    const char* reason;
    std::size_t records;
  };
  // Two 193-byte rhythm tone records, with a 0x80 at index 200 inside the second one.
  Bytes high(2 * 193, 0);
  high[200] = 0x80;
  // Record sizes follow from these lengths: 418 is two MFX records of 209, 256512 is 128 patches
  // of 2004, and 2004 is no multiple of 193.
  const Case cases[] = {
      {"two MFX records", LibraryKind::Mfx, Bytes(418, 0), "", 2},
      {"one byte more", LibraryKind::Mfx, Bytes(419, 0), "not a whole number of records", 0},
      {"a single patch file is one record", LibraryKind::Patch, Bytes(2004, 0), "", 1},
      {"a patch bank is 128", LibraryKind::Patch, Bytes(256512, 0), "", 128},
      {"a patch for the rhythm tone librarian", LibraryKind::RhythmTone, Bytes(2004, 0), "not a whole number", 0},
      {"empty", LibraryKind::Patch, Bytes{}, "empty", 0},
      {"a byte above 127", LibraryKind::RhythmTone, high, "byte 200 is above 127", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "f", c.bytes);
    const LibraryRead read = ReadLibraryFile(dir / "f", c.kind);
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(read.error, "");
    } else {
      EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
    }
    EXPECT_EQ(read.records.size(), c.records);
    // Every file here exists, so none is reported missing. The absent file below sets missing and
    // still carries an error.
    EXPECT_FALSE(read.missing);
  }
  TempDir dir;
  const LibraryRead gone = ReadLibraryFile(dir / "gone.xpl", LibraryKind::Patch);
  EXPECT_TRUE(gone.missing);
  EXPECT_FALSE(gone.error.empty());
}

TEST(LibraryFiles, ARecordThatDoesNotFitIsNeverWritten) {
  TempDir dir;
  const auto path = dir / "keep.xrl";
  ASSERT_EQ(WriteLibraryFile(path, LibraryKind::RhythmTone, {Record(LibraryKind::RhythmTone, 1, "Kick")}), "");
  const Bytes before = ReadBytes(path);
  Bytes high = Record(LibraryKind::RhythmTone, 1, "Snare");
  high[20] = 0x90;
  // 192 bytes is one short of a rhythm tone record, so the whole write is refused.
  EXPECT_NE(WriteLibraryFile(path, LibraryKind::RhythmTone, {Record(LibraryKind::RhythmTone, 1, "x"), Bytes(192, 0)}), "");
  EXPECT_NE(WriteLibraryFile(path, LibraryKind::RhythmTone, {high}), "");
  // Both refusals leave the earlier file exactly as it was.
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(LibraryFiles, NamesOfLibrariesAndRecords) {
  EXPECT_EQ(LibraryDisplayName("/home/me/Pianos 2026.xpl"), "Pianos 2026");
  EXPECT_EQ(LibraryDisplayName("a.mfx"), "a");
  // The folder and extension are dropped, and a name without an extension gives an empty display
  // name.
  EXPECT_EQ(LibraryDisplayName("abc"), "");
  // A rename writes the name's bytes only, cut or padded with blanks.
  const Bytes patch = Record(LibraryKind::Patch, 9, "Old Name");
  const Bytes renamed = RenamedLibraryRecord(LibraryKind::Patch, patch, "Warm Pad 1");
  EXPECT_EQ(LibraryRecordName(LibraryKind::Patch, renamed), "Warm Pad 1  ");
  // Patch names take 12 bytes, and everything from byte 12 on is kept.
  EXPECT_EQ(Bytes(renamed.begin() + 12, renamed.end()), Bytes(patch.begin() + 12, patch.end()));
  EXPECT_EQ(LibraryRecordName(LibraryKind::Patch, RenamedLibraryRecord(LibraryKind::Patch, patch, "A name far too long")),
            "A name far t");
  const Bytes mfx = RenamedLibraryRecord(LibraryKind::Mfx, Record(LibraryKind::Mfx, 3, "x"), "Eleven Char");
  // MFX names take 80 bytes, so eleven letters get 69 blanks and byte 80 keeps the fill value 3.
  EXPECT_EQ(LibraryRecordName(LibraryKind::Mfx, mfx), "Eleven Char" + std::string(69, ' '));
  EXPECT_EQ(mfx[80], 3);
}

TEST(LibraryLists, TheOpenLibrariesSurviveARestart) {
  TempDir dir;
  const std::vector<std::string> paths = {"/music/Pads.xpl", "", "/music/Leads and Keys.xpl"};
  ASSERT_EQ(WriteLibraryList(dir.Path(), LibraryKind::Patch, paths), "");
  // The patch list lives in pch_lib.ini, one path per line ending in CRLF, with empty paths left
  // out.
  EXPECT_EQ(ReadText(dir / "pch_lib.ini"), "/music/Pads.xpl\r\n/music/Leads and Keys.xpl\r\n");
  const LibraryListRead read = ReadLibraryList(dir.Path(), LibraryKind::Patch);
  EXPECT_EQ(read.warning, "");
  EXPECT_EQ(read.paths, (std::vector<std::string>{"/music/Pads.xpl", "/music/Leads and Keys.xpl"}));
  // Nothing but new libraries: the list written last time stays.
  ASSERT_EQ(WriteLibraryList(dir.Path(), LibraryKind::Patch, {"", ""}), "");
  EXPECT_EQ(ReadLibraryList(dir.Path(), LibraryKind::Patch).paths.size(), 2u);
  // A kind with no list file gives no paths.
  EXPECT_TRUE(ReadLibraryList(dir.Path(), LibraryKind::Mfx).paths.empty());
}

TEST(LibraryLists, LinesAreReadAsTheyComeAndWrittenSoTheyReadBack) {
  // CRLF and LF both end a line, blank lines are skipped, and a last line with no ending is kept.
  EXPECT_EQ(ParseLibraryList("a.xpl\r\n\r\nb.xpl\nc.xpl"), (std::vector<std::string>{"a.xpl", "b.xpl", "c.xpl"}));
  EXPECT_TRUE(ParseLibraryList("").empty());
  // A path that would break its line is left out rather than written as two.
  const std::string text = LibraryListText({"x.mfx", "bad\npath.mfx", "y.mfx"});
  EXPECT_EQ(text, "x.mfx\r\ny.mfx\r\n");
  EXPECT_EQ(ParseLibraryList(text), (std::vector<std::string>{"x.mfx", "y.mfx"}));
}

}  // namespace
}  // namespace brenmar
