// Single parameter changes from the instrument's panel (DT1 frames through the dispatcher and
// the apply tick) while the System and part scale tune windows are open and showing them.
// Goal: at least 10,000 changes per second.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "panel_changes.h"
#include "core/common/scheduler.h"
#include "core/engine/link_observer.h"
#include "core/link/sysex.h"
#include "core/engine/link_engine.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/editors/system/system_window.h"

namespace brenmar {
namespace {

constexpr int kChanges = 10'000;

// A mix of what a user turning knobs on the instrument sends: one-byte System common fields,
// the four-byte master tune, the two-byte tempo, EQ gains and scale tune cells.
std::vector<Bytes> PanelFrames() {
  std::vector<Bytes> frames;
  frames.reserve(kChanges);
  for (int i = 0; frames.size() < static_cast<std::size_t>(kChanges); ++i) {
    const int v = i % 48;
    Address address{};
    Bytes data;
    switch (i % 6) {
      case 0: address = {0, 0, 0, 0x05}; data = {static_cast<Byte>(40 + v)}; break;
      case 1: {
        const int tune = 24 + (i * 7) % 2000;
        address = {0, 0, 0, 0x01};
        data = {0, static_cast<Byte>(tune / 256), static_cast<Byte>((tune % 256) / 16), static_cast<Byte>(tune % 16)};
        break;
      }
      case 2: address = {0, 0, 0, 0x16}; data = {static_cast<Byte>((20 + v) / 16), static_cast<Byte>((20 + v) % 16)}; break;
      case 3: address = {0, 0, 2, static_cast<Byte>(2 + 4 * (i % 8))}; data = {static_cast<Byte>(v % 31)}; break;
      case 4: address = {0, 0, static_cast<Byte>(0x10 + i % 32), static_cast<Byte>(i % 12)}; data = {static_cast<Byte>(v + 40)}; break;
      default: address = {0, 0, 0, static_cast<Byte>(10 + i % 3)}; data = {static_cast<Byte>(i % 2)}; break;
    }
    frames.push_back(*BuildDT1(kDefaultDeviceId, address, data));
  }
  return frames;
}

void BM_PanelChangesWithSystemWindowsOpen(benchmark::State& state) {
  ManualScheduler scheduler;
  Session session;
  LinkObserver observer;
  LinkEngine engine(session, scheduler, observer);
  SystemWindow system(session, &engine.chain);
  ScaleTuneWindow scaleTune(session, &engine.chain);
  system.show();
  scaleTune.show();
  QApplication::processEvents();
  const std::vector<Bytes> frames = PanelFrames();

  RunPanelChanges(state, engine, scheduler, frames);
}
BENCHMARK(BM_PanelChangesWithSystemWindowsOpen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
