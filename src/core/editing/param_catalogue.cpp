/*
 * Builds, on first use, the catalogue of every parameter group. Each Build function writes its
 * group's rows through a Builder, which fills in byte width and section. MakeTable then indexes
 * the entries by starting byte and by covered byte and gives each a title unique within its group.
 * The public lookups (Catalogue, FindParam, ParamCovering, ParamTitle) read these tables, which
 * last for the whole run. Section ids map to captions through kSectionNames, and numbered sections
 * such as "lfo2" are captioned from their family. Effect parameters are titled per effect type
 * from the effect catalogue's rows in the same way.
 */
#include "core/editing/param_catalogue.h"

#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <vector>

namespace brenmar {

namespace {

using C = ControlKind;
using R = DisplayRule;
using T = ValueTable;
using E = ValueEncoding;

// GroupOf finds an entry by the group's enum value, so this order must follow ParamGroup's. The
// last number is the block's byte count, which bounds the tables MakeTable builds. The tone mix
// table's 41 bytes are five structure bytes and four tones of nine (5 + 4 × 9). The tone's 137 end
// with LFO 2's last byte (123 + 13).
constexpr GroupInfo kGroups[] = {
    {ParamGroup::PatchCommon, "patch common", Layout::Patch, kBlockCommon, 1, 79},
    {ParamGroup::Tmt, "tone mix table", Layout::Patch, kBlockRepeat16, 1, 41},
    {ParamGroup::Tone, "patch tone", Layout::Patch, kBlockRepeat32, 4, 137},
    {ParamGroup::SKey, "S-Key", Layout::Patch, kBlockSKey, 88, 12},
    {ParamGroup::RhythmCommon, "rhythm common", Layout::Rhythm, kBlockCommon, 1, 18},
    {ParamGroup::RhythmTone, "rhythm tone", Layout::Rhythm, kBlockRepeat16, 88, 193},
    {ParamGroup::SystemCommon, "system common", Layout::System, kBlockCommon, 1, 30},
    {ParamGroup::SystemEq, "system EQ", Layout::System, kBlockMfx, 1, 33},
    {ParamGroup::ScaleTune, "part scale tune", Layout::System, kBlockRepeat16, 32, 12},
    {ParamGroup::PerformanceCommon, "performance common", Layout::Performance, kBlockCommon, 1, 53},
    {ParamGroup::PerformanceMidi, "performance MIDI", Layout::Performance, kBlockRepeat16, 16, 12},
    {ParamGroup::PerformancePart, "performance part", Layout::Performance, kBlockRepeat32, 32, 33},
    {ParamGroup::Mfx, "MFX", Layout::Patch, kBlockMfx, 1, kMfxBlockSize},
    {ParamGroup::Chorus, "chorus", Layout::Patch, kBlockChorus, 1, kChorusBlockSize},
    {ParamGroup::Reverb, "reverb", Layout::Patch, kBlockReverb, 1, kReverbBlockSize},
};

// One row as the tables are written; the width follows from the encoding (names: 12 bytes).
struct Row {
  // Byte offset of the entry within its group's block; FindParam and ParamCovering look entries up
  // by it.
  int index;
  std::string label;
  C control;
  int min;
  int max;
  R rule;
  // The texts DisplayText reads for the Table rule.
  T table = T::None;
  T menu = T::None;
  E encoding = E::Plain;
  // In this file only the performance part rows and the MFX send rows set a heading.
  std::string heading = {};
  std::string section = {};  // the builder's current section when empty
};

// Collects one group's entries in the order they are added. That order becomes the catalogue's,
// and with it the order of SectionsOf and of the numbering in UniqueTitles.
class Builder {
 public:
  explicit Builder(ParamGroup group) : group_(group) {}
  // The section of the rows added from here on.
  void Section(std::string section) { section_ = std::move(section); }
  void Add(const Row& row) {
    // A name's width is the name length whatever its encoding. Every other width follows from the
    // encoding, so a row never states a width of its own.
    const int width = row.rule == R::Name ? static_cast<int>(kNameLength) : static_cast<int>(EncodedWidth(row.encoding));
    // A row's own section wins over the current one; rows that name none take what the last
    // Section call set.
    defs_.push_back(ParamDef{group_, row.index, row.label, row.control, row.min, row.max, row.rule, row.table,
                             row.menu, row.encoding, width, row.heading,
                             row.section.empty() ? section_ : row.section});
  }
  void AddAll(std::initializer_list<Row> rows) {
    for (const Row& row : rows) Add(row);
  }
  // Moves the entries out, so each Builder yields its list once.
  std::vector<ParamDef> Take() { return std::move(defs_); }

