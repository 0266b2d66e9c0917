#include "core/files/command_line.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(CommandLineDataFile, ShortTextIsIgnoredAndQuotesAreDropped) {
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

}  // namespace
}  // namespace brenmar
