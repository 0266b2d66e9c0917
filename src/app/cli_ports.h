#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "core/link/midi_port.h"
#include "midi/combined_provider.h"

namespace brenmar {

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

// "in  NAME" / "out NAME", one line per port; why a MIDI system is missing goes to err.
int CommandPorts(std::ostream& out, std::ostream& err);
// Sends the identity request and prints the caption built from the answer; 1 when nothing
// answers within two seconds.
int CommandIdentify(const std::string& inName, const std::string& outName, std::ostream& out, std::ostream& err);

}  // namespace brenmar
