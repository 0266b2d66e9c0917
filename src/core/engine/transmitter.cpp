/*
 * Sends user banks, or the temporary performance, to the instrument one unit per step, and can
 * verify the result by reading the sent blocks back. Start builds the list of units, and each Step
 * sends one unit. The next step is scheduled only after the output's queued bytes have had time to
 * leave, and the last step leads to Sent, then Verify or Finish. UserWriter writes one temporary
 * unit into a user location: it runs a WriteUser fetch chain, turns the fetched unit into data
 * sets for the target slot, sends them, and then counts and optionally verifies the write.
 */
#include "core/engine/transmitter.h"

#include "core/editing/change_ops.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

constexpr int kPerformanceCount = 64;
constexpr int kPatchCount = 128;
constexpr int kRhythmCount = 4;

}  // namespace

Transmitter::Transmitter(Session& session, Scheduler& scheduler, BlockSender& sender, Verifier& verifier)
    : TransferMachine(session), scheduler_(scheduler), sender_(sender), verifier_(verifier) {}

// A pending step captures this, so it is cancelled first; clearing the recorder stops the sender
// from holding a pointer into sent_.
Transmitter::~Transmitter() {
  if (timer_) scheduler_.Cancel(timer_);
  sender_.SetRecorder(nullptr);
}

void Transmitter::Start() {
  // This runs before the guards, so pending edits are settled even when the start is refused.
  SettleEdits(session_);
  if (!view_.open || view_.running || !view_.startEnabled || choice_ == TransferChoice::None) return;
  if (RefusedWithoutOutput()) return;
  view_.stopCaption = "STOP";
  view_.running = true;
  view_.completed = false;
  view_.progress = 0;
  lastSent_.clear();
  units_.clear();
  sent_.clear();
  verification_.reset();
  // With Verify checked, the sender records every block it sends into sent_ for the read-back.
  sender_.SetRecorder(view_.verify ? &sent_ : nullptr);
  const auto add = [&](Area area, int count) {
    for (int u = 0; u < count; ++u) units_.push_back({area, u});
  };
  switch (choice_) {
    // Step shows the unit index as progress, so the last of 128 patches shows 127 and Finish sets
    // progress to the maximum.
    case TransferChoice::PerformanceUserBank: add(Area::UserPerformance, kPerformanceCount); view_.maximum = 64; break;
    case TransferChoice::PatchUserBank: add(Area::UserPatch, kPatchCount); view_.maximum = 127; break;
    case TransferChoice::RhythmUserBank: add(Area::UserRhythm, kRhythmCount); view_.maximum = 3; break;
    case TransferChoice::AllUserData:
      add(Area::UserPerformance, kPerformanceCount);
      add(Area::UserPatch, kPatchCount);
      add(Area::UserRhythm, kRhythmCount);
      // 64 + 128 + 4 = 196 units, with indices 0 to 195.
      view_.maximum = 195;
      break;
    // This choice has no units; Step sends the head and then one part per step, and shows the step
    // number + 1 as progress.
    case TransferChoice::AllPerformanceBuffer: view_.maximum = 33; break;
    case TransferChoice::None: return;
  }
  Notify();
  Schedule(0);
}

void Transmitter::Schedule(std::size_t i) {
  WhenSent([this, i] { Step(i); });
}

// The delay is the time the output still needs for its queued bytes (0 without an output), so a
// step never piles data onto a full queue.
void Transmitter::WhenSent(std::function<void()> task) {
  const MidiOutput* output = session_.link.Output();
  const Micros queued = output ? output->QueuedTime() : Micros{0};
  timer_ = scheduler_.CallAfter(queued, [this, task = std::move(task)] {
    // timer_ is cleared before the task runs, because the task may store the timer of the next
    // step in it.
    timer_ = 0;
    task();
  });
}

