#include "core/editing/apply_received.h"

#include <algorithm>

#include "core/editing/change_ops.h"
#include "core/editing/performance_ops.h"
#include "core/editing/refresh.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Applies the bytes one parameter at a time. Bytes that start no parameter of their own (part
// of a name, one nibble of a wide value, a byte without meaning) are written as they are; a
// window showing the parameter they belong to is told its new value.
void Walk(Session& session, const ParamTarget& given, int offset, ByteView data) {
  ParamTarget target = given;
  target.origin = ChangeOrigin::Received;
  const int size = GroupOf(target.group).size;
  const BlockRef ref = BlockOfTarget(target);
  bool nameTouched = false;
  std::size_t pos = 0;
  while (pos < data.size() && offset + static_cast<int>(pos) < size) {
    const int index = offset + static_cast<int>(pos);
    const ParamDef* def = FindParam(target.group, index);
    const std::size_t width = def ? static_cast<std::size_t>(def->width) : 1;
    if (def && !def->IsName() && pos + width <= data.size()) {
      ChangeParam(session, target, index, DecodeValue(def->encoding, data.subspan(pos, width)));
      pos += width;
      continue;
    }
    PutBlockBytes(session.images, ref, index, data.subspan(pos, 1));
    const ParamDef* covering = ParamCovering(target.group, index);
    if (covering && covering->IsName()) {
      nameTouched = true;
    } else if (covering && target.views) {
      ParamTarget show = target;
      show.store = false;
      const Bytes now = GetBlockBytes(session.images, ref, covering->index, static_cast<std::size_t>(covering->width));
      ChangeParam(session, show, covering->index, DecodeValue(covering->encoding, now));
    }
    ++pos;
  }
  if (nameTouched && target.views) {
    ParamTarget show = target;
    show.store = false;
    ChangeName(session, show, DecodeName(GetBlockBytes(session.images, ref, 0, kNameLength)));
  }
}

// The effect group of an effect block code, or false for another block.
bool EffectGroupOf(int blockCode, ParamGroup* group) {
  switch (blockCode) {
    case kBlockMfx: *group = ParamGroup::Mfx; return true;
    case kBlockChorus: *group = ParamGroup::Chorus; return true;
    case kBlockReverb: *group = ParamGroup::Reverb; return true;
    default: return false;
  }
}

// An effect block of a temporary area: every view hears of it and picks what concerns it (the
// effect editors their block, the summaries of the program they show).
bool ApplyEffect(Session& session, const ParamLocation& loc, ByteView data) {
  ParamGroup group{};
  if (!EffectGroupOf(loc.ref.block, &group)) return false;
  Walk(session, TargetOfBlock(group, loc.ref, true), loc.offset, data);
  return true;
}

bool IsWaveSelection(ByteView data) { return data.size() == 9 || data.size() == kWaveBlockLength; }

ApplyOutcome ApplyPatch(Session& session, const ParamLocation& loc, ByteView data) {
  if (ApplyEffect(session, loc, data)) return ApplyOutcome::Views;
  const BlockRef& ref = loc.ref;
  const bool edited = ref.slot == session.edit.EditSlot();
  switch (ref.block) {
    case kBlockCommon:
      Walk(session, {ParamGroup::PatchCommon, ref.slot, 0, edited}, loc.offset, data);
      return edited ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    case kBlockRepeat16:
      Walk(session, {ParamGroup::Tmt, ref.slot, 0, edited}, loc.offset, data);
      return edited ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    case kBlockRepeat32: {
      // Every view of that tone follows: the tone windows when it is the current tone, the
      // mixer's strip of that tone always.
      const bool views = edited;
      const ParamTarget target{ParamGroup::Tone, ref.slot, ref.index, views};
      if (loc.offset == kToneWaveIndex && IsWaveSelection(data)) {
        ParamTarget received = target;
        received.origin = ChangeOrigin::Received;
        ChangeWaveBlock(session, received, kToneWaveIndex, data);
      } else {
        Walk(session, target, loc.offset, data);
      }
      return views ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    }
    case kBlockSKey: {
      // Like tones: the S-Key windows follow when it is the current one, the S-Key list always.
      const bool views = edited;
      Walk(session, {ParamGroup::SKey, ref.slot, ref.index, views}, loc.offset, data);
      return views ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    }
    default: return ApplyOutcome::NotHandled;
  }
}

