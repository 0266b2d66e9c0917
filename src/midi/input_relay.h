#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/link/midi_port.h"
#include "midi/fragment_ring.h"
#include "midi/sysex_joiner.h"
#include "midi/wake_signal.h"

namespace brenmar {

// Carries MIDI input from a backend's own thread (RtMidi's, JACK's process thread) to the thread
// that made the relay. On the backend's thread a piece costs one copy into a ring allocated up
// front and, once per batch, one wake-up: a late real-time thread loses other programs' MIDI.
// The owner joins the pieces into whole messages and hands each wake-up's worth over at once,
// in the order they came. A piece that finds the ring full is lost; the owner says so once per
// wake-up and drops the SysEx frame it belonged to, so a broken frame never reaches the decoders.
class InputRelay {
 public:
  using BatchSink = std::function<void(std::vector<MidiMessage> batch)>;
  using ProblemSink = std::function<void(const std::string& text)>;

  // Holds a bulk dump's frames many times over, and the joiner's largest frame.
  static constexpr std::size_t kDefaultRingBytes = std::size_t{1} << 20;

  InputRelay(BatchSink batch, ProblemSink problem, std::size_t ringBytes = kDefaultRingBytes,
             WakeSignal::Channel channel = WakeSignal::Channel::Descriptor);

  // The backend's thread.
  void Push(ByteView piece) noexcept;

  // The owner's thread: takes what is waiting now. Every wake-up does this by itself.
  void Drain();

  std::size_t DroppedFrames() const { return joiner_.DroppedFrames(); }

 private:
  BatchSink batchSink_;
  ProblemSink problem_;
  FragmentRing ring_;
  SysExJoiner joiner_;
  Bytes piece_;
  std::vector<MidiMessage> batch_;
  WakeSignal wake_;
};

}  // namespace brenmar
