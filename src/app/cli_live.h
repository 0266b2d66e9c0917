#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/cli_transfer.h"

namespace brenmar {

// `brenmar-cli get PATH...`: reads each parameter from the instrument (an effect row's block
// type first) and prints "PATH = VALUE (TEXT)" per line, a name as PATH = "NAME"; with `json`
// an array of {"path", "value", "text"}. A path that names nothing is refused before anything
// is sent. Uses the ports, fill, time-out and device id of `options`.
int CommandGet(const std::vector<std::string>& paths, const TransferOptions& options, bool json, std::ostream& out,
               std::ostream& err, const CliContext& context);

// `brenmar-cli set PATH VALUE [PATH VALUE...]`: every pair is checked first (the effect blocks'
// types and wave groups they need are read from the instrument), and nothing is sent unless all
// of them hold; then each parameter goes as one data set, and "PATH = TEXT" is printed. VALUE
// is the text the windows show, "#N" the stored value N, and a plain number for a parameter
// whose values have no text of their own; a name is its text (up to 12 characters). With
// `verify` every parameter is read back: "Verified", or the ones that differ and exit 1.
int CommandSet(const std::vector<std::string>& pairs, const TransferOptions& options, bool verify, std::ostream& out,
               std::ostream& err, const CliContext& context);

}  // namespace brenmar
