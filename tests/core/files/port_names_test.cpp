#include "core/files/port_names.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

TEST(ResolvePortIndex, FollowsTheRememberedName) {
  const std::vector<std::string> names{"Virtual XV-5080", "USB MIDI 1", "USB MIDI 1", "Keystation"};
  struct Case {
    int stored;
    std::string name;
    int expected;
  };
  const std::vector<Case> cases{
      {1, "", 1},                  // nothing remembered: the position stands
      {3, "Keystation", 3},        // still in place
      {0, "Keystation", 3},        // moved in the list
      {2, "USB MIDI 1", 2},        // two of the same name: keep the stored one
      {3, "USB MIDI 1", 1},        // moved: the first of that name
      {7, "Gone Device", 7},       // not present: the position stands (and falls back later)
  };
  for (const auto& c : cases) EXPECT_EQ(ResolvePortIndex(c.stored, c.name, names), c.expected) << c.name;
}

TEST(PortNames, RoundTripThroughTheFile) {
  const auto folder = std::filesystem::temp_directory_path() / "brenmar-port-names-test";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  EXPECT_EQ(ReadPortNames(folder).input, "");
  const PortNames names{"In: A", "Out\nB", "Kbd=C"};
  ASSERT_EQ(WritePortNames(folder, names), "");
  const PortNames read = ReadPortNames(folder);
  EXPECT_EQ(read.input, "In: A");
  EXPECT_EQ(read.output, "Out B");
  EXPECT_EQ(read.keyboard, "Kbd=C");
  std::filesystem::remove_all(folder);
}

// A file that is not what WritePortNames makes gives no names; it is kept as .bad and said.
// Empty lines and an empty file are no damage.
TEST(PortNames, ADamagedFileIsKeptAsBadAndSaid) {
  const auto folder = std::filesystem::temp_directory_path() / "brenmar-port-names-damaged-test";
  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"in=A\r\n", "line 1 is not [Ports]"},
      {"[Ports]\r\nin=A\r\nport B\r\n", "line 3 names no port"},
      {"[Ports]\r\nmidi=A\r\n", "line 2 names no port"},
      {std::string("[Ports]\r\nin=A\0\r\n", 15), "not a text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing::WriteBytes(folder / "brenmar-ports.ini", ByteView(reinterpret_cast<const Byte*>(c.text.data()), c.text.size()));
    std::string warning;
    const PortNames names = ReadPortNames(folder, &warning);
    EXPECT_EQ(names.input, "");
    EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
    EXPECT_NE(warning.find("brenmar-ports.ini.bad"), std::string::npos) << warning;
    EXPECT_EQ(testing::ReadText(folder / "brenmar-ports.ini.bad"), c.text);
  }
  for (const std::string text : {"", "\r\n[Ports]\r\n\r\nin=A\r\nout=\r\n"}) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing::WriteBytes(folder / "brenmar-ports.ini", ByteView(reinterpret_cast<const Byte*>(text.data()), text.size()));
    std::string warning;
    EXPECT_EQ(ReadPortNames(folder, &warning).input, text.empty() ? "" : "A");
    EXPECT_EQ(warning, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "brenmar-ports.ini.bad"));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace brenmar
