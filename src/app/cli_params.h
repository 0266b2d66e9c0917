#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace brenmar {

// brenmar-cli params, show and diff: the parameter paths with their addresses and ranges, and
// the values of XV data files and .syx files by path. They read files and the catalogue only;
// no MIDI port is opened.

struct FileViewOptions {
  bool json = false;
  // The data folder whose wave and sample names show with wave numbers (--home DIR); without
  // it, the names built into the program.
  std::optional<std::string> home;
};

struct Session;

// What may follow where a path stopped matching, for a refusal: "after "patch" come: tone1..tone4,
// ..." or, when nothing matched, "paths begin with: system, ...".
struct PathChoices;
std::string PathChoicesText(const PathChoices& choices);

// A text without the blanks around it (the windows pad theirs to align them).
std::string Trimmed(std::string_view text);

// A text as a JSON string: quotes and backslashes escaped, control characters as \u00XX; the
// texts' own UTF-8 (the degree and ordinal signs of some values) passes as it is.
std::string JsonString(std::string_view text);

// A program select value (as DecodeValue gives it) as the command line writes it, "87-64-0":
// bank select MSB, LSB and program number, each 0..127; and back, a text of another form or
// with a number above 127 reading as nothing.
std::string ProgramSelectText(int value);
std::optional<int> ProgramSelectValueOf(std::string_view text);

// Wave and sample names into `session`: the data folder's (`options.home`), else the names
// built into the program. False, said on `err`, for a folder that is not there; names that
// could not be read are said and left out.
bool LoadNames(Session& session, const FileViewOptions& options, std::ostream& err);

// One line per parameter under `prefix` (empty: the default prefixes): path, address, byte
// width, range and the texts of its lowest, middle and highest value, or the syntax of a value
// that is no plain number. A prefix naming an effect block adds the rows of every type. 0, or
// 1 for a prefix no path continues.
int CommandParams(const std::string& prefix, const FileViewOptions& options, std::ostream& out, std::ostream& err);

// Every parameter the file holds as "path = text", in memory order; `program` (empty: all)
// narrows to the paths under it. 0, or 1 when the file or the program is refused.
int CommandShow(const std::string& file, const std::string& program, const FileViewOptions& options,
                std::ostream& out, std::ostream& err);

// What differs between two files over what both hold, as "path: textA -> textB" under a
// heading per program. 0 when nothing differs, 1 when something does, 2 on trouble.
int CommandDiff(const std::string& fileA, const std::string& fileB, const std::string& program,
                const FileViewOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brenmar
