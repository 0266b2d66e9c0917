// How fast the image side of a transfer is: locating an incoming block by its address and
// storing it, for every block of the user memory, and loading a whole user-data file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {
namespace {

// One block as a transfer would deliver it: its start address and its bytes.
struct IncomingBlock {
  Address address;
  Bytes data;
};

// Lists every block instance of every slot of the three user areas, addressed at offset 0, each
// filled with its block size of bytes equal to its index masked to 7 bits.
std::vector<IncomingBlock> UserMemoryBlocks() {
  std::vector<IncomingBlock> blocks;
  for (Area area : {Area::UserPerformance, Area::UserPatch, Area::UserRhythm}) {
    const AreaDef& def = AreaInfo(area);
    for (int slot = 0; slot < def.slotCount; ++slot) {
      for (const BlockDef& block : LayoutBlocks(def.layout)) {
        for (int index = 0; index < block.count; ++index) {
          blocks.push_back({ParamAddress({area, slot, block.code, index}, 0),
                            Bytes(static_cast<std::size_t>(block.size), static_cast<Byte>(index & 0x7F))});
        }
      }
    }
  }
  return blocks;
}

void BM_StoreEveryUserBlockByAddress(benchmark::State& state) {
  const auto blocks = UserMemoryBlocks();
  MemoryImages images;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const IncomingBlock& block : blocks) {
      // Each address is resolved back to a block and an offset before storing, so the timing
      // covers the lookup as well as the copy.
      const auto at = ResolveAddress(block.address);
      // The stored counts add up over all iterations and feed the bytes-per-second rate.
      bytes += PutBlockBytes(images, at->ref, at->offset, block.data);
    }
    // Keeps the stores from being optimised away.
    benchmark::DoNotOptimize(images.UserImage.data());
  }
  state.counters["blocks"] = static_cast<double>(blocks.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_StoreEveryUserBlockByAddress)->Unit(benchmark::kMillisecond);

void BM_LoadUserDataFile(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "brenmar-bench-user.xv5";
  // One file of kUserImageSize bytes of 0x40 is written once, and every iteration loads it into
  // the same images.
  WriteFileAtomically(path, Bytes(kUserImageSize, 0x40));
  MemoryImages images;
  for (auto _ : state) {
    const LoadResult result = LoadDataFile(path, images, EditContext{});
    if (!result.loaded) state.SkipWithError(result.error.c_str());
  }
  // The rate counts one whole user image per iteration.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kUserImageSize));
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadUserDataFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brenmar

BENCHMARK_MAIN();
