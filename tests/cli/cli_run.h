#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"

namespace brenmar::testing {

// One brenmar-cli run in process: its exit code and what it printed.
struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun Cli(const std::vector<std::string>& args, const CliContext& context = {}) {
  std::ostringstream out, err;
  const int code = RunCli(args, out, err, context);
  return {code, out.str(), err.str()};
}

}  // namespace brenmar::testing
