#pragma once

#include <span>

#include "core/common/bytes.h"
#include "instrument/memory_map.h"

namespace brenmar {

// What each block of a freshly initialised XV-5080 holds, written from the instrument's own
// parameter list: every parameter at its initial value, names "INIT PERFORM", "INIT PATCH",
// "INIT RHYTHM" and "INIT TONE", effects through and off. On top of that the memory plays at
// once: every patch sounds its tone 1 over the whole keyboard, and every performance has 16
// parts on channels 1..16 (a drum kit on 10) and 16 more waiting with their receive switch off.
//
// Fills `out` (the block's size) with the initial bytes of `block`.
void InitialBlock(const HeldBlock& block, std::span<Byte> out);

}  // namespace brenmar
