#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/scheduler.h"
#include "core/engine/link_observer.h"
#include "core/link/request_retry.h"
#include "core/editing/session.h"

namespace brenmar {

// What the request chain needs from the Receive dialog while it is open. The dialog
// implements it; the chain runs without one (every call then answers "closed").
class ReceiveDialogHooks {
 public:
  virtual ~ReceiveDialogHooks() = default;
  virtual bool IsOpen() const = 0;
  // Whether the "All User Data" choice is checked: the banks then follow each other.
  virtual bool AllUserDataChecked() const = 0;
  // A new counter maximum when the next bank begins.
  virtual void SetCounterMaximum(int maximum) = 0;
  // The counter: a user common block or a Performance part has arrived.
  virtual void SetCounter(int value) = 0;
  // The counter to its maximum: the transfer is complete.
  virtual void CompleteCounter() = 0;
  // A transfer text for the dialog's status panel.
  virtual void ShowStatus(const std::string& text) = 0;
  // The chain has ended before its end (no reply, bad reply, identity reply).
  virtual void OnChainBroken() = 0;
};

// The chains of data requests: at most one request is outstanding, and the handler of each
// reply sends the next one. A reply is decoded (stored, shown, handed to a waiting copy or
// librarian) whenever it comes, but only the reply to the outstanding request moves the chain
// on. A request whose reply does not come (or comes spoilt) is asked again, twice at most,
// after a wait that follows from the reply's cable time; then the chain ends with a text that
// names what was not answered. When a reply was only late, the answer to the repeat follows
// it: that second copy is recognised and dropped, so a block is stored once and moves the
// chain once.
class RequestChain {
 public:
  static constexpr Micros kDefaultReplyTimeout = brenmar::kDefaultReplyTimeout;
  // The user common block of a bank names request: name and category.
  static constexpr int kNamesSize = 14;

  // Called at the end of a unit fetched for a write to user memory: the unit is in BuffImage.
  using UnitHandler = std::function<void(Area area, int slot)>;
  // The answer to a read-back: the data, or null with the text that says what was not
  // answered.
  using ReadBackHandler = std::function<void(const Bytes* data, const std::string& failure)>;

  RequestChain(Session& session, Scheduler& scheduler, LinkObserver& observer);
  ~RequestChain();
  RequestChain(const RequestChain&) = delete;
  RequestChain& operator=(const RequestChain&) = delete;

  // Sets ReceiveMode and sends the first request of a chain.
  void Start(ChainMode mode, const BlockRef& first);
  // The bank names chain: the 14-byte common of user performance, patch or rhythm set 0.
  void StartBankNames(Area userArea);
  // Ends the running chain: ReceiveMode 0, the outstanding reply (if it still comes) is stored
  // and starts nothing.
  void Stop();

  // Sends one request for a whole block, or the names part of a user common block; the chain
  // waits for its reply.
  void Request(const BlockRef& ref);
  void RequestNames(Area userArea, int slot);
  // A request for part of a block whose short reply comes back as single changes. Nothing
  // waits for it.
  void RequestPartial(const Address& address, std::size_t size);
  // Reads a block back from the instrument without storing it: the reply goes to `handler`
  // only (the images keep what was sent). Retried like every request; `what` names it in the
  // failure text.
  void ReadBack(const Address& address, std::size_t size, std::string what, ReadBackHandler handler);

  // Every whole block the dispatcher hands over: store, refresh, status, special modes, then
  // the next request.
  void DecodeBlock(const Address& address, ByteView data);
  // A data set with a wrong checksum was dropped; if it was the awaited reply the chain ends.
  void OnRejectedFrame(const Address& address);

  bool Waiting() const { return awaited_.has_value(); }
  // The whole block whose reply the chain waits for; empty while nothing (or a read-back or a
  // name) is awaited.
  std::optional<BlockRef> AwaitedBlock() const;
  // A read-back of part of a block is answered by a data set shorter than a block, which would
  // otherwise count as a change made on the instrument's panel. So are the late answers of a
  // read-back that was asked again or gave up, which are dropped: a read-back never changes an
  // image.
  bool AwaitsReadBack(const Address& address, std::size_t size) const;
  // Requests sent (a repeat counts once, with its first sending), requests that had to be
  // asked again, and late second answers dropped, since the last reset.
  std::size_t RequestsSent() const { return requestsSent_; }
  std::size_t RequestsRepeated() const { return retry_.Repeats(); }
  std::size_t DuplicatesDropped() const { return duplicates_; }
  void ResetRequestCount() {
    requestsSent_ = 0;
    duplicates_ = 0;
    retry_.ResetRepeats();
  }

  // The longest wait for one reply; short blocks are asked again much sooner.
  void SetReplyTimeout(Micros timeout) { timeout_ = timeout; }
  Micros ReplyTimeout() const { return timeout_; }

  void SetReceiveDialog(ReceiveDialogHooks* dialog) { dialog_ = dialog; }
  void SetUnitHandler(UnitHandler handler) { unitHandler_ = std::move(handler); }

  // Shows a transfer text where it belongs: the Receive dialog's panel while it is open,
  // nowhere while the Transmit dialog is open, else panel 4 of the status bar.
  void ShowTransferStatus();

 private:
  struct Awaited {
    Address address;
    std::size_t size;
    std::string what;
    ReadBackHandler readBack;  // set for a read-back
    bool spoilt = false;       // the last answer came with a wrong checksum
  };
  // A request answered after it had been repeated, or a read-back that gave up: the other
  // answers may still come.
  struct Answered {
    Address address;
    std::size_t size;
    std::size_t stillDue;
    Micros until;
    bool readBack = false;
  };

  void Send(const Address& address, std::size_t size, std::string what, ReadBackHandler readBack = {});
  Micros WaitFor(std::size_t size, int attempt = 1) const;
  void GiveUp();
  bool DropLateCopy(const Address& address, std::size_t size);
  void Forget();
  void Break(const std::string& text);
  void Hide();
  void Idle() { mode() = ChainMode::Idle; }
  ChainMode& mode() { return session_.transfer.ReceiveMode; }
  bool DialogOpen() const { return dialog_ && dialog_->IsOpen(); }

  void Refresh(const BlockRef& ref, ByteView data);
  void Continue(const BlockRef& ref);
  void ContinueSystem(const BlockRef& ref);
  void ContinuePerformance(const BlockRef& ref);
  void ContinuePatch(const BlockRef& ref);
  void ContinueRhythm(const BlockRef& ref);
  void ContinueBankNames(const BlockRef& ref);
  void ContinueUserPerformance(const BlockRef& ref);
  void ContinueUserPatch(const BlockRef& ref);
  void ContinueUserRhythm(const BlockRef& ref);
  void PatchAfterReverb(const BlockRef& ref);
  void EndOfPatch(const BlockRef& ref);
  // Common, MFX and chorus are followed by the next effect block of the same unit in every
  // chain: requests it and returns true, false for any other block.
  bool RequestNextEffectBlock(const BlockRef& ref);
  // A copy chain has its whole unit: hand it over and stop.
  void EndCopyUnit(Area area, int slot);

  Session& session_;
  Scheduler& scheduler_;
  LinkObserver& observer_;
  ReceiveDialogHooks* dialog_ = nullptr;
  UnitHandler unitHandler_;
  std::optional<Awaited> awaited_;
  RequestRetry retry_;
  std::vector<Answered> answered_;
  Micros timeout_ = kDefaultReplyTimeout;
  std::size_t requestsSent_ = 0;
  std::size_t duplicates_ = 0;
  bool wholePerformance_ = false;
};

}  // namespace brenmar
