/*
 * Tests the port-listing layer. CombinedPortProvider merges several providers' lists into one
 * index space, with pacing set per provider and a system suffix on shared names. The file also
 * covers name matching and display, RtMidiProvider on a machine that lacks a MIDI system, the
 * built-in virtual instrument, and QtScheduler ordering. FakeProvider stands in for a real system:
 * it has fixed lists and records which of its own indexes were opened. Tests that need delivery
 * run the Qt event loop through RunUntil, because replies and timers arrive only there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>

#include "core/link/identity.h"
#include "core/link/recording_port.h"
#include "core/link/sysex.h"
#include "tests/midi/run_until.h"
#include "midi/combined_provider.h"
#include "midi/qt_scheduler.h"
#include "midi/rtmidi_provider.h"
#include "midi/virtual_port.h"

namespace brenmar {
namespace {

using testing::RunUntil;

// The identity request as Bytes, in the form SendSysEx takes.
const Bytes kIdentityFrame(kIdentityRequest.begin(), kIdentityRequest.end());

// A provider with fixed lists whose ports record what they are given.
class FakeProvider : public MidiPortProvider {
 public:
  FakeProvider(std::vector<std::string> inputs, std::vector<std::string> outputs)
      : inputs_(std::move(inputs)), outputs_(std::move(outputs)) {}
  std::vector<std::string> InputNames() override { return inputs_; }
  std::vector<std::string> OutputNames() override { return outputs_; }
  // An out-of-range index gives null and a reason. Otherwise the provider's own index, not the
  // combined one, is recorded before the port opens.
  std::unique_ptr<MidiInput> OpenInput(std::size_t index, std::string* error) override {
    if (index >= inputs_.size()) {
      if (error) *error = "no input " + std::to_string(index);
      return nullptr;
    }
    openedInputs.push_back(index);
    return std::make_unique<NamedInput>(inputs_[index]);
  }
  std::unique_ptr<MidiOutput> OpenOutput(std::size_t index, std::string* error) override {
    if (index >= outputs_.size()) {
      if (error) *error = "no output " + std::to_string(index);
      return nullptr;
    }
    openedOutputs.push_back(index);
    return std::make_unique<RecordingMidiOutput>(outputs_[index]);
  }
  // Hands back the pending notices and empties the list, so each notice is taken once.
  std::vector<std::string> TakeNotices() override { return std::exchange(notices, {}); }
  std::vector<std::size_t> openedInputs;
  std::vector<std::size_t> openedOutputs;
  std::vector<std::string> notices;

 private:
  // An input that only reports its name and is always open; nothing ever arrives on it.
  class NamedInput : public MidiInput {
   public:
    explicit NamedInput(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    bool IsOpen() const override { return true; }
    void Close() override {}

   private:
    std::string name_;
  };
  std::vector<std::string> inputs_;
  std::vector<std::string> outputs_;
};

class CombinedProviderTest : public ::testing::Test {
 protected:
  // The first provider sends without pacing and the second with hardware pacing. Combined index 0
  // therefore belongs to the first provider, and indexes 1 and 2 to the second.
  CombinedProviderTest() : combined_(clock_) {
    auto first = std::make_unique<FakeProvider>(std::vector<std::string>{"A in"}, std::vector<std::string>{"A out"});
    auto second = std::make_unique<FakeProvider>(std::vector<std::string>{"B in 1", "B in 2"},
                                                 std::vector<std::string>{"B out 1", "B out 2"});
    first_ = first.get();
    second_ = second.get();
    combined_.Add(std::move(first), PacingOptions::Immediate());
    combined_.Add(std::move(second), PacingOptions::Hardware());
  }
  ManualScheduler clock_;
  CombinedPortProvider combined_;
  FakeProvider* first_;
  FakeProvider* second_;
};

TEST_F(CombinedProviderTest, ListsProvidersInOrder) {
  EXPECT_EQ(combined_.InputNames(), (std::vector<std::string>{"A in", "B in 1", "B in 2"}));
  EXPECT_EQ(combined_.OutputNames(), (std::vector<std::string>{"A out", "B out 1", "B out 2"}));
}

TEST_F(CombinedProviderTest, OpensTheEntryOfTheRightProvider) {
  combined_.InputNames();
  combined_.OutputNames();
  std::string error;
  // Combined input 2 is the second provider's index 1, "B in 2". So second_ records 1 and first_
  // records nothing.
  auto input = combined_.OpenInput(2, &error);
  ASSERT_TRUE(input) << error;
  EXPECT_EQ(input->Name(), "B in 2");
  EXPECT_EQ(second_->openedInputs, std::vector<std::size_t>{1});
  // Combined output 1 is the second provider's "B out 1" and takes hardware pacing. Output 0
  // belongs to the first provider, whose gap is zero.
  auto output = combined_.OpenPacedOutput(1, &error);
  ASSERT_TRUE(output) << error;
  EXPECT_EQ(output->Name(), "B out 1");
  EXPECT_EQ(output->Pacing().sysExGap, PacingOptions::Hardware().sysExGap);
  auto first = combined_.OpenPacedOutput(0, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_EQ(first->Pacing().sysExGap, Micros{0});
  EXPECT_TRUE(first_->openedInputs.empty());
}

// ALSA first, then JACK, as the standard list has them: a name both systems have (an ALSA port
// bridged into JACK) is told apart by its system, the built-in instrument (no system) keeps its
// name, and the entries still open the port of their own provider.
TEST(CombinedProviderNamesTest, ANameTwoSystemsShareGetsTheSystem) {
  ManualScheduler clock;
  CombinedPortProvider combined(clock);
  auto builtIn = std::make_unique<FakeProvider>(std::vector<std::string>{"Virtual XV-5080"}, std::vector<std::string>{});
  auto alsa = std::make_unique<FakeProvider>(std::vector<std::string>{"Virtual XV-5080", "UM-ONE", "bridge:out"},
                                             std::vector<std::string>{"bridge:in"});
  auto jack = std::make_unique<FakeProvider>(std::vector<std::string>{"bridge:out", "xv:out"},
                                             std::vector<std::string>{"bridge:in", "xv:in"});
  FakeProvider* jackRaw = jack.get();
  combined.Add(std::move(builtIn), PacingOptions::Immediate());
  combined.Add(std::move(alsa), PacingOptions::Hardware(), "ALSA");
  combined.Add(std::move(jack), PacingOptions::Hardware(), "Jack");
  // The built-in port has no system, so it keeps its bare name, while ALSA's port of the same name
  // gets "(ALSA)". "UM-ONE" exists only once and stays bare. "bridge:out" is in both ALSA and
  // JACK, so both copies get their system.
  EXPECT_EQ(combined.InputNames(), (std::vector<std::string>{"Virtual XV-5080", "Virtual XV-5080 (ALSA)", "UM-ONE",
                                                             "bridge:out (ALSA)", "bridge:out (Jack)", "xv:out"}));
  EXPECT_EQ(combined.OutputNames(), (std::vector<std::string>{"bridge:in (ALSA)", "bridge:in (Jack)", "xv:in"}));
  std::string error;
  // Combined input 4 is "bridge:out (Jack)", which is JACK's own index 0.
  ASSERT_TRUE(combined.OpenInput(4, &error)) << error;
  EXPECT_EQ(jackRaw->openedInputs, std::vector<std::size_t>{0});

  jackRaw->notices = {"The JACK server has stopped; its ports are closed"};
  // A notice from any provider comes out of the combined provider once; the next call finds it
  // empty.
  EXPECT_EQ(combined.TakeNotices(), std::vector<std::string>{"The JACK server has stopped; its ports are closed"});
  EXPECT_TRUE(combined.TakeNotices().empty());
}

TEST_F(CombinedProviderTest, IndexBeyondTheListIsRefusedWithAReason) {
  combined_.InputNames();
  combined_.OutputNames();
  std::string error;
  // Each list has three entries, so 3 is one past the end of the inputs and 7 is well past the
  // outputs.
  EXPECT_FALSE(combined_.OpenInput(3, &error));
  EXPECT_NE(error, "");
  error.clear();
  EXPECT_FALSE(combined_.OpenOutput(7, &error));
  EXPECT_NE(error, "");
}

TEST_F(CombinedProviderTest, PacingCanBeChangedPerProvider) {
  combined_.OutputNames();
  // Output 2 ("B out 2") belongs to the second provider, so output 1 of the same provider sees the
  // new gap too. The first provider keeps zero, and index 3 is past the list, giving no pacing.
  combined_.SetPacingFor(2, {Micros{5000}, false});
  EXPECT_EQ(combined_.PacingFor(1)->sysExGap, Micros{5000});
  EXPECT_EQ(combined_.PacingFor(0)->sysExGap, Micros{0});
  EXPECT_FALSE(combined_.PacingFor(3));
  std::string error;
  EXPECT_EQ(combined_.OpenPacedOutput(1, &error)->Pacing().sysExGap, Micros{5000});
}

TEST(FindPortTest, PicksByNameOrDefaultsToTheFirst) {
  const std::vector<std::string> names{"Virtual XV-5080", "UM-ONE:UM-ONE MIDI 1", "xv:out", "xv"};
  const struct {
    std::string wanted;
    std::optional<std::size_t> index;
  } cases[] = {{"", 0}, {"UM-ONE", 1}, {"xv", 3}, {"xv:", 2}, {"XV", 0}, {"nothing", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(FindPort(names, c.wanted), c.index) << c.wanted;
  EXPECT_EQ(FindPort({}, ""), std::nullopt);
}

TEST(ShownPortNamesTest, DropsAlsaNumbersAndDisambiguates) {
  const std::vector<RawPortName> raw{
      {"ALSA", "UM-ONE:UM-ONE MIDI 1 24:0"},
      {"ALSA", "Midi Through:Midi Through Port-0 14:0"},
      {"Jack", "Midi Through:Midi Through Port-0"},
      {"Jack", "system:midi_capture_1"},
      {"Jack", "system:midi_capture_1"},
  };
  // The ALSA client:port numbers at the end (" 24:0") are dropped. The Midi Through name then
  // occurs once in each system, so both copies get their system. The two identical JACK names
  // share one system, so the second gets "#2" instead.
  EXPECT_EQ(ShownPortNames(raw), (std::vector<std::string>{
                                     "UM-ONE:UM-ONE MIDI 1",
                                     "Midi Through:Midi Through Port-0 (ALSA)",
                                     "Midi Through:Midi Through Port-0 (Jack)",
                                     "system:midi_capture_1",
                                     "system:midi_capture_1 #2",
                                 }));
}

TEST(RtMidiProviderTest, UnreachableSystemsLeaveReasonsAndNoCrash) {
  RtMidiProvider provider;
  ASSERT_FALSE(RtMidiProvider::CompiledApis().empty());
  const auto inputs = provider.InputNames();
  const auto problems = provider.Problems();
  // Only without the ALSA sequencer device must a problem name ALSA. On any machine, each problem
  // must carry text past the prefix, that is, a reason.
  if (!std::filesystem::exists("/dev/snd/seq")) {
    // This machine has no ALSA sequencer: ALSA must say so rather than throw.
    const bool alsaNamed = std::any_of(problems.begin(), problems.end(),
                                       [](const std::string& p) { return p.rfind("ALSA MIDI is not available: ", 0) == 0; });
    EXPECT_TRUE(alsaNamed);
  }
  for (const auto& problem : problems) EXPECT_GT(problem.size(), std::string("ALSA MIDI is not available: ").size());
  std::string error;
  // inputs.size() is one past the last input, and 1000 stands for any index beyond the outputs;
  // both must be refused with a reason.
  EXPECT_FALSE(provider.OpenInput(inputs.size(), &error));
  EXPECT_NE(error, "");
  provider.OutputNames();
  error.clear();
  EXPECT_FALSE(provider.OpenOutput(1000, &error));
  EXPECT_NE(error, "");
}

TEST(VirtualPortTest, IdentityRoundTripThroughStandardPorts) {
  QtScheduler scheduler;
  // The standard ports put the virtual instrument first in both lists, paced with no gap.
  StandardPorts ports = MakeStandardPorts(scheduler);
  const auto inputs = ports.provider->InputNames();
  const auto outputs = ports.provider->OutputNames();
  ASSERT_FALSE(inputs.empty());
  EXPECT_EQ(inputs[0], kVirtualPortName);
  EXPECT_EQ(outputs[0], kVirtualPortName);
  std::string error;
  auto input = ports.provider->OpenInput(0, &error);
  ASSERT_TRUE(input) << error;
  auto output = ports.provider->OpenPacedOutput(0, &error);
  ASSERT_TRUE(output) << error;
  EXPECT_EQ(output->Pacing().sysExGap, Micros{0});

  output->SendSysEx(kIdentityFrame);
  EXPECT_EQ(input->QueuedCount(), 0u);  // the reply comes through the event loop, not re-entrantly
  ASSERT_TRUE(RunUntil([&] { return input->QueuedCount() > 0; }));
  const MidiMessage reply = input->TakeOldest();
  // The reply decodes as the XV-5080 identity with device ID 17.
  EXPECT_EQ(IdentityCaption(reply.bytes), "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 17");
}

TEST(VirtualPortTest, DataSetReachesTheInstrumentAndRequestComesBack) {
  QtScheduler scheduler;
  VirtualPortProvider provider(scheduler, {});
  std::string error;
  auto input = provider.OpenInput(0, &error);
  auto output = provider.OpenOutput(0, &error);
  ASSERT_TRUE(input && output);
  const Address at{0x00, 0x00, 0x00, 0x03};
  output->SendSysEx(*BuildDT1(0x10, at, Bytes{0x2A}));
  // The data set is applied as soon as it is sent: the instrument holds 0x2A before any event-loop
  // pass. The answer to the request below, by contrast, waits for the event loop.
  EXPECT_EQ(provider.Instrument().Read(at, 1), Bytes{0x2A});
  output->SendSysEx(*BuildRQ1(0x10, at, SizeDigits(1)));
  ASSERT_TRUE(RunUntil([&] { return input->QueuedCount() > 0; }));
  EXPECT_EQ(input->TakeOldest().bytes, *BuildDT1(0x10, at, Bytes{0x2A}));
  // A second input hears the instrument too; a closed one no longer does.
  auto second = provider.OpenInput(0, &error);
  input->Close();
  output->SendSysEx(*BuildRQ1(0x10, at, SizeDigits(1)));
  ASSERT_TRUE(RunUntil([&] { return second->QueuedCount() > 0; }));
  EXPECT_EQ(input->QueuedCount(), 0u);
  // The virtual provider has a single entry, so index 1 is refused.
  EXPECT_FALSE(provider.OpenInput(1, &error));
}

TEST(QtSchedulerTest, RunsTasksInDueOrderAndHonoursCancel) {
  QtScheduler scheduler;
  std::vector<int> ran;
  const Micros start = scheduler.Now();
  // Tasks are registered out of due order, and the one due at 2 ms is cancelled. They must then
  // run as 1, 3, 4, and the wait ends once three have run.
  scheduler.CallAfter(Micros{3000}, [&] { ran.push_back(3); });
  scheduler.CallAfter(Micros{1000}, [&] { ran.push_back(1); });
  const auto cancelled = scheduler.CallAfter(Micros{2000}, [&] { ran.push_back(2); });
  scheduler.Cancel(cancelled);
  Micros lastAt{0};
  scheduler.CallAfter(Micros{4000}, [&] {
    lastAt = scheduler.Now();
    ran.push_back(4);
  });
  ASSERT_TRUE(RunUntil([&] { return ran.size() == 3; }));
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
  // The last task runs no earlier than its 4 ms delay. Afterwards nothing is pending, not even the
  // cancelled task.
  EXPECT_GE(lastAt - start, Micros{4000});  // never early
  EXPECT_EQ(scheduler.PendingCount(), 0u);
}

}  // namespace
}  // namespace brenmar
