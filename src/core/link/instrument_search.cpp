/*
 * Runs the identity search as a chain of scheduler callbacks. Start opens every input not skipped
 * and schedules AskNext; AskNext takes the next output, Ask sends the request and arms the retry,
 * and EndTurn moves on, reached from the retry giving up or from the end timer after a first
 * answer. OnMessages, called from any input, records each new XV-5080 pair. Finish closes the
 * ports and reports the result; Stop and the destructor reach it too.
 */
#include "core/link/instrument_search.h"

#include <algorithm>
#include <utility>

#include "core/link/identity.h"
#include "core/link/sysex.h"

namespace brenmar {

std::string FoundInstrumentText(const FoundInstrument& found) {
  return "In " + found.input + " / Out " + found.output + " / Device ID " + std::to_string(found.deviceId + 1);
}

InstrumentSearch::InstrumentSearch(MidiPortProvider& provider, Scheduler& scheduler, Micros upperBound)
    : provider_(provider), scheduler_(scheduler), upperBound_(upperBound), retry_(scheduler) {}

// Handlers are cleared first so that the Finish run here calls nothing back in the owner.
InstrumentSearch::~InstrumentSearch() {
  doneHandler_ = nullptr;
  foundHandler_ = nullptr;
  progressHandler_ = nullptr;
  if (running_) Finish(true);
  // The sweep that Finish arms may still be pending; cancelling it keeps it from running after
  // this object is gone.
  if (sweepTimer_) scheduler_.Cancel(sweepTimer_);
}

void InstrumentSearch::Lend(const std::string& outputName, MidiOutput* output) {
  if (output) {
    lent_[outputName] = output;
  } else {
    lent_.erase(outputName);
  }
}

bool InstrumentSearch::Skipped(const std::string& name) const {
  return std::find(skipped_.begin(), skipped_.end(), name) != skipped_.end();
}

std::size_t InstrumentSearch::OutputsToAsk() {
  const std::vector<std::string> names = provider_.OutputNames();
  return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [this](const std::string& n) { return !Skipped(n); }));
}

void InstrumentSearch::Start() {
  if (running_) return;
  running_ = true;
  // Reset so that LastResult holds only this run.
  result_ = {};
  inputNames_ = provider_.InputNames();
  outputNames_ = provider_.OutputNames();
  outputOrder_.clear();
  for (std::size_t i = 0; i < outputNames_.size(); ++i) {
    // outputOrder_ keeps list positions, so turn_ indexes outputNames_ and the provider alike.
    if (!Skipped(outputNames_[i])) outputOrder_.push_back(i);
  }
  for (std::size_t i = 0; i < inputNames_.size(); ++i) {
    if (Skipped(inputNames_[i])) continue;
    std::string error;
    std::unique_ptr<MidiInput> port = provider_.OpenInput(i, &error);
    if (!port) {
      // An input that fails to open is noted and the search goes on without it.
      result_.problems.push_back("MIDI In " + inputNames_[i] + ": " + (error.empty() ? "cannot be opened" : error));
      continue;
    }
    // Only SysEx matters here, and SysEx is never filtered.
    for (int status = 0x80; status < 0x100; ++status) port->SetFilter(static_cast<Byte>(status), true);
    // Each Listener lives on the heap, so the raw pointer the handler captures stays valid while
    // listeners_ grows and after it moves to retired_.
    auto listener = std::make_unique<Listener>(Listener{i, std::move(port)});
    Listener* raw = listener.get();
    raw->port->SetMessageHandler([this, raw] { OnMessages(*raw); });
    listeners_.push_back(std::move(listener));
  }
  next_ = 0;
  // The first request goes out from the scheduler, so that Start returns before any handler runs.
  askTimer_ = scheduler_.CallAfter(Micros{0}, [this] {
    askTimer_ = 0;
    AskNext();
  });
}

void InstrumentSearch::Stop() {
  if (running_) Finish(true);
}

Micros InstrumentSearch::Wait(int attempt) const {
  return ReplyWait(kIdentityRequest.size(), kIdentityReplyLength, output_ ? output_->QueuedTime() : Micros{0},
                   upperBound_, attempt);
}

