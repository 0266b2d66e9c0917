#pragma once

#include <functional>
#include <vector>

#include <QString>

#include "ui/widgets/child_windows.h"
#include "ui/widgets/edit_menu.h"

namespace brenmar {

class ProgramCommands;
class RequestChain;
struct Session;
class WindowHost;

// What the tone windows ask of the program: a patch page by its ShowPatchPage code.
using OpenPatchPage = std::function<void(int code)>;

// The child windows of the patch tone editor (`E_Tone`, `E_TonePar`, `E_Send`, `E_CntSw`,
// `E_LFO`, `G_Partial`, `G_Split`) with their contents, at the standard sizes and places.
std::vector<ChildWindowDef> ToneWindowDefs(Session& session, RequestChain* chain, OpenPatchPage openPage);

// The tone Edit menu ("&Copy Tone", "&Paste Tone"): the current tone of the edited patch, whole.
EditMenuItems ToneEditMenu(ProgramCommands& commands, Session& session);

// Defines them in the host; their page links go to the host's ShowPatchPage.
void RegisterToneWindows(WindowHost& host, Session& session, RequestChain* chain);

}  // namespace brenmar
