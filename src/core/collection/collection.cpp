/*
 * Keeps a sound collection in an SQLite database, beside a user file that holds tags, notes,
 * favourites and the files read. Open checks the database, sets a damaged one aside together with
 * its write-ahead log, refuses newer or foreign databases, migrates the schema step by step and
 * merges the recorded sources into the user file. Add and AddFile store sounds in one transaction,
 * matching them by fingerprint and by their bytes without the name, counting places and names, and
 * keeping the search text and the full-text table current. Count and Page share one WHERE filter
 * builder. CollectionImport reads many files inside a batch, so the user file is saved once at the
 * end.
 */
#include "core/collection/collection.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <set>
#include <system_error>
#include <utility>

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// One prepared statement, finalized when it goes out of scope.
class Statement {
 public:
  // On a failed prepare stmt_ stays null: Ok() reports it and Step returns SQLITE_ERROR.
  Statement(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  // A statement the collection keeps prepared: reset for its next use instead of finalized.
  Statement(sqlite3* db, sqlite3_stmt* kept) : db_(db), stmt_(kept), kept_(true) {}
  // Owned statements are finalized. Kept ones are reset and unbound so the next use of the cached
  // statement starts with no rows or bindings left over.
  ~Statement() {
    if (!kept_) {
      sqlite3_finalize(stmt_);
    } else if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return stmt_ != nullptr; }
  // The connection's latest error, so it is meaningful only right after the failing call.
  std::string Error() const { return sqlite3_errmsg(db_); }

  Statement& Bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the value, so temporaries and short-lived buffers may be
    // bound.
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, ByteView v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // Needed between loop iterations on one statement; clearing the bindings keeps a missed Bind
  // from reusing a previous value.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  std::string Text(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    // A NULL column gives an empty string. The length comes from column_bytes, so text with
    // embedded zero bytes is kept whole.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  Bytes Blob(int col) const {
    const auto* data = static_cast<const Byte*>(sqlite3_column_blob(stmt_, col));
    // A NULL or zero-length blob gives empty bytes.
    return data ? Bytes(data, data + sqlite3_column_bytes(stmt_, col)) : Bytes();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool kept_ = false;
};

// Runs statements that return nothing; the error text on failure.
std::string Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return "";
  // Prefers the message sqlite3_exec produced, otherwise the connection's. The allocated message
  // is released with sqlite3_free.
  std::string error = message ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  // A failure never returns an empty text, so callers test error.empty() for success.
  return error.empty() ? "database error" : error;
}

// A write transaction that rolls back unless committed. IMMEDIATE takes the write lock at once,
// so that a second program waits (busy time-out) instead of failing half-way.
class Transaction {
 public:
  // When BEGIN failed there is no transaction: the destructor does not roll back and Commit
  // returns that error.
  explicit Transaction(sqlite3* db) : db_(db) { error_ = Exec(db, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    if (open_ && error_.empty()) Exec(db_, "ROLLBACK");
  }
  const std::string& Error() const { return error_; }
  // open_ is cleared first so the destructor does not roll back a second time. A failed COMMIT is
  // rolled back here.
  std::string Commit() {
    if (!error_.empty()) return error_;
    open_ = false;
    std::string error = Exec(db_, "COMMIT");
    if (!error.empty()) Exec(db_, "ROLLBACK");
    return error;
  }

 private:
  sqlite3* db_;
  std::string error_;
  bool open_ = true;
};

// The schema, one step per version: step n brings a database of version n to n + 1. A step is
// never changed once released; a new version adds a step.
constexpr const char* kMigrations[] = {
    // 0 -> 1
    R"sql(
CREATE TABLE sounds(
  id INTEGER PRIMARY KEY,
  fingerprint TEXT NOT NULL UNIQUE,
  kind INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  category INTEGER NOT NULL DEFAULT 0,
  boards TEXT NOT NULL DEFAULT '',
  favourite INTEGER NOT NULL DEFAULT 0,
  note TEXT NOT NULL DEFAULT '',
  first_seen INTEGER NOT NULL,
  last_seen INTEGER NOT NULL,
  seen_in TEXT NOT NULL DEFAULT '',
  place_count INTEGER NOT NULL DEFAULT 0,
  name_count INTEGER NOT NULL DEFAULT 0,
  search TEXT NOT NULL DEFAULT '');
CREATE INDEX sounds_by_name ON sounds(name, id);
-- The bytes apart, so that reading the rows in name order reads no sound data.
CREATE TABLE sound_bytes(
  sound_id INTEGER PRIMARY KEY REFERENCES sounds(id) ON DELETE CASCADE,
  bytes BLOB NOT NULL);
CREATE INDEX sounds_by_kind ON sounds(kind, name, id);
CREATE TABLE places(
  id INTEGER PRIMARY KEY,
  sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
  kind INTEGER NOT NULL,
  source TEXT NOT NULL,
  slot TEXT NOT NULL,
  name TEXT NOT NULL,
  seen INTEGER NOT NULL,
  UNIQUE(sound_id, kind, source, slot));
CREATE TABLE names(
  sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  PRIMARY KEY(sound_id, name)) WITHOUT ROWID;
CREATE TABLE tags(
  sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
  tag TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY(sound_id, tag)) WITHOUT ROWID;
CREATE INDEX tags_by_tag ON tags(tag, sound_id);
CREATE TABLE boards(
  sound_id INTEGER NOT NULL REFERENCES sounds(id) ON DELETE CASCADE,
  board TEXT NOT NULL,
  PRIMARY KEY(sound_id, board)) WITHOUT ROWID;
CREATE INDEX boards_by_board ON boards(board, sound_id);
CREATE TABLE sources(path TEXT PRIMARY KEY, seen INTEGER NOT NULL);
CREATE VIRTUAL TABLE sound_text USING fts5(names, tags, note, tokenize = 'trigram');
)sql",
};
// Adding a schema version without adding a migration step fails to compile. Migrate indexes
// kMigrations[v] for each v from the stored version up to kCollectionSchema - 1.
static_assert(std::size(kMigrations) == kCollectionSchema);

