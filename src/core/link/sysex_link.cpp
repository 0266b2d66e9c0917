/*
 * Sends frames through a MidiOutput it does not own, and keeps a SentLog and a label text. Masking
 * the device id in SetDeviceId means the builders never refuse a frame because of the id. Refused
 * frames reach neither the log nor the port; accepted frames are logged even while no output is
 * set.
 */
#include "core/link/sysex_link.h"

namespace brenmar {

void SysExLink::SetDeviceId(Byte id) {
  deviceId_ = static_cast<Byte>(id & 0x7F);
  header_ = MakeSysExHeader(deviceId_);
}

void SysExLink::ShowSpy(const std::string& text) {
  if (spy_) spy_(text);
}

void SysExLink::Refuse(const char* what) {
  ++refused_;
  ShowSpy(std::string(" ") + what + " not sent: a byte is above 127");
}

bool SysExLink::SendDT1(const Address& address, ByteView data) {
  auto frame = BuildDT1(deviceId_, address, data);
  if (!frame) {
    Refuse("DT1");
    return false;
  }
  log_.Append(*frame);
  if (output_) {
    output_->SendSysEx(*frame);
    ShowSpy(FormatSysExHex(output_->LastSysEx()));
  } else {
    ShowSpy(FormatSysExHex(*frame));
  }
  return true;
}

bool SysExLink::SendRQ1(const Address& address, const std::array<Byte, 4>& size) {
  auto frame = BuildRQ1(deviceId_, address, size);
  if (!frame) {
    Refuse("RQ1");
    return false;
  }
  log_.Append(*frame);
  if (output_) output_->SendSysEx(*frame);
  return true;
}

void SysExLink::SendIdentityRequest() {
  // The identity request is neither logged nor shown on the label.
  if (output_) output_->SendSysEx(kIdentityRequest);
}

}  // namespace brenmar
