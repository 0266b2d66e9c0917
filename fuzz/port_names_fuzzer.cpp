// brenmar-ports.ini: the names of the ports last used, read, written back and matched against
// the port lists.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "core/common/text.h"
#include "core/files/port_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenmar;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PortNames names = PortNames::FromText(text);
  // Written once, the file reads back as itself: no name can break its lines.
  const std::string written = names.ToText();
  const PortNames again = PortNames::FromText(written);
  FUZZ_CHECK(again.ToText() == written);
  FUZZ_CHECK(SplitLines(written).size() == 4);

  // The file's lines doubling as a port list: the index found is in the list or the stored one.
  std::vector<std::string> list;
  for (const std::string_view line : SplitLines(text)) list.emplace_back(line);
  const int stored = size > 0 ? static_cast<int>(data[0]) - 8 : 0;
  for (const std::string* name : {&names.input, &names.output, &names.keyboard}) {
    const int index = ResolvePortIndex(stored, *name, list);
    FUZZ_CHECK(index == stored || (index >= 0 && static_cast<std::size_t>(index) < list.size() && list[static_cast<std::size_t>(index)] == *name));
  }
  return 0;
}
