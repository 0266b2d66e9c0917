#pragma once

#include <optional>
#include <string>

#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

class BankNameTables;

// What a bank select MSB chooses. Every part of the program that must tell a patch from a
// rhythm set asks here, so that fetching, sending and showing a part can never disagree.
enum class ProgramKind { None, Patch, Rhythm };

// The bank select MSB of every performance bank, and of the user, preset and card patches and
// rhythm sets; the user banks are LSB 0 of each.
inline constexpr int kPerformanceBankMsb = 85;
inline constexpr int kUserRhythmBankMsb = 86;
inline constexpr int kUserPatchBankMsb = 87;
inline constexpr int kUserBankLsb = 0;
inline constexpr int kGmRhythmBankMsb = 120;
inline constexpr int kGmPatchBankMsb = 121;

// User, preset and card banks 87 / 86; SR-JV80 boards 89 / 88 (boards 1..64) and 91 / 90
// (board 65); SRX boards 93 / 92; GM 121 / 120 (patch / rhythm set). Anything else selects
// nothing.
ProgramKind KindOfBankSelect(int msb);

// The kind of program part `part` of a performance plays, from the bank select MSB in its
// part block; None for a part the area does not have.
ProgramKind PartProgramKind(const MemoryImages& images, Area performanceArea, int slot, int part);

// "001".."128" for indexes 0..127, as program numbers are listed in banks; empty outside.
std::string ProgramNumberText(int index);

// A bank select MSB, LSB and program number, with the names the tables hold for it.
struct DecodedProgram {
  ProgramKind kind = ProgramKind::None;
  // "USER", "PR-A", "CD-C", "GM-1", "GM-2", "GM-R", or the expansion slot group's text
  // ("XP-C", "SR-A"). Empty for a bank the instrument does not have, or a board that is not
  // fitted; the group is then 0 and there is no name.
  std::string bankText;
  int group = 0;  // the name tables' group
  int index = 0;  // the entry in that group; GM patches count 0..255 over groups 8 and 9
  std::string programText;  // "001", or for GM-2 the index + 1 ("129")
  std::string name;
  int category = 0;  // patches only
};

DecodedProgram DecodeProgram(const BankNameTables& tables, int msb, int lsb, int program);

// The expansion board bank a bank select names, fitted or not: an SRX board (1..5, one bank) or
// an SR-JV80 board (1..65, banks 0 and 1). Empty for an MSB of no expansion bank and for an LSB
// that names no board.
struct ExpansionBank {
  bool srx = false;
  int board = 0;
  int bank = 0;
};
std::optional<ExpansionBank> ExpansionBankOf(int msb, int lsb);
// The other direction: the bank select MSB and LSB of a board's patches or rhythm sets; empty
// for a bank the board does not have (an SRX board's second, a board number out of range).
struct BankSelectBytes {
  int msb = 0;
  int lsb = 0;
};
std::optional<BankSelectBytes> ExpansionBankSelectOf(const ExpansionBank& bank, bool rhythm);

// A performance's bank select LSB and program number, with its name from the tables: the user
// bank (LSB 0), the presets (LSB 64 and 65, 32 each in one group, so PR-B 001 is entry 32) and
// the cards (LSB 32 on, group LSB - 30). The bank text is empty for an LSB of no bank; a name
// outside the tables is empty.
struct DecodedPerformance {
  std::string bankText;  // "USER", "PR-A", "PR-B", "CD-A"
  int group = 0;
  int index = 0;
  std::string name;
};
DecodedPerformance DecodePerformance(const BankNameTables& tables, int lsb, int program);

}  // namespace brenmar
