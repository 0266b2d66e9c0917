#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/link/midi_port.h"
#include "instrument/virtual_instrument.h"

namespace brenmar {

inline constexpr const char* kVirtualPortName = kBuiltInPortName;

// The built-in instrument as one input and one output port, so that a machine without MIDI
// hardware can use every feature. Frames sent to the output reach VirtualInstrument::Receive;
// what the instrument sends arrives on every open input (its replies come through the
// scheduler, so they arrive on the scheduler's thread, after the send has returned).
class VirtualPortProvider : public MidiPortProvider {
 public:
  // The scheduler must outlive the provider and every port it opened.
  VirtualPortProvider(Scheduler& scheduler, VirtualInstrument::Options options);
  ~VirtualPortProvider() override;

  std::vector<std::string> InputNames() override { return {kVirtualPortName}; }
  std::vector<std::string> OutputNames() override { return {kVirtualPortName}; }
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override;
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override;

  VirtualInstrument& Instrument();

  // Shared by the provider and its ports, so a port outliving the provider stays harmless.
  struct Hub;

 private:
  std::shared_ptr<Hub> hub_;
};

}  // namespace brenmar
