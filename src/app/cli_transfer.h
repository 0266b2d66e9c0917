#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli.h"
#include "app/cli_params.h"
#include "core/common/bytes.h"
#include "core/files/data_files.h"
#include "core/engine/receiver.h"

namespace brenmar {

// What `brenmar-cli receive` can fetch: the Receive dialog's choices 1, 2, 3 and 5, and System
// with the scale tunes (choice None: the request chain's System walk).
struct ReceiveTarget {
  std::string_view name;  // "patch-bank"
  TransferChoice choice;
  FileKindId kind;
};
const ReceiveTarget* FindReceiveTarget(std::string_view name);

// The options of receive and transmit. Empty port names pick the built-in instrument.
struct TransferOptions {
  std::string file;  // receive: the output file (empty: "<WHAT>.<ext>" here); transmit: the file sent
  bool force = false;
  std::string inPort;
  std::string outPort;
  std::string fill;            // the built-in instrument's memory: "zero", "random[:SEED]" or a data file
  std::optional<int> gapMs;    // SysEx pacing instead of the port's own
  std::optional<int> timeoutMs;  // the request chain's reply time-out
  bool verify = true;            // transmit: read every block back and send again what differs
  Byte deviceId = kDefaultDeviceId;
  // get and set: where the wave and sample names come from (--home).
  FileViewOptions names;
};

int CommandReceive(const ReceiveTarget& target, const TransferOptions& options, std::ostream& err,
                   const CliContext& context);
int CommandTransmit(const TransferOptions& options, std::ostream& err, const CliContext& context);

}  // namespace brenmar
