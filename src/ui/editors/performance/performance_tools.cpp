/*
 * Defines the three performance tool windows at staggered default positions 30 pixels apart. The
 * key zone window's page is a shared int made here and captured by its factory, so every key zone
 * window the factory creates shares one page value.
 */
#include "ui/editors/performance/performance_tools.h"

#include <memory>

#include "ui/editors/performance/key_zone_window.h"
#include "ui/editors/performance/midi_filter_window.h"
#include "ui/editors/performance/voice_reserve_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void RegisterPerformanceToolWindows(WindowHost& host, Session& session, RequestChain* chain) {
  // Starts at page 0; the shared_ptr lives as long as the factory that captures it.
  auto page = std::make_shared<int>(0);
  // Opened one below the other, never exactly on top of each other.
  host.Windows().Define({KeyZoneWindow::kName, KeyZoneWindow::kCaption, QSize(1120, 540), QPoint(40, 40),
                         [&session, page] { return new KeyZoneWindow(session, page); }});
  host.Windows().Define({MidiFilterWindow::kName, MidiFilterWindow::kCaption, QSize(860, 420), QPoint(70, 70),
                         [&session, chain] { return new MidiFilterWindow(session, chain); }});
  host.Windows().Define({VoiceReserveWindow::kName, VoiceReserveWindow::kCaption, QSize(380, 600), QPoint(100, 100),
                         [&session] { return new VoiceReserveWindow(session); }});
}

}  // namespace brenmar
