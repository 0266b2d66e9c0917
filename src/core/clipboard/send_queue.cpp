/*
 * Runs one queue command at a time as a small state machine driven by scheduler callbacks. Begin
 * records the command and schedules Execute. Execute either starts a request chain (copy, write,
 * receive, librarian fetch) watched by a timer, or turns the command into data sets that Step
 * sends one per scheduler turn. The phase (Idle, Starting, Chain, Steps, Verifying) decides what
 * Stop and the engine's callbacks do. Every path finishes in End, which cancels both timers,
 * closes an open undo step, frees the queue and shows the closing text.
 */
#include "core/clipboard/send_queue.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/clipboard/program_copy.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

struct CommandText {
  std::string_view text;
  QueueCommand command;
};

// Lookup table for ParseQueueCommand. Texts are compared whole, so "RAPTCM" and "RAPTCMB" never
// match each other and the order of the entries does not matter.
constexpr std::array kCommandTexts{
    CommandText{"C", QueueCommand::Copy},
    CommandText{"P", QueueCommand::Paste},
    CommandText{"PW", QueueCommand::PasteWrite},
    CommandText{"RWPF", QueueCommand::ReceivePerformance},
    CommandText{"RWPFCF", QueueCommand::ReceivePerformanceCommon},
    CommandText{"RAPR", QueueCommand::ReceiveParts},
    CommandText{"RAPTCM", QueueCommand::ReceiveModePatch},
    CommandText{"RAPTCMB", QueueCommand::ReceiveModePatchCommon},
    CommandText{"RAPTCP", QueueCommand::ReceivePartPatch},
    CommandText{"RARM", QueueCommand::ReceiveModeRhythm},
    CommandText{"RARMB", QueueCommand::ReceiveModeRhythmCommon},
    CommandText{"RARMC", QueueCommand::ReceivePartRhythm},
    CommandText{"WR_PF_XV", QueueCommand::WritePerformance},
    CommandText{"WR_PT_XV", QueueCommand::WritePatch},
    CommandText{"WR_RM_XV", QueueCommand::WriteRhythm},
};

// The three commands that write a whole user program through the engine's writer. They alone get
// "Writing..." and a what_ naming the target, and only their data sets are routed by the pacer
// into StartSteps.
bool IsWrite(QueueCommand command) {
  return command == QueueCommand::WritePerformance || command == QueueCommand::WritePatch ||
         command == QueueCommand::WriteRhythm;
}

}  // namespace

// Exact, case-sensitive comparison against each table entry; any other text gives nullopt.
std::optional<QueueCommand> ParseQueueCommand(std::string_view text) {
  for (const CommandText& c : kCommandTexts) {
    if (c.text == text) return c.command;
  }
  return std::nullopt;
}

SendQueue::SendQueue(Session& session, Scheduler& scheduler, LinkEngine& engine)
    : session_(session), scheduler_(scheduler), engine_(engine) {
  // The writer hands every write's data sets to this pacer. Only the queue's own write command,
  // while in its Chain phase, turns them into paced steps, so the progress window follows them and
  // Stop can cut in between two sets.
  engine_.writer.SetPacer([this](std::vector<SentBlock> sets) {
    if (current_ && IsWrite(*current_) && phase_ == Phase::Chain) return StartSteps(std::move(sets), true);
    // A write that did not come through the queue goes out at once, as without a queue.
    bool complete = true;
    // Each set is sent even after a refusal, because SendDataSet runs before the &&. Once any set
    // fails, complete stays false.
    for (const SentBlock& set : sets) complete = engine_.writer.SendDataSet(set) && complete;
    engine_.writer.FinishWrite(complete);
  });
}

// The pacer and both timers capture this. They are removed so neither the writer nor the scheduler
// calls into a destroyed queue.
SendQueue::~SendQueue() {
  engine_.writer.SetPacer({});
  if (timer_) scheduler_.Cancel(timer_);
  if (watch_) scheduler_.Cancel(watch_);
}

void SendQueue::SetCopyKind(int kind) {
  // Values outside 1..6 are ignored, so the previous kind (initially 4) stays.
  if (kind >= 1 && kind <= 6) copyKind_ = kind;
}

std::optional<ProgramFamily> SendQueue::FamilyOfKind() const {
  // Pairs map to one family: odd kinds are user programs and even kinds temporary ones. For
  // example, kinds 3 and 4 both give Patch.
  switch (copyKind_) {
    case 1:
    case 2: return ProgramFamily::Performance;
    case 3:
    case 4: return ProgramFamily::Patch;
    case 5:
    case 6: return ProgramFamily::Rhythm;
    default: return std::nullopt;
  }
}

