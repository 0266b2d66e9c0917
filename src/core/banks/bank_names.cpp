/*
 * Holds every program name the lists show, in [group][index] tables sized once in the constructor,
 * and fills them from several sources. BuildAll runs once: user names from the memory image,
 * preset lists from built-in resource text, placeholders for the cards, then the expansion slots.
 * Each slot's groups get placeholders first and are then overwritten by the lines of its board's
 * name file. Setters and getters check the place first, so an out-of-range call changes nothing or
 * returns empty or 0. Problems come back as text, one per line.
 */
#include "core/banks/bank_names.h"

namespace brenmar {

namespace {

// Groups 0..33 and indexes 0..127, the shape of every patch and rhythm table.
bool InBank(int group, int index) { return group >= 0 && group < kBankGroupCount && index >= 0 && index < kBankEntries; }

bool InPerformances(int group, int index) {
  return group >= 0 && group < kPerformanceGroupCount && index >= 0 && index < kPerformanceEntries;
}

std::size_t G(int i) { return static_cast<std::size_t>(i); }

}  // namespace

std::string BankGroupText(int group) {
  static constexpr const char* kFixed[] = {"USER", "PR-A", "PR-B", "PR-C", "PR-D", "PR-E", "PR-F", "PR-G", "GM-1", "GM-2"};
  constexpr int kFixedCount = 10;
  if (group < 0 || group >= kBankGroupCount) return {};
  if (group < kFixedCount) return kFixed[group];
  // Three runs of eight: PCM cards, SRX slot groups, SR-JV80 slot groups.
  static constexpr const char* kPrefixes[] = {"CD-", "XP-", "SR-"};
  // Group 18 is run 1, letter A: "XP-A". Group 33 is run (33 − 10) / 8 = 2, letter 'A' + 7:
  // "SR-H".
  const int run = (group - kFixedCount) / 8;
  return std::string(kPrefixes[run]) + static_cast<char>('A' + (group - kFixedCount) % 8);
}

// Every table gets its full shape up front, so an index that passes the range check is always
// inside it. Categories start at 0, meaning none.
BankNameTables::BankNameTables()
    : patchNames_(kBankGroupCount, std::vector<std::string>(kBankEntries)),
      patchCategories_(kBankGroupCount, std::vector<int>(kBankEntries, 0)),
      rhythmNames_(kBankGroupCount, std::vector<std::string>(kBankEntries)),
      performanceNames_(kPerformanceGroupCount, std::vector<std::string>(kPerformanceEntries)) {}

std::string BankNameTables::PatchName(int group, int index) const {
  return InBank(group, index) ? patchNames_[G(group)][G(index)] : std::string();
}

int BankNameTables::PatchCategory(int group, int index) const {
  return InBank(group, index) ? patchCategories_[G(group)][G(index)] : 0;
}

std::string BankNameTables::RhythmName(int group, int index) const {
  return InBank(group, index) ? rhythmNames_[G(group)][G(index)] : std::string();
}

std::string BankNameTables::PerformanceName(int group, int index) const {
  return InPerformances(group, index) ? performanceNames_[G(group)][G(index)] : std::string();
}

// A slot outside the table reads as no board.
int BankNameTables::SlotBoard(int slot) const {
  return slot >= 0 && slot < kExpansionSlots ? slotBoards_[G(slot)] : 0;
}

// Searches only the slots of the board's kind: SRX slots start at 0, SR-JV80 slots at kSrxSlots.
// If two slots hold the same board, the first one wins.
int BankNameTables::SlotOfBoard(bool srx, int board) const {
  if (board <= 0) return -1;
  const int first = srx ? 0 : kSrxSlots;
  for (int slot = first; slot < first + (srx ? kSrxSlots : kSrjvSlots); ++slot) {
    if (slotBoards_[G(slot)] == board) return slot;
  }
  return -1;
}

// The name and the category are written together; an out-of-range place changes neither.
void BankNameTables::SetPatchName(int group, int index, std::string name, int category) {
  if (!InBank(group, index)) return;
  patchNames_[G(group)][G(index)] = std::move(name);
  patchCategories_[G(group)][G(index)] = category;
}

void BankNameTables::SetRhythmName(int group, int index, std::string name) {
  if (InBank(group, index)) rhythmNames_[G(group)][G(index)] = std::move(name);
}

void BankNameTables::SetPerformanceName(int group, int index, std::string name) {
  if (InPerformances(group, index)) performanceNames_[G(group)][G(index)] = std::move(name);
}

}  // namespace brenmar

