#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/librarians/librarian_services.h"

namespace brenmar {

class SendQueue;
struct Session;

// The librarians' link to the program: the clipboards they share with the editors (the whole-
// patch and rhythm tone slots, the MFX window's clipboard), the fetch of what is being edited
// and the send pop-ups, all through the send queue.
class LibrarianLink : public LibrarianServices {
 public:
  LibrarianLink(Session& session, SendQueue& queue) : session_(session), queue_(queue) {}

  std::vector<Bytes> ClipboardRecords(LibraryKind kind) const override;
  void SetClipboard(LibraryKind kind, std::vector<Bytes> records) override;
  bool FetchCurrent(LibraryKind kind, std::function<void(const Bytes& record)> arrived, std::string* why) override;
  bool SendPatch(ByteView record, PatchPiece piece, int fromTone, int toTone, std::string* why) override;
  bool SendRhythmTone(ByteView record, std::string* why) override;
  bool SendMfx(ByteView record, std::string* why) override;
  bool SendProgram(ProgramFamily family, ByteView unit, std::string* why) override;
  bool Sending() const override;
  std::string CurrentKeyName() const override;

 private:
  // Sends `steps` through the queue; `why` gets the reason when there are none or it is busy.
  bool Send(std::vector<SentBlock> steps, std::string name, const char* noTarget, std::string* why);

  Session& session_;
  SendQueue& queue_;
};

}  // namespace brenmar
