/*
 * A parameter change ends up in three places: the recorder, the image and the hub's views.
 * ChangeParam, ChangeName and ChangeWaveBlock first check the target. They tell the recorder of
 * the write, write the image and notify the views, and last they send a DT1 when both origin and
 * edit mode allow it. A target's store and views flags choose which of these effects happen. While
 * SuppressSend is set, sending origins are turned into Fill, so received data is not echoed back.
 * The Set* helpers turn a ParamKey into the edited slot and instance, and the audition helpers
 * play single notes.
 */
#include "core/editing/change_ops.h"

#include <stdexcept>

#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/edit_recorder.h"
#include "core/editing/effect_targets.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// The largest value each encoding carries; ChangeParam stores and sends nothing above it.
// ProgramSelect spans three seven-bit bytes, so 128*128*128-1 = 2097151.
int MaxOf(ValueEncoding encoding) {
  switch (encoding) {
    case ValueEncoding::Plain: return 127;
    case ValueEncoding::TwoDigit: return 255;
    case ValueEncoding::FourDigit: return 65535;
    case ValueEncoding::SystemFourDigit:
    case ValueEncoding::EffectNibbles: return 4095;
    case ValueEncoding::ProgramSelect: return 128 * 128 * 128 - 1;
  }
  // Reached only for an enumerator the switch does not list; it is then treated as a plain
  // seven-bit value.
  return 127;
}

bool ValidInstance(ParamGroup group, int instance) {
  return instance >= 0 && instance < GroupOf(group).instances;
}

bool ValidSlot(const ParamTarget& target) {
  // An area set on the target overrides the group's home area; TargetOfBlock sets it for effect
  // groups.
  const Area area = target.area.value_or(AreaOfGroup(target.group));
  // The effect blocks lie in every temporary and user program, never in System.
  if (IsEffectGroup(target.group) && area == Area::System) return false;
  // The slot must lie within the area's slot count; an area with one slot accepts only 0.
  return target.slot >= 0 && target.slot < AreaInfo(area).slotCount;
}

// The type of the effect block a target names; for the type byte itself, the new value.
int EffectTypeFor(const Session& session, const ParamTarget& target, int index, int value) {
  return index == 0 ? value : EffectTypeIn(session.images, BlockOfTarget(target));
}

std::string TextFor(const Session& session, const ParamTarget& target, const ParamDef& def, int value) {
  return ValueTextIn(session, BlockOfTarget(target), def, value);
}

ChangeOrigin OriginOf(const Session& session, const ParamTarget& target) {
  // Any origin that would send becomes Fill while SuppressSend is set, and that substituted origin
  // is what sending, recording and the views are given.
  if (session.edit.SuppressSend && OriginSends(target.origin)) return ChangeOrigin::Fill;
  return target.origin;
}

bool SendAllowed(const Session& session, const ParamTarget& target) {
  // Both the origin and the group must allow it. For example, a Tone change made in Rhythm mode is
  // stored and shown but not sent.
  return OriginSends(OriginOf(session, target)) && SendsInMode(target.group, session.edit.EditMode);
}

// The undo history hears of a write before the image takes it.
void NoteWrite(Session& session, const ParamTarget& target, const BlockRef& ref, int index, ByteView bytes) {
  // Nothing is recorded without a recorder or for an origin that OriginRecords turns down.
  if (session.recorder && OriginRecords(OriginOf(session, target))) {
    session.recorder->WillWrite(ref, index, bytes, target.source);
  }
}

void Send(Session& session, const BlockRef& ref, int index, ByteView bytes) {
  try {
    // ParamAddress throws out_of_range for an address outside the map; this is caught below, so
    // the caller still sees success.
    session.link.SendDT1(ParamAddress(ref, index), bytes);
  } catch (const std::out_of_range&) {
    // An address outside the map is never sent; the image was written already.
  }
}

}  // namespace

int WaveGroupTypeIndex(ParamGroup group, int index) {
  // A tone has one wave select block, at kToneWaveIndex. A rhythm wave parameter finds its wave
  // from the offset past kRhythmWaveBase divided by the stride; -1 means no type byte applies.
  if (group == ParamGroup::Tone) return kToneWaveIndex;
  if (group == ParamGroup::RhythmTone && index >= kRhythmWaveBase) {
    return RhythmWaveSelectIndex((index - kRhythmWaveBase) / kRhythmWaveStride);
  }
  return -1;
}

