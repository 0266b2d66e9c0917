// collection-user.txt: the user's tags, notes and favourites beside the collection, read at
// every start and written back after each change.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "core/collection/collection_user_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenmar;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CollectionUserRead read = ParseCollectionUserText(text);
  FUZZ_CHECK(read.badLines >= 0);
  // What was read is written so that it reads back whole, with no line lost: no note or tag can
  // break the file's lines.
  const std::string written = CollectionUserText(read.data);
  const CollectionUserRead again = ParseCollectionUserText(written);
  FUZZ_CHECK(again.badLines == 0);
  FUZZ_CHECK(again.data == read.data);
  return 0;
}
