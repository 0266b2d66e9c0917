#include "core/link/request_retry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace brenmar {

Micros ReplyWait(std::size_t requestBytes, std::size_t replyBytes, Micros queued, Micros upperBound, int attempt) {
  const Micros wait = std::max(queued, Micros{0}) + CableTime(requestBytes + replyBytes) + kReplyMargin;
  const int doublings = std::clamp(attempt - 1, 0, 8);
  return std::min(wait * (1L << doublings), upperBound);
}

std::string RepeatedText(std::size_t repeats) {
  if (repeats == 0) return {};
  return " (" + std::to_string(repeats) + (repeats == 1 ? " request" : " requests") + " repeated)";
}

RequestRetry::~RequestRetry() {
  if (timer_) scheduler_.Cancel(timer_);
}

void RequestRetry::Begin(Micros wait, Resend resend, GiveUp giveUp) {
  End();
  resend_ = std::move(resend);
  giveUp_ = std::move(giveUp);
  attempt_ = 1;
  active_ = true;
  ++generation_;
  Arm(wait);
}

void RequestRetry::End() {
  active_ = false;
  if (timer_) {
    scheduler_.Cancel(timer_);
    timer_ = 0;
  }
}

void RequestRetry::Arm(Micros wait) {
  if (timer_) scheduler_.Cancel(timer_);
  timer_ = scheduler_.CallAfter(wait, [this] {
    timer_ = 0;
    OnWaitOver();
  });
}

void RequestRetry::Failed() {
  if (!active_) return;
  OnWaitOver();
}

void RequestRetry::OnWaitOver() {
  if (!active_) return;
  if (attempt_ >= kRequestAttempts) {
    End();
    // The handler may start the next request on this same retry: take it out first.
    GiveUp giveUp = std::move(giveUp_);
    if (giveUp) giveUp();
    return;
  }
  ++attempt_;
  ++repeats_;
  // The reply may arrive while the request is being sent again, and its handler may already
  // have begun the next request: only the same request's wait is armed here.
  const std::uint64_t generation = generation_;
  const Resend resend = resend_;
  const Micros wait = resend ? resend(attempt_) : Micros{0};
  if (active_ && generation == generation_) Arm(wait);
}

}  // namespace brenmar
