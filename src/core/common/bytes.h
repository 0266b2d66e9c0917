#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;
using ByteView = std::span<const Byte>;

// "F0 41 10" — upper case, two digits, one blank between bytes.
std::string FormatHexSpaced(ByteView bytes);

// Reads "F0", "f0", "0x7f", "7" as one byte. Empty result on anything else.
std::optional<Byte> ParseHexByte(std::string_view text);

// True when every byte fits in seven bits, as every SysEx data byte must.
bool AllSevenBit(ByteView bytes);

}  // namespace brenmar
