/*
 * Carries out effect edits on the block the session edits now, with ChangeEffectBytes as the
 * common path. It checks a byte range, writes it to the image, sends it as one message unless
 * sending is suppressed, and then passes each touched parameter to ChangeParam for display without
 * storing it again. The Choose functions first set the type byte through SetParam, then follow
 * with preset or default bytes unless SuppressSend is set. Copy and paste build records from the
 * image into session.clipboards and apply them back.
 */
#include "core/editing/effect_ops.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/editing/change_ops.h"
#include "core/editing/effect_clipboards.h"
#include "core/editing/effect_targets.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// Copies what EncodeNameOfLength gives for 80 characters into a zero-filled array.
std::array<Byte, kMfxRecordNameLength> PaddedName(std::string_view name) {
  const Bytes encoded = EncodeNameOfLength(name, kMfxRecordNameLength);
  std::array<Byte, kMfxRecordNameLength> bytes{};
  std::copy(encoded.begin(), encoded.end(), bytes.begin());
  return bytes;
}

// Every group other than chorus and reverb, Mfx included, is named by the MFX type texts.
ValueTable TypeTable(ParamGroup group) {
  switch (group) {
    case ParamGroup::Chorus: return ValueTable::ChorusTypeTexts;
    case ParamGroup::Reverb: return ValueTable::ReverbTypeTexts;
    default: return ValueTable::MfxTypeTexts;
  }
}

}  // namespace

// Needs exactly the full file size; any other size, empty included, gives empty for every type.
// Record t starts at t*129 and its first byte is skipped: type 2 gives bytes 259..386.
ByteView MfxPresetTable::Params(int type) const {
  if (records.size() != kMfxPresetFileSize || type < 0 || type >= kMfxTypeCount) return {};
  return ByteView(records).subspan(static_cast<std::size_t>(type) * kMfxPresetRecordSize + 1, kMfxParamBytes);
}

// A block shorter than 145 bytes leaves the type and parameters zero, with only the name filled.
// Otherwise block byte 0 goes to record byte 80, and block bytes 17..144 go to 81..208.
MfxRecord MakeMfxRecord(std::string_view name, ByteView block) {
  MfxRecord record{};
  const auto padded = PaddedName(name);
  std::copy(padded.begin(), padded.end(), record.begin());
  if (block.size() >= static_cast<std::size_t>(kMfxBlockSize)) {
    record[kMfxRecordNameLength] = block[0];
    std::copy_n(block.begin() + kMfxParamBase, kMfxParamBytes, record.begin() + kMfxRecordNameLength + 1);
  }
  return record;
}

bool ChangeEffectBytes(Session& session, ParamGroup group, int offset, ByteView bytes, ChangeOrigin origin) {
  const int size = GroupOf(group).size;
  // The range must fit inside the group's block: for MFX, offset 17 with 128 bytes ends exactly at
  // 145 and passes.
  if (!IsEffectGroup(group) || bytes.empty() || offset < 0 || offset + static_cast<int>(bytes.size()) > size) return false;
  // Bytes with the high bit set are refused before anything is written.
  if (!AllSevenBit(bytes)) return false;
  ParamTarget target = EditedTarget(session, group, 0);
  const BlockRef ref = BlockOfTarget(target);
  // The image is written before the send, so it holds the bytes even when sending throws below.
  PutBlockBytes(session.images, ref, offset, bytes);
  const bool send = OriginSends(origin) && !session.edit.SuppressSend;
  if (send) {
    try {
      // The whole range goes in one message rather than one per parameter.
      session.link.SendDT1(ParamAddress(ref, offset), bytes);
    } catch (const std::out_of_range&) {
      // Never sent outside the map; the image was written already.
    }
  }
  // Shown from the image, parameter by parameter, as what was just stored.
  target.store = false;
  // Display calls carry the caller's origin when a message went, and Fill otherwise.
  target.origin = send ? origin : ChangeOrigin::Fill;
  // The whole block is read back so that parameters reaching past the edited range decode from
  // complete stored bytes.
  const Bytes block = GetBlockBytes(session.images, ref, 0, static_cast<std::size_t>(size));
  for (const ParamDef& def : Catalogue(group)) {
    // Skips parameters wholly outside [offset, offset+size). With offset 17 and 128 bytes, a
    // 4-byte parameter at 13 ends at 17 and is skipped.
    if (def.index + def.width <= offset || def.index >= offset + static_cast<int>(bytes.size())) continue;
    if (block.size() < static_cast<std::size_t>(def.index + def.width)) continue;
    const auto at = ByteView(block).subspan(static_cast<std::size_t>(def.index), static_cast<std::size_t>(def.width));
    ChangeParam(session, target, def.index, DecodeValue(def.encoding, at));
  }
  return true;
}