std::string ValueTextIn(const Session& session, const BlockRef& block, const ParamDef& def, int value) {
  // Effect rows are described by the effect type stored in the block, so the same value can read
  // differently under another type.
  if (IsEffectGroup(def.group)) {
    // For the type byte itself, the type being shown is the value.
    const int type = def.index == 0 ? value : EffectTypeIn(session.images, block);
    return EffectValueText(def.group, type, def.index, value);
  }
  // Only wave-number rows need the group type, the first byte of their wave select block; a
  // missing byte leaves group type 0.
  if (def.rule != DisplayRule::WaveNumber) return DisplayText(def, value);
  const int typeIndex = WaveGroupTypeIndex(def.group, def.index);
  int groupType = 0;
  if (typeIndex >= 0) {
    const Bytes type = GetBlockBytes(session.images, block, typeIndex, 1);
    if (!type.empty()) groupType = type[0];
  }
  return WaveNameOf(session, groupType, value);
}

bool SendsInMode(ParamGroup group, Mode mode) {
  // Patch groups send in any mode but Rhythm and RhythmCommon in any mode but Patch; every other
  // group, RhythmTone included, sends in every mode.
  switch (group) {
    case ParamGroup::PatchCommon:
    case ParamGroup::Tmt:
    case ParamGroup::Tone:
    case ParamGroup::SKey: return mode != Mode::Rhythm;
    case ParamGroup::RhythmCommon: return mode != Mode::Patch;
    default: return true;
  }
}

BlockRef BlockOfTarget(const ParamTarget& target) {
  const GroupInfo& info = GroupOf(target.group);
  // The area comes from the target, else from the group; the block code comes from the group; the
  // instance becomes the block index.
  return BlockRef{target.area.value_or(AreaOfGroup(target.group)), target.slot, info.blockCode, target.instance};
}

ParamTarget TargetOfBlock(ParamGroup group, const BlockRef& block, bool views) {
  // Only effect groups keep the block's area, because one effect group lies in several areas;
  // other groups go back to their home area in BlockOfTarget.
  ParamTarget target{group, block.slot, block.index, views};
  if (IsEffectGroup(group)) target.area = block.area;
  return target;
}

ParamTarget EditedTarget(const Session& session, ParamGroup group, int instance) {
  // An effect group always edits the block the effect editors currently show.
  if (IsEffectGroup(group)) return TargetOfBlock(group, EffectBlockOf(session, group), true);
  // An area with a single slot always uses slot 0; other areas use the slot being edited.
  const bool single = AreaInfo(AreaOfGroup(group)).slotCount == 1;
  return ParamTarget{group, single ? 0 : session.edit.EditSlot(), instance, true};
}

int InstanceOf(const Session& session, const ParamKey& key) {
  // kCurrentInstance resolves to the current tone, key, S-Key or part; any other group resolves to
  // 0.
  if (key.instance != kCurrentInstance) return key.instance;
  switch (key.group) {
    case ParamGroup::Tone: return session.edit.CurrentTone;
    case ParamGroup::RhythmTone: return session.edit.CurrentKey;
    case ParamGroup::SKey: return session.edit.CurrentSKey;
    case ParamGroup::PerformancePart: return session.edit.CurrentPart;
    default: return 0;
  }
}

namespace {

// A part's keyboard range never turns inside out: a lower key above the upper one (or the
// other way round) asked for by the user is refused. What the instrument reports is taken as
// it is, so the image always matches it.
bool RefusedByRule(const Session& session, const ParamTarget& target, int index, int value) {
  // Only origins that send are checked, so received values pass unchanged.
  if (target.group != ParamGroup::PerformancePart || !OriginSends(target.origin)) return false;
  if (index != kPartKeyLowerIndex && index != kPartKeyUpperIndex) return false;
  const Bytes range = GetBlockBytes(session.images, BlockOfTarget(target), kPartKeyLowerIndex, 2);
  if (range.size() < 2) return false;
  // With lower 40 and upper 60 stored, lower 65 is refused and so is upper 30, while lower 60 is
  // accepted.
  return index == kPartKeyLowerIndex ? value > range[1] : value < range[0];
}

}  // namespace

