/*
 * Presents one VirtualInstrument as a single input port and a single output port. Every port
 * shares the Hub with the provider, so a port can outlive the provider. An output hands each frame
 * to the instrument's Receive. The instrument's output callback, set in the constructor, delivers
 * each frame it sends to every input still listed in the hub. An input adds itself to that list
 * when built and takes itself off on Close or destruction. Index 0 is the only port number that
 * opens.
 */
#include "midi/virtual_port.h"

#include <algorithm>

namespace brenmar {

class VirtualMidiInput;

struct VirtualPortProvider::Hub {
  Hub(Scheduler& scheduler, VirtualInstrument::Options options) : instrument(scheduler, options) {}
  VirtualInstrument instrument;
  // The inputs still open. An input removes its own pointer in Close, and its destructor calls
  // Close, so a destroyed input is never left listed.
  std::vector<VirtualMidiInput*> inputs;
  // Cleared by the provider's destructor. Outputs then report closed, though the hub and its
  // instrument live on.
  bool alive = true;
};

namespace {

std::string NoSuchPort(std::size_t index) {
  return "there is no built-in port number " + std::to_string(index);
}

}  // namespace

class VirtualMidiInput : public MidiInput {
 public:
  explicit VirtualMidiInput(std::shared_ptr<VirtualPortProvider::Hub> hub) : hub_(std::move(hub)) {
    // Registered at once: a new input starts open and receives every frame sent from then on.
    hub_->inputs.push_back(this);
  }
  ~VirtualMidiInput() override { Close(); }

  std::string Name() const override { return kVirtualPortName; }
  bool IsOpen() const override { return open_; }
  void Close() override {
    if (!open_) return;
    open_ = false;
    auto& inputs = hub_->inputs;
    // Erase-remove drops this input's one entry. The open_ check makes a second Close do nothing.
    inputs.erase(std::remove(inputs.begin(), inputs.end(), this), inputs.end());
  }

 private:
  std::shared_ptr<VirtualPortProvider::Hub> hub_;
  bool open_ = true;
};

class VirtualMidiOutput : public MidiOutput {
 public:
  explicit VirtualMidiOutput(std::shared_ptr<VirtualPortProvider::Hub> hub) : hub_(std::move(hub)) {}

  std::string Name() const override { return kVirtualPortName; }
  bool IsOpen() const override { return open_ && hub_->alive; }
  void Close() override { open_ = false; }

 protected:
  void DoSendShort(ByteView message) override { hub_->instrument.Receive(message); }
  void DoSendSysEx(ByteView frame) override { hub_->instrument.Receive(frame); }

 private:
  std::shared_ptr<VirtualPortProvider::Hub> hub_;
  bool open_ = true;
};

VirtualPortProvider::VirtualPortProvider(Scheduler& scheduler, VirtualInstrument::Options options)
    : hub_(std::make_shared<Hub>(scheduler, options)) {
  // A raw pointer rather than hub_: the instrument, and so this callback, lives inside the hub,
  // and a captured shared_ptr would make the hub own itself and never be freed.
  Hub* hub = hub_.get();
  hub_->instrument.SetOutput([hub](const Bytes& frame) {
    // Copy the list: a handler may close its input while we deliver.
    const std::vector<VirtualMidiInput*> inputs = hub->inputs;
    for (VirtualMidiInput* input : inputs) {
      // Delivers only to inputs still listed at this moment, so an input that an earlier handler
      // in this loop closed is skipped.
      if (std::find(hub->inputs.begin(), hub->inputs.end(), input) != hub->inputs.end()) input->Deliver({frame});
    }
  });
}

VirtualPortProvider::~VirtualPortProvider() {
  // Ports may live on; they must no longer reach the instrument's owner.
  hub_->alive = false;
}

VirtualInstrument& VirtualPortProvider::Instrument() { return hub_->instrument; }

std::unique_ptr<MidiInput> VirtualPortProvider::OpenInput(std::size_t index, std::string* error) {
  // Only index 0 exists, matching the single name that InputNames and OutputNames report.
  if (index != 0) {
    if (error) *error = NoSuchPort(index);
    return nullptr;
  }
  return std::make_unique<VirtualMidiInput>(hub_);
}

std::unique_ptr<MidiOutput> VirtualPortProvider::OpenOutput(std::size_t index, std::string* error) {
  if (index != 0) {
    if (error) *error = NoSuchPort(index);
    return nullptr;
  }
  return std::make_unique<VirtualMidiOutput>(hub_);
}

}  // namespace brenmar
