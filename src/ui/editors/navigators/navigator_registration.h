#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "ui/widgets/child_windows.h"

namespace brenmar {

class ProgramCommands;
class RequestChain;
struct Session;
class WindowHost;

// What the navigators ask of the program around them.
struct NavigatorHooks {
  std::function<void(int code)> showPatchPage;   // ShowPatchPage
  std::function<void(int code)> showRhythmPage;  // ShowRhythmPage
  std::function<void(std::size_t length)> write;  // the Write dialog for a unit of that length
  ProgramCommands* commands = nullptr;            // Edit menus and receives; none: they do nothing
};

// The patch navigator `N_Patch` and the rhythm navigator `N_Rhythm`, each with the Edit menu of
// its tone (the patch tone; the rhythm tone of the current key).
std::vector<ChildWindowDef> NavigatorWindowDefs(Session& session, RequestChain* chain, NavigatorHooks hooks);

// In Performance mode a change of the patch structure lays the patch navigator out, if it is
// loaded. Whoever listened to the structure before still hears it.
void InstallNavigatorHooks(ChildWindows& windows, Session& session);

void RegisterNavigators(WindowHost& host, Session& session, RequestChain* chain);

}  // namespace brenmar
