#pragma once

#include <filesystem>
#include <string>

#include "core/files/settings.h"

namespace brenmar {

struct Session;

// Start-up: the internal wave names (int_waves.txt in the data folder, when there) and every
// bank name table. Empty when all went well, else the messages to show; what could be read
// is in place either way.
std::string LoadNameTables(Session& session, const std::filesystem::path& dataFolder, const Settings& settings);

}  // namespace brenmar
