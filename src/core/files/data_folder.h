#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace brenmar {

// Where the settings, the start-up images and the user's lists live: --home DIR, else
// $BRENMAR_HOME, else the platform's application data folder.
std::filesystem::path ResolveDataFolder(const std::optional<std::string>& homeOption);

// Creates the folder when missing. Empty on success, else the reason.
std::string EnsureFolder(const std::filesystem::path& folder);

}  // namespace brenmar
