/*
 * Serves the offline commands: params lists the catalogue under a path prefix, show prints every
 * value a data or SysEx file holds, and diff compares two files unit by unit; it also holds
 * helpers shared with the live commands (program-select text, JSON strings, path choices, name
 * tables). A file is loaded into a fresh Session's memory images together with the byte ranges it
 * stored. ValuesOf then walks every place in order, keeps only parameters whose bytes lie wholly
 * in a stored range, and groups them into units by area and slot. Show runs load, name tables,
 * values and narrowing in that order before show and diff print; diff matches units by their
 * where-part and entries by path.
 */
#include "app/cli_params.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/editing/name_tables_load.h"
#include "core/editing/param_paths.h"
#include "core/editing/session.h"
#include "core/editing/wave_selector.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/files/data_folder.h"
#include "core/files/settings.h"
#include "core/files/syx_files.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// For example RangeOf(0, 127) gives "0..127"; the same text serves the printed columns and the
// out-of-range notes.
std::string RangeOf(int min, int max) { return std::to_string(min) + ".." + std::to_string(max); }

// A path equal to `prefix` or under it, whole parts compared.
bool Under(std::string_view path, std::string_view prefix) {
  // The test on the character after the prefix keeps "part1" from matching "part10.x": there
  // path[5] is '0', so the result is false, while "part1.x" and "part1" itself match.
  return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '.');
}

// Lets a prefix typed as "part5." act as "part5"; only one trailing dot is removed.
std::string_view WithoutTrailingDot(std::string_view path) {
  if (!path.empty() && path.back() == '.') path.remove_suffix(1);
  return path;
}

// "no parameter path begins with X; after "part5" come: patch, rhythm, ..."
std::string ChoicesText(std::string_view what, const PathChoices& choices) {
  return "no parameter path begins with " + std::string(what) + "; " + PathChoicesText(choices);
}

// The qualified call reaches the library's two-argument IsDestination, not this one-argument
// overload, so it does not recurse.
bool IsDestination(const ParamDef& def) { return brenmar::IsDestination(def.group, def.index); }

bool IsEffectSlot(const ParamDef& def) {
  // PlaceEntries leaves such fields out when it falls back to a group's catalogue.
  return IsEffectGroup(def.group) && def.encoding == ValueEncoding::EffectNibbles;
}

bool IsProgramSelect(const ParamDef& def) { return def.encoding == ValueEncoding::ProgramSelect; }

// An S-Key's sample number, the one value of its block in four digits.
bool IsSampleNumber(const ParamDef& def) { return def.group == ParamGroup::SKey && def.encoding == ValueEncoding::FourDigit; }

// How a value that is no plain number of one byte is written; empty for the others.
std::string ValueSyntax(const ParamDef& def) {
  // The tests for names, program selects and destinations come before the encoding switch, so
  // those parameters take their own syntax whatever their encoding.
  if (def.IsName()) return std::to_string(def.width) + " characters";
  if (IsProgramSelect(def)) return "MSB-LSB-PC: bank select MSB, LSB and program number as three numbers 0..127";
  if (IsDestination(def)) return "a control destination of the block's MFX type, by its text or number";
  const std::string range = RangeOf(def.min, def.max);
  switch (def.encoding) {
    case ValueEncoding::TwoDigit: return "number " + range + " in two bytes of 4 bits";
    case ValueEncoding::FourDigit:
      if (IsSampleNumber(def)) return "sample number " + range + " (0 none) in four bytes of 4 bits";
      if (def.rule == DisplayRule::WaveNumber) {
        return "wave number " + range + " (0 none) in the list of the wave block's group, four bytes of 4 bits";
      }
      return "number " + range + " in four bytes of 4 bits";
    case ValueEncoding::SystemFourDigit: return "number " + range + " in four bytes of 4 bits, the first 0";
    // A plain value of one byte has no syntax, and LineOf then adds no syntax column for it.
    default: return {};
  }
}

// --- params ---

