// presetmfx.dat: a file in the data folder the user may replace, checked before any of its
// bytes can be sent to the instrument.

#include <cstddef>
#include <cstdint>

#include "check.h"
#include "core/editing/effect_clipboards.h"
#include "core/files/mfx_preset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenmar;
  const ByteView bytes(data, size);
  const bool good = CheckMfxPresets(bytes).empty();
  FUZZ_CHECK(!good || size == kMfxPresetFileSize);
  MfxPresetTable table;
  if (good) table.records.assign(bytes.begin(), bytes.end());
  // Only checked records are used; every byte they hand out is fit for a data set.
  for (int type = -1; type <= kMfxTypeCount; ++type) {
    const ByteView params = table.Params(type);
    FUZZ_CHECK(params.empty() || (good && params.size() == kMfxParamBytes && type >= 0 && type < kMfxTypeCount));
    for (const Byte b : params) FUZZ_CHECK(b <= 0x7F);
  }
  return 0;
}
