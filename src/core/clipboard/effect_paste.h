#pragma once

#include "core/editing/param_catalogue.h"

namespace brenmar {

class BlockSender;
struct Session;

// Pastes the chorus or reverb clipboard into the block the effect editors edit now: the whole
// block is sent in one message and handed back to the receive path as if the instrument had
// sent it, so the image and every view take it from there. False (nothing sent) with an empty
// clipboard, a block of the wrong length, or another group.
bool PasteEffectBlock(Session& session, BlockSender& sender, ParamGroup group);

}  // namespace brenmar
