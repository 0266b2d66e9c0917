#pragma once

// The instrument's panel edits arriving while windows are open: each iteration hands the frames
// to the program's dispatcher, lets it apply them on its tick and lets the windows repaint, as
// the event loop would. What the window benchmarks measure for "changes from the panel".
#include <QApplication>

#include <benchmark/benchmark.h>

#include <vector>

#include "core/common/scheduler.h"
#include "core/engine/link_engine.h"

namespace brenmar {

inline void RunPanelChanges(benchmark::State& state, LinkEngine& engine, ManualScheduler& scheduler,
                            const std::vector<Bytes>& frames) {
  for (auto _ : state) {
    for (const Bytes& frame : frames) engine.dispatcher.DispatchFrame(frame);
    engine.dispatcher.ApplyPending();
    scheduler.RunUntilIdle();
    QApplication::processEvents();
  }
  if (engine.dispatcher.PendingCount() != 0) state.SkipWithError("changes left unapplied");
  const auto changes = static_cast<double>(frames.size());
  state.SetItemsProcessed(state.iterations() * static_cast<benchmark::IterationCount>(frames.size()));
  state.counters["changes_per_s"] = benchmark::Counter(changes, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace brenmar
