#pragma once

namespace brenmar {

class ChildWindows;
struct Session;
class WindowHost;

// Gives the host the wave selector, `W_WaveSel`; the patch and rhythm pages open it
// (ShowPatchPage 50, ShowRhythmPage 50 and 51) after telling the edit context what it edits.
void RegisterWaveSelector(WindowHost& host, Session& session);
// The same definition in any set of child windows.
void DefineWaveSelector(ChildWindows& windows, Session& session);

}  // namespace brenmar
