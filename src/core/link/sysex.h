#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// Four 7-bit address bytes, most significant first.
using Address = std::array<Byte, 4>;

inline constexpr Byte kSysExStart = 0xF0;
inline constexpr Byte kSysExEnd = 0xF7;
inline constexpr Byte kRolandId = 0x41;
inline constexpr Byte kModelId1 = 0x00;
inline constexpr Byte kModelId2 = 0x10;
inline constexpr Byte kCommandRQ1 = 0x11;
inline constexpr Byte kCommandDT1 = 0x12;
inline constexpr Byte kDefaultDeviceId = 0x10;
inline constexpr std::size_t kDT1Overhead = 12;  // header, command, address, checksum, F7
inline constexpr std::size_t kRQ1Length = 16;

// Universal non-real-time identity request, addressed to every device.
inline constexpr std::array<Byte, 6> kIdentityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

// F0 41 dev 00 10
std::array<Byte, 5> MakeSysExHeader(Byte deviceId);

// 128 - (sum mod 128), with 128 folded to 0.
Byte RolandSum(ByteView bytes);

// The four 7-bit digits of a request size (145 -> 00 00 01 11).
std::array<Byte, 4> SizeDigits(std::size_t size);

// Whole frames. Empty when a byte would not fit in seven bits (device id, address, data or
// size): such a frame must never reach the wire, so it is refused rather than masked.
std::optional<Bytes> BuildDT1(Byte deviceId, const Address& address, ByteView data);
std::optional<Bytes> BuildRQ1(Byte deviceId, const Address& address, const std::array<Byte, 4>& size);

// " Syx: F0,41,10,0,..." for frames up to 200 bytes, " Message: N Bytes" beyond.
std::string FormatSysExHex(ByteView frame);

// "F0,41,10,0,10" — the message log's line, without the trailing comma.
std::string FormatLogLine(ByteView frame);

// A received Roland frame of this model, split up. Checks the shape only (F0 41 dev 00 10 cmd
// ... sum F7); ChecksumOk tells whether the sum matches.
struct RolandFrame {
  Byte deviceId = 0;
  Byte command = 0;
  Address address{};
  ByteView body;  // data bytes (DT1) or size digits (RQ1)
  bool checksumOk = false;
};
std::optional<RolandFrame> ParseRolandFrame(ByteView frame);

}  // namespace brenmar