std::string Trim(std::string_view text) {
  // Blanks are space, tab, CR and LF; text of blanks only gives an empty string.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string Lower(std::string text) {
  // Each byte goes through std::tolower after a cast to unsigned char, so bytes above 127 do not
  // pass negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// "collection-damaged-2026-12-15-015501.db", from the time of the start-up that found it.
fs::path DamagedName(const fs::path& path, std::int64_t now) {
  const std::time_t t = static_cast<std::time_t>(now);
  std::tm tm{};
  // The stamp is in UTC.
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
  const fs::path folder = path.parent_path();
  const std::string stem = path.stem().string() + "-damaged-" + stamp;
  std::error_code ec;
  // Tries the plain name, then "-2" up to "-999". For example, when "collection-damaged-STAMP.db"
  // exists, it tries "collection-damaged-STAMP-2.db". With none free it returns an empty path,
  // which Open treats as a failure to move the file aside.
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = folder / (stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + path.extension().string());
    if (!fs::exists(aside, ec)) return aside;
  }
  return {};
}

// Opens a database file for the collection; the result code and the handle (closed by the
// caller even on failure).
int OpenFile(const fs::path& path, sqlite3** db) {
  // Creates the file when missing. The busy time-out is set only on a successful open.
  const int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) sqlite3_busy_timeout(*db, kCollectionBusyMs);
  return rc;
}

// Empty when the file holds a sound database; the reason otherwise. *version gets its schema.
std::string CheckDatabase(sqlite3* db, int* version) {
  {
    // The schema version the database records; a new file reads 0.
    Statement stmt(db, "PRAGMA user_version");
    if (!stmt.Ok()) return stmt.Error();
    if (stmt.Step() != SQLITE_ROW) return stmt.Error();
    *version = static_cast<int>(stmt.Int(0));
  }
  // A newer version is not checked; Open refuses it by its version, not as damage.
  if (*version > kCollectionSchema) return "";
  Statement check(db, "PRAGMA quick_check");
  if (!check.Ok()) return check.Error();
  std::string problems;
  int rc;
  // quick_check yields the single line "ok" when all is well. Other lines are joined with "; "
  // until about 400 characters are collected.
  while ((rc = check.Step()) == SQLITE_ROW) {
    const std::string line = check.Text(0);
    if (line != "ok" && problems.size() < 400) problems += (problems.empty() ? "" : "; ") + line;
  }
  // A failing step is reported as its own error rather than as problems.
  if (rc != SQLITE_DONE) return check.Error();
  return problems;
}

std::string Migrate(sqlite3* db, int from) {
  // An up-to-date database opens no write transaction.
  if (from == kCollectionSchema) return "";
  Transaction transaction(db);
  if (!transaction.Error().empty()) return transaction.Error();
  // All steps and the version change run in one transaction. An early return rolls back through
  // Transaction's destructor and leaves the old version. For example, from 0 this runs
  // kMigrations[0] and then sets user_version to kCollectionSchema.
  for (int v = from; v < kCollectionSchema; ++v) {
    if (auto error = Exec(db, kMigrations[v]); !error.empty()) return error;
  }
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kCollectionSchema);
  if (auto error = Exec(db, setVersion.c_str()); !error.empty()) return error;
  return transaction.Commit();
}

// The words of a search, each lower case (as the search column holds them).
std::vector<std::string> SearchWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    // Splits at any whitespace and lower-cases each word; "  Warm  PAD " gives "warm" and "pad".
    if (end > i) words.push_back(Lower(std::string(text.substr(i, end - i))));
    i = end;
  }
  return words;
}

// The full-text query of the words of three letters or more, each a quoted string, so that
// nothing a user types is read as query syntax.
std::string MatchExpression(const std::vector<std::string>& words) {
  std::string match;
  for (const auto& word : words) {
    // Words under three characters make no trigram; MakeFilter looks for them separately. When no
    // word is long enough, the result is empty.
    if (word.size() < 3) continue;
    std::string quoted = "\"";
    // Double quotes inside a word are doubled so the word stays one quoted string; ab"cd becomes
    // "ab""cd". Words are joined with AND.
    for (char c : word) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    match += (match.empty() ? "" : " AND ") + quoted + "\"";
  }
  return match;
}

// A WHERE clause and its parameters, in order.
struct Filter {
  std::string where;
  std::vector<std::string> texts;  // bound as text
  // Needed because texts and integers share one parameter numbering in the order they were added.
  std::vector<int> textSlots;      // positions of the texts among all parameters
  std::vector<std::pair<int, std::int64_t>> ints;
  // The next parameter number (1-based). Page binds LIMIT at this number after all filter
  // parameters.
  int next = 1;

  void Text(const std::string& value) {
    texts.push_back(value);
    textSlots.push_back(next++);
  }
  void Int(std::int64_t value) { ints.emplace_back(next++, value); }
  // The first condition opens the WHERE clause; later ones are joined with AND.
  void And(const std::string& condition) { where += (where.empty() ? " WHERE " : " AND ") + condition; }
  void BindTo(Statement& stmt) const {
    for (std::size_t k = 0; k < texts.size(); ++k) stmt.Bind(textSlots[k], texts[k]);
    for (const auto& [slot, value] : ints) stmt.Bind(slot, value);
  }
};

// How a search's words are looked for: through the full-text index (its matches then sorted by
// name), or by reading the sounds in name order until a page is full, which is quicker when
// the words are in a good share of all sounds.
enum class TextSearch { Index, Scan };

// From this many matches on, a page is first looked for by reading the sounds in name order.
constexpr int kWideSearch = 10000;
// How far such a read goes (in thousands of steps of the database engine, a few thousand sounds)
// before the index takes over: matches that all sort late would otherwise be read to the end.
constexpr int kScanBudget = 20;
// The progress handler runs every kScanStep engine steps. A budget of 20 therefore allows about
// 20,000 steps.
constexpr int kScanStep = 1000;

