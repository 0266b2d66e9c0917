#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/link/midi_port.h"
#include "midi/shown_names.h"

namespace brenmar {

// The ALSA sequencer's ports, through RtMidi (JACK has a provider of its own: JackPortProvider,
// on the program's own JACK client). When ALSA cannot be reached (no sequencer) the lists are
// empty and Problems() says why; nothing here throws.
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

  // Why the last listing may be incomplete.
  const std::vector<std::string>& Problems() const { return problems_; }
  // The systems used here that RtMidi was built with, by display name.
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
