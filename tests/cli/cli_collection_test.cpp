/*
 * Runs the collection command of the command-line tool against banks of random patches written
 * into temporary folders. Each test's collection lives in its own home folder. The tests cover
 * import, the dupes report, tags, notes and favourites, and search with its JSON and line output.
 * They also check export to syx and library files, the exit codes and messages of refused calls,
 * and the rebuilding of a damaged database. The fixture's helpers prepend the command and the home
 * option, add --json to searches, and find a sound's id by its exact name.
 */
#include "app/cli_collection.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

#include "core/collection/collection.h"
#include "core/collection/sound_units.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/files/library_files.h"
#include "core/files/syx_files.h"
#include "core/memory/address_map.h"
#include "support/temp_dir.h"

// After the core's headers: a settings member is called "slots".
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/cli/cli_json.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;
using testing::Cli;
using testing::CliRun;
using testing::JsonArrayOf;
using testing::Str;
using testing::TempDir;

// Right after the name in the common block, the first block of a patch.
constexpr std::size_t kCategoryByte = 12;

// A patch of random 7-bit bytes under a name, with no category, as a bank file holds it.
Bytes RandomPatch(std::mt19937& random, const std::string& name) {
  // Every byte is masked to 7 bits. The name field is then written over with the name, padded with
  // spaces, and the category byte is zeroed.
  Bytes bytes(SoundLength(SoundKind::Patch));
  for (Byte& b : bytes) b = static_cast<Byte>(random() & 0x7F);
  for (std::size_t i = 0; i < SoundNameLength(SoundKind::Patch); ++i) {
    bytes[i] = static_cast<Byte>(i < name.size() ? name[i] : ' ');
  }
  bytes[kCategoryByte] = 0;
  return bytes;
}

// A patch bank file with the patches in user patches 1..n, the slots after them zero.
Bytes PatchBankFile(const std::vector<Bytes>& patches) {
  MemoryImages images;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    // Patch i goes into user patch slot i. Slots not written stay zero in the fresh image, and the
    // bank is the image's patch-bank slice.
    PutImageBytes(images.UserImage, SlotImageOffset(Area::UserPatch, static_cast<int>(i)), patches[i]);
  }
  const auto slice = SliceFor(FileKindId::PatchBank, EditContext{});
  return GetImageBytes(images.UserImage, slice->offset, slice->length);
}

// 128 random patches named "Filler NNN", `named` first in their slots.
std::vector<Bytes> Bank(std::uint32_t seed, const std::vector<std::string>& named = {}) {
  // A fixed seed makes each bank the same in every run. Different seeds give different bytes, so
  // their patches are not duplicates of each other.
  std::mt19937 random(seed);
  std::vector<Bytes> patches;
  for (int i = 0; i < 128; ++i) {
    char filler[16];
    // The names run from "Filler 001" to "Filler 128", which fits the 16-byte buffer with its
    // terminator.
    std::snprintf(filler, sizeof filler, "Filler %03d", i + 1);
    patches.push_back(RandomPatch(random, i < static_cast<int>(named.size()) ? named[i] : filler));
  }
  return patches;
}


class CliCollectionTest : public ::testing::Test {
 protected:
  // brenmar-cli collection ARGS... --home HOME.
  CliRun Run(std::vector<std::string> args) {
    // The command and --home are added around the arguments, so each test works only in its own
    // collection.
    args.insert(args.begin(), "collection");
    args.push_back("--home");
    args.push_back(home_.Path().string());
    return Cli(args);
  }
  // The JSON rows of a search.
  QJsonArray Search(std::vector<std::string> args) {
    args.insert(args.begin(), "search");
    args.push_back("--json");
    // A search is expected to succeed. Its rows come from the JSON the run prints.
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, 0) << run.err;
    return JsonArrayOf(run);
  }
  std::vector<std::string> Names(const QJsonArray& rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(Str(row.toObject()["name"]));
    return names;
  }
  std::int64_t IdOf(const std::string& name) {
    // A search by the name can also find names that only contain it, so only an exact match gives
    // the id. With no match, the test fails and 0 is returned.
    for (const auto& row : Search({name})) {
      if (Str(row.toObject()["name"]) == name) return row.toObject()["id"].toInteger();
    }
    ADD_FAILURE() << "no sound " << name;
    return 0;
  }
  fs::path WriteBank(const std::string& file, const std::vector<Bytes>& patches) {
    const fs::path path = files_ / file;
    // Names such as "copies/bank-copy.xbt" need their subfolder made first.
    fs::create_directories(path.parent_path());
    testing::WriteBytes(path, PatchBankFile(patches));
    return path;
  }

  TempDir home_;
  TempDir files_;
};

