/*
 * Runs the command-line program against a virtual instrument and checks the set and get commands,
 * plus a receive, set, receive and diff session. Each test builds a CliContext whose
 * beforeTransfer hook seeds the instrument's memory and whose afterTransfer hook reads it back, so
 * expectations come from the same memory the run left behind. Paths are resolved with ParsePath,
 * and an effect row resolves only when an MFX type is supplied. Set is checked with both the shown
 * text and the "#N" stored form, for refusal of every pair before anything is sent, and under
 * --verify. Get is checked in plain and JSON output.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/editing/effect_targets.h"
#include "core/editing/param_paths.h"
#include "core/memory/value_codec.h"
#include "tests/cli/cli_run.h"
#include "tests/support/temp_dir.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;

// Written as the type byte at a block's place address before a run, and passed to Resolve, so that
// the overdrive-distortion rows resolve.
constexpr int kRotaryMulti = 72;  // an MFX type whose rows include overdrive-distortion.drive

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A path's entry, effect rows read under `type`.
ResolvedPath Resolve(const std::string& path, int type = -1) {
  // The callback answers the effect type for any place asked about. With the default -1 it answers
  // none, so only paths outside effect rows resolve.
  const auto resolved = ParsePath(path, [type](const ParamPlace&) -> std::optional<int> {
    if (type < 0) return std::nullopt;
    return type;
  });
  // On a path that does not parse the test fails here, and a default ResolvedPath is returned so
  // the caller can go on.
  EXPECT_TRUE(resolved) << path;
  return resolved.value_or(ResolvedPath{});
}

// What the instrument holds at a path's parameter.
Bytes Held(const VirtualInstrument& instrument, const ResolvedPath& at) {
  // Reads as many bytes as the parameter's width from its address, so a 12-character name comes
  // back as 12 bytes and a one-byte value as one.
  return instrument.Read(ParamPathAddress(at), static_cast<std::size_t>(at.Def().width));
}

// One row of the set table: a path, the text form accepted on the command line, and the stored
// number that text must encode to. type is used only for effect rows.
struct SetCase {
  const char* what;
  const char* path;
  const char* text;  // as the windows show it
  // For example, part_program packs 87-64-5 seven bits per number: 87*16384 + 64*128 + 5 =
  // 1433605.
  int stored;
  int type = -1;     // the MFX type the instrument's block has before the run
};

// Gives gtest the case's name for failure messages instead of a dump of the struct's bytes.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.what; }

// Each case covers one group of the path catalogue. For system.tuning.key-shift the text -5 stores
// as 59, and the get test below shows 70 as 6, so both sit 64 above the shown number.
const SetCase kSetCases[] = {
    {"system", "system.tuning.key-shift", "-5", 59},
    {"system_eq", "system.eq.eq3.low-gain", "-6 dB", 9},
    {"system_eq_menu", "system.eq.eq3.low-freq", "400 Hz", 1},
    {"performance_common", "performance.common.solo-part", "OFF", 0},
    {"performance_midi", "performance.midi3.filter.bender", "1", 1},
    {"part", "part5.coarse-tune", "-12", 52},
    {"part_pan", "part5.pan", "L30", 34},
    {"part_program", "part5.program", "87-64-5", 87 * 16384 + 64 * 128 + 5},
    {"scale_tune", "part5.scale-tune.c-sharp", "10", 74},
    {"patch_common_tmt", "patch.tmt.structure.type-1-2", "4", 3},
    {"tone", "patch.tone2.pan", "R20", 84},
    {"tone_wave_number", "patch.tone1.wave.number-l-mono", "5", 5},
    {"part_patch_tone", "part5.patch.tone2.level", "100", 100},
    {"s_key", "patch.s-key60.mute-group", "12", 12},
    {"s_key_sample", "patch.s-key60.sample-number", "3000", 3000},
    {"rhythm_common", "rhythm.common.level", "90", 90},
    {"rhythm_key", "rhythm.key77.wave3.pan", "R20", 84},
    {"rhythm_key_switch", "rhythm.key77.wave3.switch", "ON", 1},
    {"effect_fixed", "patch.chorus.type", "DELAY", 2},
    {"effect_level", "performance.reverb.level", "77", 77},
    {"mfx_row", "patch.mfx.overdrive-distortion.drive", "100", 100, kRotaryMulti},
    {"user_patch", "user-patch12.tone3.level", "77", 77},
    {"user_patch_mfx_row", "user-patch12.mfx.overdrive-distortion.drive", "33", 33, kRotaryMulti},
    {"user_rhythm", "user-rhythm2.key40.level", "100", 100},
    {"user_performance", "user-performance7.part5.level", "90", 90},
    {"user_performance_midi", "user-performance7.midi3.filter.bender", "1", 1},
};

class CliSetTest : public ::testing::TestWithParam<SetCase> {};

// The value reaches the instrument's memory at the address of the path, as the text the
// windows show and as the stored value "#N", in one data set.
TEST_P(CliSetTest, StoresTheValueAtThePathsAddress) {
  const SetCase& c = GetParam();
  const ResolvedPath at = Resolve(c.path, c.type);
  // The expected bytes come from the catalogue's encoding, so the case does not depend on how many
  // bytes the value spans.
  const Bytes expected = EncodeValue(at.Def().encoding, c.stored);
  // Runs twice, for example with "-5" and then with "#59". Both must leave the same bytes in
  // memory.
  for (const std::string& value : {std::string(c.text), "#" + std::to_string(c.stored)}) {
    SCOPED_TRACE(value);
    Bytes held;
    std::size_t dataSets = 0;
    CliContext context;
    // For an effect row, the block's type byte is written before the transfer so the row is read
    // under that type. The refusal row_of_another_type shows such a row is refused without it.
    context.beforeTransfer = [&](VirtualInstrument& instrument) {
      if (c.type >= 0) instrument.Write(PlaceAddress(at.place), Bytes{static_cast<Byte>(c.type)});
    };
    // Memory and the data set count are captured inside the hook, which runs once the transfer is
    // done.
    context.afterTransfer = [&](VirtualInstrument& instrument) {
      held = Held(instrument, at);
      dataSets = instrument.GetCounters().dataSets;
    };
    const CliRun run = Cli({"set", c.path, value}, context);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(held, expected);
    // Exactly one data set per pair: the value is neither sent twice nor split.
    EXPECT_EQ(dataSets, 1u);
    EXPECT_TRUE(run.out.starts_with(std::string(c.path) + " = ")) << run.out;
  }
}

// The names from "what" become the test names, so each must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Groups, CliSetTest, ::testing::ValuesIn(kSetCases),
                         [](const auto& info) { return std::string(info.param.what); });

// A type set by an earlier pair is the one a later pair's effect row is read under, and each
// pair lands in its own block.
TEST(CliSet, ReadsAnEffectRowUnderTheTypeAnEarlierPairSets) {
  // The type path resolves with no type given. The drive row needs kRotaryMulti, the value the
  // first pair sets.
  const ResolvedPath type = Resolve("user-patch12.mfx.type");
  const ResolvedPath drive = Resolve("user-patch12.mfx.overdrive-distortion.drive", kRotaryMulti);
  Bytes heldType, heldDrive;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    heldType = Held(instrument, type);
    heldDrive = Held(instrument, drive);
  };
  // The type pair comes first, and the CLI must read the later drive row under that pair's type
  // rather than under what memory held before.
  const CliRun run =
      Cli({"set", "user-patch12.mfx.type", "72 ROTARY MULTI", "user-patch12.mfx.overdrive-distortion.drive", "99"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  // The type is stored as a single byte holding 72.
  EXPECT_EQ(heldType, Bytes{kRotaryMulti});
  EXPECT_EQ(heldDrive, EncodeValue(drive.Def().encoding, 99));
  // One echo line per pair, in argument order, with the type shown as its menu text.
  EXPECT_EQ(run.out, "user-patch12.mfx.type = 72 ROTARY MULTI\nuser-patch12.mfx.overdrive-distortion.drive = 99\n");
}

// Covers name paths of the patch, performance, rhythm key and user slots. Each one stores 12
// bytes.
TEST(CliSet, StoresNamesPaddedToTwelveCharacters) {
  for (const char* path : {"patch.name", "performance.common.name", "user-patch12.name", "rhythm.key77.name",
                           "user-rhythm2.common.name"}) {
    SCOPED_TRACE(path);
    const ResolvedPath at = Resolve(path);
    Bytes held;
    CliContext context;
    context.afterTransfer = [&](VirtualInstrument& instrument) { held = Held(instrument, at); };
    const CliRun run = Cli({"set", path, "My Sound"}, context);
    ASSERT_EQ(run.code, 0) << run.err;
    // "My Sound" has 8 characters, so 4 spaces pad it to 12. The echo shows the name quoted,
    // without the padding.
    EXPECT_EQ(std::string(held.begin(), held.end()), "My Sound    ");
    EXPECT_EQ(run.out, std::string(path) + " = \"My Sound\"\n");
  }
}

// message only has to be a substring of stderr, so it can stop before a list of choices.
struct RefusalCase {
  const char* what;
  std::vector<std::string> args;
  const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

// Each case must exit with 1 and send nothing. one_bad_pair_among_good puts the bad pair third of
// four, and bad_pair_after_effect_rows puts it after a type and row, so every pair must be checked
// before the first send.
const RefusalCase kRefusals[] = {
    {"unknown_path", {"set", "patch.tone9.level", "10"}, "no parameter patch.tone9.level; after \"patch\" come: "},
    {"out_of_range_number", {"set", "part5.level", "#128"}, "part5.level takes no value \"#128\"; its values are #0..#127"},
    {"unknown_text", {"set", "patch.chorus.type", "FLANGER"}, "its values are #0..#2, shown as OFF, CHORUS, DELAY"},
    {"number_that_is_no_text", {"set", "system.tuning.key-shift", "30"}, "shown as -24 .. 0 .. 24"},
    {"one_bad_pair_among_good",
     {"set", "part5.level", "100", "system.eq.eq3.low-gain", "-6 dB", "part5.pan", "X99", "patch.name", "Fine"},
     "part5.pan takes no value \"X99\""},
    {"bad_pair_after_effect_rows",
     {"set", "patch.mfx.type", "72 ROTARY MULTI", "patch.mfx.overdrive-distortion.drive", "200", "part5.level", "1"},
     "patch.mfx.overdrive-distortion.drive takes no value \"200\"; its values are #0..#127"},
    {"row_of_another_type", {"set", "patch.chorus.level", "10", "patch.mfx.overdrive-distortion.drive", "100"},
     "no parameter patch.mfx.overdrive-distortion.drive; after \"patch.mfx\" come: "},
    {"program_number_above_127", {"set", "part5.program", "87-64-128"}, "part5.program takes no value \"87-64-128\""},
    {"program_not_three_numbers", {"set", "part5.program", "87-64"}, "part5.program takes no value \"87-64\""},
    {"long_name", {"set", "patch.name", "Thirteen Char"}, "patch.name takes a name of up to 12 printable characters"},
};

class CliSetRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Every pair is checked before anything is sent: a bad one anywhere leaves the instrument
// without a single data set.
TEST_P(CliSetRefusalTest, SendsNothing) {
  const RefusalCase& c = GetParam();
  std::size_t dataSets = 0;
  CliContext context;
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    // Refused data sets are counted too: a set the instrument rejected still means something was
    // sent.
    dataSets = instrument.GetCounters().dataSets + instrument.GetCounters().refusedDataSets;
  };
  const CliRun run = Cli(c.args, context);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
  // Not even the good pairs ahead of the bad one are echoed.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dataSets, 0u);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CliSetRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.what); });

// The path that does not parse is refused before any port is opened.
TEST(CliGet, RefusesAPathThatNamesNothingBeforeAnyMidi) {
  bool opened = false;
  CliContext context;
  // The hook runs only once a transfer begins, so the flag tells whether the run reached the
  // instrument.
  context.beforeTransfer = [&](VirtualInstrument&) { opened = true; };
  // The first path is valid. The misspelt second one must still stop the run before any transfer.
  const CliRun run = Cli({"get", "system.tuning.tune", "system.tunning.tune"}, context);
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Contains(run.err, "no parameter system.tunning.tune; after \"system\" come: tuning")) << run.err;
  EXPECT_FALSE(opened);
  EXPECT_EQ(run.out, "");
}

// The line get prints for a path from the instrument's memory.
std::string ExpectedLine(const VirtualInstrument& instrument, const std::string& path) {
  const ResolvedPath at = Resolve(path);
  const Bytes held = Held(instrument, at);
  const int value = DecodeValue(at.Def().encoding, held);
  std::string text = IsEffectGroup(at.place.group) ? EffectValueText(at.place.group, value, at.index, value)
                                                   : DisplayText(at.Def(), value);
  // Erases up to the first non-space. If every character is a space, find gives npos and the whole
  // text goes, leaving it empty.
  text.erase(0, text.find_first_not_of(' '));
  return path + " = " + std::to_string(value) + (text.empty() ? "" : " (" + text + ")") + "\n";
}

TEST(CliGet, PrintsTheInstrumentsValuesAndTexts) {
  const std::vector<std::string> paths = {"system.tuning.key-shift", "part5.pan", "patch.tone2.level",
                                          "rhythm.key77.wave3.pan", "patch.chorus.type", "patch.mfx.type"};
  std::string expected;
  CliContext context;
  // Memory is filled by random:7 first. These writes come after the fill and replace three values
  // with known ones.
  context.beforeTransfer = [&](VirtualInstrument& instrument) {
    // In range, so that every value has a text.
    instrument.Write(ParamPathAddress(Resolve("system.tuning.key-shift")), Bytes{70});
    instrument.Write(ParamPathAddress(Resolve("patch.chorus.type")), Bytes{1});
    // Twelve bytes, "Seven" and seven spaces, the full width of a name.
    instrument.Write(ParamPathAddress(Resolve("user-patch12.name")), Bytes{'S', 'e', 'v', 'e', 'n', ' ', ' ', ' ', ' ', ' ', ' ', ' '});
  };
  context.afterTransfer = [&](VirtualInstrument& instrument) {
    // Expected lines are built after the run from the same memory, so whatever random:7 put there
    // is matched.
    for (const std::string& path : paths) expected += ExpectedLine(instrument, path);
  };
  std::vector<std::string> args = {"get", "--fill", "random:7"};
  args.insert(args.end(), paths.begin(), paths.end());
  // The name path goes last and is checked on its own, as a quoted string that keeps all 12
  // characters.
  args.push_back("user-patch12.name");
  const CliRun run = Cli(args, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, expected + "user-patch12.name = \"Seven       \"\n");
  EXPECT_TRUE(Contains(run.out, "system.tuning.key-shift = 70 (6)\n")) << run.out;
  EXPECT_TRUE(Contains(run.out, "patch.chorus.type = 1 (CHORUS)\n")) << run.out;
}

// Type 72 and drive 45 are placed in memory. Get gets no type on the command line and must read
// the row under the type it finds there.
TEST(CliGet, ReadsAnEffectRowUnderTheInstrumentsType) {
  const ResolvedPath drive = Resolve("patch.mfx.overdrive-distortion.drive", kRotaryMulti);
  CliContext context;
  context.beforeTransfer = [&](VirtualInstrument& instrument) {
    instrument.Write(PlaceAddress(drive.place), Bytes{kRotaryMulti});
    instrument.Write(ParamPathAddress(drive), EncodeValue(drive.Def().encoding, 45));
    const auto name = EncodeName("Say \"Hi\"");
    instrument.Write(ParamPathAddress(Resolve("patch.name")), Bytes(name.begin(), name.end()));
  };
  // In JSON a name's value and text are both the padded string, with its inner quotes escaped.
  const CliRun run = Cli({"get", "--json", "patch.mfx.type", "patch.mfx.overdrive-distortion.drive", "patch.name"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "[\n"
            " {\"path\": \"patch.mfx.type\", \"value\": 72, \"text\": \"72 ROTARY MULTI\"},\n"
            " {\"path\": \"patch.mfx.overdrive-distortion.drive\", \"value\": 45, \"text\": \"45\"},\n"
            " {\"path\": \"patch.name\", \"value\": \"Say \\\"Hi\\\"    \", \"text\": \"Say \\\"Hi\\\"    \"}\n"
            "]\n");
}

// A text with a sign outside ASCII goes into JSON as the UTF-8 it is, not byte by byte.
TEST(CliGet, JsonKeepsTheTextsOwnCharacters) {
  // Resolved under chorus type 1, which the hook also writes as the block's type.
  const ResolvedPath phase = Resolve("patch.chorus.phase-0-180", 1);
  CliContext context;
  context.beforeTransfer = [&](VirtualInstrument& instrument) {
    instrument.Write(PlaceAddress(phase.place), Bytes{1});
    instrument.Write(ParamPathAddress(phase), EncodeValue(phase.Def().encoding, 45));
  };
  const CliRun run = Cli({"get", "--json", "patch.chorus.phase-0-180"}, context);
  ASSERT_EQ(run.code, 0) << run.err;
  // The expected string holds the sign as UTF-8, and the output must carry the same bytes rather
  // than escaping each byte on its own.
  EXPECT_EQ(run.out, "[\n {\"path\": \"patch.chorus.phase-0-180\", \"value\": 45, \"text\": \"90\u00ba\"}\n]\n");
}

TEST(CliSet, VerifySaysVerifiedWhenEveryParameterTook) {
  // Mixes a plain number, a name, a type given as "#72" and a row under that type. With every
  // value read back equal, the output ends with the Verified line.
  const CliRun run = Cli({"set", "--verify", "part5.level", "100", "patch.name", "Verify Me", "patch.mfx.type", "#72",
                          "patch.mfx.overdrive-distortion.drive", "64"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with("\nVerified\n")) << run.out;
}

TEST(CliSet, VerifyNamesTheParameterThatDidNotTake) {
  CliContext context;
  // The second data set is lost on the way in.
  context.beforeTransfer = [](VirtualInstrument& instrument) { instrument.SetLosses(0, {}, {2}); };
  // The lost second set is part5.pan, the second of three pairs, so it is the only path named.
  const CliRun run = Cli({"set", "--verify", "part5.level", "100", "part5.pan", "L10", "patch.tone1.level", "3"}, context);
  // A failed check exits with 1, the same code as a refused value.
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(Contains(run.err, "not verified; the instrument holds other values at: part5.pan\n")) << run.err;
  EXPECT_FALSE(Contains(run.out, "Verified")) << run.out;
}

// Usage errors exit with 2, unlike refused values: a path without a value, -o, which set does not
// take, --verify on get, and --json on set.
TEST(CliSet, RefusesAnOddNumberOfArgumentsAndOptionsOfOtherCommands) {
  EXPECT_EQ(Cli({"set", "part5.level"}).code, 2);
  EXPECT_EQ(Cli({"set", "part5.level", "1", "-o", "x"}).code, 2);
  EXPECT_EQ(Cli({"get", "part5.level", "--verify"}).code, 2);
  EXPECT_EQ(Cli({"set", "part5.level", "1", "--json"}).code, 2);
}

}  // namespace
// The instrument keeps its memory between the runs of a session with it; here the built-in one
// is carried over through a dump of its user memory (factory patches: four tones, every tone
// block received). A backup, one set of a user patch's
// parameter, a second backup: diff of the two names exactly that parameter, under that patch.
TEST(CliLiveDiffTest, ASetBetweenTwoBackupsIsAllThatDiffShows) {
  // After every transfer the instrument's user memory is dumped to state, and an empty result
  // means the dump succeeded. Later runs start from it with --fill state, which is how memory
  // carries over between runs.
  testing::TempDir dir;
  const std::string state = (dir / "state.xv5").string();
  const auto keep = [&state](VirtualInstrument& instrument) { EXPECT_EQ(instrument.DumpUserData(state), ""); };
  CliContext context;
  context.afterTransfer = keep;

  // The first backup is filled with factory data and written to old.xbt. The hook then saves the
  // state.
  const CliRun before = Cli({"receive", "patch-bank", "--fill", "factory", "-o", (dir / "old.xbt").string()}, context);
  ASSERT_EQ(before.code, 0) << before.err;
  // Run without the context, so nothing is dumped. Get reads only.
  CliRun shown = Cli({"get", "user-patch12.tone2.tvf.resonance", "--fill", state});
  ASSERT_EQ(shown.code, 0) << shown.err;
  // Picks 41 when the held value reads 40 and 40 otherwise, so the set changes the parameter.
  const std::string value = Contains(shown.out, "= 40 ") ? "41" : "40";

  const CliRun set = Cli({"set", "user-patch12.tone2.tvf.resonance", value, "--fill", state}, context);
  ASSERT_EQ(set.code, 0) << set.err;
  const CliRun after = Cli({"receive", "patch-bank", "--fill", state, "-o", (dir / "new.xbt").string()}, context);
  ASSERT_EQ(after.code, 0) << after.err;

  // A file diffed against itself prints nothing and exits with 0.
  const CliRun same = Cli({"diff", (dir / "old.xbt").string(), (dir / "old.xbt").string()});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");
  // Differing files exit with 1. The test expects one header line for the patch and one indented
  // line for the parameter, ending in the new value.
  const CliRun diff = Cli({"diff", (dir / "old.xbt").string(), (dir / "new.xbt").string()});
  EXPECT_EQ(diff.code, 1) << diff.err;
  std::vector<std::string> lines;
  std::istringstream in(diff.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << diff.out;
  EXPECT_TRUE(lines[0].starts_with("user-patch12 \"")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("  user-patch12.tone2.tvf.resonance: ")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("-> " + value)) << lines[1];
}

}  // namespace brenmar
