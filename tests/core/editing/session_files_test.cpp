/*
 * Checks that applying or loading a session data file refreshes the bank tables' user names and
 * patch categories, and only for the user areas that file kind covers. FileOf builds separate
 * images holding new names and cuts out the slice SliceFor gives for a kind. OldSession reads its
 * tables from old names, and ApplySessionDataFile writes the slice in; the names are then read
 * back through banks. A second test writes a complete file and a one-byte-short file to disk and
 * checks that LoadSessionDataFile refuses the short one without touching the names.
 */
#include "core/editing/session_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/editing/session.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;

// Pads with spaces, or truncates, to kNameLength, the form in which the bank tables return names.
std::string Padded(std::string name) {
  name.resize(kNameLength, ' ');
  return name;
}

// Writes the name, padded to kNameLength, at offset 0 of the slot's common block. Only UserPatch
// also gets a category byte right after the name.
void Rename(MemoryImages& images, Area area, int slot, const std::string& name, Byte category = 0) {
  Bytes bytes(name.begin(), name.end());
  bytes.resize(kNameLength, ' ');
  if (area == Area::UserPatch) bytes.push_back(category);
  PutBlockBytes(images, BlockRef{area, slot, kBlockCommon, 0}, 0, bytes);
}

// The bytes of a data file of `kind` cut from images whose user programs have new names.
Bytes FileOf(FileKindId kind, const EditContext& context) {
  auto images = std::make_unique<MemoryImages>();
  Rename(*images, Area::UserPatch, 7, "Loaded Pad", 29);
  Rename(*images, Area::UserRhythm, 2, "Loaded Kit");
  Rename(*images, Area::UserPerformance, 40, "Loaded Perf");
  Rename(*images, Area::Patch, kPatchModeSlot, "Temp Patch");
  // The slice gives the image, offset and length of the bytes a file of this kind holds; the
  // returned bytes are that range copied out.
  const ImageSlice slice = *SliceFor(kind, context);
  const Bytes& image = images->Of(slice.image);
  return Bytes(image.begin() + static_cast<std::ptrdiff_t>(slice.offset),
               image.begin() + static_cast<std::ptrdiff_t>(slice.offset + slice.length));
}

// A session in Patch mode whose tables name the user programs from its own user image.
std::unique_ptr<Session> OldSession() {
  auto session = std::make_unique<Session>();
  session->edit.EditMode = Mode::Patch;
  Rename(session->images, Area::UserPatch, 7, "Old Pad", 3);
  Rename(session->images, Area::UserRhythm, 2, "Old Kit");
  Rename(session->images, Area::UserPerformance, 40, "Old Perf");
  // Reads the tables from the images now, so every later check sees the old names until a file
  // replaces them.
  session->banks.ReadUserNames(session->images);
  return session;
}

TEST(SessionFiles, AFileThatChangesTheUserImageRenamesTheUserPrograms) {
  struct Case {
    FileKindId kind;
    bool patches, rhythmSets, performances;
  };
  // Each row says which of the three user name tables a kind should refresh: UserData refreshes
  // all three, each bank kind only its own, and a single patch or the buffer none.
  const Case cases[] = {
      {FileKindId::UserData, true, true, true},          {FileKindId::PatchBank, true, false, false},
      {FileKindId::RhythmBank, false, true, false},      {FileKindId::PerformanceBank, false, false, true},
      {FileKindId::SinglePatch, false, false, false},    {FileKindId::Buffer, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(FileKindInfo(c.kind).name));
    const auto session = OldSession();
    // Passing session->edit cuts the slice in the session's own Patch mode, matching what
    // ApplySessionDataFile expects of the bytes.
    const LoadResult result = ApplySessionDataFile(*session, FileOf(c.kind, session->edit));
    ASSERT_TRUE(result.loaded) << result.error;
    EXPECT_EQ(session->banks.PatchName(0, 7), Padded(c.patches ? "Loaded Pad" : "Old Pad"));
    // 29 is the category written into the loaded image and 3 the one in the old session, so this
    // also checks the category moves with the name.
    EXPECT_EQ(session->banks.PatchCategory(0, 7), c.patches ? 29 : 3);
    EXPECT_EQ(session->banks.RhythmName(0, 2), Padded(c.rhythmSets ? "Loaded Kit" : "Old Kit"));
    EXPECT_EQ(session->banks.PerformanceName(0, 40), Padded(c.performances ? "Loaded Perf" : "Old Perf"));
  }
}

TEST(SessionFiles, AFileOnDiskRenamesAndARefusedOneChangesNothing) {
  const auto session = OldSession();
  const fs::path folder = fs::temp_directory_path() / "brenmar_session_files";
  fs::create_directories(folder);
  const fs::path good = folder / "bank.xbt";
  const fs::path bad = folder / "short.xbt";
  const Bytes bytes = FileOf(FileKindId::PatchBank, session->edit);
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  // Writes every byte but the last, so the file's size no longer matches a patch bank.
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size() - 1));

  // The refused file is tried first, so the unchanged old name shows that a refusal writes
  // nothing.
  const LoadResult refused = LoadSessionDataFile(*session, bad);
  EXPECT_FALSE(refused.loaded);
  EXPECT_EQ(session->banks.PatchName(0, 7), Padded("Old Pad"));
  const LoadResult loaded = LoadSessionDataFile(*session, good);
  EXPECT_TRUE(loaded.loaded) << loaded.error;
  EXPECT_EQ(session->banks.PatchName(0, 7), Padded("Loaded Pad"));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace brenmar
