/*
 * Loads the MFX preset records from the data folder and falls back to the records compiled into
 * the program. A missing file is replaced on disk by the shipped one, an unreadable file is left
 * alone, and an invalid file is first set aside. Every path except a good file, or a successful
 * first write of the shipped one, fills message and status for the user.
 */
#include "core/files/mfx_preset_file.h"

#include <algorithm>

#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

std::string NotFound(const std::filesystem::path& path) { return "File: " + path.string() + "\nNot Found!"; }

}  // namespace

std::string CheckMfxPresets(ByteView bytes) {
  if (bytes.size() != kMfxPresetFileSize) {
    return "it has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(kMfxPresetFileSize);
  }
  // Example: bytes 0, 129, 258 and so on start a record (i % 129 == 0) and may hold any value.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The first byte of a record is never read or sent.
    if (i % kMfxPresetRecordSize != 0 && bytes[i] > 0x7F) {
      return "byte " + std::to_string(i) + " is above 127";
    }
  }
  return {};
}

MfxPresetLoad LoadMfxPresetFile(const std::filesystem::path& dataFolder) {
  return LoadMfxPresetFile(dataFolder, ShippedMfxPresets());
}

MfxPresetLoad LoadMfxPresetFile(const std::filesystem::path& dataFolder, ByteView shipped) {
  MfxPresetLoad load;
  load.path = dataFolder / kMfxPresetFileName;
  // Checked once so each fallback knows whether shipped records exist; unusable shipped records
  // leave records empty.
  const bool shippedGood = CheckMfxPresets(shipped).empty();
  const auto useShipped = [&] {
    if (shippedGood) load.records.assign(shipped.begin(), shipped.end());
  };
  const ReadResult read = ReadWholeFile(load.path, kMfxPresetFileSize + 1);
  if (read.missing) {
    useShipped();
    if (!shippedGood) {
      load.message = NotFound(load.path);
      load.status = load.path.string() + " not found: choosing an MFX type sends the type alone";
      return load;
    }
    // A new data folder gets the shipped file, so that the user has one to replace.
    if (const std::string error = WriteFileAtomically(load.path, shipped); !error.empty()) {
      load.message = "Brenmar could not write " + load.path.string() + ": " + error +
                     "\nThe built-in MFX presets are used.";
      load.status = load.path.string() + " not written: the built-in MFX presets are used";
    }
    return load;
  }
  // The file is there but could not be read, so it is neither replaced nor set aside.
  if (!read.bytes) {
    useShipped();
    load.message = NotFound(load.path) + "\n" + read.error + (shippedGood ? "\nThe built-in MFX presets are used." : "");
    load.status = load.path.string() + " not read: " + read.error;
    return load;
  }
  const std::string problem = CheckMfxPresets(*read.bytes);
  if (problem.empty()) {
    load.records = *read.bytes;
    return load;
  }
  useShipped();
  // The file is moved away so the user can still find it; an empty result means it could not be
  // moved, and the messages then leave out where it went.
  const std::filesystem::path aside = SetFileAside(load.path);
  load.message = NotFound(load.path) + "\nIt is not an MFX preset file (" + problem + ")" +
                 (aside.empty() ? std::string() : "; it was kept as " + aside.string()) +
                 (shippedGood ? ".\nThe built-in MFX presets are used." : ".");
  load.status = load.path.string() + " is not an MFX preset file" + (aside.empty() ? "" : ", kept as .bad") +
                (shippedGood ? ": the built-in MFX presets are used" : "");
  return load;
}

}  // namespace brenmar
