/*
 * Keeps the user's favourites, notes and tags for each sound fingerprint, and the list of source
 * files, in a plain text file. CollectionUserText writes the comment lines, the header, then one
 * tab-separated, escaped line per source and per sound entry that is not empty.
 * ParseCollectionUserText skips blank and '#' lines and waits for the header. It hands each later
 * line to ReadLine and counts every refused line instead of stopping. Escape and Unescape are
 * inverses, so a note holding a tab or line end survives a write and a read.
 */
#include "core/collection/collection_user_file.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "core/common/text.h"

namespace brenmar {

namespace {

// Until this exact line is met, every other non-comment line is counted bad and skipped, so data
// above the header is never read.
constexpr std::string_view kHeader = "brenmar-collection-user 1";

// The user file's fields: tabs separate them, so tabs, line ends and backslashes are escaped.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The backslash is doubled so that a literal backslash before 't' stays literal: the two
      // characters backslash and t are written as three (two backslashes, then t), and Unescape
      // gives back backslash and t, not a tab.
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash as the last character has nothing to escape, so the whole field is refused. So
    // is any escape other than the four Escape writes.
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// Always returns at least one field, and two tabs in a row give an empty field between them, so
// fields[0] in ReadLine always exists.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const auto tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  // The search from the end cannot fail here, because a non-blank character was already found.
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// 32 hex digits, and "/n" for a second sound that met the first one's fingerprint.
bool IsFingerprint(std::string_view text) {
  // Only lowercase hex is accepted, matching the %llx output of SoundFingerprint. An optional
  // suffix must be '/' with at least one digit, such as "/2".
  if (text.size() < 32) return false;
  if (!std::all_of(text.begin(), text.begin() + 32, [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); }))
    return false;
  const std::string_view rest = text.substr(32);
  return rest.empty() || (rest.size() >= 2 && rest[0] == '/' &&
                          std::all_of(rest.begin() + 1, rest.end(), [](unsigned char c) { return std::isdigit(c); }));
}

bool ReadLine(std::string_view line, CollectionUserData& data) {
  const auto fields = SplitTabs(line);
  // A source line has exactly two fields. An empty source makes the line bad. A repeated source is
  // kept once, at its first position.
  if (fields[0] == "source" && fields.size() == 2) {
    auto source = Unescape(fields[1]);
    if (!source || source->empty()) return false;
    if (std::find(data.sources.begin(), data.sources.end(), *source) == data.sources.end())
      data.sources.push_back(*source);
    return true;
  }
  // A sound line needs the fingerprint, a favourite flag of exactly 0 or 1, and the note, which
  // may be empty; every further field is a tag.
  if (fields[0] != "sound" || fields.size() < 4 || !IsFingerprint(fields[1]) || (fields[2] != "0" && fields[2] != "1"))
    return false;
  CollectionUserEntry entry;
  entry.favourite = fields[2] == "1";
  auto note = Unescape(fields[3]);
  if (!note) return false;
  entry.note = *note;
  for (std::size_t k = 4; k < fields.size(); ++k) {
    auto tag = Unescape(fields[k]);
    if (!tag) return false;
    std::string trimmed = Trimmed(*tag);
    // Unescaping can give back a tab or line end, which a tag may not hold. Such a tag, like one
    // that is empty after trimming, makes the whole line bad.
    if (trimmed.empty() || trimmed.find_first_of("\t\r\n") != std::string::npos) return false;
    entry.tags.push_back(std::move(trimmed));
  }
  // An entry with nothing set counts as read but is not stored. A later line with the same
  // fingerprint replaces the earlier one.
  if (!entry.Empty()) data.sounds[std::string(fields[1])] = std::move(entry);
  return true;
}

}  // namespace

CollectionUserRead ParseCollectionUserText(std::string_view text) {
  CollectionUserRead read;
  bool header = false;
  for (std::string_view line : SplitLines(text)) {
    // Lines ending in CR LF are read the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!header) {
      header = line == kHeader;
      if (!header) ++read.badLines;
      continue;
    }
    if (!ReadLine(line, read.data)) ++read.badLines;
  }
  return read;
}

std::string CollectionUserText(const CollectionUserData& data) {
  std::string text =
      "# Brenmar's collection: your tags, notes and favourites, by sound, and the files the collection\n"
      "# was filled from. Kept beside collection.db so that a new database gets them back.\n";
  text += std::string(kHeader) + "\n";
  for (const auto& source : data.sources) text += "source\t" + Escape(source) + "\n";
  // Sounds are written in the map's fingerprint order. Entries left empty are skipped, so clearing
  // all of a sound's data drops its line at the next write.
  for (const auto& [fingerprint, entry] : data.sounds) {
    if (entry.Empty()) continue;
    text += "sound\t" + fingerprint + "\t" + (entry.favourite ? "1" : "0") + "\t" + Escape(entry.note);
    for (const auto& tag : entry.tags) text += "\t" + Escape(tag);
    text += "\n";
  }
  return text;
}

}  // namespace brenmar
