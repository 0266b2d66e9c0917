/*
 * Builds, formats and parses Roland DT1 and RQ1 system exclusive frames. Both builders go through
 * BuildFrame, which refuses a non-7-bit device id, address or body byte. It then appends RolandSum
 * over the address and body, followed by the end byte. ParseRolandFrame takes the same layout
 * apart and recomputes that sum. Both formatters write upper-case hex without leading zeros,
 * separated by commas.
 */
#include "core/link/sysex.h"

#include <cstdio>

namespace brenmar {

std::array<Byte, 5> MakeSysExHeader(Byte deviceId) {
  return {kSysExStart, kRolandId, deviceId, kModelId1, kModelId2};
}

Byte RolandSum(ByteView bytes) {
  unsigned sum = 0;
  for (Byte b : bytes) sum += b;
  // Example: a sum of 200 gives 200 % 128 = 72 and 128 - 72 = 56; a sum of 256 gives 128 % 128 =
  // 0.
  return static_cast<Byte>((128 - sum % 128) % 128);
}

std::array<Byte, 4> SizeDigits(std::size_t size) {
  return {static_cast<Byte>((size >> 21) & 0x7F), static_cast<Byte>((size >> 14) & 0x7F),
          static_cast<Byte>((size >> 7) & 0x7F), static_cast<Byte>(size & 0x7F)};
}

namespace {

std::optional<Bytes> BuildFrame(Byte deviceId, Byte command, const Address& address, ByteView body) {
  if (deviceId > 0x7F || !AllSevenBit(address) || !AllSevenBit(body)) return std::nullopt;
  Bytes frame;
  // Also right for RQ1: 12 + 4 size digits = 16 = kRQ1Length.
  frame.reserve(kDT1Overhead + body.size());
  const auto header = MakeSysExHeader(deviceId);
  frame.insert(frame.end(), header.begin(), header.end());
  frame.push_back(command);
  frame.insert(frame.end(), address.begin(), address.end());
  frame.insert(frame.end(), body.begin(), body.end());
  // The checksum covers the address and the body only.
  frame.push_back(RolandSum(ByteView(frame).subspan(6)));
  frame.push_back(kSysExEnd);
  return frame;
}

}  // namespace

std::optional<Bytes> BuildDT1(Byte deviceId, const Address& address, ByteView data) {
  // Only DT1 can be empty; RQ1 always carries four size digits.
  if (data.empty()) return std::nullopt;
  return BuildFrame(deviceId, kCommandDT1, address, data);
}

std::optional<Bytes> BuildRQ1(Byte deviceId, const Address& address, const std::array<Byte, 4>& size) {
  return BuildFrame(deviceId, kCommandRQ1, address, size);
}

namespace {

std::string JoinHex(ByteView frame, bool trailingComma) {
  std::string text;
  text.reserve(frame.size() * 3);
  char digits[4];
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // A byte needs at most two hex digits and the terminator, which fits in digits[4].
    std::snprintf(digits, sizeof digits, "%X", frame[i]);
    text += digits;
    if (trailingComma || i + 1 < frame.size()) text += ',';
  }
  return text;
}

}  // namespace

std::string FormatSysExHex(ByteView frame) {
  // Frames over 200 bytes are shown only by their length.
  if (frame.size() > 200) return " Message: " + std::to_string(frame.size()) + " Bytes";
  return " Syx: " + JoinHex(frame, true);
}

std::string FormatLogLine(ByteView frame) { return JoinHex(frame, false); }

std::optional<RolandFrame> ParseRolandFrame(ByteView frame) {
  // F0 41 dev 00 10 cmd a a a a [body...] sum F7: at least 12 bytes with an empty body.
  if (frame.size() < kDT1Overhead || frame.front() != kSysExStart || frame.back() != kSysExEnd ||
      frame[1] != kRolandId || frame[3] != kModelId1 || frame[4] != kModelId2) {
    return std::nullopt;
  }
  RolandFrame parsed;
  parsed.deviceId = frame[2];
  parsed.command = frame[5];
  for (std::size_t i = 0; i < 4; ++i) parsed.address[i] = frame[6 + i];
  // The body lies between the address and the checksum, so a 14-byte frame has a 2-byte body.
  parsed.body = frame.subspan(10, frame.size() - kDT1Overhead);
  // Starts at the address, index 6, and leaves out the checksum and F7, which are the last two
  // bytes.
  const ByteView summed = frame.subspan(6, frame.size() - 8);
  // The check also fails when any byte between F0 and F7 has its top bit set.
  parsed.checksumOk = AllSevenBit(frame.subspan(1, frame.size() - 2)) &&
                      RolandSum(summed) == frame[frame.size() - 2];
  return parsed;
}

}  // namespace brenmar
