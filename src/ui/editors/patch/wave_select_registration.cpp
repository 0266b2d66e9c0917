#include "ui/editors/patch/wave_select_registration.h"

#include <algorithm>

#include "ui/editors/patch/wave_select_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void DefineWaveSelector(ChildWindows& windows, Session& session) {
  const std::vector<ChildWindowDef> standard = StandardChildWindows();
  const auto it = std::find_if(standard.begin(), standard.end(),
                               [](const ChildWindowDef& d) { return d.name == WaveSelectWindow::kName; });
  ChildWindowDef def = it != standard.end() ? *it
                                            : ChildWindowDef{WaveSelectWindow::kName, WaveSelectWindow::kTitle,
                                                             QSize(), QPoint(200, 60), {}};
  // Room for a few columns of names and the eleven category panels without scrolling.
  def.size = def.size.expandedTo(QSize(760, 560));
  def.contents = [&session] { return new WaveSelectWindow(session); };
  windows.Define(std::move(def));
}

void RegisterWaveSelector(WindowHost& host, Session& session) { DefineWaveSelector(host.Windows(), session); }

}  // namespace brenmar
