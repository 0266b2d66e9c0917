/*
 * Tests for reading and writing brenmar.ini, a fifty-line layout: an [Editor] header, two reserved
 * lines, five values (MIDI in, MIDI out, keyboard index, keyboard activate, channel thru), a ninth
 * line kept as written, forty slot numbers, and the sample-name file path on line fifty.
 * ReadSettings returns a SettingsLoad holding the settings, a created flag and a warning.
 * WriteSettings writes a Settings back and returns an empty string on success. Each test writes
 * into a fresh TempDir, reads the file back and often writes it again, then compares exact text,
 * so CRLF ends, padding to fifty lines and the .bad copy are all checked byte for byte.
 */
#include "core/files/settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

// Writes the string's bytes exactly as they are, with no line-end conversion, so each test
// controls every CR and LF.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

// The file expected after a missing one is created: header, two empty reserved lines, five zeros,
// an empty ninth line, forty zeros and an empty path line, 1 + 2 + 5 + 1 + 40 + 1 = 50 lines, each
// ended by CRLF.
std::string DefaultFile() {
  std::string text = "[Editor]\r\n\r\n\r\n";
  for (int i = 0; i < 5; ++i) text += "0\r\n";
  text += "\r\n";
  for (int i = 0; i < 40; ++i) text += "0\r\n";
  text += "\r\n";
  return text;
}

// The cases fix what LeadingNumber returns: blanks before and inside the number are skipped ("1 2"
// gives 12), a sign is taken, 3.7 gives 4 while 2.5 gives 2, text after the number is ignored, no
// digits give 0, and a value past the int range is held at 2147483647.
TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    const char* line;
    int value;
  };
  const Case cases[] = {
      {" 3 ", 3}, {"3", 3}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-2", -2}, {"+5", 5},
      {"3.7", 4}, {"2.5", 2}, {"1 2", 12}, {".", 0}, {"-", 0}, {"\t7", 7}, {"99999999999", 2147483647},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.line), c.value) << '"' << c.line << '"';
}

TEST(Settings, MissingFileIsCreatedWithTheDefaults) {
  TempDir dir;
  // The directory is empty, so the file has to be created; that is reported without a warning, and
  // all fifty lines are kept as rawLines.
  const SettingsLoad load = ReadSettings(dir.Path());
  EXPECT_TRUE(load.created);
  EXPECT_TRUE(load.warning.empty());
  EXPECT_EQ(ReadText(dir / "brenmar.ini"), DefaultFile());
  EXPECT_EQ(load.settings.midiInIndex, 0);
  EXPECT_EQ(load.settings.rawLines.size(), 50u);
}