#include "core/banks/gm_map.h"
#include "core/banks/expansion.h"
#include "core/files/atomic_file.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

std::size_t U(int i) { return static_cast<std::size_t>(i); }

// A name file that is there but cannot be used is worth a message; one that is simply absent
// is not. A file whose status cannot even be read (a loop of links) counts as there.
bool NotMissing(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) || ec;
}

}  // namespace

int FirstGroupOfSlot(int slot) {
  return IsSrxSlot(slot) ? kFirstSrxGroup + 2 * slot : kFirstSrjvGroup + 2 * (slot - kSrxSlots);
}

std::optional<std::vector<std::string>> ReadNameFile(const std::filesystem::path& path, std::size_t maxLength,
                                                     std::string* error) {
  // ReadWholeFile enforces the length limit; its error text is passed on unchanged.
  const ReadResult read = ReadWholeFile(path, maxLength);
  if (!read.bytes) {
    if (error) *error = read.error;
    return std::nullopt;
  }
  return ParseNameFile(*read.bytes, error);
}

std::optional<std::vector<std::string>> ParseNameFile(ByteView bytes, std::string* error) {
  const auto fail = [&](std::string why) -> std::optional<std::vector<std::string>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  std::vector<std::string> lines;
  std::string line;
  // Splits on LF and strips one CR before it, so CR LF and LF files give the same lines. Tab and
  // CR are accepted, bytes of 128 and above pass through, and any other byte below 32 refuses the
  // whole file.
  for (const Byte b : bytes) {
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
    } else if (b < 32 && b != '\r' && b != '\t') {
      return fail("it holds bytes that are not text");
    } else {
      line += static_cast<char>(b);
    }
  }
  // A last line without LF is kept unless it is empty. Empty lines inside the file stay as empty
  // names, so later lines keep their index.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void BankNameTables::ReadUserNames(const MemoryImages& images) {
  for (int u = 0; u < kBankEntries; ++u) {
    // Reads one byte past the name; that byte is the category. It is used only if it was returned
    // and lies in 0..38; otherwise it becomes 0.
    const Bytes head = GetBlockBytes(images, BlockRef{Area::UserPatch, u, kBlockCommon, 0}, 0, kNameLength + 1);
    const int category = head.size() > kNameLength ? ValidPatchCategory(head[kNameLength]) : 0;
    SetPatchName(0, u, DecodeName(head), category);
  }
  for (int u = 0; u < AreaInfo(Area::UserRhythm).slotCount; ++u) {
    SetRhythmName(0, u, DecodeName(GetBlockBytes(images, BlockRef{Area::UserRhythm, u, kBlockCommon, 0}, 0, kNameLength)));
  }
  for (int u = 0; u < kPerformanceEntries; ++u) {
    SetPerformanceName(0, u,
                       DecodeName(GetBlockBytes(images, BlockRef{Area::UserPerformance, u, kBlockCommon, 0}, 0, kNameLength)));
  }
}

