/*
 * Maps the performance, patch and rhythm set lists onto the name tables' groups: how many rows
 * each bank shows, its caption, and, for each row, its texts, name and the MSB/LSB/program that
 * reaches it. Fixed banks get their selects from the constants here. Expansion groups get theirs
 * from the board their slot holds, and may have none. ListPlaceOf goes the other way, from a table
 * place to a list bank and row. FilterBanks walks every bank in button order with a
 * case-insensitive substring match and yields rows that BankEntryOf accepts.
 */
#include "core/banks/bank_lists.h"

#include <cctype>

#include "core/banks/bank_names.h"
#include "core/banks/expansion.h"
#include "core/banks/gm_map.h"
#include "core/banks/program_kinds.h"
#include "core/banks/rhythm_set_numbers.h"

namespace brenmar {

namespace {

constexpr int kPerformanceMsb = kPerformanceBankMsb;
constexpr int kPerformancePresetLsb = 64;
// Card group g of the performance list (2..9) gets LSB 30 + g, so the first card, group 2, is LSB
// 32.
constexpr int kPerformanceCardLsb = 30;  // + the group 2..9
constexpr int kPresetsPerPerformanceBank = 32;
constexpr int kUserPatchMsb = kUserPatchBankMsb;
constexpr int kUserRhythmMsb = kUserRhythmBankMsb;
// Preset group g gets LSB 63 + g: PR-A (group 1) is 64 and PR-G (group 7) is 70, the same range
// LoadPresetText accepts.
constexpr int kPresetLsb = 63;  // + the group 1..7
// Card group g (10..17) gets LSB 22 + g, which gives 32..39.
constexpr int kCardLsb = 22;    // + the group 10..17
constexpr int kGmPatchMsb = kGmPatchBankMsb;
constexpr int kGmRhythmMsb = kGmRhythmBankMsb;
constexpr int kUserRhythmSets = 4;
constexpr int kPresetRhythmSets = 14;
constexpr int kGmKits = 9;
// The rhythm set numbers of the rhythm editor's list: user sets 0..3, presets 4..17, kits 18..26.
constexpr int kFirstPresetSetNumber = 4;
constexpr int kFirstKitNumber = 18;
constexpr int kLastCardBank = kFirstCardBank + 7;

// Groups 18..33: the SRX slot groups 18..25, then the SR-JV80 slot groups 26..33.
bool IsExpansionGroup(int group) { return group >= kFirstSrxGroup && group < kBankGroupCount; }
bool IsCardGroup(int group) { return group >= kFirstCardBank && group <= kLastCardBank; }

// The select of a patch or rhythm set in a bank that a bank select reaches with its row as the
// program number.
std::optional<BankSelect> RowSelect(const BankNameTables& tables, bool rhythm, int group, int row) {
  // Patches and rhythm sets use the same LSB scheme and differ only in the MSB.
  const int msb = rhythm ? kUserRhythmMsb : kUserPatchMsb;
  if (group == kUserBank) return BankSelect{msb, 0, row};
  if (group >= kPresetBank && group < kGmBank) return BankSelect{msb, kPresetLsb + group, row};
  if (IsCardGroup(group)) return BankSelect{msb, kCardLsb + group, row};
  if (IsExpansionGroup(group)) {
    // The expansion select carries program 0, and the row replaces it. A group whose slot holds no
    // board stays empty.
    auto select = ExpansionBankSelect(tables, rhythm, group);
    if (select) select->program = row;
    return select;
  }
  return std::nullopt;
}

}  // namespace

// A count of 0 marks a group that this kind's list does not have. BankCaption, BankSelectable,
// BankEntryOf and ListPlaceOf all test it.
int BankEntryCount(BankListKind kind, int group) {
  switch (kind) {
    case BankListKind::Performance:
      return group >= 0 && group < kPerformanceGroupCount ? kPerformanceEntries : 0;
    case BankListKind::Patch:
      return group >= 0 && group < kBankGroupCount ? kBankEntries : 0;
    case BankListKind::Rhythm:
      if (group == kUserBank) return kUserRhythmSets;
      if (group == kPresetBank) return kPresetRhythmSets;
      if (group == kGmBank) return kGmKits;
      // Rhythm groups 2..7 and GM-2 fall through to 0 here: the presets are shown as one bank of
      // 14 under group 1.
      return IsCardGroup(group) || IsExpansionGroup(group) ? kBankEntries : 0;
  }
  return 0;
}

std::vector<int> BankGroups(BankListKind kind) {
  std::vector<int> groups;
  switch (kind) {
    case BankListKind::Performance:
      for (int g = 0; g < kPerformanceGroupCount; ++g) groups.push_back(g);
      break;
    case BankListKind::Patch:
      for (int g = 0; g < kBankGroupCount; ++g) groups.push_back(g);
      break;
    case BankListKind::Rhythm:
      // Only the groups whose rhythm count is not 0 are listed, in the order user, preset, GM,
      // then cards and expansion groups.
      groups = {kUserBank, kPresetBank, kGmBank};
      for (int g = kFirstCardBank; g < kBankGroupCount; ++g) groups.push_back(g);
      break;
  }
  return groups;
}

std::string BankCaption(BankListKind kind, int group) {
  if (BankEntryCount(kind, group) == 0) return {};
  if (kind == BankListKind::Performance) {
    if (group == kUserBank) return "USER";
    if (group == kPresetBank) return "PSET";
    // Performance groups 2..9 stand for the cards, so group 2 takes group 10's text, CD-A.
    return BankGroupText(group - 2 + kFirstCardBank);
  }
  // The rhythm preset and GM banks each cover several table groups, so they get a short caption
  // instead of PR-A or GM-1.
  if (kind == BankListKind::Rhythm && group == kPresetBank) return "PSET";
  if (kind == BankListKind::Rhythm && group == kGmBank) return "GM";
  return BankGroupText(group);
}

std::optional<BankSelect> ExpansionBankSelect(const BankNameTables& tables, bool rhythm, int group) {
  if (!IsExpansionGroup(group)) return std::nullopt;
  // For example, group 21 is SRX slot (21 − 18) / 2 = 1, bank 1. Group 27 is slot 4 + (27 − 26) /
  // 2 = 4, bank 1. The bank parity works for both kinds because 26 − 18 is even.
  const bool srx = group < kFirstSrjvGroup;
  const int slot = srx ? (group - kFirstSrxGroup) / 2 : kSrxSlots + (group - kFirstSrjvGroup) / 2;
  const int bank = (group - kFirstSrxGroup) % 2;
  const int board = tables.SlotBoard(slot);
  // A slot with no board recorded has no select.
  if (board <= 0) return std::nullopt;
  // Only the MSB and LSB are kept; the program is 0 until a caller puts the row in.
  const auto bytes = ExpansionBankSelectOf(ExpansionBank{srx, board, bank}, rhythm);
  if (!bytes) return std::nullopt;
  return BankSelect{bytes->msb, bytes->lsb, 0};
}

bool BankSelectable(const BankNameTables& tables, BankListKind kind, int group) {
  if (BankEntryCount(kind, group) == 0) return false;
  // Performance banks and non-expansion groups count as selectable without further checks.
  if (kind == BankListKind::Performance || !IsExpansionGroup(group)) return true;
  return ExpansionBankSelect(tables, kind == BankListKind::Rhythm, group).has_value();
}

BankEntry BankEntryOf(const BankNameTables& tables, BankListKind kind, int group, int row) {
  BankEntry entry;
  // A row outside the bank, including any row of a bank with count 0, returns the default entry:
  // group 0, index 0, empty texts, no select.
  if (row < 0 || row >= BankEntryCount(kind, group)) return entry;
  entry.group = group;
  entry.index = row;
  switch (kind) {
    case BankListKind::Performance: {
      entry.bankText = BankCaption(kind, group);
      entry.numberText = ProgramNumberText(row);
      entry.name = tables.PerformanceName(group, row);
      // Presets span two LSBs of 32 programs each: row 40 is LSB 64 + 40 / 32 = 65, program 40 %
      // 32 = 8.
      if (group == kUserBank) entry.select = BankSelect{kPerformanceMsb, 0, row};
      else if (group == kPresetBank)
        entry.select = BankSelect{kPerformanceMsb, kPerformancePresetLsb + row / kPresetsPerPerformanceBank,
                                  row % kPresetsPerPerformanceBank};
      else entry.select = BankSelect{kPerformanceMsb, kPerformanceCardLsb + group, row};
      return entry;
    }
    case BankListKind::Patch: {
      if (group == kGmBank || group == kGm2Bank) {
        // GM-1 and GM-2 form one run 0..255: row 5 of GM-2 is gmIndex 133. The select stays empty
        // if GmSelectOf has none for that index.
        const int gmIndex = row + (group - kGmBank) * kBankEntries;
        if (const auto gm = GmSelectOf(gmIndex)) entry.select = BankSelect{kGmPatchMsb, gm->lsb, gm->program};
      } else {
        entry.select = RowSelect(tables, false, group, row);
      }
      entry.bankText = BankGroupText(group);
      // GM-2 numbers continue after GM-1: row 0 shows "129".
      entry.numberText = group == kGm2Bank ? std::to_string(row + kBankEntries + 1) : ProgramNumberText(row);
      entry.name = tables.PatchName(group, row);
      entry.category = tables.PatchCategory(group, row);
      return entry;
    }
    case BankListKind::Rhythm: {
      int setNumber = -1;  // rows the rhythm editor's list numbers
      if (group == kUserBank) {
        setNumber = row;
        entry.select = BankSelect{kUserRhythmMsb, 0, row};
      } else if (group == kPresetBank) {
        // Preset row r is kept in the tables at group 1 + r / 2, index r % 2. Row 5 is group 3
        // (PR-C), index 1, selected as LSB 66, program 1.
        setNumber = kFirstPresetSetNumber + row;
        entry.group = kPresetBank + row / 2;
        entry.index = row % 2;
        entry.select = BankSelect{kUserRhythmMsb, kPresetLsb + entry.group, entry.index};
      } else if (group == kGmBank) {
        // GM kits are set numbers 18..26; their program number comes from GmKitProgram, not from
        // the row.
        setNumber = kFirstKitNumber + row;
        entry.select = BankSelect{kGmRhythmMsb, 0, GmKitProgram(row)};
      } else {
        entry.select = RowSelect(tables, true, group, row);
      }
      // Rows with a set number take their bank and number text from the rhythm editor's numbering.
      // Cards and expansion groups use the group text and a program number.
      if (setNumber >= 0) {
        const RhythmSetNumber number = RhythmSetNumberOf(setNumber);
        entry.bankText = number.bank;
        entry.numberText = number.number;
      } else {
        entry.bankText = BankGroupText(group);
        entry.numberText = ProgramNumberText(row);
      }
      // Uses entry.group and entry.index, which for presets point at the table place rather than
      // the list row.
      entry.name = tables.RhythmName(entry.group, entry.index);
      return entry;
    }
  }
  return entry;
}

std::optional<BankEntryRef> ListPlaceOf(BankListKind kind, int group, int index) {
  // An index of 128 or more in either GM group drops 128 and keeps its group: (9, 130) gives row 2
  // of GM-2.
  if (kind == BankListKind::Patch && (group == kGmBank || group == kGm2Bank) && index >= kBankEntries) {
    index -= kBankEntries;
  }
  // This inverts BankEntryOf for rhythm presets: table place (3, 1) is row (3 − 1) × 2 + 1 = 5 of
  // the single preset bank.
  if (kind == BankListKind::Rhythm && group >= kPresetBank && group < kGmBank) {
    if (index < 0 || index > 1) return std::nullopt;
    return BankEntryRef{kPresetBank, (group - kPresetBank) * 2 + index};
  }
  if (index < 0 || index >= BankEntryCount(kind, group)) return std::nullopt;
  return BankEntryRef{group, index};
}

bool NameMatches(std::string_view name, std::string_view text) {
  // Empty text matches every name, since the loop finds a match at start 0; FilterBanks never
  // passes it.
  if (text.size() > name.size()) return false;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // Tries each start position in turn. Characters are lowered through unsigned char, so bytes
  // above 127 never reach tolower as negative values.
  for (std::size_t start = 0; start + text.size() <= name.size(); ++start) {
    std::size_t i = 0;
    while (i < text.size() && lower(name[start + i]) == lower(text[i])) ++i;
    if (i == text.size()) return true;
  }
  return false;
}

std::vector<BankEntryRef> FilterBanks(const BankNameTables& tables, BankListKind kind, std::string_view text) {
  std::vector<BankEntryRef> found;
  // Only spaces are trimmed, at both ends, so "  bass " searches for "bass". Empty or all-space
  // text returns nothing.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return found;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  for (const int group : BankGroups(kind)) {
    const int count = BankEntryCount(kind, group);
    for (int row = 0; row < count; ++row) {
      // The names straight from the tables: the filter runs on every keystroke.
      std::string_view name;
      std::string held;
      switch (kind) {
        case BankListKind::Performance: held = tables.PerformanceName(group, row); break;
        case BankListKind::Patch: held = tables.PatchName(group, row); break;
        case BankListKind::Rhythm:
          // Rhythm preset row r is read from table place (1 + r / 2, r % 2), so the rows found
          // here are the rows BankEntryOf shows.
          held = group == kPresetBank ? tables.RhythmName(kPresetBank + row / 2, row % 2) : tables.RhythmName(group, row);
          break;
      }
      name = held;
      if (NameMatches(name, text)) found.push_back({group, row});
    }
  }
  return found;
}

}  // namespace brenmar
