#pragma once

#include <memory>
#include <string>

#include "core/link/midi_port.h"

namespace brenmar {

// One JACK client with a MIDI input port "in" and a MIDI output port "out", so that other
// programs find them as NAME:in and NAME:out. RtMidi gives every port object a JACK client of
// its own, and JACK renames the second client of the same name (NAME-01), so the pair is made
// here with libjack directly.
// The JACK process thread only moves bytes through lock-free ring buffers; the input is
// delivered and the output written on the thread that opened the client (it needs a Qt
// event loop). Frames too big for one JACK event are sent in pieces over several events;
// pieces received are joined again.
class JackClientPorts {
 public:
  // Null with the reason in *error (no server, name taken, ...). The name is used exactly.
  static std::unique_ptr<JackClientPorts> Open(const std::string& clientName, std::string* error);
  ~JackClientPorts();

  MidiInput& Input();
  MidiOutput& Output();
  std::string InputPortName() const;   // "NAME:in"
  std::string OutputPortName() const;  // "NAME:out"

  struct State;

 private:
  explicit JackClientPorts(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace brenmar
