/*
 * Recognises universal non-real-time frames and identity replies, and turns a reply into the setup
 * window's caption and, for a complete XV-5080 reply only, a device id; IdentityCaption keeps the
 * caption alone.
 */
#include "core/link/identity.h"

#include "core/link/sysex.h"

namespace brenmar {

namespace {

constexpr Byte kUniversalNonRealTime = 0x7E;
constexpr Byte kXv5080Family = 0x10;
// Positions counted from 0: device 2, maker 5, family 6, version 10..13.
constexpr std::size_t kDevicePos = 2;
constexpr std::size_t kMakerPos = 5;
constexpr std::size_t kFamilyPos = 6;
constexpr std::size_t kVersionPos = 10;
constexpr std::size_t kFullLength = kIdentityReplyLength;

}  // namespace

bool IsUniversalNonRealTime(ByteView frame) {
  return frame.size() >= 2 && frame[0] == kSysExStart && frame[1] == kUniversalNonRealTime;
}

bool IsIdentityReply(ByteView frame) {
  return IsUniversalNonRealTime(frame) && frame.size() >= 6 && frame[3] == 0x06 && frame[4] == 0x02;
}

IdentityReply ReadIdentityReply(ByteView reply) {
  IdentityReply result{"MIDI OK - ", std::nullopt};
  // Each failed check returns the caption built so far, so the text grows maker first, then model:
  // a reply of fewer than 6 bytes stays at "MIDI OK - ".
  if (reply.size() <= kMakerPos || reply[kMakerPos] != kRolandId) return result;
  result.caption += "Roland ";
  if (reply.size() <= kFamilyPos || reply[kFamilyPos] != kXv5080Family) return result;
  // subspan(1, 13) covers bytes 1 to 13, everything between the leading F0 and the last byte, so
  // any of them above 7F keeps the Roland caption without a device id.
  if (reply.size() < kFullLength || !AllSevenBit(reply.subspan(1, kFullLength - 2))) return result;
  const Byte device = reply[kDevicePos];
  result.deviceId = device;
  result.caption += "XV-5080, Soft Ver.";
  // Each version byte is printed in decimal without padding: bytes 0 1 0 0 read "01.00".
  result.caption += std::to_string(reply[kVersionPos]) + std::to_string(reply[kVersionPos + 1]) + "." +
                    std::to_string(reply[kVersionPos + 2]) + std::to_string(reply[kVersionPos + 3]);
  // Shown one higher than carried: device byte 16 reads "Dev. ID: 17".
  result.caption += " *** Dev. ID: " + std::to_string(device + 1);
  return result;
}

std::string IdentityCaption(ByteView reply) { return ReadIdentityReply(reply).caption; }

}  // namespace brenmar
