#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

class BankNameTables;

// What a bank list holds: the performance, patch or rhythm set banks.
enum class BankListKind { Performance, Patch, Rhythm };

// The bank select MSB, LSB and program number that choose a program.
struct BankSelect {
  int msb = 0;
  int lsb = 0;
  int program = 0;
  bool operator==(const BankSelect&) const = default;
};

// A bank as the lists show it, by the name tables' group of its programs:
// - performances: 0 user, 1 the 64 presets, 2..9 the cards CD-A..CD-H;
// - patches: every group of the tables (0 user, 1..7 PR-A..PR-G, 8 GM-1, 9 GM-2, 10..17 cards,
//   18..33 the expansion slots' groups);
// - rhythm sets: 0 the 4 user sets, 1 the 14 presets (two in each of PR-A..PR-G), 8 the 9 GM
//   kits, 10..17 the cards, 18..33 the expansion slots' groups.
inline constexpr int kUserBank = 0;
inline constexpr int kPresetBank = 1;
inline constexpr int kGmBank = 8;
inline constexpr int kGm2Bank = 9;
inline constexpr int kFirstCardBank = 10;

// The programs a bank lists (0 for a bank the kind does not have).
int BankEntryCount(BankListKind kind, int group);
// Every bank of a kind, in the order of the buttons and their lists.
std::vector<int> BankGroups(BankListKind kind);
// "USER", "PR-A", "GM-2", "CD-C", "XP-A" …; the performance presets are "PSET".
std::string BankCaption(BankListKind kind, int group);
// Only the user banks can be renamed and pasted into.
constexpr bool IsUserBank(int group) { return group == kUserBank; }

// One program of a bank list.
struct BankEntry {
  int group = 0;  // the name tables' group and entry that name it
  int index = 0;
  std::string bankText;    // "USER", "PR-B", "GM-2", "GM", "XP-A"
  std::string numberText;  // "001", "129" (GM-2), "01" (user, preset and GM rhythm sets)
  std::string name;
  int category = 0;  // patches only
  // Empty when no bank select reaches the program: an expansion group whose slot holds no
  // board, or the second group of an SRX slot (an SRX board has one bank).
  std::optional<BankSelect> select;
};

// Entry `row` of a bank; an entry outside the bank has no select and no texts.
BankEntry BankEntryOf(const BankNameTables& tables, BankListKind kind, int group, int row);

// The bank select of an expansion group (18..33) for a patch or a rhythm set, from the board
// its slot holds: SRX board b is MSB 93 (patches) or 92 (rhythm sets) with LSB b − 1, one bank
// a board; SR-JV80 board n (1..64) MSB 89 / 88 with LSB 2n − 2 and 2n − 1 for its two groups,
// board 65 MSB 91 / 90 with LSB 0 and 1. Empty for a group no select reaches. The program number
// is 0.
std::optional<BankSelect> ExpansionBankSelect(const BankNameTables& tables, bool rhythm, int group);
// False for an expansion group that no bank select reaches: its list entry is disabled.
bool BankSelectable(const BankNameTables& tables, BankListKind kind, int group);

// The performance grid: 16 rows of four column pairs (number, name); the program of a cell.
inline constexpr int kPerformanceGridRows = 16;
inline constexpr int kPerformanceGridColumns = 8;
constexpr int PerformanceEntryOfCell(int row, int column) { return row + kPerformanceGridRows * (column / 2); }

// A program found by the name filter: its bank and row.
struct BankEntryRef {
  int group = 0;
  int row = 0;
  bool operator==(const BankEntryRef&) const = default;
};
// Where a bank list shows the program the name tables keep as (group, index): its bank and row.
// GM patches count 0..255 over groups 8 and 9 as `DecodeProgram` does; the rhythm presets of
// PR-A..PR-G are rows of one bank. Empty for a place no list shows.
std::optional<BankEntryRef> ListPlaceOf(BankListKind kind, int group, int index);

// Every program of every bank of a kind whose name holds `text` (letters in either case), in
// the order of the banks and their rows. Blank text finds nothing.
std::vector<BankEntryRef> FilterBanks(const BankNameTables& tables, BankListKind kind, std::string_view text);
// Whether a name holds the text, as the filter compares them.
bool NameMatches(std::string_view name, std::string_view text);

}  // namespace brenmar
