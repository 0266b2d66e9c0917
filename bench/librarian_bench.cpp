// The patch librarian with a library of 1,000 patches: opening it fills the record grid (goal
// under 100 ms, file read included), and each keystroke in the filter box narrows the grid
// (goal under 16 ms, one frame).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>

#include <filesystem>
#include <random>

#include "core/files/library_files.h"
#include "core/librarian/library_set.h"
#include "ui/librarians/librarian_services.h"
#include "ui/librarians/librarian_window.h"
#include "ui/librarians/record_table_model.h"

namespace brenmar {
namespace {

constexpr int kPatches = 1000;

class NoServices : public LibrarianServices {
 public:
  std::vector<Bytes> ClipboardRecords(LibraryKind) const override { return {}; }
  void SetClipboard(LibraryKind, std::vector<Bytes>) override {}
  bool FetchCurrent(LibraryKind, std::function<void(const Bytes&)>, std::string*) override { return false; }
  bool SendPatch(ByteView, PatchPiece, int, int, std::string*) override { return false; }
  bool SendRhythmTone(ByteView, std::string*) override { return false; }
  bool SendMfx(ByteView, std::string*) override { return false; }
  std::string CurrentKeyName() const override { return "C2"; }
};

// A thousand patches with names like a user's: a few words, some shared.
std::vector<Bytes> Patches() {
  const char* const words[] = {"Piano", "Pad", "Strings", "Bass", "Lead", "Organ", "Brass", "Bell", "Choir", "Synth"};
  std::mt19937 random(7);
  std::vector<Bytes> patches;
  for (int i = 0; i < kPatches; ++i) {
    const std::string name = std::string(words[random() % 10]) + " " + std::to_string(i);
    patches.push_back(RenamedLibraryRecord(LibraryKind::Patch, Bytes(2004, static_cast<Byte>(i % 128)), name));
  }
  return patches;
}

struct Rig {
  Rig() : file(std::filesystem::temp_directory_path() / ("brenmar-bench-" + std::to_string(std::random_device{}()) + ".xpl")) {
    WriteLibraryFile(file, LibraryKind::Patch, Patches());
    set.New();
    LibrarianContext context;
    context.set = &set;
    context.services = &services;
    window = std::make_unique<LibrarianWindow>(std::move(context));
    window->resize(520, 700);
    window->show();
    QApplication::processEvents();
  }
  ~Rig() {
    window.reset();
    std::error_code ec;
    std::filesystem::remove(file, ec);
  }
  std::filesystem::path file;
  NoServices services;
  LibrarySet set{LibraryKind::Patch};
  std::unique_ptr<LibrarianWindow> window;
};

// A dropped or loaded file: read, checked, split, listed, and the grid filled and painted.
void BM_OpenLibraryOf1000Patches(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.window->AddFiles({rig.file});
    QApplication::processEvents();
    state.PauseTiming();
    if (rig.window->Records()->rowCount() != kPatches) state.SkipWithError("the grid was not filled");
    rig.window->RemoveLibrary();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLibraryOf1000Patches)->Unit(benchmark::kMillisecond);

// Typing "piano" letter by letter and clearing it again: each change of the text narrows (or
// widens) the grid of 1,000 names and repaints it.
void BM_FilterKeystrokeOver1000Names(benchmark::State& state) {
  Rig rig;
  rig.window->AddFiles({rig.file});
  rig.window->FilterBox()->setText("piano");
  const int pianos = rig.window->Records()->rowCount();
  if (pianos == 0 || pianos == kPatches) state.SkipWithError("the filter does not narrow the grid");
  rig.window->FilterBox()->clear();
  QApplication::processEvents();
  const QString typed[] = {"p", "pi", "pia", "pian", "piano", ""};
  std::size_t i = 0;
  for (auto _ : state) {
    rig.window->FilterBox()->setText(typed[i++ % 6]);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_FilterKeystrokeOver1000Names)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar
