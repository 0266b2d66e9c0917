// The rhythm parameter mix: choosing a parameter fills its sixteen rows (range, value, text,
// key and tone name) from the image and repaints them. Goal: under 16 ms, one frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSlider>

#include "core/editing/param_catalogue.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/editors/rhythm/rhythm_mix_window.h"

namespace brenmar {
namespace {

void FillImage(Session& session) {
  for (int key = 0; key < GroupOf(ParamGroup::RhythmTone).instances; ++key) {
    const BlockRef ref{Area::Rhythm, session.edit.EditSlot(), kBlockRepeat16, key};
    Bytes tone(static_cast<std::size_t>(GroupOf(ParamGroup::RhythmTone).size));
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<Byte>((key * 7 + i * 13) % 100);
    for (std::size_t i = 0; i < kNameLength; ++i) tone[i] = static_cast<Byte>('A' + (key + i) % 26);
    PutBlockBytes(session.images, ref, 0, tone);
  }
}

void BM_ChooseMixParameter(benchmark::State& state) {
  Session session;
  session.edit.EditMode = Mode::Rhythm;
  FillImage(session);
  RhythmMixWindow window(session);
  window.resize(760, 560);
  window.show();
  QApplication::processEvents();
  const int entries = static_cast<int>(RhythmMixWindow::Indexes().size());
  int entry = 0;
  for (auto _ : state) {
    // Every round another parameter, so that each row changes range, value and text.
    window.Choose(entry);
    entry = (entry + 1) % entries;
    window.repaint();
  }
  if (window.Slider(RhythmMixWindow::kRows - 1)->maximum() <= 0) state.SkipWithError("mix not filled");
}
BENCHMARK(BM_ChooseMixParameter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
