/*
 * Brings the windows up to date after a block of the image changed without a user edit. Each
 * Refresh function opens a SuppressSendScope so the refill sends nothing back, notifies the hub of
 * the block, then refills the edited views when the slot is the one shown. RefreshStoredBlock
 * dispatches a BlockRef to them by area and block code. ShowStructureChange reports a changed
 * structure byte. ShowSelectedProgram classifies a selection, switches edit mode, stores the sound
 * mode without sending, then stores and sends the packed selection.
 */
#include "core/editing/refresh.h"

#include "core/editing/view_fill.h"
#include "core/memory/images.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Windows show the edited slot; in Patch mode the patch windows show slot 32 whatever arrived.
bool ShowsPatchSlot(const Session& session, int slot) {
  // In Patch mode every slot passes.
  return session.edit.EditMode == Mode::Patch || slot == session.edit.EditSlot();
}

void Fill(Session& session, ParamGroup group, int instance) {
  FillViews(session, EditedTarget(session, group, instance));
}

}  // namespace

void RefreshPatchCommon(Session& session, int slot) {
  // The scope lasts the whole function, covering both the hub notice and the refill.
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::PatchCommon, slot, 0});
  if (ShowsPatchSlot(session, slot)) Fill(session, ParamGroup::PatchCommon, 0);
}

void RefreshTmt(Session& session, int slot) {
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::Tmt, slot, 0});
  if (ShowsPatchSlot(session, slot)) Fill(session, ParamGroup::Tmt, 0);
}

void RefreshTone(Session& session, int slot, int tone) {
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::Tone, slot, tone});
  if (!ShowsPatchSlot(session, slot)) return;
  // The tone itself for whoever shows all four (mixer, navigator), then the current tone.
  Fill(session, ParamGroup::Tone, tone);
  // Skipped when the current tone is the refreshed one, which would otherwise be filled twice.
  if (session.edit.CurrentTone != tone) Fill(session, ParamGroup::Tone, session.edit.CurrentTone);
}

void RefreshSKey(Session& session, int slot, int sKey) {
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::SKey, slot, sKey});
  if (ShowsPatchSlot(session, slot)) Fill(session, ParamGroup::SKey, sKey);
}

void RefreshRhythmCommon(Session& session, int slot) {
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::RhythmCommon, slot, 0});
  // Rhythm common refills only outside Patch mode and for the edited slot; the hub is notified in
  // every case.
  if (session.edit.EditMode != Mode::Patch && slot == session.edit.EditSlot()) {
    Fill(session, ParamGroup::RhythmCommon, 0);
  }
}

void RefreshRhythmTone(Session& session, int slot, int key) {
  // Unlike rhythm common, a rhythm tone in Patch mode is not even notified to the hub.
  if (session.edit.EditMode == Mode::Patch) return;
  SuppressSendScope fill(session.edit);
  session.hub.NotifyBlock({ParamGroup::RhythmTone, slot, key});
  if (slot == session.edit.EditSlot()) Fill(session, ParamGroup::RhythmTone, key);
}

void RefreshEffect(Session& session, const BlockRef& ref) {
  ParamGroup group{};
  // Any other block code returns without a notice.
  switch (ref.block) {
    case kBlockMfx: group = ParamGroup::Mfx; break;
    case kBlockChorus: group = ParamGroup::Chorus; break;
    case kBlockReverb: group = ParamGroup::Reverb; break;
    default: return;
  }
  SuppressSendScope fill(session.edit);
  // The area goes along because the same effect groups occur in several areas; effects are only
  // notified, never filled.
  session.hub.NotifyBlock({group, ref.slot, 0, ref.area});
}

