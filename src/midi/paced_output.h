#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "core/common/scheduler.h"
#include "core/link/midi_port.h"

namespace brenmar {

// How fast SysEx frames may follow each other on one output.
struct PacingOptions {
  // Least time between the end of a data set (DT1) and the start of the next frame: a
  // hardware XV-5080 writes each data set into its memory and loses data when bulk frames
  // arrive back to back. The built-in instrument needs none.
  Micros sysExGap{0};
  // Count the frame's own time on a MIDI cable (10 bits a byte at 31,250 baud) before the gap
  // starts, since the driver returns long before the bytes have left the interface.
  bool countWireTime = false;
  // How long a data request (RQ1) waits after it was handed over. A request follows the
  // answer to the one before, so this is the pause between an answer and the next request:
  // the instrument has just finished sending and needs no data-set gap for that.
  Micros requestSettle{0};

  static PacingOptions Hardware() { return {Micros{20'000}, true, Micros{500}}; }
  static PacingOptions Immediate() { return {}; }
};

// An output that hands SysEx frames to the port behind it no faster than its pacing allows,
// without ever blocking: frames that must wait are queued and sent from scheduler timers.
// Channel messages (notes, controllers) go out at once, passing queued frames: a note played
// during a bulk transfer should sound now, not after seconds of data. Frames are never split
// or interleaved, so the stream stays valid MIDI.
class PacedMidiOutput : public MidiOutput {
 public:
  PacedMidiOutput(std::unique_ptr<MidiOutput> port, Scheduler& scheduler, PacingOptions pacing);
  ~PacedMidiOutput() override;

  std::string Name() const override { return port_->Name(); }
  bool IsOpen() const override { return port_->IsOpen(); }
  // Drops whatever is still queued.
  void Close() override;

  void SetPacing(PacingOptions pacing) { pacing_ = pacing; }
  const PacingOptions& Pacing() const { return pacing_; }
  // Frames waiting for their turn.
  std::size_t QueuedFrames() const { return queue_.size(); }
  // Until the last frame waiting has been handed to the port.
  Micros QueuedTime() const override;
  MidiOutput& Port() { return *port_; }

 protected:
  void DoSendShort(ByteView message) override;
  void DoSendSysEx(ByteView frame) override;

 private:
  void SendNow(const Bytes& frame);
  // The time the port is busy with a frame it has been handed: its cable time and the pause
  // after it.
  Micros Occupies(const Bytes& frame) const;
  // The earliest time a frame may go, given when the port is free.
  Micros EarliestStart(const Bytes& frame, Micros freeAt, Micros handedOver) const;
  void ScheduleNext();
  void OnTimer();

  std::unique_ptr<MidiOutput> port_;
  Scheduler& scheduler_;
  PacingOptions pacing_;
  struct Queued {
    Bytes frame;
    Micros handedOver;
  };
  std::deque<Queued> queue_;
  Micros freeAt_{0};  // when the next frame may start
  bool started_ = false;
  Scheduler::TimerId timer_ = 0;
};

}  // namespace brenmar