TEST_F(CliCollectionTest, TheSameBankTwiceAndARenamedCopyAreOneSoundEachWithThreePlaces) {
  const std::vector<Bytes> patches = Bank(1);
  const fs::path bank = WriteBank("bank.xbt", patches);
  WriteBank("copies/bank-copy.xbt", patches);
  std::vector<Bytes> renamed = patches;
  const std::string newName = "Renamed Five";
  // The start of the fifth patch's name is overwritten and its other bytes stay as they were. It
  // is therefore the same sound as "Filler 005" under another name.
  std::copy(newName.begin(), newName.end(), renamed[4].begin());
  WriteBank("copies/renamed.xbt", renamed);

  // Importing the same file a second time must not add places.
  for (int run = 0; run < 2; ++run) {
    const CliRun import = Run({"import", bank.string()});
    EXPECT_EQ(import.code, 0) << import.err;
  }
  const CliRun folder = Run({"import", (files_.Path() / "copies").string()});
  ASSERT_EQ(folder.code, 0) << folder.out << folder.err;
  // Both files of the folder appear in the progress on the error stream.
  EXPECT_NE(folder.err.find("2/2 files"), std::string::npos) << folder.err;

  const QJsonArray rows = Search({"--kind", "patch"});
  // The three files hold the same 128 sounds, so each sound has one place in each file and no
  // more.
  ASSERT_EQ(rows.size(), 128);
  for (const auto& value : rows) {
    const QJsonObject row = value.toObject();
    EXPECT_EQ(row["places"].toInt(), 3) << Str(row["name"]);
    // The renamed sound carries both names, whichever of them the row shows; every other sound has
    // one name.
    EXPECT_EQ(row["names"].toInt(), Str(row["name"]) == newName || Str(row["name"]) == "Filler 005" ? 2 : 1)
        << Str(row["name"]);
  }

  const CliRun dupes = Run({"dupes", "--json"});
  ASSERT_EQ(dupes.code, 0) << dupes.err;
  const QJsonArray groups = JsonArrayOf(dupes);
  // Every sound is found in three places, so every one of the 128 forms a group.
  ASSERT_EQ(groups.size(), 128);
  bool sawRenamed = false;
  for (const auto& value : groups) {
    const QJsonObject group = value.toObject();
    std::set<std::string> sources;
    for (const auto& place : group["places"].toArray()) sources.insert(Str(place.toObject()["source"]));
    EXPECT_EQ(sources, (std::set<std::string>{bank.string(), (files_.Path() / "copies/bank-copy.xbt").string(),
                                               (files_.Path() / "copies/renamed.xbt").string()}));
    std::set<std::string> names;
    for (const auto& name : group["names"].toArray()) names.insert(Str(name));
    if (names.contains(newName)) {
      sawRenamed = true;
      EXPECT_EQ(names, (std::set<std::string>{"Filler 005", newName}));
    }
  }
  EXPECT_TRUE(sawRenamed);

  // The lines name each sound with its places.
  const CliRun lines = Run({"dupes"});
  EXPECT_NE(lines.out.find("\"Renamed Five\": 2 names, 3 places"), std::string::npos) << lines.out;
  // The renamed copy's fifth patch is reported as its user slot 005.
  EXPECT_NE(lines.out.find((files_.Path() / "copies/renamed.xbt").string() + " USER:005"), std::string::npos)
      << lines.out;
}

