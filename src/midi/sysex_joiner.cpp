#include "midi/sysex_joiner.h"

namespace brenmar {

namespace {

constexpr Byte kStart = 0xF0;
constexpr Byte kEnd = 0xF7;

bool IsRealTime(Byte b) { return b >= 0xF8; }

}  // namespace

void SysExJoiner::Drop(const std::string& why) {
  ++dropped_;
  frame_.clear();
  inFrame_ = false;
  overflow_ = false;
  if (problem_) problem_(why);
}

void SysExJoiner::Interrupt() {
  if (inFrame_) {
    ++dropped_;
    frame_.clear();
    inFrame_ = false;
    overflow_ = false;
  }
  skipping_ = true;
}

ByteView SysExJoiner::SkipLostTail(ByteView piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const Byte b = piece[i];
    if (IsRealTime(b)) {
      sink_(Bytes{b});
    } else if (b == kEnd) {
      skipping_ = false;
      return piece.subspan(i + 1);
    } else if (b & 0x80) {
      skipping_ = false;
      return piece.subspan(i);
    }
  }
  return {};
}

void SysExJoiner::Feed(ByteView piece) {
  if (skipping_) piece = SkipLostTail(piece);
  std::size_t i = 0;
  // Outside a frame, a piece that does not open one is a whole short message.
  if (!inFrame_ && !piece.empty() && piece[0] != kStart) {
    sink_(Bytes(piece.begin(), piece.end()));
    return;
  }
  while (i < piece.size()) {
    const Byte b = piece[i];
    if (!inFrame_) {
      if (b == kStart) {
        inFrame_ = true;
        frame_.assign(1, kStart);
        ++i;
        continue;
      }
      // Whatever follows a finished frame in the same piece is one more message.
      sink_(Bytes(piece.begin() + static_cast<std::ptrdiff_t>(i), piece.end()));
      return;
    }
    if (IsRealTime(b)) {
      sink_(Bytes{b});
      ++i;
      continue;
    }
    if (b == kEnd) {
      const bool overflowed = overflow_;
      if (overflowed) {
        Drop("a SysEx frame longer than " + std::to_string(limit_) + " bytes was dropped");
      } else {
        frame_.push_back(kEnd);
        inFrame_ = false;
        Bytes whole;
        whole.swap(frame_);
        sink_(std::move(whole));
      }
      ++i;
      continue;
    }
    if (b & 0x80) {
      // Any other status byte ends the frame unfinished; it starts the next message.
      Drop("an unfinished SysEx frame (" + std::to_string(frame_.size()) + " bytes, no F7) was dropped");
      continue;
    }
    if (frame_.size() + 1 >= limit_) {
      overflow_ = true;
    } else {
      frame_.push_back(b);
    }
    ++i;
  }
}

}  // namespace brenmar