// The inner LIMIT stops counting at kWideSearch, so the estimate never reads more than that many
// matches. An empty match expression is never wide.
bool IsWideSearch(sqlite3* db, const std::string& match) {
  if (match.empty()) return false;
  Statement estimate(db, "SELECT count(*) FROM (SELECT rowid FROM sound_text WHERE sound_text MATCH ? LIMIT ?)");
  estimate.Bind(1, match).Bind(2, kWideSearch);
  return estimate.Step() == SQLITE_ROW && estimate.Int(0) >= kWideSearch;
}

Filter MakeFilter(const SoundQuery& query, TextSearch how) {
  Filter filter;
  const std::vector<std::string> words = SearchWords(query.text);
  const std::string match = MatchExpression(words);
  // The index is used only with a non-empty match expression. In a scan, or when all words are
  // short, each word is looked for with instr in the search column.
  const bool index = how == TextSearch::Index && !match.empty();
  if (index) {
    // sound_text rows share their rowid with the sound id (see RefreshText), which links the two
    // tables.
    filter.And("s.id IN (SELECT rowid FROM sound_text WHERE sound_text MATCH ?)");
    filter.Text(match);
  }
  for (const auto& word : words) {
    // Fewer than three letters make no trigram: those words are looked for as they stand.
    if (index && word.size() >= 3) continue;
    filter.And("instr(s.search, ?) > 0");
    filter.Text(word);
  }
  if (query.kind) {
    filter.And("s.kind = ?");
    filter.Int(static_cast<int>(*query.kind));
  }
  if (query.category) {
    filter.And("s.category = ?");
    filter.Int(*query.category);
  }
  if (!query.tag.empty()) {
    filter.And("EXISTS (SELECT 1 FROM tags t WHERE t.sound_id = s.id AND t.tag = ?)");
    // The tag column is declared COLLATE NOCASE, so this comparison ignores case. Boards have no
    // such collation and must match exactly.
    filter.Text(Trim(query.tag));
  }
  if (!query.board.empty()) {
    filter.And("EXISTS (SELECT 1 FROM boards b WHERE b.sound_id = s.id AND b.board = ?)");
    filter.Text(Trim(query.board));
  }
  if (query.favouritesOnly) filter.And("s.favourite <> 0");
  // A sound counts as a duplicate when it was seen in more than one place or under more than one
  // name.
  if (query.duplicatesOnly) filter.And("(s.place_count > 1 OR s.name_count > 1)");
  return filter;
}

// The column order matches the indexes in ReadRow. Tags come sorted and joined with ", ", or NULL
// (read as empty) when there are none.
constexpr const char* kRowColumns =
    "s.id, s.kind, s.name, s.category, s.boards, s.favourite, "
    "(SELECT group_concat(tag, ', ') FROM (SELECT tag FROM tags WHERE sound_id = s.id ORDER BY tag)), "
    "s.note, s.place_count, s.name_count, s.seen_in, s.first_seen, s.last_seen";

// Column indexes 0 to 12 must follow kRowColumns.
SoundRow ReadRow(const Statement& stmt) {
  SoundRow row;
  row.id = stmt.Int(0);
  row.kind = static_cast<SoundKind>(stmt.Int(1));
  row.name = stmt.Text(2);
  row.category = static_cast<int>(stmt.Int(3));
  row.boards = stmt.Text(4);
  row.favourite = stmt.Int(5) != 0;
  row.tags = stmt.Text(6);
  row.note = stmt.Text(7);
  row.places = static_cast<int>(stmt.Int(8));
  row.names = static_cast<int>(stmt.Int(9));
  row.seenIn = stmt.Text(10);
  row.firstSeen = stmt.Int(11);
  row.lastSeen = stmt.Int(12);
  return row;
}

bool IsFilePlace(PlaceKind kind) {
  // These places are files, recorded in the sources table and the user file for a rebuild.
  return kind == PlaceKind::DataFile || kind == PlaceKind::Syx || kind == PlaceKind::Library;
}

std::string SeenInText(const std::string& source, const std::string& slot) {
  // The instrument stays "instrument"; a file is reduced to its name, and the slot is appended.
  // For example, "/a/b/bank.syx" with slot "A-01" gives "bank.syx A-01".
  std::string where = source == "instrument" ? source : fs::path(source).filename().string();
  if (!slot.empty()) where += " " + slot;
  return where;
}

}  // namespace

Collection::~Collection() {
  // The cached statements are finalized before the connection closes, because sqlite3_close
  // refuses while statements remain.
  for (auto& [sql, stmt] : prepared_) sqlite3_finalize(stmt);
  if (db_) sqlite3_close(db_);
}

