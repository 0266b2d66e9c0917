// How close a receive and a transmit come to the speed of a MIDI cable, in simulated time: the
// program's link (request chains, transmitter, paced output with the hardware pacing) against
// the virtual instrument answering at wire speed after a few milliseconds, over a simulated
// 31,250-baud cable in both directions. Each result is the simulated duration divided by the
// serialised bound:
//   receive:  sum over requests of (request + reply bytes) x 320 us + the instrument's latency
//   transmit: sum of frame bytes x 320 us + 20 ms for each gap between data sets
//   paste of a whole patch into a user program (the send queue): its data sets as a transmit;
//   written with verification, the fetch and the read-back requests are counted as a receive
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "core/clipboard/send_queue.h"
#include "core/common/scheduler.h"
#include "core/engine/link_observer.h"
#include "core/link/request_retry.h"
#include "core/engine/link_engine.h"
#include "instrument/virtual_instrument.h"
#include "midi/paced_output.h"

namespace brenmar {
namespace {

constexpr Micros kLatency{3'000};

// The cable into the instrument: one byte every 320 us, so a frame reaches the instrument when
// its last byte has crossed, and frames follow each other without overlapping.
class CableIn : public MidiOutput {
 public:
  CableIn(Scheduler& scheduler, VirtualInstrument& instrument) : scheduler_(scheduler), instrument_(instrument) {}
  std::string Name() const override { return "cable in"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

  std::size_t requests = 0, requestBytes = 0, dataSets = 0, dataSetBytes = 0;
  Micros lastArrival{0};

 protected:
  void DoSendShort(ByteView) override {}
  void DoSendSysEx(ByteView frame) override {
    const bool request = frame.size() > 5 && frame[5] == kCommandRQ1;
    (request ? requests : dataSets) += 1;
    (request ? requestBytes : dataSetBytes) += frame.size();
    const Micros start = std::max(scheduler_.Now(), freeAt_);
    freeAt_ = start + CableTime(frame.size());
    scheduler_.CallAfter(freeAt_ - scheduler_.Now(), [this, bytes = Bytes(frame.begin(), frame.end())] {
      lastArrival = scheduler_.Now();
      instrument_.Receive(bytes);
    });
  }

 private:
  Scheduler& scheduler_;
  VirtualInstrument& instrument_;
  Micros freeAt_{0};
};

class CableOut : public MidiInput {
 public:
  std::string Name() const override { return "cable out"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
};

// One program and one instrument joined by the two cables.
struct SimulatedLink {
  ManualScheduler scheduler;
  VirtualInstrument instrument{scheduler, VirtualInstrument::Options{.replyLatency = kLatency, .wireSpeed = true}};
  Session session;
  LinkObserver quiet;
  LinkEngine engine{session, scheduler, quiet};
  CableIn* cable = nullptr;
  std::unique_ptr<PacedMidiOutput> output;
  CableOut input;
  std::size_t replyBytes = 0;
  Micros lastReply{0};

  SimulatedLink() {
    auto in = std::make_unique<CableIn>(scheduler, instrument);
    cable = in.get();
    output = std::make_unique<PacedMidiOutput>(std::move(in), scheduler, PacingOptions::Hardware());
    session.link.SetOutput(output.get());
    instrument.SetOutput([this](const Bytes& frame) {
      replyBytes += frame.size();
      lastReply = scheduler.Now();
      input.Deliver(MidiMessage{frame});
    });
    input.SetMessageHandler([this] { engine.dispatcher.OnInputReady(input); });
  }
};

// Real patches are four-tone (0) or multi-partial (1); half of each.
template <typename Put>
void ShapePatches(Put put) {
  for (int u = 0; u < 128; ++u) put(BlockRef{Area::UserPatch, u, kBlockCommon, 0}, static_cast<Byte>(u % 2));
}

void Report(benchmark::State& state, Micros simulated, Micros bound, double goal) {
  const double ratio = static_cast<double>(simulated.count()) / static_cast<double>(bound.count());
  state.counters["simulated_s"] = static_cast<double>(simulated.count()) / 1e6;
  state.counters["bound_s"] = static_cast<double>(bound.count()) / 1e6;
  state.counters["ratio"] = ratio;
  if (ratio > goal) state.SkipWithError("slower than the goal");
}

void BM_ReceiveOnACable(benchmark::State& state, TransferChoice choice) {
  Micros simulated{0}, bound{0};
  for (auto _ : state) {
    SimulatedLink link;
    link.instrument.FillRandom(5080);
    ShapePatches([&](const BlockRef& ref, Byte structure) {
      const Byte s[] = {structure};
      link.instrument.Write(ParamAddress(ref, 13), s);
    });
    link.engine.receiver.Open(false);
    const Micros start = link.scheduler.Now();
    link.engine.receiver.Start(choice);
    link.scheduler.RunUntilIdle();
    if (!link.engine.receiver.View().completed) state.SkipWithError("the transfer did not complete");
    simulated = link.lastReply - start;
    bound = CableTime(link.cable->requestBytes + link.replyBytes) + kLatency * static_cast<long>(link.cable->requests);
    state.counters["requests"] = static_cast<double>(link.cable->requests);
  }
  Report(state, simulated, bound, 1.05);
}
BENCHMARK_CAPTURE(BM_ReceiveOnACable, AllUserData, TransferChoice::AllUserData)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ReceiveOnACable, PerformanceBank, TransferChoice::PerformanceUserBank)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_TransmitUserDataFileOnACable(benchmark::State& state) {
  Micros simulated{0}, bound{0};
  for (auto _ : state) {
    SimulatedLink link;
    std::mt19937 random(5082);
    for (Byte& b : link.session.images.UserImage) b = static_cast<Byte>(random() & 0x7F);
    ShapePatches([&](const BlockRef& ref, Byte structure) {
      const Byte s[] = {structure};
      PutBlockBytes(link.session.images, ref, 13, s);
    });
    link.engine.transmitter.Open(false);
    const Micros start = link.scheduler.Now();
    link.engine.transmitter.Start(TransferChoice::AllUserData);
    link.scheduler.RunUntilIdle();
    if (!link.engine.transmitter.View().completed) state.SkipWithError("the transfer did not complete");
    simulated = link.cable->lastArrival - start;
    const std::size_t gaps = link.cable->dataSets - 1;
    bound = CableTime(link.cable->dataSetBytes) + PacingOptions::Hardware().sysExGap * static_cast<long>(gaps);
    state.counters["data_sets"] = static_cast<double>(link.cable->dataSets);
  }
  Report(state, simulated, bound, 1.02);
}
BENCHMARK(BM_TransmitUserDataFileOnACable)->Unit(benchmark::kMillisecond)->Iterations(1);

// A four-tone patch from the clipboard into user patch 42 (Paste + Write): the queue hands each
// data set over when the one before has left, so the wire never waits.
void BM_PastePatchIntoUserProgramOnACable(benchmark::State& state) {
  Micros simulated{0}, bound{0};
  for (auto _ : state) {
    SimulatedLink link;
    SendQueue queue(link.session, link.scheduler, link.engine);
    Bytes patch(LayoutSize(Layout::Patch));
    std::mt19937 random(5083);
    for (Byte& b : patch) b = static_cast<Byte>(random() & 0x7F);
    patch[13] = 0;
    link.session.programClipboards.Set({ProgramFamily::Patch, kWholeProgram}, {patch});
    queue.SetCopyKind(3);
    const Micros start = link.scheduler.Now();
    queue.SendDatas("PW", 42);
    link.scheduler.RunUntilIdle();
    if (queue.LastText().find(" Pasted ") == std::string::npos) state.SkipWithError("the paste did not complete");
    // From the moment the queue starts its first step.
    simulated = link.cable->lastArrival - start - SendQueue::kStartDelay;
    const std::size_t gaps = link.cable->dataSets - 1;
    bound = CableTime(link.cable->dataSetBytes) + PacingOptions::Hardware().sysExGap * static_cast<long>(gaps);
    state.counters["data_sets"] = static_cast<double>(link.cable->dataSets);
  }
  Report(state, simulated, bound, 1.05);
}
BENCHMARK(BM_PastePatchIntoUserProgramOnACable)->Unit(benchmark::kMillisecond)->Iterations(1);

// The Write dialog's write of the edited patch with verification: the patch is fetched, sent to
// the user program and read back. The bound serialises every request, reply and data set.
void BM_WritePatchVerifiedOnACable(benchmark::State& state) {
  Micros simulated{0}, bound{0};
  for (auto _ : state) {
    SimulatedLink link;
    SendQueue queue(link.session, link.scheduler, link.engine);
    link.instrument.FillRandom(5084);
    const Byte four[] = {0};
    link.instrument.Write(ParamAddress(BlockRef{Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 13), four);
    link.session.edit.EditMode = Mode::Patch;
    const Micros start = link.scheduler.Now();
    queue.Run(QueueCommand::WritePatch, 42, true);
    link.scheduler.RunUntilIdle();
    if (queue.LastText().find("Verified") == std::string::npos) state.SkipWithError("the write was not verified");
    simulated = std::max(link.cable->lastArrival, link.lastReply) - start - SendQueue::kStartDelay;
    const std::size_t gaps = link.cable->dataSets - 1;
    bound = CableTime(link.cable->requestBytes + link.replyBytes + link.cable->dataSetBytes) +
            kLatency * static_cast<long>(link.cable->requests) + PacingOptions::Hardware().sysExGap * static_cast<long>(gaps);
    state.counters["requests"] = static_cast<double>(link.cable->requests);
    state.counters["data_sets"] = static_cast<double>(link.cable->dataSets);
  }
  Report(state, simulated, bound, 1.05);
}
BENCHMARK(BM_WritePatchVerifiedOnACable)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
