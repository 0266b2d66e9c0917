/*
 * Drives InstrumentSearch against a simulated studio on a manual clock. StudioProvider hands out
 * ports, records every frame sent with its time, routes it to the devices on that output and, 1 ms
 * later through the clock, delivers their answers to those of their inputs that are still open.
 * RunSearch starts a search and runs the clock until nothing is pending, so each test checks the
 * finished outcome: which input and output pairs answered, how often and in what order outputs
 * were asked, and that no port the search opened stays open.
 */
#include "core/link/instrument_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "core/link/sysex.h"
#include "instrument/virtual_instrument.h"

namespace brenmar {
namespace {

// A Bytes copy of the request, so it compares directly with the recorded frames.
const Bytes kRequest(kIdentityRequest.begin(), kIdentityRequest.end());

// The MIDI ports of a small studio. Each device has an input of the computer its answers come
// back on (or several, through a splitter) and an output that reaches it; a device is an
// XV-5080 (the virtual instrument), another maker's module with a fixed identity reply, a
// loop that sends back whatever it gets, or nothing at all (a silent port).
class StudioProvider : public MidiPortProvider {
 public:
  // Route applies every behaviour that is set on a device, so one device may combine them; a
  // device with no inputs listed is heard by nothing.
  struct Device {
    std::string output;
    std::vector<std::string> inputs;
    std::optional<Byte> xvDeviceId;  // an XV-5080 with this device id
    Bytes fixedReply;                // answers every identity request with this
    bool loop = false;               // sends back what it receives
  };
  // One frame as it left an output, stamped with the clock time of the send.
  struct Sent {
    std::string output;
    Bytes frame;
    Micros at;
  };

  explicit StudioProvider(ManualScheduler& clock) : clock_(clock) {}

