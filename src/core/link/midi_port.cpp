/*
 * Holds the behaviour shared by MIDI backends: outputs keep the last SysEx frame and drop sends
 * while closed; inputs filter, queue and call their handler once per delivery or batch, and the
 * caller drains the queue.
 */
#include "core/link/midi_port.h"

namespace brenmar {

void MidiOutput::SendShort(Byte status, Byte data1, Byte data2) {
  if (!IsOpen()) return;
  const Byte message[3] = {status, data1, data2};
  // Program change and channel pressure carry one data byte.
  const std::size_t length = (status & 0xE0) == 0xC0 ? 2 : 3;
  DoSendShort(ByteView(message, length));
}

void MidiOutput::SendSysEx(ByteView frame) {
  // Recorded before the open check, so the log shows frames handed over while closed.
  lastSysEx_.assign(frame.begin(), frame.end());
  if (!IsOpen()) return;
  DoSendSysEx(frame);
}

void MidiOutput::ReportError(const std::string& text) {
  if (errorHandler_) errorHandler_(text);
}

MidiMessage MidiInput::TakeOldest() {
  // The queue must not be empty.
  MidiMessage message = std::move(queue_.front());
  queue_.pop_front();
  return message;
}

void MidiInput::SetNotificationsEnabled(bool enabled) {
  notify_ = enabled;
  if (notify_ && !queue_.empty() && messageHandler_) messageHandler_();
}

bool MidiInput::Queue(MidiMessage& message) {
  if (message.bytes.empty()) return false;
  // The filter applies only to non-SysEx messages.
  if (!message.IsSysEx() && IsFiltered(message.Status())) return false;
  queue_.push_back(std::move(message));
  return true;
}

void MidiInput::Deliver(MidiMessage message) {
  if (Queue(message) && notify_ && messageHandler_) messageHandler_();
}

void MidiInput::DeliverBatch(std::vector<MidiMessage> messages) {
  bool queued = false;
  for (MidiMessage& message : messages) queued |= Queue(message);
  if (queued && notify_ && messageHandler_) messageHandler_();
}

void MidiInput::ReportError(const std::string& text) {
  if (errorHandler_) errorHandler_(text);
}

}  // namespace brenmar
