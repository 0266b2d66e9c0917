// What a MIDI backend's thread pays per incoming piece: a copy into the ring, and with it the
// wake-up check. Any allocation here would be one the real-time thread could block on, so every
// allocation made while timing is counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>
#include <new>

#include "midi/fragment_ring.h"
#include "midi/input_relay.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace brenmar {
namespace {

constexpr std::size_t kFragment = 64;
// Pushes between two emptyings of the ring (outside the timing): 68 bytes each fit 64 KB.
constexpr int kBurst = 900;

// Allocations made while the clock runs.
struct AllocationCount {
  AllocationCount() { Start(); }
  void Start() { mark = allocations.load(std::memory_order_relaxed); }
  void Stop() { total += allocations.load(std::memory_order_relaxed) - mark; }
  std::size_t mark = 0;
  std::size_t total = 0;
};

Bytes Fragment() {
  Bytes fragment(kFragment);
  fragment.front() = 0xF0;
  for (std::size_t i = 1; i < kFragment; ++i) fragment[i] = static_cast<Byte>(i & 0x7F);
  fragment.back() = 0xF7;
  return fragment;
}

void BM_RingPush64(benchmark::State& state) {
  FragmentRing ring(1 << 16);
  const Bytes fragment = Fragment();
  Bytes out;
  out.reserve(kFragment);
  AllocationCount allocated;
  int inBurst = 0;
  for (auto _ : state) {
    if (inBurst == kBurst) {
      state.PauseTiming();
      allocated.Stop();
      while (ring.Pop(out)) {
      }
      inBurst = 0;
      allocated.Start();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(ring.Push(fragment));
    ++inBurst;
  }
  allocated.Stop();
  if (ring.TakeLost() > 0) state.SkipWithError("the ring was full");
  state.counters["allocations"] = static_cast<double>(allocated.total);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFragment));
}
BENCHMARK(BM_RingPush64);

// The relay's Push as RtMidi's callback and the JACK process callback make it, inside a batch:
// the wake-up is already pending, so no system call.
void BM_RelayPush64(benchmark::State& state) {
  std::size_t delivered = 0;
  InputRelay relay([&](std::vector<MidiMessage> batch) { delivered += batch.size(); }, {}, 1 << 16);
  const Bytes fragment = Fragment();
  relay.Push(Bytes{0xFE});  // raises the wake-up; the event loop never runs to clear it
  AllocationCount allocated;
  int inBurst = 0;
  for (auto _ : state) {
    if (inBurst == kBurst) {
      state.PauseTiming();
      allocated.Stop();
      relay.Drain();
      inBurst = 0;
      allocated.Start();
      state.ResumeTiming();
    }
    relay.Push(fragment);
    ++inBurst;
  }
  allocated.Stop();
  relay.Drain();
  if (delivered != static_cast<std::size_t>(state.iterations()) + 1) state.SkipWithError("messages went missing");
  state.counters["allocations"] = static_cast<double>(allocated.total);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFragment));
}
BENCHMARK(BM_RelayPush64);

}  // namespace
}  // namespace brenmar

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
