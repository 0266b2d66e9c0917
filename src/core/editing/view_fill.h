#pragma once

#include "core/editing/change_ops.h"

namespace brenmar {

// Shows every parameter of one block instance from the image in the windows that registered
// for it, with `SuppressSend` set: sliders follow, nothing is sent. A group nobody watches is
// skipped.
void FillViews(Session& session, const ParamTarget& target);

}  // namespace brenmar
