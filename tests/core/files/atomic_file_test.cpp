/*
 * Checks the file helpers. WriteFileAtomically writes a temporary beside the target and renames it
 * over, following links, keeping permissions, shortening temporary names to fit and removing
 * temporaries left by killed writes. CheckFileWritable says why a path cannot be written without
 * creating anything, and ReadWholeFile reads under a size limit and tells a missing file from an
 * unreadable one. SetFileAside moves a file to an unused .bad name. Writes and checks return an
 * empty text on success, and each test gets its own TempDir.
 */
#include "core/files/atomic_file.h"

#include <gtest/gtest.h>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "support/restricted_folder.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;

using testing::ReadBytes;
using testing::RestrictedFolder;
using testing::TempDir;

// Error texts are matched by a part rather than in full.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
  // The folder holds an entry, so the rename cannot replace it, and the end of the test checks
  // that it is still there.
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_NE(WriteFileAtomically(blocked, Bytes{1}), "");
  // A folder that does not exist: the temporary file cannot be created.
  EXPECT_NE(WriteFileAtomically(dir / "missing" / "x.dat", Bytes{1}), "");
  // Neither failed write touched the earlier file.
  EXPECT_EQ(ReadBytes(path), (Bytes{7, 7, 7}));
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  // Nothing half-written is left lying around.
  int files = 0;
  // Only regular files are counted, so the blocked folder is left out, and a count of one means no
  // temporary stayed behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(WriteFileAtomically, WritesThroughLinksAndKeepsThem) {
  struct LinkCase {
    const char* what;
    // Makes the link (dir / "userxv5.dat") and returns the file it must end at.
    fs::path (*make)(const fs::path& dir);
  };
  // Each case makes userxv5.dat a link in its own way. The write must reach the file at the end of
  // the chain and keep every link, even when that file does not exist yet.
  const LinkCase cases[] = {
      {"relative link", [](const fs::path& dir) {
         fs::create_directory(dir / "real");
         testing::WriteBytes(dir / "real" / "image.dat", Bytes{9});
         fs::create_symlink(fs::path("real") / "image.dat", dir / "userxv5.dat");
         return dir / "real" / "image.dat";
       }},
      {"absolute link", [](const fs::path& dir) {
         testing::WriteBytes(dir / "elsewhere.dat", Bytes{9});
         fs::create_symlink(dir / "elsewhere.dat", dir / "userxv5.dat");
         return dir / "elsewhere.dat";
       }},
      {"link to a link", [](const fs::path& dir) {
         testing::WriteBytes(dir / "final.dat", Bytes{9});
         fs::create_symlink("final.dat", dir / "middle.dat");
         fs::create_symlink("middle.dat", dir / "userxv5.dat");
         return dir / "final.dat";
       }},
      {"link to a file not yet there", [](const fs::path& dir) {
         fs::create_symlink("later.dat", dir / "userxv5.dat");
         return dir / "later.dat";
       }},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path target = c.make(dir.Path());
    ASSERT_EQ(WriteFileAtomically(dir / "userxv5.dat", Bytes{1, 2, 3}), "");
    // The link itself is not replaced: it is still a link, and reading through it gives the new
    // bytes.
    EXPECT_TRUE(fs::is_symlink(dir / "userxv5.dat"));
    EXPECT_EQ(ReadBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadBytes(dir / "userxv5.dat"), (Bytes{1, 2, 3}));
    // No temporary file is left beside the link or the target.
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
      // Temporary names contain .tmp, so no entry anywhere under the folder may contain it.
      EXPECT_FALSE(Contains(entry.path().filename().string(), ".tmp")) << entry.path();
    }
  }
}

TEST(WriteFileAtomically, ALoopOfLinksIsRefusedAndLeftAsItWas) {
  // Two links that point at each other have no end. The write is refused with a message containing
  // circle, and a.dat still points at b.dat.
  TempDir dir;
  fs::create_symlink("b.dat", dir / "a.dat");
  fs::create_symlink("a.dat", dir / "b.dat");
  const std::string error = WriteFileAtomically(dir / "a.dat", Bytes{1});
  EXPECT_TRUE(Contains(error, "circle")) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "a.dat"));
  EXPECT_EQ(fs::read_symlink(dir / "a.dat"), "b.dat");
}

