#pragma once

#include <string>
#include <string_view>

#include "core/editing/change_ops.h"

namespace brenmar {

// The temporary performance: its common values, the MIDI filters of its 16 channels and its 32
// parts. Each operation is the change path for one parameter (SetParam): every view follows,
// the image is written, and a user's change is sent as one DT1.

bool SetPerformanceCommonParam(Session& session, int offset, int value);
bool SetPerformanceName(Session& session, std::string_view name);
// `offset` is a part parameter (0..32 except the program select at 4..6). Keyboard range
// changes that would put the lower key above the upper one are refused.
bool SetPartParam(Session& session, int part, int offset, int value);
// Offsets 4..6 of a part: bank select MSB, LSB and program number, stored and sent together.
bool SetPartProgram(Session& session, int part, int msb, int lsb, int program);
// Filter `k` (0..11) of MIDI channel `channel` (0..15).
bool SetMidiFilter(Session& session, int channel, int k, int value);
// Part 0..31 reserves 0..63 voices, or 64: full.
bool SetVoiceReserve(Session& session, int part, int value);

// Voices left for parts without a reserve: 64 less every reserve (a full part counts 64).
int VoicesLeft(const Session& session);

// The parts' program (bank select MSB, LSB, program number) as the image holds it.
struct PartProgram {
  int msb = 0;
  int lsb = 0;
  int program = 0;
};
PartProgram PartProgramOf(const Session& session, int part);

// Fill the windows from the image (nothing is sent): common, one MIDI channel, one part.
void ShowPerformanceCommon(Session& session);
void ShowMidiFilters(Session& session, int channel);
void ShowPart(Session& session, int part);

SelectedPerformance ClassifyPerformance(const Session& session, int msb, int lsb, int program);
// Shows the selection in the windows, stores sound mode 0 and the selection at System common
// 14..16 and, unless views are being filled, sends the three bytes (the instrument then
// selects that performance).
SelectedPerformance ShowPerformanceSelection(Session& session, int msb, int lsb, int program);

}  // namespace brenmar
