// brenmar-cli's file views: show of an All User Data file (64 performances, 128 patches, four
// rhythm sets; every byte random, so every value is read, named or marked) is to stay under a
// second, params without a prefix under 200 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>

#include "app/cli.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"

namespace brenmar {
namespace {

std::filesystem::path UserDataFile() {
  const auto path = std::filesystem::temp_directory_path() / "brenmar-bench-cli-show.xv5";
  Bytes bytes(FileKindInfo(FileKindId::UserData).length);
  std::mt19937 random(5080);
  for (Byte& byte : bytes) byte = static_cast<Byte>(random() & 0x7F);
  WriteFileAtomically(path, bytes);
  return path;
}

void BM_ShowAllUserData(benchmark::State& state) {
  const auto path = UserDataFile();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunCli({"show", path.string()}, out, err) != 0) state.SkipWithError(err.str().c_str());
    bytes = out.str().size();
  }
  state.counters["output_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(path);
}
BENCHMARK(BM_ShowAllUserData)->Unit(benchmark::kMillisecond);

void BM_ParamsWithoutPrefix(benchmark::State& state) {
  for (auto _ : state) {
    std::ostringstream out, err;
    if (RunCli({"params"}, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_ParamsWithoutPrefix)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
