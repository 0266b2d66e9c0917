#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/interrupt_watch.h"

#include "core/link/midi_port.h"
#include "midi/combined_provider.h"

class QCoreApplication;

namespace brenmar {

// Port input and timers need an event loop; a program that has no application object yet
// (brenmar-cli) gets one for the command's duration.
class EnsureApplication {
 public:
  EnsureApplication();
  ~EnsureApplication();
  EnsureApplication(const EnsureApplication&) = delete;
  EnsureApplication& operator=(const EnsureApplication&) = delete;

 private:
  int argc_ = 1;
  char name_[12] = "brenmar-cli";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// The two ports a command talks to the instrument through.
struct CliPorts {
  std::unique_ptr<MidiInput> input;
  std::unique_ptr<PacedMidiOutput> output;
};

// Opens the input and output whose names contain inName / outName (empty: the built-in
// instrument). On failure writes the reason, with the list of ports when a name matched
// nothing, to err and returns empty ports.
CliPorts OpenCliPorts(CombinedPortProvider& provider, const std::string& inName, const std::string& outName,
                      std::ostream& err);

// Why a MIDI system is missing ("note: ..." lines), after a port could not be found.
void ShowPortProblems(const StandardPorts& ports, std::ostream& err);

// "in  NAME" / "out NAME", one line per port; why a MIDI system is missing goes to err.
int CommandPorts(std::ostream& out, std::ostream& err);
// Sends the identity request and prints the caption built from the answer; 1 when nothing
// answers within two seconds.
int CommandIdentify(const std::string& inName, const std::string& outName, std::ostream& out, std::ostream& err);
// Asks every output in turn who answers and prints each instrument found as "In NAME / Out
// NAME / Device ID N"; the search's progress goes to err. 0 when one or more answered, 1 when
// none did, 130 when Ctrl-C stopped it. `timeoutMs` is the longest wait for one reply.
int CommandFind(std::optional<int> timeoutMs, std::ostream& out, std::ostream& err, const CliContext& context);

}  // namespace brenmar
