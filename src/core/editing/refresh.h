#pragma once

#include "core/editing/selected_program.h"
#include "core/memory/address_map.h"

namespace brenmar {

struct Session;

// After a whole block was stored into the image: tell the windows that list it (part list,
// navigators, key lists) through a block refresh, then refill the windows of the edited slot
// from the image. Nothing is sent; windows that registered nothing are not touched.
void RefreshPatchCommon(Session& session, int slot);
void RefreshTmt(Session& session, int slot);
// Block observers run first: the patch tone overview may make `tone` the current tone. The
// tone windows then show `CurrentTone`.
void RefreshTone(Session& session, int slot, int tone);
void RefreshSKey(Session& session, int slot, int sKey);
void RefreshRhythmCommon(Session& session, int slot);
void RefreshRhythmTone(Session& session, int slot, int key);

// An effect block of a temporary area (MFX, chorus, reverb): the effect editors showing it
// refill, the summaries read it again.
void RefreshEffect(Session& session, const BlockRef& ref);

// The refresh that belongs to a whole block just stored: the windows of a temporary patch or
// rhythm block refill, System blocks tell their windows. Other blocks have no parameter windows.
void RefreshStoredBlock(Session& session, const BlockRef& ref);

// After a user's step wrote a patch's common block whole or in part (undo, compare, a whole
// unit changed): when its structure byte changed and the windows show the slot, the tone side
// switches as for the user's own choice of structure.
void ShowStructureChange(Session& session, const BlockRef& common, int before);

// Classifies a bank select MSB, LSB and program; no side effects.
SelectedProgram ClassifyProgram(const Session& session, int msb, int lsb, int program);
// Shows a newly selected patch or rhythm set: switches to the Patch or Rhythm view when
// needed, tells the windows, stores sound mode 1 and the selection at System common 18..20
// and, unless views are being filled, sends the three bytes to 00 00 00 12.
SelectedProgram ShowSelectedProgram(Session& session, int msb, int lsb, int program);

}  // namespace brenmar