bool SetParam(Session& session, const ParamKey& key, int value, ChangeOrigin origin, const void* source) {
  ParamTarget target = EditedTarget(session, key.group, InstanceOf(session, key));
  target.origin = origin;
  target.source = source;
  // A refused change returns false before anything is recorded, written, shown or sent.
  if (RefusedByRule(session, target, key.index, value)) return false;
  return ChangeParam(session, target, key.index, value);
}

bool SetParamName(Session& session, const ParamKey& key, std::string_view name, ChangeOrigin origin,
                  const void* source) {
  ParamTarget target = EditedTarget(session, key.group, InstanceOf(session, key));
  target.origin = origin;
  target.source = source;
  return ChangeName(session, target, name);
}

bool ChangeParam(Session& session, const ParamTarget& target, int index, int value) {
  const ParamDef* def = FindParam(target.group, index);
  // Name rows go through ChangeName; an unknown index, instance or slot changes nothing and
  // returns false.
  if (!def || def->IsName() || !ValidInstance(target.group, target.instance) || !ValidSlot(target)) {
    return false;
  }
  const BlockRef ref = BlockOfTarget(target);
  // A rate row that cannot stand still takes 1 for 0 from the user; what the instrument or a
  // fill reports is shown raised but kept as it is, so the image stays equal to the instrument.
  if (IsEffectGroup(target.group) && OriginOf(session, target) == ChangeOrigin::User) {
    // For the type byte itself, EffectTypeFor uses the new value as the type.
    value = EffectUserValue(target.group, EffectTypeFor(session, target, index, value), index, value);
  }
  // Checked after the effect adjustment. A value out of range still reaches the views but is never
  // stored or sent, and a storing target then gets false.
  const bool fits = value >= 0 && value <= MaxOf(def->encoding);
  // The image first, so that a view reading it while it hears of the change (the part list's
  // program kinds, an effect summary) already reads the new value.
  Bytes bytes;
  bool programChanged = false;
  if (target.store && fits) {
    bytes = EncodeValue(def->encoding, value);
    NoteWrite(session, target, ref, index, bytes);
    // Compared before PutBlockBytes, so only a program value that differs from the image counts as
    // a change.
    programChanged = target.group == ParamGroup::PerformancePart && index == kPartProgramIndex &&
                     GetBlockBytes(session.images, ref, index, bytes.size()) != bytes;
    PutBlockBytes(session.images, ref, index, bytes);
  }
  if (programChanged && session.recorder) {
    // The part plays another program now: its patch and rhythm slots hold another sound.
    session.recorder->Replaced(Area::Patch, target.instance);
    // The part's instance is passed as the slot for both the Patch and the Rhythm area.
    session.recorder->Replaced(Area::Rhythm, target.instance);
  }
  if (target.views && IsEffectGroup(target.group) && ref != EffectBlockOf(session, target.group)) {
    // Not the block the effect editors show: only the summaries of the program it belongs to
    // read it again.
    session.hub.NotifyBlock({target.group, ref.slot, 0, ref.area});
  } else if (target.views) {
    // Views get the value even when it did not fit, with text worked out in the block's context,
    // such as its effect type or wave group.
    ParamUpdate update{target.group, target.instance, index, value, TextFor(session, target, *def, value),
                       OriginOf(session, target), target.source};
    update.block = ref;
    session.hub.Notify(session.edit, update);
    // Index 13 of patch common also raises onStructure, carrying the edit mode and whether the
    // origin sends.
    if (target.group == ParamGroup::PatchCommon && index == 13 && session.hub.onStructure) {
      session.hub.onStructure(
          StructureChange{value, session.edit.EditMode, OriginSends(OriginOf(session, target))});
    }
  }
  // A views-only target ends here as a success, whether or not the value fit.
  if (!target.store) return true;
  if (!fits) return false;
  // `bytes` is filled only when the value fits, and that holds here, so the encoded value is what
  // is sent.
  if (SendAllowed(session, target)) Send(session, ref, index, bytes);
  return true;
}

