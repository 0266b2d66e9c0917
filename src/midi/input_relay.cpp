/*
 * Implements both sides of the relay. On the backend's thread, Push copies a piece into the ring
 * and raises the wake signal. On the owner's thread, Drain pops the pieces, joins them into
 * messages that collect in batch_, hands the batch over and reports any loss.
 */
#include "midi/input_relay.h"

#include <utility>

namespace brenmar {

InputRelay::InputRelay(BatchSink batch, ProblemSink problem, std::size_t ringBytes, WakeSignal::Channel channel)
    : batchSink_(std::move(batch)),
      problem_(std::move(problem)),
      ring_(ringBytes),
      joiner_([this](Bytes message) { batch_.push_back({std::move(message)}); },
              [this](const std::string& text) {
                if (problem_) problem_(text);
              }),
      wake_([this] { Drain(); }, channel) {}

void InputRelay::Push(ByteView piece) noexcept {
  ring_.Push(piece);
  // Also after a loss, so that the owner reports it even if nothing more comes.
  wake_.Raise();
}

void InputRelay::Drain() {
  bool afterLoss = false;
  while (ring_.Pop(piece_, &afterLoss)) {
    // The joiner hears of the gap before the piece that follows it is fed.
    if (afterLoss) joiner_.Interrupt();
    joiner_.Feed(piece_);
  }
  if (!batch_.empty()) batchSink_(std::exchange(batch_, {}));
  // One report per drain, however many pieces found the ring full since the last one.
  if (const std::size_t lost = ring_.TakeLost(); lost > 0 && problem_) {
    problem_("the input buffer was full; " + std::to_string(lost) +
             (lost == 1 ? " incoming MIDI message was lost" : " incoming MIDI messages were lost"));
  }
}

}  // namespace brenmar
