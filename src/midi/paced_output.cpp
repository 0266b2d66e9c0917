/*
 * Hands SysEx frames to the wrapped port with pacing and without blocking. A frame goes out at
 * once if nothing is queued and the port is free; otherwise it is queued with the time it was
 * handed over. One scheduler timer at a time sends the front frame when it is due, then re-arms
 * for the next. freeAt_ records when the port is free again after each frame. Channel messages
 * skip the queue.
 */
#include "midi/paced_output.h"

#include <algorithm>

#include "core/link/request_retry.h"
#include "core/link/sysex.h"

namespace brenmar {

namespace {

bool IsDataSet(const Bytes& frame) {
  return frame.size() > 5 && frame[1] == kRolandId && frame[5] == kCommandDT1;
}

bool IsRequest(const Bytes& frame) {
  return frame.size() > 5 && frame[1] == kRolandId && frame[5] == kCommandRQ1;
}

}  // namespace

PacedMidiOutput::PacedMidiOutput(std::unique_ptr<MidiOutput> port, Scheduler& scheduler, PacingOptions pacing)
    : port_(std::move(port)), scheduler_(scheduler), pacing_(pacing) {
  // Errors from the wrapped port are passed on as this output's own errors.
  port_->SetErrorHandler([this](const std::string& text) { ReportError(text); });
}

PacedMidiOutput::~PacedMidiOutput() {
  if (timer_ != 0) scheduler_.Cancel(timer_);
}

void PacedMidiOutput::Close() {
  if (timer_ != 0) scheduler_.Cancel(timer_);
  timer_ = 0;
  queue_.clear();
  port_->Close();
}

void PacedMidiOutput::DoSendShort(ByteView message) {
  if (message.empty()) return;
  const Byte status = message[0];
  // The mask matches 0xC0 to 0xDF (program change and channel pressure), which carry one data
  // byte, so the third byte is sent as 0.
  if ((status & 0xE0) == 0xC0) {
    port_->SendShort(status, message.size() > 1 ? message[1] : 0, 0);
  } else {
    port_->SendShort(status, message.size() > 1 ? message[1] : 0, message.size() > 2 ? message[2] : 0);
  }
}

void PacedMidiOutput::DoSendSysEx(ByteView frame) {
  Bytes copy(frame.begin(), frame.end());
  const Micros now = scheduler_.Now();
  // Sending at once only when the queue is empty keeps frames in order. Before the first frame,
  // the port counts as free now.
  if (queue_.empty() && now >= EarliestStart(copy, started_ ? freeAt_ : now, now)) {
    SendNow(copy);
    return;
  }
  queue_.push_back({std::move(copy), now});
  ScheduleNext();
}

Micros PacedMidiOutput::Occupies(const Bytes& frame) const {
  const Micros wire = pacing_.countWireTime ? CableTime(frame.size()) : Micros{0};
  return wire + (IsDataSet(frame) ? pacing_.sysExGap : Micros{0});
}

Micros PacedMidiOutput::EarliestStart(const Bytes& frame, Micros freeAt, Micros handedOver) const {
  // For example, a request handed over at 1,000 µs with requestSettle 500 µs, on a port free at
  // 1,200 µs, may start at 1,500 µs.
  return IsRequest(frame) ? std::max(freeAt, handedOver + pacing_.requestSettle) : freeAt;
}

void PacedMidiOutput::SendNow(const Bytes& frame) {
  port_->SendSysEx(frame);
  freeAt_ = scheduler_.Now() + Occupies(frame);
  started_ = true;
}

Micros PacedMidiOutput::QueuedTime() const {
  const Micros now = scheduler_.Now();
  Micros at = started_ ? std::max(now, freeAt_) : now;
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    at = EarliestStart(queue_[i].frame, at, queue_[i].handedOver);
    // The last frame's busy time is not added, because the result ends when that frame is handed
    // over, not when the port is free again.
    if (i + 1 < queue_.size()) at += Occupies(queue_[i].frame);
  }
  return queue_.empty() ? Micros{0} : at - now;
}

void PacedMidiOutput::ScheduleNext() {
  if (timer_ != 0 || queue_.empty()) return;
  const Queued& next = queue_.front();
  const Micros wait = EarliestStart(next.frame, freeAt_, next.handedOver) - scheduler_.Now();
  // A due time already past gives a zero delay, so the frame is sent on the next turn of the
  // scheduler.
  timer_ = scheduler_.CallAfter(wait.count() > 0 ? wait : Micros{0}, [this] { OnTimer(); });
}

void PacedMidiOutput::OnTimer() {
  timer_ = 0;
  // A timer may fire a little early on a real clock; wait for the rest rather than crowding.
  if (!queue_.empty()) {
    const Queued& next = queue_.front();
    if (scheduler_.Now() >= EarliestStart(next.frame, started_ ? freeAt_ : Micros{0}, next.handedOver)) {
      Bytes frame = std::move(queue_.front().frame);
      queue_.pop_front();
      SendNow(frame);
    }
  }
  ScheduleNext();
}

}  // namespace brenmar
