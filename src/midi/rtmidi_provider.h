#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/link/midi_port.h"

namespace brenmar {

// One port as a MIDI system reports it, before it gets its shown name.
struct RawPortName {
  std::string api;   // the system's display name: "ALSA", "Jack"
  std::string name;  // as the system gives it
};

// The names the user sees. ALSA appends the client:port numbers ("UM-ONE:UM-ONE MIDI 1 24:0"),
// which change when a device is plugged in again, so they are left off; that keeps a stored port
// name valid. A name that two systems share (an ALSA port bridged into JACK under the same name)
// gets the system in brackets, and one still repeated gets " #2", " #3" in list order.
std::vector<std::string> ShownPortNames(const std::vector<RawPortName>& ports);

// Every port of every MIDI system RtMidi was built with (ALSA and JACK on Linux), each system
// named explicitly. A system that cannot be reached (no ALSA sequencer, no JACK server) adds
// nothing to the lists and leaves a line in Problems(); nothing here throws.
// Input arrives on RtMidi's threads, which only copy it into a ring (see InputRelay); it is joined
// into whole frames on the thread that opened the port (which must run a Qt event loop) and
// delivered there in batches.
class RtMidiProvider : public MidiPortProvider {
 public:
  explicit RtMidiProvider(std::string clientName = "Brenmar");
  ~RtMidiProvider() override;

  std::vector<std::string> InputNames() override;
  std::vector<std::string> OutputNames() override;
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override;
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override;

  // Why the last listing may be incomplete, one text per system.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The systems RtMidi was built with, by display name.
  static std::vector<std::string> CompiledApis();

  struct Entry;

 private:
  std::vector<Entry> List(bool inputs);

  std::string clientName_;
  std::vector<Entry> inputs_;
  std::vector<Entry> outputs_;
  std::vector<std::string> problems_;
};

}  // namespace brenmar
