#include "core/banks/program_kinds.h"

#include <algorithm>

#include "core/banks/bank_names.h"
#include "core/banks/gm_map.h"
#include "core/banks/expansion.h"

namespace brenmar {

namespace {

// The bank select MSBs, rhythm set first and patch second of each pair.
constexpr int kUserRhythm = kUserRhythmBankMsb;
constexpr int kUserPatch = kUserPatchBankMsb;
constexpr int kSrjvRhythm = 88;
constexpr int kSrjvPatch = 89;
constexpr int kSrjvLastRhythm = 90;
constexpr int kSrjvLastPatch = 91;
constexpr int kSrxRhythm = 92;
constexpr int kSrxPatch = 93;
constexpr int kGmRhythm = kGmRhythmBankMsb;
constexpr int kGmPatch = kGmPatchBankMsb;

// Byte 4 of a performance part block is the bank select MSB of its program.
constexpr int kPartMsbOffset = 4;

// The group of a user, preset or card bank by its LSB; -1 for an LSB the instrument has no
// bank on.
int UserBankGroup(int lsb) {
  if (lsb == 0) return 0;
  if (lsb >= 64 && lsb <= 70) return lsb - 63;
  if (lsb >= 32 && lsb <= 39) return lsb - 22;
  return -1;
}

// The group that holds an expansion board's programs, or -1 when the LSB names no board or
// the board is in no slot.
int ExpansionGroup(const BankNameTables& tables, int msb, int lsb) {
  const auto bank = ExpansionBankOf(msb, lsb);
  if (!bank) return -1;
  const int slot = tables.SlotOfBoard(bank->srx, bank->board);
  return slot < 0 ? -1 : FirstGroupOfSlot(slot) + bank->bank;
}

}  // namespace

std::optional<BankSelectBytes> ExpansionBankSelectOf(const ExpansionBank& bank, bool rhythm) {
  if (bank.srx) {
    if (bank.bank != 0 || bank.board < 1 || bank.board > kSrxBoardCount) return std::nullopt;
    return BankSelectBytes{rhythm ? kSrxRhythm : kSrxPatch, bank.board - 1};
  }
  if (bank.bank < 0 || bank.bank > 1 || bank.board < 1 || bank.board > kSrjvBoardCount) return std::nullopt;
  if (bank.board == kSrjvBoardCount) return BankSelectBytes{rhythm ? kSrjvLastRhythm : kSrjvLastPatch, bank.bank};
  return BankSelectBytes{rhythm ? kSrjvRhythm : kSrjvPatch, 2 * (bank.board - 1) + bank.bank};
}

ProgramKind KindOfBankSelect(int msb) {
  switch (msb) {
    case kUserPatch:
    case kSrjvPatch:
    case kSrjvLastPatch:
    case kSrxPatch:
    case kGmPatch: return ProgramKind::Patch;
    case kUserRhythm:
    case kSrjvRhythm:
    case kSrjvLastRhythm:
    case kSrxRhythm:
    case kGmRhythm: return ProgramKind::Rhythm;
    default: return ProgramKind::None;
  }
}

ProgramKind PartProgramKind(const MemoryImages& images, Area performanceArea, int slot, int part) {
  const BlockRef ref{performanceArea, slot, kBlockRepeat32, part};
  if (!ValidateBlockRef(ref).empty()) return ProgramKind::None;
  const Bytes msb = GetBlockBytes(images, ref, kPartMsbOffset, 1);
  return msb.empty() ? ProgramKind::None : KindOfBankSelect(msb[0]);
}

// An SRX board is selected by its number counted from 0 and has one bank; an SR-JV80 board n
// has two banks, LSB 2n - 2 and 2n - 1, and board 65 has its own MSBs with LSB 0 and 1.
std::optional<ExpansionBank> ExpansionBankOf(int msb, int lsb) {
  ExpansionBank bank;
  switch (msb) {
    case kSrxRhythm:
    case kSrxPatch:
      bank.srx = true;
      bank.board = lsb + 1;
      if (lsb < 0 || bank.board > kSrxBoardCount) return std::nullopt;
      break;
    case kSrjvRhythm:
    case kSrjvPatch:
      bank.board = lsb / 2 + 1;
      bank.bank = lsb % 2;
      if (lsb < 0 || bank.board >= kSrjvBoardCount) return std::nullopt;
      break;
    case kSrjvLastRhythm:
    case kSrjvLastPatch:
      if (lsb < 0 || lsb > 1) return std::nullopt;
      bank.board = kSrjvBoardCount;
      bank.bank = lsb;
      break;
    default: return std::nullopt;
  }
  return bank;
}

std::string ProgramNumberText(int index) {
  if (index < 0 || index >= kBankEntries) return {};
  const std::string digits = std::to_string(index + 1);
  return std::string(3 - digits.size(), '0') + digits;
}

DecodedProgram DecodeProgram(const BankNameTables& tables, int msb, int lsb, int program) {
  DecodedProgram decoded;
  decoded.kind = KindOfBankSelect(msb);
  const bool midiBytes = lsb >= 0 && lsb <= 127 && program >= 0 && program <= 127;
  if (decoded.kind == ProgramKind::None || !midiBytes) return decoded;
  decoded.index = program;
  int entry = program;  // in the group's name table
  switch (msb) {
    case kGmPatch:
      decoded.index = GmPatchIndex(lsb, program);
      decoded.group = decoded.index < kBankEntries ? 8 : 9;
      decoded.bankText = BankGroupText(decoded.group);
      entry = decoded.index - (decoded.group - 8) * kBankEntries;
      break;
    case kGmRhythm:
      // The GM kits share group 8 with nothing else; a program that is no kit plays the first.
      decoded.index = entry = std::max(GmKitEntry(program), 0);
      decoded.group = 8;
      decoded.bankText = "GM-R";
      break;
    case kUserPatch:
    case kUserRhythm:
      decoded.group = UserBankGroup(lsb);
      break;
    default:
      decoded.group = ExpansionGroup(tables, msb, lsb);
      break;
  }
  decoded.programText = decoded.index < kBankEntries ? ProgramNumberText(decoded.index) : std::to_string(decoded.index + 1);
  if (decoded.group < 0) {
    decoded.group = 0;
    return decoded;
  }
  if (decoded.bankText.empty()) decoded.bankText = BankGroupText(decoded.group);
  if (decoded.kind == ProgramKind::Patch) {
    decoded.name = tables.PatchName(decoded.group, entry);
    decoded.category = tables.PatchCategory(decoded.group, entry);
  } else {
    decoded.name = tables.RhythmName(decoded.group, entry);
  }
  return decoded;
}

DecodedPerformance DecodePerformance(const BankNameTables& tables, int lsb, int program) {
  DecodedPerformance decoded;
  decoded.index = program;
  if (lsb == kUserBankLsb) {
    decoded.group = 0;
  } else if (lsb >= 32 && lsb <= 39) {
    decoded.group = lsb - 30;
  } else if (lsb == 64 || lsb == 65) {
    decoded.group = 1;
    decoded.index = program + (lsb - 64) * 32;
  } else {
    return decoded;
  }
  // The cards read their bank text from the patch groups' list: CD-A is LSB 32, group 10.
  decoded.bankText = decoded.group == 1 ? (lsb == 64 ? "PR-A" : "PR-B") : BankGroupText(lsb == 0 ? 0 : lsb - 22);
  decoded.name = tables.PerformanceName(decoded.group, decoded.index);
  return decoded;
}

}  // namespace brenmar
