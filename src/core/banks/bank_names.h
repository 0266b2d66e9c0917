#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/banks/preset_resources.h"
#include "core/files/settings.h"
#include "core/memory/images.h"

namespace brenmar {

// Bank groups: 0 user, 1..7 PR-A..PR-G, 8 GM-1, 9 GM-2, 10..17 PCM cards CD-A..CD-H,
// 18..25 SRX slots (two groups a slot), 26..33 SR-JV80 slots (two groups a slot).
inline constexpr int kBankGroupCount = 34;
inline constexpr int kBankEntries = 128;
inline constexpr int kPerformanceGroupCount = 10;
inline constexpr int kPerformanceEntries = 64;
inline constexpr int kFirstSrxGroup = 18;
inline constexpr int kFirstSrjvGroup = 26;
inline constexpr int kSrxSlots = 4;
inline constexpr int kSrjvSlots = 4;
// With no wave file read, a board wave list counts 127 (the index of its last name).
inline constexpr int kEmptyWaveListCount = 127;
// A sample-name file that cannot be read leaves the list empty with this count.
inline constexpr int kUnreadSampleCount = 4096;
// The file dialog refuses larger sample-name files.
inline constexpr std::size_t kMaxSampleFileLength = 60000;

// A patch's category byte as the tables keep it: 1..38 name a category, anything else is none.
inline constexpr int kLastPatchCategory = 38;
constexpr int ValidPatchCategory(int byte) { return byte >= 0 && byte <= kLastPatchCategory ? byte : 0; }

// The bank text of a group: "USER", "PR-A".."PR-G", "GM-1", "GM-2", "CD-A".."CD-H", then the
// SRX slot groups "XP-A".."XP-H" and the SR-JV80 slot groups "SR-A".."SR-H"; empty outside.
std::string BankGroupText(int group);
// The first of the two groups an expansion slot owns: SRX slot s (0..3) groups 18 + 2s and
// 19 + 2s, SR-JV80 slot 4 + s groups 26 + 2s and 27 + 2s.
int FirstGroupOfSlot(int slot);

// A board's wave names, concatenated over the slots of its kind.
struct WaveList {
  std::vector<std::string> names;
  int count = kEmptyWaveListCount;  // index of the last name
};

// The lines of a name file (CR LF or LF; a last empty line is no name). Empty with a reason
// in `error` when the file is missing, too long or not text.
std::optional<std::vector<std::string>> ReadNameFile(const std::filesystem::path& path, std::size_t maxLength,
                                                     std::string* error = nullptr);
// The same for the bytes of a file already read.
std::optional<std::vector<std::string>> ParseNameFile(ByteView bytes, std::string* error = nullptr);
// Name files hold at most a few hundred short lines.
inline constexpr std::size_t kMaxNameFileLength = 65536;

// Names of every selectable program: user banks from the user image, presets built in,
// placeholders for cards and empty expansion slots, expansion boards from their name files.
class BankNameTables {
 public:
  BankNameTables();

  // Empty outside the tables.
  std::string PatchName(int group, int index) const;
  int PatchCategory(int group, int index) const;  // 0: none
  std::string RhythmName(int group, int index) const;
  std::string PerformanceName(int group, int index) const;

  void SetPatchName(int group, int index, std::string name, int category = 0);
  void SetRhythmName(int group, int index, std::string name);
  void SetPerformanceName(int group, int index, std::string name);

  // The board each expansion slot held when the expansion groups were last built (0: none),
  // and the slot that holds a board (-1 when no slot of its kind does). Programs on a board
  // are named through its slot's groups.
  int SlotBoard(int slot) const;
  int SlotOfBoard(bool srx, int board) const;

  const WaveList& SrjvWaves() const { return srjvWaves_; }
  const WaveList& SrxWaves() const { return srxWaves_; }
  const std::vector<std::string>& SampleNames() const { return sampleNames_; }
  int SampleCount() const { return sampleCount_; }

  // Start-up: everything, once; a second call does nothing. Empty on success, else what could
  // not be read (the tables still hold everything that could).
  std::string BuildAll(const MemoryImages& images, const std::filesystem::path& dataFolder, const Settings& settings);
  bool Built() const { return built_; }

  // User names and categories from the user image (after the user banks were received or a
  // file loaded).
  void ReadUserNames(const MemoryImages& images);
  // Preset patch, GM, rhythm set and performance names built into the program. Empty on
  // success, else why a list was refused (its table keeps what it had).
  std::string LoadPresets();
  // One list from text in the resource format (bank,msb,lsb,program,name).
  std::string LoadPresetText(PresetList list, std::string_view text);
  void FillCardPlaceholders();
  // Expansion groups of all eight slots, the two board wave lists and the sample names; also
  // what the expansion board dialog does when it closes. Missing name files give placeholders
  // silently; the text names the files that exist but could not be used (empty when none).
  std::string RebuildExpansion(const std::filesystem::path& dataFolder, const Settings& settings);
  // Reads the sample-name file; a missing or unreadable file leaves the list empty with count
  // 4096. Returns false then.
  bool LoadSampleNames(const std::filesystem::path& path);

 private:
  std::string LoadSlot(const std::filesystem::path& dataFolder, int slot, int board);

  // Indexed [group][index]; kept on the heap so a session stays small.
  std::vector<std::vector<std::string>> patchNames_;
  std::vector<std::vector<int>> patchCategories_;
  std::vector<std::vector<std::string>> rhythmNames_;
  std::vector<std::vector<std::string>> performanceNames_;
  WaveList srjvWaves_;
  WaveList srxWaves_;
  std::vector<std::string> sampleNames_;
  int sampleCount_ = kUnreadSampleCount;
  std::array<int, kExpansionSlots> slotBoards_{};
  bool built_ = false;
};

}  // namespace brenmar