bool ChooseMfxType(Session& session, int type) {
  if (type < 0 || type >= kMfxTypeCount) return false;
  if (!SetParam(session, {ParamGroup::Mfx, 0, kMfxTypeIndex}, type)) return false;
  // With SuppressSend set, only the type byte is set; no presets are written.
  if (session.edit.SuppressSend) return true;
  const ByteView params = session.mfxPresets.Params(type);
  if (params.empty()) return true;
  return ChangeEffectBytes(session, ParamGroup::Mfx, kMfxParamBase, params);
}

// Twelve values of four bytes make 48 bytes at offset 4, ending at 52, the chorus block size.
bool ChooseChorusType(Session& session, int type) {
  if (type < 0 || type >= kChorusTypeCount) return false;
  if (!SetParam(session, {ParamGroup::Chorus, 0, 0}, type)) return false;
  if (session.edit.SuppressSend) return true;
  Bytes defaults;
  for (const int value : ChorusDefaults(type)) {
    const Bytes one = EncodeValue(ValueEncoding::EffectNibbles, value);
    defaults.insert(defaults.end(), one.begin(), one.end());
  }
  return ChangeEffectBytes(session, ParamGroup::Chorus, kChorusParamBase, defaults);
}

bool ChooseReverbType(Session& session, int type) {
  if (type < 0 || type >= kReverbTypeCount) return false;
  if (!SetParam(session, {ParamGroup::Reverb, 0, 0}, type)) return false;
  // Only OFF does more: it reads parameter 0's four bytes at offset 3, and sets them to 0 only
  // when they decode to something else.
  if (type != 0 || session.edit.SuppressSend) return true;
  const BlockRef ref = EffectBlockOf(session, ParamGroup::Reverb);
  const Bytes character = GetBlockBytes(session.images, ref, kReverbParamBase, 4);
  if (character.size() == 4 && DecodeValue(ValueEncoding::EffectNibbles, character) != 0) {
    return SetParam(session, {ParamGroup::Reverb, 0, kReverbParamBase}, 0);
  }
  return true;
}

// A short read leaves the clipboard as it was; otherwise the clipboard becomes one record, named
// by the type text of byte 0.
void CopyMfx(Session& session) {
  const BlockRef ref = EffectBlockOf(session, ParamGroup::Mfx);
  const Bytes block = GetBlockBytes(session.images, ref, 0, kMfxBlockSize);
  if (block.size() < static_cast<std::size_t>(kMfxBlockSize)) return;
  session.clipboards.mfx.assign(1, MakeMfxRecord(TableText(ValueTable::MfxTypeTexts, block[0]), block));
}

bool PasteMfx(Session& session) {
  if (session.clipboards.mfx.empty()) return false;
  return ApplyMfxRecord(session, session.clipboards.mfx.front());
}

// The size, the type (below 91) and the 7-bit parameters are checked before SetParam, so a
// rejected record changes nothing.
bool ApplyMfxRecord(Session& session, ByteView record) {
  if (record.size() != kMfxRecordSize) return false;
  const Byte type = record[kMfxRecordNameLength];
  if (type >= kMfxTypeCount) return false;
  const ByteView params = ByteView(record).subspan(kMfxRecordNameLength + 1, kMfxParamBytes);
  if (!AllSevenBit(params)) return false;
  if (!SetParam(session, {ParamGroup::Mfx, 0, kMfxTypeIndex}, type)) return false;
  return ChangeEffectBytes(session, ParamGroup::Mfx, kMfxParamBase, params);
}

// Only chorus and reverb are copied, each whole and named by its type text; a short read leaves
// its clipboard unchanged.
void CopyEffectBlock(Session& session, ParamGroup group) {
  if (group != ParamGroup::Chorus && group != ParamGroup::Reverb) return;
  const int size = GroupOf(group).size;
  const Bytes block = GetBlockBytes(session.images, EffectBlockOf(session, group), 0, static_cast<std::size_t>(size));
  if (block.size() < static_cast<std::size_t>(size)) return;
  EffectBlockCopy copy{PaddedName(TableText(TypeTable(group), block[0])), block};
  (group == ParamGroup::Chorus ? session.clipboards.chorus : session.clipboards.reverb) = std::move(copy);
}

}  // namespace brenmar
