#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/effect_catalogue.h"
#include "core/files/mfx_preset_file.h"

namespace brenmar {

// A multi-effect kept apart from any block: an 80-character name padded with blanks, the type
// byte and the 128 parameter bytes (block offsets 17..144). The send levels, output and control
// settings are not part of it. The record of the MFX clipboard and of MFX library files.
inline constexpr std::size_t kMfxRecordNameLength = 80;
inline constexpr std::size_t kMfxRecordSize = kMfxRecordNameLength + 1 + kMfxParamBytes;  // 209
using MfxRecord = std::array<Byte, kMfxRecordSize>;

// The record of an MFX block (145 bytes) under `name`, cut or padded to 80 characters.
MfxRecord MakeMfxRecord(std::string_view name, ByteView block);

// A chorus or reverb block with the name of its type (80 characters) in front.
struct EffectBlockCopy {
  std::array<Byte, kMfxRecordNameLength> name{};
  Bytes block;
};

// What the effect editors copied, for the life of the program. The MFX clipboard may hold
// several records (the MFX library puts them there); the MFX editor pastes the first.
struct EffectClipboards {
  std::vector<MfxRecord> mfx;
  std::optional<EffectBlockCopy> chorus;
  std::optional<EffectBlockCopy> reverb;
};

// The parameter bytes sent when a type is chosen: 91 records of 129 bytes, record t for type t
// (its first byte unused). Empty when none could be read: choosing a type then sends its type
// byte alone.
struct MfxPresetTable {
  static_assert(kMfxPresetRecordSize == 1 + kMfxParamBytes && kMfxPresetFileSize == kMfxPresetRecordSize * kMfxTypeCount);
  Bytes records;

  // The 128 bytes of type `type`, empty when there are none.
  ByteView Params(int type) const;
};

}  // namespace brenmar
