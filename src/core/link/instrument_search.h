#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/common/scheduler.h"
#include "core/link/midi_port.h"
#include "core/link/request_retry.h"

namespace brenmar {

// One instrument found: it answered the identity request sent on `output` through `input`.
struct FoundInstrument {
  std::size_t inputIndex = 0;
  std::size_t outputIndex = 0;
  std::string input;
  std::string output;
  Byte deviceId = 0;  // as the reply carries it; shown one higher, as the caption does

  bool operator==(const FoundInstrument&) const = default;
};

// "In / Out / Device ID 17", one line per pair.
std::string FoundInstrumentText(const FoundInstrument& found);

// Looks for the instrument on every pair of MIDI ports. The identity request goes out on one
// output at a time, while every input listens: an answer does not say which output it came
// through, so asking two outputs at once could pair an input with the wrong one. Each output
// is asked with the link's retry rules (the reply wait, asked again while nothing answers);
// every input whose XV-5080 answers within the wait of the attempt that brought the first
// answer is paired with that output. Nothing but identity requests is sent.
//
// Ports the search opens it closes again when it ends or is stopped. An output the caller
// already has open can be lent (Lend) and is used instead of opening the port twice; it is
// not closed. Inputs are always opened for the search: messages the caller's own input
// receives keep going where they went.
class InstrumentSearch {
 public:
  struct Progress {
    std::size_t asked = 0;  // outputs whose turn is over
    std::size_t total = 0;  // outputs to ask, as listed when the search began
    std::string current;    // the output being asked now
  };
  struct Result {
    std::vector<FoundInstrument> found;
    bool stopped = false;
    // Ports that could not be opened, "MIDI In NAME: reason".
    std::vector<std::string> problems;
    std::size_t outputsAsked = 0;
  };
  using ProgressHandler = std::function<void(const Progress&)>;
  using FoundHandler = std::function<void(const FoundInstrument&)>;
  using DoneHandler = std::function<void(const Result&)>;

  // `upperBound` is the longest wait for one reply (the user's time-out setting).
  InstrumentSearch(MidiPortProvider& provider, Scheduler& scheduler, Micros upperBound = kDefaultReplyTimeout);
  ~InstrumentSearch();
  InstrumentSearch(const InstrumentSearch&) = delete;
  InstrumentSearch& operator=(const InstrumentSearch&) = delete;

  // An output already open under this name is used rather than opened again. The port must
  // stay open until the search has ended; null takes the loan back.
  void Lend(const std::string& outputName, MidiOutput* output);
  void ClearLoans() { lent_.clear(); }
  // Ports of this name, inputs and outputs, are neither opened nor asked (the built-in
  // instrument, when only a real one is wanted). For the next Start.
  void SkipPort(const std::string& name) { skipped_.push_back(name); }
  // How many outputs the next Start would ask as the ports are listed now.
  std::size_t OutputsToAsk();

  void SetProgressHandler(ProgressHandler handler) { progressHandler_ = std::move(handler); }
  void SetFoundHandler(FoundHandler handler) { foundHandler_ = std::move(handler); }
  // Called once when the search ends, by itself or by Stop(), after its ports are closed.
  void SetDoneHandler(DoneHandler handler) { doneHandler_ = std::move(handler); }

  // Lists the ports, opens the inputs and asks the first output. The answers arrive through
  // the inputs' message handlers and the waits through the scheduler. Does nothing while a
  // search runs.
  void Start();
  // Ends the search at once: no further request goes out, the ports are closed, and the done
  // handler hears of it (stopped).
  void Stop();

  bool Running() const { return running_; }
  const Result& LastResult() const { return result_; }

 private:
  struct Listener {
    std::size_t index;
    std::unique_ptr<MidiInput> port;
  };

  bool Skipped(const std::string& name) const;
  void AskNext();
  void Ask(int attempt);
  Micros Wait(int attempt) const;
  void OnMessages(Listener& listener);
  void EndTurn();
  void CloseTurnOutput();
  void Finish(bool stopped);

  MidiPortProvider& provider_;
  Scheduler& scheduler_;
  Micros upperBound_;
  RequestRetry retry_;
  std::map<std::string, MidiOutput*> lent_;
  std::vector<std::string> skipped_;
  ProgressHandler progressHandler_;
  FoundHandler foundHandler_;
  DoneHandler doneHandler_;

  bool running_ = false;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
  std::vector<std::unique_ptr<Listener>> listeners_;
  std::vector<std::unique_ptr<Listener>> retired_;  // closed, destroyed from the scheduler
  Scheduler::TimerId sweepTimer_ = 0;
  std::vector<std::size_t> outputOrder_;  // the list positions of the outputs to ask
  std::size_t next_ = 0;                  // the place in outputOrder_ asked next
  // The turn of one output.
  std::size_t turn_ = 0;
  MidiOutput* output_ = nullptr;
  std::unique_ptr<MidiOutput> ownOutput_;
  bool answered_ = false;
  Micros turnEnds_{0};
  Scheduler::TimerId endTimer_ = 0;
  Scheduler::TimerId askTimer_ = 0;
  Result result_;
};

}  // namespace brenmar
