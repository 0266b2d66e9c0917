/*
 * Converts bytes to spaced upper-case hex text and reads a single hex byte back, and checks that
 * every byte of a span stays below 0x80.
 */
#include "core/common/bytes.h"

#include <algorithm>
#include <cstdio>

namespace brenmar {

std::string FormatHexSpaced(ByteView bytes) {
  std::string text;
  // Two digits and one blank per byte, which is one character more than the result needs, so
  // appending never reallocates.
  text.reserve(bytes.size() * 3);
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    if (i > 0) text += ' ';
    text += digits;
  }
  return text;
}

std::optional<Byte> ParseHexByte(std::string_view text) {
  // The prefix goes before the length check, so "0x7f" counts as two digits, while a bare "0x"
  // leaves empty text and fails.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty() || text.size() > 2) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    // Each digit moves the earlier ones up one nibble: "7f" gives 0x7, then 0x7F.
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
  }
  return static_cast<Byte>(value);
}

bool AllSevenBit(ByteView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](Byte b) { return b < 0x80; });
}

}  // namespace brenmar
