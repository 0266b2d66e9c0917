#pragma once

#include <optional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// F0 7E dev 06 02 41 10 01 00 00 v1 v2 v3 v4 F7
inline constexpr std::size_t kIdentityReplyLength = 15;

// What an answer to the identity request tells the editor.
struct IdentityReply {
  // The MIDI setup window's caption: "MIDI OK - " for any maker, "MIDI OK - Roland " for
  // another Roland model, and the full text with version and device id for an XV-5080.
  std::string caption;
  // The instrument's device id, only from a complete XV-5080 reply; the link adopts it.
  std::optional<Byte> deviceId;
};

// True for a universal non-real-time message (F0 7E ...): the frames the dispatcher hands to
// ReadIdentityReply.
bool IsUniversalNonRealTime(ByteView frame);

// True for an answer to the identity request (F0 7E dev 06 02 ...), as opposed to the request
// itself coming back through a loop or another universal message.
bool IsIdentityReply(ByteView frame);

// Reads an identity reply F0 7E dev 06 02 41 10 01 00 00 v1 v2 v3 v4 F7. A frame too short to
// hold the version bytes, or holding a byte above 7F where a data byte belongs, counts as not
// coming from an XV-5080: it gets the Roland caption and no device id, so it changes nothing.
IdentityReply ReadIdentityReply(ByteView reply);

// The caption alone, e.g. "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 17".
std::string IdentityCaption(ByteView reply);

}  // namespace brenmar
