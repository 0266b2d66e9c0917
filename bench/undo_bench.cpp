// The undo history: 1,000 single edits undone back to back (goal at least 10,000 steps a
// second of program time, the output discarding what it gets), and what a full history of
// 1,000 steps in each of 40 areas holds (goal within 20 MB, the history's own byte count).
#include <benchmark/benchmark.h>

#include "core/common/scheduler.h"
#include "core/editing/change_ops.h"
#include "core/engine/link_engine.h"
#include "core/history/edit_history.h"

namespace brenmar {
namespace {

// An output that takes every frame and keeps nothing.
class DiscardingOutput : public MidiOutput {
 public:
  std::string Name() const override { return "discard"; }
  bool IsOpen() const override { return true; }
  void Close() override {}

 protected:
  void DoSendShort(ByteView) override {}
  void DoSendSysEx(ByteView) override {}
};

struct Rig {
  ManualScheduler scheduler;
  Session session;
  LinkObserver observer;
  LinkEngine engine{session, scheduler, observer};
  DiscardingOutput output;
  EditHistory history{session, engine.sender};
  Rig() {
    session.link.SetOutput(&output);
    session.edit.EditMode = Mode::Patch;
  }
};

void BM_Undo1000SingleEdits(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 1000; ++i) {
      SetParam(rig.session, {ParamGroup::Tone, i % 4, 73}, 1 + i % 120);
      SetParam(rig.session, {ParamGroup::Tone, i % 4, 73}, 0);  // every second one undoes the first
    }
    state.ResumeTiming();
    int undone = 0;
    while (undone < 1000 && rig.history.Undo()) ++undone;
    if (undone != 1000) {
      state.SkipWithError("fewer than 1,000 steps were undone");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Undo1000SingleEdits)->Unit(benchmark::kMillisecond);

// 1,000 single edits in each of 40 areas: the 32 parts' patches and rhythm sets of the
// Performance view and the Patch- and Rhythm-mode programs stand for them.
void BM_HistoryOf40AreasHolds(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    Rig rig;
    rig.session.edit.EditMode = Mode::Performance;
    int areas = 0;
    for (int part = 0; part < 20; ++part) {
      rig.session.edit.CurrentPart = part;
      for (int i = 0; i < 1000; ++i) {
        SetParam(rig.session, {ParamGroup::Tone, i % 4, i % 2 == 0 ? 73 : 0}, 1 + i % 127);
        SetParam(rig.session, {ParamGroup::RhythmTone, i % 88, 14}, 1 + i % 127);
      }
      areas += 2;
    }
    bytes = rig.history.ByteCount();
    if (areas != 40 || rig.history.UndoCount({Area::Patch, 0}) != 1000 || rig.history.UndoCount({Area::Rhythm, 19}) != 1000) {
      state.SkipWithError("an area holds fewer than 1,000 steps");
      break;
    }
    if (bytes > 20u * 1024 * 1024) {
      state.SkipWithError("the history holds more than 20 MB");
      break;
    }
  }
  state.counters["history_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HistoryOf40AreasHolds)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
