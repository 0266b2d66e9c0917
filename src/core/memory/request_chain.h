#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/common/scheduler.h"
#include "core/link/link_observer.h"
#include "core/session.h"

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
// on. A request that gets no reply within the time-out ends the chain with a text that names
// what was not answered.
class RequestChain {
 public:
  static constexpr Micros kDefaultReplyTimeout{2'000'000};
  // The user common block of a bank names request: name and category.
  static constexpr int kNamesSize = 14;

  // Called at the end of a unit fetched for a write to user memory: the unit is in BuffImage.
  using UnitHandler = std::function<void(Area area, int slot)>;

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

  // Every whole block the dispatcher hands over: store, refresh, status, special modes, then
  // the next request.
  void DecodeBlock(const Address& address, ByteView data);
  // A data set with a wrong checksum was dropped; if it was the awaited reply the chain ends.
  void OnRejectedFrame(const Address& address);

  bool Waiting() const { return awaited_.has_value(); }
  std::size_t RequestsSent() const { return requestsSent_; }
  void ResetRequestCount() { requestsSent_ = 0; }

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
  };

  void Send(const Address& address, std::size_t size, std::string what);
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
  Scheduler::TimerId timer_ = 0;
  Micros timeout_ = kDefaultReplyTimeout;
  std::size_t requestsSent_ = 0;
};

}  // namespace brenmar
