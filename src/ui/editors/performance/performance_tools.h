#pragma once

namespace brenmar {

class RequestChain;
struct Session;
class WindowHost;

// Gives the host the performance's keyboard zone (`D_KeyZone`), MIDI filter
// (`D_MidiFilter`) and voice reserve (`D_Voices`) windows. `chain` fetches the MIDI filters on
// activation (null: no link, the windows show the image only). The zone window's page is kept
// here, so it outlives the window.
void RegisterPerformanceToolWindows(WindowHost& host, Session& session, RequestChain* chain);

}  // namespace brenmar
