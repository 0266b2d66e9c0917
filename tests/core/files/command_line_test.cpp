/*
 * Checks two command-line helpers and the version line. CommandLineDataFile picks a data file name
 * out of one argument. FindInfoRequest scans every argument for a help or version request.
 */
#include "core/common/version.h"
#include "core/files/command_line.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(CommandLineDataFile, ShortTextIsIgnoredAndQuotesAreDropped) {
  // Only one quote is stripped from each end, so five quotes leave three, and a lone opening quote
  // is simply dropped. a.xv is refused while a.xv5 passes.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"", std::nullopt},
      {"a.xv", std::nullopt},
      {"a.xv5", "a.xv5"},
      {"\"/tmp/my bank.xbt\"", "/tmp/my bank.xbt"},
      {"\"/tmp/x.xv5", "/tmp/x.xv5"},
      {"\"\"\"\"\"", "\"\"\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(CommandLineDataFile(in), out) << in;
}

TEST(FindInfoRequest, HelpOrVersionAnywhereHelpFirst) {
  using Args = std::vector<std::string>;
  const std::vector<std::pair<Args, InfoRequest>> cases{
      {{}, InfoRequest::None},
      {{"--home", "/tmp/x", "bank.xbt"}, InfoRequest::None},
      {{"--help"}, InfoRequest::Help},
      {{"-h"}, InfoRequest::Help},
      {{"--version"}, InfoRequest::Version},
      {{"--no-splash", "-v"}, InfoRequest::Version},
      {{"--version", "--help"}, InfoRequest::Help},
      {{"transmit", "bank.syx", "--help"}, InfoRequest::Help},
      // Near misses are options of their own (or files), not requests.
      {{"-help", "--versions", "-V", "help.xv5"}, InfoRequest::None},
  };
  // Help beats version wherever each one appears, and only the exact spellings count.
  for (const auto& [args, request] : cases) {
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_EQ(FindInfoRequest(args), request) << joined;
  }
  EXPECT_EQ(VersionLine("brenmar-cli"), "brenmar-cli " + std::string(kVersion) + "\n");
}

}  // namespace
}  // namespace brenmar
