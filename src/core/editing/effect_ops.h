#pragma once

#include "core/common/bytes.h"
#include "core/editing/change_origin.h"
#include "core/editing/param_catalogue.h"

namespace brenmar {

struct Session;

// The effect editors' operations on the block an effect group edits now (EffectBlockOf). Each
// shows, stores and sends like any edit: nothing is sent while views are being filled.

// The user chooses an MFX type: the type byte, then the type's preset parameters (the session's
// preset table) stored and sent in one message at offset 17. Without presets the type byte
// alone goes.
bool ChooseMfxType(Session& session, int type);
// The user chooses a chorus type: the type byte, then its twelve default parameters in one
// message at offset 4.
bool ChooseChorusType(Session& session, int type);
// The user chooses a reverb type; "OFF" also resets the character (parameter 0) to 0 when it
// was another.
bool ChooseReverbType(Session& session, int type);

// Bytes at `offset` of the edited effect block: stored, sent as one message, shown.
bool ChangeEffectBytes(Session& session, ParamGroup group, int offset, ByteView bytes,
                       ChangeOrigin origin = ChangeOrigin::User);

// The MFX clipboard: copy replaces it with one record of the edited block under its type's
// name; paste stores and sends the type byte and the 128 parameter bytes of its first record.
// Paste with an empty clipboard does nothing and returns false.
void CopyMfx(Session& session);
bool PasteMfx(Session& session);
// An MFX record (an MFX library's, or the clipboard's) into the edited MFX: the type byte, then
// the 128 parameter bytes in one message at offset 17. False for a record of another size or a
// type out of range.
bool ApplyMfxRecord(Session& session, ByteView record);
// The chorus and reverb clipboards: the whole block under its type's name. (Pasting sends the
// block and loops it back; see the effect paste of the copy operations.)
void CopyEffectBlock(Session& session, ParamGroup group);

}  // namespace brenmar
