#pragma once

#include <filesystem>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// presetmfx.dat: the parameter bytes the MFX editor sends when a type is chosen. 91 records of
// 129 bytes, record t for type t; the first byte of a record is not read, the other 128 are 32
// parameters of four bytes. The program ships one (compiled in); a copy in the data folder may
// replace it.
inline constexpr std::size_t kMfxPresetRecordSize = 129;
inline constexpr std::size_t kMfxPresetFileSize = kMfxPresetRecordSize * 91;  // 11,739
inline constexpr const char* kMfxPresetFileName = "presetmfx.dat";

// The records the program ships.
ByteView ShippedMfxPresets();

// Empty when `bytes` are a usable preset file: its length, and no byte above 127 in the
// parameter bytes. Otherwise what is wrong.
std::string CheckMfxPresets(ByteView bytes);

struct MfxPresetLoad {
  Bytes records;        // the records to use; empty when none can be read
  std::string message;  // for the user, shown once; empty when all went well
  std::string status;   // the same in one line, for the status bar
  std::filesystem::path path;
};

// Reads the data folder's presetmfx.dat. A missing file is written there from the shipped one
// and the shipped records are used, without a message. A file that is not a preset file is
// kept as .bad, the user is told, and the shipped records are used. Only when the shipped
// records are unusable too are the records empty.
MfxPresetLoad LoadMfxPresetFile(const std::filesystem::path& dataFolder);
// The same with other shipped records (tests).
MfxPresetLoad LoadMfxPresetFile(const std::filesystem::path& dataFolder, ByteView shipped);

}  // namespace brenmar
