/*
 * Names the sound and place kinds, gives each sound kind's unit length and name length, and
 * derives a sound's name and fingerprint from its bytes. SoundFingerprint zeroes the name through
 * SoundWithoutName and then runs Hash64 twice with different bases and salts. As a result, two
 * units that differ only in their name get the same 32-digit fingerprint.
 */
#include "core/collection/sound_units.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/files/library_files.h"
#include "core/memory/address_map.h"

namespace brenmar {

std::string_view SoundKindName(SoundKind kind) {
  switch (kind) {
    case SoundKind::Performance: return "performance";
    case SoundKind::Patch: return "patch";
    case SoundKind::RhythmSet: return "rhythm set";
    case SoundKind::RhythmTone: return "rhythm tone";
    case SoundKind::Mfx: return "MFX";
  }
  // Reached only for a value outside the enum, such as one cast from an integer.
  return "";
}

std::optional<SoundKind> SoundKindByName(std::string_view text) {
  std::string typed;
  // The typed text is lowercased and '-' or '_' become blanks: "Rhythm_Sets" becomes "rhythm
  // sets", which matches "rhythm set" plus "s", and "MFXes" matches "mfx" plus "es".
  for (char c : text) typed += c == '-' || c == '_' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (SoundKind kind : kAllSoundKinds) {
    std::string name(SoundKindName(kind));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (typed == name || typed == name + "s" || typed == name + "es") return kind;
  }
  return std::nullopt;
}

std::size_t SoundLength(SoundKind kind) {
  switch (kind) {
    case SoundKind::Performance: return LayoutSize(Layout::Performance);
    case SoundKind::Patch: return LayoutSize(Layout::Patch);
    case SoundKind::RhythmSet: return LayoutSize(Layout::Rhythm);
    case SoundKind::RhythmTone: return FormatOf(LibraryKind::RhythmTone).recordSize;
    case SoundKind::Mfx: return FormatOf(LibraryKind::Mfx).recordSize;
  }
  return 0;
}

std::size_t SoundNameLength(SoundKind kind) {
  return kind == SoundKind::Mfx ? FormatOf(LibraryKind::Mfx).nameLength : FormatOf(LibraryKind::Patch).nameLength;
}

Bytes SoundWithoutName(SoundKind kind, ByteView bytes) {
  Bytes sound(bytes.begin(), bytes.end());
  // A unit shorter than the name length has only the bytes it holds zeroed.
  std::fill_n(sound.begin(), std::min(sound.size(), SoundNameLength(kind)), Byte{0});
  return sound;
}

namespace {

// Two 64-bit FNV-1a runs with different bases and a final mix each: 128 bits, so that two of a
// million sounds meet by chance less often than a disk flips a bit. The collection compares
// the bytes as well before it takes two sounds for one.
std::uint64_t Hash64(ByteView bytes, std::uint64_t basis, std::uint64_t kindSalt) {
  std::uint64_t h = basis ^ kindSalt;
  for (Byte b : bytes) {
    h ^= b;
    h *= 0x100000001b3ULL;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

std::string SoundFingerprint(SoundKind kind, ByteView bytes) {
  const Bytes sound = SoundWithoutName(kind, bytes);
  // The salt mixes in the kind and the length, so identical bytes of different kinds or lengths
  // start both hashes from different states. The second hash uses the inverted salt.
  const auto salt = static_cast<std::uint64_t>(kind) * 0x9e3779b97f4a7c15ULL + sound.size();
  // Room for two 16-digit zero-padded hashes and the terminating zero.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx",
                static_cast<unsigned long long>(Hash64(sound, 0xcbf29ce484222325ULL, salt)),
                static_cast<unsigned long long>(Hash64(sound, 0x84222325cbf29ce4ULL, ~salt)));
  return text;
}

std::string SoundName(SoundKind kind, ByteView bytes) {
  std::string name;
  for (std::size_t i = 0; i < std::min(bytes.size(), SoundNameLength(kind)); ++i)
    name += bytes[i] >= 32 && bytes[i] < 127 ? static_cast<char>(bytes[i]) : ' ';
  const auto first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string_view PlaceKindName(PlaceKind kind) {
  switch (kind) {
    case PlaceKind::Instrument: return "instrument";
    case PlaceKind::DataFile: return "data file";
    case PlaceKind::Syx: return "syx";
    case PlaceKind::Library: return "library";
    case PlaceKind::UserWrite: return "written";
  }
  return "";
}

}  // namespace brenmar