void InstrumentSearch::AskNext() {
  CloseTurnOutput();
  if (!running_) return;
  if (next_ >= outputOrder_.size()) {
    Finish(false);
    return;
  }
  // place counts the outputs before this one, so the first turn reports 0 asked of the total.
  const std::size_t place = next_++;
  turn_ = outputOrder_[place];
  answered_ = false;
  const std::string& name = outputNames_[turn_];
  if (progressHandler_) progressHandler_(Progress{place, outputOrder_.size(), name});
  if (!running_) return;  // stopped from the handler
  // A lent output is used only while it is still open; otherwise the port is opened and owned for
  // this turn alone.
  if (const auto lent = lent_.find(name); lent != lent_.end() && lent->second && lent->second->IsOpen()) {
    output_ = lent->second;
  } else {
    std::string error;
    ownOutput_ = provider_.OpenOutput(turn_, &error);
    if (!ownOutput_) {
      result_.problems.push_back("MIDI Out " + name + ": " + (error.empty() ? "cannot be opened" : error));
      // After a failed open the next output is asked from the scheduler, not by calling AskNext
      // directly, and this turn is not counted in outputsAsked.
      askTimer_ = scheduler_.CallAfter(Micros{0}, [this] {
        askTimer_ = 0;
        AskNext();
      });
      return;
    }
    output_ = ownOutput_.get();
  }
  Ask(1);
}

void InstrumentSearch::Ask(int attempt) {
  const Micros wait = Wait(attempt);
  // turnEnds_ marks the end of this attempt's wait; the retry callback and the end timer both
  // measure what is left of it.
  turnEnds_ = scheduler_.Now() + wait;
  output_->SendSysEx(kIdentityRequest);
  if (attempt > 1) return;  // RequestRetry arms the repeat's wait itself
  retry_.Begin(
      wait,
      [this](int again) {
        Ask(again);
        return turnEnds_ - scheduler_.Now();
      },
      [this] { EndTurn(); });
}

void InstrumentSearch::OnMessages(Listener& listener) {
  while (listener.port && listener.port->QueuedCount() > 0) {
    const MidiMessage message = listener.port->TakeOldest();
    // Messages that do not qualify are still taken, so the queue empties on each call.
    if (!running_ || !output_ || !IsIdentityReply(message.bytes)) continue;
    const IdentityReply reply = ReadIdentityReply(message.bytes);
    if (!reply.deviceId) continue;  // another maker or model
    FoundInstrument found{listener.index, turn_, inputNames_[listener.index], outputNames_[turn_], *reply.deviceId};
    // A pair already found, such as a second reply to a repeated request, is not recorded twice.
    if (std::find(result_.found.begin(), result_.found.end(), found) != result_.found.end()) continue;
    result_.found.push_back(found);
    if (!answered_) {
      // Other inputs may answer the same request: the rest of this wait is theirs.
      answered_ = true;
      retry_.End();
      // std::max keeps the delay at zero when the answer arrives after turnEnds_.
      endTimer_ = scheduler_.CallAfter(std::max(Micros{0}, turnEnds_ - scheduler_.Now()), [this] {
        endTimer_ = 0;
        EndTurn();
      });
    }
    if (foundHandler_) foundHandler_(found);
    // A handler that stopped the search has closed this port: it is not read any further.
    if (!running_) return;
  }
}

void InstrumentSearch::EndTurn() {
  if (!running_) return;
  // outputsAsked counts only turns completed here, so outputs that failed to open are left out.
  ++result_.outputsAsked;
  AskNext();
}

void InstrumentSearch::CloseTurnOutput() {
  // A lent output is only forgotten here; only an output the search opened is closed.
  output_ = nullptr;
  if (ownOutput_) {
    ownOutput_->Close();
    ownOutput_.reset();
  }
}

void InstrumentSearch::Finish(bool stopped) {
  running_ = false;
  retry_.End();
  // Both timers are cancelled and zeroed, so neither fires into a finished search.
  for (Scheduler::TimerId* timer : {&endTimer_, &askTimer_}) {
    if (*timer) scheduler_.Cancel(*timer);
    *timer = 0;
  }
  CloseTurnOutput();
  // The inputs are closed now; the objects go once no handler of theirs can be running (this
  // may be called from one of them).
  for (auto& listener : listeners_) listener->port->Close();
  for (auto& listener : listeners_) retired_.push_back(std::move(listener));
  listeners_.clear();
  // Only one sweep is pending at a time; listeners retired before it runs go with it.
  if (!sweepTimer_) {
    sweepTimer_ = scheduler_.CallAfter(Micros{0}, [this] {
      sweepTimer_ = 0;
      retired_.clear();
    });
  }
  result_.stopped = stopped;
  // A stopped search reports the turns completed, one that ran out reports every output.
  if (progressHandler_) progressHandler_(Progress{stopped ? result_.outputsAsked : outputOrder_.size(), outputOrder_.size(), {}});
  if (doneHandler_) doneHandler_(result_);
}

}  // namespace brenmar
