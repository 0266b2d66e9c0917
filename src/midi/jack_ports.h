#pragma once

#include <memory>
#include <string>

#include "core/link/midi_port.h"

namespace brenmar {

class JackClient;

// One JACK client with a MIDI input port "in" and a MIDI output port "out", so that other
// programs find them as NAME:in and NAME:out: the virtual instrument's side of a JACK link.
// The ports live on a JackClient (see there for the threads and the server going away).
class JackClientPorts {
 public:
  // Null with the reason in *error (no server, name taken, ...). The name is used exactly.
  static std::unique_ptr<JackClientPorts> Open(const std::string& clientName, std::string* error);
  ~JackClientPorts();

  MidiInput& Input();
  MidiOutput& Output();
  std::string InputPortName() const;   // "NAME:in"
  std::string OutputPortName() const;  // "NAME:out"

 private:
  JackClientPorts() = default;
  std::shared_ptr<JackClient> client_;
  std::unique_ptr<MidiInput> input_;
  std::unique_ptr<MidiOutput> output_;
};

}  // namespace brenmar
