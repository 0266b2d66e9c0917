#pragma once

#include <optional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// What a universal non-real-time reply tells about the instrument on the other end.
struct IdentityReply {
  std::string caption;            // the MIDI setup window's caption
  std::optional<Byte> deviceId;   // set only when the reply comes from an XV-5080
};

// Reads an identity reply (F0 7E dev 06 02 41 10 ...). A reply from another maker or another
// Roland model names what it can and leaves the device id alone; so does a reply too short to
// hold the version.
IdentityReply EvaluateIdentityReply(ByteView frame);

}  // namespace brenmar