TEST(WriteFileAtomically, TheNewFileKeepsTheOldOnesPermissions) {
  TempDir dir;
  const auto path = dir / "brenmar.ini";
  ASSERT_EQ(WriteFileAtomically(path, std::string("a")), "");
  // Read and write for the owner and read for the group, set on the file between the two writes.
  const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path, chosen, fs::perm_options::replace);
  ASSERT_EQ(WriteFileAtomically(path, std::string("b")), "");
  // The file renamed in carries the permissions of the one it replaced.
  EXPECT_EQ(fs::status(path).permissions(), chosen);
  EXPECT_EQ(testing::ReadText(path), "b");
}

TEST(WriteFileAtomically, AReadOnlyFolderNamesTheFolderAndNoTemporaryFile) {
  TempDir dir;
  testing::WriteBytes(dir / "userxv5.dat", Bytes{7});
  RestrictedFolder readOnly(dir.Path());
  // Skipped when RestrictedFolder reports that it could not take the rights away.
  if (!readOnly.Problem().empty()) GTEST_SKIP() << readOnly.Problem();
  const std::string error = WriteFileAtomically(dir / "userxv5.dat", Bytes{1});
  // The error names the folder and not the temporary file.
  EXPECT_TRUE(Contains(error, "cannot create a file in " + dir.Path().string())) << error;
  EXPECT_FALSE(Contains(error, ".tmp")) << error;
  EXPECT_EQ(ReadBytes(dir / "userxv5.dat"), Bytes{7});
}

TEST(CheckFileWritable, TellsWhyBeforeAnythingIsWritten) {
  TempDir dir;
  fs::create_directory(dir / "folder");
  fs::create_directory(dir / "locked");
  testing::WriteBytes(dir / "plain", Bytes{1});
  fs::create_symlink("plain", dir / "link");
  fs::create_symlink("loop", dir / "loop");
  // A case with an empty reason must pass, and any other case must return a text containing its
  // reason. A missing parent, a folder, a file used as a folder, a loop of links, a device and a
  // locked folder each get their own message.
  struct Case {
    fs::path path;
    std::string reason;  // empty: writable
  };
  const Case cases[] = {
      {dir / "new.xv5", ""},
      {dir / "plain", ""},
      {dir / "link", ""},
      {dir / "missing" / "new.xv5", "the folder " + (dir / "missing").string() + " does not exist"},
      {dir / "folder", "it is a folder"},
      {dir / "plain" / "new.xv5", (dir / "plain").string() + " is not a folder"},
      {dir / "loop", "circle"},
      {"/dev/null", "it is not a regular file"},
      {dir / "locked" / "new.xv5", "the folder " + (dir / "locked").string() + " cannot be written: "},
  };
  RestrictedFolder readOnly(dir / "locked");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // The locked-folder case is skipped when the folder could not be restricted.
    if (c.path.parent_path() == dir / "locked" && !readOnly.Problem().empty()) continue;
    const std::string problem = CheckFileWritable(c.path);
    if (c.reason.empty()) {
      EXPECT_EQ(problem, "");
    } else {
      EXPECT_TRUE(Contains(problem, c.reason)) << problem;
    }
  }
  // Asking leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 5);
  // The five entries are folder, locked, plain, link and loop, and new.xv5 was never created.
  EXPECT_FALSE(fs::exists(dir / "new.xv5"));
}

