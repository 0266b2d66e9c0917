// The main window's mixer: choosing a row puts that parameter of every unit on the sliders from
// the image and repaints the panel. Goal: under 16 ms for the 32 parts; the tone mixer too.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QSlider>

#include "core/editing/mixer_rows.h"
#include "core/editing/session.h"
#include "ui/shell/mixer_panel.h"

namespace brenmar {
namespace {

void FillImage(Session& session) {
  for (Byte& b : session.images.BuffImage) b = 0;
  for (int p = 0; p < 32; ++p) {
    for (int q = 0; q < 33; ++q) session.images.BuffImage[972 + 33 * p + q] = static_cast<Byte>((p * 7 + q * 13) % 100);
  }
}

void BM_ChooseMixerRow(benchmark::State& state) {
  const auto kind = static_cast<MixerKind>(state.range(0));
  Session session;
  FillImage(session);
  session.edit.EditMode = kind == MixerKind::Parts ? Mode::Performance : Mode::Patch;
  MixerPanel panel(session);
  panel.resize(1600, 260);
  panel.ShowFor(session.edit.EditMode);
  panel.show();
  QApplication::processEvents();
  MixerStrip* strip = panel.Strip(kind);
  // Two rows in turn, so every pass builds the sliders of another parameter.
  const int rows[2] = {4, 7};
  int n = 0;
  for (auto _ : state) {
    strip->ChooseRow(rows[n++ % 2]);
    panel.repaint();
  }
  const int units = MixerUnitCount(kind);
  if (!strip->Slider(units - 1)->isEnabled() || strip->ValueLabel(units - 1)->text().isEmpty()) {
    state.SkipWithError("mixer not filled");
  }
}
BENCHMARK(BM_ChooseMixerRow)->Arg(static_cast<int>(MixerKind::Parts))->Arg(static_cast<int>(MixerKind::Tones))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
