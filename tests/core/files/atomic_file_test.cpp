#include "core/files/atomic_file.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::ReadBytes;
using testing::TempDir;

TEST(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryBehind) {
  TempDir dir;
  const auto path = dir / "image.dat";
  ASSERT_EQ(WriteFileAtomically(path, Bytes{1, 2, 3}), "");
  ASSERT_EQ(WriteFileAtomically(path, Bytes{4, 5}), "");
  EXPECT_EQ(ReadBytes(path), (Bytes{4, 5}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(WriteFileAtomically, AFailedWriteLeavesTheOldFileIntact) {
  TempDir dir;
  const auto path = dir / "userxv5.dat";
  ASSERT_EQ(WriteFileAtomically(path, Bytes{7, 7, 7}), "");
  // A directory where the new file would have to go: the rename over it fails.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_NE(WriteFileAtomically(blocked, Bytes{1}), "");
  // A folder that does not exist: the temporary file cannot be created.
  EXPECT_NE(WriteFileAtomically(dir / "missing" / "x.dat", Bytes{1}), "");
  EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  // Nothing half-written is left lying around.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(ReadWholeFile, RefusesMissingOversizedAndFolders) {
  TempDir dir;
  EXPECT_TRUE(ReadWholeFile(dir / "none", 10).missing);
  testing::WriteBytes(dir / "big", Bytes(11, 0));
  const ReadResult big = ReadWholeFile(dir / "big", 10);
  EXPECT_FALSE(big.bytes);
  EXPECT_FALSE(big.missing);
  EXPECT_FALSE(big.error.empty());
  EXPECT_FALSE(ReadWholeFile(dir.Path(), 10).bytes);
  const ReadResult fits = ReadWholeFile(dir / "big", 11);
  ASSERT_TRUE(fits.bytes);
  EXPECT_EQ(fits.bytes->size(), 11u);
}

TEST(SetFileAside, NeverOverwritesAnEarlierCopy) {
  TempDir dir;
  testing::WriteBytes(dir / "a.dat", Bytes{1});
  EXPECT_EQ(SetFileAside(dir / "a.dat").filename(), "a.dat.bad");
  testing::WriteBytes(dir / "a.dat", Bytes{2});
  EXPECT_EQ(SetFileAside(dir / "a.dat").filename(), "a.dat.bad2");
  EXPECT_EQ(ReadBytes(dir / "a.dat.bad"), Bytes{1});
  EXPECT_EQ(ReadBytes(dir / "a.dat.bad2"), Bytes{2});
}

}  // namespace
}  // namespace brenmar
