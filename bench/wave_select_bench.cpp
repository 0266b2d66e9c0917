// The wave selector's fill on activation: the internal wave list (1,084 entries) for a patch
// tone, and the sample list (4,098 entries without a name file) for an S-Key, each laid out and
// painted. Goal: under 16 ms.
#include <benchmark/benchmark.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QListView>

#include "core/editing/param_catalogue.h"
#include "core/editing/wave_selector.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/editors/patch/wave_select_window.h"

namespace brenmar {
namespace {

void BM_FillWaveSelector(benchmark::State& state) {
  Session session;
  session.edit.EditMode = Mode::Patch;
  const auto kind = static_cast<WaveSelectKind>(state.range(0));
  PrepareWaveSelect(session.edit, kind, 1);
  PutBlockBytes(session.images, BlockRef{Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, kToneWaveIndex,
                EncodeWaveChoice({0, 1, 900, 1000}, 1));
  WaveSelectWindow window(session);
  window.resize(760, 560);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    window.Activate();
    // The list paints its visible entries, as the event loop would.
    window.List()->viewport()->repaint();
  }
  const int expected = kind == WaveSelectKind::SKey ? 4098 : 1084;
  if (window.List()->model()->rowCount() != expected) state.SkipWithError("list not filled");
}
BENCHMARK(BM_FillWaveSelector)
    ->Arg(static_cast<int>(WaveSelectKind::Tone))
    ->Arg(static_cast<int>(WaveSelectKind::SKey))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
