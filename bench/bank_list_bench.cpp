// The patch bank window: showing a bank of 128 programs with their names and categories (goal
// under 16 ms, one frame, painting included), and each keystroke of the name filter over all 34
// patch banks (goal under 16 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <memory>
#include <string>

#include "core/banks/bank_lists.h"
#include "core/editing/session.h"
#include "ui/banks/bank_list_model.h"
#include "ui/banks/bank_window.h"

namespace brenmar {
namespace {

struct Rig {
  Rig() {
    session.banks.LoadPresets();
    session.banks.FillCardPlaceholders();
    for (int i = 0; i < 128; ++i) session.banks.SetPatchName(0, i, "User " + std::to_string(i), i % 39);
    window = std::make_unique<BankWindow>(session, nullptr, nullptr, BankWindow::Role::Patch);
    window->resize(470, 700);
    window->show();
    QApplication::processEvents();
  }
  Session session;
  std::unique_ptr<BankWindow> window;
};

// A bank button pressed: the 128 programs listed and painted.
void BM_ShowABankOf128(benchmark::State& state) {
  Rig rig;
  int bank = 1;
  for (auto _ : state) {
    rig.window->ShowBank(bank);
    rig.window->Grid()->viewport()->repaint();
    bank = bank == 1 ? 2 : 1;
    state.PauseTiming();
    if (rig.window->Model()->rowCount() != 128) state.SkipWithError("the bank was not listed");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowABankOf128)->Unit(benchmark::kMillisecond);

// One keystroke in the filter box: every patch bank searched, the matches listed and painted.
void BM_FilterKeystrokeOverEveryPatchBank(benchmark::State& state) {
  Rig rig;
  const QString typed[] = {"p", "pi", "pia", "pian", "piano", "pian", "pia", "pi"};
  std::size_t i = 0;
  for (auto _ : state) {
    rig.window->FilterBox()->setText(typed[i++ % std::size(typed)]);
    rig.window->Grid()->viewport()->repaint();
    state.PauseTiming();
    if (!rig.window->Model()->Filtering()) state.SkipWithError("the filter did not apply");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FilterKeystrokeOverEveryPatchBank)->Unit(benchmark::kMillisecond);

// The filter alone, in the core: 34 banks of 128 names.
void BM_FilterBanksCore(benchmark::State& state) {
  Session session;
  session.banks.LoadPresets();
  session.banks.FillCardPlaceholders();
  for (auto _ : state) benchmark::DoNotOptimize(FilterBanks(session.banks, BankListKind::Patch, "pia"));
}
BENCHMARK(BM_FilterBanksCore)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace brenmar
