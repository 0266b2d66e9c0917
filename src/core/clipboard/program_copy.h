#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/program_clipboards.h"
#include "core/engine/block_sender.h"

namespace brenmar {

class RequestChain;
struct Session;

// Where a copy takes its data from: the program being edited (the temporary performance; the
// patch or rhythm set of the current part in Performance mode, the Patch- or Rhythm-mode one
// otherwise), or a user program.
struct CopySource {
  ClipboardSlot slot;
  int index = 0;                  // the MIDI channel, part, tone, S-Key or rhythm key of a block
  std::optional<int> userProgram;  // a whole user program (0-based) instead of the edited one
};

// The temporary program a family's copy and paste address now: its slot in the patch or rhythm
// area. Nothing for a patch while a rhythm set is edited (and the other way round) or in System
// mode.
std::optional<int> EditedProgramSlot(const Session& session, ProgramFamily family);

// Copy: the slot takes the data from the image at once, then the instrument is asked for the
// same data; when it arrives (OnCopyBlock, OnCopyUnit) TakeCopiedData replaces the record with
// what the instrument really has. False, with nothing copied or asked, when there is nothing to
// copy from (see EditedProgramSlot); *why says so.
bool CopyToClipboard(Session& session, RequestChain& chain, const CopySource& source, std::string* why = nullptr);
// The answer to a copy: a block (ref) or a whole unit (ref = its common block). Returns true
// when it filled a slot.
bool TakeCopiedData(Session& session, const BlockRef& ref, ByteView data);

// The name a program record (or a common block, a rhythm tone) begins with, trailing blanks
// dropped: what the paste entries and the queue's texts show.
std::string ProgramRecordName(ByteView record);

// Pieces of a patch record (2004 bytes) a patch librarian sends.
enum class PatchPiece { Whole, Common, Mfx, Chorus, Reverb, ToneMixTable, Tone, SplitKeys };

// The data sets that paste `record` as a block (slot.block, at `index`) or a whole program into
// the program being edited; empty when there is none or the record has the wrong size. A whole
// patch sends common, effects, and then by its structure byte the TMT and tones (0) or the 88
// S-Keys (1).
std::vector<SentBlock> PasteSteps(const Session& session, ClipboardSlot slot, int index, ByteView record);
// A whole program into user program `u` (Paste + Write). Every data set is looped back, so the
// user image, the bank names and the open views take it too.
std::vector<SentBlock> UserWriteSteps(ProgramFamily family, int u, ByteView record);
// The patch librarian's send items: a piece of `record` into the edited patch; Tone sends tone
// `fromTone` of the record into tone `toTone` (0-based).
std::vector<SentBlock> PatchPieceSteps(const Session& session, ByteView record, PatchPiece piece, int fromTone = 0,
                                       int toTone = 0);

// Sends the data sets one after the other through the sender, each looped back; false when one
// was refused (the others still go).
bool SendSteps(BlockSender& sender, const std::vector<SentBlock>& steps);

// Paste of a slot's first record into the edited program at once (the editors' Ctrl+V for a
// block). False with an empty slot or nothing edited.
bool PasteFromClipboard(Session& session, BlockSender& sender, ClipboardSlot slot, int index);

}  // namespace brenmar