std::string SendQueue::Describe(QueueCommand command) const {
  // Names a command inside busy, ended and stopped texts. All receive commands fall to the
  // default.
  switch (command) {
    case QueueCommand::Copy: return "the copy";
    case QueueCommand::Paste: return "the paste";
    case QueueCommand::PasteWrite: return "the paste into user memory";
    case QueueCommand::WritePerformance:
    case QueueCommand::WritePatch:
    case QueueCommand::WriteRhythm: return "the write to user memory";
    case QueueCommand::SendDataSets: return "the send";
    case QueueCommand::FetchForLibrarian: return "the fetch for the librarian";
    default: return "the receive";
  }
}

bool SendQueue::SendDatas(std::string_view command, int number) {
  // Unknown text returns false without touching the status bar. Commands given by text never
  // verify.
  const auto parsed = ParseQueueCommand(command);
  if (!parsed) return false;
  return Run(*parsed, number);
}

bool SendQueue::Run(QueueCommand command, int number, bool verify) {
  const auto family = FamilyOfKind();
  switch (command) {
    case QueueCommand::Paste:
    case QueueCommand::PasteWrite:
      // With no command running, an empty clipboard is reported through End. While another command
      // runs, End is not called, because it would end that command.
      if (!family || session_.programClipboards.Empty({*family, kWholeProgram})) {
        if (!Running()) End(" Nothing to paste: the clipboard is empty");
        return false;
      }
      // Paste + write is refused for the even (temporary) copy kinds and for a user program number
      // outside the family's user area. For example, kind 4 always refuses "PW".
      if (command == QueueCommand::PasteWrite &&
          (copyKind_ % 2 == 0 || number < 0 || number >= AreaInfo(UserArea(*family)).slotCount)) {
        return false;
      }
      break;
    case QueueCommand::SendDataSets:
    // These two have their own entry points, RunSteps and FetchForLibrarian.
    case QueueCommand::FetchForLibrarian: return false;  // they bring their own data
    default: break;
  }
  const char* text = "Receiving...";
  if (command == QueueCommand::Paste || command == QueueCommand::PasteWrite) text = "Pasting...";
  if (IsWrite(command)) text = "Writing...";
  // verify_ is set only after Begin accepted the command, so a refused command leaves the running
  // one's setting alone.
  if (!Begin(command, number, text)) return false;
  verify_ = verify;
  return true;
}

bool SendQueue::RunSteps(std::vector<SentBlock> steps, std::string what) {
  // An empty list is refused before Begin, so no window opens.
  if (steps.empty()) return false;
  if (!Begin(QueueCommand::SendDataSets, 0, "Sending...")) return false;
  // Stored after Begin, because Begin clears steps_ and what_.
  steps_ = std::move(steps);
  what_ = std::move(what);
  return true;
}

bool SendQueue::FetchForLibrarian(bool rhythmTone, Fetched arrived, std::string* why) {
  const ProgramFamily family = rhythmTone ? ProgramFamily::Rhythm : ProgramFamily::Patch;
  const auto slot = EditedProgramSlot(session_, family);
  // Checked before the busy test, so the "not edited" reason wins when both apply.
  if (!slot) {
    if (why) *why = rhythmTone ? "No rhythm set is being edited in this view" : "No patch is being edited in this view";
    return false;
  }
  if (Running()) {
    if (why) *why = "Busy with " + Describe(*current_);
    return false;
  }
  // fetchRef_ is set only after Running() was checked, so a running fetch's reference is never
  // overwritten. OnLibrarianData matches answers against it.
  fetchRef_ = rhythmTone ? BlockRef{Area::Rhythm, *slot, kBlockRepeat16, session_.edit.CurrentKey}
                         : BlockRef{Area::Patch, *slot, kBlockCommon, 0};
  if (!Begin(QueueCommand::FetchForLibrarian, 0, "Receiving...")) return false;
  fetched_ = std::move(arrived);
  return true;
}

