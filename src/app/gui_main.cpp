#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QMessageBox>

#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "app/interrupt_watch.h"
#include "core/common/version.h"
#include "core/files/command_line.h"
#include "midi/combined_provider.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/palette.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/first_paint.h"

namespace {

constexpr const char* kUsage =
    "usage: brenmar [OPTION]... [FILE]\n"
    "Editor and librarian for the XV-5080 synthesizer module.\n"
    "\n"
    "  FILE                  an XV data file to load once the program has started\n"
    "  --home DIR            keep the settings, images and libraries in DIR\n"
    "  --no-splash           start without the splash picture\n"
    "  --palette dark|light  use a dark or light palette instead of the desktop's\n"
    "  --screenshot DIR      draw every window into PNG pictures in DIR, then close\n"
    "  -h, --help            print this and exit\n"
    "  -v, --version         print the version and exit\n"
    "\n"
    "Without MIDI hardware the program talks to its built-in Virtual XV-5080.\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before the application object exists: it needs a display, and these do not.
  switch (brenmar::FindInfoRequest(std::vector<std::string>(argv + 1, argv + argc))) {
    case brenmar::InfoRequest::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case brenmar::InfoRequest::Version:
      std::fputs(brenmar::VersionLine("brenmar").c_str(), stdout);
      return 0;
    case brenmar::InfoRequest::None:
      break;
  }

  // ---- MIDI port provider -------------------------------------------------------------------
  // The one place where the program chooses its MIDI backends: the built-in "Virtual XV-5080"
  // first (the default when no port is set), then every port RtMidi finds. One scheduler on the
  // user-interface thread runs the link's timers, the output pacing and the built-in instrument;
  // it starts no timer before the event loop runs.
  brenmar::QtScheduler scheduler;
  // The providers and the built-in instrument with its memory need no display: they are made on
  // a second thread while the application object connects to one, which is most of the way to
  // the first window. Nothing there may ask the scheduler for a timer or make a Qt object; the
  // ports are first used after get() below.
  std::future<brenmar::StandardPorts> madePorts = std::async(std::launch::async, [&scheduler] {
    brenmar::StandardPorts made = brenmar::MakeStandardPorts(scheduler);
    // The built-in instrument starts as a freshly initialised one would, not as empty memory.
    made.virtualPorts->Instrument().FillFactory();
    return made;
  });
  // -------------------------------------------------------------------------------------------

  QApplication app(argc, argv);
  QApplication::setApplicationName("Brenmar");
  QApplication::setApplicationVersion(QString::fromUtf8(brenmar::kVersion.data(), static_cast<qsizetype>(brenmar::kVersion.size())));
  // The window manager and the desktop match the window to its desktop entry by this name.
  QGuiApplication::setDesktopFileName("org.brenmar.Brenmar");
  // The font list and the image format plugins take some milliseconds to read and are first
  // wanted by the main window's icon and tool bar: they are read on a second thread meanwhile,
  // beside the program's own start-up. Both may be read from any thread.
  std::future<void> fontsAndImageFormats = std::async(std::launch::async, [] {
    QFontDatabase::families();
    QImageReader::supportedImageFormats();
  });

  // argv rather than arguments(): QApplication has taken out its own options by now, and the
  // names left are still the bytes the system gave, whatever their encoding.
  QString error;
  const auto options = brenmar::ParseStartupOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "brenmar: %s\n%s", qPrintable(error), kUsage);
    return 2;
  }
  if (!options->palette.isEmpty()) {
    brenmar::ApplyNamedPalette(options->palette);
  } else {
    brenmar::InstallProgramStyle();
  }

  brenmar::StandardPorts ports = madePorts.get();
  brenmar::Program program(*options, *ports.provider, scheduler);
  // A logout or a kill ends the program as File > Exit does: settings and images are saved.
  const brenmar::InterruptWatch ending({SIGTERM, SIGINT}, [&program] { program.Quit(); });
  if (brenmar::QuitAfterFirstPaintWanted()) {
    QObject::connect(&program, &brenmar::Program::Started, [&program] { brenmar::QuitAfterFirstPaint(program.Main()); });
  }
  if (!program.Start()) return 1;
  if (program.Quitting()) return 0;
  const int code = QApplication::exec();
  return code;
}
