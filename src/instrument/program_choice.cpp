#include "instrument/program_choice.h"

#include "core/banks/bank_names.h"
#include "core/banks/gm_map.h"
#include "core/banks/program_kinds.h"

namespace brenmar {

namespace {

constexpr int kPresetPerformancesPerBank = 32;

// The names the program itself shows for the instrument's built-in programs and its cards; the
// instrument holds no board name lists, so the expansion groups stay empty.
const BankNameTables& ProgramNames() {
  static const BankNameTables tables = [] {
    BankNameTables t;
    t.LoadPresets();
    t.FillCardPlaceholders();
    return t;
  }();
  return tables;
}

// "CD-A 001": a program the tables have no name for.
std::string GenericName(const std::string& bankText, int number) {
  return bankText + " " + (number < kBankEntries ? ProgramNumberText(number) : std::to_string(number + 1));
}

// "SRX-3 001", "SRJV-12 129": a board's program, numbered over its banks.
std::string BoardProgramName(const ExpansionBank& bank, int program) {
  const std::string board = (bank.srx ? "SRX-" : "SRJV-") + std::to_string(bank.board);
  return GenericName(board, bank.bank * kBankEntries + program);
}

bool MidiBytes(int lsb, int program) { return lsb >= 0 && lsb <= 127 && program >= 0 && program <= 127; }

}  // namespace

std::optional<ProgramChoice> ChoosePerformance(int msb, int lsb, int program) {
  if (msb != kPerformanceBankMsb || !MidiBytes(lsb, program)) return std::nullopt;
  if (lsb == kUserBankLsb) {
    const MemoryArea* user = FindArea(MemoryAreaKind::Performance, MemoryAreaPlace::User, program);
    if (!user) return std::nullopt;
    return ProgramChoice{MemoryAreaKind::Performance, user, {}};
  }
  const DecodedPerformance decoded = DecodePerformance(ProgramNames(), lsb, program);
  const bool preset = decoded.group == 1;
  const int bankSize = preset ? kPresetPerformancesPerBank : kPerformanceEntries;
  if (decoded.bankText.empty() || decoded.group >= kPerformanceGroupCount || program >= bankSize) return std::nullopt;
  if (preset && decoded.name.empty()) return std::nullopt;
  return ProgramChoice{MemoryAreaKind::Performance, nullptr,
                       decoded.name.empty() ? GenericName(decoded.bankText, program) : decoded.name};
}

std::optional<ProgramChoice> ChooseProgram(int msb, int lsb, int program) {
  const ProgramKind kind = KindOfBankSelect(msb);
  if (kind == ProgramKind::None || !MidiBytes(lsb, program)) return std::nullopt;
  const MemoryAreaKind areaKind = kind == ProgramKind::Patch ? MemoryAreaKind::Patch : MemoryAreaKind::RhythmSet;
  const bool userBanks = msb == kUserPatchBankMsb || msb == kUserRhythmBankMsb;
  if (userBanks && lsb == kUserBankLsb) {
    const MemoryArea* user = FindArea(areaKind, MemoryAreaPlace::User, program);
    if (!user) return std::nullopt;
    return ProgramChoice{areaKind, user, {}};
  }
  const bool gm = msb == kGmPatchBankMsb || msb == kGmRhythmBankMsb;
  if (!userBanks && !gm) {
    const auto bank = ExpansionBankOf(msb, lsb);
    if (!bank) return std::nullopt;
    return ProgramChoice{areaKind, nullptr, BoardProgramName(*bank, program)};
  }
  if (msb == kGmPatchBankMsb && lsb >= GmVariationCount(program)) return std::nullopt;
  // A preset bank holds as many programs as it has names (two rhythm sets each); a card's
  // placeholders cover the whole bank.
  const DecodedProgram decoded = DecodeProgram(ProgramNames(), msb, lsb, program);
  if (decoded.name.empty()) return std::nullopt;
  return ProgramChoice{areaKind, nullptr, decoded.name};
}

}  // namespace brenmar
