/*
 * Builds the link parts around one session. Frames sent through the sender are dispatched as if
 * received. Dispatched blocks and checksum rejects go to the request chain. An identity reply
 * restarts the chain.
 */
#include "core/memory/link_engine.h"

namespace brenmar {

LinkEngine::LinkEngine(Session& session, Scheduler& scheduler, LinkObserver& observer)
    : dispatcher(session, scheduler, observer),
      chain(session, scheduler, observer),
      sender(session, [this](ByteView frame) { dispatcher.DispatchFrame(frame); }),
      receiver(session, chain),
      transmitter(session, scheduler, sender),
      writer(session, chain, sender) {
  dispatcher.SetBlockHandler([this](const Address& address, ByteView data) { chain.DecodeBlock(address, data); });
  dispatcher.SetRejectHandler([this](const Address& address) { chain.OnRejectedFrame(address); });
  dispatcher.SetIdentityHandler([this](bool recognised) {
    // An identity reply ends whatever transfer was running.
    receiver.OnChainBroken();
    chain.Stop();
    // A recognised identity starts an Idle chain with the System common block, which is stored and
    // shown while nothing further is requested.
    if (recognised) chain.Start(ChainMode::Idle, BlockRef{Area::System, 0, kBlockCommon, 0});
  });
}

}  // namespace brenmar
