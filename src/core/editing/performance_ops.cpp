/*
 * Turns performance edits into SetParam calls on the common, part and MIDI groups, and reads
 * values back from the performance image. Each setter checks its part or channel range first and
 * returns false on refusal, or else whatever SetParam returns. The Show functions refill windows
 * from the image through FillViews. ShowPerformanceSelection classifies a selection and announces
 * it through the hub. It then stores the sound mode without sending and stores the packed
 * selection with the Select origin. Finally it tells the recorder that the performance and every
 * part's patch and rhythm were replaced.
 */
#include "core/editing/performance_ops.h"

#include "core/banks/program_kinds.h"
#include "core/editing/value_tables.h"
#include "core/editing/view_fill.h"
#include "core/memory/images.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

ParamKey CommonKey(int offset) { return {ParamGroup::PerformanceCommon, 0, offset}; }
ParamKey PartKey(int part, int offset) { return {ParamGroup::PerformancePart, part, offset}; }

bool ValidPart(int part) { return part >= 0 && part < kPartCount; }

BlockRef CommonBlock() { return BlockRef{Area::Performance, 0, kBlockCommon, 0}; }

}  // namespace

bool SetPerformanceCommonParam(Session& session, int offset, int value) {
  return SetParam(session, CommonKey(offset), value);
}

bool SetPerformanceName(Session& session, std::string_view name) {
  return SetParamName(session, CommonKey(0), name);
}

bool SetPartParam(Session& session, int part, int offset, int value) {
  if (!ValidPart(part)) return false;
  // Offsets 4..6 are refused here so the three program bytes change only together, through
  // SetPartProgram.
  if (offset >= kPartProgramIndex && offset < kPartProgramIndex + 3) return false;
  return SetParam(session, PartKey(part, offset), value);
}

bool SetPartProgram(Session& session, int part, int msb, int lsb, int program) {
  if (!ValidPart(part)) return false;
  if (msb < 0 || msb > 127 || lsb < 0 || lsb > 127 || program < 0 || program > 127) return false;
  // Packs three 7-bit values into one: msb 87, lsb 64, program 5 give 87 * 16384 + 64 * 128 + 5 =
  // 1433605.
  return SetParam(session, PartKey(part, kPartProgramIndex), msb * 16384 + lsb * 128 + program);
}

bool SetMidiFilter(Session& session, int channel, int k, int value) {
  if (channel < 0 || channel >= 16) return false;
  return SetParam(session, {ParamGroup::PerformanceMidi, channel, k}, value);
}

bool SetVoiceReserve(Session& session, int part, int value) {
  if (!ValidPart(part)) return false;
  // Part p's reserve sits at common offset kVoiceReserveIndex + p.
  return SetParam(session, CommonKey(kVoiceReserveIndex + part), value);
}

int VoicesLeft(const Session& session) {
  // Reserves of 10 and 20 with the rest 0 give 34; only the bytes actually returned are counted.
  const Bytes reserves = GetBlockBytes(session.images, CommonBlock(), kVoiceReserveIndex, kPartCount);
  int used = 0;
  for (const Byte b : reserves) used += b;
  return 64 - used;
}

PartProgram PartProgramOf(const Session& session, int part) {
  const Bytes bytes =
      GetBlockBytes(session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, part}, kPartProgramIndex, 3);
  // A short read gives bank 0, 0, program 0.
  if (bytes.size() < 3) return {};
  return {bytes[0], bytes[1], bytes[2]};
}

void ShowPerformanceCommon(Session& session) {
  FillViews(session, ParamTarget{ParamGroup::PerformanceCommon, 0, 0, true});
}

void ShowMidiFilters(Session& session, int channel) {
  FillViews(session, ParamTarget{ParamGroup::PerformanceMidi, 0, channel, true});
}

void ShowPart(Session& session, int part) { FillViews(session, ParamTarget{ParamGroup::PerformancePart, 0, part, true}); }

SelectedPerformance ClassifyPerformance(const Session& session, int msb, int lsb, int program) {
  SelectedPerformance sel;
  sel.msb = msb;
  sel.lsb = lsb;
  sel.program = program;
  const DecodedPerformance decoded = DecodePerformance(session.banks, lsb, program);
  // An empty bank text leaves the selection unknown, carrying only the three numbers.
  if (decoded.bankText.empty()) return sel;
  sel.known = true;
  sel.group = decoded.group;
  sel.index = decoded.index;
  sel.numberText = decoded.bankText + ": " + TableText(ValueTable::ProgramNumberTexts, program);
  sel.name = decoded.name;
  return sel;
}

SelectedPerformance ShowPerformanceSelection(Session& session, int msb, int lsb, int program) {
  // Out-of-range numbers return an empty selection before anything is announced or stored.
  if (msb < 0 || msb > 127 || lsb < 0 || lsb > 127 || program < 0 || program > 127) return {};
  const SelectedPerformance sel = ClassifyPerformance(session, msb, lsb, program);
  if (session.hub.onPerformanceSelected) session.hub.onPerformanceSelected(sel);
  {
    // The instrument switches to Performance mode by itself when it selects the performance.
    SuppressSendScope storeOnly(session.edit);
    // The scope ends right after this call, so the selection below is sent again as usual.
    SetParam(session, {ParamGroup::SystemCommon, 0, 0}, 0);
  }
  // A selection is no edit; the performance and every part's program are another sound now.
  SetParam(session, {ParamGroup::SystemCommon, 0, 14}, msb * 16384 + lsb * 128 + program, ChangeOrigin::Select);
  if (session.recorder) {
    session.recorder->Replaced(Area::Performance, 0);
    // Every one of the 32 parts can hold a patch and a rhythm, so both areas are marked replaced
    // for each part index.
    for (int part = 0; part < kPartCount; ++part) {
      session.recorder->Replaced(Area::Patch, part);
      session.recorder->Replaced(Area::Rhythm, part);
    }
  }
  return sel;
}

}  // namespace brenmar
