#include "core/files/recent_files.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteBytes;

namespace fs = std::filesystem;

std::vector<std::string> Names(const RecentFiles& recent) {
  std::vector<std::string> names;
  for (const fs::path& path : recent.Paths()) names.push_back(path.filename().string());
  return names;
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEightAndKeptBetweenRuns) {
  TempDir dir;
  RecentFiles recent;
  for (int i = 1; i <= 10; ++i) recent.Add(dir / ("f" + std::to_string(i) + ".xvt"));
  recent.Add(dir / "f5.xvt");  // used again: moves to the front
  EXPECT_EQ(Names(recent), (std::vector<std::string>{"f5.xvt", "f10.xvt", "f9.xvt", "f8.xvt", "f7.xvt", "f6.xvt",
                                                     "f4.xvt", "f3.xvt"}));
  ASSERT_EQ(recent.Save(dir.Path()), "");

  RecentFiles next;
  EXPECT_EQ(next.Load(dir.Path()), "");
  EXPECT_EQ(next.Paths(), recent.Paths());
  next.Remove(dir / "f10.xvt");
  EXPECT_EQ(next.Paths().size(), 7u);
}

TEST(RecentFiles, AMissingFileIsAnEmptyListAndDamagedLinesAreLeftOutAndSaid) {
  TempDir dir;
  RecentFiles recent;
  EXPECT_EQ(recent.Load(dir.Path()), "");
  EXPECT_TRUE(recent.Paths().empty());

  const std::string text = "/home/me/bank.xbt\r\nrelative/x.xvt\n\n/with\ttab.xvt\n/home/me/bank.xbt\n/home/me/kit.syx";
  WriteBytes(dir / "recent.txt", Bytes(text.begin(), text.end()));
  EXPECT_EQ(recent.Load(dir.Path()), "recent.txt: 2 lines name no file and were left out");
  EXPECT_EQ(Names(recent), (std::vector<std::string>{"bank.xbt", "kit.syx"}));
}

// A name the list file cannot hold on one line (a line break, a tab or another control
// character in it) is not remembered: the file stays one entry per line and reads back as it
// was written, without a warning.
TEST(RecentFiles, ANameWithALineBreakIsNotRememberedAndTheListRoundTrips) {
  TempDir dir;
  RecentFiles recent;
  recent.Add(dir / "first.xvt");
  recent.Add(dir / "two\nlines.xvt");
  recent.Add(dir / "carriage\rreturn.xvt");
  recent.Add(dir / "with\ttab.xvt");
  recent.Add(dir / "last one.xvt");
  EXPECT_EQ(Names(recent), (std::vector<std::string>{"last one.xvt", "first.xvt"}));
  ASSERT_EQ(recent.Save(dir.Path()), "");
  const std::string text = ReadText(dir / "recent.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
  RecentFiles next;
  EXPECT_EQ(next.Load(dir.Path()), "");
  EXPECT_EQ(next.Paths(), recent.Paths());
}

}  // namespace
}  // namespace brenmar
