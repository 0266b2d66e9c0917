#pragma once

#include <functional>
#include <vector>

#include "ui/widgets/child_windows.h"
#include "ui/widgets/edit_menu.h"

namespace brenmar {

class ChildWindows;
class EditHistory;
class ProgramCommands;
class RequestChain;
struct Session;
class WindowHost;

// What the rhythm windows ask of the program around them.
struct RhythmWindowHooks {
  std::function<void(int code)> showPage;  // ShowRhythmPage
  std::function<void()> write;             // write the rhythm set to user memory
  ProgramCommands* commands = nullptr;     // copy, paste and receive; none: those do nothing
  EditHistory* history = nullptr;          // COMPARE; none: no such button
};

// The rhythm tone Edit menu of the "Send Level" window ("&Copy Tone Key", "&Paste Tone Key"):
// the rhythm tone of the current key, whole.
EditMenuItems RhythmToneEditMenu(ProgramCommands& commands, Session& session);

// The rhythm editor's windows: the rhythm window, common output, tone overview, the detail
// windows and the parameter mix. Windows opened by name (effects, the mix, the bank list) are
// shown in `windows`.
std::vector<ChildWindowDef> RhythmWindowDefs(Session& session, RequestChain* chain, ChildWindows& windows,
                                             RhythmWindowHooks hooks);
// Shows the number of a newly selected rhythm set in the rhythm window, if it is loaded.
void InstallRhythmViewHooks(ChildWindows& windows, Session& session);
void RegisterRhythmWindows(WindowHost& host, Session& session, RequestChain* chain);

}  // namespace brenmar
