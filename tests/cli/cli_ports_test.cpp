/*
 * Runs the ports, identify and find commands in process against the built-in virtual instrument
 * and checks the exit codes and the text on stdout and stderr. Each test calls Cli, which hands
 * the arguments and an optional CliContext to RunCli and collects both streams. The context tunes
 * the built-in instrument, as the device id and the reply latency do here.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <csignal>
#include <sstream>

#include "app/cli.h"
#include "tests/cli/cli_run.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;

// Each port line starts with a four-character direction, "in  " padded to the width of "out ", so
// the loop below can hold every line to one of the two prefixes.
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
  // Naming the ports by a part of their names, "Virtual" for the input and "XV-5080" for the
  // output, picks the same pair and gives the identical reply.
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

bool HasLine(const std::string& text, const std::string& line) {
  std::istringstream lines(text);
  for (std::string each; std::getline(lines, each);) {
    if (each == line) return true;
  }
  return false;
}

// The built-in instrument answers on its own pair with its device id; whatever else the
// machine has, every line printed is an instrument found.
TEST(CliPortsTest, FindOffersTheBuiltInInstrumentWithItsDeviceId) {
  CliContext context;
  // Device id 0x1F, that is 31, appears as 32 in the expected line, one more than the stored
  // value.
  context.instrument.deviceId = 0x1F;
  const CliRun run = Cli({"find", "--timeout", "300"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "In Virtual XV-5080 / Out Virtual XV-5080 / Device ID 32")) << run.out;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) EXPECT_TRUE(line.starts_with("In ")) << line;
  EXPECT_NE(run.err.find("brenmar-cli: asking Virtual XV-5080 (1 of "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" answered ("), std::string::npos) << run.err;
}

TEST(CliPortsTest, CtrlCStopsTheSearch) {
  // Raised once the search runs (the first event the command's loop handles), long before the
  // slow instrument answers.
  CliContext slow;
  slow.instrument.replyLatency = Micros{1'500'000};
  // A zero-delay single shot fires only once an event loop runs, so SIGINT is raised inside the
  // command's own loop rather than here.
  QTimer::singleShot(0, [] { std::raise(SIGINT); });
  const CliRun run = Cli({"find"}, slow);
  // 130 is 128 plus SIGINT's number 2, the usual code for a run ended by Ctrl-C, and "0 of" shows
  // that no port had answered yet.
  EXPECT_EQ(run.code, 130) << run.err;
  EXPECT_NE(run.err.find("brenmar-cli: stopped after 0 of "), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(CliPortsTest, BadArgumentsAreUsageErrors) {
  EXPECT_EQ(Cli({"find", "extra"}).code, 2);
  EXPECT_EQ(Cli({"find", "--fill", "zero"}).code, 2);
  EXPECT_EQ(Cli({"find", "--timeout", "0"}).code, 2);
  EXPECT_EQ(Cli({"identify", "--in"}).code, 2);
  EXPECT_EQ(Cli({"ports", "extra"}).code, 2);
  EXPECT_EQ(Cli({"identify", "extra"}).code, 2);
}

}  // namespace
}  // namespace brenmar
