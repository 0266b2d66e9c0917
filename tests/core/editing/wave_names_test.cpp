/*
 * Checks the internal wave name table. Wave numbers are looked up by NameOf, a text list loaded by
 * LoadText replaces names line by line, and LoadFromFolder reads int_waves.txt from a folder. A
 * load that fails returns a message and keeps the names held before it, while a missing file
 * returns an empty message.
 */
#include "core/editing/wave_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace brenmar {
namespace {

// Number 0 gives the dash line. A number with no built-in name, such as 4, shows its four digits
// alone, and anything outside 0..1083 gives an empty string.
TEST(IntWaveNames, KnownNamesAndNumbers) {
  const IntWaveNames names;
  EXPECT_EQ(names.NameOf(0), "--------------");
  EXPECT_EQ(names.NameOf(1), "0001 StGrand pA L");
  EXPECT_EQ(names.NameOf(3), "0003 StGrand pB L");
  EXPECT_EQ(names.NameOf(4), "0004");
  EXPECT_EQ(names.NameOf(1083), "1083 REV Metro");
  EXPECT_EQ(names.NameOf(1084), "");
  EXPECT_EQ(names.NameOf(-1), "");
}

TEST(IntWaveNames, ReadsAUserList) {
  IntWaveNames names;
  // Line n names wave n. A leading four-digit number is not added twice, and a blank third line
  // leaves wave 3 as it was.
  EXPECT_EQ(names.LoadText("Piano A\r\n0002 Piano B\r\n\r\nFourth\r\n\r\n"), "");
  EXPECT_EQ(names.NameOf(1), "0001 Piano A");
  EXPECT_EQ(names.NameOf(2), "0002 Piano B");
  EXPECT_EQ(names.NameOf(3), "0003 StGrand pB L");  // an empty line keeps what was there
  EXPECT_EQ(names.NameOf(4), "0004 Fourth");
}

TEST(IntWaveNames, RefusesABadListAndKeepsItsNames) {
  // This builds 1084 lines, one more than waves 1..1083 can take.
  const std::string tooMany = [] {
    std::string text;
    for (int i = 0; i < 1084; ++i) text += "W\n";
    return text;
  }();
  // Each text here is refused: an empty text, only blank lines, a control character in a name, too
  // many lines and an over-long name.
  const char* bad[] = {"", "\n\n", "Good\nBad\x01name\n", tooMany.c_str(),
                       "A name far longer than any wave name could ever be written\n"};
  for (const char* text : bad) {
    IntWaveNames names;
    const std::string error = names.LoadText(text);
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(names.NameOf(1), "0001 StGrand pA L");
  }
}

TEST(IntWaveNames, FileInTheDataFolder) {
  const auto folder = std::filesystem::temp_directory_path() / "brenmar_int_waves_test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  IntWaveNames names;
  EXPECT_EQ(names.LoadFromFolder(folder), "");  // missing: nothing to say
  std::ofstream(folder / "int_waves.txt", std::ios::binary) << "Alpha\nBeta\n";
  EXPECT_EQ(names.LoadFromFolder(folder), "");
  EXPECT_EQ(names.NameOf(2), "0002 Beta");
  // Three NUL bytes make a list that fails to load, and the error names the file.
  std::ofstream(folder / "int_waves.txt", std::ios::binary) << std::string("\0\0\0", 3);
  const std::string error = names.LoadFromFolder(folder);
  EXPECT_NE(error.find("int_waves.txt"), std::string::npos) << error;
  EXPECT_EQ(names.NameOf(2), "0002 Beta");
  // A file whose status cannot even be read is no missing file.
  std::filesystem::remove(folder / "int_waves.txt");
  // The link points at itself, so reading its status fails and the system's loop error is
  // returned.
  std::filesystem::create_symlink("int_waves.txt", folder / "int_waves.txt");
  const std::string loop = names.LoadFromFolder(folder);
  EXPECT_NE(loop.find("Too many levels of symbolic links"), std::string::npos) << loop;
  EXPECT_EQ(names.NameOf(2), "0002 Beta");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brenmar
