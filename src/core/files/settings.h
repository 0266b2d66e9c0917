#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

inline constexpr int kSettingsLines = 50;
inline constexpr int kExpansionSlots = 8;  // SRX A..D, then SR-JV80 A..D

// One expansion slot as the settings file stores it.
struct ExpansionSlotSetting {
  int board = 0;  // 0 none; SRX 1..5; SR-JV80 1..65
  int patchMsb = 0;
  int patchLsb = 0;
  int rhythmMsb = 0;
  int rhythmLsb = 0;
};

// The program's few persistent settings, kept in brenmar.ini: one value per line, CR LF,
// fifty lines in a fixed order. Lines after the fiftieth mean nothing to the program; they are
// the user's and are written back unchanged.
struct Settings {
  std::vector<std::string> rawLines;  // as read; the reserved lines and those past the 50th are written back from here
  int midiInIndex = 0;
  int midiOutIndex = 0;
  int keyboardIndex = 0;
  bool keyboardActivate = false;
  bool channelThru = false;
  std::array<ExpansionSlotSetting, kExpansionSlots> slots{};
  std::string sampleNameFile;

  // The file's text for these values.
  std::string ToText() const;
  // Fills the values from a file's text; missing lines read as 0 or empty.
  static Settings FromText(std::string_view text);
};

// The number at the start of a line, blanks ignored, rounded to the nearest integer; text that
// is not a number reads as 0.
int LeadingNumber(std::string_view line);

// Why lines read from a settings file are not what the format holds: line 1 other than
// "[Editor]", a number line holding something else than a number. Empty when they read
// cleanly; a short file, empty lines, blanks around numbers and lines past the fiftieth are
// no problem.
std::string SettingsProblem(const std::vector<std::string>& lines);

struct SettingsLoad {
  Settings settings;
  bool created = false;  // there was no file; one with the defaults was written
  std::string warning;   // set when the file could not be used; empty otherwise
};

inline constexpr std::string_view kSettingsFileName = "brenmar.ini";

// Reads brenmar.ini from the data folder. A missing file is created with the defaults. A file
// that exists but cannot be used (unreadable, binary, far too long) is kept aside as .bad and
// replaced by the defaults, with a warning saying so. A text file that does not read cleanly
// (SettingsProblem) gives what can be read; it is kept aside as .bad, the settings file is
// written anew from what was read, and the warning says so.
SettingsLoad ReadSettings(const std::filesystem::path& folder);
// Writes brenmar.ini atomically. Empty on success, else the reason.
std::string WriteSettings(const std::filesystem::path& folder, const Settings& settings);

}  // namespace brenmar
