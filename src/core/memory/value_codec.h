#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/common/bytes.h"

namespace brenmar {

// How a value is packed into 7-bit data bytes. Wider values travel as 4-bit digits, most
// significant first.
enum class ValueEncoding {
  Plain,            // 1 byte, 0..127
  TwoDigit,         // 2 bytes, 0..255
  FourDigit,        // 4 bytes, 0..65535
  SystemFourDigit,  // 4 bytes, first digit always 0: 256*b2 + 16*b3 + b4
  ProgramSelect,    // 3 bytes: bank MSB, bank LSB, program (each plain)
  EffectNibbles,    // 4 bytes, effect parameters: v / 4096 + 8, then three digits; read back
                    // without the first byte, 256*b2 + 16*b3 + b4
};

inline constexpr std::size_t kNameLength = 12;

std::size_t EncodedWidth(ValueEncoding encoding);

// Values outside the encoding's range are clamped to it, so the bytes stay 7-bit.
Bytes EncodeValue(ValueEncoding encoding, int value);
// Reads `EncodedWidth` bytes. ProgramSelect decodes to MSB*16384 + LSB*128 + program.
int DecodeValue(ValueEncoding encoding, ByteView bytes);

struct ProgramSelect {
  Byte bankMsb = 0;
  Byte bankLsb = 0;
  Byte program = 0;
};
std::array<Byte, 3> EncodeProgramSelect(const ProgramSelect& select);
ProgramSelect DecodeProgramSelect(ByteView bytes);

// Twelve characters padded with blanks; characters outside printable ASCII become '?' so a
// name never puts a byte above 127 on the wire.
std::array<Byte, kNameLength> EncodeName(std::string_view name);
// The name as shown: bytes outside printable ASCII show as blanks, trailing blanks kept.
std::string DecodeName(ByteView bytes);
// The same for a name of another length (library records, the 80 characters of an MFX record).
Bytes EncodeNameOfLength(std::string_view name, std::size_t length);
std::string DecodeNameOfLength(ByteView bytes, std::size_t length);

}  // namespace brenmar
