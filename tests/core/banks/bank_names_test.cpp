/*
 * Tests the bank name tables: presets loaded from built-in lists, refusal of a malformed preset
 * list, placeholder names for cards and empty expansion slots, expansion board names read from an
 * ExtCards folder, sample names, user names taken from memory images, and the board choices with
 * their bank select values. Each test gets its own temporary folder and a fresh BankNameTables, so
 * names loaded in one test never reach another. Expansion tests write name files first, then pass
 * Settings naming the boards per slot to RebuildExpansion, which returns a text of problems; an
 * empty text means success.
 */
#include "core/banks/bank_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/banks/expansion.h"
#include "core/editing/name_tables_load.h"
#include "core/editing/change_ops.h"
#include "core/editing/refresh.h"
#include "core/editing/session.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;

class BankNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test name in the path keeps tests apart, and the remove_all clears anything left in that
    // folder before the ExtCards folder is made.
    folder_ = fs::temp_directory_path() / ("brenmar_banks_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "ExtCards");
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Writes count lines "stem0", "stem1", … with CRLF endings; binary mode keeps "\r\n"
  // untranslated, so the loaders are tested against those endings.
  void WriteLines(const std::string& name, int count, const std::string& stem) {
    std::ofstream out(folder_ / "ExtCards" / name, std::ios::binary);
    for (int i = 0; i < count; ++i) out << stem << i << "\r\n";
  }
  fs::path folder_;
  std::unique_ptr<BankNameTables> tables = std::make_unique<BankNameTables>();
};

TEST_F(BankNamesTest, PresetNamesAsTheInstrumentShowsThem) {
  // LoadPresets reports success as an empty text, so any message fails the test here.
  ASSERT_EQ(tables->LoadPresets(), "");
  struct Case {
    int group, index;
    const char* name;
  };
  const Case patches[] = {{1, 0, "128VoicePno"}, {1, 1, "Bright Piano"}, {2, 0, "Dist Gtr 1"}, {2, 1, "Dist Gtr 2"},
                          {8, 0, "Piano 1"},     {8, 1, "Piano 1w"},     {9, 0, "French Horns"}, {9, 1, "Fr.Horn 2"}};
  for (const Case& c : patches) EXPECT_EQ(tables->PatchName(c.group, c.index), c.name);
  // Groups 1 to 9 must be filled completely: each name non-empty, at most 12 characters, and with
  // category 0.
  for (int group = 1; group <= 9; ++group) {
    for (int i = 0; i < kBankEntries; ++i) {
      EXPECT_FALSE(tables->PatchName(group, i).empty()) << group << "/" << i;
      EXPECT_LE(tables->PatchName(group, i).size(), 12u);
      EXPECT_EQ(tables->PatchCategory(group, i), 0);
    }
  }
  EXPECT_EQ(tables->RhythmName(1, 0), "PopDrumSet 1");
  EXPECT_EQ(tables->RhythmName(1, 1), "PopDrumSet 2");
  EXPECT_EQ(tables->RhythmName(8, 0), "GM Standard");
  EXPECT_EQ(tables->RhythmName(8, 8), "GM2 SFX");
  EXPECT_EQ(tables->PerformanceName(1, 0), "Seq:Template");
  EXPECT_EQ(tables->PerformanceName(1, 1), "Seq:Pop");
  EXPECT_FALSE(tables->PerformanceName(1, 63).empty());
  // A group or index outside the tables gives an empty name instead of failing.
  EXPECT_EQ(tables->PatchName(34, 0), "");
  EXPECT_EQ(tables->PatchName(1, 128), "");
}

TEST_F(BankNamesTest, ABadListIsRefusedAndChangesNothing) {
  ASSERT_EQ(tables->LoadPresets(), "");
  // Each text breaks one rule: a wrong header, a missing field, a non-numeric program, program
  // 128, a 13-character name, and an unknown bank on the second row after a good first row.
  const char* bad[] = {
      "name\nPR-A,87,64,0,X\n",
      "bank,msb,lsb,program,name\nPR-A,87,64,0\n",
      "bank,msb,lsb,program,name\nPR-A,87,64,x,Name\n",
      "bank,msb,lsb,program,name\nPR-A,87,64,128,Name\n",
      "bank,msb,lsb,program,name\nPR-A,87,64,0,Thirteen Char\n",
      "bank,msb,lsb,program,name\nPR-A,87,64,0,Good\nPR-Z,87,71,0,Nowhere\n",
  };
  for (const char* text : bad) {
    const std::string error = tables->LoadPresetText(PresetList::Patches, text);
    EXPECT_NE(error.find("preset_patches.csv"), std::string::npos) << text;
    // The first preset name stays unchanged, so even a list whose first row is good is not applied
    // in part.
    EXPECT_EQ(tables->PatchName(1, 0), "128VoicePno") << text;
  }
}

