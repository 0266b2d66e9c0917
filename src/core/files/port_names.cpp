#include "core/files/port_names.h"

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024;

// A name holding a line break would break the file's structure.
std::string OneLine(const std::string& name) {
  std::string out;
  for (char c : name) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

}  // namespace

std::string PortNames::ToText() const {
  return "[Ports]\r\nin=" + OneLine(input) + "\r\nout=" + OneLine(output) + "\r\nkeyboard=" + OneLine(keyboard) + "\r\n";
}

PortNames PortNames::FromText(std::string_view text) {
  PortNames names;
  for (const std::string_view line : SplitLines(text)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string value(line.substr(eq + 1));
    if (key == "in") names.input = value;
    if (key == "out") names.output = value;
    if (key == "keyboard") names.keyboard = value;
  }
  return names;
}

PortNames ReadPortNames(const std::filesystem::path& folder) {
  const ReadResult read = ReadWholeFile(folder / kPortNamesFileName, kMaxFileBytes);
  if (!read.bytes) return {};
  return PortNames::FromText(std::string(read.bytes->begin(), read.bytes->end()));
}

std::string WritePortNames(const std::filesystem::path& folder, const PortNames& names) {
  return WriteFileAtomically(folder / kPortNamesFileName, names.ToText());
}

int ResolvePortIndex(int storedIndex, const std::string& storedName, const std::vector<std::string>& names) {
  if (storedName.empty()) return storedIndex;
  if (storedIndex >= 0 && static_cast<std::size_t>(storedIndex) < names.size() &&
      names[static_cast<std::size_t>(storedIndex)] == storedName) {
    return storedIndex;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == storedName) return static_cast<int>(i);
  }
  return storedIndex;
}

}  // namespace brenmar
