/*
 * Keeps the display texts for enumerated parameter values. kTables names each table and the value
 * its first entry stands for, Build produces the entries, and AllBuilt builds every listed table
 * once into a map on the first lookup or LoadValueTables call. Lookups shift the value by the
 * table's first value, so a table may start above 0, and they return an empty text for values the
 * table lacks. Fixed frequency lists are handed out as spans over static arrays.
 */
#include "core/editing/value_tables.h"

#include <array>
#include <atomic>
#include <map>
#include <vector>

#include "core/banks/bank_names.h"
#include "core/banks/program_kinds.h"

namespace brenmar {

namespace {

// One entry per table: the table, its name and the value of its first entry, from which Build's
// lists are indexed. Lookups check the range against the built entry count, not against the last
// number given here. ValueTable::None has no entry, so FindValueTable and the lookups treat it as
// unknown.
constexpr ValueTableInfo kTables[] = {
    {ValueTable::CategoryTexts, "CategoryTexts", 1, 38},
    {ValueTable::BankGroupTexts, "BankGroupTexts", 0, 33},
    {ValueTable::ProgramNumberTexts, "ProgramNumberTexts", 0, 127},
    {ValueTable::CcTexts, "CcTexts", 0, 95},
    {ValueTable::PartTypeTexts, "PartTypeTexts", 0, 1},
    {ValueTable::StructureTexts, "StructureTexts", 0, 1},
    {ValueTable::MonoPolyTexts, "MonoPolyTexts", 0, 1},
    {ValueTable::PriorityTexts, "PriorityTexts", 0, 1},
    {ValueTable::PortaModeTexts, "PortaModeTexts", 0, 1},
    {ValueTable::PortaTypeTexts, "PortaTypeTexts", 0, 1},
    {ValueTable::PortaStartTexts, "PortaStartTexts", 0, 1},
    {ValueTable::PatchClockTexts, "PatchClockTexts", 0, 1},
    {ValueTable::RhythmClockTexts, "RhythmClockTexts", 0, 1},
    {ValueTable::OutputAssignTexts, "OutputAssignTexts", 0, 13},
    {ValueTable::LfoWaveTexts, "LfoWaveTexts", 0, 10},
    {ValueTable::FadeModeTexts, "FadeModeTexts", 0, 3},
    {ValueTable::ToneDelayTexts, "ToneDelayTexts", 0, 3},
    {ValueTable::EnvModeTexts, "EnvModeTexts", 0, 1},
    {ValueTable::PanModeTexts, "PanModeTexts", 0, 1},
    {ValueTable::OnOffRevTexts, "OnOffRevTexts", 0, 2},
    {ValueTable::BiasDirectionTexts, "BiasDirectionTexts", 0, 3},
    {ValueTable::FilterTypeTexts, "FilterTypeTexts", 0, 6},
    {ValueTable::GainTexts, "GainTexts", 0, 4},
    {ValueTable::WaveGroupTexts, "WaveGroupTexts", 0, 3},
    {ValueTable::AssignTypeTexts, "AssignTypeTexts", 0, 1},
    {ValueTable::PanTexts, "PanTexts", 0, 127},
    {ValueTable::NoteLengthTexts, "NoteLengthTexts", 128, 149},
    {ValueTable::ChorusTypeTexts, "ChorusTypeTexts", 0, 2},
    {ValueTable::ReverbTypeTexts, "ReverbTypeTexts", 0, 4},
    {ValueTable::ReverbCharTexts, "ReverbCharTexts", 0, 7},
    {ValueTable::ChorusOutputTexts, "ChorusOutputTexts", 0, 2},
    {ValueTable::PerfChorusOutputTexts, "PerfChorusOutputTexts", 0, 2},
    {ValueTable::EffectOutputTexts, "EffectOutputTexts", 0, 3},
    {ValueTable::NoteSyncTexts, "NoteSyncTexts", 0, 22},
    {ValueTable::MfxTypeTexts, "MfxTypeTexts", 0, 90},
    {ValueTable::StructureMenu, "Type", 0, 1},
    {ValueTable::MonoPolyMenu, "MonP", 0, 1},
    {ValueTable::RhythmClockMenu, "RPCKS", 0, 1},
    {ValueTable::LfoWaveMenu, "LFOWF", 0, 10},
    {ValueTable::ToneDelayMenu, "ToneDly", 0, 3},
    {ValueTable::FilterTypeMenu, "Ftype", 0, 6},
    {ValueTable::CategoryMenu, "Cat", 0, 38},
    {ValueTable::MatrixSourceList, "matrix sources", 0, 109},
    {ValueTable::MatrixDestinationList, "matrix destinations", 0, 33},
    {ValueTable::SystemMixMenu, "Mix", 0, 1},
    {ValueTable::SystemClockMenu, "Clk", 0, 1},
    {ValueTable::SoundModeButtons, "sound mode", 0, 4},
    {ValueTable::PartModeTexts, "part mono/poly", 0, 2},
    {ValueTable::OffOnPatchTexts, "part switch", 0, 2},
    {ValueTable::MuteTexts, "part mute", 0, 1},
    {ValueTable::PartOutputTexts, "part output", 0, 13},
    {ValueTable::PartMfxTexts, "part MFX", 0, 2},
    {ValueTable::SoloPartMenu, "solo part", 0, 32},
    {ValueTable::MfxChannelMenu, "MFX control channel", 0, 16},
    {ValueTable::EffectSourceMenu, "effect source", 0, 32},
    {ValueTable::MfxSourceTexts, "MfxSourceTexts", 0, 101},
};

using Entries = std::vector<std::string>;

// Controller numbers as list texts: 0 reads OFF, one-digit numbers get a leading zero (5 gives CC
// 05), 32 gives an empty text and the rest read CC n.
std::string CcText(int n) {
  if (n == 0) return "OFF";
  if (n == 32) return "";
  if (n < 10) return "CC 0" + std::to_string(n);
  return "CC " + std::to_string(n);
}

// Thirty-eight names shared by CategoryTexts, whose first value is 1, and CategoryMenu, which puts
// -No Assign- at 0 before them, so both tables map the same value to the same name.
const std::array<const char*, 38> kCategories = {
    "Acoustic Piano", "Electric Piano", "Keyboards", "Bell", "Mallet", "Organ", "Accordion",
    "Harmonica", "Acoustic Guitar", "Electric Guitar", "Distortion Guitar", "Bass", "Synth Bass",
    "Strings", "Orchestra", "Hit-Stab", "Wind", "Flute", "Acoustic Brass", "Synth Brass", "Sax",
    "Hard Lead", "Soft Lead", "Techno Synth", "Pulsating", "Synth FX", "Other Synth", "Bright Pad",
    "Soft Pad", "Vox-Choir", "Plucked", "Ethnic", "Fretted", "Percussion", "Sound FX", "Beat-Groove",
    "Drums", "Combination"};

// Returns a table's texts in value order, starting at its first value. ValueTable::None, or any
// value without a case, gives an empty list, which HasTableIndex then treats as holding no values.
Entries Build(ValueTable table) {
  switch (table) {
    case ValueTable::None: return {};
    case ValueTable::CategoryTexts: return Entries(kCategories.begin(), kCategories.end());
    // The bank lists and the program decoding share these two with the bank name tables.
    case ValueTable::BankGroupTexts: {
      Entries e;
      for (int group = 0; group < kBankGroupCount; ++group) e.push_back(BankGroupText(group));
      return e;
    }
    case ValueTable::ProgramNumberTexts: {
      Entries e;
      for (int i = 0; i < kBankEntries; ++i) e.push_back(ProgramNumberText(i));
      return e;
    }
    case ValueTable::CcTexts: {
      Entries e;
      for (int i = 0; i <= 95; ++i) e.push_back(CcText(i));
      return e;
    }
    case ValueTable::PartTypeTexts: return {"PT", "RM"};
    case ValueTable::StructureTexts: return {"4-TONES", "MULTI-PARTIAL"};
    case ValueTable::MonoPolyTexts: return {"POLY", "MONO"};
    case ValueTable::PriorityTexts: return {"LAST", "LOUDEST"};
    case ValueTable::PortaModeTexts: return {"NORMAL", "LEGATO"};
    case ValueTable::PortaTypeTexts: return {"RATE", "TIME"};
    case ValueTable::PortaStartTexts: return {"PITCH", "NOTE"};
    case ValueTable::PatchClockTexts: return {"PATCH", "SYSTEM"};
    case ValueTable::RhythmClockTexts: return {"RHYTHM", "SYSTEM"};
    // Values 5 to 12 read OUT 1 to OUT 8 (i - 4), so TONE lands at 13 and the list has 14 entries.
    case ValueTable::OutputAssignTexts: {
      Entries e = {"MFX", "A", "B", "C", "D"};
      for (int i = 5; i <= 12; ++i) e.push_back("OUT " + std::to_string(i - 4));
      e.push_back("TONE");
      return e;
    }
    case ValueTable::LfoWaveTexts:
      return {"SINUS", "TRIANGLE", "SAW-UP", "SAW-DN", "SQUARE", "RANDOM", "BEND-UP", "BEND-DN", "TRP", "S+H", "CHS"};
    case ValueTable::FadeModeTexts: return {"ON-IN", "OM-OUT", "OFF-IN", "OFF-OUT"};
    case ValueTable::ToneDelayTexts: return {"NORMAL", "HOLD", "KEY-OFF-NOR", "KEY-OFF-DEC"};
    case ValueTable::EnvModeTexts: return {"NO-SUS", "SUSTAIN"};
    case ValueTable::PanModeTexts: return {"CONTIN", "KEY-ON"};
    case ValueTable::OnOffRevTexts: return {"OFF", "ON", "REV"};
    case ValueTable::BiasDirectionTexts: return {"LOWER", "UPPER", "LOWER+UPPER", "ALL"};
    case ValueTable::FilterTypeTexts: return {"OFF", "LPF", "BPF", "HPF", "PKG", "LPF2", "LPF3"};
    case ValueTable::GainTexts: return {"-6 dB", "0 dB", "+6 dB", "+12 dB", "+18 dB"};
    case ValueTable::WaveGroupTexts: return {"INT-WAVE", "SRJV80-EXP", "SRX-EXP", "SAMPLE"};
    case ValueTable::AssignTypeTexts: return {"SINGLE", "MULTI"};
    // Value 64 is the centre. Below it the text counts down from L64 at 0 to L1 at 63, and above
    // it from R1 at 65 up to R63 at 127.
    case ValueTable::PanTexts: {
      Entries e;
      for (int i = 0; i <= 127; ++i) {
        if (i < 64) e.push_back("L" + std::to_string(64 - i));
        else if (i == 64) e.push_back("CNT");
        else e.push_back("R" + std::to_string(i - 64));
      }
      return e;
    }
    // Twenty-two texts for values 128 to 149, since kTables gives 128 as the first value;
    // TableText(NoteLengthTexts, 130) returns the third.
    case ValueTable::NoteLengthTexts:
      return {"64th Tr", "64th", "32nd Tr ", "32nd", "16th Tr", ".32nd", "16th", "8th Tr", ".16th", "8th", "1/4 Tr",
              ".8th",    "1/4",  "1/2 Tr",   ".Qr",  "1/2",     "1 Tr",  ".1/2", "1 N",    "Dbl Tr", ".1 N", "Dbl N"};
    case ValueTable::ChorusTypeTexts: return {"OFF", "CHORUS", "DELAY"};
    case ValueTable::ReverbTypeTexts: return {"OFF", "REVERB", "SRV ROOM", "SRV HALL", "SRV PLATE"};
    case ValueTable::ReverbCharTexts:
      return {"ROOM 1", "ROOM 2", "STAGE 1", "STAGE 2", "HALL 1", "HALL 2", "DELAY", "PAN-DELAY"};
    case ValueTable::ChorusOutputTexts: return {"MAIN", "REVB", "MAIN+RB"};
    case ValueTable::PerfChorusOutputTexts: return {"MAIN", "REV", "MAIN-REV"};
    case ValueTable::EffectOutputTexts: return {"A", "B", "C", "D"};
    // Value v reads n(v + 1): 0 gives n1 and 22 gives n23.
    case ValueTable::NoteSyncTexts: {
      Entries e;
      for (int i = 1; i <= 23; ++i) e.push_back("n" + std::to_string(i));
      return e;
    }
    // Ninety-one entries for type bytes 0 to 90; from 1 on, each text's number prefix equals its
    // type byte.
    case ValueTable::MfxTypeTexts:
      // Indexed by the type byte of an MFX block; 0 is the through setting, shown indented.
      return {
          "   THROUGH", "01 STEREO-EQ", "02 OVERDRIVE", "03 DISTORTION", "04 PHASER", "05 SPECTRUM", "06 ENHANCER",
          "07 AUTO WAH", "08 ROTARY", "09 COMPRESSOR", "10 LIMITER", "11 HEXA-CHORUS", "12 TREMOLO CHORUS",
          "13 SPACE-D", "14 STEREO CHORUS", "15 STEREO FLANGER", "16 STEP FLANGER", "17 STEREO DELAY",
          "18 MODULATION DELAY", "19 TRIPLE TAP DELAY", "20 QUADRUPLE TAP DELAY", "21 TIME CONTROL DELAY",
          "22 2VOICE PITCH SHIFTER", "23 FBK PITCH SHIFTER", "24 REVERB", "25 GATED REVERB", "26 OVERDRIVE->CHORUS",
          "27 OVERDRIVE->FLANGER", "28 OVERDRIVE->DELAY", "29 DISTORTION->CHORUS", "30 DISTORTION->FLANGER",
          "31 DISTORTION->DELAY", "32 ENHANCER->CHORUS", "33 ENHANCER->FLANGER", "34 ENHANCER->DELAY",
          "35 CHORUS->DELAY", "36 FLANGER->DELAY", "37 CHORUS->FLANGER", "38 CHORUS/DELAY", "39 FLANGER/DELAY",
          "40 CHORUS/FLANGER", "41 STEREO PHASER", "42 KEYSYNC FLANGER", "43 FORMANT FILTER", "44 RING MODULATOR",
          "45 MULTI TAP DELAY", "46 REVERSE DELAY", "47 SHUFFLE DELAY", "48 3D DELAY", "49 3VOICE PITCH SHIFTER",
          "50 LOFI COMPRESS", "51 LOFI NOISE", "52 SPEAKER SIMULATOR", "53 OVERDRIVE", "54 DISTORTION",
          "55 STEREO COMPRESSOR", "56 STEREO LIMITER", "57 GATE", "58 SLICER", "59 ISOLATOR", "60 3D CHORUS",
          "61 3D FLANGER", "62 TREMOLO", "63 AUTO PAN", "64 STEREO PHASER", "65 STEREO AUTO WAH",
          "66 ST FORMANT FILTER", "67 MULTI TAP DELAY 2", "68 REVERSE DELAY 2", "69 SHUFFLE DELAY 2", "70 3D DELAY 2",
          "71 ROTARY 2", "72 ROTARY MULTI", "73 KEYBOARD MULTI", "74 RHODES MULTI", "75 JD MULTI",
          "76 STEREO LOFI COMPRESS", "77 STEREO LOFI NOISE", "78 GUITAR AMP SIMULATOR", "79 STEREO OVERDRIVE",
          "80 STEREO DISTORTION", "81 GUITAR MULTI A", "82 GUITAR MULTI B", "83 GUITAR MULTI C",
          "84 CLEAN GUITAR MULTI A", "85 CLEAN GUITAR MULTI B", "86 BASS MULTI", "87 ISOLATOR 2", "88 STEREO SPECTRUM",
          "89 3D AUTO SPIN", "90 3D MANUAL"};
    // The menu tables are built apart from the Texts tables of the same parameters, so a change to
    // one list does not reach the other.
    case ValueTable::StructureMenu: return {"4-TONES", "MULTI-PARTIAL"};
    case ValueTable::MonoPolyMenu: return {"MONO", "POLY"};
    case ValueTable::RhythmClockMenu: return {"RYTHM", "SYSTEM"};
    case ValueTable::LfoWaveMenu:
      return {"SINUS", "TRIANGLE", "SAW-UP", "SAW-DN", "SQUARE", "RANDOM", "BEND-UP", "BEND-DN", "TRP", "S+H", " CHS"};
    case ValueTable::ToneDelayMenu: return {"NORMAL", "HOLD", "KEY-OFF NOR", "KEY-OFF-DEC"};
    case ValueTable::FilterTypeMenu: return {"OFF", "LFP", "BFP", "HPF", "PKG", "LPF2", "LPF3"};
    case ValueTable::CategoryMenu: {
      Entries e = {"-No Assign-"};
      e.insert(e.end(), kCategories.begin(), kCategories.end());
      return e;
    }
    // Values 0 to 95 are the controller texts and 96 onward the fourteen named sources, 110
    // entries in all, matching 0..109 in kTables.
    case ValueTable::MatrixSourceList: {
      Entries e;
      for (int i = 0; i <= 95; ++i) e.push_back(CcText(i));
      for (const char* s : {"Bend", "Aftertouch", "System 1", "System 2", "System 3", "System 4", "Velocity",
                            "Keyfollow", "Tempo", "LFO 1", "LFO 2", "Pitch Env", "TVF Env", "TVA Env"}) {
        e.push_back(s);
      }
      return e;
    }
    // Thirty-four destinations for values 0 to 33, with OFF at 0.
    case ValueTable::MatrixDestinationList:
      return {"OFF",        "Patch",      "Cutoff",     "Resonance",  "Level",      "Pan",        "Dry",
              "Chorus",     "Reverb",     "Pitch-LFO1", "Pitch-LFO2", "TVF-LFO1",   "TVF-LFO2",   "TVA-LFO1",
              "TVA-LFO2",   "Pan-LFO1",   "Pan-LFO2",   "LFO1-Rate",  "LFO2-Rate",  "Pit-Attack", "Pit-Decay",
              "Pit-Release", "TVF-Attack", "TVF-Decay", "TVF-Release", "TVA-Attack", "TVA-Decay", "TVA-Release",
              "Tone Mix T", "FXM",        "MFX1",       "MFX2",       "MFX3",       "MFX4"};
    case ValueTable::SystemMixMenu: return {"MIX", "PARALLEL"};
    case ValueTable::SystemClockMenu: return {"INTERNAL", "MIDI"};
    // Values 0 and 1 carry empty texts; GM 1, GM 2 and GS sit at 2 to 4.
    case ValueTable::SoundModeButtons: return {"", "", "GM 1", "GM 2", "GS"};
    case ValueTable::PartModeTexts: return {"POLY", "MON", "PTCH"};
    case ValueTable::OffOnPatchTexts: return {"OFF", "ON", "PTCH"};
    case ValueTable::MuteTexts: return {"OFF", "MUTE"};
    // Unlike OutputAssignTexts, which derives OUT numbers as i - 4, this loop counts them
    // directly. Both give MFX, A to D, OUT 1 to OUT 8 and a last entry at 13.
    case ValueTable::PartOutputTexts: {
      Entries e = {"MFX", "A", "B", "C", "D"};
      for (int i = 1; i <= 8; ++i) e.push_back("OUT " + std::to_string(i));
      e.push_back("PTCH");
      return e;
    }
    case ValueTable::PartMfxTexts: return {"MFX1", "MFX2", "MFX3"};
    // OFF at 0, then value p reads PART p, up to 32.
    case ValueTable::SoloPartMenu: {
      Entries e = {"OFF"};
      for (int i = 1; i <= 32; ++i) e.push_back("PART " + std::to_string(i));
      return e;
    }
    // The channels come first: value 0 is CHN. 1, 15 is CHN. 16 and 16 is OFF, the reverse of the
    // OFF-first lists.
    case ValueTable::MfxChannelMenu: {
      Entries e;
      for (int i = 1; i <= 16; ++i) e.push_back("CHN. " + std::to_string(i));
      e.push_back("OFF");
      return e;
    }
    // PERFORM at 0, then value p reads PART p, up to 32.
    case ValueTable::EffectSourceMenu: {
      Entries e = {"PERFORM"};
      for (int i = 1; i <= 32; ++i) e.push_back("PART " + std::to_string(i));
      return e;
    }
    // Matches MatrixSourceList index for index up to 101 (OFF, CC 01 to CC 95, Bend, Aftertouch,
    // System 1 to 4) and leaves out only the sources from Velocity on.
    case ValueTable::MfxSourceTexts: {
      Entries e = {"OFF"};
      for (int i = 1; i <= 95; ++i) e.push_back(CcText(i));
      e.push_back("Bend");
      e.push_back("Aftertouch");
      for (int i = 1; i <= 4; ++i) e.push_back("System " + std::to_string(i));
      return e;
    }
  }
  // Reached only for a ValueTable value the switch does not name, since the switch has no default.
  return {};
}

// A built table: the value that entries[0] stands for, and the texts in value order.
struct Built {
  int first = 0;
  Entries entries;
};

// Set inside the map's initializer and read by ValueTablesLoaded. It is atomic, so a read from
// another thread during the build is not a data race.
std::atomic<bool> tablesBuilt{false};

// The map is a function-local static built on the first call; C++ lets only one thread run that
// initializer while others wait, and tablesBuilt turns true inside it just before the map is
// returned.
const std::map<ValueTable, Built>& AllBuilt() {
  static const std::map<ValueTable, Built> built = [] {
    std::map<ValueTable, Built> m;
    for (const ValueTableInfo& info : kTables) m[info.table] = Built{info.first, Build(info.table)};
    tablesBuilt = true;
    return m;
  }();
  return built;
}

// Frequency lists handed out by the FreqTable functions, each name's number being its entry count.
// kFreq18 is kFreq17 followed by a 0 entry, and kFreq21 also ends in 0.
constexpr int kFreq17[] = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
constexpr int kFreq18[] = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 0};
constexpr int kFreq21[] = {160,  200,  250,  320,  400,  500,  640,  800,  1000,  1250, 1600,
                           2000, 2500, 3200, 4000, 5000, 6400, 8000, 10000, 12500, 0};
constexpr int kFreq20[] = {50,  64,  80,  100, 125,  160,  200,  250,  320,  400,
                           500, 640, 800, 1000, 1250, 1600, 2000, 2500, 3200, 4000};
constexpr int kFreq6[] = {4000, 5000, 6400, 8000, 10000, 12500};
constexpr int kFreq3[] = {200, 400, 800};

}  // namespace