void RefreshStoredBlock(Session& session, const BlockRef& ref) {
  // The System area is left out because its kBlockMfx block stands for the EQ, handled below.
  if (ref.area != Area::System && (ref.block == kBlockMfx || ref.block == kBlockChorus || ref.block == kBlockReverb)) {
    RefreshEffect(session, ref);
    return;
  }
  switch (ref.area) {
    case Area::Patch:
      if (ref.block == kBlockCommon) RefreshPatchCommon(session, ref.slot);
      if (ref.block == kBlockRepeat16) RefreshTmt(session, ref.slot);
      if (ref.block == kBlockRepeat32) RefreshTone(session, ref.slot, ref.index);
      if (ref.block == kBlockSKey) RefreshSKey(session, ref.slot, ref.index);
      return;
    case Area::Rhythm:
      if (ref.block == kBlockCommon) RefreshRhythmCommon(session, ref.slot);
      if (ref.block == kBlockRepeat16) RefreshRhythmTone(session, ref.slot, ref.index);
      return;
    case Area::Performance: {
      // The performance has a single slot, so there is no slot check; views are filled before the
      // hub is notified.
      SuppressSendScope fill(session.edit);
      if (ref.block == kBlockCommon) {
        FillViews(session, ParamTarget{ParamGroup::PerformanceCommon, 0, 0, true});
        session.hub.NotifyBlock({ParamGroup::PerformanceCommon, 0, 0});
      } else if (ref.block == kBlockRepeat16) {
        FillViews(session, ParamTarget{ParamGroup::PerformanceMidi, 0, ref.index, true});
        session.hub.NotifyBlock({ParamGroup::PerformanceMidi, 0, ref.index});
      } else if (ref.block == kBlockRepeat32) {
        FillViews(session, ParamTarget{ParamGroup::PerformancePart, 0, ref.index, true});
        session.hub.NotifyBlock({ParamGroup::PerformancePart, 0, ref.index});
      }
      return;
    }
    case Area::System:
      if (ref.block == kBlockCommon) session.hub.NotifyBlock({ParamGroup::SystemCommon, 0, 0});
      if (ref.block == kBlockMfx) session.hub.NotifyBlock({ParamGroup::SystemEq, 0, 0});
      // The index picks the scale tune instance.
      if (ref.block == kBlockRepeat16) session.hub.NotifyBlock({ParamGroup::ScaleTune, 0, ref.index});
      return;
    default:
      return;
  }
}

void ShowStructureChange(Session& session, const BlockRef& common, int before) {
  if (common.area != Area::Patch || common.block != kBlockCommon || !ShowsPatchSlot(session, common.slot)) return;
  constexpr int kStructureIndex = 13;
  const Bytes now = GetBlockBytes(session.images, common, kStructureIndex, 1);
  // `before` is the structure byte from before the store; an unchanged byte, an empty read or no
  // onStructure handler reports nothing.
  if (now.empty() || now[0] == before || !session.hub.onStructure) return;
  session.hub.onStructure(StructureChange{now[0], session.edit.EditMode, true});
}

SelectedProgram ClassifyProgram(const Session& session, int msb, int lsb, int program) {
  const DecodedProgram decoded = DecodeProgram(session.banks, msb, lsb, program);
  SelectedProgram sel;
  sel.kind = decoded.kind;
  sel.msb = msb;
  sel.lsb = lsb;
  sel.program = program;
  sel.bankLabel = decoded.bankText;
  sel.group = decoded.group;
  sel.index = decoded.index;
  if (!decoded.programText.empty()) sel.numberText = decoded.bankText + ":" + decoded.programText;
  sel.name = decoded.name;
  sel.category = decoded.category;
  return sel;
}

SelectedProgram ShowSelectedProgram(Session& session, int msb, int lsb, int program) {
  const bool valid = msb >= 0 && msb <= 127 && lsb >= 0 && lsb <= 127 && program >= 0 && program <= 127;
  if (!valid) return {};
  const SelectedProgram sel = ClassifyProgram(session, msb, lsb, program);
  // Uses the hub's selectView when one is set, so the windows switch too; otherwise only EditMode
  // changes.
  const auto switchTo = [&](Mode mode) {
    if (session.edit.EditMode == mode) return;
    if (session.hub.selectView) session.hub.selectView(mode);
    else session.edit.EditMode = mode;
  };
  if (sel.kind == SelectedProgram::Kind::Patch) switchTo(Mode::Patch);
  if (sel.kind == SelectedProgram::Kind::Rhythm) switchTo(Mode::Rhythm);
  // A selection of kind None is not announced but is still stored and sent below.
  if (sel.kind != SelectedProgram::Kind::None && session.hub.onProgramSelected) session.hub.onProgramSelected(sel);
  // The sound mode is stored for the windows but the instrument sets it itself on selection.
  {
    SuppressSendScope storeOnly(session.edit);
    // Stores 1 at System common offset 0 while sending is suppressed.
    ChangeParam(session, ParamTarget{ParamGroup::SystemCommon, 0, 0, true}, 0, 1);
  }
  // A selection is no edit: sent, never kept for undo. The slot it loads holds another sound.
  ParamTarget selection{ParamGroup::SystemCommon, 0, 0, true};
  selection.origin = ChangeOrigin::Select;
  // Offset 18 takes the packed selection: msb 1, lsb 2, program 3 give 16384 + 256 + 3 = 16643.
  ChangeParam(session, selection, 18, msb * 16384 + lsb * 128 + program);
  // Only the patch-mode slot of the matching area is marked replaced.
  if (session.recorder && sel.kind == SelectedProgram::Kind::Patch) session.recorder->Replaced(Area::Patch, kPatchModeSlot);
  if (session.recorder && sel.kind == SelectedProgram::Kind::Rhythm) session.recorder->Replaced(Area::Rhythm, kPatchModeSlot);
  return sel;
}

}  // namespace brenmar