bool SendQueue::Begin(QueueCommand command, int number, const std::string& text) {
  // The status bar names both the running command and the refused one.
  if (current_) {
    // The running command goes on; a write to a user program is never cut short.
    session_.transfer.TransferStatus = " Busy with " + Describe(*current_) + ": " + Describe(command) + " was not started";
    engine_.chain.ShowTransferStatus();
    return false;
  }
  current_ = command;
  number_ = number;
  phase_ = Phase::Starting;
  stopRequested_ = false;
  steps_.clear();
  what_.clear();
  if (IsWrite(command)) {
    const Area user = command == QueueCommand::WritePerformance ? Area::UserPerformance
                      : command == QueueCommand::WritePatch     ? Area::UserPatch
                                                                : Area::UserRhythm;
    // what_ names the target user program, so every closing text of a write can say where it went.
    what_ = DescribeUnit(BlockRef{user, number, kBlockCommon, 0});
  }
  if (view_) view_->OnQueueShow(text);
  // Execute runs kStartDelay later so the window shows first. timer_ is zeroed before Execute so
  // that End does not cancel a timer that has already fired.
  timer_ = scheduler_.CallAfter(kStartDelay, [this] {
    timer_ = 0;
    Execute();
  });
  return true;
}

void SendQueue::Execute() {
  if (!current_) return;
  const QueueCommand command = *current_;
  const auto family = FamilyOfKind();
  switch (command) {
    case QueueCommand::Copy: {
      // Odd kinds copy user program number_; even kinds copy the program being edited.
      const bool user = copyKind_ % 2 == 1;
      CopySource source{{*family, kWholeProgram}, 0, user ? std::optional<int>(number_) : std::nullopt};
      std::string why;
      // OnCopyUnit ends a copy only in phase Chain, so the phase is set before the request goes
      // out.
      phase_ = Phase::Chain;
      if (!CopyToClipboard(session_, engine_.chain, source, &why)) return End(" Not copied: " + (why.empty() ? "no such program" : why));
      return Watch();
    }
    case QueueCommand::Paste:
    case QueueCommand::PasteWrite: {
      // Both paste kinds use the first record of the family's whole-program slot.
      const Bytes* record = session_.programClipboards.First({*family, kWholeProgram});
      if (!record) return End(" Nothing to paste: the clipboard is empty");
      session_.transfer.ReceiveMode = ChainMode::Idle;
      // Paste sends into the edited program; paste + write sends into user program number_.
      std::vector<SentBlock> steps = command == QueueCommand::Paste ? PasteSteps(session_, {*family, kWholeProgram}, 0, *record)
                                                                    : UserWriteSteps(*family, number_, *record);
      if (steps.empty()) {
        return End(family == ProgramFamily::Patch ? " Not pasted: no patch is being edited in this view"
                                                  : " Not pasted: no rhythm set is being edited in this view");
      }
      // Names the record and the unit of the first data set, for the "Pasted" text that Step shows
      // at the end.
      what_ = "\"" + ProgramRecordName(*record) + "\" into " + DescribeUnit(steps.front().ref);
      return StartSteps(std::move(steps), false);
    }
    case QueueCommand::WritePerformance:
    case QueueCommand::WritePatch:
    case QueueCommand::WriteRhythm: {
      const UnitKind kind = command == QueueCommand::WritePerformance ? UnitKind::Performance
                            : command == QueueCommand::WritePatch    ? UnitKind::Patch
                                                                     : UnitKind::Rhythm;
      // Set before Write because the writer may call the pacer from within Write, and the pacer
      // routes the sets into StartSteps only in phase Chain.
      phase_ = Phase::Chain;
      if (!engine_.writer.Write(kind, number_, verify_)) return End(" Not written: there is no " + what_);
      return Watch();
    }
    // steps_ stored by RunSteps is moved out and back into steps_ by StartSteps.
    case QueueCommand::SendDataSets: return StartSteps(std::move(steps_), false);
    case QueueCommand::FetchForLibrarian:
      phase_ = Phase::Chain;
      // OnLibrarianData ends this command when the answer for fetchRef_ arrives; Watch covers the
      // case where it never comes.
      engine_.chain.Start(ChainMode::Librarian, fetchRef_);
      return Watch();
    default:
      phase_ = Phase::Chain;
      // End with empty text hides the window and leaves the status bar as it was.
      if (!StartChain(command)) return End({});
      return Watch();
  }
}

