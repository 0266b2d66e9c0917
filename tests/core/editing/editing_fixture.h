#pragma once

#include <memory>

#include "core/link/recording_port.h"
#include "core/editing/session.h"

namespace brenmar {

// A session whose link sends into a recorder, so tests see what went on the wire.
struct EditingSession {
  EditingSession() { session->link.SetOutput(&wire); }
  std::unique_ptr<Session> session = std::make_unique<Session>();
  RecordingMidiOutput wire;

  Session& s() { return *session; }
  // Address and data of the DT1 frames sent.
  static Address AddressOf(const Bytes& frame) { return {frame[6], frame[7], frame[8], frame[9]}; }
  static Bytes DataOf(const Bytes& frame) { return Bytes(frame.begin() + 10, frame.end() - 2); }
};

}  // namespace brenmar