struct ParamLine {
  // One row of params; low, middle and high are the shown texts of the minimum, midpoint and
  // maximum, left empty when the values have no text of their own.
  std::string path;
  std::string address;
  int width = 1;
  int min = 0;
  int max = 0;
  std::string low, middle, high;
  std::string syntax;
  int type = -1;  // an effect row's type
};

// An effect row takes its range as 0 up to its row's max under its type, and its texts from the
// effect catalogue; any other parameter takes the definition's range, a syntax note, and texts
// from DisplayText unless its texts depend on more than the value.
ParamLine LineOf(const NamedPath& named) {
  const ParamDef& def = named.at.Def();
  ParamLine line;
  line.path = named.path;
  line.address = FormatHexSpaced(ParamPathAddress(named.at));
  line.width = def.width;
  line.min = def.min;
  line.max = def.max;
  std::function<std::string(int)> text;
  if (named.at.effectParam >= 0) {
    const EffectRow* row = EffectParamRow(def.group, named.at.effectType, named.at.effectParam);
    line.min = 0;
    // A type with no such row gives the range 0..0.
    line.max = row ? row->max : 0;
    line.type = named.at.effectType;
    // The lambdas capture def and named by reference and are called only before LineOf returns.
    text = [&](int v) { return EffectValueText(def.group, named.at.effectType, def.index, v); };
  } else {
    line.syntax = ValueSyntax(def);
    // The texts of names, program numbers, wave numbers and destinations depend on more than
    // the value.
    const bool textless = def.IsName() || IsProgramSelect(def) || IsDestination(def) ||
                          def.rule == DisplayRule::WaveNumber || IsSampleNumber(def);
    if (!textless) {
      // Each value of a block's type field is itself a type, so its text is that type's name, read
      // as row 0 of type v.
      if (IsEffectGroup(def.group) && def.index == 0) {
        text = [&](int v) { return EffectValueText(def.group, v, 0, v); };
      } else {
        text = [&](int v) { return DisplayText(def, v); };
      }
    }
  }
  if (text) {
    // A value without a text of its own (a switch) shows as its number.
    auto shown = [&](int v) {
      std::string t = Trimmed(text(v));
      return t.empty() ? std::to_string(v) : t;
    };
    line.low = shown(line.min);
    // For a range of 0..127 the middle text is that of 63.
    line.middle = shown(line.min + (line.max - line.min) / 2);
    line.high = shown(line.max);
  }
  return line;
}

// Uses the same reading as the type field's texts in LineOf: row 0 of the type, at the value equal
// to the type.
std::string TypeName(ParamGroup group, int type) { return Trimmed(EffectValueText(group, type, 0, type)); }

// One object per row; syntax appears only when present, and type with typeName only for an effect
// row, named within `group`.
void PrintParamsJson(const std::vector<ParamLine>& lines, ParamGroup group, std::ostream& out) {
  out << "[";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParamLine& l = lines[i];
    out << (i ? ",\n " : "\n ") << "{\"path\": " << JsonString(l.path) << ", \"address\": " << JsonString(l.address)
        << ", \"width\": " << l.width << ", \"min\": " << l.min << ", \"max\": " << l.max
        << ", \"low\": " << JsonString(l.low) << ", \"middle\": " << JsonString(l.middle)
        << ", \"high\": " << JsonString(l.high);
    if (!l.syntax.empty()) out << ", \"syntax\": " << JsonString(l.syntax);
    if (l.type >= 0) out << ", \"type\": " << l.type << ", \"typeName\": " << JsonString(TypeName(group, l.type));
    out << "}";
  }
  out << "\n]\n";
}

