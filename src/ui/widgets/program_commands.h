#pragma once

#include <optional>

#include <QString>

#include "core/editing/program_clipboards.h"

namespace brenmar {

class BlockSender;
class RequestChain;
class SendQueue;
struct Session;

// What the editor windows' Edit menus and Receive buttons do, in one place: blocks are copied
// and pasted at once, whole programs and receives go through the send queue. A command that
// has nothing to act on says why in the status bar.
class ProgramCommands {
 public:
  ProgramCommands(Session& session, RequestChain& chain, BlockSender& sender, SendQueue& queue);

  SendQueue& Queue() { return queue_; }

  // A block of the program being edited (a part, a tone, the TMT, a rhythm tone, …).
  void CopyBlock(ClipboardSlot slot, int index);
  void PasteBlock(ClipboardSlot slot, int index);
  // The program being edited, whole, through the send queue.
  void CopyProgram(ProgramFamily family);
  void PasteProgram(ProgramFamily family);
  // The name of the slot's first record (its first 12 characters, trailing blanks dropped), or
  // nothing when the slot is empty.
  std::optional<QString> RecordName(ClipboardSlot slot) const;
  // The bank lists' commands on user program `index` (copy kinds 1, 3, 5), through the send
  // queue: copy it whole, paste the whole-program clipboard into it ("Paste + Write"), or paste
  // the clipboard into the program being edited ("Send To Buffer").
  void CopyUserProgram(ProgramFamily family, int index);
  void PasteWriteUserProgram(ProgramFamily family, int index);
  void SendToBuffer(ProgramFamily family);
  // Renames user program `index` on the instrument; looped back, the user image, the name
  // tables and the bank lists take it too. `name` is the 12-character field.
  bool RenameUserProgram(ProgramFamily family, int index, const std::string& name);
  // The category byte of user patch `index`, the same way.
  bool SetUserPatchCategory(int index, int category);
  // A receive command of the send queue ("RWPF", "RAPR", "RAPTCM", "RAPTCP", "RARM", …).
  void Receive(const char* command);

 private:
  void Tell(const std::string& text);

  Session& session_;
  RequestChain& chain_;
  BlockSender& sender_;
  SendQueue& queue_;
};

}  // namespace brenmar
