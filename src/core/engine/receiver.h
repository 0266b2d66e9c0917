#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/engine/request_chain.h"
#include "core/engine/transfer_machine.h"

namespace brenmar {

// The Receive dialog ("RECEIVE  DATA") as a state machine: choose, start, follow the counter,
// stop, close. The transfer itself runs on the request chain; STOP takes effect between any two
// frames, because every step runs from a separate reply.
class Receiver : public TransferMachine, public ReceiveDialogHooks {
 public:
  // The status text after "STOP" was pressed during a transfer.
  static constexpr const char* kStoppedText = " Transfer stopped - nothing more is requested";

  Receiver(Session& session, RequestChain& chain);
  ~Receiver() override;

  // "START": ignored without a choice, while running, or while the program fills views.
  void Start() override;
  using TransferMachine::Start;
  void Close() override;


  // ReceiveDialogHooks
  bool IsOpen() const override { return view_.open; }
  bool AllUserDataChecked() const override { return view_.checked[4]; }
  void SetCounterMaximum(int maximum) override;
  void SetCounter(int value) override;
  void CompleteCounter() override;
  void ShowStatus(const std::string& text) override;
  void OnChainBroken() override;

 private:
  void StopAction() override;
  void OnUserStop() override;

  RequestChain& chain_;
  int counter_ = 0;
};

}  // namespace brenmar