Collection::OpenResult Collection::Open(const fs::path& folder, std::int64_t now) {
  OpenResult result;
  std::unique_ptr<Collection> collection(new Collection());
  collection->path_ = folder / kCollectionFile;
  collection->userPath_ = folder / kCollectionUserFile;
  // The user file is read first, so its sources are known when a damaged database is rebuilt.
  std::string userWarning = collection->LoadUserFile();
  const fs::path& path = collection->path_;
  std::error_code ec;
  // Decides whether a failure means an existing file to set aside or a file that could not be
  // created.
  const bool existed = fs::exists(path, ec);

  std::string damage;
  int version = 0;
  const int rc = OpenFile(path, &collection->db_);
  if (rc != SQLITE_OK) {
    damage = sqlite3_errstr(rc);
  } else {
    damage = CheckDatabase(collection->db_, &version);
  }
  // A database of a newer version is left untouched, and the result carries no collection.
  if (damage.empty() && version > kCollectionSchema) {
    result.message = "The collection " + path.string() + " was made by a newer Brenmar (database version " +
                     std::to_string(version) + "; this one knows version " + std::to_string(kCollectionSchema) +
                     " and older). It is left as it is, and the collection is off until a newer Brenmar opens it.";
    return result;
  }
  if (!damage.empty() && existed) {
    sqlite3_close(collection->db_);
    collection->db_ = nullptr;
    const fs::path aside = DamagedName(path, now);
    fs::rename(path, aside, ec);
    // An empty name (no free one) and a failed rename both leave the damaged file in place and the
    // collection off.
    if (aside.empty() || ec) {
      result.message = "The collection " + path.string() + " is damaged (" + damage +
                       ") and could not be moved aside, so the collection is off. Move or delete the file, then "
                       "start Brenmar again.";
      return result;
    }
    // The write-ahead log belongs to the damaged file; the shared-memory index is rebuilt.
    fs::path wal = path;
    wal += "-wal";
    if (fs::exists(wal, ec)) {
      fs::path walAside = aside;
      walAside += "-wal";
      fs::rename(wal, walAside, ec);
    }
    fs::path shm = path;
    shm += "-shm";
    // The shared-memory file belongs to the old database and is removed; SQLite builds a new one.
    fs::remove(shm, ec);
    result.movedTo = aside;
    // A new, empty database at the original path.
    if (OpenFile(path, &collection->db_) != SQLITE_OK) {
      result.message = "The collection " + path.string() + " was damaged and is kept as " + aside.string() +
                       ", but a new one could not be made: " + sqlite3_errmsg(collection->db_);
      return result;
    }
    // The new file starts at version 0 so that every migration step runs.
    version = 0;
    // Only sources that still exist as regular files are offered for refilling; the caller does
    // the reading.
    for (const auto& source : collection->user_.sources)
      if (fs::is_regular_file(source, ec)) result.rebuildFrom.emplace_back(source);
    result.message = "The collection was damaged (" + damage + "). It is kept as " + aside.string() +
                     " and a new one was made" +
                     (result.rebuildFrom.empty()
                          ? std::string(".")
                          : ", filled again from the " + std::to_string(result.rebuildFrom.size()) +
                                " files it had read.") +
                     " Your tags, notes and favourites come back from " + collection->userPath_.filename().string() +
                     " as the sounds do.";
  } else if (!damage.empty()) {
    // No file existed and none could be made.
    result.message = "The collection " + path.string() + " could not be made: " + damage;
    return result;
  }

  sqlite3* db = collection->db_;
  // Version 0 is accepted only for a file without tables; any table means another program's
  // database.
  if (version == 0) {
    // A database of version 0 is a new, empty file; one that holds tables is not ours.
    Statement tables(db, "SELECT count(*) FROM sqlite_master");
    if (tables.Step() != SQLITE_ROW || tables.Int(0) != 0) {
      result.message = "The file " + path.string() +
                       " is a database of some other program, not a Brenmar collection. It is left as it is, and "
                       "the collection is off until it is moved away.";
      return result;
    }
  }
  // Foreign keys are off by default on each connection. The ON DELETE CASCADE rules depend on this
  // setting.
  std::string error = Exec(db, "PRAGMA foreign_keys = ON");
  if (error.empty()) {
    // WAL lets the GUI read while the command line writes; a second program that holds the
    // file can refuse the switch for a moment, which is no reason to go without the collection.
    {
      Statement wal(db, "PRAGMA journal_mode = WAL");
      wal.Step();
    }
    // In WAL mode this skips syncing on each commit while keeping the database consistent.
    Exec(db, "PRAGMA synchronous = NORMAL");
    error = Migrate(db, version);
  }
  if (!error.empty()) {
    result.message = "The collection " + path.string() + " could not be opened: " + error;
    return result;
  }
  {
    // The files it was filled from, kept in the user file too for a rebuild.
    Statement sources(db, "SELECT path FROM sources ORDER BY path");
    // Adds the sources table's paths to the user file's list without duplicates. Paths already
    // listed keep their order, and each new one marks the user file for saving.
    std::set<std::string> known(collection->user_.sources.begin(), collection->user_.sources.end());
    while (sources.Step() == SQLITE_ROW) {
      std::string source = sources.Text(0);
      if (known.insert(source).second) {
        collection->user_.sources.push_back(std::move(source));
        collection->userDirty_ = true;
      }
    }
  }
  // Also rewrites a user file that LoadUserFile marked after unreadable lines.
  if (collection->userDirty_) collection->SaveUserFile();
  // The user-file warning is appended even after a damage message, on its own line.
  if (!userWarning.empty()) result.message += (result.message.empty() ? "" : "\n") + userWarning;
  result.collection = std::move(collection);
  return result;
}

std::string Collection::LoadUserFile() {
  // A missing file is not an error: the collection then starts without user data.
  const ReadResult read = ReadWholeFile(userPath_, 64 * 1024 * 1024);
  if (read.missing) return "";
  if (!read.bytes) return "The collection's own file " + userPath_.string() + " could not be read: " + read.error;
  CollectionUserRead parsed = ParseCollectionUserText(std::string_view(reinterpret_cast<const char*>(read.bytes->data()), read.bytes->size()));
  user_ = std::move(parsed.data);
  if (parsed.badLines == 0) return "";
  // Keep what the user wrote: the file stays as it is beside a new one of the lines that read.
  const fs::path aside = SetFileAside(userPath_);
  // Marked so that Open writes a new file from the lines that were read.
  userDirty_ = true;
  const int bad = parsed.badLines;
  return "The collection's own file " + userPath_.string() + " had " + std::to_string(bad) +
         (bad == 1 ? " line" : " lines") + " that could not be read" +
         (aside.empty() ? "." : "; it is kept as " + aside.string() + ".") +
         " The tags, notes and favourites of the other lines are kept.";
}

std::string Collection::SaveUserFile() {
  if (batch_ > 0) {
    // Inside a batch the save is only noted; EndBatch saves once.
    userDirty_ = true;
    return "";
  }
  std::string error = WriteFileAtomically(userPath_, CollectionUserText(user_));
  // After a failed write the data stays marked, so a later save or EndBatch tries again.
  userDirty_ = !error.empty();
  return error.empty() ? "" : userPath_.string() + ": " + error;
}

