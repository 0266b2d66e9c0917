/*
 * Runs the collection subcommands of brenmar-cli against the collection database in the data
 * folder, writing results to `out` and problems to `err`. CommandCollection parses every argument
 * into a CollectionArgs, checks each given option against the subcommand's list in kAllowed, and
 * hands the parsed arguments to one command function. Each command opens the database through
 * OpenCollection, which also refills a database that had to be made anew. Search and export build
 * the same SoundQuery from the filters and read its rows page by page. Import steps a
 * CollectionImport a file at a time, handling events and checking for Ctrl-C between steps.
 */
#include "app/cli_collection.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>

#include "app/cli_params.h"
#include "app/cli_progress.h"
#include "app/cli_ports.h"
#include "app/interrupt_watch.h"
#include "core/collection/collection.h"
#include "core/editing/value_tables.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/files/data_folder.h"
#include "core/files/library_files.h"
#include "core/files/syx_files.h"
#include "core/link/sysex.h"
#include "core/memory/address_map.h"

namespace brenmar {

namespace {

namespace fs = std::filesystem;

// A .syx file of the collection's patches fills the user patches from 1: no more than there are.
constexpr int kUserPatchCount = 128;
// Rows asked of the database at a time.
constexpr int kPageRows = 500;

// Options that take a value.
const std::set<std::string, std::less<>> kValueOptions = {"--home", "--kind", "--tag", "--board", "--category", "-o",
                                                          "--limit"};
// Flags take no value; "--favorites" is accepted as a second spelling and is stored as
// "--favourites" once parsed.
const std::set<std::string, std::less<>> kFlagOptions = {"--json", "--favourites", "--favorites", "--dupes",
                                                         "--remove", "--force"};

// Which options each subcommand takes.
const std::map<std::string, std::set<std::string, std::less<>>, std::less<>> kAllowed = {
    {"import", {"--home"}},
    {"search", {"--home", "--json", "--kind", "--tag", "--board", "--category", "--favourites", "--dupes", "--limit"}},
    {"export", {"--home", "--kind", "--tag", "--board", "--category", "--favourites", "--dupes", "-o", "--force"}},
    {"tag", {"--home", "--remove"}},
    {"note", {"--home"}},
    {"favourite", {"--home", "--remove"}},
    {"dupes", {"--home", "--json"}},
};

// The parsed command line; when `error` is set, parsing stopped at that problem and the other
// fields are only partly filled.
struct CollectionArgs {
  // positional[0] is the subcommand and the words after it are its arguments.
  std::vector<std::string> positional;  // after "collection"
  std::optional<std::string> home;
  std::optional<SoundKind> kind;
  std::string tag;
  std::string board;
  std::optional<int> category;
  std::string output;
  std::optional<int> limit;
  bool json = false;
  bool favourites = false;
  bool dupes = false;
  bool remove = false;
  bool force = false;
  // Checked against kAllowed after parsing; because aliases are stored under one name,
  // "--favorites" is allowed wherever "--favourites" is.
  std::vector<std::string> given;  // every option, "--favorites" spelt "--favourites"
  // Empty means the arguments parsed; otherwise it holds the text printed before the usage.
  std::string error;
};

// The whole text must be a number: "12x", "" and values too large for an int give nullopt, since
// from_chars reports an error or stops short.
std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Sound ids start at 1, so "0" and "-3" are refused just like text that is not a number.
std::optional<std::int64_t> ParseId(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

// A patch category by number (1..38) or by name, case and blanks ignored ("soft pad", "Hit-Stab").
std::optional<int> PatchCategoryOf(std::string_view text) {
  // A number in 1..38 wins; other text, "40" included, is then compared with the category names.
  if (const auto number = ParseNumber(text); number && *number >= 1 && *number <= 38) return number;
  // Drops blanks and hyphens and lowers the case, so "Hit-Stab" and "hit stab" both become
  // "hitstab".
  const auto folded = [](std::string_view t) {
    std::string f;
    for (char c : t) {
      if (c != ' ' && c != '-') f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return f;
  };
  // The first of the 38 table names whose folded form matches is taken.
  for (int category = 1; category <= 38; ++category) {
    if (folded(TableText(ValueTable::CategoryTexts, category)) == folded(text)) return category;
  }
  return std::nullopt;
}

// Options may stand anywhere, before or after the subcommand; a value option always takes the next
// argument as its value, even when that argument starts with '-'.
CollectionArgs ParseCollectionArgs(const std::vector<std::string>& args) {
  CollectionArgs parsed;
  bool seenCommand = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (kValueOptions.contains(arg)) {
      // A value option as the last argument is an error rather than being ignored.
      if (i + 1 >= args.size()) {
        parsed.error = arg + " needs a value";
        return parsed;
      }
      const std::string& value = args[++i];
      parsed.given.push_back(arg);
      // A repeated option overwrites the earlier value, and `given` records it twice.
      if (arg == "--home") {
        if (value.empty()) {
          parsed.error = "--home needs a folder";
          return parsed;
        }
        parsed.home = value;
      } else if (arg == "--kind") {
        parsed.kind = SoundKindByName(value);
        if (!parsed.kind) {
          parsed.error = "no kind of sound \"" + value + "\"; K is performance, patch, rhythm-set, rhythm-tone or mfx";
          return parsed;
        }
      } else if (arg == "--tag") {
        // The tag is stored as Trimmed returns it; an empty result is refused.
        parsed.tag = Trimmed(value);
        if (parsed.tag.empty()) {
          parsed.error = "--tag needs a tag";
          return parsed;
        }
      } else if (arg == "--board") {
        parsed.board = value;
      } else if (arg == "--category") {
        parsed.category = PatchCategoryOf(value);
        if (!parsed.category) {
          parsed.error = "no patch category \"" + value + "\"; C is a number 1..38 or a name (\"Soft Pad\")";
          return parsed;
        }
      } else if (arg == "-o") {
        if (value.empty()) {
          parsed.error = "-o needs a file name";
          return parsed;
        }
        parsed.output = value;
      } else {
        parsed.limit = ParseNumber(value);
        if (!parsed.limit || *parsed.limit < 1) {
          parsed.error = "--limit needs a number from 1";
          return parsed;
        }
      }
    } else if (kFlagOptions.contains(arg)) {
      const std::string name = arg == "--favorites" ? "--favourites" : arg;
      parsed.given.push_back(name);
      if (name == "--json") parsed.json = true;
      if (name == "--favourites") parsed.favourites = true;
      if (name == "--dupes") parsed.dupes = true;
      if (name == "--remove") parsed.remove = true;
      if (name == "--force") parsed.force = true;
    } else if (arg.size() > 1 && arg[0] == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]))) {
      parsed.error = "unknown option " + arg + " for collection";
      return parsed;
    } else if (!seenCommand && arg == "collection") {
      seenCommand = true;
    } else {
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

// Every usage problem prints its reason followed by the collection usage and yields exit code 2.
int Usage(std::ostream& err, std::string_view problem) {
  err << "brenmar-cli: " << problem << "\n" << kCollectionUsage;
  return 2;
}

// Joins the words from index `from` with single blanks: {"search", "soft", "pad"} from 1 gives
// "soft pad".
std::string Joined(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

// `textFrom` skips the subcommand so that only the words after it become the search text.
SoundQuery QueryOf(const CollectionArgs& args, std::size_t textFrom) {
  SoundQuery query;
  query.text = Joined(args.positional, textFrom);
  query.kind = args.kind;
  query.tag = args.tag;
  query.board = args.board;
  query.category = args.category;
  query.favouritesOnly = args.favourites;
  query.duplicatesOnly = args.dupes;
  return query;
}

// Every row of a query, page after page, up to `limit` rows.
std::vector<SoundRow> AllRows(Collection& collection, const SoundQuery& query, std::optional<int> limit) {
  std::vector<SoundRow> rows;
  std::optional<PageKey> after;
  // Without a limit, the loop only ends on an empty or short page.
  while (!limit || static_cast<int>(rows.size()) < *limit) {
    const int want = limit ? std::min(kPageRows, *limit - static_cast<int>(rows.size())) : kPageRows;
    std::vector<SoundRow> page = collection.Page(query, after, want);
    if (page.empty()) break;
    after = PageKey{page.back().name, page.back().id};
    // A page shorter than asked means there are no more rows, which saves one further query.
    const bool last = static_cast<int>(page.size()) < want;
    rows.insert(rows.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    if (last) break;
  }
  return rows;
}

// Splits the tags text on ", " and drops empty pieces: "bass, warm" gives {"bass", "warm"}.
std::vector<std::string> SplitTags(const std::string& tags) {
  std::vector<std::string> list;
  std::size_t start = 0;
  while (start < tags.size()) {
    const std::size_t comma = tags.find(", ", start);
    const std::size_t end = comma == std::string::npos ? tags.size() : comma;
    if (end > start) list.push_back(tags.substr(start, end - start));
    // Skips the two-character separator; after the last piece, start passes the end and the loop
    // stops.
    start = end + 2;
  }
  return list;
}

// Only patches have a category, and 0 means none; both cases give an empty text.
std::string CategoryText(const SoundRow& row) {
  if (row.kind != SoundKind::Patch || row.category == 0) return {};
  return TableText(ValueTable::CategoryTexts, row.category);
}

// A JSON array of strings, each one quoted by JsonString.
std::string JsonList(const std::vector<std::string>& items) {
  std::string text = "[";
  for (std::size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + JsonString(items[i]);
  return text + "]";
}

// Splits on single blanks; runs of blanks give no empty words.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t blank = text.find(' ', start);
    const std::size_t end = blank == std::string::npos ? text.size() : blank;
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Tags and boards become JSON arrays and the other text fields become strings; no rows prints
// "[\n]\n".
void PrintRowsJson(const std::vector<SoundRow>& rows, std::ostream& out) {
  out << "[";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SoundRow& r = rows[i];
    out << (i ? ",\n " : "\n ") << "{\"id\": " << r.id << ", \"kind\": " << JsonString(SoundKindName(r.kind))
        << ", \"name\": " << JsonString(r.name) << ", \"category\": " << r.category
        << ", \"categoryText\": " << JsonString(CategoryText(r)) << ", \"tags\": " << JsonList(SplitTags(r.tags))
        << ", \"places\": " << r.places << ", \"names\": " << r.names
        << ", \"favourite\": " << (r.favourite ? "true" : "false") << ", \"boards\": " << JsonList(SplitWords(r.boards))
        << ", \"note\": " << JsonString(r.note) << ", \"seenIn\": " << JsonString(r.seenIn)
        << ", \"firstSeen\": " << r.firstSeen << ", \"lastSeen\": " << r.lastSeen << "}";
  }
  out << "\n]\n";
}

// Pads on the right only and never shortens a text longer than the width.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Aligned columns: id, kind, name, category, tags, places; "-" for an empty field.
void PrintRows(const std::vector<SoundRow>& rows, std::ostream& out) {
  // Widths start at 1 so that a "-" standing for an empty field still fits.
  std::size_t idWidth = 1, kindWidth = 1, nameWidth = 1, categoryWidth = 1, tagsWidth = 1;
  const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
  for (const SoundRow& r : rows) {
    idWidth = std::max(idWidth, std::to_string(r.id).size());
    kindWidth = std::max(kindWidth, SoundKindName(r.kind).size());
    nameWidth = std::max(nameWidth, orDash(r.name).size());
    categoryWidth = std::max(categoryWidth, orDash(CategoryText(r)).size());
    tagsWidth = std::max(tagsWidth, orDash(r.tags).size());
  }
  for (const SoundRow& r : rows) {
    const std::string id = std::to_string(r.id);
    // Ids are right-aligned and the other columns left-aligned: with ids 7 and 123 the width is 3,
    // so 7 prints as "  7".
    out << std::string(idWidth - id.size(), ' ') << id << "  " << Padded(std::string(SoundKindName(r.kind)), kindWidth)
        << "  " << Padded(orDash(r.name), nameWidth) << "  " << Padded(orDash(CategoryText(r)), categoryWidth) << "  "
        << Padded(orDash(r.tags), tagsWidth) << "  " << r.places << (r.places == 1 ? " place" : " places") << "\n";
  }
}

// The collection of the data folder; the reason on `err` when there is none. A damaged
// database that was made anew is filled again from the files the old one was filled from.
std::unique_ptr<Collection> OpenCollection(const CollectionArgs& args, std::ostream& err) {
  // --home, when given, decides the folder; otherwise ResolveDataFolder chooses it.
  const fs::path folder = ResolveDataFolder(args.home);
  if (const std::string problem = EnsureFolder(folder); !problem.empty()) {
    err << "brenmar-cli: " << folder.string() << ": " << problem << "\n";
    return nullptr;
  }
  // The same time is handed to Open and to any rebuild import.
  const std::int64_t now = std::time(nullptr);
  Collection::OpenResult opened = Collection::Open(folder, now);
  // A message may come with an opened collection as a warning, or explain why none opened.
  if (!opened.message.empty()) err << "brenmar-cli: " << opened.message << "\n";
  if (!opened.collection) {
    if (opened.message.empty()) err << "brenmar-cli: the collection in " << folder.string() << " cannot be opened\n";
    return nullptr;
  }
  // A non-empty rebuildFrom means the database was made anew. Running that import to its end
  // before returning lets each command work on a refilled collection.
  if (!opened.rebuildFrom.empty()) {
    CollectionImport rebuild(*opened.collection, opened.rebuildFrom, now);
    while (rebuild.Step()) {
    }
    err << "brenmar-cli: the collection was filled again: " << rebuild.Summary() << "\n";
  }
  return std::move(opened.collection);
}

// Checks both that the text is an id and that the collection has that sound, so the user-data
// commands never act on an unknown id.
std::optional<std::int64_t> SoundIdOf(Collection& collection, const std::string& text, std::ostream& err) {
  const auto id = ParseId(text);
  if (!id) {
    err << "brenmar-cli: no sound id: " << text << " (the first column of collection search)\n";
    return std::nullopt;
  }
  if (!collection.Row(*id)) {
    err << "brenmar-cli: the collection has no sound " << *id << "\n";
    return std::nullopt;
  }
  return id;
}

// The progress of an import on stderr: "12/80 files  PATH" rewritten in place on a terminal,
// otherwise a line at each further tenth, so that a log stays short.
class ImportProgress {
 public:
  // The rewritten line writes to the same stream as the per-tenth lines.
  ImportProgress(std::ostream& err, bool terminal) : err_(err), line_(err), terminal_(terminal) {}

  void Show(int done, int count, const fs::path& path) {
    std::string line = std::to_string(done) + "/" + std::to_string(count) + " files  " + path.string();
    if (!terminal_) {
      // Which tenth has been reached: with 80 files, file 1 gives 0 and is printed because it is
      // the first, file 8 gives 1 and is printed, and file 9 also gives 1 and is skipped. A count
      // of 0 counts as complete.
      const int tenth = count > 0 ? done * 10 / count : 10;
      // The first file is always shown, even though its tenth is 0 and equals the starting value
      // of reported_.
      if (tenth > reported_ || done == 1) {
        reported_ = tenth;
        err_ << line << "\n";
      }
      return;
    }
    line_.Show(std::move(line));
  }

  void End() { line_.End(); }

 private:
  std::ostream& err_;
  RewrittenLine line_;
  bool terminal_;
  int reported_ = 0;
};

// The paths are every positional word after "import", and several may be given.
int ImportCommand(const CollectionArgs& args, std::ostream& out, std::ostream& err, const CliContext& context) {
  if (args.positional.size() < 2) return Usage(err, "collection import needs at least one file or folder");
  std::vector<fs::path> paths(args.positional.begin() + 1, args.positional.end());
  auto collection = OpenCollection(args, err);
  if (!collection) return 1;
  CollectionImport import(*collection, paths, std::time(nullptr));
  // Ctrl-C stops between two files; what was imported stays.
  EnsureApplication application;
  // Set by the interrupt handler and read by the loop, which then stops before the next step.
  bool stopped = false;
  InterruptWatch interrupt([&import, &stopped] {
    stopped = true;
    import.Stop();
  });
  ImportProgress progress(err, context.errIsTerminal);
  while (true) {
    // Events are handled before each step, so the loop notices an interrupt only between two files
    // and never in the middle of one.
    QCoreApplication::processEvents();
    if (stopped) break;
    // Current is null once no file is left. The number shown is the file about to be read, so the
    // first step shows "1/80 files  PATH".
    if (const fs::path* current = import.Current()) progress.Show(import.FilesDone() + 1, import.FileCount(), *current);
    if (!import.Step()) break;
  }
  // Ends the progress line before the summary and failures are written.
  progress.End();
  out << import.Summary() << "\n";
  for (const CollectionImport::Failure& failure : import.Failures()) {
    out << "not read: " << failure.path.string() << ": " << failure.reason << "\n";
  }
  // The summary says where it stopped.
  if (stopped) return 130;
  // Exit 1 when any file could not be read, although the files that were read have been added.
  return import.Failures().empty() ? 0 : 1;
}

// The search text is every word after "search"; finding no rows still returns 0 and prints nothing
// but the empty form.
int SearchCommand(const CollectionArgs& args, std::ostream& out, std::ostream& err) {
  auto collection = OpenCollection(args, err);
  if (!collection) return 1;
  const std::vector<SoundRow> rows = AllRows(*collection, QueryOf(args, 1), args.limit);
  if (args.json) {
    PrintRowsJson(rows, out);
  } else {
    PrintRows(rows, out);
  }
  return 0;
}

// The patches as user patches 1..n: the data sets of a patch bank file holding them (every
// block, whatever each patch's structure, as a file keeps everything), the slots after them
// left out.
Bytes SyxOfUserPatches(const std::vector<Bytes>& patches) {
  MemoryImages images;
  for (std::size_t i = 0; i < patches.size(); ++i) {
    PutImageBytes(images.UserImage, SlotImageOffset(Area::UserPatch, static_cast<int>(i)), patches[i]);
  }
  const auto slice = SliceFor(FileKindId::PatchBank, EditContext{});
  const Bytes bank = GetImageBytes(images.UserImage, slice->offset, slice->length);
  Bytes file;
  for (const SyxDataSet& set : DataSetsOfKind(FileKindId::PatchBank, bank)) {
    const auto location = ResolveAddress(set.address);
    if (!location || location->ref.slot >= static_cast<int>(patches.size())) continue;
    // A set whose frame cannot be built is left out of the file.
    const auto frame = BuildDT1(kDefaultDeviceId, set.address, set.data);
    if (frame) file.insert(file.end(), frame->begin(), frame->end());
  }
  return file;
}

// The extension is lowered so that "X.SYX" counts as ".syx".
std::string LowerExtension(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

// The checks that need no database (output name, extension, existing file, writability) come
// first. Any refusal returns before the file is touched, so nothing is written.
int ExportCommand(const CollectionArgs& args, std::ostream& out, std::ostream& err) {
  if (args.output.empty()) return Usage(err, "collection export needs -o FILE.xpl or -o FILE.syx");
  const fs::path path = args.output;
  const std::string extension = LowerExtension(path);
  const bool syx = extension == ".syx";
  // The library's extension comes from the patch library format.
  if (!syx && extension != "." + std::string(FormatOf(LibraryKind::Patch).extension)) {
    return Usage(err, "collection export writes a patch library (.xpl) or a .syx file, not " + args.output);
  }
  std::error_code ec;
  // An error while checking existence leaves `exists` false, and the export then goes ahead.
  if (!args.force && fs::exists(path, ec)) {
    err << "brenmar-cli: " << args.output << " exists; --force replaces it\n";
    return 1;
  }
  if (const std::string problem = CheckFileWritable(path); !problem.empty()) {
    err << "brenmar-cli: " << args.output << ": " << problem << "\n";
    return 1;
  }
  auto collection = OpenCollection(args, err);
  if (!collection) return 1;
  const SoundQuery query = QueryOf(args, 1);
  const std::int64_t count = collection->Count(query);
  if (count == 0) {
    err << "brenmar-cli: no sound in the collection matches; nothing written\n";
    return 1;
  }
  // When the query is not limited to patches, the patches are counted separately and the
  // difference is the other kinds: 10 found with 8 patches leaves 2 others, so the export is
  // refused.
  if (!query.kind || *query.kind != SoundKind::Patch) {
    SoundQuery patches = query;
    patches.kind = SoundKind::Patch;
    const std::int64_t others = count - collection->Count(patches);
    if (others > 0) {
      err << "brenmar-cli: " << others << " of the " << count << " sounds found "
          << (others == 1 ? "is no patch" : "are no patches") << "; " << (syx ? "a .syx file" : "a patch library")
          << " takes patches only (--kind patch leaves the others out); nothing written\n";
      return 1;
    }
  }
  // A .syx file holds user patches only, so more than 128 matches are refused before anything is
  // read.
  if (syx && count > kUserPatchCount) {
    err << "brenmar-cli: " << count << " patches found; a .syx file fills user patches 1.." << kUserPatchCount
        << ", so it takes " << kUserPatchCount << " at most; nothing written\n";
    return 1;
  }
  std::vector<Bytes> records;
  // Export reads every matching row; it takes no --limit.
  for (const SoundRow& row : AllRows(*collection, query, std::nullopt)) {
    const auto sound = collection->Sound(row.id);
    // Each sound must be a patch of exactly the patch length; a single bad one refuses the whole
    // export.
    if (!sound || sound->kind != SoundKind::Patch || sound->bytes.size() != SoundLength(SoundKind::Patch)) {
      err << "brenmar-cli: sound " << row.id << " could not be read from the collection; nothing written\n";
      return 1;
    }
    records.push_back(sound->bytes);
  }
  // The .syx file is written through WriteFileAtomically, and the library through
  // WriteLibraryFile.
  const std::string problem =
      syx ? WriteFileAtomically(path, SyxOfUserPatches(records)) : WriteLibraryFile(path, LibraryKind::Patch, records);
  if (!problem.empty()) {
    err << "brenmar-cli: " << args.output << ": " << problem << "\n";
    return 1;
  }
  out << args.output << ": " << records.size() << (records.size() == 1 ? " patch" : " patches");
  // Prints "as user patch 1" for one patch, otherwise "as user patches 1-n".
  if (syx) out << " as user patch" << (records.size() == 1 ? " 1" : "es 1-" + std::to_string(records.size()));
  out << "\n";
  return 0;
}

// Handles tag, note and favourite, the only subcommands left after dispatch; word counts are
// checked before the database is opened.
int UserDataCommand(const CollectionArgs& args, std::ostream& out, std::ostream& err) {
  const std::string& sub = args.positional[0];
  const auto& p = args.positional;
  if (sub == "tag" && p.size() != 3) return Usage(err, "collection tag needs an ID and one TAG");
  // All words from the third on form the note, so "note 5 warm and wide" stores "warm and wide",
  // and "" stores an empty note.
  if (sub == "note" && p.size() < 2) return Usage(err, "collection note needs an ID and a TEXT (\"\" clears it)");
  if (sub == "favourite" && p.size() != 2) return Usage(err, "collection favourite needs one ID");
  auto collection = OpenCollection(args, err);
  if (!collection) return 1;
  const auto id = SoundIdOf(*collection, p[1], err);
  if (!id) return 1;
  std::string problem;
  if (sub == "tag") {
    // The tag is the third word as given, with no trimming here.
    problem = args.remove ? collection->RemoveTag(*id, p[2]) : collection->AddTag(*id, p[2]);
  } else if (sub == "note") {
    problem = collection->SetNote(*id, Joined(p, 2));
  } else {
    // Marks the sound as a favourite unless --remove was given.
    problem = collection->SetFavourite(*id, !args.remove);
  }
  if (!problem.empty()) {
    err << "brenmar-cli: sound " << *id << ": " << problem << "\n";
    return 1;
  }
  // The row is read again so that the output shows what was stored.
  const auto row = collection->Row(*id);
  out << *id << " " << row->name;
  if (sub == "tag") out << ": tags " << (row->tags.empty() ? std::string("(none)") : row->tags);
  if (sub == "note") out << ": note " << (row->note.empty() ? std::string("(none)") : "\"" + row->note + "\"");
  if (sub == "favourite") out << (row->favourite ? ": a favourite" : ": no favourite");
  out << "\n";
  return 0;
}

int DupesCommand(const CollectionArgs& args, std::ostream& out, std::ostream& err) {
  if (args.positional.size() != 1) return Usage(err, "collection dupes takes no arguments");
  auto collection = OpenCollection(args, err);
  if (!collection) return 1;
  // JSON is written as it goes, one object per duplicate, opened here and closed after the loop.
  if (args.json) out << "[";
  bool first = true;
  for (const std::int64_t id : collection->Duplicates()) {
    const auto row = collection->Row(id);
    // An id without a row is skipped without printing anything.
    if (!row) continue;
    const std::vector<SoundPlaceRow> places = collection->Places(id);
    std::vector<std::string> names;
    for (const SoundPlaceRow& place : places) {
      // Distinct place names in the order they first appear.
      if (std::find(names.begin(), names.end(), place.name) == names.end()) names.push_back(place.name);
    }
    if (args.json) {
      out << (first ? "\n " : ",\n ") << "{\"id\": " << id << ", \"kind\": " << JsonString(SoundKindName(row->kind))
          << ", \"name\": " << JsonString(row->name) << ", \"names\": " << JsonList(names) << ", \"places\": [";
      for (std::size_t i = 0; i < places.size(); ++i) {
        const SoundPlaceRow& place = places[i];
        out << (i ? ", " : "") << "{\"kind\": " << JsonString(PlaceKindName(place.kind))
            << ", \"source\": " << JsonString(place.source) << ", \"slot\": " << JsonString(place.slot)
            << ", \"name\": " << JsonString(place.name) << ", \"seen\": " << place.seen << "}";
      }
      out << "]}";
    } else {
      out << id << "  " << SoundKindName(row->kind) << "  \"" << row->name << "\": " << names.size()
          << (names.size() == 1 ? " name, " : " names, ") << places.size()
          << (places.size() == 1 ? " place\n" : " places\n");
      // The name column is padded to the longest place name of this sound only.
      std::size_t nameWidth = 0;
      for (const SoundPlaceRow& place : places) nameWidth = std::max(nameWidth, place.name.size());
      for (const SoundPlaceRow& place : places) {
        out << "    " << Padded(place.name, nameWidth) << "  " << place.source;
        if (!place.slot.empty()) out << " " << place.slot;
        out << "\n";
      }
    }
    // Only set once a row has been printed, so skipped ids do not add a leading comma.
    first = false;
  }
  // No duplicates gives "[]\n".
  if (args.json) out << (first ? "]\n" : "\n]\n");
  return 0;
}

}  // namespace

// Skips options, and the value after each option known to take one (the other commands' --device,
// --in and so on included). The first remaining word decides: "--home x collection search" is a
// collection command, while "--json search collection" is not.
bool IsCollectionCommand(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].starts_with("-")) {
      if (kValueOptions.contains(args[i]) || args[i] == "--device" || args[i] == "--in" || args[i] == "--out" ||
          args[i] == "--fill" || args[i] == "--gap" || args[i] == "--timeout") {
        ++i;
      }
      continue;
    }
    return args[i] == "collection";
  }
  return false;
}

// Parse errors, a missing or unknown subcommand, and options that do not belong to the subcommand
// all end in usage before any command runs.
int CommandCollection(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const CliContext& context) {
  const CollectionArgs parsed = ParseCollectionArgs(args);
  if (!parsed.error.empty()) return Usage(err, parsed.error);
  if (parsed.positional.empty()) return Usage(err, "collection needs import, search, export, tag, note, favourite or dupes");
  const std::string& sub = parsed.positional[0];
  const auto allowed = kAllowed.find(sub);
  if (allowed == kAllowed.end()) return Usage(err, "unknown collection command " + sub);
  // Every option given, once or repeated, must be in the subcommand's set from kAllowed.
  for (const std::string& option : parsed.given) {
    if (!allowed->second.contains(option)) return Usage(err, option + " is not for collection " + sub);
  }
  if (sub == "import") return ImportCommand(parsed, out, err, context);
  if (sub == "search") return SearchCommand(parsed, out, err);
  if (sub == "export") return ExportCommand(parsed, out, err);
  if (sub == "dupes") return DupesCommand(parsed, out, err);
  // What is left here is tag, note or favourite.
  return UserDataCommand(parsed, out, err);
}

}  // namespace brenmar
