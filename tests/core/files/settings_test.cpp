#include "core/files/settings.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
}

std::string DefaultFile() {
  std::string text = "[Editor]\r\n\r\n\r\n";
  for (int i = 0; i < 5; ++i) text += "0\r\n";
  text += "\r\n";
  for (int i = 0; i < 40; ++i) text += "0\r\n";
  text += "\r\n";
  return text;
}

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
  std::string text = "[Editor]\n\n\n4\n";
  for (int i = 0; i < 60; ++i) text += "1\n";
  WriteText(dir / "brenmar.ini", text);
  const SettingsLoad load = ReadSettings(dir.Path());
  EXPECT_TRUE(load.warning.empty());
  EXPECT_EQ(load.settings.midiInIndex, 4);
  EXPECT_EQ(load.settings.rawLines.size(), 50u);
  EXPECT_EQ(load.settings.sampleNameFile, "1");
}

TEST(Settings, BinaryFileIsKeptAsideAndDefaultsAreUsed) {
  TempDir dir;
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
  Settings s = Settings::FromText("");
  s.sampleNameFile = "evil\r\n3\r\npath";
  s.rawLines = {"[Editor]", "two\rtwo"};
  ASSERT_TRUE(WriteSettings(dir.Path(), s).empty());
  const std::string text = ReadText(dir / "brenmar.ini");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 50);
  const Settings back = ReadSettings(dir.Path()).settings;
  EXPECT_EQ(back.sampleNameFile, "evil3path");
  EXPECT_EQ(back.rawLines[1], "twotwo");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 50);
}

}  // namespace
}  // namespace brenmar
