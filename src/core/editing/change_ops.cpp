#include "core/editing/change_ops.h"

#include <stdexcept>

#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/session.h"

namespace brenmar {

namespace {

int MaxOf(ValueEncoding encoding) {
  switch (encoding) {
    case ValueEncoding::Plain: return 127;
    case ValueEncoding::TwoDigit: return 255;
    case ValueEncoding::FourDigit: return 65535;
    case ValueEncoding::SystemFourDigit: return 4095;
    case ValueEncoding::ProgramSelect: return 128 * 128 * 128 - 1;
  }
  return 127;
}

bool ValidInstance(ParamGroup group, int instance) {
  return instance >= 0 && instance < GroupOf(group).instances;
}

bool ValidSlot(ParamGroup group, int slot) {
  const Area area = AreaOfGroup(group);
  return slot >= 0 && slot < AreaInfo(area).slotCount;
}

// The wave block (group type byte) a wave number parameter belongs to.
int GroupTypeIndexFor(ParamGroup group, int index) {
  if (group == ParamGroup::Tone) return kToneWaveIndex;
  if (group == ParamGroup::RhythmTone && index >= kRhythmWaveBase) {
    return RhythmWaveSelectIndex((index - kRhythmWaveBase) / kRhythmWaveStride);
  }
  return -1;
}

std::string TextFor(const Session& session, const ParamTarget& target, const ParamDef& def, int value) {
  if (def.rule != DisplayRule::WaveNumber) return DisplayText(def, value);
  const int typeIndex = GroupTypeIndexFor(def.group, def.index);
  int groupType = 0;
  if (typeIndex >= 0) {
    const Bytes type = GetBlockBytes(session.images, BlockOfTarget(target), typeIndex, 1);
    if (!type.empty()) groupType = type[0];
  }
  return WaveNameOf(session, groupType, value);
}

bool SendAllowed(const Session& session, ParamGroup group) {
  return !session.edit.SuppressSend && SendsInMode(group, session.edit.EditMode);
}

void Send(Session& session, const BlockRef& ref, int index, ByteView bytes) {
  try {
    session.link.SendDT1(ParamAddress(ref, index), bytes);
  } catch (const std::out_of_range&) {
    // An address outside the map is never sent; the image was written already.
  }
}

void CoupleMixer(Session& session, const ParamTarget& target, const ParamUpdate& update) {
  auto& mixer = session.hub.mixer;
  if (target.group == ParamGroup::Tone && mixer.onTone && update.index == mixer.toneIndex) {
    mixer.onTone(target.instance, update);
  }
  if (target.group == ParamGroup::RhythmTone && mixer.onWave && mixer.waveOffset >= 0 &&
      target.instance == session.edit.CurrentKey) {
    for (int w = 0; w < kRhythmWaveCount; ++w) {
      if (update.index == mixer.waveOffset + kRhythmWaveStride * w) mixer.onWave(w, update);
    }
  }
}

}  // namespace

bool SendsInMode(ParamGroup group, Mode mode) {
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
  return BlockRef{AreaOfGroup(target.group), target.slot, info.blockCode, target.instance};
}

ParamTarget EditedTarget(const Session& session, ParamGroup group, int instance) {
  const bool system = AreaOfGroup(group) == Area::System;
  return ParamTarget{group, system ? 0 : session.edit.EditSlot(), instance, true};
}

bool ChangeParam(Session& session, const ParamTarget& target, int index, int value) {
  const ParamDef* def = FindParam(target.group, index);
  if (!def || def->IsName() || !ValidInstance(target.group, target.instance) || !ValidSlot(target.group, target.slot)) {
    return false;
  }
  const BlockRef ref = BlockOfTarget(target);
  if (target.views) {
    ParamUpdate update{target.group, target.instance, index, value, TextFor(session, target, *def, value),
                       session.edit.SuppressSend};
    session.hub.Notify(session.edit, update);
    CoupleMixer(session, target, update);
    if (target.group == ParamGroup::PatchCommon && index == 13 && session.hub.onStructure) {
      session.hub.onStructure(StructureChange{value, session.edit.EditMode, !session.edit.SuppressSend});
    }
  }
  if (!target.store) return true;
  if (value < 0 || value > MaxOf(def->encoding)) return false;
  const Bytes bytes = EncodeValue(def->encoding, value);
  PutBlockBytes(session.images, ref, index, bytes);
  if (SendAllowed(session, target.group)) Send(session, ref, index, bytes);
  return true;
}

bool ChangeName(Session& session, const ParamTarget& target, std::string_view name) {
  if (!ValidInstance(target.group, target.instance) || !ValidSlot(target.group, target.slot)) return false;
  const ParamDef* def = FindParam(target.group, 0);
  if (!def || !def->IsName()) return false;
  const auto bytes = EncodeName(name);
  if (target.views) {
    session.hub.Notify(session.edit, ParamUpdate{target.group, target.instance, 0, 0, DecodeName(bytes),
                                                 session.edit.SuppressSend});
  }
  if (!target.store) return true;
  const BlockRef ref = BlockOfTarget(target);
  PutBlockBytes(session.images, ref, 0, bytes);
  if (SendAllowed(session, target.group)) Send(session, ref, 0, bytes);
  return true;
}

bool ChangeWaveBlock(Session& session, const ParamTarget& target, int index, ByteView bytes) {
  if (bytes.size() != 9 && bytes.size() != kWaveBlockLength) return false;
  if (!AllSevenBit(bytes)) return false;
  if (!ValidInstance(target.group, target.instance) || !ValidSlot(target.group, target.slot)) return false;
  if (target.views) {
    const int groupType = bytes[0];
    const int id = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(1, 4));
    const int left = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(5, 4));
    const bool moveSlider = session.edit.SuppressSend;
    auto notify = [&](int at, int value, std::string text) {
      session.hub.Notify(session.edit, ParamUpdate{target.group, target.instance, at, value, std::move(text), moveSlider});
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
  const BlockRef ref = BlockOfTarget(target);
  PutBlockBytes(session.images, ref, index, bytes);
  if (SendAllowed(session, target.group)) Send(session, ref, index, bytes);
  return true;
}

bool SetPatchCommonParam(Session& session, int index, int value) {
  return ChangeParam(session, EditedTarget(session, ParamGroup::PatchCommon, 0), index, value);
}

bool SetTmtParam(Session& session, int index, int value) {
  return ChangeParam(session, EditedTarget(session, ParamGroup::Tmt, 0), index, value);
}

bool SetToneParam(Session& session, int tone, int index, int value) {
  return ChangeParam(session, EditedTarget(session, ParamGroup::Tone, tone), index, value);
}

bool SetSKeyParam(Session& session, int sKey, int index, int value) {
  return ChangeParam(session, EditedTarget(session, ParamGroup::SKey, sKey), index, value);
}

bool SendSKeyParam(Session& session, int sKey, int index, ByteView data) {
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
  return ChangeParam(session, EditedTarget(session, ParamGroup::RhythmCommon, 0), index, value);
}

bool SetRhythmToneParam(Session& session, int key, int index, int value) {
  if (index >= kRhythmWaveBase && index < kRhythmWaveBase + kRhythmWaveCount * kRhythmWaveStride) return false;
  return ChangeParam(session, EditedTarget(session, ParamGroup::RhythmTone, key), index, value);
}

bool SetRhythmWaveParam(Session& session, int key, int index, int value) {
  if (index < kRhythmWaveBase || index >= kRhythmWaveBase + kRhythmWaveCount * kRhythmWaveStride) return false;
  return ChangeParam(session, EditedTarget(session, ParamGroup::RhythmTone, key), index, value);
}

bool SetPatchName(Session& session, std::string_view name) {
  return ChangeName(session, EditedTarget(session, ParamGroup::PatchCommon, 0), name);
}

bool SetRhythmName(Session& session, std::string_view name) {
  return ChangeName(session, EditedTarget(session, ParamGroup::RhythmCommon, 0), name);
}

bool SetRhythmToneName(Session& session, int key, std::string_view name) {
  return ChangeName(session, EditedTarget(session, ParamGroup::RhythmTone, key), name);
}

bool SetToneWave(Session& session, int slot, int tone, ByteView bytes) {
  const bool views = slot == session.edit.EditSlot();
  return ChangeWaveBlock(session, ParamTarget{ParamGroup::Tone, slot, tone, views}, kToneWaveIndex, bytes);
}

bool SetRhythmToneWave(Session& session, int slot, int key, int wave, ByteView bytes) {
  if (wave < 0 || wave >= kRhythmWaveCount) return false;
  const bool views = slot == session.edit.EditSlot();
  return ChangeWaveBlock(session, ParamTarget{ParamGroup::RhythmTone, slot, key, views}, RhythmWaveSelectIndex(wave),
                         bytes);
}

bool AuditionKey(Session& session, int status, const AuditionSettings& settings) {
  if (status != 0x90 && status != 0x80) return false;
  int channel = 0;
  switch (session.edit.EditMode) {
    case Mode::Performance: {
      const BlockRef part{Area::Performance, 0, kBlockRepeat32, session.edit.CurrentPart};
      const Bytes bytes = GetBlockBytes(session.images, part, 0, 1);
      channel = bytes.empty() ? 0 : bytes[0] & 0x0F;
      break;
    }
    case Mode::Rhythm: channel = settings.channel & 0x0F; break;
    default: return false;
  }
  const auto statusByte = static_cast<Byte>(status + channel);
  const auto note = static_cast<Byte>((session.edit.CurrentKey + 21) & 0x7F);
  const auto velocity = static_cast<Byte>(settings.velocity & 0x7F);
  if (session.hub.sendShort) {
    session.hub.sendShort(statusByte, note, velocity);
  } else if (MidiOutput* out = session.link.Output()) {
    out->SendShort(statusByte, note, velocity);
  } else {
    return false;
  }
  return true;
}

}  // namespace brenmar
