#pragma once

namespace brenmar {

class MainWindow;
class RequestChain;
struct Session;

// Gives the main window the Performance view: the performance window `D_Perform` and the part
// list `D_PartList`. `chain` fetches their data (null: no link, the windows show the image).
void RegisterPerformanceWindows(MainWindow& main, Session& session, RequestChain* chain);

}  // namespace brenmar
