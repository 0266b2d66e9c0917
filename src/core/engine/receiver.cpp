#include "core/engine/receiver.h"

#include "core/memory/block_decoder.h"

namespace brenmar {

Receiver::Receiver(Session& session, RequestChain& chain) : TransferMachine(session), chain_(chain) {
  chain_.SetReceiveDialog(this);
}

Receiver::~Receiver() { chain_.SetReceiveDialog(nullptr); }

void Receiver::Start() {
  if (!view_.open || view_.running || !view_.startEnabled || choice_ == TransferChoice::None) return;
  if (session_.edit.SuppressSend) return;
  if (RefusedWithoutOutput()) return;
  view_.stopCaption = "STOP";
  view_.running = true;
  view_.completed = false;
  view_.progress = 0;
  counter_ = 0;
  chain_.ResetRequestCount();
  switch (choice_) {
    case TransferChoice::PerformanceUserBank:
    case TransferChoice::AllUserData:
      view_.maximum = 64;
      Notify();
      chain_.Start(ChainMode::Full, BlockRef{Area::UserPerformance, 0, kBlockCommon, 0});
      return;
    case TransferChoice::PatchUserBank:
      view_.maximum = 128;
      Notify();
      chain_.Start(ChainMode::Full, BlockRef{Area::UserPatch, 0, kBlockCommon, 0});
      return;
    case TransferChoice::RhythmUserBank:
      view_.maximum = 4;
      Notify();
      chain_.Start(ChainMode::Full, BlockRef{Area::UserRhythm, 0, kBlockCommon, 0});
      return;
    case TransferChoice::AllPerformanceBuffer:
      view_.maximum = 32;
      Notify();
      chain_.Start(ChainMode::Full, BlockRef{Area::Performance, 0, kBlockCommon, 0});
      return;
    case TransferChoice::None: return;
  }
}

void Receiver::SetCounterMaximum(int maximum) {
  view_.maximum = maximum;
  Notify();
}

void Receiver::SetCounter(int value) {
  counter_ = value;
  if (counter_ < view_.maximum) {
    view_.progress = counter_;
    Notify();
    return;
  }
  CompleteCounter();
}

void Receiver::CompleteCounter() {
  if (!view_.running) return;
  counter_ = view_.maximum;
  view_.status = "Received!" + RepeatedText(chain_.RequestsRepeated());
  view_.completed = true;
  StopAction();
}

void Receiver::ShowStatus(const std::string& text) {
  // The panel tells how this dialog's transfer went: a reply that was still on its way when
  // the transfer stopped must not cover "Received!" or the reason it stopped.
  if (!view_.running) return;
  view_.status = text;
  Notify();
}

void Receiver::OnChainBroken() {
  if (view_.running) StopAction();
}

void Receiver::OnUserStop() {
  view_.status = kStoppedText;
  // Every block already received is stored whole; the one asked for may still come and is
  // stored whole too. The unit it belongs to is said, unless nothing of it had come yet.
  const std::optional<BlockRef> awaited = chain_.AwaitedBlock();
  if (!awaited) return;
  if (awaited->block == kBlockCommon) {
    view_.status += "; it stopped before " + DescribeUnit(*awaited);
  } else {
    view_.status += "; " + DescribeUnit(*awaited) + " was cut short at its " + DescribeBlockInUnit(*awaited);
  }
}

void Receiver::StopAction() {
  view_.progress = 0;
  view_.stopCaption = "EXIT";
  for (int i = 0; i < 4; ++i) view_.checked[i] = false;
  view_.startEnabled = false;
  view_.running = false;
  chain_.Stop();
  Notify();
}

void Receiver::Close() {
  if (!view_.open) return;
  view_.running = false;
  view_.open = false;
  chain_.Stop();
  session_.transfer.TransferDialogOpen = false;
  Notify();
}

}  // namespace brenmar
