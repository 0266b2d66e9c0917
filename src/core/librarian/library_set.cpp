/*
 * Holds one librarian's list of libraries. Each library has an id from counter_ that stays the
 * same while rows shift, and currentId_ names the selected library. Paths from the saved list
 * start unloaded, and Select reads them the first time they are chosen; New, AddFile and
 * AddRecovered insert at row 0. Paste, Delete and Rename act on the current library and set its
 * changed flag, which Save clears and Changed reports for recovery copies.
 */
#include "core/librarian/library_set.h"

#include <algorithm>
#include <cctype>

namespace brenmar {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Casting to unsigned char keeps bytes above 127 valid input for tolower.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// {3, 1, 3} becomes {1, 3}; Copy and Delete depend on this ascending order without duplicates.
void SortUnique(std::vector<int>& numbers) {
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace

std::string NotLoadedText(const std::filesystem::path& path, std::string_view reason) {
  std::string text = path.string() + " Not Loaded.";
  if (!reason.empty()) {
    std::string said(reason);
    // Only the first letter is raised: a reason "bad size" becomes " Bad size." after the path and
    // " Not Loaded.".
    said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
    text += " " + said + ".";
  }
  return text;
}

// -1 when no library has currentId_, as happens after Remove.
int LibrarySet::CurrentRow() const { return RowOfId(currentId_); }

const Library* LibrarySet::Current() const {
  const int row = CurrentRow();
  return row < 0 ? nullptr : &libraries_[static_cast<std::size_t>(row)];
}

Library* LibrarySet::CurrentLibrary() { return Find(currentId_); }

int LibrarySet::RowOfId(int id) const {
  for (std::size_t row = 0; row < libraries_.size(); ++row) {
    if (libraries_[row].id == id) return static_cast<int>(row);
  }
  return -1;
}

Library* LibrarySet::Find(int id) {
  const int row = RowOfId(id);
  return row < 0 ? nullptr : &libraries_[static_cast<std::size_t>(row)];
}

// Appends at the end in the given order, unloaded, and leaves the current library as it is.
// Duplicate paths are not checked.
void LibrarySet::AddListPaths(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    Library library;
    library.id = ++counter_;
    library.path = path;
    library.name = LibraryDisplayName(library.path);
    libraries_.push_back(std::move(library));
  }
}

// A new library is loaded, with no path and no records, and becomes current. Changed leaves it out
// until it holds a record.
int LibrarySet::New() {
  Library library;
  library.id = ++counter_;
  library.name = std::string(Format().newName);
  library.loaded = true;
  libraries_.insert(libraries_.begin(), std::move(library));
  currentId_ = counter_;
  return currentId_;
}

// Neither reads the file nor selects it. AddLoadedFile depends on this inserting at the front.
int LibrarySet::AddFile(const std::filesystem::path& path) {
  Library library;
  library.id = ++counter_;
  library.path = path;
  library.name = LibraryDisplayName(path);
  libraries_.insert(libraries_.begin(), std::move(library));
  return counter_;
}

int LibrarySet::AddLoadedFile(const std::filesystem::path& path, std::vector<Bytes> records) {
  const int id = AddFile(path);
  Library& library = libraries_.front();
  library.records = std::move(records);
  library.loaded = true;
  currentId_ = id;
  return id;
}

SelectResult LibrarySet::Select(int row) {
  SelectResult result;
  if (row < 0 || row >= RowCount()) {
    result.ok = false;
    return result;
  }
  Library& library = libraries_[static_cast<std::size_t>(row)];
  currentId_ = library.id;
  // An already loaded library, or one with no path, is only selected.
  if (library.loaded || library.path.empty()) return result;
  LibraryRead read = ReadLibraryFile(library.path, kind_);
  library.missing = read.missing;
  // On failure the library stays current but unloaded, so the next Select reads the file again.
  if (!read.error.empty()) {
    result.ok = false;
    result.missing = read.missing;
    result.error = read.missing ? "Can't find \r\n" + library.path.string() : NotLoadedText(library.path, read.error);
    return result;
  }
  library.records = std::move(read.records);
  library.loaded = true;
  return result;
}

bool LibrarySet::Remove() {
  if (!CanRemove()) return false;
  // After this no library is current.
  libraries_.erase(libraries_.begin() + CurrentRow());
  currentId_ = -1;
  return true;
}

std::vector<std::string> LibrarySet::ListPaths() const {
  std::vector<std::string> paths;
  for (const Library& library : libraries_) {
    if (!library.path.empty()) paths.push_back(library.path.string());
  }
  return paths;
}

// Span(5, 2) gives {2, 3, 4, 5}; a negative end gives nothing.
std::vector<int> LibrarySet::Span(int a, int b) {
  std::vector<int> numbers;
  if (a < 0 || b < 0) return numbers;
  for (int n = std::min(a, b); n <= std::max(a, b); ++n) numbers.push_back(n);
  return numbers;
}

std::vector<Bytes> LibrarySet::Copy(std::vector<int> numbers) const {
  std::vector<Bytes> copied;
  const Library* library = Current();
  if (!library) return copied;
  SortUnique(numbers);
  for (const int n : numbers) {
    // Numbers outside the library are skipped, and the copies come out in ascending order.
    if (n >= 0 && n < static_cast<int>(library->records.size())) copied.push_back(library->records[static_cast<std::size_t>(n)]);
  }
  return copied;
}

PastedRange LibrarySet::Paste(int current, const std::vector<Bytes>& records) {
  PastedRange range;
  Library* library = CurrentLibrary();
  if (!library || records.empty()) return range;
  // Only whole records of this librarian's size go in.
  std::vector<Bytes> fitting;
  for (const Bytes& record : records) {
    if (record.size() == Format().recordSize) fitting.push_back(record);
  }
  if (fitting.empty()) return range;
  auto& list = library->records;
  const int count = static_cast<int>(list.size());
  const int added = static_cast<int>(fitting.size());
  // With five records, current 2 and two records pasted, they go in before row 2 and the range is
  // {2, 3}. When current is the last row, -1 or the list is empty, they go at the end: with
  // current 4 the range is {5, 6}.
  if (count > 0 && current >= 0 && current < count - 1) {
    list.insert(list.begin() + current, fitting.begin(), fitting.end());
    range = {current, current + added - 1};
  } else {
    list.insert(list.end(), fitting.begin(), fitting.end());
    range = {count, count + added - 1};
  }
  library->loaded = true;
  library->changed = true;
  return range;
}

int LibrarySet::Delete(std::vector<int> numbers) {
  Library* library = CurrentLibrary();
  if (!library) return -1;
  auto& list = library->records;
  SortUnique(numbers);
  numbers.erase(std::remove_if(numbers.begin(), numbers.end(),
                               [&list](int n) { return n < 0 || n >= static_cast<int>(list.size()); }),
                numbers.end());
  if (numbers.empty()) return list.empty() ? -1 : 0;
  // Erasing from the highest number down keeps the lower numbers pointing at the same records.
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) list.erase(list.begin() + *it);
  library->changed = true;
  if (list.empty()) return -1;
  // The row to select next is the lowest deleted number, clamped to the new last row. Deleting {3,
  // 4} of five leaves three records and gives min(3, 2) = 2.
  return std::min(numbers.front(), static_cast<int>(list.size()) - 1);
}