void Collection::BeginBatch() { ++batch_; }

std::string Collection::EndBatch() {
  // Batches nest, and the count never goes below 0. Only the outermost end saves, and only when
  // something changed.
  if (batch_ > 0) --batch_;
  return batch_ == 0 && userDirty_ ? SaveUserFile() : "";
}

sqlite3_stmt* Collection::Prepared(const char* sql) {
  auto& stmt = prepared_[sql];
  // Prepared once with SQLITE_PREPARE_PERSISTENT and cached by SQL text. A failed prepare leaves
  // null, which is retried on the next call; Statement treats null as not Ok.
  if (!stmt) sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  return stmt;
}

void Collection::RefreshText(std::int64_t id) {
  // The search column holds names, tags and note in lower case, separated by newlines; instr
  // searches look in it.
  Statement search(db_, Prepared("UPDATE sounds SET search = lower("
                                 "coalesce((SELECT group_concat(name, ' ') FROM names WHERE sound_id = ?1), '') || "
                                 "char(10) || coalesce((SELECT group_concat(tag, ' ') FROM tags WHERE sound_id = ?1), "
                                 "'') || char(10) || note) WHERE id = ?1"));
  search.Bind(1, id).Step();
  // The full-text row is replaced by a delete and an insert under the sound's id, because
  // MakeFilter matches rowid against s.id.
  Statement remove(db_, Prepared("DELETE FROM sound_text WHERE rowid = ?"));
  remove.Bind(1, id).Step();
  Statement insert(db_, Prepared("INSERT INTO sound_text(rowid, names, tags, note) VALUES (?1, "
                                 "(SELECT group_concat(name, ' ') FROM names WHERE sound_id = ?1), "
                                 "(SELECT group_concat(tag, ' ') FROM tags WHERE sound_id = ?1), "
                                 "(SELECT note FROM sounds WHERE id = ?1))"));
  insert.Bind(1, id).Step();
}

void Collection::ApplyUserData(std::int64_t id, const std::string& fingerprint) {
  // A sound new to the database takes the favourite, note and tags stored for its fingerprint.
  // This is how user data comes back after a rebuild.
  const auto found = user_.sounds.find(fingerprint);
  if (found == user_.sounds.end()) return;
  const CollectionUserEntry& data = found->second;
  Statement update(db_, "UPDATE sounds SET favourite = ?, note = ? WHERE id = ?");
  update.Bind(1, data.favourite ? 1 : 0).Bind(2, data.note).Bind(3, id).Step();
  Statement tag(db_, "INSERT OR IGNORE INTO tags(sound_id, tag) VALUES (?, ?)");
  for (const auto& t : data.tags) {
    tag.Bind(1, id).Bind(2, t).Step();
    tag.Reset();
  }
}

