// The MFX window: choosing a type (the page rebuilt and filled; goal under 16 ms) and panel
// changes of the shown multi-effect's parameters while the window is open (goal at least
// 10,000 changes per second).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include "panel_changes.h"
#include "core/common/scheduler.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_ops.h"
#include "core/engine/link_engine.h"
#include "core/engine/link_observer.h"
#include "core/files/mfx_preset_file.h"
#include "core/link/sysex.h"
#include "core/memory/value_codec.h"
#include "ui/effects/mfx_window.h"

namespace brenmar {
namespace {

constexpr int kChanges = 10'000;

struct Rig {
  ManualScheduler scheduler;
  Session session;
  LinkObserver observer;
  LinkEngine engine{session, scheduler, observer};
  Rig() {
    session.edit.EditMode = Mode::Patch;
    session.mfxPresets.records.assign(ShippedMfxPresets().begin(), ShippedMfxPresets().end());
  }
};

// Alternating between a one-column page and the two-column page with the most rows, as a user
// trying types does: each choice stores and sends the type and its presets, rebuilds the page
// and shows every value.
void BM_ChooseMfxType(benchmark::State& state) {
  Rig rig;
  MfxWindow window(rig.session, &rig.engine.chain);
  window.show();
  window.Fill();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state) {
    ChooseMfxType(rig.session, (i++ % 2) == 0 ? 83 : 4);
    QApplication::processEvents();
  }
  if (window.ShownType() != 83 && window.ShownType() != 4) state.SkipWithError("the page did not follow");
}
BENCHMARK(BM_ChooseMfxType)->Unit(benchmark::kMillisecond);

// Knob turns on the instrument: the parameters of type 83's page, four nibbles each.
void BM_PanelMfxChangesWithTheWindowOpen(benchmark::State& state) {
  Rig rig;
  ChooseMfxType(rig.session, 83);
  MfxWindow window(rig.session, &rig.engine.chain);
  window.show();
  window.Fill();
  QApplication::processEvents();
  std::vector<Bytes> frames;
  frames.reserve(kChanges);
  const auto rows = MfxRows(83);
  for (int i = 0; frames.size() < static_cast<std::size_t>(kChanges); ++i) {
    const EffectRow& row = *rows[static_cast<std::size_t>(i) % rows.size()];
    const int offset = kMfxParamBase + 4 * row.param;
    const Address address{0x1F, 0x00, static_cast<Byte>(0x02 + offset / 128), static_cast<Byte>(offset % 128)};
    frames.push_back(*BuildDT1(kDefaultDeviceId, address, EncodeValue(ValueEncoding::EffectNibbles, i % (row.max + 1))));
  }
  RunPanelChanges(state, rig.engine, rig.scheduler, frames);
}
BENCHMARK(BM_PanelMfxChangesWithTheWindowOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
