#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/bytes.h"
#include "core/files/library_files.h"

namespace brenmar {

// "PATH Not Loaded." and, when there is one, the reason as a sentence of its own.
std::string NotLoadedText(const std::filesystem::path& path, std::string_view reason);

// One open library of a librarian: a file of records, or a new one not saved yet.
struct Library {
  int id = 0;                   // from a counter that only grows while the program runs
  std::string name;             // the file name without folder and extension, or the new name
  std::filesystem::path path;   // empty for a new library
  std::vector<Bytes> records;   // read from the file the first time the library is selected
  bool loaded = false;          // records hold the file (or the library is new)
  bool changed = false;         // records differ from the file (or a new library has some)
  bool missing = false;         // the file was not there when it was last looked for
};

// The records a paste added, by record number (0-based, first to last, both included).
struct PastedRange {
  int first = -1;
  int last = -1;
  bool Empty() const { return first < 0; }
};

// What selecting a library found. A library whose file is not there keeps its row (marked
// missing) and stays selected with no records; one whose file is no library of the kind keeps
// its row and records as they were. Either way `error` tells the user.
struct SelectResult {
  bool ok = true;
  bool missing = false;
  std::string error;
};

// The library list of one librarian and the record lists of its libraries. Rows are numbered
// from the top (0-based); records by their number in the current library (0-based). Every
// record command takes record numbers, so a filtered grid acts on the records it shows.
class LibrarySet {
 public:
  explicit LibrarySet(LibraryKind kind) : kind_(kind) {}

  LibraryKind Kind() const { return kind_; }
  const LibraryFormat& Format() const { return FormatOf(kind_); }
  const std::vector<Library>& Libraries() const { return libraries_; }
  int RowCount() const { return static_cast<int>(libraries_.size()); }
  // The row of the current library, -1 when none is.
  int CurrentRow() const;
  const Library* Current() const;
  int RowOfId(int id) const;

  // The libraries of a list file, at the bottom in the list's order; their files are read
  // when each is first selected.
  void AddListPaths(const std::vector<std::string>& paths);
  // A new, empty library at the top; it becomes current. Returns its id.
  int New();
  // A library file at the top (not read yet); returns its id. Nothing else changes.
  int AddFile(const std::filesystem::path& path);
  // A library file read already (its records checked) at the top; it becomes current.
  int AddLoadedFile(const std::filesystem::path& path, std::vector<Bytes> records);
  // Makes the row current and reads its file the first time.
  SelectResult Select(int row);
  // Removes the current row (the file stays on disk); afterwards no library is current. Only
  // while two rows or more are listed.
  bool CanRemove() const { return libraries_.size() >= 2 && CurrentRow() >= 0; }
  bool Remove();
  // The paths for the list file, top to bottom; new libraries have none.
  std::vector<std::string> ListPaths() const;

  // The record numbers from the smaller to the larger of a and b.
  static std::vector<int> Span(int a, int b);
  // The records with these numbers, ascending; numbers outside the library are left out.
  std::vector<Bytes> Copy(std::vector<int> numbers) const;
  // Inserts before record `current` unless the library is empty or `current` is its last
  // record (or none, -1): then the records go at the end. The pasted numbers come back.
  PastedRange Paste(int current, const std::vector<Bytes>& records);
  // Removes the records; returns the record to make current: the first one removed if the
  // library still has that number, else its last record, -1 when it is empty.
  int Delete(std::vector<int> numbers);
  // The record's name (cut or padded with blanks); false for no such record.
  bool Rename(int number, std::string_view name);
  // Writes the current library to `path`; the row then stands for that file (its name and path,
  // so the list file names it next time) and is no longer changed. Empty on success.
  std::string Save(const std::filesystem::path& path);
  // The same for the library of `id`, whatever is current.
  std::string SaveId(int id, const std::filesystem::path& path);

  // The numbers of the current library's records whose names hold `text`, ignoring case; all
  // of them for an empty text.
  std::vector<int> Filter(std::string_view text) const;

  // Libraries whose records are not what their file holds (or new ones with records).
  std::vector<const Library*> Changed() const;
  // Forgets the changes (after the user chose to discard them).
  void MarkAllSaved();

  // A library brought back from a recovery copy: it replaces the records of the row with the
  // same path, or comes in at the top; either way it is loaded and changed.
  void AddRecovered(const std::filesystem::path& path, std::vector<Bytes> records);

 private:
  Library* Find(int id);
  Library* CurrentLibrary();

  LibraryKind kind_;
  std::vector<Library> libraries_;
  int counter_ = 0;
  int currentId_ = -1;
};

}  // namespace brenmar