AddResult Collection::Add(const std::vector<SoundUnit>& units, PlaceKind kind, const std::string& source,
                          std::int64_t seen, std::string* error) {
  AddResult result;
  // Any failure returns an empty result. The Transaction destructor then rolls back every sound of
  // this call.
  const auto fail = [&](const std::string& why) {
    if (error) *error = why.empty() ? "database error" : why;
    return AddResult{};
  };
  if (error) error->clear();
  Transaction transaction(db_);
  if (!transaction.Error().empty()) return fail(transaction.Error());

  Statement find(db_,
                 "SELECT s.id, b.bytes FROM sounds s JOIN sound_bytes b ON b.sound_id = s.id WHERE s.fingerprint = ?");
  Statement insert(db_,
                   "INSERT INTO sounds(fingerprint, kind, name, category, boards, first_seen, last_seen) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)");
  Statement putBytes(db_, "INSERT OR REPLACE INTO sound_bytes(sound_id, bytes) VALUES (?, ?)");
  Statement addBoard(db_, "INSERT OR IGNORE INTO boards(sound_id, board) VALUES (?, ?)");
  Statement addName(db_, "INSERT OR IGNORE INTO names(sound_id, name) VALUES (?, ?)");
  Statement addPlace(db_,
                     "INSERT OR IGNORE INTO places(sound_id, kind, source, slot, name, seen) VALUES (?, ?, ?, ?, ?, ?)");
  Statement updatePlace(db_,
                        "UPDATE places SET name = ?, seen = max(seen, ?) WHERE sound_id = ? AND kind = ? AND "
                        "source = ? AND slot = ?");
  Statement updateSound(db_,
                        "UPDATE sounds SET name = ?, category = ?, seen_in = ?, "
                        "first_seen = min(first_seen, ?), last_seen = max(last_seen, ?), "
                        "place_count = place_count + ?, name_count = name_count + ? WHERE id = ?");
  // If any statement fails to prepare, nothing is added.
  for (const Statement* s : {&find, &insert, &putBytes, &addBoard, &addName, &addPlace, &updatePlace, &updateSound})
    if (!s->Ok()) return fail(s->Error());

  for (const SoundUnit& unit : units) {
    // Units of the wrong size are skipped and not counted.
    if (unit.bytes.size() != SoundLength(unit.kind)) continue;
    ++result.units;
    // Sounds are compared without their names, so a renamed copy of a sound is the same sound.
    const Bytes sound = SoundWithoutName(unit.kind, unit.bytes);
    const std::string base = SoundFingerprint(unit.kind, unit.bytes);
    std::string fingerprint = base;
    std::int64_t id = 0;
    Bytes stored;
    // Two different sounds under one fingerprint are kept apart by a numbered one.
    for (int n = 1; id == 0; ++n) {
      find.Bind(1, fingerprint);
      const int rc = find.Step();
      // A fingerprint row with different bytes belongs to another sound. Its id is not taken, and
      // the next numbered fingerprint is tried: F, then F/1, F/2, and so on.
      if (rc == SQLITE_ROW) {
        stored = find.Blob(1);
        if (SoundWithoutName(unit.kind, stored) == sound) id = find.Int(0);
      } else if (rc != SQLITE_DONE) {
        return fail(find.Error());
      } else {
        // A free fingerprint ends the search with id 0, so a new sound is inserted under it.
        find.Reset();
        break;
      }
      find.Reset();
      if (id == 0) fingerprint = base + "/" + std::to_string(n);
    }
    bool textChanged = false;
    if (id == 0) {
      std::string boards;
      for (const auto& b : unit.boards) boards += (boards.empty() ? "" : " ") + b;
      insert.Bind(1, fingerprint)
          .Bind(2, static_cast<int>(unit.kind))
          .Bind(3, unit.name)
          .Bind(4, unit.category)
          .Bind(5, boards)
          .Bind(6, seen)
          .Bind(7, seen);
      if (insert.Step() != SQLITE_DONE) return fail(insert.Error());
      insert.Reset();
      // The rowid just inserted is the new sound's id.
      id = sqlite3_last_insert_rowid(db_);
      for (const auto& b : unit.boards) {
        addBoard.Bind(1, id).Bind(2, b).Step();
        addBoard.Reset();
      }
      ApplyUserData(id, fingerprint);
      ++result.newSounds;
      textChanged = true;
    }
    addName.Bind(1, id).Bind(2, unit.name);
    if (addName.Step() != SQLITE_DONE) return fail(addName.Error());
    addName.Reset();
    // A change means the name was new for this sound, which adds 1 to name_count. An ignored
    // insert adds 0.
    const int newName = sqlite3_changes(db_) > 0 ? 1 : 0;
    textChanged = textChanged || newName;

    addPlace.Bind(1, id).Bind(2, static_cast<int>(kind)).Bind(3, source).Bind(4, unit.slot).Bind(5, unit.name).Bind(6, seen);
    if (addPlace.Step() != SQLITE_DONE) return fail(addPlace.Error());
    addPlace.Reset();
    const int newPlace = sqlite3_changes(db_) > 0 ? 1 : 0;
    // A known place keeps its row; its name is updated, and seen only grows.
    if (!newPlace) {
      updatePlace.Bind(1, unit.name).Bind(2, seen).Bind(3, id).Bind(4, static_cast<int>(kind)).Bind(5, source).Bind(6, unit.slot);
      if (updatePlace.Step() != SQLITE_DONE) return fail(updatePlace.Error());
      updatePlace.Reset();
    }
    result.newPlaces += newPlace;

    // The bytes keep the name the sound was seen under last.
    if (stored != unit.bytes) {
      putBytes.Bind(1, id).Bind(2, ByteView(unit.bytes));
      if (putBytes.Step() != SQLITE_DONE) return fail(putBytes.Error());
      putBytes.Reset();
    }
    // place_count and name_count grow by the 0 or 1 found above. seen_in shows the latest place,
    // and first_seen and last_seen only widen.
    updateSound.Bind(1, unit.name)
        .Bind(2, unit.category)
        .Bind(3, SeenInText(source, unit.slot))
        .Bind(4, seen)
        .Bind(5, seen)
        .Bind(6, newPlace)
        .Bind(7, newName)
        .Bind(8, id);
    if (updateSound.Step() != SQLITE_DONE) return fail(updateSound.Error());
    updateSound.Reset();
    // The search text is rebuilt only for a new sound or a new name.
    if (textChanged) RefreshText(id);
  }

  // Decided before the commit; the user file is updated only after it, so it never lists a source
  // of a rolled-back add.
  const bool newSource =
      IsFilePlace(kind) && std::find(user_.sources.begin(), user_.sources.end(), source) == user_.sources.end();
  if (IsFilePlace(kind)) {
    Statement addSource(db_, "INSERT INTO sources(path, seen) VALUES (?, ?) ON CONFLICT(path) DO UPDATE SET seen = excluded.seen");
    addSource.Bind(1, source).Bind(2, seen);
    if (addSource.Step() != SQLITE_DONE) return fail(addSource.Error());
  }
  if (auto commit = transaction.Commit(); !commit.empty()) return fail(commit);
  if (newSource) {
    user_.sources.push_back(source);
    // A failed save is reported through *error, but the committed result is still returned.
    if (auto saved = SaveUserFile(); !saved.empty() && error) *error = saved;
  }
  return result;
}

std::string Collection::AddFile(const fs::path& path, std::int64_t seen, AddResult* result) {
  const FileUnits read = UnitsOfFile(path);
  if (!read.error.empty()) return read.error;
  std::error_code ec;
  // An absolute, normalized path makes one file reached by different relative paths a single
  // source. If that fails, the given path is used.
  fs::path full = fs::absolute(path, ec).lexically_normal();
  if (ec) full = path;
  std::string error;
  const AddResult added = Add(read.units, read.place, full.string(), seen, &error);
  if (result) *result = added;
  return error;
}

std::int64_t Collection::Count(const SoundQuery& query) {
  // Counting reads every match whichever way: the index finds them quickest.
  const Filter filter = MakeFilter(query, TextSearch::Index);
  Statement stmt(db_, "SELECT count(*) FROM sounds s" + filter.where);
  filter.BindTo(stmt);
  return stmt.Step() == SQLITE_ROW ? stmt.Int(0) : 0;
}