  void AddInput(const std::string& name) { inputNames_.push_back(name); }
  // Outputs are listed by name without duplicates, so several devices may share one output.
  // Entries live on the heap, so the raw pointer captured by the virtual instrument's output
  // callback stays valid as devices_ grows. Its answers arrive after its 3 ms reply latency plus
  // the 1 ms that Answer adds.
  void AddDevice(Device device) {
    if (std::find(outputNames_.begin(), outputNames_.end(), device.output) == outputNames_.end()) {
      outputNames_.push_back(device.output);
    }
    auto entry = std::make_unique<Entry>();
    entry->device = std::move(device);
    if (entry->device.xvDeviceId) {
      VirtualInstrument::Options options;
      options.deviceId = *entry->device.xvDeviceId;
      options.replyLatency = Micros{3'000};
      entry->xv = std::make_unique<VirtualInstrument>(clock_, options);
      Entry* raw = entry.get();
      entry->xv->SetOutput([this, raw](const Bytes& frame) { Answer(*raw, frame); });
    }
    devices_.push_back(std::move(entry));
  }

  std::vector<std::string> InputNames() override { return inputNames_; }
  std::vector<std::string> OutputNames() override { return outputNames_; }
  // An index out of range or a refused name fails with the error "busy" and no port.
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override {
    if (index >= inputNames_.size() || refused_.count(inputNames_[index])) {
      if (error) *error = "busy";
      return nullptr;
    }
    return std::make_unique<Input>(*this, inputNames_[index]);
  }
  // Only successful output opens raise outputsOpened, which lets a test tell whether a lent output
  // was opened a second time.
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override {
    if (index >= outputNames_.size() || refused_.count(outputNames_[index])) {
      if (error) *error = "busy";
      return nullptr;
    }
    ++outputsOpened;
    return std::make_unique<Output>(*this, outputNames_[index]);
  }

  // Later opens of this name fail; ports already open are left as they are.
  void Refuse(const std::string& name) { refused_.insert(name); }
  // Counts ports of both kinds open right now; zero after a search means none was left open.
  std::size_t OpenCount() const { return open_; }

  std::vector<Sent> sent;
  std::size_t outputsOpened = 0;

 private:
  class Input : public MidiInput {
   public:
    // Registering in inputs_ is what lets Answer reach this input.
    Input(StudioProvider& owner, std::string name) : owner_(owner), name_(std::move(name)) {
      owner_.inputs_.push_back(this);
      ++owner_.open_;
    }
    ~Input() override { Close(); }
    std::string Name() const override { return name_; }
    bool IsOpen() const override { return open_; }
    // The guard keeps an explicit Close followed by the destructor from lowering the count twice;
    // once out of inputs_, the port gets no scheduled answers.
    void Close() override {
      if (!open_) return;
      open_ = false;
      --owner_.open_;
      owner_.inputs_.erase(std::remove(owner_.inputs_.begin(), owner_.inputs_.end(), this), owner_.inputs_.end());
    }

   private:
    StudioProvider& owner_;
    std::string name_;
    bool open_ = true;
  };
  class Output : public MidiOutput {
   public:
    // Outputs are not registered anywhere; every send goes straight to Route under this port's
    // name.
    Output(StudioProvider& owner, std::string name) : owner_(owner), name_(std::move(name)) { ++owner_.open_; }
    ~Output() override { Close(); }
    std::string Name() const override { return name_; }
    bool IsOpen() const override { return open_; }
    void Close() override {
      if (open_) --owner_.open_;
      open_ = false;
    }

   protected:
    void DoSendShort(ByteView message) override { owner_.Route(name_, message); }
    void DoSendSysEx(ByteView frame) override { owner_.Route(name_, frame); }

   private:
    StudioProvider& owner_;
    std::string name_;
    bool open_ = true;
  };
  struct Entry {
    Device device;
    std::unique_ptr<VirtualInstrument> xv;
  };

  // Every frame is recorded before routing, even one no device hears. A fixed reply is sent
  // whatever the frame was, and a loop echoes the frame itself, so a request comes back unchanged.
  void Route(const std::string& output, ByteView frame) {
    sent.push_back({output, Bytes(frame.begin(), frame.end()), clock_.Now()});
    for (auto& entry : devices_) {
      if (entry->device.output != output) continue;
      if (entry->xv) entry->xv->Receive(frame);
      if (!entry->device.fixedReply.empty()) Answer(*entry, entry->device.fixedReply);
      if (entry->device.loop) Answer(*entry, Bytes(frame.begin(), frame.end()));
    }
  }
  // Delivery is scheduled 1 ms later on the clock, never during the send. The entry is captured by
  // reference, which holds because entries are heap objects kept for the provider's lifetime; the
  // frame is captured by copy.
  void Answer(Entry& entry, const Bytes& frame) {
    clock_.CallAfter(Micros{1'000}, [this, &entry, frame] {
      // Iterates over a copy because a Deliver can run a handler that closes an input, and Close
      // erases it from inputs_ mid-loop. Only inputs open at delivery time and named by the device
      // get the frame.
      for (MidiInput* input : std::vector<MidiInput*>(inputs_)) {
        const auto& names = entry.device.inputs;
        if (std::find(names.begin(), names.end(), input->Name()) != names.end()) input->Deliver(MidiMessage{frame});
      }
    });
  }

  ManualScheduler& clock_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
  std::vector<std::unique_ptr<Entry>> devices_;
  std::vector<MidiInput*> inputs_;
  std::set<std::string> refused_;
  // Ports open now, shared with Input and Output through their owner reference.
  std::size_t open_ = 0;
};

// What one search reported: each done call, and each instrument announced as it was found.
struct SearchRun {
  std::vector<InstrumentSearch::Result> done;
  std::vector<FoundInstrument> heard;
};

// The handlers capture the local run by reference, so they are cleared before returning; a later
// callback would otherwise write into a destroyed object.
SearchRun RunSearch(InstrumentSearch& search, ManualScheduler& clock) {
  SearchRun run;
  search.SetFoundHandler([&run](const FoundInstrument& found) { run.heard.push_back(found); });
  search.SetDoneHandler([&run](const InstrumentSearch::Result& result) { run.done.push_back(result); });
  search.Start();
  clock.RunUntilIdle();
  search.SetFoundHandler(nullptr);
  search.SetDoneHandler(nullptr);
  return run;
}

// Every frame sent is the identity request, and each output's requests all went out before
// the next output was asked.
void ExpectOneOutputAtATime(const std::vector<StudioProvider::Sent>& sent) {
  // order keeps one name per run of consecutive sends to the same output: A,A,B,B gives A,B while
  // A,B,A gives A,B,A.
  std::vector<std::string> order;
  for (const auto& s : sent) {
    EXPECT_EQ(s.frame, kRequest) << "sent on " << s.output;
    if (order.empty() || order.back() != s.output) order.push_back(s.output);
  }
  // After sorting, a name listed twice in order sits next to its copy, and std::unique then
  // returns an iterator short of the end.
  std::vector<std::string> unique = order;
  std::sort(unique.begin(), unique.end());
  EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "an output was asked again after another";
}

std::size_t SentOn(const std::vector<StudioProvider::Sent>& sent, const std::string& output) {
  return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& s) { return s.output == output; }));
}

