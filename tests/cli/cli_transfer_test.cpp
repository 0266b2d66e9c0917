/*
 * Drives receive, transmit and convert end to end against the built-in virtual instrument and
 * checks the files written, the instrument's memory and the stderr text. CliContext hooks run
 * around each transfer: beforeTransfer shapes memory or raises SIGINT before the first request,
 * and afterTransfer reads counters or takes a slice of memory. InstrumentSlice takes that slice by
 * dumping the user or buffer image to a file and cutting out the range SliceFor gives for a file
 * kind. Transmit tests first receive a bank from random memory, so that a valid file exists, then
 * send it to a fresh instrument. Failure cases check exit codes and that no output file is left
 * behind.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "app/cli.h"
#include "tests/cli/cli_run.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"
#include "tests/support/restricted_folder.h"
#include "tests/support/temp_dir.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;

using testing::ReadBytes;
using testing::RestrictedFolder;
using testing::TempDir;
using testing::WriteBytes;

constexpr int kStructureOffset = 13;  // patch common: 0 four tones, 1 multi-partial

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Random memory in which every block a receive leaves out is zero: user patches alternate
// between four tones and multi-partial, and the blocks the other structure would use are
// cleared. A received file must then equal the instrument's memory byte for byte.
void MakeEveryBlockReceivable(VirtualInstrument& instrument) {
  // Even slots get structure 0 and odd slots structure 1, so both kinds of patch occur in every
  // bank.
  for (int u = 0; u < 128; ++u) {
    const Byte structure = static_cast<Byte>(u % 2);
    const BlockRef common{Area::UserPatch, u, kBlockCommon, 0};
    instrument.Write(ParamAddress(common, kStructureOffset), Bytes{structure});
    for (const BlockDef& def : LayoutBlocks(Layout::Patch)) {
      // A four-tone patch leaves out the SKey blocks, and a multi-partial one leaves out the
      // Repeat16 and Repeat32 blocks. Only those blocks are cleared; all others keep their random
      // bytes.
      const bool unused = structure == 0 ? def.code == kBlockSKey : def.code == kBlockRepeat16 || def.code == kBlockRepeat32;
      if (!unused) continue;
      for (int i = 0; i < def.count; ++i) {
        // Every instance of the block, def.count of them, is zeroed over its full def.size,
        // starting at parameter offset 0.
        instrument.Write(ParamAddress(BlockRef{Area::UserPatch, u, def.code, i}, 0), Bytes(static_cast<std::size_t>(def.size), 0));
      }
    }
  }
}

// The part of the instrument's memory a file kind holds, read back through its own dump.
Bytes InstrumentSlice(const VirtualInstrument& instrument, FileKindId kind, const TempDir& dir) {
  // The slice names the image, user or buffer, and the offset and length the kind occupies in it.
  // The dump file in dir is overwritten on each call.
  const auto slice = SliceFor(kind, EditContext{});
  const auto dump = dir / "dump";
  const std::string problem =
      slice->image == ImageKind::User ? instrument.DumpUserData(dump) : instrument.DumpBuffer(dump);
  EXPECT_EQ(problem, "");
  const Bytes whole = ReadBytes(dump);
  // A dump shorter than the slice yields an empty result, which then fails the caller's comparison
  // instead of reading past the end.
  if (whole.size() < slice->offset + slice->length) return {};
  return Bytes(whole.begin() + static_cast<std::ptrdiff_t>(slice->offset),
               whole.begin() + static_cast<std::ptrdiff_t>(slice->offset + slice->length));
}

struct KindCase {
  const char* what;
  FileKindId kind;
  const char* extension;
};

// googletest prints a parameter through this, so failures name the kind by its WHAT word rather
// than as raw bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.what; }

// The order matters: the transmit suite takes only the first four cases, because System data
// cannot be sent to user memory.
const KindCase kReceiveCases[] = {
    {"performance-bank", FileKindId::PerformanceBank, "xbp"},
    {"patch-bank", FileKindId::PatchBank, "xbt"},
    {"rhythm-bank", FileKindId::RhythmBank, "xbr"},
    {"all-user", FileKindId::UserData, "xv5"},
    {"system", FileKindId::System, "xvs"},
};

class CliReceiveTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(CliReceiveTest, WritesTheInstrumentsMemoryAsTheKindsFile) {
  TempDir dir;
  const auto file = dir / (std::string("out.") + GetParam().extension);
  Bytes expected;
  CliContext context;
  // The random fill from seed 41 and this hook together give memory whose skipped blocks are zero,
  // so the file can equal the slice byte for byte.
  context.beforeTransfer = MakeEveryBlockReceivable;
  // The slice is taken after the receive, from the same memory the receive read.
  context.afterTransfer = [&](VirtualInstrument& instrument) { expected = InstrumentSlice(instrument, GetParam().kind, dir); };
  const CliRun run = Cli({"receive", GetParam().what, "-o", file.string(), "--fill", "random:41"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  const Bytes written = ReadBytes(file);
  // Each kind has one fixed file length, so a short or long file fails here before the content
  // check.
  ASSERT_EQ(written.size(), FileKindInfo(GetParam().kind).length);
  EXPECT_TRUE(written == expected) << "the file differs from the instrument's memory";
  // Random memory has hardly a zero run as long as a whole block: everything arrived.
  EXPECT_NE(written, Bytes(written.size(), 0));
  EXPECT_TRUE(Contains(run.err, "brenmar-cli: wrote " + file.string())) << run.err;
  EXPECT_EQ(run.out, "");
}

// Each instance is named after its extension, such as xbp or xv5.
INSTANTIATE_TEST_SUITE_P(Kinds, CliReceiveTest, ::testing::ValuesIn(kReceiveCases),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(CliReceive, WritesTheDefaultNameInTheCurrentFolderAndKeepsAnExistingFileUnlessForced) {
  TempDir dir;
  const auto previous = std::filesystem::current_path();
  // The commands run in dir, so that receive without -o writes its default name, rhythm-bank.xbr,
  // there.
  std::filesystem::current_path(dir.Path());
  const CliRun first = Cli({"receive", "rhythm-bank", "--fill", "random:3"});
  const Bytes firstBytes = ReadBytes(dir / "rhythm-bank.xbr");
  const CliRun refused = Cli({"receive", "rhythm-bank", "--fill", "random:4"});
  const Bytes afterRefusal = ReadBytes(dir / "rhythm-bank.xbr");
  const CliRun forced = Cli({"receive", "rhythm-bank", "--fill", "random:4", "--force"});
  const Bytes afterForce = ReadBytes(dir / "rhythm-bank.xbr");
  // The folder is restored before any ASSERT can return early, so a failure does not leave later
  // tests running in dir.
  std::filesystem::current_path(previous);

  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(firstBytes.size(), FileKindInfo(FileKindId::RhythmBank).length);
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(Contains(refused.err, "rhythm-bank.xbr exists; use --force to overwrite it")) << refused.err;
  EXPECT_TRUE(afterRefusal == firstBytes);
  ASSERT_EQ(forced.code, 0) << forced.err;
  // Seed 4 gives other bytes than seed 3. Changed bytes here show that --force replaced the file,
  // and unchanged bytes after the refusal show that nothing was written then.
  EXPECT_FALSE(afterForce == firstBytes) << "another seed gives other data";
}

TEST(CliReceive, ReportsProgressInTenthsWhenStderrIsNoTerminalAndOnOneLineWhenItIs) {
  TempDir dir;
  const CliRun log = Cli({"receive", "patch-bank", "-o", (dir / "a.xbt").string()});
  ASSERT_EQ(log.code, 0) << log.err;
  std::string tenths;
  // Without a terminal, progress is ten lines, one per tenth from 10% to 100%, followed by
  // Received! on its own line.
  for (int p = 10; p <= 100; p += 10) tenths += "brenmar-cli: receive patch-bank: " + std::to_string(p) + "%\n";
  EXPECT_TRUE(Contains(log.err, tenths + "Received!\n")) << log.err;
  EXPECT_FALSE(Contains(log.err, "\r"));

  CliContext terminal;
  terminal.errIsTerminal = true;
  const CliRun tty = Cli({"receive", "patch-bank", "-o", (dir / "b.xbt").string()}, terminal);
  ASSERT_EQ(tty.code, 0) << tty.err;
  // With errIsTerminal set, the same progress redraws one line with carriage returns, starting at
  // 0%, and Received! follows 100% on that line.
  EXPECT_EQ(tty.err.rfind("\rreceive patch-bank: 0%", 0), 0u) << tty.err.substr(0, 80);
  EXPECT_TRUE(Contains(tty.err, "\rreceive patch-bank: 100%  Received!")) << tty.err.substr(tty.err.size() - 200);
  EXPECT_FALSE(Contains(tty.err, "patch-bank: 10%\n"));
}

// A file that cannot be written is refused before a single request goes out: on a cable the
// transfer takes minutes, and all of it would be lost at the end.
TEST(CliReceive, AnOutputFileThatCannotBeWrittenIsRefusedBeforeTheTransfer) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder.xv5");
  std::filesystem::create_directory(dir / "locked");
  RestrictedFolder locked(dir / "locked");
  const struct {
    std::filesystem::path file;
    bool force;
    std::string reason;
  } cases[] = {
      {dir / "missing" / "all.xv5", false, "the folder " + (dir / "missing").string() + " does not exist"},
      {dir / "folder.xv5", false, "it is a folder"},
      {dir / "folder.xv5", true, "it is a folder"},
      {dir / "locked" / "all.xv5", false, "the folder " + (dir / "locked").string() + " cannot be written: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    // When the folder could not be restricted, the write would succeed, so that case is skipped
    // rather than failed.
    if (c.file.parent_path() == dir / "locked" && !locked.Problem().empty()) continue;
    bool started = false;
    std::size_t requests = 0;
    CliContext context;
    // started stays false and the request counter stays zero only if the output file is checked
    // before beforeTransfer runs.
    context.beforeTransfer = [&](VirtualInstrument&) { started = true; };
    context.afterTransfer = [&](VirtualInstrument& instrument) { requests = instrument.GetCounters().requests; };
    std::vector<std::string> args{"receive", "all-user", "-o", c.file.string(), "--fill", "random:5"};
    if (c.force) args.push_back("--force");
    const CliRun run = Cli(args, context);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "brenmar-cli: cannot write " + c.file.string() + ": " + c.reason + "\n");
    EXPECT_FALSE(started) << "the transfer started";
    EXPECT_EQ(requests, 0u);
  }
  // The refused runs leave the folder named folder.xv5 in place, even with --force, and create no
  // missing folder.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.xv5"));
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// Receive Exclusive off: the instrument ignores the request, and the chain's reply time-out
// ends the transfer.
TEST(CliReceive, AnInstrumentThatDoesNotAnswerEndsWithTheTimeOutTextAndNoFile) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"patch-bank", "brenmar-cli: No reply to the request for user patch 1 common (30 00 00 00, 79 bytes) - transfer stopped\n"},
      {"system", "brenmar-cli: No reply to the request for system common (00 00 00 00, 30 bytes) - transfer stopped\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const auto file = dir / "out";
    CliContext context;
    context.instrument.receiveExclusive = false;
    // A 30 ms time-out keeps each case short. The text names the first request of each kind, with
    // its address and size.
    const CliRun run = Cli({"receive", c.what, "-o", file.string(), "--timeout", "30"}, context);
    EXPECT_EQ(run.code, 1) << c.what;
    EXPECT_TRUE(run.err.ends_with(c.text)) << run.err;
    // A stopped receive leaves no partial file.
    EXPECT_FALSE(std::filesystem::exists(file)) << c.what;
  }
}

TEST(CliReceive, CtrlCStopsTheTransferWritesNothingAndPutsTheSignalBack) {
  TempDir dir;
  const auto file = dir / "all.xv5";
  struct sigaction before {};
  // The SIGINT disposition is read before the run and compared after it, so the command must put
  // back whatever handler was there.
  sigaction(SIGINT, nullptr, &before);
  std::size_t requests = 0;
  CliContext context;
  // SIGINT is raised before the first request, yet at least one request still goes out. The stop
  // takes effect once the transfer has begun, and the bound of 100 shows it was not ignored.
  context.beforeTransfer = [](VirtualInstrument&) { std::raise(SIGINT); };
  context.afterTransfer = [&](VirtualInstrument& instrument) { requests = instrument.GetCounters().requests; };
  const CliRun run = Cli({"receive", "all-user", "-o", file.string()}, context);
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);

  EXPECT_EQ(run.code, 130);
  EXPECT_TRUE(run.err.ends_with("brenmar-cli: stopped; nothing was written\n")) << run.err;
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_GE(requests, 1u);
  EXPECT_LT(requests, 100u) << "the transfer went on after Ctrl-C";
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// A bank received from random memory, sent to an empty instrument: its user memory then holds
// the file, and nothing else.
class CliTransmitTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(CliTransmitTest, TheInstrumentsUserMemoryEqualsTheFile) {
  TempDir dir;
  const auto file = dir / (std::string("bank.") + GetParam().extension);
  CliContext shaped;
  shaped.beforeTransfer = MakeEveryBlockReceivable;
  // The receive from seed 77, shaped as above, provides a valid bank. The transmit then goes to a
  // fresh instrument with default memory.
  ASSERT_EQ(Cli({"receive", GetParam().what, "-o", file.string(), "--fill", "random:77"}, shaped).code, 0);
  const Bytes sent = ReadBytes(file);

  Bytes slice;
  Bytes user;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    slice = InstrumentSlice(instrument, GetParam().kind, dir);
    // The whole user image is captured too, so that writes outside the file's range can be found.
    user = InstrumentSlice(instrument, FileKindId::UserData, dir);
  };
  const CliRun run = Cli({"transmit", file.string()}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(slice == sent) << "the instrument's memory differs from the file";
  const auto at = SliceFor(GetParam().kind, EditContext{});
  // Zeroing the file's range in a copy of user memory leaves only what the transmit might have
  // written elsewhere, and all of that must be zero.
  Bytes rest = user;
  std::fill(rest.begin() + static_cast<std::ptrdiff_t>(at->offset),
            rest.begin() + static_cast<std::ptrdiff_t>(at->offset + at->length), Byte{0});
  EXPECT_TRUE(rest == Bytes(rest.size(), 0)) << "user memory outside the file was written";
  EXPECT_TRUE(Contains(run.err, "brenmar-cli: sent " + file.string())) << run.err;
  EXPECT_TRUE(Contains(run.err, ": 100%\n")) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CliTransmitTest, ::testing::ValuesIn(std::span(kReceiveCases).first(4)),
                         [](const auto& info) { return std::string(info.param.extension); });

// --verify reads every block back: an instrument that took the file says so; one that ignores
// data sets and requests ends with the text naming the request it left unanswered.
TEST(CliTransmit, VerifyReadsTheBankBackAndSaysWhetherItLanded) {
  TempDir dir;
  const auto file = dir / "bank.xbr";
  ASSERT_EQ(Cli({"receive", "rhythm-bank", "-o", file.string(), "--fill", "random:78"}).code, 0);
  const Bytes sent = ReadBytes(file);
  Bytes slice;
  std::size_t requests = 0;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    slice = InstrumentSlice(instrument, FileKindId::RhythmBank, dir);
    requests = instrument.GetCounters().requests;
  };
  const CliRun run = Cli({"transmit", file.string(), "--verify"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(slice == sent);
  // Each of the 368 blocks, 4×92, is read back exactly once, so the request count equals the
  // number of data sets sent.
  EXPECT_EQ(requests, 4u * 92u) << "every block is read back once";
  EXPECT_TRUE(Contains(run.err, "\nVerified: 368 blocks read back and equal\n")) << run.err;
  EXPECT_TRUE(run.err.ends_with(": 368 data sets, verified\n")) << run.err;

  CliContext deaf;
  deaf.instrument.receiveExclusive = false;
  // With Receive Exclusive off, the first read-back request, for user rhythm 1 common, gets no
  // reply within 20 ms. The run fails with code 1, naming that request and the two repeats of it.
  const CliRun silent = Cli({"transmit", file.string(), "--verify", "--timeout", "20"}, deaf);
  EXPECT_EQ(silent.code, 1);
  EXPECT_TRUE(silent.err.ends_with(
      "brenmar-cli: No reply to the request for user rhythm 1 common (40 00 00 00, 18 bytes) - transfer stopped (2 requests repeated)\n"))
      << silent.err;
}

// On a lossy path the receive repeats what was lost and the verified transmit sends again
// what did not arrive; both say how much it took, and both come out byte-exact.
TEST(CliTransfer, ALossyInstrumentStillGetsItsBankAcrossBothWays) {
  TempDir dir;
  const auto file = dir / "bank.xbr";
  Bytes expected;
  std::size_t lostReplies = 0;
  CliContext lossyReplies;
  lossyReplies.instrument.loseEveryNthReply = 25;
  // Here memory is filled by the instrument itself from seed 79 rather than through --fill.
  lossyReplies.beforeTransfer = [](VirtualInstrument& instrument) { instrument.FillRandom(79); };
  lossyReplies.afterTransfer = [&](VirtualInstrument& instrument) {
    expected = InstrumentSlice(instrument, FileKindId::RhythmBank, dir);
    lostReplies = instrument.GetCounters().repliesLost;
  };
  const CliRun received = Cli({"receive", "rhythm-bank", "-o", file.string()}, lossyReplies);
  ASSERT_EQ(received.code, 0) << received.err;
  EXPECT_EQ(lostReplies, 15u);  // the 383 answers 368 requests took, every 25th lost
  // Each lost reply costs one repeated request, so the repeats reported equal the 15 replies lost.
  EXPECT_TRUE(Contains(received.err, "\nReceived! (15 requests repeated)\n")) << received.err;
  EXPECT_TRUE(ReadBytes(file) == expected);

  Bytes slice;
  std::size_t lost = 0;
  CliContext lossyDataSets;
  // Losing every 40th data set drops at least 9 of the 368 first sends, since 368/40 rounds down
  // to 9. Resends add to the count, so only a lower bound is checked.
  lossyDataSets.instrument.loseEveryNthDataSet = 40;
  lossyDataSets.afterTransfer = [&](VirtualInstrument& instrument) {
    slice = InstrumentSlice(instrument, FileKindId::RhythmBank, dir);
    lost = instrument.GetCounters().dataSetsLost;
  };
  const CliRun sent = Cli({"transmit", file.string(), "--verify"}, lossyDataSets);
  ASSERT_EQ(sent.code, 0) << sent.err;
  EXPECT_GE(lost, 9u);
  // The verify line reports as many resends as data sets the instrument lost.
  EXPECT_TRUE(Contains(sent.err, "\nVerified: 368 blocks read back and equal (" + std::to_string(lost) + " sent again)\n"))
      << sent.err;
  EXPECT_TRUE(slice == expected);
}

// A data set has no answer, so only reading back finds one that was lost: a plain transmit
// reads back and ends equal to the file; --no-verify says that nothing was checked.
TEST(CliTransmit, ReadsBackByDefaultSoThatLostDataSetsAreSentAgain) {
  TempDir dir;
  const auto file = dir / "bank.xbr";
  ASSERT_EQ(Cli({"receive", "rhythm-bank", "-o", file.string(), "--fill", "random:80"}).code, 0);
  const Bytes bank = ReadBytes(file);
  const struct {
    std::vector<std::string> flags;
    bool equal;
    std::string says;
    std::string last;
  } cases[] = {
      {{}, true, "\nVerified: 368 blocks read back and equal (", ": 368 data sets, verified\n"},
      {{"--verify"}, true, "\nVerified: 368 blocks read back and equal (", ": 368 data sets, verified\n"},
      {{"--no-verify"}, false, "\nNot verified: nothing was read back (--no-verify)\n", ": 368 data sets, not verified\n"},
  };
  for (const auto& c : cases) {
    Bytes slice;
    std::size_t lost = 0;
    CliContext lossy;
    // Losing every 50th data set gives at least 7 losses over 368 sends, since 368/50 rounds down
    // to 7.
    lossy.instrument.loseEveryNthDataSet = 50;
    lossy.afterTransfer = [&](VirtualInstrument& instrument) {
      slice = InstrumentSlice(instrument, FileKindId::RhythmBank, dir);
      lost = instrument.GetCounters().dataSetsLost;
    };
    std::vector<std::string> args{"transmit", file.string()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const CliRun run = Cli(args, lossy);
    const std::string flags = c.flags.empty() ? "no flag" : c.flags.front();
    ASSERT_EQ(run.code, 0) << flags << ": " << run.err;
    EXPECT_GE(lost, 7u) << flags;
    // With no flag or with --verify, the read-back resends what was lost and memory ends equal to
    // the file. With --no-verify the losses remain.
    EXPECT_EQ(slice == bank, c.equal) << flags << ": the instrument's memory and the file";
    EXPECT_TRUE(Contains(run.err, c.says)) << flags << ": " << run.err;
    EXPECT_TRUE(run.err.ends_with(c.last)) << flags << ": " << run.err;
  }
}

TEST(CliTransmit, CtrlCStopsBeforeTheNextUnit) {
  TempDir dir;
  const auto file = dir / "all.xv5";
  // A user-data file of 0x11 bytes is valid throughout, so only the SIGINT raised before the
  // transfer stops it, and fewer than 200 data sets arrive.
  WriteBytes(file, Bytes(FileKindInfo(FileKindId::UserData).length, 0x11));
  std::size_t dataSets = 0;
  CliContext context;
  context.beforeTransfer = [](VirtualInstrument&) { std::raise(SIGINT); };
  context.afterTransfer = [&](VirtualInstrument& instrument) { dataSets = instrument.GetCounters().dataSets; };
  const CliRun run = Cli({"transmit", file.string()}, context);
  EXPECT_EQ(run.code, 130);
  EXPECT_TRUE(Contains(run.err, "brenmar-cli: stopped after ")) << run.err;
  EXPECT_LT(dataSets, 200u) << "the transmit went on after Ctrl-C";
}

TEST(CliTransfer, RefusesWhatItCannotDoAndChangesNothing) {
  TempDir dir;
  WriteBytes(dir / "system.xvs", Bytes(FileKindInfo(FileKindId::System).length, 0));
  WriteBytes(dir / "patch.xvt", Bytes(FileKindInfo(FileKindId::SinglePatch).length, 0));
  // 1000 bytes matches no file length. high.xbt has the right length but byte 5 set to 0x80, above
  // 127. zero.xbt is a valid bank, so the --out case fails only on the port.
  WriteBytes(dir / "odd.xbt", Bytes(1000, 0));
  Bytes high(FileKindInfo(FileKindId::PatchBank).length, 0);
  high[5] = 0x80;
  WriteBytes(dir / "high.xbt", high);
  WriteBytes(dir / "zero.xbt", Bytes(high.size(), 0));
  // Code 2 marks options that do not belong to the command or lack a valid value. Code 1 marks
  // files, ports or fill sources the command cannot use.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string says;
  } cases[] = {
      {{"transmit", (dir / "system.xvs").string()}, 1, "XV System data cannot be sent to user memory"},
      {{"transmit", (dir / "patch.xvt").string()}, 1, "Single Patch data cannot be sent to user memory"},
      {{"transmit", (dir / "odd.xbt").string()}, 1, "a file of 1000 bytes cannot be sent to user memory"},
      {{"transmit", (dir / "high.xbt").string()}, 1, "byte 5 is above 127: this is no XV data file"},
      {{"transmit", (dir / "missing.xbt").string()}, 1, "missing.xbt"},
      {{"receive", "patch-bank", "-o", (dir / "x.xv5").string()}, 1, "Patch Bank data go into a .xbt file"},
      {{"receive", "patch-bank", "-o", (dir / "x.xbt").string(), "--in", "no such port"}, 1,
       "no MIDI input matches \"no such port\""},
      {{"transmit", (dir / "zero.xbt").string(), "--out", "no such port"}, 1, "no MIDI output matches \"no such port\""},
      {{"receive", "performance-buffer"}, 2, "cannot receive performance-buffer"},
      {{"receive"}, 2, "receive needs one WHAT"},
      {{"transmit", (dir / "a.xbt").string(), "-o", "b"}, 2, "transmit takes no -o"},
      {{"receive", "system", "--gap", "-1"}, 2, "--gap needs milliseconds"},
      {{"receive", "system", "--timeout", "0"}, 2, "--timeout needs milliseconds"},
      {{"receive", "system", "--verify"}, 2, "--verify is for transmit"},
      {{"transmit", (dir / "zero.xbt").string(), "--no-verify", "--timeout", "100"}, 2, "takes no --timeout"},
      {{"receive", "system", "--no-verify"}, 2, "--no-verify is for transmit"},
      {{"identify", "--fill", "zero"}, 2, "--fill is for receive and transmit"},
      {{"receive", "system", "-o", (dir / "y.xvs").string(), "--fill", (dir / "odd.xbt").string()}, 1,
       "cannot fill the built-in instrument"},
  };
  for (const auto& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "") << ": " << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
  }
  // None of the refused receives created its output file.
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xv5"));
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xbt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "y.xvs"));
}

}  // namespace
}  // namespace brenmar

namespace brenmar {
namespace {

// A bank received from the instrument goes to .syx and back to the same bytes; transmitting
// the .syx puts it into another instrument's memory byte for byte, with a read-back.
TEST(CliSyx, ABankRoundTripsThroughSyxAndTransmitsByteForByte) {
  TempDir dir;
  const auto bank = dir / "bank.xbr";
  const auto syx = dir / "bank.syx";
  const auto back = dir / "back.xbr";
  ASSERT_EQ(Cli({"receive", "rhythm-bank", "-o", bank.string(), "--fill", "random:91"}).code, 0);

  // --device 17 goes into each written frame; the way back needs no device option.
  const CliRun toSyx = Cli({"convert", bank.string(), syx.string(), "--device", "17"});
  ASSERT_EQ(toSyx.code, 0) << toSyx.err;
  // A rhythm bank becomes 368 data sets, one per block.
  EXPECT_EQ(toSyx.out, syx.string() + ": 368 data sets (Rhythm Bank)\n");
  const CliRun fromSyx = Cli({"convert", syx.string(), back.string()});
  ASSERT_EQ(fromSyx.code, 0) << fromSyx.err;
  EXPECT_TRUE(ReadBytes(back) == ReadBytes(bank)) << "the bank changed on its way through .syx";

  const CliRun info = Cli({"info", syx.string()});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_TRUE(info.out.starts_with("SysEx File\n368 data sets stored\nuser rhythm 1: ")) << info.out;

  Bytes slice;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) { slice = InstrumentSlice(instrument, FileKindId::RhythmBank, dir); };
  const CliRun run = Cli({"transmit", syx.string(), "--verify"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(slice == ReadBytes(bank)) << "the instrument's memory differs from the file";
  EXPECT_TRUE(Contains(run.err, "Verified: 368 blocks read back and equal\n")) << run.err;
  EXPECT_TRUE(run.err.ends_with(": 368 data sets, verified\n")) << run.err;
}

// Frames of another maker, a spoilt checksum and a cut last frame: the good frames are sent,
// the rest is named; a file with nothing for the instrument sends nothing.
// A received bank written under a .syx name is a .syx file: `info` reads it, `transmit`
// sends it, and converted back it is the instrument's memory byte for byte.
TEST(CliSyx, ReceiveIntoASyxNameWritesSyx) {
  TempDir dir;
  // The upper-case .SYX extension is still taken as SysEx, as the F0 first byte below shows.
  const auto syx = dir / "p.SYX";
  Bytes memory;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) { memory = InstrumentSlice(instrument, FileKindId::RhythmBank, dir); };
  const CliRun run = Cli({"receive", "rhythm-bank", "-o", syx.string(), "--fill", "random:12"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Contains(run.err, "brenmar-cli: wrote " + syx.string() + " (Rhythm Bank as SysEx, 368 data sets)\n")) << run.err;
  const Bytes written = ReadBytes(syx);
  ASSERT_FALSE(written.empty());
  // 0xF0 opens a MIDI System Exclusive message, so the file starts with a frame, not with raw
  // memory.
  EXPECT_EQ(written.front(), 0xF0);
  const CliRun info = Cli({"info", syx.string()});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_TRUE(info.out.starts_with("SysEx File\n368 data sets stored\n")) << info.out;
  const auto back = dir / "back.xbr";
  ASSERT_EQ(Cli({"convert", syx.string(), back.string()}).code, 0);
  EXPECT_TRUE(ReadBytes(back) == memory) << "the .syx file does not hold the instrument's memory";
  EXPECT_EQ(Cli({"transmit", syx.string()}).code, 0);
}

// A name that says neither the kind nor .syx is refused before anything is asked of the
// instrument; a name without an extension is the kind's file, as data files are known by
// their length.
TEST(CliReceive, AnUnknownExtensionIsRefusedBeforeTheFirstRequest) {
  TempDir dir;
  // p.xbt.bak shows that only the last extension counts, and "p." has an empty one. Each name is
  // refused before the hook runs, and no file appears.
  for (const char* name : {"p.bin", "p.txt", "p.xbt.bak", "p."}) {
    SCOPED_TRACE(name);
    bool asked = false;
    CliContext context;
    context.beforeTransfer = [&](VirtualInstrument&) { asked = true; };
    const CliRun run = Cli({"receive", "patch-bank", "-o", (dir / name).string()}, context);
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Patch Bank data go into a .xbt file (or .syx)")) << run.err;
    EXPECT_FALSE(asked);
    EXPECT_FALSE(std::filesystem::exists(dir / name));
  }
  // A name with no extension is accepted and gets the plain bank file of the kind's length.
  const CliRun plain = Cli({"receive", "patch-bank", "-o", (dir / "bank").string(), "--fill", "random:3"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  EXPECT_EQ(ReadBytes(dir / "bank").size(), FileKindInfo(FileKindId::PatchBank).length);
}

TEST(CliSyx, TransmitSendsOnlyTheGoodFramesAndSaysWhatItLeftOut) {
  TempDir dir;
  const Address level{0x1F, 0x00, 0x00, 0x0C};  // Patch-mode patch level
  // The one good frame writes 99 at the patch level. The three appended frames target the next
  // three addresses, 0D, 0E and 0F.
  Bytes file = *BuildDT1(0x10, level, Bytes{99});
  Bytes other = *BuildDT1(0x10, {0x1F, 0x00, 0x00, 0x0D}, Bytes{5});
  // Byte 1 holds the manufacturer ID, 41 in every frame built here, so 43 makes this frame another
  // maker's.
  other[1] = 0x43;
  Bytes spoilt = *BuildDT1(0x10, {0x1F, 0x00, 0x00, 0x0E}, Bytes{6});
  // The checksum sits just before the closing F7; flipping its low bit spoils it.
  spoilt[spoilt.size() - 2] ^= 1;
  Bytes cut = *BuildDT1(0x10, {0x1F, 0x00, 0x00, 0x0F}, Bytes{7});
  // Dropping the last two bytes removes the checksum and the F7, cutting the frame short.
  cut.resize(cut.size() - 2);
  for (const Bytes* part : {&other, &spoilt, &cut}) file.insert(file.end(), part->begin(), part->end());
  const auto syx = dir / "mixed.syx";
  WriteBytes(syx, file);

  std::size_t dataSets = 0;
  Bytes patch;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    dataSets = instrument.GetCounters().dataSets;
    patch = instrument.Read(level, 4);
  };
  const CliRun run = Cli({"transmit", syx.string()}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(dataSets, 1u);
  // Only the good frame landed: 99 at the level, and zero at the three addresses the left-out
  // frames named.
  EXPECT_EQ(patch, (Bytes{99, 0, 0, 0}));
  EXPECT_TRUE(Contains(run.err, "1 data set stored; 3 messages left out (1 of another instrument or kind, 1 with a bad "
                                "checksum, 1 cut short)")) << run.err;

  const auto nothing = dir / "nothing.syx";
  WriteBytes(nothing, other);
  CliContext counted;
  // 99 stays in place only if afterTransfer never ran, which shows the file is refused before any
  // instrument is opened.
  dataSets = 99;
  counted.afterTransfer = [&](VirtualInstrument& instrument) { dataSets = instrument.GetCounters().dataSets; };
  const CliRun refused = Cli({"transmit", nothing.string()}, counted);
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(Contains(refused.err, "no XV-5080 data in the file")) << refused.err;
  EXPECT_EQ(dataSets, 99u) << "nothing was even opened";
}

TEST(CliSyx, ConvertRefusesWhatItCannotDoAndKeepsFiles) {
  TempDir dir;
  const auto bank = dir / "bank.xbr";
  ASSERT_EQ(Cli({"receive", "rhythm-bank", "-o", bank.string(), "--fill", "random:5"}).code, 0);
  const auto syx = dir / "bank.syx";
  ASSERT_EQ(Cli({"convert", bank.string(), syx.string()}).code, 0);
  const Bytes before = ReadBytes(syx);
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  };
  // Code 2 is for command lines that name no valid conversion or carry a foreign option. Code 1 is
  // for an existing output, or for a .syx that holds nothing of the target kind.
  const Case cases[] = {
      {{"convert", bank.string(), syx.string()}, 1, "exists; --force replaces it"},
      {{"convert", bank.string(), (dir / "x.xbt").string()}, 2, "turns an XV data file into a .syx file or back"},
      {{"convert", syx.string(), (dir / "x.txt").string()}, 2, "names no XV data file kind"},
      {{"convert", syx.string(), (dir / "x.xbt").string()}, 1, "holds nothing of a Patch Bank"},
      {{"convert", syx.string()}, 2, "convert needs an input and an output file"},
      {{"convert", bank.string(), (dir / "y.syx").string(), "--verify"}, 2, "--verify is for receive and transmit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
  }
  // After all the refusals, the .syx file is unchanged and no .xbt was created; --force then
  // succeeds over the existing file.
  EXPECT_TRUE(ReadBytes(syx) == before);
  EXPECT_FALSE(std::filesystem::exists(dir / "x.xbt"));
  EXPECT_TRUE(Cli({"convert", bank.string(), syx.string(), "--force"}).code == 0);
}

}  // namespace
}  // namespace brenmar
