#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/collection/collection_user_file.h"
#include "core/collection/sound_units.h"

struct sqlite3;
struct sqlite3_stmt;

namespace brenmar {

// The collection: every sound the program has seen, once each, with where it was seen, in one
// SQLite database in the data folder. It is only an index: the sounds come from files and the
// instrument, and what the user adds (tags, a note, favourites) is also kept in a plain file
// beside it, so a broken database loses nothing that cannot be built again.
inline constexpr std::string_view kCollectionFile = "collection.db";
inline constexpr std::string_view kCollectionUserFile = "collection-user.txt";
// The schema this program writes; a database of a later one is left alone.
inline constexpr int kCollectionSchema = 1;
// How long a write waits for another program (the GUI and brenmar-cli) holding the database.
inline constexpr int kCollectionBusyMs = 5000;

// A sound as the window's rows and the command line show it.
struct SoundRow {
  std::int64_t id = 0;
  SoundKind kind = SoundKind::Patch;
  std::string name;     // the name it had where it was seen last
  int category = 0;     // patches: 1..38, 0 for none
  std::string boards;   // "SRX-05 SR-JV80-12", empty for none
  bool favourite = false;
  std::string tags;     // sorted, ", " between
  std::string note;
  int places = 0;       // how many places it was seen in
  int names = 0;        // how many names it was seen under
  std::string seenIn;   // the last place: "userxv5.dat USER:012", "instrument USER:003"
  std::int64_t firstSeen = 0;  // seconds since 1970
  std::int64_t lastSeen = 0;
};

struct SoundPlaceRow {
  PlaceKind kind = PlaceKind::DataFile;
  std::string source;  // the file's full path; "instrument" for the instrument
  std::string slot;
  std::string name;    // the sound's name there
  std::int64_t seen = 0;
};

// What to list. Every field left empty matches all.
struct SoundQuery {
  std::string text;  // words that must all appear in a name, tag or note (parts of words too)
  std::optional<SoundKind> kind;
  std::optional<int> category;
  std::string tag;    // exactly this tag
  std::string board;  // needs this board ("SRX-05")
  bool favouritesOnly = false;
  bool duplicatesOnly = false;  // seen under several names or in several places
};

// Rows come sorted by name (case ignored), then id; a page goes on after the last row of the
// one before it.
struct PageKey {
  std::string name;
  std::int64_t id = 0;
};

struct AddResult {
  int units = 0;      // units offered
  int newSounds = 0;  // of them, sounds the collection did not have
  int newPlaces = 0;  // places not recorded before
};

class Collection {
 public:
  ~Collection();
  Collection(const Collection&) = delete;
  Collection& operator=(const Collection&) = delete;

  struct OpenResult {
    std::unique_ptr<Collection> collection;  // empty when it cannot be used (see message)
    // For the user, empty when all went well: a damaged database moved aside and a new one
    // made, or one too new or unreadable left alone and the collection off.
    std::string message;
    std::filesystem::path movedTo;  // where a damaged database was moved
    // Files to import again into a new database (every file the old one was filled from,
    // that still exists); the caller imports them as a folder import does.
    std::vector<std::filesystem::path> rebuildFrom;
  };
  // Opens (or creates) the collection of a data folder. `now` names a damaged file moved aside.
  static OpenResult Open(const std::filesystem::path& folder, std::int64_t now);

  const std::filesystem::path& Path() const { return path_; }

  // Records the units as seen in one place (a file's path, or "instrument") at time `seen`, in
  // one transaction. A sound it has already is not stored again; its place and name are added.
  // Empty `error` on success; a failure changes nothing.
  AddResult Add(const std::vector<SoundUnit>& units, PlaceKind kind, const std::string& source, std::int64_t seen,
                std::string* error = nullptr);
  // Reads a collectable file and adds what it holds; the reason when it could not be read.
  std::string AddFile(const std::filesystem::path& path, std::int64_t seen, AddResult* result = nullptr);

  std::int64_t Count(const SoundQuery& query);
  std::vector<SoundRow> Page(const SoundQuery& query, const std::optional<PageKey>& after, int limit);
  std::optional<SoundRow> Row(std::int64_t id);
  // The sound's bytes (with the name it was seen under last).
  std::optional<SoundUnit> Sound(std::int64_t id);
  std::vector<SoundPlaceRow> Places(std::int64_t id);
  // Groups of the same sound seen under several names or in several places: the sound ids,
  // most places first.
  std::vector<std::int64_t> Duplicates();
  std::vector<std::string> Tags();    // every tag in use, sorted
  std::vector<std::string> Boards();  // every board some sound needs, sorted
  std::vector<int> Categories();      // every patch category in use, sorted

  // The user's own data; each is written to the file beside the database at once. Tags are
  // trimmed; an empty one is refused. Empty on success, else the reason.
  std::string AddTag(std::int64_t id, std::string_view tag);
  std::string RemoveTag(std::int64_t id, std::string_view tag);
  std::string SetNote(std::int64_t id, std::string_view note);
  std::string SetFavourite(std::int64_t id, bool favourite);

  // Batches of Add (a folder import) write the user file once at the end.
  void BeginBatch();
  std::string EndBatch();

 private:
  Collection() = default;
  std::string LoadUserFile();
  std::string SaveUserFile();
  std::string ChangeUserData(std::int64_t id, const std::function<void(CollectionUserEntry&)>& change);
  void ApplyUserData(std::int64_t id, const std::string& fingerprint);
  void RefreshText(std::int64_t id);
  // Statements used once per sound, prepared once.
  sqlite3_stmt* Prepared(const char* sql);

  sqlite3* db_ = nullptr;
  std::map<const char*, sqlite3_stmt*> prepared_;
  std::filesystem::path path_;
  std::filesystem::path userPath_;
  CollectionUserData user_;
  int batch_ = 0;
  bool userDirty_ = false;
};

// Imports whole folders (and single files) one file at a time, so that a window can show
// progress and stop between files. A file that cannot be read is listed with its reason and
// the import goes on.
class CollectionImport {
 public:
  CollectionImport(Collection& collection, std::vector<std::filesystem::path> paths, std::int64_t seen);
  ~CollectionImport();
  // Imports the next file; false when none is left (or after Stop).
  bool Step();
  void Stop();
  int FileCount() const { return static_cast<int>(files_.size()); }
  int FilesDone() const { return next_; }
  const std::filesystem::path* Current() const;
  const AddResult& Totals() const { return totals_; }
  struct Failure {
    std::filesystem::path path;
    std::string reason;
  };
  const std::vector<Failure>& Failures() const { return failures_; }
  // "12 files: 1,536 sounds (1,400 new), 2 files not read" and the like.
  std::string Summary() const;

 private:
  Collection& collection_;
  std::vector<std::filesystem::path> files_;
  std::vector<Failure> failures_;
  AddResult totals_;
  std::int64_t seen_;
  int next_ = 0;
  int read_ = 0;
  bool stopped_ = false;
  bool interrupted_ = false;
};

}  // namespace brenmar
