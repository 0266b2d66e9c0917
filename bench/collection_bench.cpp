// The collection: brenmar-cli collection import of 10,000 patches in 79 patch bank files is to
// take under 5 s; the first page of 200 rows of a search over 100,000 sounds under 20 ms, for a
// whole word, a part of a word and a tag.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <random>
#include <sstream>

#include "app/cli.h"
#include "core/collection/collection.h"
#include "core/collection/sound_units.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"

namespace brenmar {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAdjectives[] = {"Warm", "Bright", "Dark", "Soft", "Hard", "Fat", "Thin", "Big",
                                       "Glass", "Analog", "Vintage", "Airy", "Deep", "Wide", "Cold", "Dirty"};
constexpr const char* kNouns[] = {"Pad", "Lead", "Bass", "Piano", "Organ", "Str", "Brass", "Bell",
                                  "Choir", "Kit", "Sweep", "Pluck", "Keys", "Flute", "Gtr", "Hit"};

// "Warm Pad 017": the names a real collection is full of, so that a word finds thousands.
std::string PatchName(std::mt19937& random) {
  // Both lists hold 16 words to match the % 16 here; "Warm Pad" is 8 characters, so it gets a
  // suffix such as " 17" (0 to 99, not padded), while "Vintage Sweep" is 13 and is cut to "Vintage
  // Swee".
  std::string name = std::string(kAdjectives[random() % 16]) + " " + kNouns[random() % 16];
  if (name.size() < 9) name += " " + std::to_string(random() % 100);
  return name.substr(0, 12);
}

// Every byte starts as a random 7-bit value, then the name is drawn and written over the first 12
// bytes, with short names padded with spaces; drawing the bytes before the name fixes the sequence
// that each seed produces.
Bytes RandomPatch(std::mt19937& random) {
  Bytes bytes(SoundLength(SoundKind::Patch));
  for (Byte& b : bytes) b = static_cast<Byte>(random() & 0x7F);
  const std::string name = PatchName(random);
  for (std::size_t i = 0; i < 12; ++i) bytes[i] = static_cast<Byte>(i < name.size() ? name[i] : ' ');
  return bytes;
}

fs::path FreshFolder(const std::string& name) {
  // The process id keeps runs apart, and removing the folder first drops anything a run that never
  // finished left behind.
  const fs::path folder = fs::temp_directory_path() / ("brenmar-bench-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// 79 patch bank files of 128 random patches: 10,112 patches.
struct BankFolder {
  fs::path files = FreshFolder("collection-files");
  BankFolder() {
    std::mt19937 random(5080);
    // Each file is built as a whole zeroed user image with 128 patches put at their slot offsets,
    // and only the patch bank slice of that image is written out.
    const auto slice = SliceFor(FileKindId::PatchBank, EditContext{});
    for (int file = 0; file < 79; ++file) {
      Bytes image(kUserImageSize, 0);
      for (int u = 0; u < 128; ++u) PutImageBytes(image, SlotImageOffset(Area::UserPatch, u), RandomPatch(random));
      WriteFileAtomically(files / ("bank" + std::to_string(file + 1) + ".xbt"),
                          GetImageBytes(image, slice->offset, slice->length));
    }
  }
  ~BankFolder() { fs::remove_all(files); }
};

void BM_ImportTenThousandPatches(benchmark::State& state) {
  // Static, so the 79 files are written once per process and outlive every repetition; the
  // destructor removes them at exit.
  static const BankFolder banks;
  const fs::path home = FreshFolder("collection-home");
  std::string summary;
  for (auto _ : state) {
    // The collection home is emptied outside the timing, so each of the three timed imports starts
    // from an empty collection.
    state.PauseTiming();
    fs::remove_all(home);
    fs::create_directories(home);
    state.ResumeTiming();
    std::ostringstream out, err;
    if (RunCli({"collection", "import", banks.files.string(), "--home", home.string()}, out, err) != 0) {
      state.SkipWithError(err.str().c_str());
    }
    summary = out.str();
  }
  // The label is the first line of the last import's output.
  state.SetLabel(summary.substr(0, summary.find('\n')));
  fs::remove_all(home);
}
// Three iterations, since one import is expected to take seconds.
BENCHMARK(BM_ImportTenThousandPatches)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 patches added straight to the database, 2,000 of them tagged.
struct BigCollection {
  fs::path home = FreshFolder("collection-big");
  std::unique_ptr<Collection> collection;
  BigCollection() {
    collection = Collection::Open(home, std::time(nullptr)).collection;
    std::mt19937 random(5081);
    std::vector<std::int64_t> tagged;
    // Ten batches of 10,000 give the 100,000 sounds, each batch added under its own file path and
    // a fixed time.
    for (int batch = 0; batch < 10; ++batch) {
      std::vector<SoundUnit> units;
      for (int i = 0; i < 10'000; ++i) {
        SoundUnit unit;
        unit.bytes = RandomPatch(random);
        unit.name = SoundName(SoundKind::Patch, unit.bytes);
        unit.category = static_cast<int>(random() % 39);
        // Slots cycle USER:1 to USER:128.
        unit.slot = "USER:" + std::to_string(i % 128 + 1);
        units.push_back(std::move(unit));
      }
      collection->Add(units, PlaceKind::DataFile, "/bench/file" + std::to_string(batch) + ".xbt", 1'700'000'000);
    }
    collection->BeginBatch();
    // Ids 1, 51, 101 and so on up to 99,951 give 2,000 tags, added between BeginBatch and
    // EndBatch.
    for (std::int64_t id = 1; id <= 100'000; id += 50) collection->AddTag(id, "evening");
    collection->EndBatch();
  }
  ~BigCollection() {
    // The collection is released before its folder is removed.
    collection.reset();
    fs::remove_all(home);
  }
};

BigCollection& Big() {
  // Built on first use, inside the first search benchmark but before its timed loop, then shared
  // by every search.
  static BigCollection big;
  return big;
}

void SearchFirstPage(benchmark::State& state, const SoundQuery& query) {
  Collection& collection = *Big().collection;
  std::size_t rows = 0;
  // Only the last iteration's page size is kept, at most 200 rows.
  for (auto _ : state) rows = collection.Page(query, std::nullopt, 200).size();
  state.counters["rows"] = static_cast<double>(rows);
  // A default query, reported beside the rows as the size of the collection searched.
  state.counters["sounds"] = static_cast<double>(collection.Count({}));
}

SoundQuery TextQuery(const std::string& text) {
  SoundQuery query;
  query.text = text;
  return query;
}

void BM_SearchWord(benchmark::State& state) { SearchFirstPage(state, TextQuery("warm")); }
BENCHMARK(BM_SearchWord)->Unit(benchmark::kMillisecond);

// "Pad" is the second word of the names, so its sounds are spread over the whole name order,
// where "warm" finds only names that sort near the end.
void BM_SearchSpreadWord(benchmark::State& state) { SearchFirstPage(state, TextQuery("pad")); }
BENCHMARK(BM_SearchSpreadWord)->Unit(benchmark::kMillisecond);

// "arm" lies inside "Warm", so it matches a part of a word.
void BM_SearchPartOfWord(benchmark::State& state) { SearchFirstPage(state, TextQuery("arm")); }
BENCHMARK(BM_SearchPartOfWord)->Unit(benchmark::kMillisecond);

void BM_SearchTwoWords(benchmark::State& state) { SearchFirstPage(state, TextQuery("warm pad")); }
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond);

void BM_SearchTag(benchmark::State& state) {
  SoundQuery query;
  // A tag alone, with no text, should find the 2,000 tagged sounds.
  query.tag = "evening";
  SearchFirstPage(state, query);
}
BENCHMARK(BM_SearchTag)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
