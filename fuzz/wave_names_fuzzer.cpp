// int_waves.txt: the user's list of internal wave names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "check.h"
#include "core/editing/wave_names.h"

namespace {

std::vector<std::string> FourDigitNumbers() {
  std::vector<std::string> numbers(brenmar::kInternalWaveCount + 1);
  for (int n = 1; n <= brenmar::kInternalWaveCount; ++n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    numbers[static_cast<std::size_t>(n)] = text;
  }
  return numbers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenmar;
  static const IntWaveNames built;
  static const std::vector<std::string> numbers = FourDigitNumbers();
  IntWaveNames names = built;
  const std::string error = names.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  // A list of k lines can only touch waves 1..k; beyond them one check stands for the rest.
  const int lines = 1 + static_cast<int>(std::count(data, data + size, '\n'));
  for (int n = 0; n <= kInternalWaveCount + 1; n = n <= lines ? n + 1 : std::max(n + 1, kInternalWaveCount)) {
    const std::string name = names.NameOf(n);
    if (!error.empty()) FUZZ_CHECK(name == built.NameOf(n));  // a refused list changes nothing
    if (n < 1 || n > kInternalWaveCount) continue;
    // Every wave shows its own number, then at most a short printable name.
    FUZZ_CHECK(name.compare(0, 4, numbers[static_cast<std::size_t>(n)]) == 0);
    FUZZ_CHECK(name.size() <= 4 + 1 + 40);
    for (const char c : name) FUZZ_CHECK(c >= 32 && c <= 126);
  }
  return 0;
}
