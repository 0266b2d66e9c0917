#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "instrument/virtual_instrument.h"

namespace brenmar {

// What RunCli needs from the process around it, and the reach into the built-in instrument
// that in-process tests use.
struct CliContext {
  // Progress is one line rewritten with a carriage return on a terminal, else a line per 10%.
  bool errIsTerminal = false;
  // The built-in instrument's options (a test switches Receive Exclusive off, for instance).
  VirtualInstrument::Options instrument;
  // Called with the built-in instrument after --fill and before a transfer starts, and again
  // after it ends (done, failed or stopped); not called when other ports are used.
  std::function<void(VirtualInstrument&)> beforeTransfer;
  std::function<void(VirtualInstrument&)> afterTransfer;
};

// brenmar-cli: args without the program name. Returns the exit code: 0 done, 1 refused or
// failed, 2 usage, 130 stopped by Ctrl-C.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliContext& context);

}  // namespace brenmar