TEST(Settings, ShortFileReadsWhatItHasAndIsWrittenBackWhole) {
  TempDir dir;
  WriteText(dir / "brenmar.ini", "[Editor]\r\nx\r\ny\r\n 3 \r\n2\r\n");
  SettingsLoad load = ReadSettings(dir.Path());
  EXPECT_FALSE(load.created);
  EXPECT_EQ(load.settings.midiInIndex, 3);
  EXPECT_EQ(load.settings.midiOutIndex, 2);
  EXPECT_EQ(load.settings.keyboardIndex, 0);
  EXPECT_FALSE(load.settings.keyboardActivate);
  // Writing back keeps the reserved x and y, writes " 3 " as 3, and fills the missing lines with
  // default zeros and blanks; the 36 characters compared cover lines one to ten.
  ASSERT_TRUE(WriteSettings(dir.Path(), load.settings).empty());
  const std::string text = ReadText(dir / "brenmar.ini");
  EXPECT_EQ(text.substr(0, 36), std::string("[Editor]\r\nx\r\ny\r\n3\r\n2\r\n0\r\n0\r\n0\r\n\r\n0\r\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 50);
}

TEST(Settings, EveryValueAndReservedLineSurvivesRoundTrips) {
  TempDir dir;
  std::string text = "[Editor]\r\nreserved two\r\nreserved three\r\n1\r\n2\r\n3\r\n1\r\n1\r\nnine\r\n";
  for (int i = 0; i < 40; ++i) text += std::to_string(i) + "\r\n";
  text += "/home/user/samples.txt\r\n";
  WriteText(dir / "brenmar.ini", text);
  for (int cycle = 0; cycle < 3; ++cycle) {
    const SettingsLoad load = ReadSettings(dir.Path());
    ASSERT_TRUE(load.warning.empty());
    const Settings& s = load.settings;
    EXPECT_EQ(s.midiInIndex, 1);
    EXPECT_EQ(s.midiOutIndex, 2);
    EXPECT_EQ(s.keyboardIndex, 3);
    EXPECT_TRUE(s.keyboardActivate);
    EXPECT_TRUE(s.channelThru);
    // The forty numbers fill the slots in order, five to a slot as these checks show: slot 1's
    // patchMsb is the seventh number, 6, and slot 7's rhythmLsb is the last one, 39.
    EXPECT_EQ(s.slots[0].board, 0);
    EXPECT_EQ(s.slots[1].patchMsb, 6);
    EXPECT_EQ(s.slots[7].rhythmLsb, 39);
    EXPECT_EQ(s.sampleNameFile, "/home/user/samples.txt");
    ASSERT_TRUE(WriteSettings(dir.Path(), s).empty());
    EXPECT_EQ(ReadText(dir / "brenmar.ini"), text);
  }
}

TEST(Settings, LinesPastTheFiftiethAndBareLineFeedsAreAccepted) {
  TempDir dir;
  // Bare LF ends and sixty extra lines give 4 + 60 = 64 lines, all kept in rawLines; line fifty, a
  // "1", becomes the path.
  std::string text = "[Editor]\n\n\n4\n";
  for (int i = 0; i < 60; ++i) text += "1\n";
  WriteText(dir / "brenmar.ini", text);
  const SettingsLoad load = ReadSettings(dir.Path());
  EXPECT_TRUE(load.warning.empty());
  EXPECT_EQ(load.settings.midiInIndex, 4);
  EXPECT_EQ(load.settings.rawLines.size(), 64u);
  EXPECT_EQ(load.settings.sampleNameFile, "1");
}

// Whatever the user wrote below the fifty lines means nothing to the program but is theirs:
// it comes back unchanged after any number of writes.
TEST(Settings, NotesBelowTheFiftiethLineAreWrittenBackUnchanged) {
  TempDir dir;
  std::string text = DefaultFile();
  text.replace(text.find("[Editor]\r\n\r\n\r\n0\r\n"), 17, "[Editor]\r\n\r\n\r\n2\r\n");
  const std::string notes = "; my notes\r\nUM-ONE = studio B\r\n\r\n  indented, with = and ; 42\r\n";
  WriteText(dir / "brenmar.ini", text + notes);
  for (int cycle = 0; cycle < 2; ++cycle) {
    SettingsLoad load = ReadSettings(dir.Path());
    ASSERT_TRUE(load.warning.empty()) << load.warning;
    EXPECT_EQ(load.settings.midiInIndex, 2);
    load.settings.midiOutIndex = 1;
    ASSERT_TRUE(WriteSettings(dir.Path(), load.settings).empty());
    const std::string written = ReadText(dir / "brenmar.ini");
    EXPECT_EQ(written.substr(written.size() - notes.size()), notes);
    // The 50 setting lines plus the 4 note lines give 54 line feeds on every cycle.
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 54);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "brenmar.ini.bad"));
}

