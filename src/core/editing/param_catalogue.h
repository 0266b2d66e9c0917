#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/editing/display_rules.h"
#include "core/editing/value_tables.h"
#include "core/memory/address_map.h"
#include "core/memory/value_codec.h"

namespace brenmar {

struct Session;

// The parameter groups the editing core changes. The index of a parameter is its byte offset in
// the group's block.
enum class ParamGroup {
  PatchCommon,
  Tmt,
  Tone,
  SKey,
  RhythmCommon,
  RhythmTone,
  SystemCommon,
  SystemEq,
  ScaleTune,
  PerformanceCommon,
  PerformanceMidi,  // the MIDI filters of channel n
  PerformancePart,
  // The effect blocks. Which block an edit reaches follows the edit mode and, in Performance
  // mode, the performance's effect sources (see effect_targets.h).
  Mfx,
  Chorus,
  Reverb,
};

inline constexpr ParamGroup kAllParamGroups[] = {
    ParamGroup::PatchCommon,       ParamGroup::Tmt,             ParamGroup::Tone,
    ParamGroup::SKey,              ParamGroup::RhythmCommon,    ParamGroup::RhythmTone,
    ParamGroup::SystemCommon,      ParamGroup::SystemEq,        ParamGroup::ScaleTune,
    ParamGroup::PerformanceCommon, ParamGroup::PerformanceMidi, ParamGroup::PerformancePart,
    ParamGroup::Mfx,               ParamGroup::Chorus,          ParamGroup::Reverb,
};

inline bool IsEffectGroup(ParamGroup group) {
  return group == ParamGroup::Mfx || group == ParamGroup::Chorus || group == ParamGroup::Reverb;
}

// Which control a window builds for a parameter.
enum class ControlKind {
  HSlider,
  VSlider,
  Switch,      // a two-state picture
  Menu,        // a value label that opens a pop-up menu
  List,        // a drop-down list whose position is the value
  Buttons,     // a row of buttons, one per value
  Name,        // a rename box over the name label
  ZoneDrag,    // dragged on a keyboard or velocity row, shown by a label
  WaveSelect,  // chosen in the wave selector
  Stepper,     // a value label; a click steps to the next value, after the last back to the first
  Hidden,      // no control of its own
};

// One parameter, written once: windows build their rows from it, change operations take the
// display rule and byte width from it. Its section is what the windows group it under: a short
// lower-case id ("tvf-env", "lfo1"), whose caption SectionTitle gives.
struct ParamDef {
  ParamGroup group;
  int index;  // byte offset in the block
  std::string label;
  ControlKind control;
  int min;
  int max;
  DisplayRule rule;
  ValueTable table = ValueTable::None;  // for the Table rule
  ValueTable menu = ValueTable::None;   // pop-up menu or list items, value = item index
  ValueEncoding encoding = ValueEncoding::Plain;
  int width = 1;  // bytes in the block
  std::string heading;  // short column heading where a grid shows the parameter ("Lev")
  std::string section;

