#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace brenmar {

// brenmar-cli: args without the program name. Returns the exit code: 0 done, 1 refused or
// failed, 2 usage.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace brenmar