TEST_F(CliCollectionTest, SearchFindsByWordsPartsOfWordsTagsNotesAndKind) {
  std::vector<Bytes> patches = Bank(2, {"Warm Pad", "Cold Pad", "Warm Lead", "Warm Bass"});
  // The first two patches get a category; the others keep 0.
  patches[0][kCategoryByte] = patches[1][kCategoryByte] = 29;  // Soft Pad
  WriteBank("bank.xbt", patches);
  std::mt19937 random(3);
  std::vector<Bytes> tones;
  for (const std::string name : {"Warm Kick", "Snare"}) {
    Bytes tone(SoundLength(SoundKind::RhythmTone));
    for (Byte& b : tone) b = static_cast<Byte>(random() & 0x7F);
    // The name field is filled with spaces before the name is copied in, so "Snare" carries no
    // random bytes after it.
    std::fill_n(tone.begin(), SoundNameLength(SoundKind::RhythmTone), Byte{' '});
    std::copy(name.begin(), name.end(), tone.begin());
    tones.push_back(tone);
  }
  // An empty string from WriteLibraryFile means the file was written.
  ASSERT_EQ(WriteLibraryFile(files_.Path() / "kit.xrl", LibraryKind::RhythmTone, tones), "");
  const CliRun import = Run({"import", files_.Path().string()});
  ASSERT_EQ(import.code, 0) << import.out << import.err;

  ASSERT_EQ(Run({"tag", std::to_string(IdOf("Warm Lead")), "solo"}).code, 0);
  ASSERT_EQ(Run({"tag", std::to_string(IdOf("Cold Pad")), "solo"}).code, 0);
  ASSERT_EQ(Run({"note", std::to_string(IdOf("Cold Pad")), "icy", "strings"}).code, 0);

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> names;  // in the order printed
  };
  // The cases show matching without regard to case, on parts of words ("ar" finds "Snare"), with
  // every word required, and on tags and notes. Kinds and categories are accepted in several
  // spellings. Rows come in name order.
  const std::vector<Case> cases = {
      {{"warm"}, {"Warm Bass", "Warm Kick", "Warm Lead", "Warm Pad"}},
      {{"ar"}, {"Snare", "Warm Bass", "Warm Kick", "Warm Lead", "Warm Pad"}},
      {{"PAD"}, {"Cold Pad", "Warm Pad"}},
      {{"warm", "pad"}, {"Warm Pad"}},
      {{"warm", "--kind", "rhythm-tone"}, {"Warm Kick"}},
      {{"--kind", "rhythm tones"}, {"Snare", "Warm Kick"}},
      {{"warm", "--kind", "patch"}, {"Warm Bass", "Warm Lead", "Warm Pad"}},
      {{"--tag", "solo"}, {"Cold Pad", "Warm Lead"}},
      {{"--tag", "solo", "warm"}, {"Warm Lead"}},
      {{"sol"}, {"Cold Pad", "Warm Lead"}},
      {{"icy"}, {"Cold Pad"}},
      {{"--category", "soft pad"}, {"Cold Pad", "Warm Pad"}},
      {{"--category", "29", "warm"}, {"Warm Pad"}},
      {{"--category", "Soft-Pad", "--tag", "solo"}, {"Cold Pad"}},
      {{"nothing-like-it"}, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(Names(Search(c.args)), c.names) << shown;
  }

  // The JSON of one sound: what the user gave it and what the file said.
  const QJsonArray cold = Search({"icy"});
  ASSERT_EQ(cold.size(), 1);
  const QJsonObject row = cold[0].toObject();
  EXPECT_EQ(Str(row["kind"]), "patch");
  EXPECT_EQ(row["category"].toInt(), 29);
  EXPECT_EQ(Str(row["categoryText"]), "Soft Pad");
  EXPECT_EQ(row["tags"].toArray(), QJsonArray{"solo"});
  EXPECT_EQ(Str(row["note"]), "icy strings");
  EXPECT_EQ(row["places"].toInt(), 1);
  EXPECT_EQ(row["favourite"].toBool(), false);

  // --limit keeps the first rows in name order.
  EXPECT_EQ(Names(Search({"warm", "--limit", "2"})), (std::vector<std::string>{"Warm Bass", "Warm Kick"}));

  // The lines: id, kind, name, category, tags, places.
  const CliRun lines = Run({"search", "cold"});
  ASSERT_EQ(lines.code, 0) << lines.err;
  std::istringstream fields(lines.out);
  std::string id, kind, name1, name2;
  // The fields are split at whitespace, so the two-word name takes two reads.
  fields >> id >> kind >> name1 >> name2;
  EXPECT_EQ(id, std::to_string(IdOf("Cold Pad")));
  EXPECT_EQ(kind, "patch");
  EXPECT_EQ(name1 + " " + name2, "Cold Pad");
  EXPECT_NE(lines.out.find("  Soft Pad  solo  1 place\n"), std::string::npos) << lines.out;
  // The sound comes out as a single line.
  EXPECT_EQ(std::count(lines.out.begin(), lines.out.end(), '\n'), 1) << lines.out;

  // A tag taken away no longer finds the sound.
  ASSERT_EQ(Run({"tag", std::to_string(IdOf("Warm Lead")), "solo", "--remove"}).code, 0);
  EXPECT_EQ(Names(Search({"--tag", "solo"})), std::vector<std::string>{"Cold Pad"});
}

