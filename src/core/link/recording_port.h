#pragma once

#include <string>
#include <vector>

#include "core/link/midi_port.h"

namespace brenmar {

// An output that keeps everything sent to it: the peer of tests that look at the wire.
class RecordingMidiOutput : public MidiOutput {
 public:
  explicit RecordingMidiOutput(std::string name = "Recorder") : name_(std::move(name)) {}

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }
  void Close() override { open_ = false; }
  void Reopen() { open_ = true; }

  std::vector<Bytes> sysEx;
  std::vector<Bytes> shortMessages;

 protected:
  void DoSendShort(ByteView message) override { shortMessages.emplace_back(message.begin(), message.end()); }
  void DoSendSysEx(ByteView frame) override { sysEx.emplace_back(frame.begin(), frame.end()); }

 private:
  std::string name_;
  bool open_ = true;
};

}  // namespace brenmar