// Aligned columns: path, address, width, range, then the three texts or the syntax. An effect
// block's rows follow a heading per type.
void PrintParamsText(const std::vector<ParamLine>& lines, ParamGroup group, std::ostream& out) {
  // A first pass finds the widest path and range, so every row's columns line up.
  std::size_t pathWidth = 0;
  std::size_t rangeWidth = 0;
  for (const ParamLine& l : lines) {
    pathWidth = std::max(pathWidth, l.path.size());
    rangeWidth = std::max(rangeWidth, RangeOf(l.min, l.max).size());
  }
  // Starting at -1 lets the fixed fields, whose type is -1, print without a heading; a heading is
  // printed whenever an effect row's type differs from the row before, so rows must come grouped
  // by type, as CommandParams appends them.
  int type = -1;
  for (const ParamLine& l : lines) {
    if (l.type != type) {
      type = l.type;
      out << "type " << type << ": " << TypeName(group, type) << "\n";
    }
    std::string row = l.path;
    // Pads the path to the widest one plus two blanks; no path is cut, as pathWidth is the
    // longest.
    row.resize(pathWidth + 2, ' ');
    row += l.address + "  " + std::to_string(l.width) + "  ";
    // A name has no range.
    std::string range = l.min == l.max ? std::string() : RangeOf(l.min, l.max);
    range.resize(rangeWidth + 2, ' ');
    row += range;
    std::string texts;
    // The three texts appear only when a low or high text exists; the syntax follows them after ";
    // ".
    if (!l.low.empty() || !l.high.empty()) texts = l.low + " | " + l.middle + " | " + l.high;
    if (!l.syntax.empty()) texts += (texts.empty() ? "" : "; ") + l.syntax;
    row += texts;
    // Drops the padding a row without texts ends in.
    row.erase(row.find_last_not_of(' ') + 1);
    out << row << "\n";
  }
}

// --- files ---

// A file's bytes stored into a session's images, and which bytes it held.
struct LoadedFile {
  // The session is held on the heap, so it keeps one address while LoadedFile is returned and
  // moved into ShownFile.
  std::unique_ptr<Session> session = std::make_unique<Session>();
  // The ranges the file wrote; ValuesOf shows only parameters lying wholly within one of them.
  std::vector<StoredRange> stored;
  // Empty when the file loaded.
  std::string error;
};

// A path IsSyxPath accepts is read up to kMaxSyxLength and applied by ApplySyx; any other file is
// read up to the longest data file and recognised by its exact byte count alone, then applied in
// that kind's standalone context. Every failure sets error with the file name in front.
LoadedFile LoadFile(const std::string& file) {
  LoadedFile loaded;
  MemoryImages& images = loaded.session->images;
  if (IsSyxPath(file)) {
    const ReadResult read = ReadWholeFile(file, kMaxSyxLength);
    if (!read.bytes) {
      loaded.error = file + ": " + read.error;
      return loaded;
    }
    const SyxLoadResult load = ApplySyx(*read.bytes, images);
    if (!load.loaded) loaded.error = file + ": " + load.error;
    loaded.stored = load.ranges;
    return loaded;
  }
  const ReadResult read = ReadWholeFile(file, LongestDataFile());
  if (!read.bytes) {
    loaded.error = file + ": " + read.error;
    return loaded;
  }
  // A length that no file kind has is refused here, before anything is applied.
  const FileKind* kind = FileKindByLength(read.bytes->size());
  if (!kind) {
    loaded.error = file + ": a file of " + std::to_string(read.bytes->size()) + " bytes is no XV data file";
    return loaded;
  }
  const LoadResult load = ApplyDataFile(*read.bytes, images, StandaloneContext(kind->id));
  if (!load.loaded) loaded.error = file + ": " + load.error;
  loaded.stored = load.stored;
  return loaded;
}

}  // namespace

// The value packs three 7-bit parts: MSB in bits 14 to 20, LSB in bits 7 to 13, program in bits 0
// to 6. For example 1*16384 + 2*128 + 3 = 16643 prints "1-2-3".
std::string ProgramSelectText(int value) {
  return std::to_string((value >> 14) & 0x7F) + "-" + std::to_string((value >> 7) & 0x7F) + "-" +
         std::to_string(value & 0x7F);
}

