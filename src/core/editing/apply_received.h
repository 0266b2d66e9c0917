#pragma once

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

struct Session;

enum class ApplyOutcome {
  Views,       // applied through the change operations: image and the windows showing it
  ImageOnly,   // another slot than the windows show: only the image was written
  Ignored,     // nothing done (empty data, a byte above 127)
  NotHandled,  // not a parameter of the temporary areas or System (user memory): route elsewhere
};

// Applies one received single change (a short DT1 from the instrument's panel, a partial
// reply, or a frame of our own bulk transmission looped back) starting at `location`, with
// `SuppressSend` set so nothing goes back. Values of the slot being edited (and for tones the
// current tone or key) go through the change operations; everything else only writes the image
// of the slot the address names. A DT1 covering several parameters applies each of them.
ApplyOutcome ApplyReceivedParam(Session& session, const ParamLocation& location, ByteView data);

}  // namespace brenmar
