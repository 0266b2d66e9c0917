#pragma once

namespace brenmar {

class ChildWindows;
class RequestChain;
struct Session;
class WindowHost;

// Gives the host the six envelope windows: E_PIT, E_TVF, E_TVA for the current patch
// tone and R_PIT, R_TVF, R_TVA for the current rhythm key. `chain` fetches the tone each shows
// (null: no link, the windows show the image).
void RegisterEnvelopeWindows(WindowHost& host, Session& session, RequestChain* chain);
// The same definitions in any set of child windows.
void DefineEnvelopeWindows(ChildWindows& windows, Session& session, RequestChain* chain);

}  // namespace brenmar
