// The part list: filling its 32 rows of 29 parameters from the image, and single part changes
// from the instrument's panel (DT1 frames through the dispatcher and the apply tick) while the
// performance window and the part list are open. Goals: a fill under 16 ms, at least 10,000
// changes per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include "panel_changes.h"
#include "core/common/scheduler.h"
#include "core/editing/performance_ops.h"
#include "core/engine/link_engine.h"
#include "core/engine/link_observer.h"
#include "core/link/sysex.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_window.h"

namespace brenmar {
namespace {

constexpr int kChanges = 10'000;

void FillImage(Session& session) {
  for (int p = 0; p < kPartCount; ++p) {
    for (int q = 0; q < 33; ++q) session.images.BuffImage[972 + 33 * p + q] = static_cast<Byte>((p * 7 + q * 13) % 100);
    session.images.BuffImage[972 + 33 * p + 4] = 87;
    session.images.BuffImage[972 + 33 * p + 5] = 64 + p % 7;
  }
}

void BM_FillPartList(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  FillImage(session);
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  PartListWindow window(session, &engine.chain);
  window.resize(1000, 700);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    window.Activate();
    // The grid repaints every cell, as the event loop would.
    window.Grid()->viewport()->repaint();
  }
  if (window.Model()->Text(31, PartListModel::kBank) != "PR-D") state.SkipWithError("part list not filled");
}
BENCHMARK(BM_FillPartList)->Unit(benchmark::kMillisecond);

// Levels, pans, sends and keyboard ranges of every part, as a user turning knobs sends them.
std::vector<Bytes> PanelFrames() {
  std::vector<Bytes> frames;
  frames.reserve(kChanges);
  static constexpr Byte kOffsets[] = {7, 8, 9, 10, 17, 18, 28, 29, 30, 26, 0, 31};
  for (int i = 0; frames.size() < static_cast<std::size_t>(kChanges); ++i) {
    const Byte part = static_cast<Byte>(i % kPartCount);
    const Byte offset = kOffsets[i % std::size(kOffsets)];
    const Byte value = static_cast<Byte>(offset == 0 ? i % 16 : offset == 31 ? i % 14 : 20 + i % 90);
    frames.push_back(*BuildDT1(kDefaultDeviceId, {0x10, 0, static_cast<Byte>(0x20 + part), offset}, Bytes{value}));
  }
  return frames;
}

void BM_PanelPartChangesWithPartListOpen(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  FillImage(session);
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  PerformanceWindow perform(session, &engine.chain);
  PartListWindow parts(session, &engine.chain);
  perform.show();
  parts.resize(1000, 700);
  parts.show();
  parts.SelectCell(3, PartListModel::ColumnOfOffset(7));
  QApplication::processEvents();
  const std::vector<Bytes> frames = PanelFrames();
  RunPanelChanges(state, engine, scheduler, frames);
}
BENCHMARK(BM_PanelPartChangesWithPartListOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
