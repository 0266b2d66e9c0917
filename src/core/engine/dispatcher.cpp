/*
 * Reads queued MIDI input and routes each message. An identity reply sets online state, the device
 * id and the caption. A Roland DT1 frame goes whole to blockHandler_, or is queued as a single
 * parameter and applied through applier_ after kApplyDelay. Channel messages only update a status
 * panel. Frames with a bad checksum are counted and reported. SendIdentityRequest starts
 * identityRetry_, which resends until DeviceInq ends it or the no-identity handler runs.
 */
#include "core/engine/dispatcher.h"

#include "core/link/note_names.h"

#include <cstdio>

#include "core/link/sysex.h"

namespace brenmar {

namespace {

// Frames shorter than this are dropped in HandleMessage before byte 1 is read.
constexpr std::size_t kMinFrameLength = 8;
// The MIDI universal non-real-time SysEx id, which an identity reply carries in byte 1.
constexpr Byte kUniversalNonRealTime = 0x7E;

std::string Dec(int value) { return std::to_string(value); }

std::string HexAddress(const Address& a) { return FormatHexSpaced(a); }

}  // namespace

// Any address with a1 of 0x20 or more is whole. With a1 nonzero and a2 zero, a3 of 0x02, 0x04 or
// 0x06 decides by length alone, and a mismatch is a parameter. For example, a3 0x02 with length
// 156 returns false. Every other address is whole at 20 bytes or more, except 21 and 25.
bool IsWholeBlock(const Address& address, std::size_t length) {
  const Byte a1 = address[0], a2 = address[1], a3 = address[2];
  if (a1 >= 0x20) return true;
  if (a1 != 0x00 && a2 == 0x00) {
    if (a3 == 0x02) return length == 157;
    if (a3 == 0x04) return length == 64;
    if (a3 == 0x06) return length > 64;
  }
  // Frames under 20 bytes carry at most 7 data bytes; 21 and 25 are the wave selections.
  return !(length < 20 || length == 21 || length == 25);
}

Dispatcher::Dispatcher(Session& session, Scheduler& scheduler, LinkObserver& observer)
    : session_(session), scheduler_(scheduler), observer_(observer), noteNamer_(NoteName), identityRetry_(scheduler) {
  // The default applier stores into the images and tells the observer. It captures this, so it
  // must not outlive the dispatcher.
  applier_ = [this](const Address& address, ByteView data) { StoreReceivedParam(session_, observer_, address, data); };
}

Dispatcher::~Dispatcher() {
  // The pending timer's callback captures this, so it is cancelled before the dispatcher goes
  // away.
  if (TimerPara) scheduler_.Cancel(TimerPara);
}

void Dispatcher::OnInputReady(MidiInput& input) {
  // Handling a frame may send a request whose reply is delivered before we return; the outer
  // loop takes it then, in order.
  if (draining_) return;
  draining_ = true;
  while (input.QueuedCount() > 0) {
    // A burst of channel messages is thinned to the newest three; frames are never dropped.
    while (input.QueuedCount() >= 4 && !input.Oldest().IsSysEx()) input.RemoveOldest();
    const MidiMessage message = input.TakeOldest();
    HandleMessage(message.bytes);
  }
  draining_ = false;
}

// The size check comes before message[1] is read, so a short SysEx never indexes past its end.
void Dispatcher::HandleMessage(ByteView message) {
  if (message.empty()) return;
  if (message[0] == kSysExStart) {
    // Shorter SysEx (an echoed identity request) carries nothing for us.
    if (message.size() < kMinFrameLength) return;
    if (message[1] == kUniversalNonRealTime) {
      online_ = true;
      observer_.OnStatus(StatusPanel::Online, "ON-LINE");
      DeviceInq(message);
    } else {
      DispatchFrame(message);
    }
    return;
  }
  ShowChannelMessage(MidiMessage{Bytes(message.begin(), message.end())});
}

// Note-on shows the 1-based channel and note name, note-off clears the panel, and control change
// shows controller and value. Any other status shows only Data2.
void Dispatcher::ShowChannelMessage(const MidiMessage& message) {
  const Byte status = message.Status();
  std::string text;
  if ((status & 0xF0) == 0x90) {
    text = "KBD Ch:" + Dec((status & 0x0F) + 1) + ":" + noteNamer_(message.Data1());
  } else if ((status & 0xF0) == 0x80) {
    text.clear();
  } else if ((status & 0xF0) == 0xB0) {
    text = "CNT: " + Dec(message.Data1()) + ":" + Dec(message.Data2());
  } else {
    text = Dec(message.Data2());
  }
  observer_.OnStatus(StatusPanel::Channel, text);
}

// The retry is ended first, so no resend goes out after a reply arrives. The device id changes
// only when the reply has one. The handler is told whether it had one.
void Dispatcher::DeviceInq(ByteView frame) {
  identityRetry_.End();
  const IdentityReply identity = ReadIdentityReply(frame);
  if (identity.deviceId) session_.link.SetDeviceId(*identity.deviceId);
  caption_ = identity.caption;
  observer_.OnCaption(caption_);
  session_.transfer.ReceiveMode = ChainMode::Idle;
  if (identityHandler_) identityHandler_(identity.deviceId.has_value());
}

// The state is set to off-line before the request, and only HandleMessage sets it back to on-line.
// Each wait is computed from the request and reply lengths, the output's queued time and the
// attempt number. Each retry resends before it waits.
void Dispatcher::SendIdentityRequest() {
  online_ = false;
  observer_.OnStatus(StatusPanel::Online, "OFF-LINE");
  caption_ = "Midi Setup";
  observer_.OnCaption(caption_);
  session_.link.SendIdentityRequest();
  const auto wait = [this](int attempt) {
    const MidiOutput* output = session_.link.Output();
    return ReplyWait(kIdentityRequest.size(), kIdentityReplyLength, output ? output->QueuedTime() : Micros{0},
                     kDefaultReplyTimeout, attempt);
  };
  identityRetry_.Begin(
      wait(1),
      [this, wait](int attempt) {
        session_.link.SendIdentityRequest();
        return wait(attempt);
      },
      [this] {
        if (noIdentityHandler_) noIdentityHandler_();
      });
}

// The count is cumulative over the dispatcher's life and goes into both the text and the observer
// call.
void Dispatcher::Reject(const Address& address, std::size_t length) {
  ++badChecksums_;
  const std::string text = " Checksum error: " + Dec(static_cast<int>(length)) + "-byte data set at " +
                           HexAddress(address) + " dropped (" + Dec(static_cast<int>(badChecksums_)) + " so far)";
  observer_.OnFrameRejected(text, badChecksums_);
  if (rejectHandler_) rejectHandler_(address);
}

// Anything that does not parse as a DT1 frame returns before any counting or handler call.
void Dispatcher::DispatchFrame(ByteView frame) {
  const auto parsed = ParseRolandFrame(frame);
  // Other commands, RQ1 echoed by a MIDI loop included, and other makers' frames are ignored.
  if (!parsed || parsed->command != kCommandDT1) return;
  if (!parsed->checksumOk || parsed->body.empty()) {
    Reject(parsed->address, frame.size());
    return;
  }
  if (IsWholeBlock(parsed->address, frame.size()) || (answerTest_ && answerTest_(parsed->address, parsed->body.size()))) {
    if (blockHandler_) blockHandler_(parsed->address, parsed->body);
    return;
  }
  // Kept from byte 6 on, starting at the address, which is the layout ApplyParam reads. Only one
  // timer runs at a time, so a burst of parameters is applied together once it fires.
  PendingParams.emplace_back(frame.begin() + 6, frame.end());
  if (!TimerPara) {
    TimerPara = scheduler_.CallAfter(kApplyDelay, [this] {
      TimerPara = 0;
      ApplyPending();
    });
  }
}

// Cancels the timer first, so a direct call does not leave a later, empty apply pending. Items are
// applied in arrival order.
void Dispatcher::ApplyPending() {
  if (TimerPara) {
    scheduler_.Cancel(TimerPara);
    TimerPara = 0;
  }
  while (!PendingParams.empty()) {
    const Bytes item = std::move(PendingParams.front());
    PendingParams.pop_front();
    ApplyParam(item);
  }
}

// Seven bytes is the minimum: four address bytes, one data byte, checksum and F7. The data is size
// - 6 bytes, so an 8-byte item carries 2.
void Dispatcher::ApplyParam(const Bytes& item) {
  // item: A1 A2 A3 A4, data, checksum, F7.
  if (item.size() < 7) return;
  // Held for the whole apply, including the spy display.
  SuppressSendScope quiet(session_.edit);
  const Address address{item[0], item[1], item[2], item[3]};
  applier_(address, ByteView(item).subspan(4, item.size() - 6));
  session_.link.ShowSpy(FormatSysExHex(item));
}

// An address that resolves to no block is ignored. Data is cut to the room left in the block: with
// block size 10, offset 8 and 5 bytes, only 2 are stored and reported.
void Dispatcher::StoreReceivedParam(Session& session, LinkObserver& observer, const Address& address, ByteView data) {
  const auto location = ResolveAddress(address);
  if (!location) return;
  const BlockDef& def = BlockOf(location->ref);
  const std::size_t room = static_cast<std::size_t>(def.size - location->offset);
  const ByteView stored = data.first(std::min(room, data.size()));
  PutBlockBytes(session.images, location->ref, location->offset, stored);
  observer.OnParamApplied(*location, stored);
}

}  // namespace brenmar