ApplyOutcome ApplyRhythm(Session& session, const ParamLocation& loc, ByteView data) {
  if (ApplyEffect(session, loc, data)) return ApplyOutcome::Views;
  const BlockRef& ref = loc.ref;
  const bool edited = ref.slot == session.edit.EditSlot();
  switch (ref.block) {
    case kBlockCommon:
      Walk(session, {ParamGroup::RhythmCommon, ref.slot, 0, edited}, loc.offset, data);
      return edited ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    case kBlockRepeat16: {
      // The key's views follow: the tone windows when it is the current key, its row of the
      // parameter mix always.
      const bool views = edited;
      const ParamTarget target{ParamGroup::RhythmTone, ref.slot, ref.index, views};
      bool whole = false;
      for (int w = 0; w < kRhythmWaveCount && !whole; ++w) {
        if (loc.offset == RhythmWaveSelectIndex(w) && IsWaveSelection(data)) {
          ParamTarget received = target;
          received.origin = ChangeOrigin::Received;
          ChangeWaveBlock(session, received, loc.offset, data);
          whole = true;
        }
      }
      if (!whole) Walk(session, target, loc.offset, data);
      return views ? ApplyOutcome::Views : ApplyOutcome::ImageOnly;
    }
    default: return ApplyOutcome::NotHandled;
  }
}

ApplyOutcome ApplyPerformance(Session& session, const ParamLocation& loc, ByteView data) {
  if (ApplyEffect(session, loc, data)) return ApplyOutcome::Views;
  const BlockRef& ref = loc.ref;
  switch (ref.block) {
    case kBlockCommon: Walk(session, {ParamGroup::PerformanceCommon, 0, 0, true}, loc.offset, data); break;
    case kBlockRepeat16: Walk(session, {ParamGroup::PerformanceMidi, 0, ref.index, true}, loc.offset, data); break;
    case kBlockRepeat32: Walk(session, {ParamGroup::PerformancePart, 0, ref.index, true}, loc.offset, data); break;
    default: return ApplyOutcome::NotHandled;
  }
  return ApplyOutcome::Views;
}

ApplyOutcome ApplySystem(Session& session, const ParamLocation& loc, ByteView data) {
  const BlockRef& ref = loc.ref;
  switch (ref.block) {
    case kBlockCommon:
      if (loc.offset == 18 && data.size() >= 3) {
        ShowSelectedProgram(session, data[0], data[1], data[2]);
        return ApplyOutcome::Views;
      }
      if (loc.offset == 14 && data.size() >= 3) {
        // The instrument selected a performance: show the Performance view with it.
        if (session.edit.EditMode != Mode::Performance) {
          if (session.hub.selectView) session.hub.selectView(Mode::Performance);
          else session.edit.EditMode = Mode::Performance;
        }
        ShowPerformanceSelection(session, data[0], data[1], data[2]);
        return ApplyOutcome::Views;
      }
      Walk(session, {ParamGroup::SystemCommon, 0, 0, true}, loc.offset, data);
      return ApplyOutcome::Views;
    case kBlockMfx:
      Walk(session, {ParamGroup::SystemEq, 0, 0, true}, loc.offset, data);
      return ApplyOutcome::Views;
    case kBlockRepeat16:
      Walk(session, {ParamGroup::ScaleTune, 0, ref.index, true}, loc.offset, data);
      return ApplyOutcome::Views;
    default: return ApplyOutcome::NotHandled;
  }
}

}  // namespace

ApplyOutcome ApplyReceivedParam(Session& session, const ParamLocation& location, ByteView data) {
  if (data.empty() || !AllSevenBit(data)) return ApplyOutcome::Ignored;
  if (!ValidateBlockRef(location.ref).empty()) return ApplyOutcome::Ignored;
  if (location.offset < 0 || location.offset >= BlockOf(location.ref).size) return ApplyOutcome::Ignored;
  SuppressSendScope applying(session.edit);
  switch (location.ref.area) {
    case Area::System: return ApplySystem(session, location, data);
    case Area::Patch: return ApplyPatch(session, location, data);
    case Area::Rhythm: return ApplyRhythm(session, location, data);
    case Area::Performance: return ApplyPerformance(session, location, data);
    default: return ApplyOutcome::NotHandled;
  }
}

}  // namespace brenmar
