// The XV data files: recognised by length, checked, stored into the images in each view, and
// their program names read (brenmar-cli info, the bank name tables).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "check.h"
#include "core/banks/bank_names.h"
#include "core/files/data_files.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace {

using namespace brenmar;

// Images that keep a known pattern between runs: a load writes its slice, which is checked
// and then put back, so a refused file can be checked for having changed nothing.
struct Images {
  MemoryImages images;
  MemoryImages pattern;
  Images() {
    for (Bytes* image : {&pattern.BuffImage, &pattern.UserImage}) {
      for (std::size_t i = 0; i < image->size(); ++i) (*image)[i] = static_cast<Byte>((i * 31 + 7) & 0x7F);
    }
    images = pattern;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Images state;
  static BankNameTables names;
  const ByteView bytes(data, size);
  const FileKind* kind = FileKindByLength(size);
  // The view matters only to the single patch and rhythm files; the others go through once.
  const bool viewMatters = kind && (kind->id == FileKindId::SinglePatch || kind->id == FileKindId::SingleRhythm);
  for (const Mode mode : {Mode::Performance, Mode::Patch, Mode::Rhythm}) {
    if (mode != Mode::Performance && !viewMatters) break;
    EditContext context;
    context.EditMode = mode;
    context.CurrentPart = size % 32;
    const LoadResult result = ApplyDataFile(bytes, state.images, context);
    FUZZ_CHECK(result.loaded == result.error.empty());
    FUZZ_CHECK(state.images.BuffImage.size() == kBuffImageSize && state.images.UserImage.size() == kUserImageSize);
    if (!result.loaded) {
      // Only a file of a known length gets as far as touching anything.
      if (kind) FUZZ_CHECK(state.images.BuffImage == state.pattern.BuffImage && state.images.UserImage == state.pattern.UserImage);
      continue;
    }
    FUZZ_CHECK(kind && result.kind == kind->id);
    const auto slice = SliceFor(kind->id, context);
    FUZZ_CHECK(slice && slice->length == size);
    Bytes& image = state.images.Of(slice->image);
    FUZZ_CHECK(std::memcmp(image.data() + slice->offset, data, size) == 0);
    if (kind->id == FileKindId::UserData) names.ReadUserNames(state.images);
    const Bytes& original = state.pattern.Of(slice->image);
    std::copy_n(original.begin() + static_cast<std::ptrdiff_t>(slice->offset), size,
                image.begin() + static_cast<std::ptrdiff_t>(slice->offset));
  }
  if (kind) {
    for (const ProgramNameGroup& group : DataFileProgramNames(kind->id, bytes)) {
      for (const std::string& name : group.names) {
        FUZZ_CHECK(name.size() <= kNameLength);
        for (const char c : name) FUZZ_CHECK(c >= 32 && c < 127);
      }
    }
  }
  return 0;
}
