/*
 * Converts parameter values to and from the byte groups they occupy in the images, and converts
 * names to fixed-length printable text. Encoding clamps a value into the range its format holds.
 * Decoding reads missing bytes as 0, and the nibble formats keep only the low four bits of each
 * byte.
 */
#include "core/memory/value_codec.h"

#include <algorithm>

namespace brenmar {

std::size_t EncodedWidth(ValueEncoding encoding) {
  switch (encoding) {
    case ValueEncoding::Plain: return 1;
    case ValueEncoding::TwoDigit: return 2;
    case ValueEncoding::FourDigit:
    case ValueEncoding::SystemFourDigit:
    case ValueEncoding::EffectNibbles: return 4;
    case ValueEncoding::ProgramSelect: return 3;
  }
  // This is the width used for an encoding value outside the named ones.
  return 1;
}

Bytes EncodeValue(ValueEncoding encoding, int value) {
  const auto b = [](int v) { return static_cast<Byte>(v); };
  switch (encoding) {
    case ValueEncoding::Plain: return {b(std::clamp(value, 0, 127))};
    case ValueEncoding::TwoDigit: {
      const int v = std::clamp(value, 0, 255);
      // Two 4-bit digits, high first: 200 gives 12, 8.
      return {b(v / 16), b(v % 16)};
    }
    case ValueEncoding::FourDigit: {
      const int v = std::clamp(value, 0, 65535);
      // Four 4-bit digits: 1000 gives 0, 3, 14, 8.
      return {b(v / 4096), b((v / 256) % 16), b((v / 16) % 16), b(v % 16)};
    }
    case ValueEncoding::SystemFourDigit: {
      const int v = std::clamp(value, 0, 4095);
      // The first byte is always 0, so only 12 bits remain and values above 4095 are clamped.
      return {0, b(v / 256), b((v / 16) % 16), b(v % 16)};
    }
    case ValueEncoding::EffectNibbles: {
      const int v = std::clamp(value, 0, 32767);
      // Eight is added to the top digit: 5000 gives 9, 3, 8, 8.
      return {b(v / 4096 + 8), b((v / 256) % 16), b((v / 16) % 16), b(v % 16)};
    }
    case ValueEncoding::ProgramSelect: {
      const int v = std::clamp(value, 0, 128 * 128 * 128 - 1);
      // Three 7-bit digits: 20000 gives 1, 28, 32.
      return {b(v / 16384), b((v / 128) % 128), b(v % 128)};
    }
  }
  return {};
}

int DecodeValue(ValueEncoding encoding, ByteView bytes) {
  // A byte missing from a short input counts as 0.
  const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<int>(bytes[i]) : 0; };
  switch (encoding) {
    case ValueEncoding::Plain: return at(0);
    case ValueEncoding::TwoDigit: return 16 * (at(0) & 0x0F) + (at(1) & 0x0F);
    case ValueEncoding::FourDigit:
      return 4096 * (at(0) & 0x0F) + 256 * (at(1) & 0x0F) + 16 * (at(2) & 0x0F) + (at(3) & 0x0F);
    case ValueEncoding::SystemFourDigit:
    // Both formats read only bytes 1..3, so the result is at most 4095.
    case ValueEncoding::EffectNibbles: return 256 * (at(1) & 0x0F) + 16 * (at(2) & 0x0F) + (at(3) & 0x0F);
    case ValueEncoding::ProgramSelect: return 16384 * at(0) + 128 * at(1) + at(2);
  }
  return 0;
}

std::array<Byte, 3> EncodeProgramSelect(const ProgramSelect& select) {
  return {static_cast<Byte>(select.bankMsb & 0x7F), static_cast<Byte>(select.bankLsb & 0x7F),
          static_cast<Byte>(select.program & 0x7F)};
}

ProgramSelect DecodeProgramSelect(ByteView bytes) {
  ProgramSelect select;
  // Fields for bytes the input lacks keep their ProgramSelect defaults.
  if (bytes.size() > 0) select.bankMsb = bytes[0];
  if (bytes.size() > 1) select.bankLsb = bytes[1];
  if (bytes.size() > 2) select.program = bytes[2];
  return select;
}

Bytes EncodeNameOfLength(std::string_view name, std::size_t length) {
  // The name is padded with spaces to `length`, and longer names are cut. Characters outside
  // printable ASCII become '?'.
  Bytes bytes(length, ' ');
  for (std::size_t i = 0; i < length && i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    bytes[i] = (c >= 32 && c < 127) ? c : '?';
  }
  return bytes;
}

std::string DecodeNameOfLength(ByteView bytes, std::size_t length) {
  std::string name;
  for (std::size_t i = 0; i < length && i < bytes.size(); ++i) {
    const Byte c = bytes[i];
    // Non-printable bytes become spaces, and the result is shorter than `length` when `bytes` ends
    // first.
    name += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
  }
  return name;
}

std::array<Byte, kNameLength> EncodeName(std::string_view name) {
  const Bytes encoded = EncodeNameOfLength(name, kNameLength);
  std::array<Byte, kNameLength> bytes;
  std::copy(encoded.begin(), encoded.end(), bytes.begin());
  return bytes;
}

std::string DecodeName(ByteView bytes) { return DecodeNameOfLength(bytes, kNameLength); }

}  // namespace brenmar