bool SendQueue::StartChain(QueueCommand command) {
  RequestChain& chain = engine_.chain;
  // Receives for a part use the current part as the slot.
  const int part = session_.edit.CurrentPart;
  switch (command) {
    case QueueCommand::ReceivePerformance: chain.Start(ChainMode::OneUnit, {Area::Performance, 0, kBlockCommon, 0}); return true;
    case QueueCommand::ReceivePerformanceCommon: chain.Start(ChainMode::PerfCommon, {Area::Performance, 0, kBlockCommon, 0}); return true;
    case QueueCommand::ReceiveParts: chain.Start(ChainMode::OneUnit, {Area::Performance, 0, kBlockRepeat32, 0}); return true;
    case QueueCommand::ReceiveModePatch: chain.Start(ChainMode::ModePatch, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}); return true;
    case QueueCommand::ReceiveModePatchCommon: chain.Start(ChainMode::ModePatchCommon, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}); return true;
    case QueueCommand::ReceivePartPatch: chain.Start(ChainMode::OneUnit, {Area::Patch, part, kBlockCommon, 0}); return true;
    case QueueCommand::ReceiveModeRhythm: chain.Start(ChainMode::ModeRhythm, {Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}); return true;
    case QueueCommand::ReceiveModeRhythmCommon: chain.Start(ChainMode::ModeRhythmCommon, {Area::Rhythm, kPatchModeSlot, kBlockCommon, 0}); return true;
    case QueueCommand::ReceivePartRhythm: chain.Start(ChainMode::OneUnit, {Area::Rhythm, part, kBlockCommon, 0}); return true;
    default: return false;
  }
}

// A request chain always has its next request out while it runs: one that no longer waits while
// the queue still does was ended or replaced by something else, and the queue must not hang.
void SendQueue::Watch() {
  if (watch_) scheduler_.Cancel(watch_);
  // Checks every twice the chain's reply time-out (for a 500 ms time-out, every second). It
  // re-arms while the chain still waits, stops silently once the command has left phase Chain, and
  // otherwise ends the command.
  watch_ = scheduler_.CallAfter(engine_.chain.ReplyTimeout() * 2, [this] {
    watch_ = 0;
    if (phase_ != Phase::Chain) return;
    if (engine_.chain.Waiting()) return Watch();
    End(" " + Describe(*current_) + " ended: the instrument's answer did not come");
  });
}

void SendQueue::StartSteps(std::vector<SentBlock> steps, bool viaWriter) {
  steps_ = std::move(steps);
  viaWriter_ = viaWriter;
  phase_ = Phase::Steps;
  if (!viaWriter) {
    // A paste or a librarian's send is one undo step however many data sets it takes.
    BeginEditStep(session_, current_ == QueueCommand::Paste ? "Paste" : "Send from Library");
    // Stays set until End closes the undo step.
    editStep_ = true;
  }
  if (view_ && viaWriter) view_->OnQueueText("Writing...");
  // The first set goes out at once; later ones follow through WhenSent.
  Step(0);
}

void SendQueue::Step(std::size_t i) {
  // A step timer that fires after End, or after the phase changed, does nothing.
  if (!current_ || phase_ != Phase::Steps) return;
  const std::size_t total = steps_.size();
  if (stopRequested_ && i < total) {
    // Counts the sets not yet sent. For example, with 10 sets and Stop seen before set 3
    // (0-based), i = 3 and the text says "7 of 10 data sets".
    const std::string left = std::to_string(total - i) + " of " + std::to_string(total) + " data sets";
    if (viaWriter_) {
      // Closes the writer's write as incomplete before the queue ends.
      engine_.writer.FinishWrite(false);
      return End(" Stopped: " + left + " were not written to " + what_ + ", which is now incomplete");
    }
    return End(" Stopped: " + left + " were left unsent");
  }
  if (i == total) {
    if (!viaWriter_) {
      const QueueCommand command = *current_;
      // Both paste kinds end with "Pasted"; a librarian's send ends with "Sent".
      const std::string verb = command == QueueCommand::SendDataSets ? " Sent " : " Pasted ";
      return End(verb + what_);
    }
    phase_ = Phase::Verifying;
    const std::string written = " Written to " + what_;
    // Set before FinishWrite so the closing text is already in place; with verification, the
    // verifier replaces it.
    session_.transfer.TransferStatus = written;
    engine_.writer.FinishWrite(true, [this, written] {
      // With verification the verifier's text says how it went; without, the write's.
      End(verify_ ? session_.transfer.TransferStatus : written);
    });
    return;
  }
  const SentBlock& set = steps_[i];
  if (viaWriter_) {
    engine_.writer.SendDataSet(set);
  } else {
    engine_.sender.SendEdit(set.ref, set.offset, set.data);
  }
  if (view_) view_->OnQueueProgress(static_cast<int>(i + 1), static_cast<int>(total));
  // The next set waits until the MIDI output has drained what is queued, which paces the sets to
  // the link's speed.
  WhenSent([this, i] { Step(i + 1); });
}

