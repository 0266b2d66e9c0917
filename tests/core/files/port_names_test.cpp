#include "core/files/port_names.h"

#include <gtest/gtest.h>

#include <fstream>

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

}  // namespace
}  // namespace brenmar