 private:
  ParamGroup group_;
  std::string section_;
  std::vector<ParamDef> defs_;
};

// Every name entry is at byte 0 and takes the name length. With 12 bytes, the next entry starts at
// 12, as in patch common, rhythm common, rhythm tone and performance common.
Row Name() { return {0, "Name", C::Name, 0, 0, R::Name}; }

std::vector<ParamDef> BuildPatchCommon() {
  Builder b(ParamGroup::PatchCommon);
  b.Section("patch");
  b.AddAll({
      Name(),
      {12, "Category", C::Menu, 0, 38, R::Table, T::CategoryTexts, T::CategoryMenu},
  });
  b.Section("common");
  b.AddAll({
      // Labels that would repeat in one window say whose they are: "Type" is the structure's
      // here and the portamento's below.
      {13, "Structure Type", C::Menu, 0, 1, R::Table, T::StructureTexts, T::StructureMenu},
      {14, "Level", C::VSlider, 0, 127, R::Plain},
      {15, "Pan", C::HSlider, 0, 127, R::Table, T::PanTexts},
      {16, "Priority", C::Menu, 0, 1, R::Table, T::PriorityTexts, T::PriorityTexts},
  });
  b.Section("tune");
  b.AddAll({
      {17, "Coarse", C::HSlider, 16, 112, R::Minus64},
      {18, "Fine", C::HSlider, 14, 114, R::Minus64},
      {19, "Octave Shift", C::HSlider, 61, 67, R::Minus64},
      {20, "Stretch Tune Dp", C::HSlider, 0, 3, R::Plain},
      {21, "Analog Feel", C::HSlider, 0, 127, R::Plain},
  });
  b.Section("portamento");
  b.AddAll({
      {22, "Mono/Poly", C::Menu, 0, 1, R::MonoPoly, T::None, T::MonoPolyMenu},
      {23, "Legato", C::Switch, 0, 1, R::Switch},
      {24, "Retrigger", C::Switch, 0, 1, R::Switch},
      {25, "Portamento", C::Switch, 0, 1, R::Switch},
      {26, "Mode", C::Menu, 0, 1, R::Table, T::PortaModeTexts, T::PortaModeTexts},
      {27, "Portamento Type", C::Menu, 0, 1, R::Table, T::PortaTypeTexts, T::PortaTypeTexts},
      {28, "Start", C::Menu, 0, 1, R::Table, T::PortaStartTexts, T::PortaStartTexts},
      // A single data byte: the slider stops at 127 so that every position can be sent.
      {29, "Portam Time", C::HSlider, 0, 127, R::Plain},
  });
  b.Section("clock");
  b.AddAll({
      {30, "Clock Source", C::Menu, 0, 1, R::Table, T::PatchClockTexts, T::PatchClockTexts},
      {31, "Tempo", C::HSlider, 20, 250, R::Plain, T::None, T::None, E::TwoDigit},
      {33, "One Shot Mode", C::Switch, 0, 1, R::Switch},
  });
  b.Section("offsets");
  // Output Assign and TMT Control name their own sections. Though written among the offsets, they
  // join the "output" and "common" boxes.
  b.AddAll({
      {34, "Cutoff", C::HSlider, 1, 127, R::Minus64},
      {35, "Resonance", C::HSlider, 1, 127, R::Minus64},
      {36, "Attack", C::HSlider, 1, 127, R::Minus64},
      {37, "Release", C::HSlider, 1, 127, R::Minus64},
      {38, "Velocity Sens", C::HSlider, 1, 127, R::Minus64},
      {39, "Output Assign -->", C::Menu, 0, 13, R::Table, T::OutputAssignTexts, T::OutputAssignTexts, E::Plain, {},
       "output"},
      {40, "TMT Control", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, "common"},
  });
  b.Section("bend-range");
  b.AddAll({
      // The up range bends upwards: shown as the plain number of semitones.
      {41, "Up", C::HSlider, 0, 48, R::Plain},
      {42, "Down", C::HSlider, 0, 48, R::Negated},
  });
  // Each matrix takes nine bytes: a source, then four destination and sense pairs. For matrix 2 (c
  // = 1) the source is at 52, the destinations at 53, 55, 57, 59 and the senses at 54, 56, 58, 60.
  // Matrix 4 ends at 78, the last of patch common's 79 bytes.
  for (int c = 0; c < 4; ++c) {
    const std::string matrix = "Matrix " + std::to_string(c + 1) + " ";
    // SectionTitle captions numbered sections such as "matrix1" through their family, giving
    // "Matrix 1".
    b.Section("matrix" + std::to_string(c + 1));
    b.Add({43 + 9 * c, matrix + "Source", C::List, 0, 109, R::Table, T::MatrixSourceList, T::MatrixSourceList});
    for (int j = 0; j < 4; ++j) {
      const std::string n = std::to_string(j + 1);
      b.Add({44 + 9 * c + 2 * j, matrix + "Destination " + n, C::List, 0, 33, R::Table, T::MatrixDestinationList,
             T::MatrixDestinationList});
      b.Add({45 + 9 * c + 2 * j, matrix + "Sens " + n, C::HSlider, 1, 127, R::Plain});
    }
  }
  return b.Take();
}

std::vector<ParamDef> BuildTmt() {
  Builder b(ParamGroup::Tmt);
  b.Section("structure");
  b.AddAll({
      {0, "Structure Type 1 - 2", C::HSlider, 0, 9, R::PlusOne},
      {1, "Booster 1 - 2", C::HSlider, 0, 3, R::BoosterGain},
      {2, "Structure Type 3 - 4", C::HSlider, 0, 9, R::PlusOne},
      {3, "Booster 3 - 4", C::HSlider, 0, 3, R::BoosterGain},
      {4, "TMT Velocity Control", C::Switch, 0, 1, R::Switch},
  });
  // Each tone takes nine bytes from 5: the switch, the key zone bounds, their fade widths, the
  // velocity zone bounds and their fades. Tone 4 (t = 3) runs from 32 to 40.
  for (int t = 0; t < 4; ++t) {
    const int base = 5 + 9 * t;
    const std::string tone = "Tone " + std::to_string(t + 1) + " ";
    // The zones and their fades lie side by side in each tone's bytes; the window shows them apart.
    const std::string zones = "zones";
    const std::string fades = "fade-widths";
    b.AddAll({
        {base, tone + "Switch", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, zones},
        {base + 1, tone + "Keyboard Zone Lower", C::ZoneDrag, 0, 127, R::NoteName, T::None, T::None, E::Plain, {}, zones},
        {base + 2, tone + "Keyboard Zone Upper", C::ZoneDrag, 0, 127, R::NoteName, T::None, T::None, E::Plain, {}, zones},
        {base + 3, tone + "Keyboard Zone Fade Width Lower", C::HSlider, 1, 127, R::Plain, T::None, T::None, E::Plain, {}, fades},
        {base + 4, tone + "Keyboard Zone Fade Width Upper", C::HSlider, 1, 127, R::Plain, T::None, T::None, E::Plain, {}, fades},
        {base + 5, tone + "Velocity Zone Lower", C::ZoneDrag, 0, 127, R::Plain, T::None, T::None, E::Plain, {}, zones},
        {base + 6, tone + "Velocity Zone Upper", C::ZoneDrag, 0, 127, R::Plain, T::None, T::None, E::Plain, {}, zones},
        {base + 7, tone + "Velocity Zone Fade Lower", C::HSlider, 1, 127, R::Plain, T::None, T::None, E::Plain, {}, fades},
        {base + 8, tone + "Velocity Zone Fade Upper", C::HSlider, 1, 127, R::Plain, T::None, T::None, E::Plain, {}, fades},
    });
  }
  return b.Take();
}

// The three envelopes, shared by patch tones and rhythm tones; rhythm tones lack a few.
struct EnvelopeRow {
  int patch;
  int rhythm;  // -1: not in a rhythm tone
  const char* section;
  // AddEnvelopes overwrites this row's index and section before it is added.
  Row row;
};

// The fixed rows first, then the time and level rows that each envelope repeats. Each row keeps a
// patch tone's byte and a rhythm tone's byte paired, so both catalogues get these entries in the
// same order.
std::vector<EnvelopeRow> EnvelopeRows() {
  std::vector<EnvelopeRow> rows = {
      {58, 149, "pitch-env", {0, "Env Depth", C::HSlider, 52, 76, R::Minus64}},
      {59, 150, "pitch-env", {0, "Velocity Sens", C::HSlider, 1, 127, R::Minus64}},
      {60, 151, "pitch-env", {0, "Time 1 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {61, 152, "pitch-env", {0, "Time 4 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {62, -1, "pitch-env", {0, "Time Keyfollow", C::HSlider, 54, 74, R::KeyfollowTen}},
      {72, 162, "tvf", {0, "Filter Type", C::Menu, 0, 6, R::Table, T::FilterTypeTexts, T::FilterTypeMenu}},
      {73, 163, "tvf", {0, "Frequency", C::HSlider, 0, 127, R::Plain}},
      {74, -1, "tvf", {0, "Keyfollow", C::HSlider, 44, 84, R::KeyfollowTen}},
      {75, 164, "tvf", {0, "Velocity Curve", C::HSlider, 0, 7, R::FixOr}},
      {76, 165, "tvf", {0, "Velocity Sens", C::HSlider, 1, 127, R::Minus64}},
      {77, 166, "tvf", {0, "Resonance", C::HSlider, 0, 127, R::Plain}},
      {78, 167, "tvf", {0, "Res. Vel Sens", C::HSlider, 1, 127, R::Minus64}},
      {79, 168, "tvf-env", {0, "Env Depth", C::HSlider, 1, 127, R::Minus64}},
      // The filter envelope's own curve and sensitivity, beside the cutoff's of the same name.
      {80, 169, "tvf-env", {0, "Env Velocity Curve", C::HSlider, 0, 7, R::FixOr}},
      {81, 170, "tvf-env", {0, "Env Velocity Sens", C::HSlider, 1, 127, R::Minus64}},
      {82, 171, "tvf-env", {0, "Time 1 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {83, 172, "tvf-env", {0, "Time 4 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {84, -1, "tvf-env", {0, "Time Keyfollow", C::HSlider, 54, 74, R::KeyfollowTen}},
      {94, -1, "tva", {0, "Bias Level", C::HSlider, 54, 74, R::KeyfollowTen}},
      {95, -1, "tva", {0, "Bias Position", C::HSlider, 0, 127, R::NoteName}},
      {96, -1, "tva", {0, "Bias Direction", C::Menu, 0, 3, R::Table, T::BiasDirectionTexts, T::BiasDirectionTexts}},
      {97, 182, "tva", {0, "Level Vel. Curve", C::HSlider, 0, 7, R::FixOr}},
      {98, 183, "tva", {0, "Level Vel Sens", C::HSlider, 1, 127, R::Minus64}},
      {99, 184, "tva-env", {0, "Time 1 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {100, 185, "tva-env", {0, "Time 4 Vel Sen", C::HSlider, 1, 127, R::Minus64}},
      {101, -1, "tva-env", {0, "Time Keyfollow", C::HSlider, 54, 74, R::KeyfollowTen}},
  };
  // Times and levels: pitch, TVF, TVA.
  struct Points {
    int patchTime, rhythmTime, patchLevel, rhythmLevel, firstLevel, levels, levelMin;
    R levelRule;
    const char* section;
  };
  // Each envelope has four times from its time bytes, then levels numbered from firstLevel. The
  // pitch envelope's five levels, Lv 0 to Lv 4, are bytes 67 to 71 in a patch tone and 157 to 161
  // in a rhythm tone. The TVA's three, Lv 1 to Lv 3, are 106 to 108. Only the pitch levels start
  // at 1 and show minus 64.
  constexpr Points kPoints[] = {
      {63, 153, 67, 157, 0, 5, 1, R::Minus64, "pitch-env"},
      {85, 173, 89, 177, 0, 5, 0, R::Plain, "tvf-env"},
      {102, 186, 106, 190, 1, 3, 0, R::Plain, "tva-env"},
  };
  for (const Points& p : kPoints) {
    for (int i = 0; i < 4; ++i) {
      rows.push_back({p.patchTime + i, p.rhythmTime + i, p.section, {0, "Tm " + std::to_string(i + 1), C::HSlider, 0, 127, R::Plain}});
    }
    for (int i = 0; i < p.levels; ++i) {
      rows.push_back({p.patchLevel + i, p.rhythmLevel + i, p.section,
                      {0, "Lv " + std::to_string(p.firstLevel + i), C::VSlider, p.levelMin, 127, p.levelRule}});
    }
  }
  return rows;
}

void AddEnvelopes(Builder& b, bool rhythm) {
  // Taken by value because index and section are changed before the row is added.
  for (EnvelopeRow e : EnvelopeRows()) {
    const int index = rhythm ? e.rhythm : e.patch;
    // -1 marks the entries rhythm tones lack: every time keyfollow, the TVF keyfollow and the
    // three TVA bias rows.
    if (index < 0) continue;
    e.row.index = index;
    e.row.section = e.section;
    b.Add(e.row);
  }
}

std::vector<ParamDef> BuildTone() {
  Builder b(ParamGroup::Tone);
  b.Section("tone");
  b.AddAll({
      {0, "Level", C::VSlider, 0, 127, R::Plain},
      {1, "Coarse Tune", C::HSlider, 16, 112, R::Minus64},
      {2, "Fine Tune", C::HSlider, 14, 114, R::Minus64},
      {3, "Random Pitch Depth", C::HSlider, 0, 30, R::RandomPitch},
      {4, "Pan", C::HSlider, 0, 127, R::Table, T::PanTexts},
      {5, "Tone Pan Keyfollow", C::HSlider, 54, 74, R::KeyfollowTen},
      {6, "Random Pan Depth", C::HSlider, 0, 63, R::Plain},
      {7, "Alternate Pan Depth", C::HSlider, 1, 127, R::Table, T::PanTexts},
      {8, "Tone Env Mode", C::HSlider, 0, 1, R::Table, T::EnvModeTexts},
      {9, "Tone Delay Mode", C::Menu, 0, 3, R::Table, T::ToneDelayTexts, T::ToneDelayMenu},
      {10, "Tone Delay Time", C::HSlider, 0, 149, R::SyncTime, T::None, T::None, E::TwoDigit},
  });
  b.Section("send");
  b.AddAll({
      {12, "Dry Send Level", C::HSlider, 0, 127, R::Plain},
      {13, "Chorus MFX", C::HSlider, 0, 127, R::Plain},
      {14, "Reverb MFX", C::HSlider, 0, 127, R::Plain},
      {15, "Chorus non MFX", C::HSlider, 0, 127, R::Plain},
      {16, "Reverb non MFX", C::HSlider, 0, 127, R::Plain},
      {17, "Output Assign", C::Menu, 0, 12, R::Table, T::OutputAssignTexts, T::OutputAssignTexts, E::Plain, {}, "output"},
  });
  b.Section("receive");
  b.AddAll({
      {18, "Bender", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
      {19, "Expression", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
      {20, "Hold-1", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
      {21, "Pan Mode", C::HSlider, 0, 1, R::Table, T::PanModeTexts},
      {22, "Redumper Sw.", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
  });
  // Control n, switch s sits at 23 + 4(n − 1) + (s − 1). Control 4, switch 4 is byte 38, just
  // before the wave group type at 39.
  for (int c = 0; c < 4; ++c) {
    b.Section("control" + std::to_string(c + 1));
    for (int s = 0; s < 4; ++s) {
      b.Add({23 + 4 * c + s, "Control " + std::to_string(c + 1) + " Switch " + std::to_string(s + 1), C::HSlider, 0, 2,
             R::Table, T::OnOffRevTexts});
    }
  }
  b.Section("wave");
  b.AddAll({
      {39, "Group Type", C::WaveSelect, 0, 3, R::Table, T::WaveGroupTexts},
      {40, "ID", C::WaveSelect, 0, 65535, R::OffOr, T::None, T::None, E::FourDigit},
      {44, "Number L (mono)", C::WaveSelect, 0, 65535, R::WaveNumber, T::None, T::None, E::FourDigit},
      {48, "Number R", C::WaveSelect, 0, 65535, R::WaveNumber, T::None, T::None, E::FourDigit},
      {52, "Wave Gain", C::HSlider, 0, 3, R::Table, T::GainTexts},
      {53, "Wave FXM Switch", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
      {54, "Wave FXM Color", C::HSlider, 0, 3, R::PlusOne},
      {55, "Wave FXM Depth", C::HSlider, 0, 16, R::Plain},
      {56, "Wave Tempo Sync", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
      {57, "Wave Pitch Keyfollow", C::HSlider, 44, 84, R::KeyfollowTen},
  });
  // The patch column of the envelope rows fills bytes 58 to 108 without a gap, between the wave
  // rows and the LFOs.
  AddEnvelopes(b, false);
  for (int lfo = 0; lfo < 2; ++lfo) {
    // Each LFO takes fourteen bytes from 109, and no entry starts at base + 2. LFO 1 spans 109 to
    // 122 and LFO 2 spans 123 to 136, the tone's last byte.
    const int base = 109 + 14 * lfo;
    const std::string name = "LFO " + std::to_string(lfo + 1) + " ";
    b.Section("lfo" + std::to_string(lfo + 1));
    b.AddAll({
        {base, name + "Wave Form", C::Menu, 0, 10, R::Table, T::LfoWaveTexts, T::LfoWaveMenu},
        {base + 1, name + "LFO Rate", C::HSlider, 0, 149, R::SyncTime, T::None, T::None, E::TwoDigit},
        {base + 3, name + "Offset", C::HSlider, 0, 4, R::LfoOffset},
        {base + 4, name + "Rate Detune", C::HSlider, 0, 127, R::Plain},
        {base + 5, name + "Delay Time", C::HSlider, 0, 127, R::Plain},
        {base + 6, name + "Delay Time Keyf", C::HSlider, 54, 74, R::KeyfollowTen},
        {base + 7, name + "Fade Mode", C::HSlider, 0, 3, R::Table, T::FadeModeTexts},
        {base + 8, name + "Fade Time", C::HSlider, 0, 127, R::Plain},
        {base + 9, name + "Key Trigger", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
        {base + 10, name + "Pitch Depth", C::HSlider, 1, 127, R::Minus64},
        {base + 11, name + "TVF Depth", C::HSlider, 1, 127, R::Minus64},
        {base + 12, name + "TVA Depth", C::HSlider, 1, 127, R::Minus64},
        {base + 13, name + "Pan Depth", C::HSlider, 1, 127, R::Minus64},
    });
  }
  return b.Take();
}

// The sample slider reaches the default length of the sample-name list.
constexpr int kSampleNumberMax = 4096;

std::vector<ParamDef> BuildSKey() {
  Builder b(ParamGroup::SKey);
  b.Section("s-key");
  b.AddAll({
      {0, "Sample Number", C::HSlider, 0, kSampleNumberMax, R::Plain, T::None, T::None, E::FourDigit},
      {4, "Assign Type", C::Menu, 0, 1, R::Table, T::AssignTypeTexts, T::AssignTypeTexts},
      {5, "Mute Group", C::HSlider, 0, 31, R::OffOr},
  });
  b.Section("send");
  b.AddAll({
      {6, "Dry Send Level", C::HSlider, 0, 127, R::Plain},
      {7, "Chorus MFX", C::HSlider, 0, 127, R::Plain},
      {8, "Reverb MFX", C::HSlider, 0, 127, R::Plain},
      {9, "Chorus non MFX", C::HSlider, 0, 127, R::Plain},
      {10, "Reverb non MFX", C::HSlider, 0, 127, R::Plain},
      {11, "Output Assign -->", C::Menu, 0, 12, R::Table, T::OutputAssignTexts, T::OutputAssignTexts, E::Plain, {},
       "output"},
  });
  return b.Take();
}

std::vector<ParamDef> BuildRhythmCommon() {
  Builder b(ParamGroup::RhythmCommon);
  b.Section("common");
  b.AddAll({
      Name(),
      {12, "Level", C::VSlider, 0, 127, R::Plain},
  });
  b.Section("clock");
  b.AddAll({
      {13, "Clock Source", C::Menu, 0, 1, R::Table, T::RhythmClockTexts, T::RhythmClockMenu},
      {14, "Tempo", C::HSlider, 20, 250, R::Plain, T::None, T::None, E::TwoDigit},
      {16, "One Shot Mode", C::Switch, 0, 1, R::Switch},
      {17, "Output Assign ->>", C::Menu, 0, 13, R::Table, T::OutputAssignTexts, T::OutputAssignTexts, E::Plain, {},
       "output"},
  });
  return b.Take();
}

std::vector<ParamDef> BuildRhythmTone() {
  Builder b(ParamGroup::RhythmTone);
  b.Section("tone");
  b.AddAll({
      Name(),
      {12, "Assign Type", C::HSlider, 0, 1, R::Table, T::AssignTypeTexts, T::AssignTypeTexts},
      {13, "Mute Group", C::HSlider, 0, 31, R::OffOr},
      {14, "Level", C::VSlider, 0, 127, R::Plain},
      {15, "Coarse Tune", C::HSlider, 0, 127, R::NoteName},
      {16, "Fine Tune", C::HSlider, 14, 114, R::Minus64},
      {17, "Random Pitch Depth", C::HSlider, 0, 30, R::RandomPitch},
      {18, "Pan", C::HSlider, 0, 127, R::Table, T::PanTexts},
      {19, "Random Pan Depth", C::HSlider, 0, 63, R::Plain},
      {20, "Alternate Pan Depth", C::HSlider, 1, 127, R::Table, T::PanTexts},
      {21, "Tone Env Mode", C::HSlider, 0, 1, R::Table, T::EnvModeTexts},
  });
  b.Section("send");
  b.AddAll({
      {22, "Dry Send Level", C::HSlider, 0, 127, R::Plain},
      {23, "Chorus MFX", C::HSlider, 0, 127, R::Plain},
      {24, "Reverb MFX", C::HSlider, 0, 127, R::Plain},
      {25, "Chorus non MFX", C::HSlider, 0, 127, R::Plain},
      {26, "Reverb non MFX", C::HSlider, 0, 127, R::Plain},
      {27, "Output Assign", C::Menu, 0, 12, R::Table, T::OutputAssignTexts, T::OutputAssignTexts, E::Plain, {}, "output"},
  });
  b.Section("receive");
  b.AddAll({
      // The instrument takes 0..48 semitones; values above would be sent for nothing.
      {28, "Bender Range", C::HSlider, 0, 48, R::Plain},
      {29, "Expression", C::Switch, 0, 1, R::Switch},
      {30, "Hold-1", C::Switch, 0, 1, R::Switch},
      {31, "Pan Mode", C::HSlider, 0, 1, R::Table, T::PanModeTexts},
      {32, "WMT Velocity Control", C::HSlider, 0, 2, R::WmtVelocity, T::None, T::None, E::Plain, {}, "tone"},
  });
  // Each rhythm wave's entries sit at a fixed offset from 0 to 28 past its own base. The sections
  // "wave1" and on are captioned "Wave 1" and on.
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    const int base = kRhythmWaveBase + kRhythmWaveStride * w;
    const std::string wave = "Wave " + std::to_string(w + 1) + " ";
    b.Section("wave" + std::to_string(w + 1));
    b.AddAll({
        {base, wave + "Switch", C::Switch, 0, 1, R::OnOff},
        {base + 1, wave + "Group Type", C::WaveSelect, 0, 3, R::Table, T::WaveGroupTexts},
        {base + 2, wave + "Group ID", C::WaveSelect, 0, 65535, R::OffOr, T::None, T::None, E::FourDigit},
        {base + 6, wave + "Wave Left", C::WaveSelect, 0, 65535, R::WaveNumber, T::None, T::None, E::FourDigit},
        {base + 10, wave + "Wave Right", C::WaveSelect, 0, 65535, R::WaveNumber, T::None, T::None, E::FourDigit},
        {base + 14, wave + "Wave Gain", C::HSlider, 0, 3, R::Table, T::GainTexts},
        {base + 15, wave + "FXM Switch", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
        {base + 16, wave + "FXM Color", C::HSlider, 0, 3, R::PlusOne},
        {base + 17, wave + "FXM Depth", C::HSlider, 0, 16, R::Plain},
        {base + 18, wave + "Tempo Sync", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
        {base + 19, wave + "Coarse Tune", C::HSlider, 16, 112, R::Minus64},
        {base + 20, wave + "Fine Tune", C::HSlider, 14, 114, R::Minus64},
        {base + 21, wave + "Pan", C::HSlider, 0, 127, R::Table, T::PanTexts},
        {base + 22, wave + "Random Pan Sw.", C::HSlider, 0, 1, R::Table, T::OnOffRevTexts},
        {base + 23, wave + "Alternate Pan Sw.", C::HSlider, 0, 2, R::Table, T::OnOffRevTexts},
        {base + 24, wave + "Level", C::VSlider, 0, 127, R::Plain},
        {base + 25, wave + "Velocity Range: Upper", C::HSlider, 1, 127, R::RangeUpper},
        {base + 26, wave + "Velocity Range: Lower", C::HSlider, 1, 127, R::RangeLower},
        {base + 27, wave + "Fade Width L", C::HSlider, 0, 127, R::Plain},
        {base + 28, wave + "Fade Width U", C::HSlider, 0, 127, R::Plain},
    });
  }
  // The rhythm column of the envelope rows runs from 149 to 192, the last TVA level (190 + 2),
  // which ends the group's 193 bytes.
  AddEnvelopes(b, true);
  return b.Take();
}

std::vector<ParamDef> BuildSystemCommon() {
  Builder b(ParamGroup::SystemCommon);
  const std::string mode = "sound-mode";
  const std::string tuning = "tuning";
  const std::string control = "system-control";
  const std::string effects = "effect-switch";
  const std::string midi = "midi";
  // Every row names its section, so no Section call is made. The two program selects are hidden
  // entries whose range of 128³ values holds bank MSB, LSB and program number together.
  b.AddAll({
      {0, "Sound Mode", C::Buttons, 0, 4, R::Table, T::SoundModeButtons, T::None, E::Plain, {}, mode},
      {1, "Tune", C::HSlider, 24, 2024, R::MasterTune, T::None, T::None, E::SystemFourDigit, {}, tuning},
      {5, "Key Shift", C::HSlider, 40, 88, R::Minus64, T::None, T::None, E::Plain, {}, tuning},
      {6, "M Lev", C::VSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, {}, tuning},
      {7, "Scale Tune Sw.", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, tuning},
      {8, "Patch Remain", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, tuning},
      {9, "Mix/Parallel", C::Menu, 0, 1, R::Table, T::SystemMixMenu, T::SystemMixMenu, E::Plain, {}, control},
      {10, "MFX Master", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, effects},
      {11, "Chorus Master", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, effects},
      {12, "Reverb Master", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, effects},
      {13, " Performance Control Channel", C::HSlider, 0, 16, R::ChannelOrOff, T::None, T::None, E::Plain, {}, midi},
      {14, "Performance Select", C::Hidden, 0, 128 * 128 * 128 - 1, R::None, T::None, T::None, E::ProgramSelect, {},
       midi},
      {17, " Patch  Receive Control Channel", C::HSlider, 0, 15, R::PlusOne, T::None, T::None, E::Plain, {}, midi},
      {18, "Patch Select", C::Hidden, 0, 128 * 128 * 128 - 1, R::None, T::None, T::None, E::ProgramSelect, {}, midi},
      {21, "Clock", C::Menu, 0, 1, R::Table, T::SystemClockMenu, T::SystemClockMenu, E::Plain, {}, control},
      {22, "Tempo", C::HSlider, 20, 250, R::Plain, T::None, T::None, E::TwoDigit, {}, control},
      {24, "Source 1", C::HSlider, 0, 97, R::SystemSource, T::None, T::None, E::Plain, {}, control},
      {25, "Source 2", C::HSlider, 0, 97, R::SystemSource, T::None, T::None, E::Plain, {}, control},
      {26, "Source 3", C::HSlider, 0, 97, R::SystemSource, T::None, T::None, E::Plain, {}, control},
      {27, "Source 4", C::HSlider, 0, 97, R::SystemSource, T::None, T::None, E::Plain, {}, control},
      {28, "Receive Program Change", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, midi},
      {29, "Receive Bank Select", C::Switch, 0, 1, R::Switch, T::None, T::None, E::Plain, {}, midi},
  });
  return b.Take();
}

std::vector<ParamDef> BuildSystemEq() {
  Builder b(ParamGroup::SystemEq);
  b.Section("eq");
  b.Add({0, "EQ Switch", C::Switch, 0, 1, R::Switch});
  // Eight EQ bands of four bytes follow the switch. Band k + 1 uses 4k + 1 to 4k + 4, so EQ 8 ends
  // at 32, the last of system EQ's 33 bytes.
  for (int k = 0; k < 8; ++k) {
    const std::string eq = "EQ " + std::to_string(k + 1) + " ";
    b.Section("eq" + std::to_string(k + 1));
    b.AddAll({
        {4 * k + 1, eq + "Low Freq", C::HSlider, 0, 1, R::EqLowFreq},
        {4 * k + 2, eq + "Low Gain", C::HSlider, 0, 30, R::EqGain},
        {4 * k + 3, eq + "Hi Freq", C::HSlider, 0, 2, R::EqHighFreq},
        {4 * k + 4, eq + "Hi Gain", C::HSlider, 0, 30, R::EqGain},
    });
  }
  return b.Take();
}

std::vector<ParamDef> BuildScaleTune() {
  static constexpr const char* kNotes[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  Builder b(ParamGroup::ScaleTune);
  b.Section("scale-tune");
  // The twelve notes from C at bytes 0 to 11, each shown minus 64.
  for (int k = 0; k < 12; ++k) b.Add({k, kNotes[k], C::HSlider, 0, 127, R::Minus64});
  return b.Take();
}

std::vector<ParamDef> BuildPerformanceCommon() {
  Builder b(ParamGroup::PerformanceCommon);
  b.Section("common");
  b.AddAll({
      Name(),
      {12, "Solo Part", C::Menu, 0, 32, R::OffOr, T::None, T::SoloPartMenu},
  });
  b.Section("mfx-control");
  b.AddAll({
      {13, "MFX Control Channel", C::Menu, 0, 16, R::ChannelOrOff, T::None, T::MfxChannelMenu},
      {14, "MFX Control MIDI 1", C::Switch, 0, 1, R::Switch},
      {15, "MFX Control MIDI 2", C::Switch, 0, 1, R::Switch},
  });
  b.Section("voice-reserve");
  // One voice reserve entry per part from kVoiceReserveIndex, then five effect sources one byte
  // apart from kEffectSourceIndex.
  for (int p = 0; p < kPartCount; ++p) {
    b.Add({kVoiceReserveIndex + p, "Voice Reserve " + std::to_string(p + 1), C::HSlider, 0, 64, R::VoiceReserve});
  }
  const char* const sources[] = {"MFX 1 Source", "MFX 2 Source", "MFX 3 Source", "Chorus Source", "Reverb Source"};
  b.Section("effect-source");
  for (int i = 0; i < 5; ++i) {
    b.Add({kEffectSourceIndex + i, sources[i], C::Menu, 0, 32, R::EffectSource, T::None, T::EffectSourceMenu});
  }
  return b.Take();
}

std::vector<ParamDef> BuildPerformanceMidi() {
  // The labels are the rows of the MIDI filter table, written as the instrument's list has them.
  Builder b(ParamGroup::PerformanceMidi);
  b.Section("midi-filter");
  const char* const switches[] = {" Program Change", " Bank Select", " Bender",     " Poly Key Pressure",
                                  " Channel Pressure", " Modulation", " Volume",     " Pan",
                                  " Expression",      " Hold-1",      " Phase Lock"};
  // Eleven switches at 0 to 10 and the curve type at 11 make the group's 12 bytes.
  for (int k = 0; k < 11; ++k) b.Add({k, switches[k], C::Switch, 0, 1, R::Switch});
  b.Add({11, " Velocity Curve Type", C::Stepper, 0, 4, R::VelocityCurve});
  return b.Take();
}

std::vector<ParamDef> BuildPerformancePart() {
  Builder b(ParamGroup::PerformancePart);
  // Every row names both its short heading and its section, so the current section is never used
  // here.
  b.AddAll({
      {0, "Receive Channel", C::HSlider, 0, 15, R::PlusOne, T::None, T::None, E::Plain, "Chn", "receive"},
      {1, "Receive Switch", C::HSlider, 0, 1, R::OnOff, T::None, T::None, E::Plain, "R-Sw", "receive"},
      {2, "Receive Midi1", C::HSlider, 0, 1, R::OnOff, T::None, T::None, E::Plain, "R-M1", "receive"},
      {3, "Receive Midi2", C::HSlider, 0, 1, R::OnOff, T::None, T::None, E::Plain, "R-M2", "receive"},
      // Bank select MSB, LSB and program number travel together.
      {kPartProgramIndex, "Program", C::Hidden, 0, 128 * 128 * 128 - 1, R::None, T::None, T::None, E::ProgramSelect,
       "Bank", "program"},
      {7, "Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "Lev", "part"},
      {8, "Pan", C::HSlider, 0, 127, R::Table, T::PanTexts, T::None, E::Plain, "Pan", "part"},
      {9, "Coarse Tune", C::HSlider, 16, 112, R::Minus64, T::None, T::None, E::Plain, "C-Tn", "part"},
      {10, "Fine Tune", C::HSlider, 14, 114, R::Minus64, T::None, T::None, E::Plain, "F-Tn", "part"},
      {11, "Mono / Poly", C::HSlider, 0, 2, R::Table, T::PartModeTexts, T::None, E::Plain, "Mode", "portamento"},
      {12, "Legato Switch", C::HSlider, 0, 2, R::Table, T::OffOnPatchTexts, T::None, E::Plain, "LgSw", "portamento"},
      {13, "Pitch Bend Range", C::HSlider, 0, 25, R::BendRange, T::None, T::None, E::Plain, "PitB", "bend-range"},
      {14, "Portamento Switch", C::HSlider, 0, 2, R::Table, T::OffOnPatchTexts, T::None, E::Plain, "PoSw", "portamento"},
      {15, "Portamento Time", C::HSlider, 0, 128, R::PortaTime, T::None, T::None, E::TwoDigit, "PoTm", "portamento"},
      {17, "Cutoff Offset", C::HSlider, 0, 127, R::Minus64, T::None, T::None, E::Plain, "CutO", "offsets"},
      {18, "Resonance Offset", C::HSlider, 0, 127, R::Minus64, T::None, T::None, E::Plain, "ResO", "offsets"},
      {19, "Attack Time Offset", C::HSlider, 0, 127, R::Minus64, T::None, T::None, E::Plain, "Attk", "offsets"},
      {20, "Release Time Offset", C::HSlider, 0, 127, R::Minus64, T::None, T::None, E::Plain, "Rel", "offsets"},
      {21, "Octave Shift", C::HSlider, 61, 67, R::Minus64, T::None, T::None, E::Plain, "OctS", "part"},
      {22, "Velocity Sens Offset", C::HSlider, 1, 127, R::Minus64, T::None, T::None, E::Plain, "VSen", "offsets"},
      {kPartKeyLowerIndex, "Keyboard Range Lower", C::ZoneDrag, 0, 127, R::NoteName, T::None, T::None, E::Plain, "KbdL", "key-range"},
      {kPartKeyUpperIndex, "Keyboard Range Upper", C::ZoneDrag, 0, 127, R::NoteName, T::None, T::None, E::Plain, "KbdU", "key-range"},
      {25, "Keybrd Fade Width LO", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "KFdL", "key-range"},
      {26, "Keybrd Fade Width UP", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "KFdU", "key-range"},
      {27, "Mute Switch", C::HSlider, 0, 1, R::Table, T::MuteTexts, T::None, E::Plain, "MutS", "part"},
      {28, "Dry Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "Dry", "send"},
      {29, "Chorus Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "Chor", "send"},
      {30, "Reverb Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "Revb", "send"},
      {31, "Output Assign", C::HSlider, 0, 13, R::Table, T::PartOutputTexts, T::None, E::Plain, "OutA", "output"},
      {32, "MFX Select", C::HSlider, 0, 2, R::Table, T::PartMfxTexts, T::None, E::Plain, "OMFX", "output"},
  });
  return b.Take();
}

// The effect blocks' fixed fields and their parameters. A parameter's caption, range and value
// texts depend on the block's type and come from the effect catalogue (EffectParamDef); the
// entries here give its place and its four-byte width.
void AddEffectParams(Builder& b, const std::string& prefix, std::string_view section, int base, int count) {
  // Within a type's page a parameter has the section of its row (EffectRow::section).
  b.Section(std::string(section));
  // Parameter p + 1 starts at base + 4p, with the effect-nibble encoding and the plain range 0 to
  // 4095. EffectParamTitle uses the same spacing to find a parameter's entry.
  for (int p = 0; p < count; ++p) {
    b.Add({base + 4 * p, prefix + " Parameter " + std::to_string(p + 1), C::HSlider, 0, 4095, R::Plain, T::None,
           T::None, E::EffectNibbles});
  }
}

std::vector<ParamDef> BuildMfx() {
  Builder b(ParamGroup::Mfx);
  b.AddAll({
      {kMfxTypeIndex, "MFX Type", C::List, 0, kMfxTypeCount - 1, R::Table, T::MfxTypeTexts, T::MfxTypeTexts, E::Plain,
       {}, "mfx-type"},
      {kMfxSendIndex, "MFX Dry Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "DRY", "mfx-send"},
      {kMfxSendIndex + 1, "MFX Chorus Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "CHORUS",
       "mfx-send"},
      {kMfxSendIndex + 2, "MFX Reverb Send Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, "REVERB",
       "mfx-send"},
      {kMfxOutputIndex, "MFX Output Assign", C::Buttons, 0, 3, R::Table, T::EffectOutputTexts, T::EffectOutputTexts,
       E::Plain, {}, "output"},
  });
  b.Section("mfx-control");
  // Source and sense each step by two bytes per control, while the destinations below step by one.
  for (int k = 0; k < kMfxControlCount; ++k) {
    const std::string n = std::to_string(k + 1);
    b.Add({kMfxSourceIndex + 2 * k, "Control Source " + n, C::List, 0, 101, R::Table, T::MfxSourceTexts, T::MfxSourceTexts});
    b.Add({kMfxSensIndex + 2 * k, "Control Sens " + n, C::HSlider, 1, 127, R::Minus64});
  }
  for (int k = 0; k < kMfxControlCount; ++k) {
    // The list's length is the type's; 15 is the longest any type has.
    b.Add({kMfxDestinationIndex + k, "Control Destination " + std::to_string(k + 1), C::List, 0, 15, R::Plain});
  }
  AddEffectParams(b, "MFX", kMfxSection, kMfxParamBase, kMfxParamCount);
  return b.Take();
}

std::vector<ParamDef> BuildChorus() {
  Builder b(ParamGroup::Chorus);
  b.AddAll({
      {0, "Chorus Type", C::List, 0, kChorusTypeCount - 1, R::Table, T::ChorusTypeTexts, T::ChorusTypeTexts, E::Plain,
       {}, "chorus-type"},
      {1, "Chorus Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, {}, std::string(kChorusSection)},
      {2, "Chorus Output Assign", C::Buttons, 0, 3, R::Table, T::EffectOutputTexts, T::EffectOutputTexts, E::Plain, {},
       "output"},
      {3, "Chorus Output Select", C::Buttons, 0, 2, R::Table, T::ChorusOutputTexts, T::ChorusOutputTexts, E::Plain, {},
       "output"},
  });
  AddEffectParams(b, "Chorus", kChorusSection, kChorusParamBase, kChorusParamCount);
  return b.Take();
}

std::vector<ParamDef> BuildReverb() {
  Builder b(ParamGroup::Reverb);
  b.AddAll({
      {0, "Reverb Type", C::List, 0, kReverbTypeCount - 1, R::Table, T::ReverbTypeTexts, T::ReverbTypeTexts, E::Plain,
       {}, "reverb-type"},
      {1, "Reverb Level", C::HSlider, 0, 127, R::Plain, T::None, T::None, E::Plain, {}, std::string(kReverbSection)},
      {2, "Reverb Output Assign", C::Buttons, 0, 3, R::Table, T::EffectOutputTexts, T::EffectOutputTexts, E::Plain, {},
       "output"},
  });
  AddEffectParams(b, "Reverb", kReverbSection, kReverbParamBase, kReverbParamCount);
  return b.Take();
}

// The sections' captions. A numbered section ("lfo2") is captioned by its family's entry:
// the numbered caption and the number ("LFO 2").
struct SectionName {
  std::string_view id;
  std::string_view title;
  std::string_view numbered = {};  // when it differs from the title
};

// FindSectionName searches these in order. SectionTitle falls back to an id's family, then to
// MfxHeadingOf, for ids not listed.
constexpr SectionName kSectionNames[] = {
    {"patch", "Patch"},
    {"common", "Common"},
    {"output", "Output"},
    {"tune", "Tune"},
    {"portamento", "Mono/Poly and Portamento"},
    {"clock", "Clock"},
    {"offsets", "Offsets"},
    {"bend-range", "Bend Range"},
    {"matrix", "Matrix"},
    {"structure", "Structure"},
    {"zones", "Zones"},
    {"fade-widths", "Fade Widths"},
    {"tone", "Tone"},
    {"send", "Send Level"},
    {"receive", "Receive"},
    {"control", "Control Switch", "Control"},
    {"wave", "Wave"},
    {"pitch-env", "Pitch Env"},
    {"tvf", "TVF"},
    {"tvf-env", "TVF Env"},
    {"tva", "TVA"},
    {"tva-env", "TVA Env"},
    {"lfo", "LFO"},
    {"s-key", "S-Key"},
    {"sound-mode", "Sound Mode"},
    {"tuning", "Master Tuning"},
    {"system-control", "System Control"},
    {"effect-switch", "Effect Switch"},
    {"midi", "MIDI"},
    {"eq", "EQ"},
    {"scale-tune", "Scale Tune"},
    {"voice-reserve", "Voice Reserve"},
    {"effect-source", "Effect Source"},
    {"midi-filter", "MIDI Filter"},
    {"program", "Program"},
    {"part", "Part"},
    {"key-range", "Keyboard Range"},
    {"mfx-type", "MFX Type"},
    {"mfx-send", "MFX Send Levels"},
    // The MFX window's box; the performance's MFX control channel and switches share it.
    {"mfx-control", "Control"},
    {kMfxSection, "MFX"},
    {"chorus-type", "Chorus Type"},
    {kChorusSection, "Chorus"},
    {"reverb-type", "Reverb Type"},
    {kReverbSection, "Reverb"},
};

// A linear search; nullptr when the id is not listed.
const SectionName* FindSectionName(std::string_view id) {
  for (const SectionName& name : kSectionNames) {
    if (name.id == id) return &name;
  }
  return nullptr;
}

// A label as a title: without outer blanks, inner runs of blanks as one, and without the
// arrows some labels point to their neighbour with ("Output Assign -->").
std::string CleanLabel(std::string_view label) {
  while (!label.empty() && (label.back() == ' ' || label.back() == '-' || label.back() == '>')) label.remove_suffix(1);
  // Trailing blanks, hyphens and '>' go first. Leading blanks are then dropped because nothing is
  // in clean yet. " Patch  Receive Control Channel" becomes "Patch Receive Control Channel", and
  // "Output Assign ->>" becomes "Output Assign".
  std::string clean;
  for (const char c : label) {
    if (c == ' ' && (clean.empty() || clean.back() == ' ')) continue;
    clean += c;
  }
  return clean;
}

// "Pitch Env" and "Env Depth" make "Pitch Env Depth": a word both would say twice is said once.
std::string Prefixed(std::string_view title, const std::string& label) {
  // There are four cases. No caption gives the label alone. A label already led by the caption,
  // such as "Tone 1 Switch" under "Tone", stays as it is. A label whose first word is the
  // caption's last merges on it, so "TVF Env" and "Env Depth" give "TVF Env Depth". Otherwise the
  // caption leads with a blank, so "TVF" and "Frequency" give "TVF Frequency".
  if (title.empty()) return label;
  if (label.size() > title.size() && label.compare(0, title.size(), title) == 0 && label[title.size()] == ' ') {
    return label;
  }
  const std::size_t lastSpace = title.rfind(' ');
  const std::string_view lastWord = lastSpace == std::string_view::npos ? title : title.substr(lastSpace + 1);
  const std::size_t firstSpace = label.find(' ');
  if (firstSpace != std::string::npos && std::string_view(label).substr(0, firstSpace) == lastWord) {
    return std::string(title) + label.substr(firstSpace);
  }
  return std::string(title) + " " + label;
}

// The titles of a group's entries (or a page's rows), given their labels and their sections'
// captions: a label alone where no other entry has it, else led by its section's caption. A
// title still shared after that (a plain label that equals another's led title, or one label
// twice in one section) is led by its caption too, and then numbered in order ("... Type 2").
struct Titled {
  std::string label;
  std::string sectionTitle;
};

// First pass over the cleaned labels: in the tone group "Time 1 Vel Sen" is in three sections. It
// becomes "Pitch Env Time 1 Vel Sen", "TVF Env Time 1 Vel Sen" and "TVA Env Time 1 Vel Sen". A
// label found once, such as "Wave Gain", stays plain.
std::vector<std::string> UniqueTitles(const std::vector<Titled>& entries) {
  std::map<std::string, int> labels;
  for (const Titled& e : entries) ++labels[CleanLabel(e.label)];
  std::vector<std::string> titles;
  std::vector<bool> led;
  for (const Titled& e : entries) {
    const std::string label = CleanLabel(e.label);
    const bool repeated = labels[label] > 1;
    titles.push_back(repeated ? Prefixed(e.sectionTitle, label) : label);
    led.push_back(repeated);
  }
  auto counts = [&titles] {
    std::map<std::string, int> n;
    for (const std::string& t : titles) ++n[t];
    return n;
  };
  std::map<std::string, int> n = counts();
  // Second pass: a plain title that now equals another's led title is led by its own caption too.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!led[i] && n[titles[i]] > 1) {
      titles[i] = Prefixed(entries[i].sectionTitle, CleanLabel(entries[i].label));
      led[i] = true;
    }
  }
  n = counts();
  std::map<std::string, int> numbered;
  // Third pass: titles still shared are numbered in entry order. The first keeps its title, the
  // second gets " 2", the third " 3". The count runs over the whole list, not per section.
  for (std::string& title : titles) {
    if (n[title] < 2) continue;
    const int k = ++numbered[title];
    if (k > 1) title += " " + std::to_string(k);
  }
  return titles;
}

// One group's catalogue with its two byte indexes and its titles, all filled by MakeTable.
struct GroupTable {
  std::vector<ParamDef> defs;
  std::vector<int> byIndex;     // entry starting at each byte, -1 for none
  std::vector<int> coveringAt;  // entry covering each byte, -1 for none
  std::vector<std::string> titles;  // ParamTitle of each entry
};

// byIndex holds the entry starting at each byte, and coveringAt the entry whose width covers it;
// where widths overlap, the later entry wins. Offsets or widths past the group's byte count are
// left out of both. In patch common, the 12-byte name covers bytes 0 to 11 and byIndex[12] is
// Category.
GroupTable MakeTable(ParamGroup group, std::vector<ParamDef> defs) {
  GroupTable table;
  const int size = GroupOf(group).size;
  table.byIndex.assign(static_cast<std::size_t>(size), -1);
  table.coveringAt.assign(static_cast<std::size_t>(size), -1);
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const ParamDef& def = defs[i];
    if (def.index >= 0 && def.index < size) table.byIndex[static_cast<std::size_t>(def.index)] = static_cast<int>(i);
    for (int b = def.index; b < def.index + def.width && b < size; ++b) {
      if (b >= 0) table.coveringAt[static_cast<std::size_t>(b)] = static_cast<int>(i);
    }
  }
  std::vector<Titled> titled;
  // Titles are worked out once here from each entry's label and its section's caption, so
  // ParamTitle only looks them up.
  for (const ParamDef& def : defs) titled.push_back({def.label, SectionTitle(def.section)});
  table.titles = UniqueTitles(titled);
  table.defs = std::move(defs);
  return table;
}

const std::array<GroupTable, std::size(kAllParamGroups)>& Tables() {
  // Built on the first call, which the language runs once. TableOf indexes this array by the
  // enum's value, so the order must follow ParamGroup's.
  static const std::array<GroupTable, std::size(kAllParamGroups)> tables = {
      MakeTable(ParamGroup::PatchCommon, BuildPatchCommon()),
      MakeTable(ParamGroup::Tmt, BuildTmt()),
      MakeTable(ParamGroup::Tone, BuildTone()),
      MakeTable(ParamGroup::SKey, BuildSKey()),
      MakeTable(ParamGroup::RhythmCommon, BuildRhythmCommon()),
      MakeTable(ParamGroup::RhythmTone, BuildRhythmTone()),
      MakeTable(ParamGroup::SystemCommon, BuildSystemCommon()),
      MakeTable(ParamGroup::SystemEq, BuildSystemEq()),
      MakeTable(ParamGroup::ScaleTune, BuildScaleTune()),
      MakeTable(ParamGroup::PerformanceCommon, BuildPerformanceCommon()),
      MakeTable(ParamGroup::PerformanceMidi, BuildPerformanceMidi()),
      MakeTable(ParamGroup::PerformancePart, BuildPerformancePart()),
      MakeTable(ParamGroup::Mfx, BuildMfx()),
      MakeTable(ParamGroup::Chorus, BuildChorus()),
      MakeTable(ParamGroup::Reverb, BuildReverb()),
  };
  return tables;
}

const GroupTable& TableOf(ParamGroup group) { return Tables()[static_cast<std::size_t>(group)]; }

}  // namespace

const GroupInfo& GroupOf(ParamGroup group) { return kGroups[static_cast<std::size_t>(group)]; }

std::span<const ParamDef> Catalogue(ParamGroup group) { return TableOf(group).defs; }

// Only the entry starting at index. A byte inside a wider entry gives nullptr here and that entry
// from ParamCovering. Any index outside the table, negative included, gives nullptr.
const ParamDef* FindParam(ParamGroup group, int index) {
  const GroupTable& table = TableOf(group);
  if (index < 0 || index >= static_cast<int>(table.byIndex.size())) return nullptr;
  const int i = table.byIndex[static_cast<std::size_t>(index)];
  return i < 0 ? nullptr : &table.defs[static_cast<std::size_t>(i)];
}

const ParamDef* ParamCovering(ParamGroup group, int index) {
  const GroupTable& table = TableOf(group);
  if (index < 0 || index >= static_cast<int>(table.coveringAt.size())) return nullptr;
  const int i = table.coveringAt[static_cast<std::size_t>(index)];
  return i < 0 ? nullptr : &table.defs[static_cast<std::size_t>(i)];
}

// Strips trailing digits, so "lfo2" gives "lfo" and "control3" gives "control". A section with no
// digits, only digits, or digits after a hyphen is returned whole.
std::string_view SectionFamily(std::string_view section) {
  std::size_t stem = section.size();
  while (stem > 0 && std::isdigit(static_cast<unsigned char>(section[stem - 1]))) --stem;
  // "beat-1" names a page heading of its own, not a member of a family.
  if (stem == section.size() || stem == 0 || section[stem - 1] == '-') return section;
  return section.substr(0, stem);
}

// An exact entry wins, so "eq" is "EQ". A numbered id takes its family's numbered caption, or its
// title when none is given, and then the digits: "lfo2" gives "LFO 2" and "control3" gives
// "Control 3". Other ids go to MfxHeadingOf.
std::string SectionTitle(std::string_view section) {
  if (const SectionName* name = FindSectionName(section)) return std::string(name->title);
  const std::string_view family = SectionFamily(section);
  if (family != section) {
    if (const SectionName* name = FindSectionName(family)) {
      return std::string(name->numbered.empty() ? name->title : name->numbered) + " " +
             std::string(section.substr(family.size()));
    }
  }
  return MfxHeadingOf(section);
}

// A family name matches every numbered section of that family, so "lfo" holds the entries of
// "lfo1" and "lfo2".
bool InSection(const ParamDef& def, std::string_view section) {
  return def.section == section || SectionFamily(def.section) == section;
}

// Each section once, in the order its first entry appears in the catalogue.
std::vector<std::string> SectionsOf(ParamGroup group) {
  std::vector<std::string> sections;
  for (const ParamDef& def : Catalogue(group)) {
    if (std::find(sections.begin(), sections.end(), def.section) == sections.end()) sections.push_back(def.section);
  }
  return sections;
}

// The precomputed title is found by the entry's position in defs. A def that is not the
// catalogue's entry at its index, because another label or none is there, gets only its cleaned
// label.
std::string ParamTitle(const ParamDef& def) {
  const GroupTable& table = TableOf(def.group);
  const ParamDef* entry = FindParam(def.group, def.index);
  if (!entry || entry->label != def.label) return CleanLabel(def.label);
  return table.titles[static_cast<std::size_t>(entry - table.defs.data())];
}

// nullptr for groups other than the three effect groups, and where the effect catalogue has no row
// for the type and parameter. The reverb type's character parameter has a row of its own.
const EffectRow* EffectParamRow(ParamGroup group, int type, int param) {
  switch (group) {
    case ParamGroup::Mfx: return FindMfxRow(type, param);
    case ParamGroup::Chorus: {
      const ChorusRow* row = FindChorusRow(type, param);
      return row ? &row->def : nullptr;
    }
    case ParamGroup::Reverb:
      if (type == kReverbTypeReverb && param == kReverbCharacterParam) return &ReverbCharacterRow();
      return FindReverbRow(type, param);
    default: return nullptr;
  }
}

// Without a row, this returns the title of the parameter's four-byte entry in the group catalogue;
// any group but MFX and chorus takes the reverb base here. With a row, all rows of the type are
// titled together, so a caption repeated within the type is led or numbered as UniqueTitles does.
std::string EffectParamTitle(ParamGroup group, int type, int param) {
  const EffectRow* row = EffectParamRow(group, type, param);
  if (!row) {
    const int base = group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
    const ParamDef* slot = FindParam(group, base + 4 * param);
    return slot ? ParamTitle(*slot) : std::string();
  }
  // The type's rows in the order the window shows them, so that a numbered title follows it.
  std::vector<const EffectRow*> rows;
  if (group == ParamGroup::Mfx) {
    rows = MfxRows(type);
  } else {
    const int count = group == ParamGroup::Chorus ? kChorusParamCount : kReverbParamCount;
    for (int p = 0; p < count; ++p) {
      if (const EffectRow* r = EffectParamRow(group, type, p)) rows.push_back(r);
    }
  }
  std::vector<Titled> titled;
  for (const EffectRow* r : rows) titled.push_back({std::string(r->caption), SectionTitle(r->section)});
  const std::vector<std::string> titles = UniqueTitles(titled);
  // Rows are matched by address; a row not among the type's rows gets its cleaned caption.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i] == row) return titles[i];
  }
  return CleanLabel(row->caption);
}

std::string DisplayText(const ParamDef& def, int value) { return RuleText(def.rule, def.table, value); }

// Name entries have no value text. Wave numbers are read through the session's name lists for
// waveGroup, so there is no value without a session, and a number outside the entry's range is
// refused. Every other rule parses through RuleValueOf with the entry's range.
std::optional<int> DisplayValueOf(const ParamDef& def, std::string_view text, const Session* names, int waveGroup) {
  if (def.IsName()) return std::nullopt;
  if (def.rule == DisplayRule::WaveNumber) {
    if (!names) return std::nullopt;
    const std::optional<int> number = WaveNumberOf(*names, waveGroup, text);
    if (!number || *number < def.min || *number > def.max) return std::nullopt;
    return number;
  }
  return RuleValueOf(def.rule, def.table, text, def.min, def.max);
}

// Only leading blanks are trimmed, and the bounds are used only when both are given; an empty
// bound leaves the label alone. The result reads "label: low … high".
std::string RangeText(std::string label, std::string low, std::string high) {
  auto trim = [](std::string& t) {
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  };
  trim(label);
  if (low.empty() || high.empty()) return label;
  trim(low);
  trim(high);
  return label + ": " + low + " \u2026 " + high;
}

std::string RangeText(const ParamDef& def) {
  // Names have no range, so only the trimmed label is returned.
  if (def.IsName()) return RangeText(def.label, {}, {});
  return RangeText(def.label, DisplayText(def, def.min), DisplayText(def, def.max));
}

// The effect groups have the patch layout in kGroups, so they answer Area::Patch; the system
// layout and any other answer Area::System.
Area AreaOfGroup(ParamGroup group) {
  switch (GroupOf(group).layout) {
    case Layout::Patch: return Area::Patch;
    case Layout::Rhythm: return Area::Rhythm;
    case Layout::Performance: return Area::Performance;
    default: return Area::System;
  }
}

}  // namespace brenmar
