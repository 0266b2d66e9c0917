// The multi-partial key list: opening it with all 88 S-Keys filled from the image, and S-Key
// changes while it is open. Goals: opening under 16 ms, at least 10,000 changes per second.
//
// The receive path lets the windows follow only the S-Key they show, so the changes spread over
// all 88 keys are applied the way received values are shown (SetParam with the instrument as
// origin: image, hub, grid, nothing sent); a second case sends panel DT1 frames of the current
// S-Key through the dispatcher and the apply tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <memory>

#include "panel_changes.h"
#include "core/common/scheduler.h"
#include "core/editing/change_ops.h"
#include "core/engine/link_engine.h"
#include "core/engine/link_observer.h"
#include "core/link/sysex.h"
#include "core/memory/images.h"
#include "ui/editors/patch/s_key_model.h"
#include "ui/editors/patch/s_key_windows.h"

namespace brenmar {
namespace {

constexpr int kChanges = 10'000;
constexpr int kKeys = SKeyModel::kKeys;

void FillImage(Session& session) {
  session.edit.EditMode = Mode::Patch;
  for (int k = 0; k < kKeys; ++k) {
    const Bytes block{0, 0, static_cast<Byte>(k % 16), static_cast<Byte>(k % 7), static_cast<Byte>(k % 2),
                      static_cast<Byte>(k % 32), static_cast<Byte>(k),     static_cast<Byte>(127 - k),
                      static_cast<Byte>(k / 2), static_cast<Byte>(k % 100), static_cast<Byte>(64),
                      static_cast<Byte>(k % 13)};
    PutBlockBytes(session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockSKey, k}, 0, block);
  }
}

void BM_OpenPartialList(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  FillImage(session);
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  QString last;
  for (auto _ : state) {
    auto window = std::make_unique<PartialWindow>(session, &engine.chain);
    window->resize(520, 700);
    window->show();
    window->Activate();
    // The grid paints every visible cell, as the event loop would.
    window->Grid()->viewport()->repaint();
    last = window->Model()->Text(87, SKeyModel::ColumnOfIndex(6));
    state.PauseTiming();
    window.reset();
    scheduler.RunUntilIdle();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  if (last != "87") state.SkipWithError("key list not filled");
}
BENCHMARK(BM_OpenPartialList)->Unit(benchmark::kMillisecond);

void BM_SKeyChangesWithPartialListOpen(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  FillImage(session);
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  PartialWindow window(session, &engine.chain);
  window.resize(520, 700);
  window.show();
  QApplication::processEvents();
  static constexpr int kIndexes[] = {5, 6, 7, 8, 9, 10, 11, 4};
  for (auto _ : state) {
    for (int i = 0; i < kChanges; ++i) {
      const int index = kIndexes[i % std::size(kIndexes)];
      const int value = index == 5 ? i % 32 : index == 4 ? i % 2 : index == 11 ? i % 13 : i % 128;
      SetParam(session, {ParamGroup::SKey, i % kKeys, index}, value, ChangeOrigin::Received);
    }
    QApplication::processEvents();
  }
  if (!session.link.SentLog().Frames().empty()) state.SkipWithError("received changes were sent");
  state.SetItemsProcessed(state.iterations() * kChanges);
  state.counters["changes_per_s"] =
      benchmark::Counter(static_cast<double>(kChanges), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SKeyChangesWithPartialListOpen)->Unit(benchmark::kMillisecond);

void BM_PanelChangesOfTheCurrentSKey(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  FillImage(session);
  session.edit.CurrentSKey = 40;
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  PartialWindow window(session, &engine.chain);
  SplitKeyWindow split(session, &engine.chain);
  window.resize(520, 700);
  window.show();
  split.show();
  QApplication::processEvents();
  const BlockRef ref{Area::Patch, kPatchModeSlot, kBlockSKey, 40};
  std::vector<Bytes> frames;
  frames.reserve(kChanges);
  for (int i = 0; i < kChanges; ++i) {
    const int index = 6 + i % 5;
    frames.push_back(*BuildDT1(kDefaultDeviceId, ParamAddress(ref, index), Bytes{static_cast<Byte>(i % 128)}));
  }
  RunPanelChanges(state, engine, scheduler, frames);
}
BENCHMARK(BM_PanelChangesOfTheCurrentSKey)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
