#pragma once

#include <string>

#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

class BankNameTables;

// What a bank select MSB chooses. Every part of the program that must tell a patch from a
// rhythm set asks here, so that fetching, sending and showing a part can never disagree.
enum class ProgramKind { None, Patch, Rhythm };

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

}  // namespace brenmar