void SendQueue::WhenSent(std::function<void()> task) {
  const MidiOutput* output = session_.link.Output();
  // With no output, the delay is 0 and the next step comes on the scheduler's next turn.
  const Micros queued = output ? output->QueuedTime() : Micros{0};
  timer_ = scheduler_.CallAfter(queued, [this, task = std::move(task)] {
    timer_ = 0;
    task();
  });
}

void SendQueue::Stop() {
  if (!current_) return;
  // In phase Steps this flag is all Stop does; Step reads it before each set.
  stopRequested_ = true;
  switch (phase_) {
    case Phase::Starting:
      // The start timer has not fired yet; End cancels it, so nothing goes out.
      if (IsWrite(*current_)) return End(" Stopped: nothing was written to " + what_);
      return End(" Stopped: nothing was sent");
    case Phase::Chain:
      // A write still in this phase has handed no data sets to the queue yet, hence "nothing was
      // written".
      engine_.chain.Stop();
      if (IsWrite(*current_)) return End(" Stopped: nothing was written to " + what_);
      return End(" Stopped: " + Describe(*current_) + " ended before the instrument had answered");
    case Phase::Steps: return;  // the next step ends it, between two data sets
    case Phase::Verifying:
      // The data is already written; only the read-back is cut short.
      engine_.verifier.Stop();
      return End(" Written to " + what_ + "; stopped before it was read back");
    case Phase::Idle: return;
  }
}

void SendQueue::End(const std::string& text) {
  if (timer_) scheduler_.Cancel(timer_);
  if (watch_) scheduler_.Cancel(watch_);
  // Zeroed so a later End or Watch does not cancel stale ids.
  timer_ = watch_ = 0;
  // The window is hidden only when a command was running, so an End for an empty clipboard on an
  // idle queue hides nothing.
  const bool wasRunning = current_.has_value();
  if (editStep_) {
    editStep_ = false;
    // Closes the undo step StartSteps opened, whether the sets all went out or were stopped.
    EndEditStep(session_);
  }
  current_.reset();
  phase_ = Phase::Idle;
  steps_.clear();
  // Dropping the callback here is why OnLibrarianData moves it out before calling End.
  fetched_ = {};
  lastText_ = text;
  // An empty text leaves the status bar unchanged, but LastText becomes empty.
  if (!text.empty()) {
    session_.transfer.TransferStatus = text;
    engine_.chain.ShowTransferStatus();
  }
  if (wasRunning && view_) view_->OnQueueHide();
}

// Ends with the text the request chain left in the status bar.
void SendQueue::EndWithChainText() { End(session_.transfer.TransferStatus); }

// A single block's answer only fills the slot; a copy command ends on the whole unit.
void SendQueue::OnCopyBlock(const BlockRef& ref, ByteView data) { TakeCopiedData(session_, ref, data); }

void SendQueue::OnCopyUnit(Area area, int slot, ByteView data) {
  const BlockRef common{area, slot, kBlockCommon, 0};
  const bool taken = TakeCopiedData(session_, common, data);
  // Copies made outside the queue still fill the slot here, but end no command.
  if (current_ == QueueCommand::Copy && phase_ == Phase::Chain) {
    End(taken ? " Copied " + DescribeUnit(common) + " \"" + ProgramRecordName(data) + "\"" : " Not copied: the answer did not fit");
  }
}

void SendQueue::OnLibrarianData(const BlockRef& ref, ByteView data) {
  // Answers for any other block, or arriving outside this command's Chain phase, are ignored.
  if (current_ != QueueCommand::FetchForLibrarian || phase_ != Phase::Chain || !(ref == fetchRef_)) return;
  // The callback and a copy of the data are taken before End, because End clears fetched_. The
  // queue is therefore already free when the callback runs.
  Fetched arrived = std::move(fetched_);
  const Bytes record(data.begin(), data.end());
  End(" Received " + DescribeBlock(ref) + " for the librarian");
  if (arrived) arrived(record);
}

void SendQueue::OnSendQueueDone() {
  // Ends receives and writes still waiting on their chain. A write whose sets went to StartSteps
  // is in phase Steps and is not ended here.
  if (current_ && phase_ == Phase::Chain) EndWithChainText();
}

void SendQueue::OnSendQueueProgress(int value, int maximum) {
  // The chain's progress shows only in phase Chain; in phase Steps, Step reports its own progress.
  if (current_ && phase_ == Phase::Chain && view_) view_->OnQueueProgress(value, maximum);
}

}  // namespace brenmar
