#pragma once

#include <filesystem>

#include "core/files/settings.h"

namespace brenmar {

class RequestChain;
struct Session;
class WindowHost;

// Gives the host the System window `A_SYS` and its part scale tune window. `chain`
// fetches their data on activation (null: no link, the windows show the image only).
void RegisterSystemWindows(WindowHost& host, Session& session, RequestChain* chain);

// "&Expansion Boards" opens the "Expansion Boards Setup" dialog modally over these settings.
void RegisterExpansionBoardDialog(WindowHost& host, Session& session, Settings& settings,
                                  const std::filesystem::path& dataFolder);

}  // namespace brenmar
