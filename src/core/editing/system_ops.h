#pragma once

#include "core/editing/change_ops.h"

namespace brenmar {

// System common (offsets 0..29), System EQ (0..32) and part scale tune (part 0..31, key
// 0..11): show, store and, unless views are being filled, send. Wide fields (master tune at 1,
// the program selects at 14 and 18, tempo at 22) take the whole value.
bool SetSystemCommon(Session& session, int offset, int value);
bool SetSystemEq(Session& session, int offset, int value);
// The effect master switches (offsets 10..12) shown by several windows; every window that
// draws one registers for its System common offset, so this is SetSystemCommon.
bool SetSystemSwitch(Session& session, int offset, int value);
bool SetScaleTune(Session& session, int part, int key, int value);

// Fill the windows from the image (nothing is sent).
void ShowSystemCommon(Session& session);
void ShowSystemEq(Session& session);
void ShowScaleTune(Session& session, int part);

}  // namespace brenmar