bool ChangeName(Session& session, const ParamTarget& target, std::string_view name) {
  if (!ValidInstance(target.group, target.instance) || !ValidSlot(target)) return false;
  // A name always starts at index 0 of its block; a group whose index 0 is not a name is refused.
  const ParamDef* def = FindParam(target.group, 0);
  if (!def || !def->IsName()) return false;
  const auto bytes = EncodeName(name);
  const BlockRef ref = BlockOfTarget(target);
  if (target.store) {
    NoteWrite(session, target, ref, 0, bytes);
    PutBlockBytes(session.images, ref, 0, bytes);
  }
  if (target.views) {
    // Views get value 0 and the decoded stored bytes, so they show the name as encoding left it
    // rather than the text passed in.
    session.hub.Notify(session.edit, ParamUpdate{target.group, target.instance, 0, 0, DecodeName(bytes),
                                                 OriginOf(session, target), target.source});
  }
  if (!target.store) return true;
  if (SendAllowed(session, target)) Send(session, ref, 0, bytes);
  return true;
}

bool ChangeWaveBlock(Session& session, const ParamTarget& target, int index, ByteView bytes) {
  // Nine bytes hold a group type byte, then id and left wave as four-digit values. The longer
  // kWaveBlockLength form adds a right wave at offset 9.
  if (bytes.size() != 9 && bytes.size() != kWaveBlockLength) return false;
  if (!AllSevenBit(bytes)) return false;
  if (!ValidInstance(target.group, target.instance) || !ValidSlot(target)) return false;
  const BlockRef ref = BlockOfTarget(target);
  if (target.store) {
    NoteWrite(session, target, ref, index, bytes);
    PutBlockBytes(session.images, ref, index, bytes);
  }
  if (target.views) {
    // Each field is announced at its own index: type at `index`, id at +1, left wave at +5 and
    // right wave at +9, matching the byte layout.
    const int groupType = bytes[0];
    const int id = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(1, 4));
    const int left = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(5, 4));
    const ChangeOrigin origin = OriginOf(session, target);
    auto notify = [&](int at, int value, std::string text) {
      session.hub.Notify(session.edit,
                         ParamUpdate{target.group, target.instance, at, value, std::move(text), origin, target.source});
    };
    notify(index, groupType, TableText(ValueTable::WaveGroupTexts, groupType));
    notify(index + 1, id, RuleText(DisplayRule::OffOr, ValueTable::None, id));
    notify(index + 5, left, WaveNameOf(session, groupType, left));
    if (bytes.size() == kWaveBlockLength) {
      const int right = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(9, 4));
      notify(index + 9, right, WaveNameOf(session, groupType, right));
    }
  }
  if (!target.store) return true;
  // Like ChangeParam, sending comes last and only after any store, so the image and the recorder
  // already hold the bytes.
  if (SendAllowed(session, target)) Send(session, ref, index, bytes);
  return true;
}

bool SetPatchCommonParam(Session& session, int index, int value) {
  // The instance 0 in the key is used as given; the slot comes from the edit state through
  // EditedTarget.
  return SetParam(session, {ParamGroup::PatchCommon, 0, index}, value);
}

bool SetTmtParam(Session& session, int index, int value) { return SetParam(session, {ParamGroup::Tmt, 0, index}, value); }

bool SetToneParam(Session& session, int tone, int index, int value) {
  return SetParam(session, {ParamGroup::Tone, tone, index}, value);
}

bool SetSKeyParam(Session& session, int sKey, int index, int value) {
  return SetParam(session, {ParamGroup::SKey, sKey, index}, value);
}

bool SendSKeyParam(Session& session, int sKey, int index, ByteView data) {
  // Raw bytes go straight to the instrument; the image, the recorder and the views are left
  // untouched. The range must lie inside one S-Key block.
  const ParamTarget target = EditedTarget(session, ParamGroup::SKey, sKey);
  if (!ValidInstance(target.group, sKey) || index < 0 || data.empty() ||
      index + static_cast<int>(data.size()) > GroupOf(ParamGroup::SKey).size) {
    return false;
  }
  if (!SendsInMode(ParamGroup::SKey, session.edit.EditMode)) return false;
  try {
    return session.link.SendDT1(ParamAddress(BlockOfTarget(target), index), data);
  } catch (const std::out_of_range&) {
    return false;
  }
}

bool SetRhythmCommonParam(Session& session, int index, int value) {
  return SetParam(session, {ParamGroup::RhythmCommon, 0, index}, value);
}

