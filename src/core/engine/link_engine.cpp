#include "core/engine/link_engine.h"

#include "core/editing/apply_received.h"
#include "core/editing/refresh.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

LinkHub MakeHub(LinkObserver& first, LinkObserver& second) {
  LinkHub hub;
  hub.Add(&first);
  hub.Add(&second);
  return hub;
}

}  // namespace

void LinkEngine::EditingBridge::OnBlockStored(const BlockRef& ref, ByteView /*data*/) {
  RefreshStoredBlock(session_, ref);
}

void LinkEngine::EditingBridge::OnBankName(Area area, int slot, const std::string& name, int category) {
  // The same reading as a start-up from the user image: unprintable bytes show as blanks and a
  // category the instrument does not have as none.
  const std::string shown = DecodeName(ByteView(reinterpret_cast<const Byte*>(name.data()), name.size()));
  BankNameTables& banks = session_.banks;
  switch (area) {
    case Area::UserPatch: banks.SetPatchName(0, slot, shown, ValidPatchCategory(category)); break;
    case Area::UserRhythm: banks.SetRhythmName(0, slot, shown); break;
    case Area::UserPerformance: banks.SetPerformanceName(0, slot, shown); break;
    default: return;
  }
  session_.hub.NotifyBankName(area, slot);
}

LinkEngine::LinkEngine(Session& session, Scheduler& scheduler, LinkObserver& observer)
    : bridge_(session),
      hub_(MakeHub(bridge_, observer)),
      scheduler_(scheduler),
      dispatcher(session, scheduler, hub_),
      chain(session, scheduler, hub_),
      sender(session, [this](ByteView frame) { dispatcher.DispatchFrame(frame); }),
      verifier(chain, sender),
      receiver(session, chain),
      transmitter(session, scheduler, sender, verifier),
      writer(session, chain, sender, verifier) {
  // Single changes from the instrument go through the change operations (windows follow,
  // nothing is sent back); what those do not cover (effects, performance) is stored as it is.
  dispatcher.SetParamApplier([&session, this](const Address& address, ByteView data) {
    const auto location = ResolveAddress(address);
    if (location && ApplyReceivedParam(session, *location, data) != ApplyOutcome::NotHandled) {
      hub_.OnParamApplied(*location, data);
      return;
    }
    Dispatcher::StoreReceivedParam(session, hub_, address, data);
  });
  dispatcher.SetBlockHandler([this](const Address& address, ByteView data) { chain.DecodeBlock(address, data); });
  dispatcher.SetAnswerTest([this](const Address& address, std::size_t size) { return chain.AwaitsReadBack(address, size); });
  dispatcher.SetRejectHandler([this](const Address& address) { chain.OnRejectedFrame(address); });
  dispatcher.SetIdentityHandler([this](bool recognised) {
    // An identity reply ends whatever transfer was running.
    receiver.OnChainBroken();
    chain.Stop();
    if (recognised) chain.Start(ChainMode::Idle, BlockRef{Area::System, 0, kBlockCommon, 0});
  });
}

}  // namespace brenmar
