#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/librarians/librarian_services.h"

namespace brenmar {

struct Session;

// The librarians' link to the program: the clipboards they share with the editors. The MFX
// librarian uses the MFX window's clipboard; the patch and rhythm tone librarians keep their
// records here. Fetching the current patch or rhythm tone and the send pop-ups are not connected
// to the instrument yet: they say so.
class LibrarianLink : public LibrarianServices {
 public:
  explicit LibrarianLink(Session& session) : session_(session) {}

  std::vector<Bytes> ClipboardRecords(LibraryKind kind) const override;
  void SetClipboard(LibraryKind kind, std::vector<Bytes> records) override;
  bool FetchCurrent(LibraryKind kind, std::function<void(const Bytes& record)> arrived, std::string* why) override;
  bool SendPatch(ByteView record, PatchPiece piece, int fromTone, int toTone, std::string* why) override;
  bool SendRhythmTone(ByteView record, std::string* why) override;
  bool SendMfx(ByteView record, std::string* why) override;
  std::string CurrentKeyName() const override;

 private:
  Session& session_;
  std::vector<Bytes> patches_;
  std::vector<Bytes> rhythmTones_;
};

}  // namespace brenmar
