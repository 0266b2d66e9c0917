#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brenmar {

// The collection's plain file beside its database: what the user gave each sound (by its
// fingerprint, also for sounds the database no longer has), and the files the database was
// filled from. A new database is filled again from both.
struct CollectionUserEntry {
  bool favourite = false;
  std::vector<std::string> tags;  // trimmed, none empty, one line each
  std::string note;

  bool Empty() const { return !favourite && tags.empty() && note.empty(); }
  bool operator==(const CollectionUserEntry&) const = default;
};

struct CollectionUserData {
  std::vector<std::string> sources;                     // in the order first read
  std::map<std::string, CollectionUserEntry> sounds;   // by fingerprint

  bool operator==(const CollectionUserData&) const = default;
};

struct CollectionUserRead {
  CollectionUserData data;  // every line that could be read
  int badLines = 0;         // lines that could not (a missing first line counts as one)
};
CollectionUserRead ParseCollectionUserText(std::string_view text);
// Comment lines, the version line, then a line per source and per sound, fields between tabs
// (tabs, line ends and backslashes in them escaped).
std::string CollectionUserText(const CollectionUserData& data);

}  // namespace brenmar