  bool IsName() const { return rule == DisplayRule::Name; }
};

// Where a group lives: its area layout, block code and how many instances the block has.
struct GroupInfo {
  ParamGroup group;
  std::string_view name;
  Layout layout;
  int blockCode;
  int instances;
  int size;
};

const GroupInfo& GroupOf(ParamGroup group);
std::span<const ParamDef> Catalogue(ParamGroup group);
// The parameter starting at `index`, or null (second bytes and nibbles inside a wide value
// have no entry of their own).
const ParamDef* FindParam(ParamGroup group, int index);
// The parameter whose bytes cover `index`, or null.
const ParamDef* ParamCovering(ParamGroup group, int index);

// The caption of a section as a window shows it over its rows ("TVF", "Pitch Env", "LFO 1",
// "Wave 2"); numbered sections take their family's caption and number. The sections of the
// effect pages' rows are their headings. Empty for an unknown id.
std::string SectionTitle(std::string_view section);
// The family of a numbered section ("control3" -> "control"), which a window may show in one
// box; any other id is its own family.
std::string_view SectionFamily(std::string_view section);
// Whether a parameter lies in `section`, or in a numbered section of the family `section`.
bool InSection(const ParamDef& def, std::string_view section);
// The sections of a group in catalogue order, each once.
std::vector<std::string> SectionsOf(ParamGroup group);

// What a parameter is called outside its window (undo texts, command-line paths): its label
// without outer blanks and arrows, led by its section's caption where the same label occurs
// more than once in its group ("Pitch Env Depth" and "TVF Env Depth"; "Frequency" alone). No
// two entries of a group share a title.
std::string ParamTitle(const ParamDef& def);

struct EffectRow;
// What parameter `param` (0-based) of an effect group's block means under effect type `type`:
// its row in the effect catalogue, or null for a slot the type leaves unused.
const EffectRow* EffectParamRow(ParamGroup group, int type, int param);
// The title of an effect parameter under a type, as ParamTitle: its row's caption, led by the
// row's section where the caption repeats on the type's page; the slot's own title for a slot
// the type leaves unused. Titles are unique among a type's rows and the group's fixed fields.
std::string EffectParamTitle(ParamGroup group, int type, int param);

// The display text of `value` for a parameter by its rule. Wave numbers have no text here: the
// change operations show them by the session's name tables (WaveNameOf, by the block's group).
std::string DisplayText(const ParamDef& def, int value);
// The way back: the value in the parameter's range whose DisplayText is `text`, by RuleValueOf
// (the lowest where several share it; "-6" for "-6 dB", case and blanks as display_parse.h
// says). Wave numbers are read by the session's name tables, as WaveNumberOf does for the wave
// group `waveGroup` (the block's group type byte); without `names` they have none. Names
// (twelve characters, not a number), switches and parameters without a text have none. An
// effect block's parameter slots show their type's rows: EffectValueOf reads those.
std::optional<int> DisplayValueOf(const ParamDef& def, std::string_view text, const Session* names = nullptr,
                                  int waveGroup = 0);

// "Level: 0 … 127": the label and the range as shown, for tooltips.
std::string RangeText(const ParamDef& def);
// The same from a label and the texts of the lowest and highest value (leading blanks go;
// without both texts, the label alone).
std::string RangeText(std::string label, std::string low, std::string high);

// The area of a group: temporary Patch or Rhythm for the patch and rhythm groups, the temporary
// performance for the performance groups, System for the others. The effect groups live in
// every temporary area; their fixed answer is Patch, and their targets name the area.
Area AreaOfGroup(ParamGroup group);

// Rhythm wave blocks: four of 29 bytes from tone index 33; the wave selection (group type, id,
// left and right wave) is the 13 bytes from 34 + 29w.
inline constexpr int kRhythmWaveBase = 33;
inline constexpr int kRhythmWaveStride = 29;
inline constexpr int kRhythmWaveCount = 4;
inline constexpr int kToneWaveIndex = 39;
inline constexpr int kWaveBlockLength = 13;
inline int RhythmWaveSelectIndex(int wave) { return kRhythmWaveBase + 1 + kRhythmWaveStride * wave; }

// Performance: the voice reserves of the 32 parts in the common block, the program select of a
// part (bank select MSB, LSB, program number: one three-byte value) and its keyboard range.
inline constexpr int kVoiceReserveIndex = 16;
inline constexpr int kEffectSourceIndex = 48;  // MFX 1..3, chorus, reverb
// System common: the MFX, chorus and reverb master switches at 10..12.
inline constexpr int kMfxMaster = 10;
inline constexpr int kPartProgramIndex = 4;
inline constexpr int kPartKeyLowerIndex = 23;
inline constexpr int kPartKeyUpperIndex = 24;
inline constexpr int kPartReceiveSwitchIndex = 1;
inline constexpr int kMidiFilterCount = 12;

}  // namespace brenmar
