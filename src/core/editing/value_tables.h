#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/link/note_names.h"

namespace brenmar {

// The fixed value-text tables the editors show values with. Each table is indexed by the value
// as the instrument stores it; an index without an entry has no text.
enum class ValueTable {
  None,
  CategoryTexts,
  BankGroupTexts,
  ProgramNumberTexts,
  CcTexts,
  PartTypeTexts,
  StructureTexts,
  MonoPolyTexts,
  PriorityTexts,
  PortaModeTexts,
  PortaTypeTexts,
  PortaStartTexts,
  PatchClockTexts,
  RhythmClockTexts,
  OutputAssignTexts,
  LfoWaveTexts,
  FadeModeTexts,
  ToneDelayTexts,
  EnvModeTexts,
  PanModeTexts,
  OnOffRevTexts,
  BiasDirectionTexts,
  FilterTypeTexts,
  GainTexts,
  WaveGroupTexts,
  AssignTypeTexts,
  PanTexts,
  NoteLengthTexts,
  ChorusTypeTexts,
  ReverbTypeTexts,
  ReverbCharTexts,
  ChorusOutputTexts,
  PerfChorusOutputTexts,
  EffectOutputTexts,
  NoteSyncTexts,
  MfxTypeTexts,
  // Pop-up menus and lists whose items are worded differently from the value texts.
  StructureMenu,
  MonoPolyMenu,
  RhythmClockMenu,
  LfoWaveMenu,
  ToneDelayMenu,
  FilterTypeMenu,
  CategoryMenu,
  MatrixSourceList,
  MatrixDestinationList,
  SystemMixMenu,
  SystemClockMenu,
  SoundModeButtons,
  // The performance and its parts.
  PartModeTexts,
  OffOnPatchTexts,
  MuteTexts,
  PartOutputTexts,
  PartMfxTexts,
  SoloPartMenu,
  MfxChannelMenu,
  EffectSourceMenu,
  // The multi-effect's control sources: OFF, CC 1..95, Bend, Aftertouch, System 1..4.
  MfxSourceTexts,
};

struct ValueTableInfo {
  ValueTable table;
  std::string_view name;
  int first;  // lowest index with a place in the table
  int last;   // highest
};

std::span<const ValueTableInfo> AllValueTables();
const ValueTableInfo* FindValueTable(ValueTable table);

// Builds every table now rather than on first use; start-up calls it once, while the start-up
// window shows and before the main window is built. A lookup before that builds them too. It
// cannot fail.
void LoadValueTables();
// Whether the tables have been built (by LoadValueTables or by a first lookup).
bool ValueTablesLoaded();

// The text of entry `index`, empty when the table has no such entry.
std::string TableText(ValueTable table, int index);
// Whether the table has an entry (possibly an empty line, as CcTexts 32) at `index`.
bool HasTableIndex(ValueTable table, int index);

// Frequency tables in Hz.
std::span<const int> FreqTable17();
std::span<const int> FreqTable18();
std::span<const int> FreqTable21();
std::span<const int> FreqTable20();
std::span<const int> FreqTable6();
std::span<const int> FreqTable3();

}  // namespace brenmar
