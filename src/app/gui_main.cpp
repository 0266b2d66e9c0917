#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <string>
#include <vector>

#include "midi/combined_provider.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/palette.h"
#include "ui/shell/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brenmar");
  QApplication::setApplicationVersion(BRENMAR_VERSION);

  // argv rather than arguments(): QApplication has taken out its own options by now, and the
  // names left are still the bytes the system gave, whatever their encoding.
  QString error;
  const auto options = brenmar::ParseStartupOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "brenmar: %s\nusage: brenmar [--home DIR] [--no-splash] [--palette dark|light] [--screenshot DIR] [FILE]\n",
                 qPrintable(error));
    return 2;
  }
  if (!options->palette.isEmpty()) brenmar::ApplyNamedPalette(options->palette);

  // ---- MIDI port provider -------------------------------------------------------------------
  // The one place where the program chooses its MIDI backends: the built-in "Virtual XV-5080"
  // first (the default when no port is set), then every port RtMidi finds. One scheduler on the
  // user-interface thread runs the link's timers, the output pacing and the built-in instrument.
  brenmar::QtScheduler scheduler;
  brenmar::StandardPorts ports = brenmar::MakeStandardPorts(scheduler);
  // The built-in instrument starts as a freshly initialised one would, not as empty memory.
  ports.virtualPorts->Instrument().FillFactory();
  // -------------------------------------------------------------------------------------------

  brenmar::Program program(*options, *ports.provider, scheduler);
  if (!program.Start()) return 1;
  const int code = QApplication::exec();
  return code;
}
