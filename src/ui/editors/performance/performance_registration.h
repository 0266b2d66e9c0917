#pragma once

namespace brenmar {

class ChildWindows;
class RequestChain;
struct Session;
class WindowHost;

// Gives the host the Performance view: the performance window `D_Perform` and the part
// list `D_PartList`. `chain` fetches their data (null: no link, the windows show the image).
void RegisterPerformanceWindows(WindowHost& host, Session& session, RequestChain* chain);
// The performance window's number and name follow every selection of a performance.
void InstallPerformanceViewHooks(ChildWindows& windows, Session& session);

}  // namespace brenmar