std::vector<SoundRow> Collection::Page(const SoundQuery& query, const std::optional<PageKey>& after, int limit) {
  const auto run = [&](TextSearch how, int* budget, bool* interrupted) {
    Filter filter = MakeFilter(query, how);
    if (after) {
      // Keyset paging: the page starts after the last row of the previous one in (name, id) order,
      // so rows with the same name are neither skipped nor repeated.
      filter.And("(s.name, s.id) > (?, ?)");
      filter.Text(after->name);
      filter.Int(after->id);
    }
    Statement stmt(db_, std::string("SELECT ") + kRowColumns + " FROM sounds s" + filter.where +
                            " ORDER BY s.name, s.id LIMIT ?");
    filter.BindTo(stmt);
    // LIMIT takes the parameter number after all filter parameters.
    stmt.Bind(filter.next, limit);
    if (budget) {
      // Each call uses up one unit of the budget. Once it goes below zero the handler returns 1,
      // which interrupts the query with SQLITE_INTERRUPT.
      sqlite3_progress_handler(
          db_, kScanStep, [](void* left) { return --*static_cast<int*>(left) < 0 ? 1 : 0; }, budget);
    }
    std::vector<SoundRow> rows;
    int rc;
    while ((rc = stmt.Step()) == SQLITE_ROW) rows.push_back(ReadRow(stmt));
    // The handler is removed so later queries run without a budget.
    if (budget) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    if (interrupted) *interrupted = rc == SQLITE_INTERRUPT;
    return rows;
  };
  // With 10,000 or more matches, reading in name order usually fills a page early. When the
  // matches all sort late, the budget of about 20,000 steps runs out, the partial rows are dropped
  // and the index query runs instead.
  if (IsWideSearch(db_, MatchExpression(SearchWords(query.text)))) {
    int budget = kScanBudget;
    bool interrupted = false;
    auto rows = run(TextSearch::Scan, &budget, &interrupted);
    if (!interrupted) return rows;
  }
  return run(TextSearch::Index, nullptr, nullptr);
}

std::optional<SoundRow> Collection::Row(std::int64_t id) {
  Statement stmt(db_, std::string("SELECT ") + kRowColumns + " FROM sounds s WHERE s.id = ?");
  stmt.Bind(1, id);
  // nullopt when no sound has this id.
  if (stmt.Step() != SQLITE_ROW) return std::nullopt;
  return ReadRow(stmt);
}

std::optional<SoundUnit> Collection::Sound(std::int64_t id) {
  Statement stmt(db_,
                 "SELECT s.kind, s.name, s.category, s.boards, b.bytes FROM sounds s JOIN sound_bytes b ON b.sound_id = "
                 "s.id WHERE s.id = ?");
  stmt.Bind(1, id);
  if (stmt.Step() != SQLITE_ROW) return std::nullopt;
  SoundUnit unit;
  const auto kind = stmt.Int(0);
  // A stored kind outside the known range gives nullopt rather than an invalid enum value.
  if (kind < 0 || kind > static_cast<int>(SoundKind::Mfx)) return std::nullopt;
  unit.kind = static_cast<SoundKind>(kind);
  unit.name = stmt.Text(1);
  unit.category = static_cast<int>(stmt.Int(2));
  const std::string boards = stmt.Text(3);
  // Boards are split at single blanks, the way Add joined them.
  for (std::size_t start = 0; start < boards.size();) {
    const auto blank = boards.find(' ', start);
    unit.boards.push_back(boards.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    start = blank == std::string::npos ? boards.size() : blank + 1;
  }
  unit.bytes = stmt.Blob(4);
  // A file edited by hand must not hand on bytes of the wrong size or above 7 bits.
  if (unit.bytes.size() != SoundLength(unit.kind) ||
      std::any_of(unit.bytes.begin(), unit.bytes.end(), [](Byte b) { return b > 127; }))
    return std::nullopt;
  return unit;
}

std::vector<SoundPlaceRow> Collection::Places(std::int64_t id) {
  // Newest place first; places seen at the same time keep their insertion order.
  Statement stmt(db_, "SELECT kind, source, slot, name, seen FROM places WHERE sound_id = ? ORDER BY seen DESC, id");
  stmt.Bind(1, id);
  std::vector<SoundPlaceRow> places;
  while (stmt.Step() == SQLITE_ROW) {
    SoundPlaceRow place;
    place.kind = static_cast<PlaceKind>(stmt.Int(0));
    place.source = stmt.Text(1);
    place.slot = stmt.Text(2);
    place.name = stmt.Text(3);
    place.seen = stmt.Int(4);
    places.push_back(std::move(place));
  }
  return places;
}

std::vector<std::int64_t> Collection::Duplicates() {
  Statement stmt(db_,
                 "SELECT id FROM sounds WHERE place_count > 1 OR name_count > 1 "
                 "ORDER BY place_count DESC, name_count DESC, name, id");
  std::vector<std::int64_t> ids;
  while (stmt.Step() == SQLITE_ROW) ids.push_back(stmt.Int(0));
  return ids;
}

std::vector<std::string> Collection::Tags() {
  Statement stmt(db_, "SELECT DISTINCT tag FROM tags ORDER BY tag");
  std::vector<std::string> tags;
  while (stmt.Step() == SQLITE_ROW) tags.push_back(stmt.Text(0));
  return tags;
}

std::vector<std::string> Collection::Boards() {
  Statement stmt(db_, "SELECT DISTINCT board FROM boards ORDER BY board");
  std::vector<std::string> boards;
  while (stmt.Step() == SQLITE_ROW) boards.push_back(stmt.Text(0));
  return boards;
}

std::vector<int> Collection::Categories() {
  // Category 0, the column's default, is left out.
  Statement stmt(db_, "SELECT DISTINCT category FROM sounds WHERE category > 0 ORDER BY category");
  std::vector<int> categories;
  while (stmt.Step() == SQLITE_ROW) categories.push_back(static_cast<int>(stmt.Int(0)));
  return categories;
}

std::string Collection::ChangeUserData(std::int64_t id, const std::function<void(CollectionUserEntry&)>& change) {
  std::string fingerprint;
  {
    Statement find(db_, "SELECT fingerprint FROM sounds WHERE id = ?");
    find.Bind(1, id);
    if (find.Step() != SQLITE_ROW) return "There is no sound " + std::to_string(id) + " in the collection.";
    fingerprint = find.Text(0);
  }
  // The change starts from the user file's entry for this fingerprint, or an empty one, not from
  // the database values.
  CollectionUserEntry data = user_.sounds.count(fingerprint) ? user_.sounds[fingerprint] : CollectionUserEntry{};
  change(data);
  Transaction transaction(db_);
  if (!transaction.Error().empty()) return transaction.Error();
  Statement update(db_, "UPDATE sounds SET favourite = ?, note = ? WHERE id = ?");
  update.Bind(1, data.favourite ? 1 : 0).Bind(2, data.note).Bind(3, id);
  if (update.Step() != SQLITE_DONE) return update.Error();
  // Tags are replaced as a whole by the entry's list, within one transaction together with
  // favourite, note and search text.
  Statement clear(db_, "DELETE FROM tags WHERE sound_id = ?");
  clear.Bind(1, id);
  if (clear.Step() != SQLITE_DONE) return clear.Error();
  Statement tag(db_, "INSERT OR IGNORE INTO tags(sound_id, tag) VALUES (?, ?)");
  for (const auto& t : data.tags) {
    tag.Bind(1, id).Bind(2, t);
    if (tag.Step() != SQLITE_DONE) return tag.Error();
    tag.Reset();
  }
  RefreshText(id);
  if (auto error = transaction.Commit(); !error.empty()) return error;
  // The user data changes only after the commit. An entry with nothing left is removed, so the
  // file holds only sounds that have data.
  if (data.Empty())
    user_.sounds.erase(fingerprint);
  else
    user_.sounds[fingerprint] = std::move(data);
  // The result of saving the user file is the method's result.
  return SaveUserFile();
}

std::string Collection::AddTag(std::int64_t id, std::string_view tag) {
  const std::string trimmed = Trim(tag);
  if (trimmed.empty()) return "A tag needs at least one character that is not a blank.";
  // Checked after trimming, so this catches tabs and line breaks inside the tag.
  if (trimmed.find_first_of("\t\r\n") != std::string::npos) return "A tag is one line of text.";
  return ChangeUserData(id, [&](CollectionUserEntry& data) {
    // Duplicates are found ignoring case, and the list stays sorted ignoring case; adding "pad"
    // when "Pad" exists changes nothing.
    const auto same = [&](const std::string& t) { return Lower(t) == Lower(trimmed); };
    if (std::none_of(data.tags.begin(), data.tags.end(), same)) data.tags.push_back(trimmed);
    std::sort(data.tags.begin(), data.tags.end(), [](const auto& a, const auto& b) { return Lower(a) < Lower(b); });
  });
}

std::string Collection::RemoveTag(std::int64_t id, std::string_view tag) {
  // Removes every tag equal to this one ignoring case. A blank tag removes nothing, but the user
  // file is still saved.
  const std::string trimmed = Lower(Trim(tag));
  return ChangeUserData(id, [&](CollectionUserEntry& data) {
    std::erase_if(data.tags, [&](const std::string& t) { return Lower(t) == trimmed; });
  });
}

std::string Collection::SetNote(std::int64_t id, std::string_view note) {
  return ChangeUserData(id, [&](CollectionUserEntry& data) { data.note = std::string(note); });
}

std::string Collection::SetFavourite(std::int64_t id, bool favourite) {
  return ChangeUserData(id, [&](CollectionUserEntry& data) { data.favourite = favourite; });
}

CollectionImport::CollectionImport(Collection& collection, std::vector<fs::path> paths, std::int64_t seen)
    : collection_(collection), seen_(seen) {
  for (const auto& path : paths) {
    std::error_code ec;
    // Folders are walked recursively, skipping unreadable subfolders. On a read error the folder
    // is recorded as a failure, and the files found before it are still read.
    if (fs::is_directory(path, ec)) {
      std::vector<fs::path> found;
      for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
           !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsCollectableFile(it->path())) found.push_back(it->path());
      }
      if (ec) failures_.push_back({path, "the folder could not be read to the end: " + ec.message()});
      // Each folder's files are read in sorted path order.
      std::sort(found.begin(), found.end());
      files_.insert(files_.end(), found.begin(), found.end());
    } else if (fs::exists(path, ec)) {
      files_.push_back(path);
    } else {
      failures_.push_back({path, "no such file or folder"});
    }
  }
  // The batch makes the user file be saved once, when Stop ends it.
  collection_.BeginBatch();
}

