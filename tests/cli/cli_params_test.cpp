/*
 * Checks the CLI's catalogue and file commands: params, which lists paths with address, width,
 * range and sample texts; show, which prints a Single Patch data file or a sysex file; diff, which
 * compares two files; and the usage refusals these commands share. PatchFile builds the files in a
 * temporary folder from images with every patch parameter at its lowest value and a few set to
 * known ones. Expected lines are derived from the catalogue through ParsePath, DisplayText and
 * EffectValueText, with surrounding spaces trimmed. JSON output is parsed with JsonArrayOf and
 * compared field by field with the text form.
 */
#include "app/cli.h"
#include "tests/cli/cli_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/editing/change_ops.h"
#include "core/editing/effect_targets.h"
#include "core/editing/param_paths.h"
#include "core/editing/session.h"
#include "core/files/data_files.h"
#include "core/files/settings.h"
#include "core/files/syx_files.h"
#include "core/link/sysex.h"
#include "core/memory/value_codec.h"
#include "support/temp_dir.h"

// After the core's headers: a settings member is called "slots".
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/cli/cli_json.h"

namespace brenmar {
namespace {

using testing::Cli;
using testing::CliRun;
using testing::JsonArrayOf;
using testing::Str;

// Splits on newlines. A final newline gives no empty last element, so the count equals the number
// of printed lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Drops leading and trailing spaces only, and an empty or all-space string gives empty. For
// example, "  abc " gives first 2 and last 4, so substr(2, 3) is "abc".
std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}


// Throws instead of failing the test, because it returns a reference and has nothing to return for
// a bad path.
const ParamDef& DefOf(const std::string& path) {
  const auto resolved = ParsePath(path);
  if (!resolved) throw std::invalid_argument("no such path " + path);
  return resolved->Def();
}

// Stores `value` at `path` in the images, encoded as the catalogue says.
void Put(MemoryImages& images, const std::string& path, int value) {
  // Resolves under the effect types already in the images, so an effect row resolves only after
  // its block's type has been put.
  const auto resolved = ParsePath(path, EffectTypesIn(images));
  ASSERT_TRUE(resolved) << path;
  // Writes the encoded bytes at the parameter's index within its block.
  PutBlockBytes(images, PlaceBlock(resolved->place), resolved->index, EncodeValue(resolved->Def().encoding, value));
}

void PutName(MemoryImages& images, const std::string& path, const std::string& name) {
  const auto resolved = ParsePath(path);
  ASSERT_TRUE(resolved) << path;
  PutBlockBytes(images, PlaceBlock(resolved->place), resolved->index, EncodeName(name));
}

// The edit mode under which the save calls write a Single Patch file.
EditContext PatchMode() {
  EditContext context;
  context.EditMode = Mode::Patch;
  return context;
}

// A Single Patch file (the Patch-mode patch) with a few known values.
struct PatchFile {
  testing::TempDir dir;
  MemoryImages images;