TEST_F(BankNamesTest, PlaceholdersForCardsAndEmptySlots) {
  // With default Settings no board is chosen, so every card and slot group keeps a placeholder;
  // performance group 2 still has no name.
  tables->FillCardPlaceholders();
  EXPECT_EQ(tables->RebuildExpansion(folder_, Settings{}), "");
  EXPECT_EQ(tables->PatchName(10, 5), "cd 0 5");
  EXPECT_EQ(tables->RhythmName(17, 127), "cdR 7 127");
  EXPECT_EQ(tables->PatchName(18, 5), "sr 0 5");
  EXPECT_EQ(tables->PatchName(27, 5), "sj 9 5");
  EXPECT_EQ(tables->RhythmName(19, 0), "srxR 1 0");
  EXPECT_EQ(tables->RhythmName(33, 2), "srxR 15 2");
  EXPECT_EQ(tables->PerformanceName(2, 0), "");
  EXPECT_EQ(tables->SrxWaves().count, 127);
  EXPECT_TRUE(tables->SrxWaves().names.empty());
  // Without a sample name file, the sample count stays at 4096 and there are no names.
  EXPECT_EQ(tables->SampleCount(), 4096);
}

TEST_F(BankNamesTest, ExpansionBoardNamesFromTheirFiles) {
  WriteLines("SRJV-3p.txt", 300, "Patch ");
  WriteLines("SRJV-3r.txt", 2, "Kit ");
  WriteLines("SRX-2w.txt", 10, "A");
  WriteLines("SRX-4w.txt", 20, "B");
  {
    std::ofstream(folder_ / "ExtCards" / "SRX-5p.txt", std::ios::binary) << std::string("Bin\0ary\n", 8);
  }
  Settings settings;
  settings.slots[5] = *ChooseBoard(5, 3);  // SR-JV80 slot B
  settings.slots[0] = *ChooseBoard(0, 2);
  // The wave files of slots 0 and 2 are joined in slot order: 10 names from board 2, then 20 from
  // board 4, so names[10] is "B0".
  settings.slots[2] = *ChooseBoard(2, 4);
  settings.slots[3] = *ChooseBoard(3, 5);  // its patch file is not text
  const std::string problems = tables->RebuildExpansion(folder_, settings);
  EXPECT_NE(problems.find("SRX-5p.txt"), std::string::npos) << problems;
  // A file that is absent is skipped silently, whereas one that cannot be read as text is reported
  // by its name.
  EXPECT_EQ(problems.find("SRX-5r.txt"), std::string::npos) << "a missing file is no problem";
  EXPECT_EQ(tables->PatchName(28, 0), "Patch 0");
  EXPECT_EQ(tables->PatchName(28, 127), "Patch 127");
  EXPECT_EQ(tables->PatchName(29, 0), "Patch 128");
  EXPECT_EQ(tables->PatchName(29, 127), "Patch 255");
  EXPECT_EQ(tables->RhythmName(28, 1), "Kit 1");
  // The rhythm file has only two lines, so index 2 keeps its placeholder.
  EXPECT_EQ(tables->RhythmName(28, 2), "srxR 10 2");
  EXPECT_EQ(tables->PatchName(24, 0), "sr 6 0");
  EXPECT_EQ(tables->SrxWaves().names.size(), 30u);
  EXPECT_EQ(tables->SrxWaves().count, 29);
  EXPECT_EQ(tables->SrxWaves().names[10], "B0");
  EXPECT_EQ(tables->SrjvWaves().count, 127);
}

