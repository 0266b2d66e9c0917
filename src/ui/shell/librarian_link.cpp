#include "ui/shell/librarian_link.h"

#include <algorithm>

#include "core/editing/session.h"
#include "core/link/note_names.h"

namespace brenmar {

namespace {

constexpr const char* kNotConnected = "not connected yet";

bool NotConnected(std::string* why) {
  if (why) *why = kNotConnected;
  return false;
}

}  // namespace

std::vector<Bytes> LibrarianLink::ClipboardRecords(LibraryKind kind) const {
  switch (kind) {
    case LibraryKind::Patch: return patches_;
    case LibraryKind::RhythmTone: return rhythmTones_;
    case LibraryKind::Mfx: {
      std::vector<Bytes> records;
      for (const MfxRecord& record : session_.clipboards.mfx) records.emplace_back(record.begin(), record.end());
      return records;
    }
  }
  return {};
}

void LibrarianLink::SetClipboard(LibraryKind kind, std::vector<Bytes> records) {
  const std::size_t size = FormatOf(kind).recordSize;
  records.erase(std::remove_if(records.begin(), records.end(), [size](const Bytes& r) { return r.size() != size; }),
                records.end());
  switch (kind) {
    case LibraryKind::Patch: patches_ = std::move(records); break;
    case LibraryKind::RhythmTone: rhythmTones_ = std::move(records); break;
    case LibraryKind::Mfx: {
      session_.clipboards.mfx.clear();
      for (const Bytes& bytes : records) {
        MfxRecord record{};
        std::copy(bytes.begin(), bytes.end(), record.begin());
        session_.clipboards.mfx.push_back(record);
      }
      break;
    }
  }
}

bool LibrarianLink::FetchCurrent(LibraryKind, std::function<void(const Bytes&)>, std::string* why) {
  return NotConnected(why);
}

bool LibrarianLink::SendPatch(ByteView, PatchPiece, int, int, std::string* why) { return NotConnected(why); }

bool LibrarianLink::SendRhythmTone(ByteView, std::string* why) { return NotConnected(why); }

bool LibrarianLink::SendMfx(ByteView, std::string* why) { return NotConnected(why); }

std::string LibrarianLink::CurrentKeyName() const { return NoteName(session_.edit.CurrentKey + 21); }

}  // namespace brenmar
