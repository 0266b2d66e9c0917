/*
 * Tests how bank-select bytes are read. KindOfBankSelect classes an MSB as patch, rhythm or
 * neither, and PartProgramKind reads that MSB from a part's block. DecodeProgram and
 * DecodePerformance turn MSB, LSB and program change into a bank label, group, index, number text
 * and name through BankNameTables. The fixture fits boards into slots first, so every expansion
 * case depends on the last RebuildExpansion. ExpansionBankOf and ExpansionBankSelectOf convert
 * bytes to a board bank and back.
 */
#include "core/banks/program_kinds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/banks/bank_names.h"
#include "core/banks/expansion.h"
#include "core/banks/board_tables_fixture.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;
using K = ProgramKind;

TEST(ProgramKinds, EveryBankSelectMsb) {
  for (int msb = -1; msb <= 128; ++msb) {
    K expected = K::None;
    // Patch MSBs are odd and each rhythm MSB is the one just below. -1 and 128 lie outside MIDI
    // and must come out as None.
    if (msb == 87 || msb == 89 || msb == 91 || msb == 93 || msb == 121) expected = K::Patch;
    if (msb == 86 || msb == 88 || msb == 90 || msb == 92 || msb == 120) expected = K::Rhythm;
    EXPECT_EQ(KindOfBankSelect(msb), expected) << msb;
  }
}

TEST(ProgramKinds, APartIsReadFromItsBankSelectMsb) {
  MemoryImages images;
  const auto setMsb = [&](Area area, int part, Byte msb) {
    // Offset 4 of a part's block is the MSB that decides the kind. Part 5 below gets bytes only at
    // offsets 5 and 6.
    PutBlockBytes(images, BlockRef{area, 0, kBlockRepeat32, part}, 4, Bytes{msb});
  };
  setMsb(Area::Performance, 3, 92);
  setMsb(Area::Performance, 4, 93);
  setMsb(Area::UserPerformance, 3, 87);
  // The LSB and program beside it do not change the kind.
  PutBlockBytes(images, BlockRef{Area::Performance, 0, kBlockRepeat32, 5}, 5, Bytes{86, 86});
  EXPECT_EQ(PartProgramKind(images, Area::Performance, 0, 3), K::Rhythm);
  EXPECT_EQ(PartProgramKind(images, Area::Performance, 0, 4), K::Patch);
  EXPECT_EQ(PartProgramKind(images, Area::UserPerformance, 0, 3), K::Patch);
  EXPECT_EQ(PartProgramKind(images, Area::Performance, 0, 5), K::None);
  EXPECT_EQ(PartProgramKind(images, Area::Performance, 0, 32), K::None);  // no such part
}

TEST(ProgramKinds, GroupAndProgramNumberTexts) {
  // Group numbers run as follows: 0 is user, 1 to 7 are presets, 8 and 9 are GM, 10 to 17 are
  // cards, and 18 to 33 are two ranges of eight expansion banks. Any other number gives empty
  // text.
  const std::pair<int, const char*> groups[] = {{0, "USER"}, {1, "PR-A"}, {7, "PR-G"}, {8, "GM-1"}, {9, "GM-2"},
                                                {10, "CD-A"}, {17, "CD-H"}, {18, "XP-A"}, {25, "XP-H"},
                                                {26, "SR-A"}, {33, "SR-H"}, {34, ""}, {-1, ""}};
  for (const auto& [group, text] : groups) EXPECT_EQ(BankGroupText(group), text) << group;
  EXPECT_EQ(ProgramNumberText(0), "001");
  EXPECT_EQ(ProgramNumberText(9), "010");
  EXPECT_EQ(ProgramNumberText(127), "128");
  // Program texts are one-based and zero-padded to three digits, so program change 128 has no
  // text.
  EXPECT_EQ(ProgramNumberText(128), "");
}

using DecodeProgramTest = BoardTablesTest;

struct DecodeCase {
  int msb, lsb, pc;
  K kind;
  const char* bank;
  int group;
  int index;
  const char* number;
  const char* name;
  int category;
};

