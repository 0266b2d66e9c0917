#pragma once

#include "core/common/scheduler.h"
#include "core/engine/dispatcher.h"
#include "core/engine/link_observer.h"
#include "core/engine/block_sender.h"
#include "core/engine/receiver.h"
#include "core/engine/request_chain.h"
#include "core/engine/transmitter.h"
#include "core/engine/verifier.h"
#include "core/editing/session.h"

namespace brenmar {

// The whole data path between one session and the instrument, wired together: incoming
// dispatch, request chains and decoders, the Receive and Transmit dialogs, the block senders
// and the writer to user memory. The owner connects the ports:
//   session.link.SetOutput(&output);
//   input.SetMessageHandler([&] { engine.dispatcher.OnInputReady(input); });
// and everything else runs from message arrival and scheduler callbacks.
class LinkEngine {
  // Received data reaches the editing layer first (windows refill from stored blocks, user
  // names reach the bank name tables), then the owner's observer, which may read both.
  class EditingBridge : public LinkObserver {
   public:
    explicit EditingBridge(Session& session) : session_(session) {}
    void OnBlockStored(const BlockRef& ref, ByteView data) override;
    void OnBankName(Area area, int slot, const std::string& name, int category) override;

   private:
    Session& session_;
  };

  EditingBridge bridge_;
  LinkHub hub_;
  Scheduler& scheduler_;

 public:
  LinkEngine(Session& session, Scheduler& scheduler, LinkObserver& observer);
  LinkEngine(const LinkEngine&) = delete;
  LinkEngine& operator=(const LinkEngine&) = delete;

  // The clock the engine's timers run on; what works through the engine runs on it too.
  Scheduler& Clock() { return scheduler_; }

  Dispatcher dispatcher;
  RequestChain chain;
  BlockSender sender;
  Verifier verifier;
  Receiver receiver;
  Transmitter transmitter;
  UserWriter writer;
};

}  // namespace brenmar
