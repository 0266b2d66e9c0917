#include "app/cli_transfer.h"

#include <fcntl.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

#include "app/cli_ports.h"
#include "app/cli_progress.h"
#include "app/cli_rig.h"
#include "core/editing/session_files.h"
#include "core/files/atomic_file.h"
#include "core/files/syx_files.h"
#include "core/engine/link_engine.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"

namespace brenmar {

namespace {

constexpr int kExitStopped = 130;
constexpr int kSystemBlocks = 2 + kPartCount;  // common, EQ and the 32 part scale tunes
constexpr int kScaleTuneLast = kPartCount - 1;

constexpr ReceiveTarget kTargets[] = {
    {"performance-bank", TransferChoice::PerformanceUserBank, FileKindId::PerformanceBank},
    {"patch-bank", TransferChoice::PatchUserBank, FileKindId::PatchBank},
    {"rhythm-bank", TransferChoice::RhythmUserBank, FileKindId::RhythmBank},
    {"all-user", TransferChoice::AllUserData, FileKindId::UserData},
    {"system", TransferChoice::None, FileKindId::System},
};

// The progress of one transfer on stderr: a line rewritten in place on a terminal, otherwise a
// line at each further tenth, so that a log file stays short.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal, std::string label)
      : err_(err), line_(err), terminal_(terminal), label_(std::move(label)) {}

  void Show(int percent, const std::string& detail) {
    percent = std::clamp(percent, 0, 100);
    if (!terminal_) {
      while (reported_ + 10 <= percent) {
        reported_ += 10;
        err_ << "brenmar-cli: " << label_ << ": " << reported_ << "%\n";
      }
      return;
    }
    std::string line = label_ + ": " + std::to_string(percent) + "%";
    if (!detail.empty()) line += "  " + detail;
    line_.Show(std::move(line));
  }

  // Ends the rewritten line before other text follows.
  void End() { line_.End(); }

 private:
  std::ostream& err_;
  RewrittenLine line_;
  bool terminal_;
  std::string label_;
  int reported_ = 0;
};

// Whether a received file of a kind may go under this name as the kind's own file: its
// extension or none (data files are known by their length). Any other name would be a file
// that `info` and `transmit` then take for something else, or refuse.
bool SameExtension(const std::filesystem::path& path, std::string_view extension) {
  std::string ext = path.extension().string();
  if (ext.empty()) return true;
  ext.erase(0, 1);
  const FileKind* kind = FileKindByExtension(ext);
  return kind && kind->extension == extension;
}

// The Receive dialog's choices: the dialog's own state machine, opened, chosen and started as
// a user would, and followed through its view until it stops.
void StartChoice(TransferRig& rig, TransferChoice choice, ProgressLine& progress) {
  struct Phase {
    int offset = 0;
    int maximum = 0;
  };
  const int total = choice == TransferChoice::AllUserData ? 64 + 128 + 4 : 0;
  auto phase = std::make_shared<Phase>();
  auto started = std::make_shared<bool>(false);
  Receiver& receiver = rig.engine.receiver;
  receiver.SetChangeHandler([&rig, &progress, phase, started, total](const TransferDialogView& view) {
    if (!view.running) {
      if (*started) rig.Quit();
      return;
    }
    *started = true;
    // All User Data runs three banks, each counted from 0 to its own maximum.
    if (view.maximum != phase->maximum) {
      phase->offset += phase->maximum;
      phase->maximum = view.maximum;
    }
    const int whole = total > 0 ? total : std::max(1, view.maximum);
    progress.Show((phase->offset + view.progress) * 100 / whole, Trimmed(view.status));
  });
  receiver.Open(/*performanceBufferEnabled=*/false);
  receiver.Start(choice);
  // A start the dialog ignores would leave nothing to wait for.
  if (!receiver.View().running) rig.Quit();
}

// System with the scale tunes: no Receive choice covers it, so the chain's own System walk
// runs (common, EQ, scale tunes 1-32), as the scale tune window starts it but from the common.
void StartSystem(TransferRig& rig, ProgressLine& progress, bool& complete) {
  auto seen = std::make_shared<std::array<bool, kSystemBlocks>>();
  // A chain that waits for nothing more has ended, at its end or broken off.
  const auto check = [&rig] {
    rig.Later([&rig] {
      if (!rig.engine.chain.Waiting()) rig.Quit();
    });
  };
  rig.onBlock = [&rig, &progress, &complete, seen, check](const BlockRef& ref, ByteView) {
    if (ref.area != Area::System) return;
    const int i = ref.block == kBlockCommon ? 0 : ref.block == kBlockMfx ? 1 : 2 + ref.index;
    if (i < 0 || i >= kSystemBlocks) return;
    (*seen)[static_cast<std::size_t>(i)] = true;
    const int count = static_cast<int>(std::count(seen->begin(), seen->end(), true));
    progress.Show(count * 100 / kSystemBlocks, Trimmed(rig.session.transfer.TransferStatus));
    complete = count == kSystemBlocks && ref.block == kBlockRepeat16 && ref.index == kScaleTuneLast;
    check();
  };
  rig.onTransferStatus = [check](const std::string&) { check(); };
  rig.engine.chain.Start(ChainMode::SystemAndScale, BlockRef{Area::System, 0, kBlockCommon, 0});
}

}  // namespace

