#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/common/scheduler.h"

namespace brenmar {

// A MIDI cable carries one byte in ten bits at 31,250 baud.
inline constexpr Micros kCableByteTime{320};
inline Micros CableTime(std::size_t bytes) { return kCableByteTime * static_cast<long>(bytes); }

// A request is asked at most this often: the first time and two repeats. A message lost on a
// busy MIDI path (a late JACK cycle, an interface dropping a frame) then costs one short wait
// instead of a whole transfer.
inline constexpr int kRequestAttempts = 3;
// What an answer may take beyond the time its bytes spend on the cable: the instrument's own
// reaction, driver buffers and a JACK period or two on the way back.
inline constexpr Micros kReplyMargin{250'000};

// The longest wait for one reply unless the user sets another.
inline constexpr Micros kDefaultReplyTimeout{2'000'000};

// How long to wait for the reply to a request of `requestBytes` whose reply is `replyBytes`
// long, when the output still holds `queued` of earlier data: the cable time both ways plus
// the margin, doubled for each repeat (a stall of the computer or the instrument passes while
// the first repeat still comes quickly), never more than `upperBound` (the user's time-out
// setting).
Micros ReplyWait(std::size_t requestBytes, std::size_t replyBytes, Micros queued, Micros upperBound, int attempt = 1);

// " (1 request repeated)", " (12 requests repeated)", or nothing when none was: the tail of
// the text that ends a transfer.
std::string RepeatedText(std::size_t repeats);

// The timer and attempt count of one outstanding request. The owner sends the request, then
// calls Begin; when the wait runs out the request is asked again through `resend` (which sends
// it and returns the wait for the attempt it is given) until the attempts are used up, then
// `giveUp` runs. Answered() ends it quietly. Repeats are counted over the retry's lifetime until reset,
// so the end of a transfer can say how many requests had to be asked again.
class RequestRetry {
 public:
  using Resend = std::function<Micros(int attempt)>;
  using GiveUp = std::function<void()>;

  explicit RequestRetry(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~RequestRetry();
  RequestRetry(const RequestRetry&) = delete;
  RequestRetry& operator=(const RequestRetry&) = delete;

  // The request has just been sent for the first time.
  void Begin(Micros wait, Resend resend, GiveUp giveUp);
  // The awaited reply arrived (or the request no longer matters).
  void End();
  // The reply came spoilt (a wrong checksum): ask again at once while attempts remain, else
  // give up.
  void Failed();

  bool Active() const { return active_; }
  // 1 for the first request, 2 and 3 for the repeats.
  int Attempt() const { return attempt_; }
  std::size_t Repeats() const { return repeats_; }
  void ResetRepeats() { repeats_ = 0; }

 private:
  void Arm(Micros wait);
  void OnWaitOver();

  Scheduler& scheduler_;
  Resend resend_;
  GiveUp giveUp_;
  Scheduler::TimerId timer_ = 0;
  int attempt_ = 0;
  bool active_ = false;
  std::uint64_t generation_ = 0;  // one per Begin
  std::size_t repeats_ = 0;
};

}  // namespace brenmar
