#pragma once

// The whole program against its built-in instrument, under a data folder of its own that is gone
// afterwards: what the tests of the program's windows start from.
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "instrument/virtual_instrument.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui_test_support.h"

namespace brenmar::test {

struct ProgramRig {
  enum class Start { FirstTime, Returning };

  // A returning user has a ports file (empty: the built-in instrument), so no first-start search.
  explicit ProgramRig(Start start = Start::FirstTime) {
    if (start == Start::Returning) {
      QFile file(dir.filePath("brenmar-ports.ini"));
      if (file.open(QIODevice::WriteOnly)) file.close();
    }
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = false;
    program = std::make_unique<Program>(options, ports, scheduler);
    started = program->Start();
  }

  QTemporaryDir dir;
  QtScheduler scheduler;
  VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
  MessageCatcher messages;
  std::unique_ptr<Program> program;
  bool started = false;

  VirtualInstrument& Instrument() { return ports.Instrument(); }
  MainWindow& Main() { return *program->Main(); }
  Session& GetSession() { return program->GetSession(); }
  LinkEngine& Engine() { return program->Engine(); }
  // On line and nothing asked that is not answered yet.
  bool Settled() { return Main().Status().Text(1) == "ON-LINE" && !program->Engine().chain.Waiting(); }
};

}  // namespace brenmar::test
