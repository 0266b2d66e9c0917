#pragma once

#include <cstddef>
#include <deque>

#include "core/common/bytes.h"

namespace brenmar {

// The frames most recently handed to the output port, oldest first. Kept for the whole run,
// never saved.
class SentLog {
 public:
  static constexpr std::size_t kCapacity = 250;

  void Append(ByteView frame);
  std::size_t Size() const { return frames_.size(); }
  bool Empty() const { return frames_.empty(); }
  const Bytes& At(std::size_t i) const { return frames_.at(i); }
  const std::deque<Bytes>& Frames() const { return frames_; }

  // One log line per frame, each ending CR LF: the text of the "Midi Command Log" window.
  std::string Text() const;

 private:
  std::deque<Bytes> frames_;
};

}  // namespace brenmar