void Transmitter::Step(std::size_t i) {
  // A step that was already due when the transfer stopped does nothing.
  if (!view_.running) return;
  if (choice_ == TransferChoice::AllPerformanceBuffer) {
    // Step 0 is the head of the performance; step n + 1 is part n with its patch or rhythm.
    const auto copyStatus = [this] { view_.status = session_.transfer.TransferStatus; };
    if (i == 0) {
      view_.progress = 1;
      sender_.SendTempPerformanceHead(copyStatus);
      lastSent_ = "the performance's common, effect and MIDI blocks";
    } else {
      sender_.SendTempPerformancePart(static_cast<int>(i) - 1, copyStatus);
      view_.progress = static_cast<int>(i) + 1;
      lastSent_ = "part " + std::to_string(i) + " with its patch or rhythm set";
    }
    Notify();
    // Steps run from 0 to kPartCount, so the head and each part are sent once.
    if (i < kPartCount) return Schedule(i + 1);
    return WhenSent([this] { Sent(); });
  }
  // Schedule is only reached with i + 1 < units_.size(), so i stays in range.
  const Unit unit = units_[i];
  view_.progress = static_cast<int>(i);
  Notify();
  const Bytes data =
      GetImageBytes(session_.images.UserImage, SlotImageOffset(unit.area, unit.slot), LayoutSize(AreaInfo(unit.area).layout));
  switch (unit.area) {
    case Area::UserPerformance: sender_.SendUserPerformance(unit.slot, data, false); break;
    case Area::UserPatch: sender_.SendUserPatch(unit.slot, data, false); break;
    default: sender_.SendUserRhythm(unit.slot, data, false); break;
  }
  // This is named in the stop text if the user stops after this unit.
  lastSent_ = DescribeUnit(BlockRef{unit.area, unit.slot, kBlockCommon, 0});
  if (i + 1 < units_.size()) return Schedule(i + 1);
  WhenSent([this] { Sent(); });
}

void Transmitter::Sent() {
  // The recorder is cleared first, so the read-back requests of Verify are not recorded as sent
  // blocks.
  sender_.SetRecorder(nullptr);
  if (!view_.running) return;
  // With nothing recorded, the transfer counts as completed without verifying.
  if (view_.verify && !sent_.empty()) return Verify();
  view_.completed = true;
  Finish();
}

void Transmitter::Verify() {
  view_.progress = 0;
  view_.maximum = static_cast<int>(sent_.size());
  view_.status = " Verifying: reading back " + std::to_string(sent_.size()) + " blocks";
  Notify();
  verifier_.Start(
      std::move(sent_),
      [this](std::size_t done, std::size_t total) {
        view_.maximum = static_cast<int>(total);
        view_.progress = static_cast<int>(done);
        Notify();
      },
      [this](const Verifier::Result& result) {
        verification_ = result;
        view_.status = result.Text() + RepeatedText(result.requestsRepeated);
        // A verification that found differences ends the transfer without marking it completed.
        view_.completed = result.verified;
        Finish();
      });
  // The moved-from vector is left in an unspecified state; clearing it makes it empty for the next
  // transfer.
  sent_.clear();
}

void Transmitter::Finish() {
  view_.running = false;
  view_.progress = view_.maximum;
  // Nothing is left to stop: the button closes the dialog from now on.
  view_.stopCaption = "EXIT";
  view_.startEnabled = false;
  Notify();
}

void Transmitter::OnUserStop() {
  view_.status = lastSent_.empty() ? std::string(" Transfer stopped - nothing was sent")
                                   : " Transfer stopped after " + lastSent_ + " - nothing more is sent";
}

void Transmitter::StopAction() {
  view_.running = false;
  if (timer_) {
    scheduler_.Cancel(timer_);
    timer_ = 0;
  }
  sender_.SetRecorder(nullptr);
  // This also ends a read-back that is still running.
  verifier_.Stop();
  view_.progress = 0;
  view_.stopCaption = "EXIT";
  for (int i = 0; i < 4; ++i) view_.checked[i] = false;
  view_.startEnabled = false;
  Notify();
}

void Transmitter::Close() {
  if (!view_.open) return;
  // Closing a running transfer stops it first, without the stop text of OnUserStop.
  if (view_.running) StopAction();
  view_.open = false;
  session_.transfer.TransferDialogOpen = false;
  Notify();
}

UserWriter::UserWriter(Session& session, RequestChain& chain, BlockSender& sender, Verifier& verifier)
    : session_(session), chain_(chain), sender_(sender), verifier_(verifier) {
  // The chain calls OnUnitFetched once the WriteUser chain has the whole temporary unit in
  // BuffImage.
  chain_.SetUnitHandler([this](Area area, int slot) { OnUnitFetched(area, slot); });
}

// The temporary performance is slot 0; a patch or rhythm set comes from the slot being edited.
BlockRef UserWriter::TemporaryCommon(UnitKind kind) const {
  switch (kind) {
    case UnitKind::Performance: return BlockRef{Area::Performance, 0, kBlockCommon, 0};
    case UnitKind::Patch: return BlockRef{Area::Patch, session_.edit.EditSlot(), kBlockCommon, 0};
    case UnitKind::Rhythm: return BlockRef{Area::Rhythm, session_.edit.EditSlot(), kBlockCommon, 0};
  }
  return {};
}