// The span covers kTables in its declared order.
std::span<const ValueTableInfo> AllValueTables() { return kTables; }

// Forces the lazy map build now instead of at the first lookup, and calls NoteName once as well.
void LoadValueTables() {
  AllBuilt();
  NoteName(0);
}

// True once any call has built the map, whether through LoadValueTables or through a lookup.
bool ValueTablesLoaded() { return tablesBuilt; }

// Linear scan over kTables; returns nullptr for any table it does not list, ValueTable::None among
// them.
const ValueTableInfo* FindValueTable(ValueTable table) {
  for (const ValueTableInfo& info : kTables) {
    if (info.table == table) return &info;
  }
  return nullptr;
}

// Shifts by the table's first value before the bound check: NoteLengthTexts accepts 128..149 and
// rejects 127 and 150.
bool HasTableIndex(ValueTable table, int index) {
  const auto& all = AllBuilt();
  const auto it = all.find(table);
  if (it == all.end()) return false;
  const int i = index - it->second.first;
  return i >= 0 && i < static_cast<int>(it->second.entries.size());
}

// Returns an empty text for any value HasTableIndex rejects, so at() cannot throw after that
// check; PanTexts at 70 gives R6.
std::string TableText(ValueTable table, int index) {
  if (!HasTableIndex(table, index)) return {};
  const Built& b = AllBuilt().at(table);
  return b.entries[static_cast<std::size_t>(index - b.first)];
}

std::span<const int> FreqTable17() { return kFreq17; }
std::span<const int> FreqTable18() { return kFreq18; }
std::span<const int> FreqTable21() { return kFreq21; }
std::span<const int> FreqTable20() { return kFreq20; }
std::span<const int> FreqTable6() { return kFreq6; }
std::span<const int> FreqTable3() { return kFreq3; }

}  // namespace brenmar