TEST(ReadWholeFile, TellsAMissingFileFromOneThatCannotBeRead) {
  TempDir dir;
  fs::create_symlink("self", dir / "self");
  fs::create_symlink("nowhere.dat", dir / "dangling");
  fs::create_directory(dir / "closed");
  testing::WriteBytes(dir / "closed" / "inside.dat", Bytes{1});
  struct Case {
    const char* what;
    fs::path path;
    bool missing;
    std::string reason;
  };
  // Missing is true only for an absent file, whether named directly or at the end of a link. A
  // loop, a folder and a file in a folder without entry rights are read failures, each with its
  // own text.
  const Case cases[] = {
      {"missing", dir / "none", true, "file not found"},
      {"link to nothing", dir / "dangling", true, "it is a link to nowhere.dat, which does not exist"},
      {"loop of links", dir / "self", false, "Too many levels of symbolic links"},
      {"folder", dir.Path(), false, "it is a folder"},
      {"in a folder that may not be entered", dir / "closed" / "inside.dat", false, "Permission denied"},
  };
  // With perms::none the folder cannot even be entered, so inside.dat cannot be opened.
  RestrictedFolder closed(dir / "closed", fs::perms::none);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path.parent_path() == dir / "closed" && !closed.Problem().empty()) continue;
    // In every case no bytes are returned, whatever missing says.
    const ReadResult read = ReadWholeFile(c.path, 100);
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read.missing, c.missing);
    EXPECT_TRUE(Contains(read.error, c.reason)) << read.error;
  }
}

TEST(ReadWholeFile, RefusesMissingOversizedAndFolders) {
  TempDir dir;
  EXPECT_TRUE(ReadWholeFile(dir / "none", 10).missing);
  testing::WriteBytes(dir / "big", Bytes(11, 0));
  // The limit is inclusive: 11 bytes against a limit of 10 is an error and not a missing file,
  // while a limit of 11 reads them.
  const ReadResult big = ReadWholeFile(dir / "big", 10);
  EXPECT_FALSE(big.bytes);
  EXPECT_FALSE(big.missing);
  EXPECT_FALSE(big.error.empty());
  // A folder gives no bytes either.
  EXPECT_FALSE(ReadWholeFile(dir.Path(), 10).bytes);
  const ReadResult fits = ReadWholeFile(dir / "big", 11);
  ASSERT_TRUE(fits.bytes);
  EXPECT_EQ(fits.bytes->size(), 11u);
}

// The images are read into the storage they already have: no second buffer at start-up. A file
// that is refused before it is opened leaves the storage as it was.
TEST(ReadWholeFile, ReadsIntoTheStorageGiven) {
  TempDir dir;
  testing::WriteBytes(dir / "three", Bytes{1, 2, 3});
  Bytes storage(10, 9);
  const Byte* held = storage.data();
  // Three bytes fit in a storage of ten, and the result uses the same buffer cut to three bytes.
  const ReadResult read = ReadWholeFile(dir / "three", 10, storage);
  ASSERT_TRUE(read.bytes);
  EXPECT_EQ(*read.bytes, (Bytes{1, 2, 3}));
  EXPECT_EQ(read.bytes->data(), held);
  // A missing file and a folder are refused before opening, so the storage keeps its four sevens.
  for (const fs::path& refused : {dir / "none", dir.Path()}) {
    SCOPED_TRACE(refused.string());
    Bytes kept(4, 7);
    EXPECT_FALSE(ReadWholeFile(refused, 10, kept).bytes);
    EXPECT_EQ(kept, Bytes(4, 7));
  }
  Bytes small(2, 5);
  // Storage smaller than the file is grown to hold it.
  const ReadResult grown = ReadWholeFile(dir / "three", 10, small);
  ASSERT_TRUE(grown.bytes);
  EXPECT_EQ(*grown.bytes, (Bytes{1, 2, 3}));
}

// Every name the system takes can be written: the temporary name beside it is shortened so
// that it fits as well, also where a character of several bytes would be cut.
TEST(WriteFileAtomically, NamesUpToTheSystemsLimitAreWritten) {
  TempDir dir;
  std::vector<std::string> names;
  // A temporary adds 13 bytes, a dot, eight hex digits and .tmp. A 242-byte name therefore gives
  // exactly 255, and from 243 on the name has to be cut.
  for (std::size_t length : {242u, 243u, 250u, 254u, 255u}) names.push_back(std::string(length - 4, 'n') + ".xvs");
  std::string accented;
  while (accented.size() + 2 <= 251) accented += "\xc3\xa9";  // é, two bytes each: 250 bytes
  // Cutting this name to 242 bytes keeps the a and 241 bytes of pairs, which splits the last
  // two-byte character.
  names.push_back("a" + accented + ".xvs");                     // 255 bytes
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const auto path = dir / name;
    // The second write renames over a file that already exists.
    ASSERT_EQ(WriteFileAtomically(path, Bytes{1, 2}), "");
    ASSERT_EQ(WriteFileAtomically(path, Bytes{3}), "");
    EXPECT_EQ(ReadBytes(path), Bytes{3});
  }
  // One entry per name means no shortened temporary was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), static_cast<std::ptrdiff_t>(names.size()));
}