TEST_F(BankNamesTest, NameFilesThatCannotBeReadAreNamedAndNothingThrows) {
  // Each board's patch file is a link that leads nowhere useful.
  fs::create_symlink("SRX-1p.txt", folder_ / "ExtCards" / "SRX-1p.txt");
  fs::create_symlink("SRJV-2w.txt", folder_ / "ExtCards" / "SRJV-2w.txt");
  fs::create_symlink("absent.txt", folder_ / "ExtCards" / "SRX-3p.txt");
  Settings settings;
  settings.slots[0] = *ChooseBoard(0, 1);
  settings.slots[4] = *ChooseBoard(4, 2);
  settings.slots[1] = *ChooseBoard(1, 3);
  std::string problems;
  ASSERT_NO_THROW(problems = tables->RebuildExpansion(folder_, settings));
  EXPECT_NE(problems.find("SRX-1p.txt: Too many levels of symbolic links"), std::string::npos) << problems;
  EXPECT_NE(problems.find("SRJV-2w.txt: Too many levels of symbolic links"), std::string::npos) << problems;
  // A dangling link is treated like a missing file and is therefore not reported.
  EXPECT_EQ(problems.find("SRX-3p.txt"), std::string::npos) << "a link to nothing is a missing file";
  EXPECT_EQ(tables->PatchName(18, 0), "sr 0 0");
}

TEST_F(BankNamesTest, SampleNamesAndTheirList) {
  const fs::path file = folder_ / "samples.txt";
  std::ofstream(file, std::ios::binary) << "Kick\r\nSnare\r\nHat\r\n";
  Settings settings;
  EXPECT_EQ(ChooseSampleNameFile(settings, *tables, file), "");
  EXPECT_EQ(settings.sampleNameFile, file.string());
  EXPECT_EQ(tables->SampleCount(), 2);
  // The list entries prefix each name with its three-digit index, starting at 000.
  EXPECT_EQ(SampleListEntries(tables->SampleNames()), (std::vector<std::string>{"000Kick", "001Snare", "002Hat"}));
  const fs::path big = folder_ / "big.txt";
  std::ofstream(big, std::ios::binary) << std::string(60001, 'x');
  // A 60001-byte file is refused, and the earlier choice stays in both the settings and the
  // tables.
  EXPECT_FALSE(ChooseSampleNameFile(settings, *tables, big).empty());
  EXPECT_EQ(settings.sampleNameFile, file.string());
  EXPECT_EQ(tables->SampleCount(), 2);
  // A failed load returns false and resets the tables to the default count of 4096 with no names.
  EXPECT_FALSE(tables->LoadSampleNames(folder_ / "missing.txt"));
  EXPECT_EQ(tables->SampleCount(), 4096);
  EXPECT_TRUE(tables->SampleNames().empty());
}

TEST_F(BankNamesTest, UserNamesFromTheUserImage) {
  MemoryImages images;
  // A common block holds a 12-byte name followed by the category at offset 12; here 29 is stored
  // for patch 5.
  PutBlockBytes(images, {Area::UserPatch, 5, kBlockCommon, 0}, 0, Bytes{'M', 'y', ' ', 'P', 'a', 'd', ' ', ' ', ' ', ' ', ' ', ' ', 29});
  PutBlockBytes(images, {Area::UserRhythm, 3, kBlockCommon, 0}, 0, Bytes{'K', 'i', 't'});
  PutBlockBytes(images, {Area::UserPerformance, 63, kBlockCommon, 0}, 0, Bytes{'L', 'a', 's', 't'});
  // Category 100 in patch 6 is out of range and is read back as 0.
  PutBlockBytes(images, {Area::UserPatch, 6, kBlockCommon, 0}, 12, Bytes{100});
  tables->ReadUserNames(images);
  EXPECT_EQ(tables->PatchName(0, 5), "My Pad      ");
  EXPECT_EQ(tables->PatchCategory(0, 5), 29);
  EXPECT_EQ(tables->PatchCategory(0, 6), 0);  // no such category
  // Short names are padded with spaces to 12 characters.
  EXPECT_EQ(tables->RhythmName(0, 3), "Kit         ");
  EXPECT_EQ(tables->PerformanceName(0, 63), "Last        ");
}

TEST_F(BankNamesTest, BuildAllOnceAndNamesReachTheEditors) {
  auto session = std::make_unique<Session>();
  WriteLines("SRX-1w.txt", 3, "Srx ");
  Settings settings;
  settings.slots[1] = *ChooseBoard(1, 1);
  // A second BuildAll after Built() leaves the tables alone, so the name set between the two calls
  // survives.
  EXPECT_EQ(session->banks.BuildAll(session->images, folder_, settings), "");
  EXPECT_TRUE(session->banks.Built());
  session->banks.SetPatchName(1, 0, "Changed");
  EXPECT_EQ(session->banks.BuildAll(session->images, folder_, settings), "");
  EXPECT_EQ(session->banks.PatchName(1, 0), "Changed");
  // ClassifyProgram resolves msb, lsb and program through the session's tables; 121/0/60 names the
  // GM-2 preset at group 9 index 0.
  EXPECT_EQ(ClassifyProgram(*session, 121, 0, 60).name, "French Horns");
  EXPECT_EQ(ClassifyProgram(*session, 87, 64, 1).name, "Bright Piano");
  EXPECT_EQ(ClassifyProgram(*session, 120, 0, 56).name, "GM2 SFX");
  // Wave group 2 draws on the SRX wave file of slot 1: index 2 gives its second line, while index
  // 4 lies past its three lines and gives an empty name.
  EXPECT_EQ(WaveNameOf(*session, 2, 2), "Srx 1");
  EXPECT_EQ(WaveNameOf(*session, 2, 4), "");
  EXPECT_EQ(WaveNameOf(*session, 1, 0), "--------------");
  EXPECT_EQ(WaveNameOf(*session, 4, 1), "");
}

