#include "ui/editors/patch/wave_select_registration.h"

#include "ui/editors/patch/wave_select_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void DefineWaveSelector(ChildWindows& windows, Session& session) {
  // Room for a few columns of names and the eleven category panels without scrolling.
  windows.Define(
      WithContents(WaveSelectWindow::kName, QSize(760, 560), [&session] { return new WaveSelectWindow(session); }));
}

void RegisterWaveSelector(WindowHost& host, Session& session) { DefineWaveSelector(host.Windows(), session); }

}  // namespace brenmar