std::string BankNameTables::LoadPresetText(PresetList list, std::string_view text) {
  std::vector<PresetRow> rows;
  const std::string error = ParsePresetCsv(text, rows);
  if (!error.empty()) return std::string(PresetResourceFileName(list)) + ", " + error;
  const auto misplaced = [&](const PresetRow& row) {
    return std::string(PresetResourceFileName(list)) + ": " + row.name + " has no place in the bank tables";
  };
  // Check every row before changing anything, so a bad list leaves the tables as they were.
  for (const PresetRow& row : rows) {
    bool ok = false;
    switch (list) {
      // Each row must land in its list's tables. Patch LSBs 64..70 become groups 1..7 by
      // subtracting 63. Performance LSBs 64 and 65, with programs below 32, become entries 0..63.
      case PresetList::Patches: ok = row.msb == 87 && row.lsb >= 64 && row.lsb <= 70; break;
      // A GM row needs an index inside the GM sound count and an LSB below the program's variation
      // count.
      case PresetList::Gm: ok = row.msb == 121 && GmPatchIndex(row.lsb, row.program) >= 0 &&
                               GmPatchIndex(row.lsb, row.program) < kGmSoundCount &&
                               row.lsb < GmVariationCount(row.program);
        break;
      case PresetList::RhythmSets:
        ok = (row.msb == 86 && row.lsb >= 64 && row.lsb <= 70) || (row.msb == 120 && GmKitEntry(row.program) >= 0);
        break;
      case PresetList::Performances: ok = row.msb == 85 && (row.lsb == 64 || row.lsb == 65) && row.program < 32; break;
    }
    // The first row that fits nowhere refuses the whole list and names that row.
    if (!ok) return misplaced(row);
  }
  for (const PresetRow& row : rows) {
    switch (list) {
      case PresetList::Patches: SetPatchName(row.lsb - 63, row.program, row.name, 0); break;
      case PresetList::Gm: {
        const int index = GmPatchIndex(row.lsb, row.program);
        // GM index 130 goes to group 9, entry 2: GM-1 and GM-2 split one run at 128.
        SetPatchName(8 + index / kBankEntries, index % kBankEntries, row.name, 0);
        break;
      }
      case PresetList::RhythmSets:
        // Rows with MSB 86 name preset sets in groups 1..7. The other accepted rows name GM kits
        // in group 8, at GmKitEntry's index.
        if (row.msb == 86) SetRhythmName(row.lsb - 63, row.program, row.name);
        else SetRhythmName(8, GmKitEntry(row.program), row.name);
        break;
      // LSB 65, program 3 is entry 35 of the preset performances.
      case PresetList::Performances: SetPerformanceName(1, (row.lsb - 64) * 32 + row.program, row.name); break;
    }
  }
  return {};
}

std::string BankNameTables::LoadPresets() {
  std::string errors;
  for (const PresetList list : kAllPresetLists) {
    const std::string error = LoadPresetText(list, PresetResourceText(list));
    // Every list is tried even after one fails; the errors are joined with newlines.
    if (!error.empty()) errors += (errors.empty() ? "" : "\n") + error;
  }
  return errors;
}

// Card group 12, entry 5 becomes "cd 2 5". The performance card groups 2..9 are blanked.
void BankNameTables::FillCardPlaceholders() {
  for (int group = 10; group <= 17; ++group) {
    for (int i = 0; i < kBankEntries; ++i) {
      SetPatchName(group, i, "cd " + std::to_string(group - 10) + " " + std::to_string(i), 0);
      SetRhythmName(group, i, "cdR " + std::to_string(group - 10) + " " + std::to_string(i));
    }
  }
  for (int group = 2; group < kPerformanceGroupCount; ++group) {
    for (int i = 0; i < kPerformanceEntries; ++i) SetPerformanceName(group, i, "");
  }
}

