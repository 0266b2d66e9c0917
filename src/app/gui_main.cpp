#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

#include "ui/link/builtin_midi_provider.h"
#include "ui/shell/program.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Brenmar");
  QApplication::setApplicationVersion(BRENMAR_VERSION);

  QString error;
  const auto options = brenmar::ParseStartupOptions(QApplication::arguments().mid(1), &error);
  if (!options) {
    std::fprintf(stderr, "brenmar: %s\nusage: brenmar [--home DIR] [--no-splash] [--screenshot DIR] [FILE]\n",
                 qPrintable(error));
    return 2;
  }

  // ---- MIDI port provider -------------------------------------------------------------------
  // The one place where the program chooses its MIDI backends. Interim: only the built-in
  // "Virtual XV-5080"; the RtMidi backends of src/midi take over here.
  auto provider = std::make_unique<brenmar::BuiltinMidiProvider>();
  // -------------------------------------------------------------------------------------------

  brenmar::Program program(*options, *provider);
  if (!program.Start()) return 1;
  const int code = QApplication::exec();
  return code;
}