TEST_F(BankNamesTest, StartUpLoadsWavesAndBanksAndSaysWhatWentWrong) {
  auto session = std::make_unique<Session>();
  // The control character on the second line makes the file invalid, so start-up reports it, keeps
  // the built-in wave names and still loads the presets.
  std::ofstream(folder_ / "int_waves.txt", std::ios::binary) << "Good\n\x07" "bad\n";
  const std::string messages = LoadNameTables(*session, folder_, Settings{});
  EXPECT_NE(messages.find("int_waves.txt"), std::string::npos) << messages;
  EXPECT_EQ(session->intWaves.NameOf(1), "0001 StGrand pA L");
  EXPECT_EQ(session->banks.PatchName(1, 0), "128VoicePno");
  auto fresh = std::make_unique<Session>();
  std::ofstream(folder_ / "int_waves.txt", std::ios::binary) << "Good\n";
  // A fresh session is used so the good file is loaded into tables that were never built before.
  EXPECT_EQ(LoadNameTables(*fresh, folder_, Settings{}), "");
  EXPECT_EQ(fresh->intWaves.NameOf(1), "0001 Good");
}

TEST(ExpansionBoards, ChoicesAndBankSelectValues) {
  struct Case {
    int slot, board;
    ExpansionSlotSetting expected;
  };
  // SR-JV80 slots 4 to 7 get msb 89 for patches and 88 for rhythms, with lsb 2×(board−1): board 3
  // gives 4 and board 64 gives 126. Board 65 moves to msb 91 and 90 with lsb 0, and board 0 and
  // the SRX slots 0 to 3 carry zeros.
  const Case cases[] = {
      {4, 3, {3, 89, 4, 88, 4}}, {7, 1, {1, 89, 0, 88, 0}}, {6, 64, {64, 89, 126, 88, 126}},
      {5, 65, {65, 91, 0, 90, 0}}, {4, 0, {0, 0, 0, 0, 0}}, {0, 2, {2, 0, 0, 0, 0}}, {3, 5, {5, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto setting = ChooseBoard(c.slot, c.board);
    ASSERT_TRUE(setting.has_value()) << c.slot << "/" << c.board;
    EXPECT_EQ(setting->board, c.expected.board);
    EXPECT_EQ(setting->patchMsb, c.expected.patchMsb);
    EXPECT_EQ(setting->patchLsb, c.expected.patchLsb);
    EXPECT_EQ(setting->rhythmMsb, c.expected.rhythmMsb);
    EXPECT_EQ(setting->rhythmLsb, c.expected.rhythmLsb);
  }
  // The SRX slots accept boards 0 to 5 and the SR-JV80 slots boards 0 to 65; slot 8 does not
  // exist.
  EXPECT_FALSE(ChooseBoard(0, 6).has_value());
  EXPECT_FALSE(ChooseBoard(4, 66).has_value());
  EXPECT_FALSE(ChooseBoard(8, 1).has_value());
  // The choice lists include board 0 at index 0, hence 6 and 66 entries.
  EXPECT_EQ(BoardChoices(0).size(), 6u);
  EXPECT_EQ(BoardChoices(0)[1], "SRX -1");
  EXPECT_EQ(BoardChoices(7).size(), 66u);
  EXPECT_EQ(BoardChoices(7)[65], "SR-JV80-65");
  EXPECT_EQ(SlotCaption(0), "SRX Slot A");
  EXPECT_EQ(SlotCaption(7), "SR-JV Slot D");
  EXPECT_EQ(ExpansionFileName(false, 12, 'w'), "SRJV-12w.txt");
  EXPECT_EQ(ExpansionFileName(true, 3, 'p'), "SRX-3p.txt");
}

}  // namespace
}  // namespace brenmar
