#include "core/link/identity_reply.h"

namespace brenmar {

namespace {
constexpr std::size_t kMakerByte = 5;  // 0-based: byte 6 of the reply
constexpr std::size_t kFamilyByte = 6;
constexpr std::size_t kDeviceByte = 2;
constexpr std::size_t kVersionFirst = 10;  // bytes 11..14
}  // namespace

IdentityReply EvaluateIdentityReply(ByteView frame) {
  IdentityReply out;
  out.caption = "MIDI OK - ";
  if (frame.size() <= kMakerByte || frame[kMakerByte] != 0x41) return out;
  out.caption += "Roland ";
  if (frame.size() <= kFamilyByte || frame[kFamilyByte] != 0x10) return out;
  // Without the four version bytes this is no reply the instrument sends: taking its device
  // byte would redirect every later frame on the strength of a fragment.
  if (frame.size() < kVersionFirst + 4) return out;
  const Byte id = static_cast<Byte>(frame[kDeviceByte] & 0x7F);
  out.deviceId = id;
  auto digit = [&](std::size_t i) { return std::to_string(frame[kVersionFirst + i]); };
  out.caption += "XV-5080, Soft Ver." + digit(0) + digit(1) + "." + digit(2) + digit(3) +
                 " *** Dev. ID: " + std::to_string(id + 1);
  return out;
}

}  // namespace brenmar
