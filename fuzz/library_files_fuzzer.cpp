// Library files and the librarians' list files: whatever a user drops on a librarian or leaves
// in the data folder.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "core/files/library_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenmar;
  const ByteView bytes(data, size);
  for (const LibraryKind kind : kAllLibraryKinds) {
    if (!CheckLibraryBytes(kind, bytes).empty()) continue;
    // A file taken is whole records of bytes fit for the instrument, nothing more or less.
    const auto records = SplitLibraryRecords(kind, bytes);
    FUZZ_CHECK(!records.empty() && records.size() * FormatOf(kind).recordSize == size);
    for (const Bytes& record : records) {
      FUZZ_CHECK(record.size() == FormatOf(kind).recordSize && AllSevenBit(record));
      FUZZ_CHECK(LibraryRecordName(kind, record).size() == FormatOf(kind).nameLength);
    }
  }
  // A list file written once reads back as itself.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string written = LibraryListText(ParseLibraryList(text));
  FUZZ_CHECK(LibraryListText(ParseLibraryList(written)) == written);
  return 0;
}