// The inverse of ProgramSelectText: exactly three groups of one to three digits joined by single
// dashes, each 0..127. "1-2-3" gives 16643; "1--3", "-1-2", "1-2-", "1-2-3-4" and "128-0-0" give
// nothing.
std::optional<int> ProgramSelectValueOf(std::string_view text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t digits = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      // Three digits at most keep a part below 1000, so it cannot overflow before the 127 check.
      if (++digits > 3) return std::nullopt;
      parts[count] = parts[count] * 10 + (c - '0');
    } else if (c == '-' && digits > 0 && count < 2) {
      ++count;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  // Refuses text with fewer than three parts or ending in a dash; empty text fails here too.
  if (count != 2 || digits == 0) return std::nullopt;
  for (const int part : parts) {
    if (part > 127) return std::nullopt;
  }
  return parts[0] * 16384 + parts[1] * 128 + parts[2];
}

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      json += "\\u00";
      json += kHex[(c >> 4) & 0xF];
      json += kHex[c & 0xF];
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// With nothing matched the text reads "paths begin with: a, b"; otherwise "after "part5" come: a,
// b". The first choice follows a blank, later ones a comma and blank.
std::string PathChoicesText(const PathChoices& choices) {
  std::string text = choices.matched.empty() ? std::string("paths begin with:") : "after \"" + choices.matched + "\" come:";
  for (std::size_t i = 0; i < choices.choices.size(); ++i) text += (i ? ", " : " ") + choices.choices[i];
  return text;
}

// Removes only space characters from both ends; an empty or all-blank text gives an empty string.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Without a home folder the banks are built from the session's images alone, with default
// settings. With one, a missing folder is refused; settings are read only when the settings file
// exists, and messages from loading the name tables are printed without failing the command.
bool LoadNames(Session& session, const FileViewOptions& options, std::ostream& err) {
  if (!options.home) {
    session.banks.BuildAll(session.images, {}, Settings{});
    return true;
  }
  const std::filesystem::path folder = ResolveDataFolder(options.home);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    err << "brenmar-cli: --home " << *options.home << ": no such folder\n";
    return false;
  }
  // Read only: a folder without settings is not given a settings file.
  Settings settings;
  if (std::filesystem::exists(folder / kSettingsFileName, ec)) settings = ReadSettings(folder).settings;
  const std::string messages = LoadNameTables(session, folder, settings);
  if (!messages.empty()) err << "brenmar-cli: " << messages << "\n";
  return true;
}

namespace {

// A program the file holds: its where-part ("user-patch12", "part5.patch", "system") and name.
struct Unit {
  // The where-part of the unit's first place, which heads its lines in diff.
  std::string prefix;
  Area area = Area::System;
  int slot = 0;
  std::string name;  // without trailing blanks; empty for System and a unit without its common block
};

// One parameter value a file holds. unit indexes FileValues::units; a name keeps its decoded text
// in name and leaves value at 0; text is what show prints.
struct ValueEntry {
  std::string path;
  std::size_t unit = 0;
  bool isName = false;
  int value = 0;
  std::string name;
  std::string text;
  // Set when the stored number lies outside the definition's or the effect row's range; text then
  // says so.
  bool outOfRange = false;

