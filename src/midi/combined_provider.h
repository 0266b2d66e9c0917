#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/scheduler.h"
#include "core/link/midi_port.h"
#include "instrument/virtual_instrument.h"
#include "midi/paced_output.h"

namespace brenmar {

class VirtualPortProvider;
class RtMidiProvider;
class JackPortProvider;

// Several providers shown as one list, in the order they were added. Every output it opens is
// a PacedMidiOutput with the pacing of the provider it came from. A name that two providers
// share gets its provider's system in brackets ("... (ALSA)", "... (Jack)"; see
// DistinctPortNames).
class CombinedPortProvider : public MidiPortProvider {
 public:
  explicit CombinedPortProvider(Scheduler& scheduler) : scheduler_(scheduler) {}

  // `system` names the provider's MIDI system where two share a port name.
  void Add(std::unique_ptr<MidiPortProvider> provider, PacingOptions pacing, std::string system = {});

  std::vector<std::string> InputNames() override;
  std::vector<std::string> OutputNames() override;
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override;
  // The result is a PacedMidiOutput; OpenPacedOutput says so in its type.
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override;
  std::unique_ptr<PacedMidiOutput> OpenPacedOutput(std::size_t index, std::string* error);
  // Every member's, in member order.
  std::vector<std::string> TakeNotices() override;

  // The pacing new outputs of that list entry get. Nothing for an index beyond the last listing.
  std::optional<PacingOptions> PacingFor(std::size_t outputIndex) const;
  // Changes the pacing for every later output opened from the provider that holds this entry.
  void SetPacingFor(std::size_t outputIndex, PacingOptions pacing);

 private:
  struct Member {
    std::unique_ptr<MidiPortProvider> provider;
    PacingOptions pacing;
    std::string system;
  };
  std::vector<std::string> Names(std::vector<std::size_t>& counts, bool inputs);
  // Which member and local index a list index of the last listing belongs to.
  struct Place {
    std::size_t member;
    std::size_t local;
  };
  std::optional<Place> Locate(const std::vector<std::size_t>& counts, std::size_t index) const;

  Scheduler& scheduler_;
  std::vector<Member> members_;
  std::vector<std::size_t> inputCounts_;
  std::vector<std::size_t> outputCounts_;
};

// The program's standard list: the built-in "Virtual XV-5080" first (the default when no port
// is set, immediate pacing), then the ALSA ports through RtMidi, then the JACK ports through the
// program's own JACK client (both with hardware pacing). The raw pointers stay valid as long as
// the combined provider lives.
struct StandardPorts {
  std::unique_ptr<CombinedPortProvider> provider;
  VirtualPortProvider* virtualPorts = nullptr;
  RtMidiProvider* rtMidi = nullptr;
  JackPortProvider* jack = nullptr;
};
StandardPorts MakeStandardPorts(Scheduler& scheduler, VirtualInstrument::Options instrument = {});

// Port choice by name for command-line and settings use: a name equal to an entry wins,
// otherwise the first entry that contains it. An empty name picks entry 0 (the built-in
// instrument in the standard list).
std::optional<std::size_t> FindPort(const std::vector<std::string>& names, const std::string& wanted);

}  // namespace brenmar