// More sounds than one page of the database: every one listed once, in name order.
TEST_F(CliCollectionTest, ALongSearchListsEverySoundOnce) {
  // Seeds 20 to 23 give four banks with different bytes, so all 512 patches are new sounds.
  for (std::uint32_t seed = 20; seed < 24; ++seed) WriteBank("bank" + std::to_string(seed) + ".xbt", Bank(seed));
  const CliRun import = Run({"import", files_.Path().string()});
  ASSERT_EQ(import.code, 0) << import.err;
  EXPECT_NE(import.out.find("4 files read: 512 sounds (512 new"), std::string::npos) << import.out;
  const QJsonArray rows = Search({"filler"});
  ASSERT_EQ(rows.size(), 512);
  std::set<std::int64_t> ids;
  std::vector<std::string> names;
  for (const auto& value : rows) {
    ids.insert(value.toObject()["id"].toInteger());
    names.push_back(Str(value.toObject()["name"]));
  }
  // 512 distinct ids mean no row was repeated or lost between pages.
  EXPECT_EQ(ids.size(), 512u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// On a terminal the progress is one line written over; the file's path is in it.
TEST_F(CliCollectionTest, ProgressIsOneLineWrittenOverOnATerminal) {
  const fs::path bank = WriteBank("bank.xbt", Bank(25));
  CliContext terminal;
  // With the error stream marked as a terminal, each progress line starts with a carriage return.
  // The same file given twice counts as two files.
  terminal.errIsTerminal = true;
  const CliRun run =
      Cli({"collection", "import", bank.string(), bank.string(), "--home", home_.Path().string()}, terminal);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "\r1/2 files  " + bank.string() + "\r2/2 files  " + bank.string() + "\n");
}

TEST_F(CliCollectionTest, ExportWritesTheFoundPatchesAsUserPatchesOrALibraryWithTheirBytes) {
  const std::vector<Bytes> patches = Bank(4, {"Warm Pad", "Cold Pad", "Warm Lead", "Warm Bass"});
  WriteBank("bank.xbt", patches);
  ASSERT_EQ(Run({"import", files_.Path().string()}).code, 0);
  // By name: Warm Bass, Warm Lead, Warm Pad.
  const std::vector<Bytes> expected = {patches[3], patches[2], patches[0]};

  const fs::path syx = files_.Path() / "warm.syx";
  const CliRun written = Run({"export", "warm", "-o", syx.string()});
  ASSERT_EQ(written.code, 0) << written.err;
  EXPECT_EQ(written.out, syx.string() + ": 3 patches as user patches 1-3\n");
  MemoryImages images;
  const SyxLoadResult load = LoadSyxFile(syx, images);
  ASSERT_TRUE(load.loaded) << load.error;
  // Every frame of the written file must be one that is placed in user patches, with a correct
  // checksum.
  EXPECT_EQ(load.contents.otherFrames + load.contents.badChecksum + load.unplaced, 0);
  for (int u = 0; u < 128; ++u) {
    const Bytes slot = GetImageBytes(images.UserImage, SlotImageOffset(Area::UserPatch, u), SoundLength(SoundKind::Patch));
    if (u < 3) {
      EXPECT_EQ(slot, expected[static_cast<std::size_t>(u)]) << "user patch " << u + 1;
    } else {
      // User patches 4 to 128 must be all zero bytes.
      EXPECT_EQ(std::count(slot.begin(), slot.end(), Byte{0}), static_cast<long>(slot.size())) << "user patch " << u + 1;
    }
  }
  const CliRun info = Cli({"info", syx.string()});
  ASSERT_EQ(info.code, 0) << info.err;
  const std::string area(AreaInfo(Area::UserPatch).name);
  EXPECT_NE(info.out.find(area + " 1: Warm Bass\n" + area + " 2: Warm Lead\n" + area + " 3: Warm Pad\n"),
            std::string::npos)
      << info.out;
  // No fourth user patch may be listed.
  EXPECT_EQ(info.out.find(area + " 4"), std::string::npos) << info.out;

  const fs::path xpl = files_.Path() / "warm.xpl";
  ASSERT_EQ(Run({"export", "warm", "-o", xpl.string()}).code, 0);
  // The library keeps the patches' bytes in the same name order as the syx file.
  const LibraryRead library = ReadLibraryFile(xpl, LibraryKind::Patch);
  ASSERT_EQ(library.error, "");
  EXPECT_EQ(library.records, expected);

  // An existing file stays unless --force.
  const CliRun again = Run({"export", "pad", "-o", xpl.string()});
  // Without --force the export fails with exit code 1, names the option, and leaves the file as it
  // was.
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  EXPECT_EQ(ReadLibraryFile(xpl, LibraryKind::Patch).records, expected);
  ASSERT_EQ(Run({"export", "cold", "-o", xpl.string(), "--force"}).code, 0);
  // With --force the file holds only the one patch that "cold" finds.
  EXPECT_EQ(ReadLibraryFile(xpl, LibraryKind::Patch).records, std::vector<Bytes>{patches[1]});
}

TEST_F(CliCollectionTest, ExportRefusesOtherKindsMoreThan128PatchesAndOtherExtensions) {
  WriteBank("a.xbt", Bank(5, {"Warm Pad"}));
  WriteBank("b.xbt", Bank(6));
  std::mt19937 random(7);
  Bytes tone(SoundLength(SoundKind::RhythmTone));
  for (Byte& b : tone) b = static_cast<Byte>(random() & 0x7F);
  const std::string name = "Warm Kick   ";
  std::copy(name.begin(), name.end(), tone.begin());
  ASSERT_EQ(WriteLibraryFile(files_.Path() / "kit.xrl", LibraryKind::RhythmTone, {tone}), "");
  ASSERT_EQ(Run({"import", files_.Path().string()}).code, 0);

  struct Case {
    std::vector<std::string> args;
    std::string file;
    int code;
    std::string says;
  };
  // Code 1 is for refusals about what was found: mixed kinds, a syx file without --kind patch,
  // more patches than 128 user slots, and no match. Code 2 is for a wrong or missing extension. No
  // case may leave a file behind.
  const std::vector<Case> cases = {
      {{"warm"}, "warm.xpl", 1, "1 of the 2 sounds found is no patch"},
      {{"warm"}, "warm.syx", 1, "--kind patch"},
      {{"--kind", "patch"}, "all.syx", 1, "256 patches found"},
      {{"warm"}, "warm.txt", 2, "not " + (files_.Path() / "warm.txt").string()},
      {{"warm"}, "warm", 2, ".xpl"},
      {{"zzzz"}, "none.xpl", 1, "no sound"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const fs::path out = files_.Path() / c.file;
    args.insert(args.end(), {"-o", out.string()});
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, c.code) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.file << ": " << run.err;
    EXPECT_FALSE(fs::exists(out)) << c.file;
  }
  // 256 patches go to a library, which has no slots to run out of.
  const fs::path all = files_.Path() / "all.xpl";
  // The same 256 patches that a syx file refuses are all written to the library.
  ASSERT_EQ(Run({"export", "--kind", "patch", "-o", all.string()}).code, 0);
  EXPECT_EQ(ReadLibraryFile(all, LibraryKind::Patch).records.size(), 256u);
}

TEST_F(CliCollectionTest, AnotherExtensionIsRefusedBeforeTheCollectionIsOpened) {
  // A wrong extension is a usage error. It is found before the collection file is made or any file
  // is written.
  const CliRun run = Run({"export", "warm", "-o", (files_.Path() / "warm.mid").string()});
  EXPECT_EQ(run.code, 2);
  EXPECT_FALSE(fs::exists(home_.Path() / kCollectionFile));
  EXPECT_TRUE(fs::is_empty(files_.Path()));
}

TEST_F(CliCollectionTest, AFolderWithFilesThatCannotBeReadListsThemAndImportsTheRest) {
  WriteBank("folder/good.xbt", Bank(8, {"Good One"}));
  // One file is too short, and the other has a byte with its top bit set, outside the 7-bit range.
  testing::WriteBytes(files_.Path() / "folder/short.xbt", Bytes(100, 0));
  Bytes high = PatchBankFile(Bank(9));
  high[20] = 0xC0;
  testing::WriteBytes(files_.Path() / "folder/high.xbt", high);

  const CliRun run = Run({"import", (files_.Path() / "folder").string()});
  // Exit code 1 reports the unreadable files, yet the good bank is still imported.
  EXPECT_EQ(run.code, 1) << run.out << run.err;
  for (const std::string file : {"short.xbt", "high.xbt"}) {
    EXPECT_NE(run.out.find("not read: " + (files_.Path() / "folder" / file).string() + ": "), std::string::npos)
        << run.out;
  }
  // Only the files that could not be read are listed.
  EXPECT_EQ(run.out.find("good.xbt"), std::string::npos) << run.out;
  EXPECT_EQ(Search({"--kind", "patch"}).size(), 128);
  EXPECT_EQ(Names(Search({"good"})), std::vector<std::string>{"Good One"});
}

TEST_F(CliCollectionTest, UsageErrorsChangeNothing) {
  // Each call is refused with code 2 and the usage text. None of them may create the collection
  // file.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"import"},
      {"shuffle"},
      {"search", "--kind", "synth"},
      {"search", "-o", "x.xpl"},
      {"import", "x.xbt", "--json"},
      {"tag", "1"},
      {"favourite"},
      {"dupes", "extra"},
      {"search", "--limit", "0"},
      {"export", "warm"},
      {"search", "--colour", "red"},
      {"search", "--category", "fluffy"},
      {"search", "--category", "39"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, 2) << shown << run.err;
    EXPECT_NE(run.err.find("collection import PATH"), std::string::npos) << shown;
  }
  EXPECT_FALSE(fs::exists(home_.Path() / kCollectionFile));
}