  // Names compare by decoded text, trailing blanks included, other values by number; a name never
  // equals a number.
  bool SameValue(const ValueEntry& other) const {
    return isName == other.isName && (isName ? name == other.name : value == other.value);
  }
};

// Entries follow the order of AllPlaces, and each entry's unit indexes units.
struct FileValues {
  std::vector<Unit> units;
  std::vector<ValueEntry> entries;
};

using BlockKey = std::tuple<int, int, int, int>;
// Gives a block an ordered key, so the ranges a file stored can be gathered per block in a map.
BlockKey KeyOf(const BlockRef& ref) { return {static_cast<int>(ref.area), ref.slot, ref.block, ref.index}; }

struct PlaceEntry {
  std::string path;
  const ParamDef* def;
  // -1 for a fixed field; otherwise the row's index within its effect type.
  int effectParam;
};

// A place's entries: an effect block's fixed fields and the rows of its type (the fixed fields
// alone for a type out of range), else the group's catalogue.
std::vector<PlaceEntry> PlaceEntries(const ParamPlace& place, int effectType) {
  // An effect block for which EffectBlockPaths gives no path falls through to its group's
  // catalogue.
  std::vector<PlaceEntry> entries;
  if (IsEffectGroup(place.group)) {
    for (const NamedPath& named : EffectBlockPaths(place, effectType)) {
      entries.push_back({named.path, &named.at.Def(), named.at.effectParam});
    }
    if (!entries.empty()) return entries;
  }
  for (const ParamDef& def : Catalogue(place.group)) {
    if (IsEffectSlot(def)) continue;
    std::string path = ParamPath(place, def);
    // A definition for which ParamPath gives no path is left out.
    if (!path.empty()) entries.push_back({std::move(path), &def, -1});
  }
  return entries;
}

// Drops trailing blanks only, so "Piano   " shows as "Piano"; an all-blank name gives an empty
// string.
std::string DisplayedName(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// First gathers each block's stored ranges as half-open spans, then walks every place: a block the
// file did not touch is skipped, the first held block of an area and slot starts a new unit, and
// each entry of the place whose bytes one span covers wholly becomes a ValueEntry with its text.
FileValues ValuesOf(const Session& session, const std::vector<StoredRange>& stored) {
  std::map<BlockKey, std::vector<std::pair<int, int>>> held;
  for (const StoredRange& range : stored) {
    // A range at offset 16 of length 4 becomes [16, 20); holds(..., 16, 20) is then true and
    // holds(..., 18, 22) false.
    held[KeyOf(range.ref)].push_back({range.offset, range.offset + static_cast<int>(range.length)});
  }
  auto holds = [](const std::vector<std::pair<int, int>>& ranges, int from, int to) {
    return std::any_of(ranges.begin(), ranges.end(), [&](const auto& r) { return r.first <= from && to <= r.second; });
  };
  const MemoryImages& images = session.images;
  FileValues values;
  const ParamPlace* first = nullptr;  // the first place of the current area and slot: its common block
  for (const ParamPlace& place : AllPlaces()) {
    // first moves on whenever area or slot changes, so it takes each program's first place as its
    // common block; this needs AllPlaces to keep a program's places together, common block first.
    if (!first || first->area != place.area || first->slot != place.slot) first = &place;
    const BlockRef ref = PlaceBlock(place);
    const auto found = held.find(KeyOf(ref));
    if (found == held.end()) continue;
    // A unit is made only once some block of its area and slot was held, so a program the file
    // never touched has none.
    if (values.units.empty() || values.units.back().area != place.area || values.units.back().slot != place.slot) {
      Unit unit{PlacePrefix(*first), place.area, place.slot, {}};
      if (place.area != Area::System) {
        const BlockRef common = PlaceBlock(*first);
        const auto commonHeld = held.find(KeyOf(common));
        // The name is decoded only when the file held all of its bytes; otherwise it stays empty.
        if (commonHeld != held.end() && holds(commonHeld->second, 0, static_cast<int>(kNameLength))) {
          unit.name = DisplayedName(DecodeName(GetBlockBytes(images, common, 0, kNameLength)));
        }
      }
      values.units.push_back(std::move(unit));
    }
    const Bytes& image = images.Of(ref.area);
    const std::size_t base = ImageOffset(ref, 0);
    const int type = IsEffectGroup(place.group) ? EffectTypeIn(images, ref) : -1;
    // A type above the type field's max is not known, and then neither are the rows and
    // destinations that depend on it.
    const bool typeKnown = type >= 0 && type <= FindParam(place.group, 0)->max;
    for (PlaceEntry& entry : PlaceEntries(place, type)) {
      const ParamDef& def = *entry.def;
      // Skips a parameter that no single held range covers wholly, or whose bytes would reach past
      // the image's end.
      if (!holds(found->second, def.index, def.index + def.width) || base + def.index + def.width > image.size()) continue;
      const ByteView bytes(image.data() + base + def.index, static_cast<std::size_t>(def.width));
      ValueEntry value;
      value.path = std::move(entry.path);
      value.unit = values.units.size() - 1;
      if (def.IsName()) {
        value.isName = true;
        value.name = DecodeName(bytes);
        value.text = "\"" + DisplayedName(value.name) + "\"";
      } else {
        value.value = DecodeValue(def.encoding, bytes);
        int min = def.min;
        int max = def.max;
        if (entry.effectParam >= 0) {
          const EffectRow* row = EffectParamRow(def.group, type, entry.effectParam);
          min = 0;
          max = row ? row->max : 0;
        }
        // The range test comes first, so a stray value shows as its number, e.g. 130 in 0..127
        // gives "130 (out of range 0..127)".
        if (value.value < min || value.value > max) {
          value.outOfRange = true;
          value.text = std::to_string(value.value) + " (out of range " + RangeOf(min, max) + ")";
        } else if (IsProgramSelect(def)) {
          value.text = ProgramSelectText(value.value);
        } else if (IsSampleNumber(def)) {
          // A sample number is named from the list of kSampleWaveGroup.
          value.text = WaveNameOf(session, kSampleWaveGroup, value.value);
        } else if (IsEffectGroup(def.group) && !typeKnown && def.index != 0) {
          // Without a type, its destinations and rows mean nothing.
          value.text = IsDestination(def) ? std::to_string(value.value) : Trimmed(DisplayText(def, value.value));
        } else {
          value.text = Trimmed(ValueTextIn(session, ref, def, value.value));
        }
        // A value whose text is blank shows as its number, as a switch does.
        if (value.text.empty()) value.text = std::to_string(value.value);
      }
      values.entries.push_back(std::move(value));
    }
  }
  return values;
}

// Keeps the entries under `program` and the units they lie in. Empty when the program is
// fine (or not given), else what is wrong with it.
std::string Narrow(FileValues& values, std::string_view program, const MemoryImages& images) {
  if (program.empty()) return {};
  program = WithoutTrailingDot(program);
  // The prefix is checked under the effect types the file holds, so a row path that exists only
  // under the file's own type is accepted.
  if (ListPaths(program, EffectTypesIn(images)).empty()) return ChoicesText(program, NearestPathChoices(program, EffectTypesIn(images)));
  std::erase_if(values.entries, [&](const ValueEntry& e) { return !Under(e.path, program); });
  return {};
}

std::string JsonValue(const ValueEntry& e) {
  return e.isName ? JsonString(e.name) : std::to_string(e.value);
}

// Keeps the loaded file, whose session the values' texts were made from, alongside those values.
struct ShownFile {
  LoadedFile file;
  FileValues values;
};

// Loads a file with the names its values show and narrows it to `program`; false (said on
// `err`) when the file, the folder or the program is refused.
bool Show(const std::string& path, const std::string& program, const FileViewOptions& options, ShownFile& shown,
          std::ostream& err) {
  shown.file = LoadFile(path);
  if (!shown.file.error.empty()) {
    err << "brenmar-cli: " << shown.file.error << "\n";
    return false;
  }
  // Name tables are loaded after the file, since without a home folder the banks are built from
  // the images the file has just filled.
  if (!LoadNames(*shown.file.session, options, err)) return false;
  shown.values = ValuesOf(*shown.file.session, shown.file.stored);
  if (const std::string problem = Narrow(shown.values, program, shown.file.session->images); !problem.empty()) {
    err << "brenmar-cli: " << problem << "\n";
    return false;
  }
  // A file with nothing under the program is refused, so show and diff never print an empty
  // result.
  if (shown.values.entries.empty()) {
    err << "brenmar-cli: " << path << " holds no parameter" << (program.empty() ? "" : " under " + program) << "\n";
    return false;
  }
  return true;
}

// A system unit shows its where-part alone; any other adds its quoted name, e.g. user-patch12
// "Piano".
std::string UnitHeading(const Unit& unit) {
  return unit.area == Area::System ? unit.prefix : unit.prefix + " \"" + unit.name + "\"";
}

}  // namespace

// Lists every path under the prefix, or prints the nearest choices and exits 1 when there is none.
// When the prefix names an effect block exactly, the rows of every type are appended, type by type
// in ascending order, which the headings of the text output rely on. group stays Mfx unless such a
// block is named, and is used only for type names.
int CommandParams(const std::string& prefix, const FileViewOptions& options, std::ostream& out, std::ostream& err) {
  const std::string_view where = WithoutTrailingDot(prefix);
  std::vector<ParamLine> lines;
  for (const NamedPath& named : ListPaths(where)) lines.push_back(LineOf(named));
  if (lines.empty()) {
    err << "brenmar-cli: " << ChoicesText(where, NearestPathChoices(where)) << "\n";
    return 1;
  }
  // An effect block named whole: the rows of every type after its fixed fields.
  ParamGroup group = ParamGroup::Mfx;
  // An empty prefix lists everything and adds no effect rows.
  if (!where.empty()) {
    for (const ParamPlace& place : AllPlaces()) {
      if (!IsEffectGroup(place.group) || PlacePrefix(place) != where) continue;
      group = place.group;
      // The type field runs 0..max, so there are max + 1 types.
      const int types = FindParam(place.group, 0)->max + 1;
      for (int type = 0; type < types; ++type) {
        for (const NamedPath& named : EffectBlockPaths(place, type)) {
          // The fixed fields already came from ListPaths, so only the rows are appended.
          if (named.at.effectParam >= 0) lines.push_back(LineOf(named));
        }
      }
      // Only the first place with that where-part is used.
      break;
    }
  }
  if (options.json) {
    PrintParamsJson(lines, group, out);
  } else {
    PrintParamsText(lines, group, out);
  }
  return 0;
}

// Prints "path = text" per entry, or a JSON array in which outOfRange appears only when true;
// exits 1 only when the file or program is refused.
int CommandShow(const std::string& file, const std::string& program, const FileViewOptions& options,
                std::ostream& out, std::ostream& err) {
  ShownFile shown;
  if (!Show(file, program, options, shown, err)) return 1;
  const std::vector<ValueEntry>& entries = shown.values.entries;
  if (options.json) {
    out << "[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const ValueEntry& e = entries[i];
      out << (i ? ",\n " : "\n ") << "{\"path\": " << JsonString(e.path) << ", \"value\": " << JsonValue(e)
          << ", \"text\": " << JsonString(e.text);
      if (e.outOfRange) out << ", \"outOfRange\": true";
      out << "}";
    }
    out << "\n]\n";
    return 0;
  }
  std::string text;
  // Builds the whole text, reserving about 48 characters a line, and writes it to the stream once.
  text.reserve(entries.size() * 48);
  for (const ValueEntry& e : entries) text.append(e.path).append(" = ").append(e.text).append("\n");
  out << text;
  return 0;
}

