#include <gtest/gtest.h>

#include <sstream>

#include "app/cli.h"
#include "tests/cli/cli_run.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;

TEST(CliPortsTest, ListsTheBuiltInInstrumentFirstInBothDirections) {
  const CliRun run = Cli({"ports"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out.rfind("in  Virtual XV-5080\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\nout Virtual XV-5080\n"), std::string::npos) << run.out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    EXPECT_TRUE(line.rfind("in  ", 0) == 0 || line.rfind("out ", 0) == 0) << line;
}

TEST(CliPortsTest, IdentifyAsksTheBuiltInInstrumentByDefault) {
  const CliRun run = Cli({"identify"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 17\n");
  EXPECT_EQ(Cli({"identify", "--in", "Virtual", "--out", "XV-5080"}).out, run.out);
}

TEST(CliPortsTest, UnknownPortIsRefusedWithTheList) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"identify", "--in", "no such port"}, "no MIDI input matches \"no such port\""},
      {{"identify", "--out", "no such port"}, "no MIDI output matches \"no such port\""},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\n  Virtual XV-5080\n"), std::string::npos) << run.err;
  }
}

TEST(CliPortsTest, BadArgumentsAreUsageErrors) {
  EXPECT_EQ(Cli({"identify", "--in"}).code, 2);
  EXPECT_EQ(Cli({"ports", "extra"}).code, 2);
  EXPECT_EQ(Cli({"identify", "extra"}).code, 2);
}

}  // namespace
}  // namespace brenmar
