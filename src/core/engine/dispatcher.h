#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "core/common/scheduler.h"
#include "core/link/identity.h"
#include "core/engine/link_observer.h"
#include "core/link/midi_port.h"
#include "core/link/request_retry.h"
#include "core/editing/session.h"

namespace brenmar {

// True when a data set of `frameLength` bytes (F0 ... F7) at `address` carries a whole block
// (a reply to a request, or a looped-back transmission) rather than one parameter change.
// The test is by area and length, as the instrument sends single changes of at most 7 data
// bytes apart from the 9- and 13-byte wave selections.
bool IsWholeBlock(const Address& address, std::size_t frameLength);


// Everything that arrives on the instrument input passes through here. Identity replies set
// the device id and bring the link on line; whole blocks go to the block handler (the
// decoders); single parameter changes are queued and applied one millisecond later, outside
// the input event, with SuppressSend set so that nothing echoes back; channel messages become
// status texts. Data sets with a wrong checksum are dropped and counted.
class Dispatcher {
 public:
  // A whole block arrived: its start address and data bytes (checksum and F7 removed).
  using BlockHandler = std::function<void(const Address& address, ByteView data)>;
  // Applies one single change. The default, StoreReceivedParam, writes the image and tells the
  // observers; the editing layer replaces it with its change operations (and may call the
  // default for what it does not handle).
  using ParamApplier = std::function<void(const Address& address, ByteView data)>;
  // Called after every universal non-real-time reply with whether it was a valid identity reply
  // of this model (the device id is already taken over then).
  using IdentityHandler = std::function<void(bool recognised)>;
  using NoteNamer = std::function<std::string(int note)>;
  // A data set with a wrong checksum was dropped; its address (as far as it can be read).
  using RejectHandler = std::function<void(const Address& address)>;

  static constexpr Micros kApplyDelay{1000};

  Dispatcher(Session& session, Scheduler& scheduler, LinkObserver& observer);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // The scheduler the link runs on, for other work on the same ports (the instrument search).
  Scheduler& GetScheduler() const { return scheduler_; }

  // The message-arrived handler of the instrument input: takes every queued message.
  void OnInputReady(MidiInput& input);
  // One whole message from the instrument input.
  void HandleMessage(ByteView message);
  // The receive dispatcher for one SysEx frame. The transmitter calls it with each frame it
  // has just sent, so that the program's own data follows the path of received data.
  void DispatchFrame(ByteView frame);
  // Evaluates an identity reply: caption, device id, "ON-LINE" (set by the caller).
  void DeviceInq(ByteView frame);
  // Sends the identity request and marks the link "OFF-LINE" until a reply arrives. Without a
  // reply the request is sent again, like every request, before the link stays off line.
  void SendIdentityRequest();
  bool AwaitingIdentity() const { return identityRetry_.Active(); }
  std::size_t IdentityRepeats() const { return identityRetry_.Repeats(); }

  void SetBlockHandler(BlockHandler handler) { blockHandler_ = std::move(handler); }
  // Says whether a data set shorter than its block answers a request that waits for it; such
  // a data set goes to the block handler too.
  using AnswerTest = std::function<bool(const Address& address, std::size_t size)>;
  void SetAnswerTest(AnswerTest test) { answerTest_ = std::move(test); }
  void SetParamApplier(ParamApplier applier) { applier_ = std::move(applier); }
  void SetIdentityHandler(IdentityHandler handler) { identityHandler_ = std::move(handler); }
  // Called when the identity request has been asked the last time and no reply came.
  void SetNoIdentityHandler(std::function<void()> handler) { noIdentityHandler_ = std::move(handler); }
  void SetNoteNamer(NoteNamer namer) { noteNamer_ = std::move(namer); }
  void SetRejectHandler(RejectHandler handler) { rejectHandler_ = std::move(handler); }

  // The apply timer's tick: applies every queued single change, oldest first.
  void ApplyPending();
  std::size_t PendingCount() const { return PendingParams.size(); }

  std::size_t BadChecksumCount() const { return badChecksums_; }
  bool Online() const { return online_; }
  const std::string& Caption() const { return caption_; }

  // The default applier: writes the data bytes into the image at the address's block and
  // offset (never past the end of that block) and notifies OnParamApplied. Addresses outside
  // every block change nothing.
  static void StoreReceivedParam(Session& session, LinkObserver& observer, const Address& address, ByteView data);

 private:
  void ApplyParam(const Bytes& item);
  void ShowChannelMessage(const MidiMessage& message);
  void Reject(const Address& address, std::size_t length);

  Session& session_;
  Scheduler& scheduler_;
  LinkObserver& observer_;
  BlockHandler blockHandler_;
  AnswerTest answerTest_;
  ParamApplier applier_;
  IdentityHandler identityHandler_;
  std::function<void()> noIdentityHandler_;
  NoteNamer noteNamer_;
  RejectHandler rejectHandler_;

  // Tails of single-change frames from the address on: A1..A4, data, checksum, F7.
  std::deque<Bytes> PendingParams;
  Scheduler::TimerId TimerPara = 0;
  std::size_t badChecksums_ = 0;
  RequestRetry identityRetry_;
  bool online_ = false;
  bool draining_ = false;
  std::string caption_ = "Midi Setup";
};

}  // namespace brenmar