// Only the middle output has an answering instrument, found at input index 1 and output index 1,
// with device id 0x11 shown as 18. The silent outputs use up every attempt while the answering one
// needs a single request, and the first progress report names the first output in provider order.
TEST(InstrumentSearch, PairsTheOneAnsweringInputWithTheOutputAmongSilentPorts) {
  ManualScheduler clock;
  StudioProvider studio(clock);
  for (const char* name : {"Silent A in", "XV in", "Silent B in"}) studio.AddInput(name);
  studio.AddDevice({"Silent A out", {}, std::nullopt, {}, false});
  studio.AddDevice({"XV out", {"XV in"}, Byte{0x11}, {}, false});
  studio.AddDevice({"Silent B out", {}, std::nullopt, {}, false});
  InstrumentSearch search(studio, clock);
  std::vector<InstrumentSearch::Progress> progress;
  search.SetProgressHandler([&](const InstrumentSearch::Progress& p) { progress.push_back(p); });
  const SearchRun run = RunSearch(search, clock);

  ASSERT_EQ(run.done.size(), 1u);
  const InstrumentSearch::Result& result = run.done.front();
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.found, (std::vector<FoundInstrument>{{1, 1, "XV in", "XV out", 0x11}}));
  EXPECT_EQ(run.heard, result.found);
  EXPECT_EQ(FoundInstrumentText(result.found.front()), "In XV in / Out XV out / Device ID 18");
  EXPECT_EQ(result.outputsAsked, 3u);
  ExpectOneOutputAtATime(studio.sent);
  // A silent output is asked as often as the link asks any request; the answering one once.
  EXPECT_EQ(SentOn(studio.sent, "Silent A out"), static_cast<std::size_t>(kRequestAttempts));
  EXPECT_EQ(SentOn(studio.sent, "XV out"), 1u);
  EXPECT_EQ(SentOn(studio.sent, "Silent B out"), static_cast<std::size_t>(kRequestAttempts));
  EXPECT_EQ(studio.OpenCount(), 0u) << "a port was left open";
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front().current, "Silent A out");
  EXPECT_EQ(progress.back().asked, 3u);
  EXPECT_EQ(progress.back().total, 3u);
  EXPECT_FALSE(search.Running());
}

// One output can answer on several inputs; each such input becomes its own found entry, listed by
// input index, all naming the same output index.
TEST(InstrumentSearch, OffersEveryInstrumentAndEveryInputOneAnswersOn) {
  ManualScheduler clock;
  StudioProvider studio(clock);
  for (const char* name : {"Hub 1 in", "Hub 2 in", "Thru copy in"}) studio.AddInput(name);
  studio.AddDevice({"Hub 1 out", {"Hub 1 in"}, Byte{0x10}, {}, false});
  // The second instrument's answers reach the computer twice, through a splitter.
  studio.AddDevice({"Hub 2 out", {"Hub 2 in", "Thru copy in"}, Byte{0x1F}, {}, false});
  InstrumentSearch search(studio, clock);
  const SearchRun run = RunSearch(search, clock);
  ASSERT_EQ(run.done.size(), 1u);
  EXPECT_EQ(run.done.front().found, (std::vector<FoundInstrument>{{0, 0, "Hub 1 in", "Hub 1 out", 0x10},
                                                                  {1, 1, "Hub 2 in", "Hub 2 out", 0x1F},
                                                                  {2, 1, "Thru copy in", "Hub 2 out", 0x1F}}));
  ExpectOneOutputAtATime(studio.sent);
  EXPECT_EQ(studio.OpenCount(), 0u);
}

// Each case gets a fresh clock and studio. A reply from another maker, another model, a cut reply
// and the looped-back request all count as silence, so the output is asked the full number of
// attempts and nothing is found.
TEST(InstrumentSearch, IgnoresOtherMakersOtherModelsAndTheRequestComingBack) {
  const struct {
    const char* what;
    StudioProvider::Device device;
  } cases[] = {
      {"another maker", {"Out", {"In"}, std::nullopt, {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x43, 0x00, 0x41, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7}, false}},
      {"another Roland model", {"Out", {"In"}, std::nullopt, {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x0B, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7}, false}},
      {"a cut XV-5080 reply", {"Out", {"In"}, std::nullopt, {0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x10, 0x01, 0xF7}, false}},
      {"a MIDI loop", {"Out", {"In"}, std::nullopt, {}, true}},
  };
  for (const auto& c : cases) {
    ManualScheduler clock;
    StudioProvider studio(clock);
    studio.AddInput("In");
    studio.AddDevice(c.device);
    InstrumentSearch search(studio, clock);
    const SearchRun run = RunSearch(search, clock);
    ASSERT_EQ(run.done.size(), 1u) << c.what;
    EXPECT_TRUE(run.done.front().found.empty()) << c.what;
    // Nothing counted as an answer: the output was asked as often as a silent one.
    EXPECT_EQ(SentOn(studio.sent, "Out"), static_cast<std::size_t>(kRequestAttempts)) << c.what;
    EXPECT_EQ(studio.OpenCount(), 0u) << c.what;
  }
}

