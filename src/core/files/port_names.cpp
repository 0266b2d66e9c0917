/*
 * Keeps the names of the enabled input, output and keyboard ports in a small INI-style text file,
 * and uses them to find a port again when its list position moves. ToText writes a [Ports] header
 * and three key lines. NamesProblem checks a read file against that shape before FromText parses
 * it, and a file that fails is set aside. ResolvePortIndex matches a remembered name against the
 * current list.
 */
#include "core/files/port_names.h"

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

constexpr std::size_t kMaxFileBytes = 16 * 1024;

// A name holding a line break would break the file's structure.
std::string OneLine(const std::string& name) {
  std::string out;
  // Each CR or LF becomes a space, so a written name always stays on its key's line.
  for (char c : name) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

// Why a text is not a port-name file as WritePortNames makes it; empty when it is one. Empty
// lines are allowed, and so is an empty file.
std::string NamesProblem(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return "it is not a text file";
  bool header = false;
  int number = 0;
  for (const std::string_view line : SplitLines(text)) {
    ++number;
    if (line.empty()) continue;
    if (!header) {
      if (line != "[Ports]") return "line " + std::to_string(number) + " is not [Ports]";
      header = true;
      continue;
    }
    // A line with no '=' gives a key as long as the line, which the size check catches.
    const std::string_view key = line.substr(0, line.find('='));
    if (key.size() == line.size() || (key != "in" && key != "out" && key != "keyboard")) {
      return "line " + std::to_string(number) + " names no port";
    }
  }
  return {};
}

}  // namespace

std::string PortNames::ToText() const {
  return "[Ports]\r\nin=" + OneLine(input) + "\r\nout=" + OneLine(output) + "\r\nkeyboard=" + OneLine(keyboard) + "\r\n";
}

PortNames PortNames::FromText(std::string_view text) {
  PortNames names;
  for (const std::string_view line : SplitLines(text)) {
    const std::size_t eq = line.find('=');
    // FromText makes no checks of its own: it ignores lines without '=' and unknown keys, and a
    // later line with the same key wins.
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string value(line.substr(eq + 1));
    if (key == "in") names.input = value;
    if (key == "out") names.output = value;
    if (key == "keyboard") names.keyboard = value;
  }
  return names;
}

PortNames ReadPortNames(const std::filesystem::path& folder, std::string* warning) {
  const auto path = folder / kPortNamesFileName;
  const ReadResult read = ReadWholeFile(path, kMaxFileBytes);
  if (read.missing) return {};
  const std::string text = read.bytes ? std::string(read.bytes->begin(), read.bytes->end()) : std::string();
  // A read failure and a malformed file take the same path: both are set aside and give empty
  // names.
  const std::string problem = read.bytes ? NamesProblem(text) : read.error;
  if (problem.empty()) return PortNames::FromText(text);
  const auto aside = SetFileAside(path);
  if (warning) {
    *warning = "The port names file " + path.string() + " could not be used (" + problem +
               "); the ports are found by their places in the lists" +
               (aside.empty() ? std::string(".") : " and the file was kept as " + aside.filename().string() + ".");
  }
  return {};
}

std::string WritePortNames(const std::filesystem::path& folder, const PortNames& names) {
  return WriteFileAtomically(folder / kPortNamesFileName, names.ToText());
}

int ResolvePortIndex(int storedIndex, const std::string& storedName, const std::vector<std::string>& names) {
  // With no remembered name, the stored position is returned even when it is outside the list.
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
