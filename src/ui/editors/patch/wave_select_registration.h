#pragma once

namespace brenmar {

class ChildWindows;
class MainWindow;
struct Session;

// Gives the main window the wave selector, `W_WaveSel`; the patch and rhythm pages open it
// (ShowPatchPage 50, ShowRhythmPage 50 and 51) after telling the edit context what it edits.
void RegisterWaveSelector(MainWindow& main, Session& session);
// The same definition in any set of child windows.
void DefineWaveSelector(ChildWindows& windows, Session& session);

}  // namespace brenmar