// The collection's options may stand before its name, as the other commands' do; the other
// commands still refuse them.
TEST_F(CliCollectionTest, OptionsMayComeBeforeTheCommand) {
  WriteBank("bank.xbt", Bank(12, {"Warm Pad"}));
  // --home and --kind before "collection" work as if they followed it.
  const CliRun import = Cli({"--home", home_.Path().string(), "collection", "import", files_.Path().string()});
  ASSERT_EQ(import.code, 0) << import.err;
  const CliRun search = Cli({"--kind", "patch", "--home", home_.Path().string(), "collection", "search", "warm"});
  EXPECT_EQ(search.code, 0) << search.err;
  EXPECT_NE(search.out.find("Warm Pad"), std::string::npos) << search.out;
  EXPECT_EQ(std::count(search.out.begin(), search.out.end(), '\n'), 1) << search.out;
  // Another command given --kind still fails with a usage error.
  EXPECT_EQ(Cli({"info", "--kind", "patch", "x.xbt"}).code, 2);
}

TEST_F(CliCollectionTest, TagsNotesAndFavouritesNeedASoundThatIsThere) {
  WriteBank("bank.xbt", Bank(10, {"Warm Pad"}));
  ASSERT_EQ(Run({"import", files_.Path().string()}).code, 0);
  const std::string id = std::to_string(IdOf("Warm Pad"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"tag", "99999", "x"}, {"note", "abc", "x"}, {"favourite", "0"}}) {
    const CliRun run = Run(args);
    EXPECT_EQ(run.code, 1) << args[1];
    EXPECT_FALSE(run.err.empty());
  }
  EXPECT_EQ(Run({"favourite", id}).code, 0);
  EXPECT_EQ(Names(Search({"--favourites"})), std::vector<std::string>{"Warm Pad"});
  EXPECT_EQ(Run({"favourite", id, "--remove"}).code, 0);
  EXPECT_TRUE(Search({"--favourites"}).isEmpty());
  // What the user adds is kept beside the database too.
  ASSERT_EQ(Run({"tag", id, "evening"}).code, 0);
  // A tag is also written to the user file, whose text contains it.
  EXPECT_TRUE(fs::exists(home_.Path() / kCollectionUserFile));
  EXPECT_NE(testing::ReadText(home_.Path() / kCollectionUserFile).find("evening"), std::string::npos);
}

