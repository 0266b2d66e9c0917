/*
 * Turns the Edit menu, bank list and Receive commands into calls on the clipboard, the block
 * sender and the send queue. Block copy and paste act at once but refuse while the queue is
 * running. Whole-program commands set the queue's copy kind and then start a data send, so
 * SetCopyKind must come first each time. Renames and category changes go straight to the sender as
 * writes into a user program's common block, and failures are reported on the hub's status line.
 */
#include "ui/widgets/program_commands.h"

#include <algorithm>

#include "core/clipboard/program_copy.h"
#include "core/clipboard/send_queue.h"
#include "core/engine/block_sender.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Copy kind of the program being edited is 2, 4 or 6 by family; a value outside the enumeration
// falls back to the patch's 4.
int TemporaryCopyKind(ProgramFamily family) {
  switch (family) {
    case ProgramFamily::Performance: return 2;
    case ProgramFamily::Patch: return 4;
    case ProgramFamily::Rhythm: return 6;
  }
  return 4;
}

// The user-program kind is one below the temporary one, giving 1, 3 and 5; a patch gives 4 - 1 =
// 3.
int UserCopyKind(ProgramFamily family) { return TemporaryCopyKind(family) - 1; }

// A patch's category byte follows its 12-character name.
constexpr int kCategoryOffset = 12;

}  // namespace

ProgramCommands::ProgramCommands(Session& session, RequestChain& chain, BlockSender& sender, SendQueue& queue)
    : session_(session), chain_(chain), sender_(sender), queue_(queue) {}

void ProgramCommands::Tell(const std::string& text) { session_.hub.ShowStatus(" " + text); }

void ProgramCommands::CopyBlock(ClipboardSlot slot, int index) {
  if (queue_.Running()) return Tell("Busy: the copy waits until the send queue has finished");
  std::string why;
  // A failed copy with no reason stays silent; only a non-empty reason reaches the status line.
  if (!CopyToClipboard(session_, chain_, {slot, index, std::nullopt}, &why) && !why.empty()) Tell(why);
}

void ProgramCommands::PasteBlock(ClipboardSlot slot, int index) {
  if (queue_.Running()) return Tell("Busy: the paste waits until the send queue has finished");
  // An empty clipboard slot does nothing and says nothing.
  if (session_.programClipboards.Empty(slot)) return;
  if (!PasteFromClipboard(session_, sender_, slot, index)) {
    Tell(slot.family == ProgramFamily::Patch ? "No patch is being edited in this view"
                                             : slot.family == ProgramFamily::Rhythm ? "No rhythm set is being edited in this view"
                                                                                    : "Not pasted");
  }
}

void ProgramCommands::CopyProgram(ProgramFamily family) {
  queue_.SetCopyKind(TemporaryCopyKind(family));
  queue_.SendDatas("C", 0);
}

void ProgramCommands::PasteProgram(ProgramFamily family) {
  queue_.SetCopyKind(TemporaryCopyKind(family));
  queue_.SendDatas("P", 0);
}

std::optional<QString> ProgramCommands::RecordName(ClipboardSlot slot) const {
  const Bytes* record = session_.programClipboards.First(slot);
  if (!record) return std::nullopt;
  // Of the blocks only a common block and a rhythm tone begin with a name.
  const bool named = slot.block == kWholeProgram || slot.block == kBlockCommon ||
                     (slot.family == ProgramFamily::Rhythm && slot.block == kBlockRepeat16);
  // A slot holding an unnamed block gives an empty string, which is still a value, unlike the
  // nullopt of an empty slot.
  if (!named) return QString();
  return QString::fromStdString(ProgramRecordName(*record));
}

void ProgramCommands::CopyUserProgram(ProgramFamily family, int index) {
  queue_.SetCopyKind(UserCopyKind(family));
  queue_.SendDatas("C", index);
}

void ProgramCommands::PasteWriteUserProgram(ProgramFamily family, int index) {
  queue_.SetCopyKind(UserCopyKind(family));
  queue_.SendDatas("PW", index);
}

// Differs from PasteProgram only in the copy kind: the user kind (3 for a patch) instead of the
// temporary one (4).
void ProgramCommands::SendToBuffer(ProgramFamily family) {
  queue_.SetCopyKind(UserCopyKind(family));
  queue_.SendDatas("P", 0);
}

bool ProgramCommands::RenameUserProgram(ProgramFamily family, int index, const std::string& name) {
  // Any other length is refused before anything is sent; the name's bytes are written from offset
  // 0 of the common block.
  if (name.size() != kNameLength) return false;
  const ByteView bytes(reinterpret_cast<const Byte*>(name.data()), name.size());
  switch (family) {
    case ProgramFamily::Performance: return sender_.SendUserPerfBlock(index, kBlockCommon, 0, 0, bytes, true);
    case ProgramFamily::Patch: return sender_.SendUserPatchBlock(index, kBlockCommon, 0, 0, bytes, true);
    case ProgramFamily::Rhythm: return sender_.SendUserRhythmBlock(index, kBlockCommon, 0, 0, bytes, true);
  }
  return false;
}

bool ProgramCommands::SetUserPatchCategory(int index, int category) {
  const Bytes byte{static_cast<Byte>(category)};
  // The category goes as a single byte written at kCategoryOffset, just after the name field.
  return sender_.SendUserPatchBlock(index, kBlockCommon, 0, kCategoryOffset, byte, true);
}

void ProgramCommands::Receive(const char* command) { queue_.SendDatas(command, 0); }

}  // namespace brenmar
