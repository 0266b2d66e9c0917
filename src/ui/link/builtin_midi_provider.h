#pragma once

// Interim: a port provider with only the built-in "Virtual XV-5080", so that the program
// works before the real MIDI backends are wired in. src/midi replaces it (see gui_main.cpp).

#include <chrono>
#include <map>
#include <memory>
#include <set>

#include <QElapsedTimer>
#include <QObject>

#include "core/common/scheduler.h"
#include "core/link/midi_port.h"
#include "instrument/virtual_instrument.h"

namespace brenmar {

// Runs scheduler tasks from QTimers on the user-interface thread.
class InterimQtScheduler : public QObject, public Scheduler {
 public:
  InterimQtScheduler();
  TimerId CallAfter(Micros delay, std::function<void()> task) override;
  void Cancel(TimerId id) override;
  Micros Now() const override;

 private:
  QElapsedTimer clock_;
  TimerId nextId_ = 1;
  std::set<TimerId> cancelled_;
};

class BuiltinMidiProvider : public MidiPortProvider {
 public:
  static constexpr const char* kPortName = "Virtual XV-5080";

  BuiltinMidiProvider();
  ~BuiltinMidiProvider() override;

  std::vector<std::string> InputNames() override;
  std::vector<std::string> OutputNames() override;
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override;
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override;

  VirtualInstrument& Instrument() { return *instrument_; }

 private:
  class Input;
  class Output;
  void Broadcast(const Bytes& frame);

  InterimQtScheduler scheduler_;
  std::unique_ptr<VirtualInstrument> instrument_;
  std::set<Input*> inputs_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brenmar