TEST_F(DecodeProgramTest, EveryKindOfBank) {
  // Expansion groups are 18 + 2 × slot, plus the bank on the board: slot 1 gives 20 and 21, slot 4
  // gives 26 and 27, slot 6 gives 30 and 31. GM indexes come from GmPatchIndex, so 121/0/60 is
  // index 128, the first of GM-2. Group 8 rhythm sets read GM-R, not BankGroupText's GM-1.
  const DecodeCase cases[] = {
      {87, 0, 5, K::Patch, "USER", 0, 5, "006", "My Lead", 29},
      {87, 65, 3, K::Patch, "PR-B", 2, 3, "004", "Phripphuzz", 0},
      {86, 64, 0, K::Rhythm, "PR-A", 1, 0, "001", "PopDrumSet 1", 0},
      {87, 32, 0, K::Patch, "CD-A", 10, 0, "001", "cd 0 0", 0},
      {86, 39, 127, K::Rhythm, "CD-H", 17, 127, "128", "cdR 7 127", 0},
      {87, 12, 3, K::Patch, "", 0, 3, "004", "", 0},  // no bank on that LSB
      {121, 0, 17, K::Patch, "GM-1", 8, 40, "041", "Organ 2", 0},
      {121, 0, 60, K::Patch, "GM-2", 9, 128, "129", "French Horns", 0},
      {121, 9, 127, K::Patch, "GM-2", 9, 261, "262", "", 0},  // past the program's variations
      {120, 0, 25, K::Rhythm, "GM-R", 8, 4, "005", "GM Analog", 0},
      {120, 0, 9, K::Rhythm, "GM-R", 8, 0, "001", "GM Standard", 0},
      // SRX board 3 sits in slot B: groups 20 and 21.
      {92, 2, 3, K::Rhythm, "XP-C", 20, 3, "004", "StudioKit 3", 0},
      {93, 2, 7, K::Patch, "XP-C", 20, 7, "008", "Studio 7", 0},
      {93, 1, 0, K::Patch, "", 0, 0, "001", "", 0},   // board 2 is not fitted
      {92, 5, 0, K::Rhythm, "", 0, 0, "001", "", 0},  // there is no sixth SRX board
      // SR-JV80 board 3 sits in slot A: LSB 4 its first bank (group 26), LSB 5 its second.
      {89, 4, 0, K::Patch, "SR-A", 26, 0, "001", "Piano 0", 0},
      {89, 5, 0, K::Patch, "SR-B", 27, 0, "001", "Piano 128", 0},
      {88, 4, 1, K::Rhythm, "SR-A", 26, 1, "002", "PianoKit 1", 0},
      {89, 6, 0, K::Patch, "", 0, 0, "001", "", 0},  // board 4 is not fitted
      // Board 65 has MSBs of its own; its slot C has groups 30 and 31 and no name files.
      {91, 0, 2, K::Patch, "SR-E", 30, 2, "003", "sj 12 2", 0},
      {91, 1, 2, K::Patch, "SR-F", 31, 2, "003", "sj 13 2", 0},
      {90, 0, 0, K::Rhythm, "SR-E", 30, 0, "001", "srxR 12 0", 0},
      {91, 2, 0, K::Patch, "", 0, 0, "001", "", 0},
      {0, 0, 0, K::None, "", 0, 0, "", "", 0},
      {85, 64, 0, K::None, "", 0, 0, "", "", 0},  // a performance bank
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.msb) + "/" + std::to_string(c.lsb) + "/" + std::to_string(c.pc));
    const DecodedProgram p = DecodeProgram(*tables, c.msb, c.lsb, c.pc);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.bankText, c.bank);
    EXPECT_EQ(p.group, c.group);
    EXPECT_EQ(p.index, c.index);
    EXPECT_EQ(p.programText, c.number);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.category, c.category);
  }
}

TEST_F(DecodeProgramTest, BoardsAreFoundWhereTheLastRebuildPutThem) {
  // SlotOfBoard takes the board family flag first and returns the slot the last rebuild put that
  // board in, or -1 when it is not fitted.
  EXPECT_EQ(tables->SlotOfBoard(true, 3), 1);
  EXPECT_EQ(tables->SlotOfBoard(false, 3), 4);
  EXPECT_EQ(tables->SlotOfBoard(false, 65), 6);
  EXPECT_EQ(tables->SlotOfBoard(true, 65), -1);
  EXPECT_EQ(tables->SlotOfBoard(false, 0), -1);
  // The board moves to slot D; the same bank select now names that slot's groups.
  settings_.slots[1] = ExpansionSlotSetting{};
  settings_.slots[3] = *ChooseBoard(3, 3);
  ASSERT_EQ(tables->RebuildExpansion(folder_, settings_), "");
  // SlotBoard gives 0 for a slot now left empty.
  EXPECT_EQ(tables->SlotBoard(1), 0);
  const DecodedProgram moved = DecodeProgram(*tables, 93, 2, 7);
  // Slot 3 gives groups 24 and 25 by 18 + 2 × 3. The name still comes from the board's own name
  // file.
  EXPECT_EQ(moved.bankText, "XP-G");
  EXPECT_EQ(moved.group, 24);
  EXPECT_EQ(moved.name, "Studio 7");
  // Taken out altogether: still a patch, but of no bank the tables know.
  ASSERT_EQ(tables->RebuildExpansion(folder_, Settings{}), "");
  const DecodedProgram gone = DecodeProgram(*tables, 93, 2, 7);
  EXPECT_EQ(gone.kind, K::Patch);
  EXPECT_EQ(gone.bankText, "");
  EXPECT_EQ(gone.name, "");
}

