#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/link/midi_port.h"
#include "core/link/sent_log.h"
#include "core/link/sysex.h"

namespace brenmar {

// The sending side of the link to the instrument: device id, the two Roland senders, the sent
// log and the message label text. The output port belongs to whoever opened it; the link only
// borrows it and works (building and logging) while there is none.
class SysExLink {
 public:
  using SpyHandler = std::function<void(const std::string& text)>;

  Byte DeviceId() const { return deviceId_; }
  void SetDeviceId(Byte id);
  const std::array<Byte, 5>& SysExHeader() const { return header_; }

  void SetOutput(MidiOutput* output) { output_ = output; }
  MidiOutput* Output() const { return output_; }

  // The message label: every DT1 sent and every change applied from the instrument.
  void SetSpyHandler(SpyHandler handler) { spy_ = std::move(handler); }
  void ShowSpy(const std::string& text);

  // Builds, sends, logs and shows one data set. A frame holding a byte above 127 is refused:
  // nothing is sent or logged, the label says so, and false comes back.
  bool SendDT1(const Address& address, ByteView data);
  // Builds, sends and logs one data request (not shown on the label).
  bool SendRQ1(const Address& address, const std::array<Byte, 4>& size);
  void SendIdentityRequest();

  const brenmar::SentLog& SentLog() const { return log_; }
  std::size_t RefusedCount() const { return refused_; }

 private:
  void Refuse(const char* what);

  Byte deviceId_ = kDefaultDeviceId;
  std::array<Byte, 5> header_ = MakeSysExHeader(kDefaultDeviceId);
  MidiOutput* output_ = nullptr;
  brenmar::SentLog log_;
  SpyHandler spy_;
  std::size_t refused_ = 0;
};

}  // namespace brenmar
