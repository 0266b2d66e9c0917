/*
 * Checks the offline commands dt1, rq1, address and info through Cli. Output is compared byte for
 * byte on stdout; for mistakes the test checks the exit code and a phrase on stderr, with nothing
 * printed to stdout.
 */
#include "app/cli.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/memory/address_map.h"
#include "support/temp_dir.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;

// The checksum makes address, data and checksum add up to a multiple of 128: in the first case
// 10+00+00+00+01 is 0x11, or 17, and 128-17 is 111, which is 0x6F.
TEST(Cli, FramesAsTheUserTypesThem) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // --device is read as decimal and sent as is, so 17 becomes the byte 0x11 where the default is
  // 0x10. A data byte may carry a 0x prefix, and rq1's size 145 goes out as the four seven-bit
  // bytes 00 00 01 11, since 145 is 1×128+17.
  const Case cases[] = {
      {{"dt1", "10000000", "01"}, "F0 41 10 00 10 12 10 00 00 00 01 6F F7\n"},
      {{"dt1", "--device", "17", "10000000", "01"}, "F0 41 11 00 10 12 10 00 00 00 01 6F F7\n"},
      {{"dt1", "1f002249", "7f", "0x05"}, "F0 41 10 00 10 12 1F 00 22 49 7F 05 72 F7\n"},
      {{"rq1", "1F000200", "145"}, "F0 41 10 00 10 11 1F 00 02 00 00 00 01 11 4D F7\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

// Judging by the error texts below, the four numbers after the area are slot, block code, index
// and offset, all in decimal. The system case shows offset 1 both at address 00 00 00 01 and at
// position 1 in the buffer image.
TEST(Cli, AddressAndImageFromTheSameTables) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"address", "part-patch", "6", "32", "2", "4"}, "address 12 40 24 04\nimage buff 14730\n"},
      {{"address", "rhythm", "0", "16", "56", "130"}, "address 1F 11 01 02\nimage buff 632420\n"},
      {{"address", "patch", "9", "48", "5", "0"}, "address 1F 00 31 20\nimage buff 67164\n"},
      {{"address", "user-rhythm", "3", "16", "87", "0"}, "address 40 31 3E 00\nimage user 426631\n"},
      {{"address", "system", "0", "0", "0", "1"}, "address 00 00 00 01\nimage buff 1\n"},
      {{"address", "performance", "0", "32", "3", "4"}, "address 10 00 23 04\nimage buff 1075\n"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[1];
  }
}

TEST(Cli, MistakesAreReportedWithTheRightExitCode) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Code 2 marks a command line that cannot be read, such as a missing byte or a non-hex value.
  // Code 1 marks well-formed values the instrument cannot take, such as data byte 80 above 7F or
  // part 32 outside 0..31.
  const Case cases[] = {
      {{}, 2, "usage"},
      {{"frobnicate"}, 2, "unknown command"},
      {{"dt1", "10000000"}, 2, "at least one data byte"},
      {{"dt1", "1000000", "01"}, 2, "8 hex digits"},
      {{"dt1", "80000000", "01"}, 2, "8 hex digits"},
      {{"dt1", "10000000", "zz"}, 2, "not a hex byte"},
      {{"dt1", "10000000", "80"}, 1, "above 7F"},
      {{"dt1", "--device", "200", "10000000", "01"}, 2, "--device"},
      {{"dt1", "--verbose", "10000000", "01"}, 2, "unknown option"},
      {{"rq1", "10000000", "0"}, 2, "size"},
      {{"address", "galaxy", "0", "0", "0", "0"}, 2, "unknown area"},
      {{"address", "part-patch", "32", "0", "0", "0"}, 1, "0..31"},
      {{"address", "user-patch", "128", "0", "0", "0"}, 1, "slot 128"},
      {{"address", "patch", "0", "48", "88", "0"}, 1, "index 88"},
      {{"address", "rhythm", "0", "48", "0", "0"}, 1, "block code 48"},
      {{"address", "patch", "0", "0", "0", "79"}, 1, "outside the block"},
      {{"address", "patch", "0", "x", "0", "0"}, 2, "decimal"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, c.code) << (c.args.empty() ? "" : c.args[0]) << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(Cli, InfoListsTheProgramNames) {
  testing::TempDir dir;
  // A 101184-byte .xbp is read as a Performance Bank. The name placed at offset 1581 comes out as
  // program 002, and the listing stops at 064.
  Bytes bank(101184, ' ');
  const std::string name = "Strings Pad";
  std::copy(name.begin(), name.end(), bank.begin() + 1581);
  testing::WriteBytes(dir / "perf.xbp", bank);
  const CliRun run = Cli({"info", (dir / "perf.xbp").string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 38), "Performance Bank\n001 \n002 Strings Pad\n");
  EXPECT_NE(run.out.find("\n064 \n"), std::string::npos);
  EXPECT_EQ(run.out.find("065"), std::string::npos);

  testing::WriteBytes(dir / "odd.dat", Bytes(1580, 0));
  const CliRun odd = Cli({"info", (dir / "odd.dat").string()});
  EXPECT_EQ(odd.code, 1);
  EXPECT_NE(odd.err.find("1580 bytes is no XV data file"), std::string::npos) << odd.err;

  // An all-zero 447-byte file reads as XV System. A single byte of 0xFF, above 7F, is refused with
  // code 1, and so is a missing file.
  Bytes high(447, 0);
  high[3] = 0xFF;
  testing::WriteBytes(dir / "high.xvs", high);
  EXPECT_EQ(Cli({"info", (dir / "high.xvs").string()}).code, 1);
  EXPECT_EQ(Cli({"info", (dir / "none.xvs").string()}).code, 1);

  testing::WriteBytes(dir / "sys.xvs", Bytes(447, 0));
  EXPECT_EQ(Cli({"info", (dir / "sys.xvs").string()}).out, "XV System\n");
}

}  // namespace
}  // namespace brenmar
