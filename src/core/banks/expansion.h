#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/settings.h"

namespace brenmar {

class BankNameTables;

// The eight expansion slots: SRX A..D (slots 0..3), then SR-JV80 A..D (slots 4..7).
inline constexpr int kSrxBoardCount = 5;
inline constexpr int kSrjvBoardCount = 65;
inline constexpr std::string_view kExtCardsFolder = "ExtCards";

bool IsSrxSlot(int slot);
// "SRX Slot A" .. "SR-JV Slot D".
std::string SlotCaption(int slot);
// The drop-down items of a slot: "-None-", then "SRX -1".. or "SR-JV80-1"..; item = board.
std::vector<std::string> BoardChoices(int slot);

// A board chosen for a slot, with the bank select values the instrument uses for it: SRX
// boards 0, 0, 0, 0; SR-JV80 board n (1..64) patches 89 / 2n-2 and rhythm sets 88 / 2n-2;
// board 65 patches 91 / 0 and rhythm sets 90 / 0; no board all zero. A board number outside the
// slot's list is refused (empty).
std::optional<ExpansionSlotSetting> ChooseBoard(int slot, int board);

// "SRX-3p.txt", "SRJV-12w.txt": kind 'p' patches, 'r' rhythm sets, 'w' waves.
std::string ExpansionFileName(bool srx, int board, char kind);
std::filesystem::path ExpansionFilePath(const std::filesystem::path& dataFolder, bool srx, int board, char kind);

// The sample list of the dialog: "000" + name, "001" + name, ...
std::vector<std::string> SampleListEntries(const std::vector<std::string>& names);

// The dialog's "Load": a file larger than 60000 bytes or unreadable is ignored (the message
// says why); otherwise its path is kept in the settings and the sample names read again.
std::string ChooseSampleNameFile(Settings& settings, BankNameTables& tables, const std::filesystem::path& path);

}  // namespace brenmar
