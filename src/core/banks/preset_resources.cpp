/*
 * Parses the built-in bank,msb,lsb,program,name lists and gives each list's resource file name and
 * compiled text. The parser stops at the first bad line and reports it as "line N: reason",
 * counting from 1. It replaces the caller's rows only after the whole text has passed.
 */
#include "core/banks/preset_resources.h"

#include <charconv>

#include "core/common/text.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

bool ParseByte(std::string_view field, int& out) {
  int value = 0;
  // from_chars accepts no sign or whitespace, and the pointer check turns away trailing
  // characters. "12x", "" and "128" all fail, and `out` stays untouched.
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  if (result.ec != std::errc() || result.ptr != field.data() + field.size() || value < 0 || value > 127) return false;
  out = value;
  return true;
}

}  // namespace

std::string ParsePresetCsv(std::string_view text, std::vector<PresetRow>& rows) {
  const std::vector<std::string_view> lines = SplitLines(text);
  // The heading must match exactly, with no spaces or extra columns.
  if (lines.empty() || lines[0] != "bank,msb,lsb,program,name") return "line 1: not a name list (no bank,msb,lsb,program,name heading)";
  std::vector<PresetRow> parsed;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Only four commas are split off, so the fifth field keeps the rest of the line, commas
    // included. Those commas are caught by the plain-text check below.
    for (int f = 0; f < 4; ++f) {
      const std::size_t comma = line.find(',', start);
      if (comma == std::string_view::npos) return where + "fewer than five fields";
      fields.push_back(line.substr(start, comma - start));
      start = comma + 1;
    }
    fields.push_back(line.substr(start));
    PresetRow row;
    row.bank = std::string(fields[0]);
    if (!ParseByte(fields[1], row.msb) || !ParseByte(fields[2], row.lsb) || !ParseByte(fields[3], row.program)) {
      return where + "bank select and program must be numbers 0..127";
    }
    // The upper limit is kNameLength bytes.
    if (fields[4].empty() || fields[4].size() > kNameLength) return where + "a name has 1 to 12 characters";
    for (const char c : fields[4]) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126 || c == ',') {
        return where + "the name holds a character that is not plain text";
      }
    }
    row.name = std::string(fields[4]);
    parsed.push_back(std::move(row));
  }
  // Assigned only here, so a failed parse leaves the caller's earlier rows as they were.
  rows = std::move(parsed);
  return {};
}

}  // namespace brenmar

namespace brenmar {

std::string_view PresetResourceByName(std::string_view fileName);  // generated

std::string_view PresetResourceFileName(PresetList list) {
  switch (list) {
    case PresetList::Patches: return "preset_patches.csv";
    case PresetList::Gm: return "gm_patches.csv";
    case PresetList::RhythmSets: return "preset_rhythm_sets.csv";
    case PresetList::Performances: return "preset_performances.csv";
  }
  // Reached only for a value that matches none of the enumerators, and returns an empty name.
  return {};
}

std::string_view PresetResourceText(PresetList list) { return PresetResourceByName(PresetResourceFileName(list)); }

}  // namespace brenmar
