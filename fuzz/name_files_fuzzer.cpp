// The name files of the expansion boards (patches, rhythm sets, waves) and the sample-name
// file, read from the data folder the way the program reads them at start-up and from the
// expansion board dialog.
//
// Input: one byte choosing the file, then the file's bytes. The choice's low two bits pick a
// board's patch, rhythm set or wave list, or the sample names (3); bits 2-4 the slot, bit 5 the
// board. Only when bits 6 and 7 are both set does the whole expansion rebuild run (it makes
// every slot's 512 placeholder names each time, which would slow every run down); the others
// read the file as the rebuild reads it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "check.h"
#include "core/banks/bank_names.h"
#include "core/banks/expansion.h"
#include "core/files/settings.h"

namespace {

using namespace brenmar;
namespace fs = std::filesystem;

// One data folder for the whole run, removed at exit.
struct Folder {
  fs::path path;
  Folder() {
    path = fs::temp_directory_path() / ("brenmar-fuzz-names-" + std::to_string(::getpid()));
    fs::create_directories(path / kExtCardsFolder);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

void Write(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  if (size < 1) return 0;
  const std::uint8_t choice = data[0];
  ++data;
  --size;

  std::string error;
  const auto lines = ParseNameFile(ByteView(data, size), &error);
  FUZZ_CHECK(lines.has_value() == error.empty());
  if (lines) {
    for (const std::string& line : *lines) FUZZ_CHECK(line.find('\n') == std::string::npos);
  }

  // Every rebuild sets every slot's names afresh, so one table serves all runs.
  static BankNameTables tables;
  Settings settings;
  if ((choice & 3) == 3) {
    // The sample-name file chosen in the expansion board dialog.
    const fs::path file = folder.path / "samples.txt";
    Write(file, data, size);
    const std::string problem = ChooseSampleNameFile(settings, tables, file);
    FUZZ_CHECK(problem.empty() == (lines.has_value() && size <= kMaxSampleFileLength));
    if (problem.empty()) {
      FUZZ_CHECK(tables.SampleNames() == *lines);
      FUZZ_CHECK(tables.SampleCount() == static_cast<int>(lines->size()) - 1);
      FUZZ_CHECK(SampleListEntries(tables.SampleNames()).size() == lines->size());
    }
    return 0;
  }
  // A board's patch, rhythm set or wave list in the slot the choice names.
  const char kind = "prw"[choice & 3];
  const int slot = (choice >> 2) & 7;
  const bool srx = IsSrxSlot(slot);
  const int board = 1 + ((choice >> 5) & 1);
  const fs::path file = ExpansionFilePath(folder.path, srx, board, kind);
  Write(file, data, size);
  const bool used = lines && size <= kMaxNameFileLength;
  if ((choice & 0xC0) != 0xC0) {
    std::string readError;
    const auto read = ReadNameFile(file, kMaxNameFileLength, &readError);
    fs::remove(file);
    FUZZ_CHECK(read.has_value() == used);
    if (read) FUZZ_CHECK(*read == *lines);
    return 0;
  }
  settings.slots[static_cast<std::size_t>(slot)] = *ChooseBoard(slot, board);
  const std::string problems = tables.RebuildExpansion(folder.path, settings);
  fs::remove(file);
  FUZZ_CHECK(problems.empty() == used);
  if (used && kind == 'w') {
    const WaveList& waves = srx ? tables.SrxWaves() : tables.SrjvWaves();
    FUZZ_CHECK(waves.names == *lines);
    FUZZ_CHECK(waves.count == (lines->empty() ? kEmptyWaveListCount : static_cast<int>(lines->size()) - 1));
  }
  return 0;
}
