#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/clipboard/program_copy.h"
#include "core/common/bytes.h"
#include "core/files/library_files.h"

namespace brenmar {

// What the librarian windows need of the rest of the program: the clipboards they share with
// the editors, the instrument's current patch or rhythm tone, and the editors the send pop-ups
// send into. The shell implements it; tests put a double in its place.
class LibrarianServices {
 public:
  virtual ~LibrarianServices() = default;
  // The records the librarian's Copy fills and Paste takes, shared with the editors: the
  // whole-patch slot, the rhythm tone slot, the MFX clipboard (209-byte records).
  virtual std::vector<Bytes> ClipboardRecords(LibraryKind kind) const = 0;
  virtual void SetClipboard(LibraryKind kind, std::vector<Bytes> records) = 0;
  // "&Add Current …": asks the instrument for the patch or rhythm tone being edited; `arrived`
  // runs with the record once it came (never when it did not: the failure is shown by the
  // program). False with *why set when there is nothing of that kind being edited now.
  virtual bool FetchCurrent(LibraryKind kind, std::function<void(const Bytes& record)> arrived, std::string* why) = 0;
  // The send pop-ups: a piece of a patch record into the edited patch (PatchPiece from
  // core/clipboard/program_copy.h; Tone sends record tone fromTone into tone toTone, 0-based),
  // a rhythm tone record into the current key, an MFX record into the edited MFX. False with
  // *why when there is no target.
  virtual bool SendPatch(ByteView record, PatchPiece piece, int fromTone, int toTone, std::string* why) = 0;
  virtual bool SendRhythmTone(ByteView record, std::string* why) = 0;
  virtual bool SendMfx(ByteView record, std::string* why) = 0;
  // A whole performance or rhythm set (as its slot of the image holds it) into the edited one, as
  // one undo step, as a whole patch goes with SendPatch. False with *why when there is no target.
  virtual bool SendProgram(ProgramFamily family, ByteView unit, std::string* why) {
    (void)family;
    (void)unit;
    if (why) *why = "Only patches can be heard from here";
    return false;
  }
  // Whether a send is still on its way (the send queue runs).
  virtual bool Sending() const { return false; }
  // The note name of the current rhythm key, for "&Send to " + name + " Tone Key".
  virtual std::string CurrentKeyName() const = 0;
};

}  // namespace brenmar
