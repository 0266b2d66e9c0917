#pragma once

#include <string>

#include "core/banks/program_kinds.h"

namespace brenmar {

// A patch or rhythm set chosen by bank select MSB, LSB and program number, classified for the
// patch and rhythm windows' number and name labels.
struct SelectedProgram {
  using Kind = ProgramKind;
  Kind kind = Kind::None;
  int msb = 0;
  int lsb = 0;
  int program = 0;
  std::string bankLabel;  // "PR-A", "GM-2", "CD-C", "XP-B", or empty
  int group = 0;          // the name tables' group
  int index = 0;          // the entry in that group (GM: 0..255 over groups 8 and 9)
  std::string numberText;  // "PR-A:001", "GM-2:129"
  std::string name;        // from the bank name tables, when the session has them
  int category = 0;        // patches only
};

// A performance chosen by bank select (MSB 85), LSB and program number, for the performance
// window's number and name labels.
struct SelectedPerformance {
  int msb = 0;
  int lsb = 0;
  int program = 0;
  bool known = false;      // a bank the name tables cover
  int group = 0;           // the name tables' group and entry, when known
  int index = 0;
  std::string numberText;  // "PR-B: 001"
  std::string name;
};

}  // namespace brenmar