#if defined(__unix__) || defined(__APPLE__)
// A write that was killed leaves its temporary file; the next write of the same file removes
// it. Temporaries of other files, other people's files and a write still going on stay.
TEST(WriteFileAtomically, TemporariesOfAKilledWriteGoWithTheNextWrite) {
  TempDir dir;
  const std::string longName = std::string(250, 'L') + ".xvs";
  ASSERT_EQ(WriteFileAtomically(dir / "bank.xbt", Bytes{1}), "");
  ASSERT_EQ(WriteFileAtomically(dir / longName, Bytes{1}), "");
  // What a killed write leaves: temporaries as the writer names them, nobody writing them.
  const std::vector<std::string> leftovers = {"bank.xbt.0badc0de.tmp", "bank.xbt.12345678.tmp"};
  // Each of these breaks the pattern: a word instead of hex digits, another file's name, seven or
  // nine digits, no .tmp, or an extra leading letter.
  const std::vector<std::string> others = {"bank.xbt.notes.tmp", "other.xbt.12345678.tmp", "bank.xbt.1234567.tmp",
                                           "bank.xbt.123456789.tmp", "bank.xbt.bad", "xbank.xbt.12345678.tmp"};
  for (const auto& name : leftovers) testing::WriteBytes(dir / name, Bytes{9});
  for (const auto& name : others) testing::WriteBytes(dir / name, Bytes{8});
  // A write of the same file going on in another process: its temporary is locked.
  const auto busy = dir / "bank.xbt.aaaaaaaa.tmp";
  testing::WriteBytes(busy, Bytes{7});
  const int busyFd = ::open(busy.c_str(), O_RDONLY);
  ASSERT_GE(busyFd, 0);
  // An exclusive, non-blocking flock marks this temporary as in use, and the cleanup must leave a
  // locked one where it is.
  ASSERT_EQ(::flock(busyFd, LOCK_EX | LOCK_NB), 0);

  ASSERT_EQ(WriteFileAtomically(dir / "bank.xbt", Bytes{2}), "");
  for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(dir / name)) << name;
  for (const auto& name : others) EXPECT_TRUE(fs::exists(dir / name)) << name;
  EXPECT_TRUE(fs::exists(busy));
  ::close(busyFd);

  // The same for a name so long that its temporaries are shortened.
  ASSERT_EQ(WriteFileAtomically(dir / longName, Bytes{2}), "");
  const std::size_t before = static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {}));
  // The shortened stem is the first 242 bytes (255 minus 13), so this leftover matches the name
  // the writer itself would choose.
  const std::string stem = longName.substr(0, 255 - 13);
  testing::WriteBytes(dir / (stem + ".fedcba98.tmp"), Bytes{9});
  ASSERT_EQ(WriteFileAtomically(dir / longName, Bytes{3}), "");
  EXPECT_FALSE(fs::exists(dir / (stem + ".fedcba98.tmp")));
  // The count is back to what it was before the leftover was added.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {})), before);
  EXPECT_EQ(ReadBytes(dir / longName), Bytes{3});
}
#endif

TEST(SetFileAside, NeverOverwritesAnEarlierCopy) {
  TempDir dir;
  testing::WriteBytes(dir / "a.dat", Bytes{1});
  // The first copy set aside takes the .bad name.
  EXPECT_EQ(SetFileAside(dir / "a.dat").filename(), "a.dat.bad");
  testing::WriteBytes(dir / "a.dat", Bytes{2});
  // With a.dat.bad already taken, the next copy gets a.dat.bad2 and both keep their bytes.
  EXPECT_EQ(SetFileAside(dir / "a.dat").filename(), "a.dat.bad2");
  EXPECT_EQ(ReadBytes(dir / "a.dat.bad"), Bytes{1});
  EXPECT_EQ(ReadBytes(dir / "a.dat.bad2"), Bytes{2});
}

}  // namespace
}  // namespace brenmar
