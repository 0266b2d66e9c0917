#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// The names of the ports last enabled. The settings file keeps list positions only; a device
// plugged into another socket moves in the list, and its name finds it again.
struct PortNames {
  std::string input;
  std::string output;
  std::string keyboard;

  std::string ToText() const;
  static PortNames FromText(std::string_view text);
};

inline constexpr std::string_view kPortNamesFileName = "brenmar-ports.ini";

// A missing file gives empty names. A file that cannot be read or is not as WritePortNames
// makes it (no [Ports] line first, a line that names no port) gives empty names too; it is
// kept aside as .bad and *warning says so.
PortNames ReadPortNames(const std::filesystem::path& folder, std::string* warning = nullptr);
// Atomic. Empty on success, else the reason.
std::string WritePortNames(const std::filesystem::path& folder, const PortNames& names);

// The list position to open: the stored one while it still holds the remembered name (or no
// name is remembered), else the first entry of that name, else the stored position unchanged.
int ResolvePortIndex(int storedIndex, const std::string& storedName, const std::vector<std::string>& names);

}  // namespace brenmar