const ReceiveTarget* FindReceiveTarget(std::string_view name) {
  for (const ReceiveTarget& target : kTargets) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

int CommandReceive(const ReceiveTarget& target, const TransferOptions& options, std::ostream& err,
                   const CliContext& context) {
  const FileKind& kind = FileKindInfo(target.kind);
  const std::filesystem::path path =
      options.file.empty() ? std::filesystem::path(std::string(target.name) + "." + std::string(kind.extension)) : std::filesystem::path(options.file);
  const bool syx = IsSyxPath(path);
  if (!syx && !SameExtension(path, kind.extension)) {
    err << "brenmar-cli: " << path.string() << ": " << kind.name << " data go into a ." << kind.extension
        << " file (or .syx)\n";
    return 1;
  }
  // A transfer takes minutes on a cable: a file that cannot be written is refused before it.
  if (const std::string problem = CheckFileWritable(path); !problem.empty()) {
    err << "brenmar-cli: cannot write " << path.string() << ": " << problem << "\n";
    return 1;
  }
  std::error_code ec;
  if (!options.force && std::filesystem::exists(path, ec)) {
    err << "brenmar-cli: " << path.string() << " exists; use --force to overwrite it\n";
    return 1;
  }

  TransferRig rig(context);
  if (!rig.Open(options, err)) return 1;
  // Ctrl-C is the dialog's STOP: the reply still on its way is stored but starts nothing.
  InterruptWatch interrupt([&rig] {
    rig.engine.receiver.Stop();
    rig.engine.chain.Stop();
    rig.Quit();
  });
  rig.BeforeTransfer();
  ProgressLine progress(err, context.errIsTerminal, "receive " + std::string(target.name));
  bool systemComplete = false;
  if (target.choice == TransferChoice::None) {
    StartSystem(rig, progress, systemComplete);
  } else {
    StartChoice(rig, target.choice, progress);
  }
  rig.Run();

  Receiver& receiver = rig.engine.receiver;
  const std::string dialogStatus = Trimmed(receiver.View().status);
  receiver.Stop();
  receiver.SetChangeHandler({});
  receiver.Close();
  rig.engine.chain.Stop();
  rig.onBlock = {};
  rig.onTransferStatus = {};
  rig.AfterTransfer();

  const bool complete = target.choice == TransferChoice::None ? systemComplete : receiver.View().completed;
  const std::string status =
      target.choice == TransferChoice::None
          ? Trimmed(rig.session.transfer.TransferStatus + (complete ? RepeatedText(rig.engine.chain.RequestsRepeated()) : ""))
          : dialogStatus;
  const bool done = complete && !interrupt.Interrupted() && rig.PortError().empty();
  if (done) progress.Show(100, status);
  progress.End();
  if (interrupt.Interrupted()) {
    err << "brenmar-cli: stopped; nothing was written\n";
    return kExitStopped;
  }
  if (!rig.PortError().empty()) {
    err << "brenmar-cli: " << rig.PortError() << "\n";
    return 1;
  }
  if (!complete) {
    err << "brenmar-cli: " << (status.empty() ? "the transfer ended before its end" : status) << "\n";
    return 1;
  }
  err << status << "\n";
  if (!options.force && std::filesystem::exists(path, ec)) {
    err << "brenmar-cli: " << path.string() << " appeared during the transfer; use --force to overwrite it\n";
    return 1;
  }
  const Session& received = rig.session;
  const std::string problem =
      syx ? SaveSyxFile(path, target.kind, received.images, received.edit, received.link.DeviceId())
          : SaveDataFile(path, target.kind, received.images, received.edit);
  if (!problem.empty()) {
    err << "brenmar-cli: cannot write " << path.string() << ": " << problem << "\n";
    return 1;
  }
  if (syx) {
    const std::size_t dataSets = DataSetsOfKind(target.kind, *DataFileBytes(target.kind, received.images, received.edit)).size();
    err << "brenmar-cli: wrote " << path.string() << " (" << kind.name << " as SysEx, " << dataSets << " data sets)\n";
    return 0;
  }
  err << "brenmar-cli: wrote " << path.string() << " (" << kind.name << ", " << kind.length << " bytes)\n";
  return 0;
}

namespace {

struct TransmitEnd {
  std::optional<Verifier::Result> verification;
  std::string status;      // the verification's text
  std::string what;        // the file's kind, as the last line names it
  std::size_t dataSets;    // sent before any read-back
  const char* memory;      // what a stop leaves partly written
};

// How a transmit ended, on stderr: stopped, a port that failed, not verified, or sent (and
// verified). Returns the exit code.
int ReportTransmitEnd(std::ostream& err, TransferRig& rig, bool interrupted, const TransferOptions& options,
                      const TransmitEnd& end) {
  if (interrupted) {
    err << "brenmar-cli: stopped after " << rig.Output().FramesSent() << " data sets; the instrument's " << end.memory
        << " is partly written\n";
    return kExitStopped;
  }
  if (!rig.PortError().empty()) {
    err << "brenmar-cli: " << rig.PortError() << "\n";
    return 1;
  }
  if (options.verify) {
    if (!end.verification) {
      err << "brenmar-cli: the transmit ended before it was verified\n";
      return 1;
    }
    if (!end.verification->verified) {
      err << "brenmar-cli: " << end.status << "\n";
      return 1;
    }
    err << end.status << "\n";
  } else {
    // A data set has no answer: without the read-back a lost one goes unnoticed.
    err << "Not verified: nothing was read back (--no-verify)\n";
  }
  err << "brenmar-cli: sent " << options.file << " (" << end.what << ") to " << rig.OutputName() << ": " << end.dataSets
      << (end.dataSets == 1 ? " data set" : " data sets") << (options.verify ? ", verified" : ", not verified") << "\n";
  return 0;
}

// A .syx file's data sets for this instrument, sent as they are (to the device id of the
// command line) and paced: a few frames are handed to the port at a time, so that Ctrl-C stops
// between two of them. Unless --no-verify, every data set is read back afterwards.
int TransmitSyx(const TransferOptions& options, std::ostream& err, const CliContext& context) {
  const ReadResult read = ReadWholeFile(options.file, kMaxSyxLength);
  if (!read.bytes) {
    err << "brenmar-cli: " << options.file << ": " << read.error << "\n";
    return 1;
  }
  // What the file holds is checked against a scratch copy of the memory: only data sets that
  // land somewhere are sent.
  MemoryImages scratch;
  const SyxLoadResult load = ApplySyx(*read.bytes, scratch);
  if (!load.loaded) {
    err << "brenmar-cli: " << options.file << ": " << load.error << "\n";
    return 1;
  }
  std::vector<SentBlock> blocks;
  for (const SyxDataSet& set : load.contents.dataSets) {
    const auto location = ResolveAddress(set.address);
    if (!location) continue;
    const int room = BlockOf(location->ref).size - location->offset;
    Bytes data = set.data;
    if (static_cast<int>(data.size()) > room) data.resize(static_cast<std::size_t>(room));
    blocks.push_back(SentBlock{location->ref, location->offset, std::move(data)});
  }
  const SyxContents& c = load.contents;
  if (c.otherFrames + c.badChecksum + c.truncated + load.unplaced > 0) {
    err << "brenmar-cli: " << options.file << ": " << load.Summary() << "\n";
  }

  TransferRig rig(context);
  if (!rig.Open(options, err)) return 1;
  bool stopped = false;
  InterruptWatch interrupt([&rig, &stopped] {
    stopped = true;
    rig.engine.verifier.Stop();
    rig.Quit();
  });
  rig.BeforeTransfer();
  ProgressLine progress(err, context.errIsTerminal, "transmit " + std::filesystem::path(options.file).filename().string());
  constexpr std::size_t kAhead = 16;  // frames waiting at the port at most
  std::size_t next = 0;
  std::size_t dataSetsSent = 0;  // before any read-back and what it sends again
  bool verifying = false;
  std::optional<Verifier::Result> verification;
  const auto total = static_cast<double>(blocks.size());
  const auto startVerify = [&] {
    verifying = true;
    rig.engine.verifier.Start(
        blocks, [&](std::size_t done, std::size_t all) {
          progress.Show(50 + static_cast<int>(50.0 * static_cast<double>(done) / static_cast<double>(std::max<std::size_t>(all, 1))), "verifying");
        },
        [&](const Verifier::Result& result) {
          verification = result;
          rig.Quit();
        });
  };
  const auto feed = [&] {
    if (stopped || verifying) return;
    while (next < blocks.size() && rig.Output().FramesHandedOver() - rig.Output().FramesSent() < kAhead) {
      const SentBlock& block = blocks[next++];
      rig.session.link.SendDT1(ParamAddress(block.ref, block.offset), block.data);
    }
    const double share = options.verify ? 50.0 : 100.0;
    progress.Show(static_cast<int>(share * static_cast<double>(rig.Output().FramesSent()) / std::max(total, 1.0)), {});
    if (next == blocks.size() && rig.Output().Drained()) {
      dataSetsSent = rig.Output().FramesSent();
      if (options.verify) {
        startVerify();
      } else {
        rig.Quit();
      }
    }
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, feed);
  poll.start(5);
  rig.Later(feed);
  rig.Run();
  poll.stop();
  rig.AfterTransfer();
  progress.End();
  return ReportTransmitEnd(err, rig, interrupt.Interrupted(), options,
                           {verification, verification ? Trimmed(verification->Text()) : std::string(), "SysEx",
                            dataSetsSent, "memory"});
}

}  // namespace

int CommandTransmit(const TransferOptions& options, std::ostream& err, const CliContext& context) {
  if (IsSyxPath(options.file)) return TransmitSyx(options, err, context);
  const ReadResult read = ReadWholeFile(options.file, LongestDataFile());
  if (!read.bytes) {
    err << "brenmar-cli: " << options.file << ": " << read.error << "\n";
    return 1;
  }
  const FileKind* kind = FileKindByLength(read.bytes->size());
  TransferChoice choice = TransferChoice::None;
  if (kind) {
    switch (kind->id) {
      case FileKindId::UserData: choice = TransferChoice::AllUserData; break;
      case FileKindId::PerformanceBank: choice = TransferChoice::PerformanceUserBank; break;
      case FileKindId::PatchBank: choice = TransferChoice::PatchUserBank; break;
      case FileKindId::RhythmBank: choice = TransferChoice::RhythmUserBank; break;
      default: break;
    }
  }
  if (choice == TransferChoice::None) {
    err << "brenmar-cli: " << options.file << ": "
        << (kind ? std::string(kind->name) + " data" : "a file of " + std::to_string(read.bytes->size()) + " bytes")
        << " cannot be sent to user memory; transmit takes an XV user data or user bank file (.xv5, .xbp, .xbt, .xbr)\n";
    return 1;
  }

  TransferRig rig(context);
  if (const LoadResult load = ApplySessionDataFile(rig.session, *read.bytes); !load.loaded) {
    err << "brenmar-cli: " << options.file << ": " << load.error << "\n";
    return 1;
  }
  if (!rig.Open(options, err)) return 1;
  Transmitter& transmitter = rig.engine.transmitter;
  InterruptWatch interrupt([&rig, &transmitter] {
    transmitter.Stop();
    rig.Quit();
  });
  rig.BeforeTransfer();
  ProgressLine progress(err, context.errIsTerminal, "transmit " + std::filesystem::path(options.file).filename().string());

  // The Transmitter hands over a unit once the port has sent the one before; the frames that
  // have left tell how far the unit is. A verification is the second half of the bar.
  const auto update = [&] {
    const TransferDialogView& view = transmitter.View();
    const double done = view.maximum > 0 ? static_cast<double>(view.progress) / view.maximum : 0.0;
    const bool verifying = rig.engine.verifier.Running();
    if (verifying) {
      progress.Show(50 + static_cast<int>(done * 50.0), "verifying");
    } else {
      const std::size_t handed = rig.Output().FramesHandedOver();
      const double wire = handed > 0 ? static_cast<double>(rig.Output().FramesSent()) / static_cast<double>(handed) : 0.0;
      progress.Show(static_cast<int>(std::min(done, wire) * (options.verify ? 50.0 : 100.0)), {});
    }
    if (!view.running && rig.Output().Drained()) rig.Quit();
  };
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, update);
  poll.start(10);
  transmitter.Open(/*performanceMode=*/false);
  transmitter.SetVerify(options.verify);
  transmitter.Start(choice);
  rig.Run();
  poll.stop();
  const std::optional<Verifier::Result> verification = transmitter.Verification();
  const std::string status = Trimmed(transmitter.View().status);
  transmitter.Stop();
  transmitter.Close();
  rig.AfterTransfer();

  const bool landed = !options.verify || (verification && verification->verified);
  if (!interrupt.Interrupted() && rig.PortError().empty() && landed) progress.Show(100, {});
  progress.End();
  // The file's data sets; what the read-back sent again is counted in its own line.
  const std::size_t resent = verification ? verification->resent : 0;
  const std::size_t dataSets = rig.engine.sender.FramesSent() - std::min(resent, rig.engine.sender.FramesSent());
  return ReportTransmitEnd(err, rig, interrupt.Interrupted(), options,
                           {verification, status, std::string(kind->name), dataSets, "user memory"});
}

}  // namespace brenmar