std::string BankNameTables::LoadSlot(const std::filesystem::path& dataFolder, int slot, int board) {
  const bool srx = IsSrxSlot(slot);
  const int first = FirstGroupOfSlot(slot);
  // pair is used only in the placeholder text, so each slot's two groups get distinct
  // placeholders.
  const int pair = first - kFirstSrxGroup;  // 0..7 for SRX slots, 8..15 for SR-JV80
  std::string problems;
  // Patch ('p') and rhythm ('r') names go the same way: placeholders for both of the slot's
  // groups, then the board's file over them. Rhythm placeholders use one prefix for both board
  // kinds.
  for (const char kind : {'p', 'r'}) {
    const std::string prefix = kind == 'p' ? (srx ? "sr " : "sj ") : "srxR ";
    for (int g = 0; g < 2; ++g) {
      for (int i = 0; i < kBankEntries; ++i) {
        std::string name = prefix + std::to_string(pair + g) + " " + std::to_string(i);
        if (kind == 'p') SetPatchName(first + g, i, std::move(name), 0);
        else SetRhythmName(first + g, i, std::move(name));
      }
    }
    // An empty slot keeps only its placeholders.
    if (board <= 0) continue;
    const auto path = ExpansionFilePath(dataFolder, srx, board, kind);
    std::string error;
    const auto lines = ReadNameFile(path, kMaxNameFileLength, &error);
    if (!lines) {
      // An absent file stays silent; one that exists but cannot be used adds a line naming it.
      if (NotMissing(path)) problems += path.filename().string() + ": " + error + "\n";
      continue;
    }
    for (std::size_t k = 0; k < lines->size() && k < 2 * kBankEntries; ++k) {
      const int group = first + static_cast<int>(k) / kBankEntries;
      const int entry = static_cast<int>(k) % kBankEntries;
      if (kind == 'p') SetPatchName(group, entry, (*lines)[k], 0);
      else SetRhythmName(group, entry, (*lines)[k]);
    }
  }
  return problems;
}

bool BankNameTables::LoadSampleNames(const std::filesystem::path& path) {
  // An empty path counts as unreadable without touching the filesystem.
  const auto lines = path.empty() ? std::nullopt : ReadNameFile(path, kMaxSampleFileLength);
  if (!lines) {
    sampleNames_.clear();
    sampleCount_ = kUnreadSampleCount;
    return false;
  }
  sampleNames_ = *lines;
  // The count is the index of the last name: 100 lines give 99.
  sampleCount_ = static_cast<int>(sampleNames_.size()) - 1;
  return true;
}

std::string BankNameTables::RebuildExpansion(const std::filesystem::path& dataFolder, const Settings& settings) {
  std::string problems;
  for (int slot = 0; slot < kExpansionSlots; ++slot) {
    // Each slot's board is recorded before its names load, so SlotBoard and the expansion bank
    // selects follow these settings.
    slotBoards_[U(slot)] = settings.slots[U(slot)].board;
    problems += LoadSlot(dataFolder, slot, settings.slots[U(slot)].board);
  }
  for (const bool srx : {true, false}) {
    WaveList list;
    list.count = kEmptyWaveListCount;
    // Wave names of every board of one kind are concatenated in slot order. If none was read, the
    // count stays at 127.
    for (int slot = srx ? 0 : kSrxSlots; slot < (srx ? kSrxSlots : kExpansionSlots); ++slot) {
      const int board = settings.slots[U(slot)].board;
      if (board <= 0) continue;
      const auto path = ExpansionFilePath(dataFolder, srx, board, 'w');
      std::string error;
      const auto lines = ReadNameFile(path, kMaxNameFileLength, &error);
      if (lines) list.names.insert(list.names.end(), lines->begin(), lines->end());
      else if (NotMissing(path)) problems += path.filename().string() + ": " + error + "\n";
    }
    if (!list.names.empty()) list.count = static_cast<int>(list.names.size()) - 1;
    (srx ? srxWaves_ : srjvWaves_) = std::move(list);
  }
  // The result of the sample file is not reported among the problems.
  LoadSampleNames(settings.sampleNameFile);
  // Drops the newline after the last problem.
  if (!problems.empty()) problems.pop_back();
  return problems;
}

std::string BankNameTables::BuildAll(const MemoryImages& images, const std::filesystem::path& dataFolder,
                                     const Settings& settings) {
  // built_ is set before any work, so a second call returns empty even when the first reported
  // problems.
  if (built_) return {};
  built_ = true;
  ReadUserNames(images);
  std::string errors = LoadPresets();
  FillCardPlaceholders();
  const std::string expansion = RebuildExpansion(dataFolder, settings);
  if (!expansion.empty()) errors += (errors.empty() ? "" : "\n") + expansion;
  return errors;
}

}  // namespace brenmar
