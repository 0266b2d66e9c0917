#include "midi/paced_output.h"

namespace brenmar {

namespace {

constexpr Micros kWireByteTime{320};

}  // namespace

PacedMidiOutput::PacedMidiOutput(std::unique_ptr<MidiOutput> port, Scheduler& scheduler, PacingOptions pacing)
    : port_(std::move(port)), scheduler_(scheduler), pacing_(pacing) {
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
  if ((status & 0xE0) == 0xC0) {
    port_->SendShort(status, message.size() > 1 ? message[1] : 0, 0);
  } else {
    port_->SendShort(status, message.size() > 1 ? message[1] : 0, message.size() > 2 ? message[2] : 0);
  }
}

void PacedMidiOutput::DoSendSysEx(ByteView frame) {
  Bytes copy(frame.begin(), frame.end());
  if (queue_.empty() && (!started_ || scheduler_.Now() >= freeAt_)) {
    SendNow(copy);
    return;
  }
  queue_.push_back(std::move(copy));
  ScheduleNext();
}

void PacedMidiOutput::SendNow(const Bytes& frame) {
  port_->SendSysEx(frame);
  const Micros wire = pacing_.countWireTime ? kWireByteTime * static_cast<long>(frame.size()) : Micros{0};
  freeAt_ = scheduler_.Now() + wire + pacing_.sysExGap;
  started_ = true;
}

void PacedMidiOutput::ScheduleNext() {
  if (timer_ != 0 || queue_.empty()) return;
  const Micros wait = freeAt_ - scheduler_.Now();
  timer_ = scheduler_.CallAfter(wait.count() > 0 ? wait : Micros{0}, [this] { OnTimer(); });
}

void PacedMidiOutput::OnTimer() {
  timer_ = 0;
  // A timer may fire a little early on a real clock; wait for the rest rather than crowding.
  if (!queue_.empty() && scheduler_.Now() >= freeAt_) {
    Bytes frame = std::move(queue_.front());
    queue_.pop_front();
    SendNow(frame);
  }
  ScheduleNext();
}

}  // namespace brenmar