TEST_F(DecodeProgramTest, BytesOutsideMidiKeepOnlyTheKind) {
  // Each pair puts one byte just outside 0 to 127, while MSB 121 stays a valid patch MSB.
  for (const auto& [lsb, pc] : {std::pair{-1, 0}, std::pair{128, 0}, std::pair{0, -1}, std::pair{0, 128}}) {
    const DecodedProgram p = DecodeProgram(*tables, 121, lsb, pc);
    EXPECT_EQ(p.kind, K::Patch) << lsb << "/" << pc;
    EXPECT_EQ(p.bankText, "") << lsb << "/" << pc;
    EXPECT_EQ(p.programText, "") << lsb << "/" << pc;
    EXPECT_EQ(p.name, "") << lsb << "/" << pc;
  }
}

TEST_F(DecodeProgramTest, PerformanceBanks) {
  tables->SetPerformanceName(0, 5, "My Split");
  // Performances use only LSB and program. User is LSB 0; presets sit on 64 and 65 and share group
  // 1, with PR-B starting at index 32. Cards on LSB 32 to 39 are groups 2 to 9.
  const struct {
    int lsb, pc;
    const char* bank;
    int group;
    int index;
    const char* name;
  } cases[] = {
      {0, 5, "USER", 0, 5, "My Split"},
      {64, 3, "PR-A", 1, 3, "Seq:Fusion"},
      {65, 0, "PR-B", 1, 32, "Dulcimar&Gtr"},  // the two preset banks share one group
      {32, 1, "CD-A", 2, 1, ""},
      {39, 63, "CD-H", 9, 63, ""},
      {40, 0, "", 0, 0, ""},  // past the last card: no bank
      {12, 0, "", 0, 0, ""},
      {66, 0, "", 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lsb) + "/" + std::to_string(c.pc));
    const DecodedPerformance p = DecodePerformance(*tables, c.lsb, c.pc);
    EXPECT_EQ(p.bankText, c.bank);
    // Rows with no bank skip the other checks.
    if (*c.bank == 0) continue;
    EXPECT_EQ(p.group, c.group);
    EXPECT_EQ(p.index, c.index);
    EXPECT_EQ(p.name, c.name);
  }
}

TEST(ProgramKinds, ExpansionBanksFittedOrNot) {
  // No tables are needed here. MSB 92/93 reads the LSB as board minus one, so LSB 4 is board 5 and
  // LSB 5 is nothing. MSB 88/89 packs two banks per board, so LSB 127 is board 64, bank 1. MSB
  // 90/91 names board 65, with LSB 0 or 1 as its bank.
  const struct {
    int msb, lsb;
    bool known;
    bool srx;
    int board, bank;
  } cases[] = {
      {93, 0, true, true, 1, 0},     {92, 4, true, true, 5, 0},     {93, 5, false, false, 0, 0},
      {89, 0, true, false, 1, 0},    {88, 127, true, false, 64, 1}, {89, 4, true, false, 3, 0},
      {91, 1, true, false, 65, 1},   {90, 0, true, false, 65, 0},   {90, 2, false, false, 0, 0},
      {87, 0, false, false, 0, 0},   {121, 0, false, false, 0, 0},  {85, 0, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.msb) + "/" + std::to_string(c.lsb));
    const auto bank = ExpansionBankOf(c.msb, c.lsb);
    ASSERT_EQ(bank.has_value(), c.known);
    if (!bank) continue;
    // And back: the bank lists select the board's banks with these bytes.
    const auto bytes = ExpansionBankSelectOf(*bank, c.msb % 2 == 0);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->msb, c.msb);
    EXPECT_EQ(bytes->lsb, c.lsb);
    EXPECT_EQ(bank->srx, c.srx);
    EXPECT_EQ(bank->board, c.board);
    EXPECT_EQ(bank->bank, c.bank);
  }
}

}  // namespace
}  // namespace brenmar
