/*
 * Shows one block instance's stored bytes in the windows that watch its group. It reads the block
 * from session.images and replays each catalogue entry as a change marked views-only and not
 * stored, with origin Fill, under a SuppressSendScope, so controls follow but nothing is sent. A
 * wave block's first byte replays the whole block through ChangeWaveBlock, and the bytes after it
 * are skipped so they are not applied a second time.
 */
#include "core/editing/view_fill.h"

#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// The first byte of a wave block: its selection goes through the wave-block change as a whole.
int WaveBlockAt(ParamGroup group, int index) {
  if (group == ParamGroup::Tone && index == kToneWaveIndex) return kToneWaveIndex;
  if (group == ParamGroup::RhythmTone) {
    // A rhythm tone has kRhythmWaveCount wave blocks; an index is a block start only when it
    // matches one of their select indexes.
    for (int w = 0; w < kRhythmWaveCount; ++w) {
      if (index == RhythmWaveSelectIndex(w)) return index;
    }
  }
  return -1;
}

// The bounds are strict: the start byte itself belongs to WaveBlockAt, and the block ends before
// start + kWaveBlockLength.
bool InsideWaveBlock(ParamGroup group, int index) {
  if (group == ParamGroup::Tone) return index > kToneWaveIndex && index < kToneWaveIndex + kWaveBlockLength;
  if (group == ParamGroup::RhythmTone) {
    for (int w = 0; w < kRhythmWaveCount; ++w) {
      const int start = RhythmWaveSelectIndex(w);
      if (index > start && index < start + kWaveBlockLength) return true;
    }
  }
  return false;
}

}  // namespace

void FillViews(Session& session, const ParamTarget& target) {
  if (!session.hub.HasWatchers(target.group)) return;
  SuppressSendScope fill(session.edit);
  const GroupInfo& info = GroupOf(target.group);
  // An out-of-range instance or slot, or a block read short of the group's size, leaves the views
  // as they are.
  if (target.instance < 0 || target.instance >= info.instances) return;
  if (target.slot < 0 || target.slot >= AreaInfo(target.area.value_or(AreaOfGroup(target.group))).slotCount) return;
  const Bytes block = GetBlockBytes(session.images, BlockOfTarget(target), 0, static_cast<std::size_t>(info.size));
  if (block.size() < static_cast<std::size_t>(info.size)) return;
  // The image already holds these bytes: show them, write nothing.
  ParamTarget views = target;
  views.views = true;
  views.store = false;
  views.origin = ChangeOrigin::Fill;
  for (const ParamDef& def : Catalogue(target.group)) {
    const auto at = ByteView(block).subspan(static_cast<std::size_t>(def.index));
    if (def.IsName()) {
      ChangeName(session, views, DecodeName(at.first(kNameLength)));
    } else if (const int wave = WaveBlockAt(target.group, def.index); wave >= 0) {
      ChangeWaveBlock(session, views, wave, at.first(kWaveBlockLength));
    } else if (!InsideWaveBlock(target.group, def.index)) {
      ChangeParam(session, views, def.index, DecodeValue(def.encoding, at.first(static_cast<std::size_t>(def.width))));
    }
  }
}

}  // namespace brenmar