bool UserWriter::Write(UnitKind kind, int location, bool verify) {
  // Valid locations are 0–63 for a performance, 0–127 for a patch and 0–3 for a rhythm set; for
  // example, 64 is refused for a performance.
  const int count = kind == UnitKind::Performance ? kPerformanceCount : kind == UnitKind::Patch ? kPatchCount : kRhythmCount;
  if (location < 0 || location >= count) return false;
  SettleEdits(session_);
  // The target is kept in the session because OnUnitFetched reads it when the fetch ends.
  session_.transfer.WriteTarget = location;
  verify_ = verify;
  verification_.reset();
  // The repeat count then covers only this write's fetch, which FinishWrite reports.
  chain_.ResetRequestCount();
  chain_.Start(ChainMode::WriteUser, TemporaryCommon(kind));
  return true;
}

void UserWriter::OnUnitFetched(Area area, int slot) {
  const Bytes unit = GetImageBytes(session_.images.BuffImage, SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
  // Any area other than Performance or Patch is written as a rhythm set.
  const Area user = area == Area::Performance ? Area::UserPerformance : area == Area::Patch ? Area::UserPatch : Area::UserRhythm;
  std::vector<SentBlock> sets = UnitDataSets(user, session_.transfer.WriteTarget, unit);
  writeArea_ = user;
  writeSlot_ = session_.transfer.WriteTarget;
  // The chain is set idle so that later replies move nothing.
  session_.transfer.ReceiveMode = ChainMode::Idle;
  sent_.clear();
  // With a pacer set, the sets are handed to it and FinishWrite is not called here.
  if (pacer_ && !sets.empty()) return pacer_(std::move(sets));
  // An empty set list counts as incomplete.
  bool complete = !sets.empty();
  // SendDataSet is evaluated before &&, so one failed send does not skip the sets after it.
  for (const SentBlock& set : sets) complete = SendDataSet(set) && complete;
  FinishWrite(complete);
}

bool UserWriter::SendDataSet(const SentBlock& set) {
  // The common block comes back so the bank names follow; the rest is only in UserImage.
  if (!sender_.SendBlock(set.ref, set.offset, set.data, set.ref.block == kBlockCommon)) return false;
  // Only sets that were actually sent are read back.
  sent_.push_back(set);
  return true;
}

void UserWriter::FinishWrite(bool complete, std::function<void()> done) {
  if (complete) ++written_;
  if (complete && writtenHandler_) writtenHandler_(writeArea_, writeSlot_);
  // The fetch repeats are taken before the verifier runs its own requests.
  const std::size_t fetchRepeats = chain_.RequestsRepeated();
  std::vector<SentBlock> blocks = std::move(sent_);
  sent_.clear();
  // Without verification, only the fetch repeats are added to the status text, if there were any.
  if (!complete || !verify_ || blocks.empty()) {
    if (fetchRepeats > 0) {
      session_.transfer.TransferStatus += RepeatedText(fetchRepeats);
      chain_.ShowTransferStatus();
    }
    if (done) done();
    return;
  }
  verifier_.Start(
      std::move(blocks),
      [this](std::size_t done, std::size_t total) {
        session_.transfer.TransferStatus = " Verifying the write: " + std::to_string(done) + " of " + std::to_string(total);
        chain_.ShowTransferStatus();
      },
      [this, fetchRepeats, done = std::move(done)](const Verifier::Result& result) {
        verification_ = result;
        // Repeats from the fetch and from the read-back are reported together.
        session_.transfer.TransferStatus = result.Text() + RepeatedText(fetchRepeats + result.requestsRepeated);
        chain_.ShowTransferStatus();
        if (done) done();
      });
}

void UserWriter::SendUnitName(UnitKind kind, const std::string& name) {
  // A rename like any other: every window shows it, and it can be undone.
  const ParamGroup group = kind == UnitKind::Performance ? ParamGroup::PerformanceCommon
                           : kind == UnitKind::Patch     ? ParamGroup::PatchCommon
                                                         : ParamGroup::RhythmCommon;
  // The name goes through SetParamName on the unit's common group, like any other rename.
  SetParamName(session_, ParamKey{group, 0, 0}, name);
}

}  // namespace brenmar
