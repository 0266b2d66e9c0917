#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/display_rules.h"

namespace brenmar {

// The instrument's effects as data: the page of every multi-effect type (which parameters it
// shows, in which column and order, under which headings, with which range and value texts),
// each type's control destinations, and the fixed rows of the chorus and reverb types. The
// windows, the change path and the command line read them from here; nothing else repeats
// them.
//
// An effect parameter is a number 0..4095 kept in four bytes (ValueEncoding::EffectNibbles).
// The MFX block holds 32 of them from offset 17, the chorus block 12 from offset 4 and the
// reverb block 20 from offset 3.

inline constexpr int kMfxTypeCount = 91;  // 0 "THROUGH", 1..90
inline constexpr int kMfxParamCount = 32;
inline constexpr int kMfxBlockSize = 145;
inline constexpr int kMfxParamBase = 17;  // parameter p at 17 + 4p
inline constexpr int kMfxParamBytes = 4 * kMfxParamCount;  // 128
inline constexpr int kMfxControlCount = 4;
// The block's fixed fields.
inline constexpr int kMfxTypeIndex = 0;
inline constexpr int kMfxSendIndex = 1;        // dry, chorus, reverb send: 1..3
inline constexpr int kMfxOutputIndex = 4;      // 0..3 "A".."D"
inline constexpr int kMfxSourceIndex = 5;      // control source k at 5 + 2k (0..101)
inline constexpr int kMfxSensIndex = 6;        // control sens k at 6 + 2k (1..127, shown v - 64)
inline constexpr int kMfxDestinationIndex = 13;  // control destination k at 13 + k

inline constexpr int kChorusBlockSize = 52;
inline constexpr int kChorusParamBase = 4;
inline constexpr int kChorusParamCount = 12;
inline constexpr int kChorusTypeCount = 3;  // OFF, CHORUS, DELAY
inline constexpr int kChorusRowCount = 8;

inline constexpr int kReverbBlockSize = 83;
inline constexpr int kReverbParamBase = 3;
inline constexpr int kReverbParamCount = 20;
inline constexpr int kReverbTypeCount = 5;  // OFF, REVERB, SRV ROOM, SRV HALL, SRV PLATE
inline constexpr int kReverbRowCount = 10;

// One row of an effect page: the parameter it edits, its caption, the slider's range 0..max,
// and how its value is shown. Rows with their own value texts (rule Listed) carry them, value
// v showing texts[v]. Its section is that of the page heading it stands under (SectionId of
// the heading), for the chorus and reverb rows kChorusSection and kReverbSection.
struct EffectRow {
  int param = 0;
  std::string_view caption;
  int max = 0;
  DisplayRule rule = DisplayRule::Plain;
  std::vector<std::string_view> texts;
  std::string section;
};

// The sections of the effect blocks' parameter slots, whatever the type.
inline constexpr std::string_view kMfxSection = "mfx";
inline constexpr std::string_view kChorusSection = "chorus";
inline constexpr std::string_view kReverbSection = "reverb";

// The section id of a caption: lower case, every run of other characters than letters and
// digits one "-" ("Overdrive / Distortion" -> "overdrive-distortion").
std::string SectionId(std::string_view caption);
// The first MFX page heading whose id is `section`, without its outer blanks; empty for none.
std::string MfxHeadingOf(std::string_view section);

// One line of a page column, top to bottom: a group heading, a row, or an empty line.
struct PageLine {
  enum class Kind { Heading, Row, Blank };
  Kind kind = Kind::Row;
  std::string_view heading;  // Kind::Heading
  EffectRow row;             // Kind::Row
};

// The page of one MFX type. Type 0 has an empty page and the destination "OFF" alone.
struct MfxPage {
  int type = 0;
  std::vector<PageLine> left;   // at most 16 rows
  std::vector<PageLine> right;  // at most 15 rows
  // Control destinations: entry 0 is "OFF"; the stored destination value indexes this list.
  std::vector<std::string_view> destinations;
};

// Types 0..90; another number gives the empty page of type 0.
const MfxPage& MfxPageOf(int type);
// The row that edits parameter `param` on a type's page, or null when the page does not show it.
const EffectRow* FindMfxRow(int type, int param);
// Every row of a page, left column first, in screen order.
std::vector<const EffectRow*> MfxRows(int type);

// The text of `value` on a row: by its rule, or its own texts for Listed. Rules that raise 0
// to 1 (RateSyncMin1, RateSyncFast) show the raised value. Empty for a value the row has no
// text for.
std::string EffectRowText(const EffectRow& row, int value);
// The way back: the value 0..max whose EffectRowText is `text`, compared as display_parse.h
// describes (the lowest where several share a text, so 0 for the rate a raised 0 shows; a
// number typed without its unit). Listed rows are read by their own texts, the others by
// RuleValueOf (the row's texts are its rule's). None for a text the row does not show.
std::optional<int> EffectRowValueOf(const EffectRow& row, std::string_view text);
// The value a user's edit stores on a row: 0 raised to 1 by RateSyncMin1 and RateSyncFast,
// everything else unchanged.
int RaisedEffectValue(const EffectRow& row, int value);

// The preset parameter bytes sent when a type is chosen: 128 bytes (32 values of four bytes)
// per type. Built from the pages: for each shown row a musically neutral value inside its
// range (the middle of centred rows such as gains, pans and balances; a moderate setting
// otherwise), 0 for parameters no row shows. What ships as presetmfx.dat.
std::array<Byte, kMfxParamBytes> NeutralMfxPreset(int type);

// Chorus rows: the row numbers 0..7 of a chorus type, each with the parameter it edits. "OFF"
// has none; "DELAY" uses all eight, "CHORUS" rows 0..6.
struct ChorusRow {
  int row = 0;
  EffectRow def;
};
std::span<const ChorusRow> ChorusRowsOf(int type);
const ChorusRow* FindChorusRow(int type, int param);
// The twelve parameter values set and sent when the user chooses a chorus type.
std::array<int, kChorusParamCount> ChorusDefaults(int type);

// Reverb rows: row r edits parameter r. For "REVERB" parameter 0 (the character) has no row
// and is chosen from ReverbCharTexts instead; rows 1..3 are used. The SRV types use rows 0..9.
std::span<const EffectRow> ReverbRowsOf(int type);
const EffectRow* FindReverbRow(int type, int param);
inline constexpr int kReverbCharacterParam = 0;
inline constexpr int kReverbTypeReverb = 1;
// The character of "REVERB" as a row: its values are the items of ReverbCharTexts.
const EffectRow& ReverbCharacterRow();

}  // namespace brenmar
