#pragma once

namespace brenmar {

class ChildWindows;
class RequestChain;
struct Session;
class WindowHost;

// Gives the host the patch common editor: the patch window `F_Patch`, "Patch Common
// Output" `F_ComOut`, "Patch Matrix Control" `F_PchMatrix` and "Tone Mix Table" `F_TMT`, and
// switches the tone side of the Patch view (`E_Tone` or `G_Partial`) with the patch structure.
// `chain` fetches their data (null: no link, the windows show the image).
void RegisterPatchCommonWindows(WindowHost& host, Session& session, RequestChain* chain);

// What the Patch view hears from the core, on its own: with the patch window loaded in Patch
// mode, a change to "MULTI-PARTIAL" hides `E_Tone` and shows `G_Partial`, back to "4-TONES" the
// other way round with tone 1 selected; a patch selected by number shows its number on the patch
// window. Whoever listened to these before still hears them.
void InstallPatchViewHooks(ChildWindows& windows, Session& session);

}  // namespace brenmar