  PatchFile() {
    // Every value at its lowest, so that only what a test puts out of range is.
    for (const NamedPath& named : ListPaths("patch")) {
      const ParamDef& def = named.at.Def();
      // Names are skipped here. patch.name is set just below with PutName.
      if (!def.IsName()) Put(images, named.path, def.min);
    }
    PutName(images, "patch.name", "Grand Piano");
    Put(images, "patch.common.level", 100);
    Put(images, "patch.tune.coarse", 40);
    Put(images, "patch.clock.tempo", 200);
    Put(images, "patch.tone2.pan", 10);
    Put(images, "patch.tone2.wave.number-l-mono", 1);
    // With the MFX type set to 2, show lists that type's rows.
    Put(images, "patch.mfx.type", 2);
  }
  // Saves the images as a Single Patch file in the temporary folder and returns its path. Any
  // error text from SaveDataFile fails the test.
  std::string Save(const std::string& name) const {
    const std::string path = (dir / name).string();
    EXPECT_EQ(SaveDataFile(path, FileKindId::SinglePatch, images, PatchMode()), "");
    return path;
  }
};

// Each path's JSON line must agree with the catalogue on address, width, range and sample texts.
TEST(CliParams, LinesTakeAddressWidthRangeAndTextsFromTheCatalogue) {
  const char* paths[] = {
      "system.tuning.tune",        "system.eq.eq1.low-gain",      "part5.receive.channel",
      "performance.common.name",   "part1.program",               "patch.tone2.pan",
      "patch.clock.tempo",         "patch.s-key60.sample-number", "rhythm.key77.wave3.group-type",
      "rhythm.key60.wave1.wave-left", "user-patch12.tmt.structure.type-1-2", "patch.mfx.type",
  };
  for (const std::string path : paths) {
    SCOPED_TRACE(path);
    const CliRun run = Cli({"params", path, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const QJsonArray array = JsonArrayOf(run);
    ASSERT_EQ(array.size(), 1);
    const QJsonObject line = array[0].toObject();
    const auto resolved = ParsePath(path);
    ASSERT_TRUE(resolved);
    const ParamDef& def = resolved->Def();
    EXPECT_EQ(Str(line["path"]), path);
    EXPECT_EQ(Str(line["address"]), FormatHexSpaced(ParamPathAddress(*resolved)));
    EXPECT_EQ(line["width"].toInt(), def.width);
    EXPECT_EQ(line["min"].toInt(), def.min);
    EXPECT_EQ(line["max"].toInt(), def.max);
    // Only values wider than one byte carry a syntax field.
    const bool multiByte = def.width > 1;
    EXPECT_EQ(line.contains("syntax"), multiByte);
    const bool sample = def.group == ParamGroup::SKey && def.encoding == ValueEncoding::FourDigit;
    // Names, program selects, wave numbers and s-key sample numbers have empty low and high texts.
    const bool textless =
        def.IsName() || def.encoding == ValueEncoding::ProgramSelect || def.rule == DisplayRule::WaveNumber || sample;
    if (textless) {
      EXPECT_EQ(Str(line["low"]), "");
      EXPECT_EQ(Str(line["high"]), "");
    } else if (IsEffectGroup(def.group)) {
      // For effect groups only the high text is compared.
      EXPECT_EQ(Str(line["high"]), Trim(EffectValueText(def.group, def.max, 0, def.max)));
    } else {
      EXPECT_EQ(Str(line["low"]), Trim(DisplayText(def, def.min)));
      // The middle value is min + (max - min) / 2 with integer division. For system.tuning.tune,
      // 24..2024, that is 1024.
      EXPECT_EQ(Str(line["middle"]), Trim(DisplayText(def, def.min + (def.max - def.min) / 2)));
      EXPECT_EQ(Str(line["high"]), Trim(DisplayText(def, def.max)));
    }
  }
}

TEST(CliParams, TextLinesAreAlignedColumns) {
  // Worked examples, as a terminal shows them.
  const CliRun tune = Cli({"params", "system.tuning"});
  ASSERT_EQ(tune.code, 0) << tune.err;
  const std::vector<std::string> lines = Lines(tune.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("system.tuning.tune ")) << lines[0];
  // Address, width 4 and range 24..2024, each set off by two spaces.
  EXPECT_NE(lines[0].find("  00 00 00 01  4  24..2024 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("415.3 Hz | 440.0 Hz | 466.2 Hz"), std::string::npos) << lines[0];
  // Every line's address starts in the same column.
  const std::size_t column = lines[0].find("00 00 00 01");
  // Each line's address begins with " 00 00 00 ". The +1 skips that leading space, so the position
  // compares with where lines[0]'s address starts.
  for (const std::string& line : lines) EXPECT_EQ(line.find(" 00 00 00 ") + 1, column) << line;

  const CliRun program = Cli({"params", "part1.program"});
  // A three-byte program with range 0..2097151, which is 128^3 - 1, and the syntax MSB-LSB-PC.
  EXPECT_NE(program.out.find("10 00 20 04  3  0..2097151  MSB-LSB-PC"), std::string::npos) << program.out;
  const CliRun name = Cli({"params", "patch.name"});
  EXPECT_NE(name.out.find("12 characters"), std::string::npos) << name.out;
}

TEST(CliParams, WithoutPrefixTheDefaultPrefixes) {
  const CliRun run = Cli({"params"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Without a prefix the listing covers every path in the catalogue, one line each.
  EXPECT_EQ(Lines(run.out).size(), ListPaths("").size());
}

TEST(CliParams, AnEffectBlockListsTheRowsOfEveryType) {
  // Two blocks directly under the patch and one under a part's rhythm.
  for (const std::string block : {"patch.chorus", "part3.rhythm.reverb", "patch.mfx"}) {
    SCOPED_TRACE(block);
    const CliRun run = Cli({"params", block, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const QJsonArray array = JsonArrayOf(run);
    const auto fixed = ListPaths(block);
    const ParamPlace place = ParsePath(block + ".type")->place;
    std::size_t rows = 0;
    std::map<int, std::vector<std::string>> byType;
    for (const QJsonValue& value : array) {
      const QJsonObject line = value.toObject();
      // Lines without a type key are the block's fixed parameters.
      if (!line.contains("type")) continue;
      ++rows;
      byType[line["type"].toInt()].push_back(Str(line["path"]));
      EXPECT_EQ(Str(line["typeName"]), Trim(EffectValueText(place.group, line["type"].toInt(), 0, line["type"].toInt())));
    }
    // The fixed lines and the rows together make up the whole array, so nothing else is printed.
    EXPECT_EQ(static_cast<std::size_t>(array.size()), fixed.size() + rows);
    // Types run from 0 up to the type parameter's max.
    const int types = DefOf(block + ".type").max + 1;
    for (int type = 0; type < types; ++type) {
      std::vector<std::string> expected;
      for (const NamedPath& named : EffectBlockPaths(place, type)) {
        // Only entries with an effect parameter index are rows. The rest are the block's fixed
        // paths.
        if (named.at.effectParam >= 0) expected.push_back(named.path);
      }
      // Each type's rows must appear in the order EffectBlockPaths gives.
      EXPECT_EQ(byType[type], expected) << "type " << type;
    }
  }
  const CliRun text = Cli({"params", "patch.chorus"});
  // In text form, each type's rows follow a "type N: NAME" heading.
  EXPECT_NE(text.out.find("\ntype 2: DELAY\n"), std::string::npos) << text.out;
}

TEST(CliParams, UnknownPrefixOffersTheNearestChoices) {
  const CliRun run = Cli({"params", "patch.tone7"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("tone1..tone4"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

TEST(CliShow, PrintsTheValuesOfASinglePatchFile) {
  PatchFile file;
  Put(file.images, "patch.tune.octave-shift", 100);  // above 67: shown, marked
  const std::string path = file.Save("piano.xvt");
  const CliRun run = Cli({"show", path});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const std::set<std::string> all(lines.begin(), lines.end());

  // A session with banks built from default settings, used only to look up the wave name that the
  // file's wave number shows.
  Session names;
  names.banks.BuildAll(names.images, {}, Settings{});
  struct Case {
    std::string path;
    int value;
  };
  const Case cases[] = {{"patch.common.level", 100}, {"patch.tune.coarse", 40}, {"patch.clock.tempo", 200},
                        {"patch.tone2.pan", 10},     {"patch.mfx.type", 2}};
  for (const Case& c : cases) {
    // Each expected text must be non-empty, so the check covers more than "path = ".
    const std::string text = Trim(DisplayText(DefOf(c.path), c.value));
    ASSERT_FALSE(text.empty()) << c.path;
    EXPECT_TRUE(all.contains(c.path + " = " + text)) << c.path << " = " << text;
  }
  EXPECT_TRUE(all.contains("patch.name = \"Grand Piano\""));
  // An out-of-range value shows its number and the allowed range instead of a text.
  EXPECT_TRUE(all.contains("patch.tune.octave-shift = 100 (out of range 61..67)"));
  EXPECT_TRUE(all.contains("patch.tone2.wave.number-l-mono = " + WaveNameOf(names, 0, 1)));
  // Effect rows under the block's type from the file (2, OVERDRIVE).
  EXPECT_TRUE(all.contains("patch.mfx.overdrive.drive = 0"));
  // Every path of the Patch-mode patch, in memory order, and nothing else.
  std::vector<std::string> expected;
  // The file's own effect types select the rows, so the mfx rows are those of type 2.
  for (const NamedPath& named : ListPaths("patch", EffectTypesIn(file.images))) expected.push_back(named.path);
  ASSERT_EQ(lines.size(), expected.size());
  // Order is checked by the prefix alone, since the values were checked above.
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i].starts_with(expected[i] + " = ")) << lines[i];
}

TEST(CliShow, ProgramNarrowsToItsPaths) {
  PatchFile file;
  const std::string path = file.Save("piano.xvt");
  const CliRun run = Cli({"show", path, "patch.tone2"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  // Narrowing to patch.tone2 prints exactly that prefix's paths.
  EXPECT_EQ(lines.size(), ListPaths("patch.tone2").size());
  for (const std::string& line : lines) EXPECT_TRUE(line.starts_with("patch.tone2.")) << line;

  const CliRun unknown = Cli({"show", path, "patch.tone9"});
  EXPECT_EQ(unknown.code, 1);
  EXPECT_NE(unknown.err.find("tone1..tone4"), std::string::npos) << unknown.err;
  const CliRun elsewhere = Cli({"show", path, "user-patch12"});
  EXPECT_EQ(elsewhere.code, 1);
  // A valid path the file holds no data for is refused with exit code 1.
  EXPECT_NE(elsewhere.err.find("holds no parameter under user-patch12"), std::string::npos) << elsewhere.err;
}

TEST(CliShow, SyxFileShowsWhatItsDataSetsHold) {
  PatchFile file;
  const std::string xvt = file.Save("piano.xvt");
  const std::string syx = (file.dir / "piano.syx").string();
  ASSERT_EQ(SaveSyxFile(syx, FileKindId::SinglePatch, file.images, PatchMode(), kDefaultDeviceId), "");
  const CliRun fromSyx = Cli({"show", syx});
  ASSERT_EQ(fromSyx.code, 0) << fromSyx.err;
  // A sysex file holding the same images must show the same lines as the data file.
  EXPECT_EQ(fromSyx.out, Cli({"show", xvt}).out);

  // One data set of the tone 2 block: only its bytes show.
  const BlockRef tone2 = PlaceBlock(ParsePath("patch.tone2.pan")->place);
  const int pan = ParsePath("patch.tone2.pan")->index;
  // The file then holds a single one-byte data set, tone 2's pan at 10, and show prints only that
  // parameter.
  testing::WriteBytes(syx, *BuildDT1(kDefaultDeviceId, ParamAddress(tone2, pan), Bytes{10}));
  const CliRun one = Cli({"show", syx});
  ASSERT_EQ(one.code, 0) << one.err;
  EXPECT_EQ(one.out, "patch.tone2.pan = " + Trim(DisplayText(DefOf("patch.tone2.pan"), 10)) + "\n");
}

TEST(CliShow, JsonHasPathValueTextAndTheRangeMark) {
  PatchFile file;
  Put(file.images, "patch.tune.octave-shift", 100);
  const std::string path = file.Save("piano.xvt");
  const CliRun text = Cli({"show", path});
  const CliRun run = Cli({"show", path, "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const QJsonArray array = JsonArrayOf(run);
  const std::vector<std::string> lines = Lines(text.out);
  ASSERT_EQ(static_cast<std::size_t>(array.size()), lines.size());
  int marked = 0;
  for (qsizetype i = 0; i < array.size(); ++i) {
    const QJsonObject entry = array[i].toObject();
    // Each JSON entry's path and text rebuild the matching text line.
    EXPECT_EQ(Str(entry["path"]) + " = " + Str(entry["text"]), lines[static_cast<std::size_t>(i)]);
    if (entry.contains("outOfRange")) {
      ++marked;
      EXPECT_EQ(Str(entry["path"]), "patch.tune.octave-shift");
      EXPECT_EQ(entry["value"].toInt(), 100);
    }
    // The name's value keeps its padding: "Grand Piano" has 11 characters, plus one space makes
    // 12.
    if (Str(entry["path"]) == "patch.name") EXPECT_EQ(Str(entry["value"]), "Grand Piano ");
    if (Str(entry["path"]) == "patch.common.level") EXPECT_EQ(entry["value"].toInt(), 100);
  }
  EXPECT_EQ(marked, 1);
}

TEST(CliShow, HomeFolderGivesTheWaveAndSampleNames) {
  PatchFile file;
  Put(file.images, "patch.s-key60.sample-number", 2);
  const std::string path = file.Save("piano.xvt");
  testing::TempDir home;
  // The first line names wave number 1, which is shown as "0001" before the name.
  std::ofstream(home / "int_waves.txt") << "Test Wave One\nTest Wave Two\n";
  const CliRun run = Cli({"show", path, "patch.tone2.wave", "--home", home.Path().string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("patch.tone2.wave.number-l-mono = 0001 Test Wave One\n"), std::string::npos) << run.out;
  // --home reads the settings but must not create a settings file.
  EXPECT_FALSE(std::filesystem::exists(home / "brenmar.ini"));  // read only

  // The sample names come from the file the settings name.
  EXPECT_EQ(Cli({"show", path, "patch.s-key60.sample-number"}).out, "patch.s-key60.sample-number = 2\n");
  std::ofstream(home / "samples.txt") << "Kick\nSnare\n";
  Settings settings;
  settings.sampleNameFile = (home / "samples.txt").string();
  ASSERT_EQ(WriteSettings(home.Path(), settings), "");
  const CliRun samples = Cli({"show", path, "patch.s-key60.sample-number", "--home", home.Path().string()});
  // Sample 2 maps to the second line, Snare, so sample numbering starts at 1.
  EXPECT_EQ(samples.out, "patch.s-key60.sample-number = Snare\n") << samples.err;

  // A --home folder that does not exist is refused with exit code 1.
  const CliRun missing = Cli({"show", path, "--home", (home / "nothing").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("no such folder"), std::string::npos) << missing.err;
}

TEST(CliDiff, SameFileNothingTwoChangesTwoLines) {
  PatchFile file;
  const std::string a = file.Save("a.xvt");
  // A file against itself gives no lines and exit code 0.
  const CliRun same = Cli({"diff", a, a});
  EXPECT_EQ(same.code, 0) << same.err;
  EXPECT_EQ(same.out, "");

  PutName(file.images, "patch.name", "Grand Piano2");
  Put(file.images, "patch.tone2.pan", 100);
  const std::string b = file.Save("b.xvt");
  const CliRun run = Cli({"diff", a, b});
  EXPECT_EQ(run.code, 1) << run.err;
  const std::string pan = "patch.tone2.pan: " + Trim(DisplayText(DefOf("patch.tone2.pan"), 10)) + " -> " +
                          Trim(DisplayText(DefOf("patch.tone2.pan"), 100));
  // A header with the patch's name from each file, then one indented line per changed parameter.
  EXPECT_EQ(run.out, "patch \"Grand Piano\" / \"Grand Piano2\"\n"
                     "  patch.name: \"Grand Piano\" -> \"Grand Piano2\"\n"
                     "  " + pan + "\n");

  const CliRun narrowed = Cli({"diff", a, b, "patch.tone2"});
  EXPECT_EQ(narrowed.code, 1);
  // Narrowed to patch.tone2, only the header and the pan line remain.
  EXPECT_EQ(Lines(narrowed.out).size(), 2u) << narrowed.out;

  const CliRun json = Cli({"diff", a, b, "--json"});
  const QJsonArray array = JsonArrayOf(json);
  // JSON has one entry per changed parameter and no header entry.
  ASSERT_EQ(array.size(), 2);
  const QJsonObject second = array[1].toObject();
  EXPECT_EQ(Str(second["path"]), "patch.tone2.pan");
  EXPECT_EQ(second["a"].toObject()["value"].toInt(), 10);
  EXPECT_EQ(second["b"].toObject()["value"].toInt(), 100);
  EXPECT_EQ(Str(second["b"].toObject()["text"]), Trim(DisplayText(DefOf("patch.tone2.pan"), 100)));
  // Identical files give an empty array.
  EXPECT_EQ(JsonArrayOf(Cli({"diff", a, a, "--json"})).size(), 0);
}

TEST(CliDiff, FilesOfOtherKindsSayWhatOnlyOneHolds) {
  PatchFile file;
  const std::string patch = file.Save("a.xvt");
  const std::string rhythm = (file.dir / "b.xvr").string();
  EditContext rhythmMode;
  rhythmMode.EditMode = Mode::Rhythm;
  ASSERT_EQ(SaveDataFile(rhythm, FileKindId::SingleRhythm, file.images, rhythmMode), "");
  const CliRun run = Cli({"diff", patch, rhythm});
  EXPECT_EQ(run.code, 1) << run.err;
  // Each file is listed as holding its program alone. The rhythm's name is empty because the
  // images were never given one.
  EXPECT_EQ(run.out, "only in " + patch + ": patch \"Grand Piano\"\nonly in " + rhythm + ": rhythm \"\"\n");
}

TEST(CliFileView, Refusals) {
  PatchFile file;
  const std::string path = file.Save("a.xvt");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* err;
  };
  // A missing file gives 1 for show but 2 for diff. Misplaced options and missing operands give 2.
  const Case cases[] = {
      {{"show", (file.dir / "missing.xvt").string()}, 1, "missing.xvt"},
      {{"diff", path, (file.dir / "missing.xvt").string()}, 2, "missing.xvt"},
      {{"diff", path, path, "patch.tone9"}, 2, "tone1..tone4"},
      {{"show"}, 2, "show needs a FILE"},
      {{"diff", path}, 2, "diff needs two files"},
      {{"params", "--home", "x"}, 2, "--home is for show and diff"},
      {{"dt1", "10000000", "01", "--json"}, 2, "--json is for params, show and diff"},
      {{"show", path, "--force"}, 2, "--force is for receive and transmit"},
      {{"show", path, "--home"}, 2, "--home needs a folder"},
  };
  for (const Case& c : cases) {
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0] << " " << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // No refusal prints anything on stdout.
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace brenmar
