#pragma once

namespace brenmar {

class MainWindow;
class RequestChain;
struct Session;

// Gives the main window the performance's keyboard zone (`D_KeyZone`), MIDI filter
// (`D_MidiFilter`) and voice reserve (`D_Voices`) windows. `chain` fetches the MIDI filters on
// activation (null: no link, the windows show the image only). The zone window's page is kept
// here, so it outlives the window.
void RegisterPerformanceToolWindows(MainWindow& main, Session& session, RequestChain* chain);

}  // namespace brenmar