bool LibrarySet::Rename(int number, std::string_view name) {
  Library* library = CurrentLibrary();
  if (!library || number < 0 || number >= static_cast<int>(library->records.size())) return false;
  Bytes& record = library->records[static_cast<std::size_t>(number)];
  Bytes renamed = RenamedLibraryRecord(kind_, record, name);
  // The flag is set only when the bytes really change. A valid number returns true either way.
  if (renamed != record) {
    record = std::move(renamed);
    library->changed = true;
  }
  return true;
}

std::string LibrarySet::Save(const std::filesystem::path& path) { return SaveId(currentId_, path); }

std::string LibrarySet::SaveId(int id, const std::filesystem::path& path) {
  Library* library = Find(id);
  if (!library) return "no library is selected";
  // An empty library is not written. On success the entry takes the new path and name.
  if (library->records.empty()) return "the library has no records";
  const std::string error = WriteLibraryFile(path, kind_, library->records);
  if (!error.empty()) return error;
  library->path = path;
  library->name = LibraryDisplayName(path);
  library->changed = false;
  library->missing = false;
  library->loaded = true;
  return {};
}

std::vector<int> LibrarySet::Filter(std::string_view text) const {
  std::vector<int> numbers;
  const Library* library = Current();
  if (!library) return numbers;
  const std::string wanted = Lower(text);
  numbers.reserve(library->records.size());
  for (std::size_t n = 0; n < library->records.size(); ++n) {
    // The match ignores case and looks for the text anywhere in the name. Empty text gives every
    // number.
    if (wanted.empty() || Lower(LibraryRecordName(kind_, library->records[n])).find(wanted) != std::string::npos) {
      numbers.push_back(static_cast<int>(n));
    }
  }
  return numbers;
}

std::vector<const Library*> LibrarySet::Changed() const {
  std::vector<const Library*> changed;
  for (const Library& library : libraries_) {
    // A new library with no records has nothing to keep, so it is left out.
    if (library.changed && !(library.path.empty() && library.records.empty())) changed.push_back(&library);
  }
  return changed;
}

void LibrarySet::MarkAllSaved() {
  for (Library& library : libraries_) library.changed = false;
}

void LibrarySet::AddRecovered(const std::filesystem::path& path, std::vector<Bytes> records) {
  Library* library = nullptr;
  // When several entries have the path, the last one found takes the records.
  if (!path.empty()) {
    for (Library& candidate : libraries_) {
      if (candidate.path == path) library = &candidate;
    }
  }
  if (!library) {
    Library added;
    added.id = ++counter_;
    added.path = path;
    added.name = path.empty() ? std::string(Format().newName) : LibraryDisplayName(path);
    libraries_.insert(libraries_.begin(), std::move(added));
    library = &libraries_.front();
  }
  library->records = std::move(records);
  library->loaded = true;
  // Marked changed, so the recovered records are treated as unsaved until saved or discarded. The
  // current library is not changed.
  library->changed = true;
  library->missing = false;
}

}  // namespace brenmar
