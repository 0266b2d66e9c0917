// Applying received single changes while the System and part scale tune windows are open.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/editing/apply_received.h"
#include "core/editing/param_catalogue.h"
#include "core/link/recording_port.h"
#include "core/editing/session.h"

namespace brenmar {
namespace {

// Registers what the two windows show: every System common and EQ field, and the 384 cells of
// the scale tune grid plus its value label.
void OpenSystemWindows(Session& session, long& shown) {
  auto show = [&shown](const ParamUpdate& update) { shown += static_cast<long>(update.text.size()) + 1; };
  for (const ParamGroup group : {ParamGroup::SystemCommon, ParamGroup::SystemEq}) {
    for (const ParamDef& def : Catalogue(group)) session.hub.Watch({group, 0, def.index}, show);
  }
  for (int part = 0; part < 32; ++part) {
    for (int key = 0; key < 12; ++key) session.hub.Watch({ParamGroup::ScaleTune, part, key}, show);
  }
  for (int key = 0; key < 12; ++key) session.hub.Watch({ParamGroup::ScaleTune, kAnyInstance, key}, show);
}

struct Change {
  ParamLocation location;
  Bytes data;
};

// 10,000 changes spread over the three System blocks, as a panel session would produce them.
std::vector<Change> MakeChanges() {
  std::vector<Change> changes;
  changes.reserve(10000);
  for (int i = 0; i < 10000; ++i) {
    const Byte v = static_cast<Byte>(i % 128);
    switch (i % 4) {
      case 0:
        changes.push_back({{BlockRef{Area::System, 0, kBlockRepeat16, (i / 4) % 32}, (i / 128) % 12}, {v}});
        break;
      case 1: changes.push_back({{BlockRef{Area::System, 0, kBlockMfx, 0}, 1 + (i / 4) % 32}, {static_cast<Byte>(v % 2)}}); break;
      case 2: changes.push_back({{BlockRef{Area::System, 0, kBlockCommon, 0}, 6}, {v}}); break;
      default:
        changes.push_back({{BlockRef{Area::System, 0, kBlockCommon, 0}, 1}, {0, static_cast<Byte>(v % 8), 1, 2}});
        break;
    }
  }
  return changes;
}

void BM_ApplyReceivedSystemChanges(benchmark::State& state) {
  auto session = std::make_unique<Session>();
  RecordingMidiOutput wire;
  session->link.SetOutput(&wire);
  long shown = 0;
  OpenSystemWindows(*session, shown);
  const std::vector<Change> changes = MakeChanges();
  for (auto _ : state) {
    for (const Change& change : changes) {
      benchmark::DoNotOptimize(ApplyReceivedParam(*session, change.location, change.data));
    }
  }
  if (!wire.sysEx.empty()) state.SkipWithError("a received change was sent back");
  benchmark::DoNotOptimize(shown);
  state.counters["changes_per_second"] =
      benchmark::Counter(static_cast<double>(changes.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyReceivedSystemChanges)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