// After 1 ms only the first request has gone out, to the silent output listed first, and that
// output and the search's input are open. Stop reports done at once with stopped set and closes
// both; running the clock afterwards must neither send nor report anything more.
TEST(InstrumentSearch, StopsAtOnceSendsNothingMoreAndClosesItsPorts) {
  ManualScheduler clock;
  StudioProvider studio(clock);
  studio.AddInput("XV in");
  studio.AddDevice({"Silent out", {}, std::nullopt, {}, false});
  studio.AddDevice({"XV out", {"XV in"}, Byte{0x10}, {}, false});
  InstrumentSearch search(studio, clock);
  std::vector<InstrumentSearch::Result> done;
  search.SetDoneHandler([&](const InstrumentSearch::Result& result) { done.push_back(result); });
  search.Start();
  EXPECT_TRUE(search.Running());
  clock.AdvanceBy(Micros{1'000});
  ASSERT_EQ(studio.sent.size(), 1u);
  EXPECT_EQ(studio.OpenCount(), 2u) << "the input and the output asked now";
  search.Stop();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done.front().stopped);
  EXPECT_TRUE(done.front().found.empty());
  EXPECT_EQ(studio.OpenCount(), 0u);
  clock.RunUntilIdle();
  EXPECT_EQ(studio.sent.size(), 1u) << "a request went out after the stop";
  EXPECT_EQ(done.size(), 1u);

  // Stopped from the handler that hears of the first instrument, while its input delivers.
  done.clear();
  studio.sent.clear();
  // The same search object is started again after a stop. Stopping inside the found handler still
  // reports the instrument already found, and XV out is asked only once.
  search.SetFoundHandler([&](const FoundInstrument&) { search.Stop(); });
  search.Start();
  clock.RunUntilIdle();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done.front().stopped);
  EXPECT_EQ(done.front().found.size(), 1u);
  EXPECT_EQ(studio.OpenCount(), 0u);
  EXPECT_EQ(SentOn(studio.sent, "XV out"), 1u);
}

// The caller opens output 0 itself and lends it; outputsOpened is reset so it counts only opens
// made by the search. Refused ports become problem texts naming the direction, the port and the
// error; the lent output stays open and is the only port open afterwards.
TEST(InstrumentSearch, UsesALentOutputAndLeavesItOpenAndSkipsPortsThatWillNotOpen) {
  ManualScheduler clock;
  StudioProvider studio(clock);
  studio.AddInput("XV in");
  studio.AddInput("Busy in");
  studio.AddDevice({"XV out", {"XV in"}, Byte{0x10}, {}, false});
  studio.AddDevice({"Busy out", {}, std::nullopt, {}, false});
  std::string error;
  std::unique_ptr<MidiOutput> mine = studio.OpenOutput(0, &error);
  ASSERT_TRUE(mine);
  studio.outputsOpened = 0;
  studio.Refuse("Busy in");
  studio.Refuse("Busy out");
  InstrumentSearch search(studio, clock);
  search.Lend("XV out", mine.get());
  const SearchRun run = RunSearch(search, clock);
  ASSERT_EQ(run.done.size(), 1u);
  EXPECT_EQ(run.done.front().found, (std::vector<FoundInstrument>{{0, 0, "XV in", "XV out", 0x10}}));
  EXPECT_EQ(run.done.front().problems, (std::vector<std::string>{"MIDI In Busy in: busy", "MIDI Out Busy out: busy"}));
  EXPECT_EQ(studio.outputsOpened, 0u) << "the lent output was opened again";
  EXPECT_TRUE(mine->IsOpen());
  EXPECT_EQ(studio.OpenCount(), 1u) << "only the caller's own output is open";
}

}  // namespace
}  // namespace brenmar