// A file that is text but not what this program writes: what can be read is used, the file as
// it was is kept as .bad, and the warning says so once; the next start finds a clean file.
TEST(Settings, AFileNotReadCleanlyIsKeptAsBadAndSaidOnce) {
  struct Case {
    const char* name;
    std::string text;
    const char* says;  // part of the warning
    int midiIn;        // what was read all the same
  };
  std::string numberWithText = DefaultFile();
  numberWithText.replace(numberWithText.find("[Editor]\r\n\r\n\r\n0\r\n0"), 18, "[Editor]\r\n\r\n\r\n3\r\n7 ports");
  const Case cases[] = {
      {"random text", "Dear diary,\ntoday I bought a synthesizer.\n", "line 1", 0},
      {"another header", "[Ports]\r\n\r\n\r\n1\r\n", "line 1", 1},
      {"a word for a port", "[Editor]\r\n\r\n\r\nUM-ONE\r\n", "line 4", 0},
      {"a number with text after it", numberWithText, "line 5", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteText(dir / "brenmar.ini", c.text);
    const SettingsLoad load = ReadSettings(dir.Path());
    EXPECT_NE(load.warning.find("brenmar.ini"), std::string::npos) << load.warning;
    EXPECT_NE(load.warning.find(c.says), std::string::npos) << load.warning;
    EXPECT_NE(load.warning.find("brenmar.ini.bad"), std::string::npos) << load.warning;
    EXPECT_EQ(load.settings.midiInIndex, c.midiIn);
    EXPECT_EQ(ReadText(dir / "brenmar.ini.bad"), c.text);
    // The closing write replaces the settings file, never the copy.
    ASSERT_TRUE(WriteSettings(dir.Path(), load.settings).empty());
    // The rewritten file reads without a warning and keeps the value, while the .bad copy is
    // neither overwritten nor joined by a second copy.
    const SettingsLoad again = ReadSettings(dir.Path());
    EXPECT_EQ(again.warning, "");
    EXPECT_EQ(again.settings.midiInIndex, c.midiIn);
    EXPECT_EQ(ReadText(dir / "brenmar.ini.bad"), c.text);
    EXPECT_FALSE(std::filesystem::exists(dir / "brenmar.ini.bad2"));
  }
}

// What the format allows is read without a word: short files, blanks around numbers, empty
// lines, fractions, signs.
TEST(Settings, TolerantReadingIsNoProblem) {
  // None of these may warn: a short file, LF ends with a sign, a tab and a fraction, a word on the
  // ninth line, an empty file, and a header with no line end.
  const std::string texts[] = {
      "[Editor]\r\nx\r\ny\r\n 3 \r\n2\r\n",
      "[Editor]\n\n\n-1\n\t+2.6 \n\n1\n0\nnine\n",
      "",
      "[Editor]",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    TempDir dir;
    WriteText(dir / "brenmar.ini", text);
    EXPECT_EQ(ReadSettings(dir.Path()).warning, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "brenmar.ini.bad"));
  }
}

TEST(Settings, BinaryFileIsKeptAsideAndDefaultsAreUsed) {
  TempDir dir;
  // A NUL, a 0xFF byte and a control character mean the file is not text, so nothing in it is
  // used.
  const Bytes garbage{'[', 0x00, 0xFF, 0x13, '\n', '7'};
  WriteBytes(dir / "brenmar.ini", garbage);
  const SettingsLoad load = ReadSettings(dir.Path());
  EXPECT_NE(load.warning.find("default settings"), std::string::npos) << load.warning;
  EXPECT_EQ(load.settings.midiInIndex, 0);
  EXPECT_EQ(testing::ReadBytes(dir / "brenmar.ini.bad"), garbage);  // nothing the user had is lost
  EXPECT_EQ(ReadText(dir / "brenmar.ini"), DefaultFile());
}

TEST(Settings, ValuesCannotBreakTheLineStructure) {
  TempDir dir;
  // Starts from the settings read out of empty text, then puts CR and LF into the path and a CR
  // into a raw line, leaving only two raw lines.
  Settings s = Settings::FromText("");
  s.sampleNameFile = "evil\r\n3\r\npath";
  s.rawLines = {"[Editor]", "two\rtwo"};
  ASSERT_TRUE(WriteSettings(dir.Path(), s).empty());
  const std::string text = ReadText(dir / "brenmar.ini");
  // The written file still has exactly 50 line ends, because the CR and LF are dropped from the
  // values; they read back as "evil3path" and "twotwo" instead of adding lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
  const Settings back = ReadSettings(dir.Path()).settings;
  EXPECT_EQ(back.sampleNameFile, "evil3path");
  EXPECT_EQ(back.rawLines[1], "twotwo");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 50);
}

}  // namespace
}  // namespace brenmar
