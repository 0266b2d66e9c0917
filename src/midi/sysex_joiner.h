#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/common/bytes.h"

namespace brenmar {

// Backends may hand over a SysEx frame in pieces (a driver buffer's worth at a time, or one
// JACK event per period). The joiner turns the pieces back into whole frames F0 ... F7 and
// passes every other message through unchanged. Real-time bytes (F8..FF) that arrive inside a
// frame are passed on at once, as MIDI allows them anywhere. A frame cut short by a new status
// byte, or growing beyond the size limit, is dropped with a problem text: a broken frame must
// never reach the decoders.
class SysExJoiner {
 public:
  using MessageSink = std::function<void(Bytes message)>;
  using ProblemSink = std::function<void(const std::string& text)>;

  static constexpr std::size_t kDefaultLimit = 1 << 20;

  explicit SysExJoiner(MessageSink sink, ProblemSink problem = {}, std::size_t limit = kDefaultLimit)
      : sink_(std::move(sink)), problem_(std::move(problem)), limit_(limit) {}

  // One piece as the backend delivered it.
  void Feed(ByteView piece);

  // Pieces were lost between the last one fed and the next: the frame in progress is dropped
  // (counted, not reported; whoever lost the pieces says so), and so is the tail of a frame
  // whose start was lost, up to its F7 or the next status byte.
  void Interrupt();

  bool InFrame() const { return inFrame_; }
  std::size_t DroppedFrames() const { return dropped_; }

 private:
  void Drop(const std::string& why);
  ByteView SkipLostTail(ByteView piece);

  MessageSink sink_;
  ProblemSink problem_;
  std::size_t limit_;
  Bytes frame_;
  bool inFrame_ = false;
  bool overflow_ = false;
  bool skipping_ = false;
  std::size_t dropped_ = 0;
};

}  // namespace brenmar
