/*
 * Runs one brenmar-cli command line and returns its exit status. RunCli answers help and version
 * first and hands collection commands their raw arguments; every other line goes through
 * ParseOptions, which splits option values from positional words into one Options value. The first
 * positional word picks a handler, and each handler refuses the options that are not meant for it,
 * using the transferOnly and fileViewOnly lists that ParseOptions records. A usage error prints
 * the problem and the whole usage text to err and returns 2; a failed check or file operation
 * prints one line and returns 1; success returns 0.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/cli_collection.h"
#include "app/cli_live.h"
#include "app/cli_params.h"
#include "app/cli_ports.h"
#include "app/cli_transfer.h"
#include "core/files/atomic_file.h"
#include "core/files/command_line.h"
#include "core/files/data_files.h"
#include "core/files/syx_files.h"
#include "core/link/sysex.h"
#include "core/memory/address_map.h"

namespace brenmar {

namespace {

// The usage text is split in two so that the collection commands' lines (kCollectionUsage) can
// stand between the two parts; PrintUsage joins the three in this order.
constexpr std::string_view kUsageCommands =
    "usage: brenmar-cli COMMAND [ARGS]\n"
    "  dt1 ADDRESS DATA... [--device N]   print a data set frame (ADDRESS: 8 hex digits, DATA: hex bytes)\n"
    "  rq1 ADDRESS SIZE [--device N]      print a data request frame (SIZE in decimal)\n"
    "  address AREA SLOT BLOCK INDEX OFFSET\n"
    "                                     print a parameter's address and image offset\n"
    "        AREA: system performance part-patch part-rhythm patch rhythm\n"
    "              user-performance user-patch user-rhythm\n"
    "  info FILE                          print an XV data file's kind and program names, or\n"
    "                                     what a .syx file holds for the instrument\n"
    "  convert IN OUT [--force] [--device N]\n"
    "                                     turn an XV data file into a .syx file (one data set\n"
    "                                     per block) or a .syx file into the XV data file kind\n"
    "                                     OUT's extension names\n"
    "  ports                              list the MIDI ports, \"in  NAME\" and \"out NAME\"\n"
    "  identify [--in NAME] [--out NAME]  ask the instrument who it is and print the answer\n"
    "  find [--timeout MS]                look for the instrument on every pair of ports: the\n"
    "                                     identity request goes out on one output at a time,\n"
    "                                     and each input that answers is paired with it;\n"
    "                                     prints \"In NAME / Out NAME / Device ID N\" lines\n"
    "  receive WHAT [-o FILE] [--force] [--in NAME] [--out NAME]\n"
    "                                     fetch from the instrument and save an XV data file\n"
    "        WHAT: performance-bank (.xbp) patch-bank (.xbt) rhythm-bank (.xbr)\n"
    "              all-user (.xv5) system (.xvs, with the scale tunes)\n"
    "        FILE defaults to WHAT.EXT here; an existing file is kept unless --force\n"
    "  transmit FILE [--no-verify] [--in NAME] [--out NAME]\n"
    "                                     send a user data or user bank file (.xv5 .xbp .xbt\n"
    "                                     .xbr) to the instrument's user memory, or a .syx\n"
    "                                     file's data sets for the instrument as they are;\n"
    "                                     every block is then read back and what did not\n"
    "                                     take is sent again (--no-verify: not read back, so\n"
    "                                     a data set lost on the way goes unnoticed)\n"
    "  get PATH... [--json] [--in NAME] [--out NAME]\n"
    "                                     read parameters from the instrument and print\n"
    "                                     \"PATH = VALUE (TEXT)\" lines (a name: PATH = \"NAME\");\n"
    "                                     --json prints [{\"path\", \"value\", \"text\"}, ...]\n"
    "  set PATH VALUE [PATH VALUE...] [--verify] [--in NAME] [--out NAME]\n"
    "                                     send parameters to the instrument, one data set\n"
    "                                     each, and print \"PATH = TEXT\" lines; nothing is\n"
    "                                     sent unless every pair holds. VALUE is the text the\n"
    "                                     windows show (\"-6 dB\", \"L64\", \"ON\"), #N the\n"
    "                                     stored value N (as get prints it first), a plain\n"
    "                                     number only for values without a text of their own;\n"
    "                                     a name is its text of up to 12 characters.\n"
    "                                     --verify reads every parameter back\n"
    "        PATH: system.tuning.tune, part5.patch.tone2.tvf.frequency,\n"
    "              user-patch12.name, patch.mfx.type ... (an effect row's path follows the\n"
    "              type its block has on the instrument, or that an earlier pair sets)\n"
    "  --device N sets the device id (decimal 0..127, default 16)\n"
    "  --in NAME / --out NAME pick the first port whose name contains NAME (default: the\n"
    "        built-in Virtual XV-5080)\n"
    "  --fill zero|factory|random[:SEED]|FILE  (receive, transmit, get, set) first fill the built-in\n"
    "        instrument's memory, which starts empty in every brenmar-cli run\n"
    "  --gap MS    (receive, transmit) least pause between SysEx frames instead of the\n"
    "        port's own pacing (MIDI ports: cable time + 20 ms); 0 for links without a cable\n"
    "  --timeout MS  (receive, transmit, find, get, set) the longest wait for one reply (default\n"
    "        2000); a request without answer is asked twice more before the transfer stops\n"
    "  params [PREFIX] [--json]           list the parameters under a path prefix (default:\n"
    "                                     system, performance, part1, patch, rhythm): path,\n"
    "                                     address, bytes, range and the texts of the lowest,\n"
    "                                     middle and highest value, or the value's syntax; an\n"
    "                                     effect block (patch.mfx) adds the rows of every type\n"
    "  show FILE [PROGRAM] [--json] [--home DIR]\n"
    "                                     print every parameter an XV data file or .syx file\n"
    "                                     holds as \"path = text\"; PROGRAM narrows to the paths\n"
    "                                     under it (user-patch12, user-performance3, patch,\n"
    "                                     part5); a value out of its range shows as\n"
    "                                     \"130 (out of range 0..127)\"\n"
    "  diff A B [PROGRAM] [--json] [--home DIR]\n"
    "                                     print what differs between two files over what both\n"
    "                                     hold, \"  path: textA -> textB\" under a heading per\n"
    "                                     program; exit 0 when nothing differs, 1 when\n"
    "                                     something does, 2 on trouble\n"
    "        Paths count parts 1..32, tones 1..4, MIDI channels 1..16, user programs from 1\n"
    "        (user-patch1..128, user-performance1..64, user-rhythm1..4), rhythm keys and\n"
    "        S-Keys by key number 21..108 (rhythm.key60, patch.s-key60)\n";
// After the collection's lines.
constexpr std::string_view kUsageEnd =
    "  --json      (params, show, diff, get) print a JSON array instead of lines\n"
    "  --home DIR  (show, diff, get, set) the data folder whose wave and sample names go\n"
    "        with wave numbers (default: the names built into the program)\n"
    "  -h, --help / -v, --version  print this or the version and exit\n"
    "  Progress goes to stderr; Ctrl-C stops a transfer (exit 130, no file written).\n"
    "\n"
    "Backing up the instrument's user memory and putting it back:\n"
    "  brenmar-cli receive all-user --in XV --out XV -o backup.xv5\n"
    "  brenmar-cli transmit backup.xv5 --in XV --out XV\n";

// Help sends this to out; a usage error sends the same text to err through Usage.
void PrintUsage(std::ostream& stream) { stream << kUsageCommands << kCollectionUsage << kUsageEnd; }

// Every usage error goes through here: an optional "brenmar-cli: problem" line, then the full
// usage text, then exit status 2. With an empty problem, as for an empty command line, only the
// usage text is printed.
int Usage(std::ostream& err, std::string_view problem = {}) {
  if (!problem.empty()) err << "brenmar-cli: " << problem << "\n";
  PrintUsage(err);
  return 2;
}

// The whole text must be consumed, so "12x" and "" both fail. std::from_chars takes a leading
// minus but not a plus, so "-5" parses to -5 and "+5" fails. A value too large for int also fails.
// Callers check the range themselves.
std::optional<int> ParseDecimal(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The address must be exactly 8 characters, read as 4 two-digit hex pairs through ParseHexByte.
// Each byte must be at most 0x7F because SysEx address bytes are 7-bit. For example, "10007F00"
// parses, but "10008000" fails on its third pair.
std::optional<Address> ParseAddress(std::string_view text) {
  if (text.size() != 8) return std::nullopt;
  Address address{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto byte = ParseHexByte(text.substr(2 * i, 2));
    if (!byte || *byte > 0x7F) return std::nullopt;
    address[i] = *byte;
  }
  return address;
}

// Splits off "--device N" wherever it stands.
struct Options {
  // Every word that is neither an option nor an option's value, in command-line order.
  // positional[0] is the command name. Single-dash words other than -o land here too.
  std::vector<std::string> positional;
  // Replaced by --device after its 0..127 check.
  Byte deviceId = kDefaultDeviceId;
  std::string inPort;
  std::string outPort;
  std::string outputFile;
  bool force = false;
  // transmit reads back unless told --no-verify; the flag given, for the refusal elsewhere.
  std::optional<bool> verify;
  // The exact flag as typed, either "--verify" or "--no-verify", so that refusal messages can name
  // it.
  std::string verifyFlag;
  // Kept as raw text; it is not interpreted here.
  std::string fill;
  // nullopt means the flag was not given, and the transfer side picks its own pacing or wait.
  std::optional<int> gapMs;
  std::optional<int> timeoutMs;
  // Options that only receive and transmit take, for the refusal of the others.
  std::vector<std::string> transferOnly;
  // --json and --home, which only params, show, diff, get and set take.
  FileViewOptions fileView;
  // The --json and --home flags in the order given. Commands other than params, show, diff, get
  // and set name the first of them when they refuse.
  std::vector<std::string> fileViewOnly;
  // When this is non-empty, parsing stopped at the first bad option, and the other fields hold
  // only what came before it.
  std::string error;
};

// Parses in a single pass. An option that takes a value consumes the next word by advancing i. A
// repeated option keeps its last value, but the flag is pushed again into transferOnly or
// fileViewOnly. Example: {"dt1","10000000","--device","17","01"} yields positional
// {"dt1","10000000","01"} and deviceId 17.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--device") {
      // A missing value or a non-decimal value becomes nullopt and fails the same check as a value
      // out of range.
      const auto id = i + 1 < args.size() ? ParseDecimal(args[i + 1]) : std::nullopt;
      if (!id || *id < 0 || *id > 127) {
        options.error = "--device needs a decimal number from 0 to 127";
        return options;
      }
      options.deviceId = static_cast<Byte>(*id);
      ++i;
    } else if (args[i] == "--in" || args[i] == "--out") {
      if (i + 1 >= args.size()) {
        options.error = args[i] + " needs a port name";
        return options;
      }
      (args[i] == "--in" ? options.inPort : options.outPort) = args[i + 1];
      ++i;
    } else if (args[i] == "-o" || args[i] == "--fill") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        options.error = args[i] + (args[i] == "-o" ? " needs a file name" : " needs zero, factory, random[:SEED] or a file");
        return options;
      }
      (args[i] == "-o" ? options.outputFile : options.fill) = args[i + 1];
      // Recorded so that commands which do not take this flag can refuse it by name.
      options.transferOnly.push_back(args[i]);
      ++i;
    } else if (args[i] == "--gap" || args[i] == "--timeout") {
      // value_or(-1) turns a missing or non-numeric value into a value that fails the range check.
      // --gap may be 0 but --timeout must be at least 1, so "--gap 0" passes and "--timeout 0"
      // fails. Both are capped at 60000.
      const int ms = i + 1 < args.size() ? ParseDecimal(args[i + 1]).value_or(-1) : -1;
      const int least = args[i] == "--gap" ? 0 : 1;
      if (ms < least || ms > 60'000) {
        options.error = args[i] + " needs milliseconds from " + std::to_string(least) + " to 60000";
        return options;
      }
      (args[i] == "--gap" ? options.gapMs : options.timeoutMs) = ms;
      options.transferOnly.push_back(args[i]);
      ++i;
    } else if (args[i] == "--json") {
      options.fileView.json = true;
      options.fileViewOnly.push_back(args[i]);
    } else if (args[i] == "--home") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        options.error = "--home needs a folder";
        return options;
      }
      // args[++i] both reads the folder and skips past it.
      options.fileView.home = args[++i];
      options.fileViewOnly.push_back("--home");
    } else if (args[i] == "--force") {
      options.force = true;
      options.transferOnly.push_back(args[i]);
    } else if (args[i] == "--verify" || args[i] == "--no-verify") {
      // Both flags set verify, and the later one wins: "--verify" gives true and "--no-verify"
      // gives false.
      options.verify = args[i] == "--verify";
      options.verifyFlag = args[i];
      options.transferOnly.push_back(args[i]);
    } else if (args[i].starts_with("--")) {
      options.error = "unknown option " + args[i];
      return options;
    } else {
      options.positional.push_back(args[i]);
    }
  }
  return options;
}

// positional holds "dt1", the address, and one or more data bytes. A word that is not hex is a
// usage error (2), while a valid hex byte above 7F is a plain failure (1). For example, "dt1
// 10000000 01 7F" builds a frame carrying the two bytes 01 7F.
int CommandDT1(const Options& options, std::ostream& out, std::ostream& err) {
  const auto& p = options.positional;
  if (p.size() < 3) return Usage(err, "dt1 needs an address and at least one data byte");
  const auto address = ParseAddress(p[1]);
  if (!address) return Usage(err, "the address must be 8 hex digits, each byte 00..7F: " + p[1]);
  Bytes data;
  for (std::size_t i = 2; i < p.size(); ++i) {
    const auto byte = ParseHexByte(p[i]);
    if (!byte) return Usage(err, "not a hex byte: " + p[i]);
    if (*byte > 0x7F) {
      err << "brenmar-cli: data byte " << p[i] << " is above 7F; SysEx data bytes are 7-bit\n";
      return 1;
    }
    data.push_back(*byte);
  }
  // The frame is printed on one line as space-separated hex.
  out << FormatHexSpaced(*BuildDT1(options.deviceId, *address, data)) << "\n";
  return 0;
}

// Takes exactly an address and a decimal size. 1 << 28 is 268435456, so the largest accepted size
// is 268435455; BlockSizeBytes turns the count into the request's size bytes.
int CommandRQ1(const Options& options, std::ostream& out, std::ostream& err) {
  const auto& p = options.positional;
  if (p.size() != 3) return Usage(err, "rq1 needs an address and a size");
  const auto address = ParseAddress(p[1]);
  if (!address) return Usage(err, "the address must be 8 hex digits, each byte 00..7F: " + p[1]);
  const auto size = ParseDecimal(p[2]);
  if (!size || *size < 1 || *size >= (1 << 28)) return Usage(err, "the size must be a decimal number from 1 to 268435455");
  out << FormatHexSpaced(*BuildRQ1(options.deviceId, *address, BlockSizeBytes(static_cast<std::size_t>(*size)))) << "\n";
  return 0;
}

// Prints where a parameter lives, both as a SysEx address and as an offset into the buff or user
// image.
int CommandAddress(const Options& options, std::ostream& out, std::ostream& err) {
  const auto& p = options.positional;
  if (p.size() != 6) return Usage(err, "address needs AREA SLOT BLOCK INDEX OFFSET");
  // part-patch and part-rhythm are the 32 performance parts; patch and rhythm the Patch-mode slot.
  static const std::map<std::string, std::pair<Area, std::optional<int>>> kAreas = {
      {"system", {Area::System, 0}},
      {"performance", {Area::Performance, 0}},
      {"part-patch", {Area::Patch, std::nullopt}},
      {"part-rhythm", {Area::Rhythm, std::nullopt}},
      {"patch", {Area::Patch, kPatchModeSlot}},
      {"rhythm", {Area::Rhythm, kPatchModeSlot}},
      {"user-performance", {Area::UserPerformance, std::nullopt}},
      {"user-patch", {Area::UserPatch, std::nullopt}},
      {"user-rhythm", {Area::UserRhythm, std::nullopt}},
  };
  // Each area name in the table maps to its Area and, for some names, a fixed slot. For "system"
  // and "performance" the slot is fixed at 0, and for "patch" and "rhythm" it is kPatchModeSlot.
  // In those four cases the SLOT argument must still be a decimal number but is not used.
  const auto area = kAreas.find(p[1]);
  if (area == kAreas.end()) return Usage(err, "unknown area " + p[1]);
  const auto slot = ParseDecimal(p[2]);
  const auto block = ParseDecimal(p[3]);
  const auto index = ParseDecimal(p[4]);
  const auto offset = ParseDecimal(p[5]);
  // All four numbers must parse even when the slot comes from the table.
  if (!slot || !block || !index || !offset) return Usage(err, "SLOT, BLOCK, INDEX and OFFSET are decimal numbers");
  // A fixed slot from the table takes precedence over the typed SLOT.
  BlockRef ref{area->second.first, area->second.second.value_or(*slot), *block, *index};
  // Checked before ValidateBlockRef so that a bad part number gets its own message. Only the part-
  // areas use the typed slot as a part number.
  if (area->first.starts_with("part-") && (*slot < 0 || *slot >= kPartCount)) {
    err << "brenmar-cli: the part must be 0..31\n";
    return 1;
  }
  if (const std::string problem = ValidateBlockRef(ref); !problem.empty()) {
    err << "brenmar-cli: " << problem << "\n";
    return 1;
  }
  const int size = BlockOf(ref).size;
  // The offset must lie in 0..size-1 of the chosen block.
  if (*offset < 0 || *offset >= size) {
    err << "brenmar-cli: offset " << *offset << " is outside the block of " << size << " bytes\n";
    return 1;
  }
  const Address address = ParamAddress(ref, *offset);
  out << "address " << FormatHexSpaced(address) << "\n";
  out << "image " << (ImageFor(ref.area) == ImageKind::Buff ? "buff " : "user ") << ImageOffset(ref, *offset) << "\n";
  return 0;
}

// What a .syx file would fill: its summary and, unit by unit, the name it gives.
int SyxInfo(const std::string& file, std::ostream& out, std::ostream& err) {
  // The file is read with kMaxSyxLength as the limit, and the read's own error text is reported as
  // it comes.
  const ReadResult read = ReadWholeFile(file, kMaxSyxLength);
  if (!read.bytes) {
    err << "brenmar-cli: " << file << ": " << read.error << "\n";
    return 1;
  }
  // Starts from a fresh MemoryImages. ApplySyx stores the file's data sets into it, and the
  // program names below are read back out of it.
  MemoryImages images;
  const SyxLoadResult load = ApplySyx(*read.bytes, images);
  if (!load.loaded) {
    err << "brenmar-cli: " << file << ": " << load.error << "\n";
    return 1;
  }
  out << "SysEx File\n" << load.Summary() << "\n";
  // Units in memory order, each once, with its name where its common block came.
  std::vector<BlockRef> units;
  // Each data set is reduced to its unit: the common block of its area and slot. The find keeps
  // only the first occurrence, so many blocks of one program give one line. Data sets whose
  // address does not resolve are skipped.
  for (const SyxDataSet& set : load.contents.dataSets) {
    const auto location = ResolveAddress(set.address);
    if (!location) continue;
    const BlockRef unit{location->ref.area, location->ref.slot, kBlockCommon, 0};
    if (std::find(units.begin(), units.end(), unit) == units.end()) units.push_back(unit);
  }
  // Sorts by the Area's numeric value, then by slot, so kPatchModeSlot sorts at its numeric place
  // among the slots.
  std::sort(units.begin(), units.end(), [](const BlockRef& a, const BlockRef& b) {
    return std::pair(static_cast<int>(a.area), a.slot) < std::pair(static_cast<int>(b.area), b.slot);
  });
  for (const BlockRef& unit : units) {
    const AreaDef& area = AreaInfo(unit.area);
    out << area.name;
    // Slots are shown 1-based, so slot 0 prints as 1. Areas with a single slot print no number.
    if (area.slotCount > 1) out << ' ' << (unit.slot == kPatchModeSlot ? std::string("(Patch mode)") : std::to_string(unit.slot + 1));
    if (unit.area != Area::System) {
      // The name is the first 12 bytes of the unit's common block, taken from the images after the
      // file was applied.
      const Bytes raw = GetBlockBytes(images, unit, 0, 12);
      std::string name(raw.begin(), raw.end());
      // find_last_not_of returns npos for an all-space name; npos + 1 wraps to 0, so erase clears
      // the name. For example, "Piano       " becomes "Piano".
      name.erase(name.find_last_not_of(' ') + 1);
      out << ": " << name;
    }
    out << "\n";
  }
  return 0;
}

// Between an XV data file and a .syx file, either way. The kind of an XV file written from a
// .syx file is named by its extension.
int CommandConvert(const Options& options, std::ostream& out, std::ostream& err) {
  // Needs exactly an input and an output path.
  const auto& p = options.positional;
  if (p.size() != 3) return Usage(err, "convert needs an input and an output file");
  // --force is the only transfer option convert takes. --json and --home were already refused in
  // RunCli before convert is reached.
  for (const std::string& option : options.transferOnly) {
    if (option != "--force") return Usage(err, option + " is for receive and transmit");
  }
  const std::filesystem::path in = p[1];
  const std::filesystem::path outPath = p[2];
  // Exactly one of the two paths must be a .syx path; two .syx paths, or none, is a usage error.
  if (IsSyxPath(in) == IsSyxPath(outPath)) return Usage(err, "convert turns an XV data file into a .syx file or back");
  std::error_code ec;
  // The error_code form of exists does not throw. When the check itself fails, it returns false
  // and the conversion goes ahead.
  if (!options.force && std::filesystem::exists(outPath, ec)) {
    err << "brenmar-cli: " << p[2] << " exists; --force replaces it\n";
    return 1;
  }
  // The input's kind is not known yet, so the read limit is the larger of the two maxima.
  const ReadResult read = ReadWholeFile(in, std::max(kMaxSyxLength, LongestDataFile()));
  if (!read.bytes) {
    err << "brenmar-cli: " << p[1] << ": " << read.error << "\n";
    return 1;
  }
  if (IsSyxPath(outPath)) {
    // The kind of an XV data file is recognised by its byte length alone. On top of that, every
    // byte must be 7-bit.
    const FileKind* kind = FileKindByLength(read.bytes->size());
    if (!kind || !AllSevenBit(*read.bytes)) {
      err << "brenmar-cli: " << p[1] << ": no XV data file\n";
      return 1;
    }
    // The kind's frames are built with the --device id and concatenated in order into a single
    // file.
    const auto frames = SyxFramesOfKind(kind->id, *read.bytes, options.deviceId);
    Bytes file;
    for (const Bytes& frame : *frames) file.insert(file.end(), frame.begin(), frame.end());
    // A non-empty result from WriteFileAtomically is the problem text to report.
    if (const std::string problem = WriteFileAtomically(outPath, file); !problem.empty()) {
      err << "brenmar-cli: " << p[2] << ": " << problem << "\n";
      return 1;
    }
    out << p[2] << ": " << frames->size() << " data sets (" << kind->name << ")\n";
    return 0;
  }
  // extension() includes the dot, and substr(1) drops it, so ".xbp" becomes "xbp". A bare "." or
  // no extension at all gives no kind.
  const std::string extension = outPath.extension().string();
  const FileKind* kind = extension.size() > 1 ? FileKindByExtension(extension.substr(1)) : nullptr;
  if (!kind) return Usage(err, "the output's extension names no XV data file kind: " + p[2]);
  MemoryImages images;
  const SyxLoadResult load = ApplySyx(*read.bytes, images);
  if (!load.loaded) {
    err << "brenmar-cli: " << p[1] << ": " << load.error << "\n";
    return 1;
  }
  // A single patch or rhythm set is the Patch-mode one, as a .syx written for one addresses it.
  const EditContext context = StandaloneContext(kind->id);
  // The slice is the image and byte range that this kind of file covers in that context.
  const auto slice = SliceFor(kind->id, context);
  bool inside = false;
  // A data set counts when the image offset of its first byte falls inside the slice. Data sets
  // aimed at the other image, or at addresses that do not resolve, are skipped.
  for (const SyxDataSet& set : load.contents.dataSets) {
    const auto location = ResolveAddress(set.address);
    if (!location || ImageFor(location->ref.area) != slice->image) continue;
    const std::size_t at = ImageOffset(location->ref, location->offset);
    inside = inside || (at >= slice->offset && at < slice->offset + slice->length);
  }
  // A .syx file with no data set starting inside the slice is refused instead of being saved as a
  // file of unchanged image contents.
  if (!inside) {
    err << "brenmar-cli: " << p[1] << " holds nothing of a " << kind->name << "\n";
    return 1;
  }
  // The file is saved from the images as ApplySyx filled them, through the same context that chose
  // the slice.
  if (const std::string problem = SaveDataFile(outPath, kind->id, images, context); !problem.empty()) {
    err << "brenmar-cli: " << p[2] << ": " << problem << "\n";
    return 1;
  }
  out << p[2] << ": " << kind->name << " from " << load.Summary() << "\n";
  return 0;
}

// A .syx path goes to SyxInfo. Any other file must have the length of a known kind and hold only
// 7-bit bytes before its program names are listed.
int CommandInfo(const Options& options, std::ostream& out, std::ostream& err) {
  const auto& p = options.positional;
  if (p.size() != 2) return Usage(err, "info needs one file");
  if (IsSyxPath(p[1])) return SyxInfo(p[1], out, err);
  const ReadResult read = ReadWholeFile(p[1], LongestDataFile());
  if (!read.bytes) {
    err << "brenmar-cli: " << p[1] << ": " << read.error << "\n";
    return 1;
  }
  const FileKind* kind = FileKindByLength(read.bytes->size());
  if (!kind) {
    err << "brenmar-cli: " << p[1] << ": a file of " << read.bytes->size() << " bytes is no XV data file\n";
    return 1;
  }
  if (!AllSevenBit(*read.bytes)) {
    err << "brenmar-cli: " << p[1] << ": it holds bytes above 127, so it is no XV data file\n";
    return 1;
  }
  out << kind->name << "\n";
  const auto groups = DataFileProgramNames(kind->id, *read.bytes);
  for (const ProgramNameGroup& group : groups) {
    // Group titles are printed only when there is more than one group.
    if (groups.size() > 1) out << group.title << ":\n";
    for (std::size_t i = 0; i < group.names.size(); ++i) {
      std::string name = group.names[i];
      name.erase(name.find_last_not_of(' ') + 1);
      char number[24];
      // Numbers are 1-based and zero-padded to three digits, so i = 0 prints "001". A count past
      // 999 simply prints wider.
      std::snprintf(number, sizeof number, "%03zu", i + 1);
      out << number << ' ' << name << "\n";
    }
  }
  return 0;
}

// params, show and diff: files and the catalogue, no port.
int FileViewCommand(const Options& options, std::ostream& out, std::ostream& err) {
  // Reached only for params, show and diff, so the last branch handles diff.
  const auto& p = options.positional;
  if (!options.transferOnly.empty()) return Usage(err, options.transferOnly.front() + " is for receive and transmit");
  if (p[0] == "params") {
    if (p.size() > 2) return Usage(err, "params takes at most one PREFIX");
    // Of the two file-view flags, params takes only --json.
    if (options.fileView.home) return Usage(err, "--home is for show and diff");
    return CommandParams(p.size() == 2 ? p[1] : "", options.fileView, out, err);
  }
  if (p[0] == "show") {
    if (p.size() < 2 || p.size() > 3) return Usage(err, "show needs a FILE and at most one PROGRAM");
    return CommandShow(p[1], p.size() == 3 ? p[2] : "", options.fileView, out, err);
  }
  if (p.size() < 3 || p.size() > 4) return Usage(err, "diff needs two files and at most one PROGRAM");
  return CommandDiff(p[1], p[2], p.size() == 4 ? p[3] : "", options.fileView, out, err);
}

// Copies the parsed options into TransferOptions. verify defaults to true when neither flag was
// given. file holds the -o value; TransmitCommand replaces it with its FILE argument.
TransferOptions TransferOptionsOf(const Options& options) {
  TransferOptions transfer;
  transfer.file = options.outputFile;
  transfer.force = options.force;
  transfer.inPort = options.inPort;
  transfer.outPort = options.outPort;
  transfer.fill = options.fill;
  transfer.gapMs = options.gapMs;
  transfer.timeoutMs = options.timeoutMs;
  transfer.verify = options.verify.value_or(true);
  transfer.deviceId = options.deviceId;
  return transfer;
}

// receive refuses both --verify and --no-verify.
int ReceiveCommand(const Options& options, std::ostream& err, const CliContext& context) {
  const auto& p = options.positional;
  if (p.size() != 2) return Usage(err, "receive needs one WHAT: performance-bank, patch-bank, rhythm-bank, all-user or system");
  const ReceiveTarget* target = FindReceiveTarget(p[1]);
  if (!target) return Usage(err, "cannot receive " + p[1] + "; WHAT is performance-bank, patch-bank, rhythm-bank, all-user or system");
  if (options.verify) return Usage(err, options.verifyFlag + " is for transmit; a receive is checked as it goes");
  return CommandReceive(*target, TransferOptionsOf(options), err, context);
}

int TransmitCommand(const Options& options, std::ostream& err, const CliContext& context) {
  const auto& p = options.positional;
  if (p.size() != 2) return Usage(err, "transmit needs one file");
  if (!options.outputFile.empty()) return Usage(err, "transmit takes no -o");
  // --timeout is refused only together with --no-verify. With --verify, or with neither flag, it
  // is accepted.
  if (options.timeoutMs && !options.verify.value_or(true)) {
    return Usage(err, "transmit waits for no reply with --no-verify, so it takes no --timeout");
  }
  TransferOptions transfer = TransferOptionsOf(options);
  transfer.file = p[1];
  return CommandTransmit(transfer, err, context);
}

// get and set talk to the instrument as receive does: they take its port, fill and time-out
// options, set its --verify.
int LiveCommand(const Options& options, std::ostream& out, std::ostream& err, const CliContext& context) {
  // p[0] is either "get" or "set", as RunCli dispatches here only for those two.
  const auto& p = options.positional;
  const bool set = p[0] == "set";
  for (const std::string& option : options.transferOnly) {
    // ends_with("verify") catches both --verify and --no-verify, which set accepts and get
    // refuses. -o and --force are refused for both commands.
    if (option == "-o" || option == "--force" || (option.ends_with("verify") && !set)) {
      return Usage(err, option + " is not for " + p[0]);
    }
  }
  if (options.fileView.json && set) return Usage(err, "--json is for get");
  TransferOptions transfer = TransferOptionsOf(options);
  // The --home folder travels with the transfer. json is cleared in this copy and passed to
  // CommandGet as a separate argument.
  transfer.names = options.fileView;
  transfer.names.json = false;
  const std::vector<std::string> rest(p.begin() + 1, p.end());
  if (!set) {
    if (rest.empty()) return Usage(err, "get needs at least one PATH");
    return CommandGet(rest, transfer, options.fileView.json, out, err, context);
  }
  // PATH and VALUE come in pairs, so the word count after "set" must be even and non-zero.
  if (rest.empty() || rest.size() % 2 != 0) return Usage(err, "set needs PATH VALUE pairs");
  // Unlike transmit, set does not read back unless --verify is given.
  return CommandSet(rest, transfer, options.verify.value_or(false), out, err, context);
}

}  // namespace

// Runs with a default-constructed CliContext.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCli(args, out, err, CliContext{});
}

// help and version are answered before ParseOptions, which would refuse "--help" as an unknown
// option. help is checked first, so it wins when both are asked for.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const CliContext& context) {
  if (args.empty()) return Usage(err);
  if (args[0] == "help" || FindInfoRequest(args) == InfoRequest::Help) {
    PrintUsage(out);
    return 0;
  }
  if (FindInfoRequest(args) == InfoRequest::Version) {
    out << VersionLine("brenmar-cli");
    return 0;
  }
  // Collection commands receive the raw arguments and never pass through ParseOptions or the
  // option refusals below.
  if (IsCollectionCommand(args)) return CommandCollection(args, out, err, context);
  const Options options = ParseOptions(args);
  if (!options.error.empty()) return Usage(err, options.error);
  // A command line of options only, with no command word, is a usage error.
  if (options.positional.empty()) return Usage(err);
  const std::string& command = options.positional[0];
  // params, show and diff, and then get and set, are dispatched before the fileViewOnly check,
  // because they accept --json and --home. Every later command refuses those two flags.
  if (command == "params" || command == "show" || command == "diff") return FileViewCommand(options, out, err);
  if (command == "get" || command == "set") return LiveCommand(options, out, err, context);
  if (!options.fileViewOnly.empty()) return Usage(err, options.fileViewOnly.front() + " is for params, show and diff");
  if (command == "receive") return ReceiveCommand(options, err, context);
  if (command == "transmit") return TransmitCommand(options, err, context);
  if (command == "convert") return CommandConvert(options, out, err);
  // Of the transfer options, find accepts only --timeout, and it takes no positional word after
  // its name.
  if (command == "find") {
    if (options.positional.size() != 1) return Usage(err, "find takes only --timeout");
    for (const std::string& option : options.transferOnly) {
      if (option != "--timeout") return Usage(err, option + " is for receive and transmit");
    }
    return CommandFind(options.timeoutMs, out, err, context);
  }
  // The remaining commands accept none of the transfer options.
  if (!options.transferOnly.empty()) return Usage(err, options.transferOnly.front() + " is for receive and transmit");
  if (command == "dt1") return CommandDT1(options, out, err);
  if (command == "rq1") return CommandRQ1(options, out, err);
  if (command == "address") return CommandAddress(options, out, err);
  if (command == "info") return CommandInfo(options, out, err);
  // --in, --out and --device are not recorded in transferOnly, so ports accepts them and ignores
  // them. identify uses only --in and --out.
  if (command == "ports") {
    if (options.positional.size() != 1) return Usage(err, "ports takes no arguments");
    return CommandPorts(out, err);
  }
  if (command == "identify") {
    if (options.positional.size() != 1) return Usage(err, "identify takes only --in and --out");
    return CommandIdentify(options.inPort, options.outPort, out, err);
  }
  return Usage(err, "unknown command " + command);
}

}  // namespace brenmar
