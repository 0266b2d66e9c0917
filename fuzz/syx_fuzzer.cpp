// .syx files from other librarians: split into frames, checked, and the good data sets stored
// into the images by address. Whatever the bytes, a file with nothing usable changes nothing,
// and every data set counted as stored is in the images where its address says.

#include <cstddef>
#include <cstdint>

#include "check.h"
#include "core/files/syx_files.h"
#include "core/memory/block_decoder.h"

namespace {

using namespace brenmar;

struct Images {
  MemoryImages images;
  MemoryImages pattern;
  Images() {
    for (Bytes* image : {&pattern.BuffImage, &pattern.UserImage}) {
      for (std::size_t i = 0; i < image->size(); ++i) (*image)[i] = static_cast<Byte>((i * 29 + 3) & 0x7F);
    }
    images = pattern;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Images state;
  const ByteView bytes(data, size);
  const SyxLoadResult result = ApplySyx(bytes, state.images);
  const SyxContents& c = result.contents;
  FUZZ_CHECK(result.loaded == result.error.empty());
  FUZZ_CHECK(c.otherFrames >= 0 && c.badChecksum >= 0 && c.truncated >= 0 && c.strayBytes >= 0);
  FUZZ_CHECK(static_cast<std::size_t>(result.stored + result.unplaced) == c.dataSets.size() || !result.loaded);
  FUZZ_CHECK(!result.Summary().empty());
  if (!result.loaded) {
    FUZZ_CHECK(result.stored == 0);
    FUZZ_CHECK(state.images.BuffImage == state.pattern.BuffImage && state.images.UserImage == state.pattern.UserImage);
    return 0;
  }
  // The last data set for each place wins; the last one of all is certainly there.
  for (auto it = c.dataSets.rbegin(); it != c.dataSets.rend(); ++it) {
    const auto location = ResolveAddress(it->address);
    if (!location) continue;
    const int room = BlockOf(location->ref).size - location->offset;
    const std::size_t length = std::min(it->data.size(), static_cast<std::size_t>(room));
    FUZZ_CHECK(GetBlockBytes(state.images, location->ref, location->offset, length) ==
               Bytes(it->data.begin(), it->data.begin() + static_cast<std::ptrdiff_t>(length)));
    break;
  }
  state.images = state.pattern;
  return 0;
}
