/*
 * Maps the eight expansion slots to their captions, drop-down items, bank select settings and
 * board name files, and loads a sample name file chosen in the dialog. The slot number alone
 * decides whether a slot is SRX or SR-JV80, and a board number is its position in the slot's
 * drop-down list. ChooseSampleNameFile returns an empty string on success and a message otherwise,
 * and changes the settings and tables only when the file passes every check.
 */
#include "core/banks/expansion.h"

#include <cstdio>

#include "core/banks/bank_names.h"

namespace brenmar {

bool IsSrxSlot(int slot) { return slot >= 0 && slot < kSrxSlots; }

std::string SlotCaption(int slot) {
  if (slot < 0 || slot >= kExpansionSlots) return {};
  // The letter restarts every four slots, so slots 1 and 5 both get 'B'; only the prefix tells the
  // two groups apart.
  const char letter = static_cast<char>('A' + slot % 4);
  return (IsSrxSlot(slot) ? std::string("SRX Slot ") : std::string("SR-JV Slot ")) + letter;
}

std::vector<std::string> BoardChoices(int slot) {
  // "-None-" sits at position 0, so each later item's position equals its board number. An
  // out-of-range slot still returns an empty list rather than this single item.
  std::vector<std::string> items = {"-None-"};
  if (slot < 0 || slot >= kExpansionSlots) return {};
  if (IsSrxSlot(slot)) {
    for (int n = 1; n <= kSrxBoardCount; ++n) items.push_back("SRX -" + std::to_string(n));
  } else {
    for (int n = 1; n <= kSrjvBoardCount; ++n) items.push_back("SR-JV80-" + std::to_string(n));
  }
  return items;
}

std::optional<ExpansionSlotSetting> ChooseBoard(int slot, int board) {
  // Board 0 means no board and is accepted, leaving every bank select field at its default.
  if (slot < 0 || slot >= kExpansionSlots || board < 0) return std::nullopt;
  ExpansionSlotSetting setting;
  setting.board = board;
  if (IsSrxSlot(slot)) {
    if (board > kSrxBoardCount) return std::nullopt;
    return setting;
  }
  if (board > kSrjvBoardCount) return std::nullopt;
  // Each SR-JV80 board below 65 takes two LSBs, and this sets the first of them. For example,
  // board 3 gives 2 * 3 - 2 = 4 for both the patches and the rhythm sets.
  if (board >= 1 && board <= 64) {
    setting.patchMsb = 89;
    setting.patchLsb = 2 * board - 2;
    setting.rhythmMsb = 88;
    setting.rhythmLsb = 2 * board - 2;
  } else if (board == 65) {
    setting.patchMsb = 91;
    setting.rhythmMsb = 90;
  }
  return setting;
}

std::string ExpansionFileName(bool srx, int board, char kind) {
  // The char is appended as one character, so an SR-JV80 board 12 of kind 'w' gives
  // "SRJV-12w.txt".
  return (srx ? "SRX-" : "SRJV-") + std::to_string(board) + kind + ".txt";
}

std::filesystem::path ExpansionFilePath(const std::filesystem::path& dataFolder, bool srx, int board, char kind) {
  return dataFolder / kExtCardsFolder / ExpansionFileName(srx, board, kind);
}

std::vector<std::string> SampleListEntries(const std::vector<std::string>& names) {
  std::vector<std::string> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    char number[32];
    // The index gets at least three digits, so 0 becomes "000" and 1000 becomes "1000".
    std::snprintf(number, sizeof number, "%03zu", i);
    entries.push_back(number + names[i]);
  }
  return entries;
}

std::string ChooseSampleNameFile(Settings& settings, BankNameTables& tables, const std::filesystem::path& path) {
  std::error_code ec;
  // The size is checked before reading, so an oversized or missing file is turned away without its
  // content being read.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return "The sample name file " + path.string() + " cannot be read.";
  if (size > kMaxSampleFileLength) {
    return "The sample name file " + path.string() + " is larger than " + std::to_string(kMaxSampleFileLength) +
           " bytes and was not loaded.";
  }
  std::string error;
  if (!ReadNameFile(path, kMaxSampleFileLength, &error)) {
    return "The sample name file " + path.string() + " was not loaded: " + error;
  }
  // The path is stored only after both checks pass, and the tables are reloaded from that same
  // path.
  settings.sampleNameFile = path.string();
  tables.LoadSampleNames(path);
  return {};
}

}  // namespace brenmar