// A damaged database is set aside and the new one filled again from the files the old one had
// read, with the user's tags.
TEST_F(CliCollectionTest, ADamagedDatabaseIsSetAsideAndFilledAgain) {
  WriteBank("bank.xbt", Bank(11, {"Warm Pad"}));
  ASSERT_EQ(Run({"import", files_.Path().string()}).code, 0);
  ASSERT_EQ(Run({"tag", std::to_string(IdOf("Warm Pad")), "evening"}).code, 0);
  // The side files with these suffixes are removed, so only the overwritten main file is left to
  // open.
  for (const std::string tail : {"-wal", "-shm"}) fs::remove(home_.Path() / (std::string(kCollectionFile) + tail));
  // The main file is overwritten with 4096 copies of one byte, which is no database.
  testing::WriteBytes(home_.Path() / kCollectionFile, Bytes(4096, 0x5A));

  const CliRun run = Run({"search", "--tag", "evening"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("damaged"), std::string::npos) << run.err;
  // The search first rebuilds the collection from the one file the old one had read, then finds
  // the tagged sound.
  EXPECT_NE(run.err.find("filled again: 1 file read: 128 sounds"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Warm Pad"), std::string::npos) << run.out;
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(home_.Path())) {
    // Exactly one set-aside copy, named collection-damaged-*.db, must be left in the home folder.
    aside += entry.path().filename().string().starts_with("collection-damaged-") &&
             entry.path().extension() == ".db";
  }
  EXPECT_EQ(aside, 1);
  // The rebuilt collection holds all 128 patches again.
  EXPECT_EQ(Search({"--kind", "patch"}).size(), 128);
}

}  // namespace
}  // namespace brenmar
