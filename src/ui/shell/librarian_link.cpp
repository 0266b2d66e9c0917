/*
 * Implements the librarian services on top of the session and the send queue. Clipboard reads and
 * writes map each library kind to a store: patches and rhythm tones to program clipboard slots,
 * MFX records to the session's MFX list. A fetch asks the queue for the unit under edit and stores
 * what arrives as that kind's clipboard. Every send except MFX goes through the private Send,
 * which describes the steps and hands them to the queue, refusing when there are none or the queue
 * is busy.
 */
#include "ui/shell/librarian_link.h"

#include <algorithm>

#include "core/clipboard/send_queue.h"
#include "core/editing/effect_ops.h"
#include "core/editing/session.h"
#include "core/files/library_files.h"
#include "core/link/note_names.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// The whole-patch slot and the rhythm tone slot are shared with the editors' copy and paste.
constexpr ClipboardSlot kPatchSlot{ProgramFamily::Patch, kWholeProgram};
constexpr ClipboardSlot kRhythmToneSlot{ProgramFamily::Rhythm, kBlockRepeat16};
// Added to the session's key index to give a note number: index 0 is named as note 21, index 39 as
// note 60.
constexpr int kLowestKey = 21;

}  // namespace

std::vector<Bytes> LibrarianLink::ClipboardRecords(LibraryKind kind) const {
  switch (kind) {
    case LibraryKind::Patch: return session_.programClipboards.Records(kPatchSlot);
    case LibraryKind::RhythmTone: return session_.programClipboards.Records(kRhythmToneSlot);
    case LibraryKind::Mfx: {
      std::vector<Bytes> records;
      // Each fixed-size MFX record is copied into a byte vector.
      for (const MfxRecord& record : session_.clipboards.mfx) records.emplace_back(record.begin(), record.end());
      return records;
    }
  }
  return {};
}

void LibrarianLink::SetClipboard(LibraryKind kind, std::vector<Bytes> records) {
  switch (kind) {
    case LibraryKind::Patch: return session_.programClipboards.Set(kPatchSlot, std::move(records));
    case LibraryKind::RhythmTone: return session_.programClipboards.Set(kRhythmToneSlot, std::move(records));
    case LibraryKind::Mfx:
      session_.clipboards.mfx.clear();
      for (const Bytes& bytes : records) {
        // Records not exactly kMfxRecordSize long are dropped without notice. The list was cleared
        // first, so it ends empty if all are dropped.
        if (bytes.size() != kMfxRecordSize) continue;
        MfxRecord record{};
        std::copy(bytes.begin(), bytes.end(), record.begin());
        session_.clipboards.mfx.push_back(record);
      }
      return;
  }
}

bool LibrarianLink::FetchCurrent(LibraryKind kind, std::function<void(const Bytes& record)> arrived, std::string* why) {
  // An MFX cannot be fetched from here; the caller gets false and the reason.
  if (kind == LibraryKind::Mfx) {
    if (why) *why = "Copy the MFX in the MFX window, then paste it here";
    return false;
  }
  // The flag asks for a rhythm tone rather than a patch. The queue's result and `why` are passed
  // straight through.
  return queue_.FetchForLibrarian(kind == LibraryKind::RhythmTone,
                                  [this, kind, arrived = std::move(arrived)](const Bytes& record) {
                                    // The librarian's clipboard holds what was added last.
                                    SetClipboard(kind, {record});
                                    // The clipboard is replaced before the optional callback runs,
                                    // so the caller already finds the new record there.
                                    if (arrived) arrived(record);
                                  },
                                  why);
}

bool LibrarianLink::Send(std::vector<SentBlock> steps, std::string name, const char* noTarget, std::string* why) {
  if (steps.empty()) {
    if (why) *why = noTarget;
    return false;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const BlockRef& first = steps.front().ref;
  // A single step is described by its block; several steps by the unit of the first one.
  const std::string what = "\"" + name + "\" to " + (steps.size() == 1 ? DescribeBlock(first) : DescribeUnit(first));
  // A false from RunSteps is reported as the queue being busy.
  if (!queue_.RunSteps(std::move(steps), what)) {
    if (why) *why = "Busy: the send queue is still running";
    return false;
  }
  return true;
}

// The name comes from the record itself. An empty list of steps means nothing in this view can
// take the paste.
bool LibrarianLink::SendPatch(ByteView record, PatchPiece piece, int fromTone, int toTone, std::string* why) {
  return Send(PatchPieceSteps(session_, record, piece, fromTone, toTone), LibraryRecordName(LibraryKind::Patch, record),
              "No patch is being edited in this view", why);
}

bool LibrarianLink::SendRhythmTone(ByteView record, std::string* why) {
  // Pastes onto the key currently chosen in the rhythm editor.
  return Send(PasteSteps(session_, kRhythmToneSlot, session_.edit.CurrentKey, record),
              LibraryRecordName(LibraryKind::RhythmTone, record),
              "No rhythm set is being edited in this view", why);
}

bool LibrarianLink::SendMfx(ByteView record, std::string* why) {
  // MFX bypasses the queue and is applied directly, but it still refuses while the queue runs.
  if (queue_.Running()) {
    if (why) *why = "Busy: the send queue is still running";
    return false;
  }
  if (!ApplyMfxRecord(session_, record)) {
    if (why) *why = "This MFX record could not be sent";
    return false;
  }
  return true;
}

bool LibrarianLink::SendProgram(ProgramFamily family, ByteView unit, std::string* why) {
  // A patch goes through SendPatch as the whole piece.
  if (family == ProgramFamily::Patch) return SendPatch(unit, PatchPiece::Whole, 0, 0, why);
  // Every program begins with its 12-character name.
  std::string name(unit.begin(), unit.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(unit.size(), kNameLength)));
  // Any family other than Performance gets the rhythm message when nothing is being edited.
  return Send(PasteSteps(session_, ClipboardSlot{family, kWholeProgram}, 0, unit), std::move(name),
              family == ProgramFamily::Performance ? "No performance is being edited" : "No rhythm set is being edited in this view",
              why);
}

bool LibrarianLink::Sending() const { return queue_.Running(); }

std::string LibrarianLink::CurrentKeyName() const { return NoteName(session_.edit.CurrentKey + kLowestKey); }

}  // namespace brenmar