// Exits 2 when either file or the program is refused, 1 when the files differ, 0 when they agree.
// Units are matched by where-part, not by name, so the same program under two names is compared,
// with both names in the heading.
int CommandDiff(const std::string& fileA, const std::string& fileB, const std::string& program,
                const FileViewOptions& options, std::ostream& out, std::ostream& err) {
  ShownFile a, b;
  // When A is refused, B is never loaded.
  if (!Show(fileA, program, options, a, err) || !Show(fileB, program, options, b, err)) return 2;
  // Units by their where-part; only those with entries left after narrowing.
  auto unitsOf = [](const FileValues& values) {
    std::unordered_map<std::string, std::size_t> units;
    // emplace keeps the unit of the first entry with that where-part.
    for (const ValueEntry& e : values.entries) units.emplace(values.units[e.unit].prefix, e.unit);
    return units;
  };
  const auto unitsA = unitsOf(a.values);
  const auto unitsB = unitsOf(b.values);
  // The string_view keys point into the entries' paths, which a and b hold until the function
  // returns.
  std::unordered_map<std::string_view, const ValueEntry*> pathsA, pathsB;
  for (const ValueEntry& e : a.values.entries) pathsA.emplace(e.path, &e);
  for (const ValueEntry& e : b.values.entries) pathsB.emplace(e.path, &e);

  struct Difference {
    const ValueEntry* a;
    const ValueEntry* b;
  };
  struct UnitDiff {
    const Unit* a = nullptr;
    const Unit* b = nullptr;
    std::vector<Difference> differences;
  };
  std::vector<UnitDiff> diffs;
  // In A's order, then the units only B holds.
  std::unordered_set<std::size_t> seen;
  for (const ValueEntry& e : a.values.entries) {
    // seen lets each unit in only once, in the order its first entry comes.
    if (!seen.insert(e.unit).second) continue;
    const Unit& unit = a.values.units[e.unit];
    const auto other = unitsB.find(unit.prefix);
    diffs.push_back({&unit, other == unitsB.end() ? nullptr : &b.values.units[other->second], {}});
  }
  seen.clear();
  for (const ValueEntry& e : b.values.entries) {
    if (!seen.insert(e.unit).second) continue;
    const Unit& unit = b.values.units[e.unit];
    // Units only B holds follow all of A's.
    if (!unitsA.contains(unit.prefix)) diffs.push_back({nullptr, &unit, {}});
  }
  // Maps where-parts to the units both files hold, the only ones compared path by path.
  std::unordered_map<std::string, std::size_t> diffOf;
  for (std::size_t i = 0; i < diffs.size(); ++i) {
    if (diffs[i].a && diffs[i].b) diffOf.emplace(diffs[i].a->prefix, i);
  }
  // Both sides' entries of the units both hold; an effect row that only one type has shows
  // against nothing.
  for (const ValueEntry& e : a.values.entries) {
    const auto at = diffOf.find(a.values.units[e.unit].prefix);
    if (at == diffOf.end()) continue;
    const auto other = pathsB.find(e.path);
    const ValueEntry* eb = other == pathsB.end() ? nullptr : other->second;
    // An entry A has and B lacks, such as a row of A's effect type only, is paired with nothing;
    // equal values are not listed.
    if (!eb || !e.SameValue(*eb)) diffs[at->second].differences.push_back({&e, eb});
  }
  for (const ValueEntry& e : b.values.entries) {
    const auto at = diffOf.find(b.values.units[e.unit].prefix);
    // B's entries whose path A also has were already compared above, so only those A lacks are
    // added.
    if (at == diffOf.end() || pathsA.contains(e.path)) continue;
    diffs[at->second].differences.push_back({nullptr, &e});
  }

  bool differ = false;
  if (options.json) {
    out << "[";
    bool firstItem = true;
    // An absent side is written as null.
    auto side = [](const ValueEntry* e) {
      return e ? "{\"value\": " + JsonValue(*e) + ", \"text\": " + JsonString(e->text) + "}" : std::string("null");
    };
    for (const UnitDiff& d : diffs) {
      // A unit only one file holds is reported as a single item, with none of its paths.
      if (!d.a || !d.b) {
        out << (firstItem ? "\n " : ",\n ") << "{\"unit\": " << JsonString(d.a ? d.a->prefix : d.b->prefix)
            << ", \"onlyIn\": \"" << (d.a ? "a" : "b") << "\"}";
        firstItem = false;
        differ = true;
        continue;
      }
      for (const Difference& x : d.differences) {
        out << (firstItem ? "\n " : ",\n ") << "{\"path\": " << JsonString(x.a ? x.a->path : x.b->path)
            << ", \"a\": " << side(x.a) << ", \"b\": " << side(x.b) << "}";
        firstItem = false;
        differ = true;
      }
    }
    // With no difference the array prints as "[]".
    out << (firstItem ? "]\n" : "\n]\n");
    return differ ? 1 : 0;
  }
  for (const UnitDiff& d : diffs) {
    if (!d.a || !d.b) {
      out << "only in " << (d.a ? fileA : fileB) << ": " << UnitHeading(d.a ? *d.a : *d.b) << "\n";
      differ = true;
      continue;
    }
    if (d.differences.empty()) continue;
    differ = true;
    out << UnitHeading(*d.a);
    // The heading shows A's name, then B's after a slash.
    if (d.a->area != Area::System) out << " / \"" << d.b->name << "\"";
    out << "\n";
    for (const Difference& x : d.differences) {
      // A path one side lacks shows "(none)" on that side.
      out << "  " << (x.a ? x.a->path : x.b->path) << ": " << (x.a ? x.a->text : "(none)") << " -> "
          << (x.b ? x.b->text : "(none)") << "\n";
    }
  }
  return differ ? 1 : 0;
}

}  // namespace brenmar
