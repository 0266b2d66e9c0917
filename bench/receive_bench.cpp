// A full "All User Data" receive through the in-process virtual instrument with no latency,
// set beside the time the same frames need on a MIDI cable.
#include <benchmark/benchmark.h>

#include <chrono>

#include "core/common/scheduler.h"
#include "core/engine/link_observer.h"
#include "core/engine/link_engine.h"
#include "instrument/virtual_instrument.h"

namespace brenmar {
namespace {

using Clock = std::chrono::steady_clock;

// 31,250 baud, ten bits per byte.
constexpr double kWireSecondsPerByte = 10.0 / 31250.0;

// MIDI OUT to the instrument. Time spent inside the instrument (answering a request) is kept
// apart, so that what remains is the program's own work.
class TimedCable : public MidiOutput {
 public:
  explicit TimedCable(VirtualInstrument& instrument) : instrument_(instrument) {}
  std::string Name() const override { return "timed cable"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

  Clock::duration instrumentTime{};
  std::size_t bytes = 0;

 protected:
  void DoSendShort(ByteView message) override { instrument_.Receive(message); }
  void DoSendSysEx(ByteView frame) override {
    bytes += frame.size();
    const auto start = Clock::now();
    instrument_.Receive(frame);
    instrumentTime += Clock::now() - start;
  }

 private:
  VirtualInstrument& instrument_;
};

class Input : public MidiInput {
 public:
  std::string Name() const override { return "from instrument"; }
  bool IsOpen() const override { return true; }
  void Close() override {}
  std::size_t bytes = 0;
};

void BM_ReceiveAllUserData(benchmark::State& state) {
  double ownSeconds = 0, wireSeconds = 0;
  std::size_t blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ManualScheduler scheduler;
    VirtualInstrument instrument(scheduler, VirtualInstrument::Options{});
    instrument.FillRandom(5080);
    // A real patch is four-tone (0) or multi-partial (1); half of each.
    for (int u = 0; u < 128; ++u) {
      const Byte structure[] = {static_cast<Byte>(u % 2)};
      instrument.Write(ParamAddress(BlockRef{Area::UserPatch, u, kBlockCommon, 0}, 13), structure);
    }
    Session session;
    LinkObserver quiet;
    LinkEngine engine(session, scheduler, quiet);
    TimedCable cable(instrument);
    Input input;
    session.link.SetOutput(&cable);
    instrument.SetOutput([&](const Bytes& frame) {
      input.bytes += frame.size();
      input.Deliver(MidiMessage{frame});
    });
    input.SetMessageHandler([&] { engine.dispatcher.OnInputReady(input); });
    engine.receiver.Open(false);
    state.ResumeTiming();

    const auto start = Clock::now();
    engine.receiver.Start(TransferChoice::AllUserData);
    scheduler.RunUntilIdle();
    const auto total = Clock::now() - start;

    state.PauseTiming();
    if (engine.receiver.View().status != "Received!") state.SkipWithError("the transfer did not complete");
    ownSeconds = std::chrono::duration<double>(total - cable.instrumentTime).count();
    wireSeconds = static_cast<double>(cable.bytes + input.bytes) * kWireSecondsPerByte;
    blocks = engine.chain.RequestsSent();
    state.ResumeTiming();
  }
  const double ratio = ownSeconds / wireSeconds;
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["own_total_ms"] = ownSeconds * 1e3;
  state.counters["wire_total_s"] = wireSeconds;
  state.counters["own_us_per_block"] = ownSeconds * 1e6 / static_cast<double>(blocks);
  state.counters["wire_ms_per_block"] = wireSeconds * 1e3 / static_cast<double>(blocks);
  state.counters["own_to_wire_pct"] = ratio * 100.0;
  if (ratio >= 0.01) state.SkipWithError("the program's own time is 1% of the wire time or more");
}
BENCHMARK(BM_ReceiveAllUserData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