// Ends the batch if the import was not finished or stopped already.
CollectionImport::~CollectionImport() { Stop(); }

const fs::path* CollectionImport::Current() const {
  return next_ < FileCount() ? &files_[static_cast<std::size_t>(next_)] : nullptr;
}

// Reads one file per call and returns false once everything is read or the import was stopped.
bool CollectionImport::Step() {
  if (stopped_) return false;
  if (next_ >= FileCount()) {
    Stop();
    return false;
  }
  const fs::path& path = files_[static_cast<std::size_t>(next_++)];
  AddResult added;
  if (auto error = collection_.AddFile(path, seen_, &added); !error.empty()) {
    failures_.push_back({path, error});
  } else {
    totals_.units += added.units;
    totals_.newSounds += added.newSounds;
    totals_.newPlaces += added.newPlaces;
    ++read_;
  }
  // Stops right after the last file so the batch ends and the user file is saved without another
  // call.
  if (next_ >= FileCount()) Stop();
  return !stopped_;
}

// Runs only once. The import counts as interrupted when files remained, and a failed save of the
// user file is recorded against the collection's path.
void CollectionImport::Stop() {
  if (stopped_) return;
  stopped_ = true;
  interrupted_ = next_ < FileCount();
  if (auto error = collection_.EndBatch(); !error.empty()) failures_.push_back({collection_.Path(), error});
}

std::string CollectionImport::Summary() const {
  // For example, 3 files read, 40 sounds of which 5 new, and 1 failure give "3 files read: 40
  // sounds (5 new to the collection), 1 file not read."
  auto plural = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  std::string text = plural(read_, "file", "files") + " read: " + plural(totals_.units, "sound", "sounds") + " (" +
                     std::to_string(totals_.newSounds) + " new to the collection)";
  const int notRead = static_cast<int>(failures_.size());
  if (notRead > 0) text += ", " + plural(notRead, "file", "files") + " not read";
  if (interrupted_)
    text += "; stopped after " + std::to_string(next_) + " of " + plural(FileCount(), "file", "files");
  return text + ".";
}

}  // namespace brenmar
