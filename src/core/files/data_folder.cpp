/*
 * Chooses the folder the program keeps its files in, from a fixed order of sources, and creates it
 * when needed. An empty option or an empty environment variable counts as unset, so the next
 * source is tried.
 */
#include "core/files/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace brenmar {

namespace fs = std::filesystem;

fs::path ResolveDataFolder(const std::optional<std::string>& homeOption) {
  if (homeOption && !homeOption->empty()) return fs::path(*homeOption);
  if (const char* env = std::getenv("BRENMAR_HOME"); env && *env) return fs::path(env);
#if defined(_WIN32)
  if (const char* appData = std::getenv("APPDATA"); appData && *appData) return fs::path(appData) / "Brenmar";
#elif defined(__APPLE__)
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / "Library" / "Application Support" / "Brenmar";
#else
  if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) return fs::path(dataHome) / "brenmar";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "brenmar";
#endif
  // Used only when no option or variable is set, so the result depends on the working directory at
  // the time of the call.
  return fs::current_path() / "brenmar-data";
}

std::string EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return {};
  fs::create_directories(folder, ec);
  if (ec) return "cannot create the data folder " + folder.string() + ": " + ec.message();
  return {};
}

}  // namespace brenmar