bool SetRhythmToneParam(Session& session, int key, int index, int value) {
  // Wave rows of a rhythm tone are refused here and accepted only by SetRhythmWaveParam, which
  // refuses everything else.
  if (index >= kRhythmWaveBase && index < kRhythmWaveBase + kRhythmWaveCount * kRhythmWaveStride) return false;
  return SetParam(session, {ParamGroup::RhythmTone, key, index}, value);
}

bool SetRhythmWaveParam(Session& session, int key, int index, int value) {
  if (index < kRhythmWaveBase || index >= kRhythmWaveBase + kRhythmWaveCount * kRhythmWaveStride) return false;
  return SetParam(session, {ParamGroup::RhythmTone, key, index}, value);
}

bool SetPatchName(Session& session, std::string_view name) {
  return SetParamName(session, {ParamGroup::PatchCommon, 0, 0}, name);
}

bool SetRhythmName(Session& session, std::string_view name) {
  return SetParamName(session, {ParamGroup::RhythmCommon, 0, 0}, name);
}

bool SetRhythmToneName(Session& session, int key, std::string_view name) {
  return SetParamName(session, {ParamGroup::RhythmTone, key, 0}, name);
}

bool SetToneWave(Session& session, int slot, int tone, ByteView bytes) {
  // Any slot can be written and sent, but only the slot being edited tells the views.
  const bool views = slot == session.edit.EditSlot();
  return ChangeWaveBlock(session, ParamTarget{ParamGroup::Tone, slot, tone, views}, kToneWaveIndex, bytes);
}

bool SetRhythmToneWave(Session& session, int slot, int key, int wave, ByteView bytes) {
  if (wave < 0 || wave >= kRhythmWaveCount) return false;
  const bool views = slot == session.edit.EditSlot();
  return ChangeWaveBlock(session, ParamTarget{ParamGroup::RhythmTone, slot, key, views}, RhythmWaveSelectIndex(wave),
                         bytes);
}

namespace {

// One note of an audition with the play velocity, where auditions go (the hub's sender, else
// the note player on the link's output).
bool PlayAudition(Session& session, int statusByte, int note) {
  // Masked so that a status outside a byte or a note above 127 cannot spill into other bits.
  const auto status = static_cast<Byte>(statusByte & 0xFF);
  const auto key = static_cast<Byte>(note & 0x7F);
  const auto velocity = static_cast<Byte>(session.player.PlayVelocity());
  // A sender on the hub comes first; without one, the note needs an output on the link.
  if (session.hub.sendShort) {
    session.hub.sendShort(status, key, velocity);
    return true;
  }
  if (!session.link.Output()) return false;
  session.player.PlayNote(status, key, velocity);
  return true;
}

}  // namespace

bool AuditionKey(Session& session, int status) { return AuditionKeyAt(session, session.edit.CurrentKey, status); }

bool AuditionKeyAt(Session& session, int key, int status) {
  // Only note-on and note-off with channel bits 0 are accepted, because the channel is added
  // below.
  if (status != 0x90 && status != 0x80) return false;
  if (key < 0 || key >= GroupOf(ParamGroup::RhythmTone).instances) return false;
  int channel = 0;
  switch (session.edit.EditMode) {
    case Mode::Performance: {
      const BlockRef part{Area::Performance, 0, kBlockRepeat32, session.edit.CurrentPart};
      const Bytes bytes = GetBlockBytes(session.images, part, 0, 1);
      // In Performance mode the channel is the low nibble of byte 0 of the current part's block in
      // the temporary performance; if that byte cannot be read, the channel is 0.
      channel = bytes.empty() ? 0 : bytes[0] & 0x0F;
      break;
    }
    case Mode::Rhythm: channel = session.player.PlayChannel(); break;
    // Other modes have no rhythm key to audition, so nothing plays.
    default: return false;
  }
  // Keys count from 0 and sound from note 21. For example, key 0 on part channel 3 sends status
  // 0x93 with note 21.
  return PlayAudition(session, status + channel, key + 21);
}

bool AuditionNote(Session& session, int note, int status) {
  if (status != 0x90 && status != 0x80) return false;
  if (note < 0 || note > 127) return false;
  // The note is played on the player's channel whatever the edit mode.
  return PlayAudition(session, status + session.player.PlayChannel(), note);
}

}  // namespace brenmar
