/*
 * Gives the program one loopback MIDI port pair backed by a VirtualInstrument, with a Qt-timer
 * scheduler that runs the instrument's tasks on the user-interface thread. Whatever the instrument
 * emits reaches Broadcast through its output callback, and Broadcast passes the frame to each
 * Input still in the provider's set. An Output hands each short message or SysEx frame straight to
 * the instrument's Receive. Inputs add themselves to the set when made and leave it on Close, and
 * the shared alive flag lets an Input outlive the provider without touching the freed set.
 */
#include "ui/link/builtin_midi_provider.h"

#include <QTimer>

namespace brenmar {

// The clock starts here, so Now counts microseconds from the moment the scheduler was made.
InterimQtScheduler::InterimQtScheduler() { clock_.start(); }

// Ids come from a counter that starts at 1 and only grows. Delays are cut to whole milliseconds
// and a negative one becomes 0; for example, 2500 µs waits 2 ms.
Scheduler::TimerId InterimQtScheduler::CallAfter(Micros delay, std::function<void()> task) {
  const TimerId id = nextId_++;
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
  // With this as the context object, Qt drops the pending task if the scheduler is destroyed
  // first; a cancelled id is erased when its timer fires, and its task is skipped.
  QTimer::singleShot(static_cast<int>(std::max<long long>(0, millis)), this, [this, id, task = std::move(task)] {
    if (cancelled_.erase(id)) return;
    task();
  });
  return id;
}

void InterimQtScheduler::Cancel(TimerId id) { cancelled_.insert(id); }

Micros InterimQtScheduler::Now() const { return Micros(clock_.nsecsElapsed() / 1000); }

class BuiltinMidiProvider::Input : public MidiInput {
 public:
  // The port registers at once, so it receives broadcasts from the moment it is created.
  Input(BuiltinMidiProvider& owner, std::shared_ptr<bool> alive) : owner_(owner), alive_(std::move(alive)) {
    owner_.inputs_.insert(this);
  }
  ~Input() override { Close(); }
  std::string Name() const override { return kPortName; }
  bool IsOpen() const override { return open_; }
  void Close() override {
    // Once the provider is gone its set no longer exists, so only the open flag is cleared.
    if (open_ && *alive_) owner_.inputs_.erase(this);
    open_ = false;
  }
  void Receive(const Bytes& frame) { Deliver(MidiMessage{frame}); }

 private:
  BuiltinMidiProvider& owner_;
  std::shared_ptr<bool> alive_;
  bool open_ = true;
};

class BuiltinMidiProvider::Output : public MidiOutput {
 public:
  explicit Output(VirtualInstrument& instrument) : instrument_(instrument) {}
  std::string Name() const override { return kPortName; }
  bool IsOpen() const override { return open_; }
  void Close() override { open_ = false; }

 protected:
  void DoSendShort(ByteView message) override { instrument_.Receive(message); }
  void DoSendSysEx(ByteView frame) override { instrument_.Receive(frame); }

 private:
  VirtualInstrument& instrument_;
  bool open_ = true;
};

BuiltinMidiProvider::BuiltinMidiProvider()
    : instrument_(std::make_unique<VirtualInstrument>(scheduler_, VirtualInstrument::Options{})) {
  // Every frame the instrument sends becomes a broadcast to the open inputs.
  instrument_->SetOutput([this](const Bytes& frame) { Broadcast(frame); });
}

// Tells any input that outlives the provider not to erase itself from the destroyed set.
BuiltinMidiProvider::~BuiltinMidiProvider() { *alive_ = false; }

void BuiltinMidiProvider::Broadcast(const Bytes& frame) {
  // Iterates over a copy and checks membership again, because a handler reached through Receive
  // may close or destroy inputs while the frame is being delivered.
  const std::set<Input*> inputs = inputs_;
  for (Input* input : inputs) {
    if (inputs_.count(input)) input->Receive(frame);
  }
}

std::vector<std::string> BuiltinMidiProvider::InputNames() { return {kPortName}; }
std::vector<std::string> BuiltinMidiProvider::OutputNames() { return {kPortName}; }

// Only index 0 exists; any other index gives null and, when asked for, the error text.
std::unique_ptr<MidiInput> BuiltinMidiProvider::OpenInput(std::size_t index, std::string* error) {
  if (index != 0) {
    if (error) *error = "no such input";
    return nullptr;
  }
  return std::make_unique<Input>(*this, alive_);
}

std::unique_ptr<MidiOutput> BuiltinMidiProvider::OpenOutput(std::size_t index, std::string* error) {
  if (index != 0) {
    if (error) *error = "no such output";
    return nullptr;
  }
  return std::make_unique<Output>(*instrument_);
}

}  // namespace brenmar
