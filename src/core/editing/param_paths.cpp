#include "core/editing/param_paths.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"

namespace brenmar {

namespace {

// What a group adds to its owner's where-part ("tone" and a number, "mfx"; nothing for the
// owner's own common block), the number its instance 0 shows, and the word the block goes by
// inside sections and labels, which a path need not say twice.
struct GroupWords {
  std::string_view where;
  int firstNumber;  // 0: not numbered
  std::string_view block;
};

GroupWords WordsOf(ParamGroup group) {
  switch (group) {
    case ParamGroup::PatchCommon: return {"", 0, "patch"};
    case ParamGroup::Tmt: return {"tmt", 0, "tmt"};
    case ParamGroup::Tone: return {"tone", 1, "tone"};
    case ParamGroup::SKey: return {"s-key", kFirstKeyNumber, "s-key"};
    case ParamGroup::RhythmCommon: return {"", 0, "rhythm"};
    // A rhythm key's block is its rhythm tone.
    case ParamGroup::RhythmTone: return {"key", kFirstKeyNumber, "tone"};
    case ParamGroup::SystemCommon: return {"", 0, "system"};
    case ParamGroup::SystemEq: return {"eq", 0, "eq"};
    case ParamGroup::ScaleTune: return {"scale-tune", 0, "scale-tune"};
    case ParamGroup::PerformanceCommon: return {"", 0, "performance"};
    case ParamGroup::PerformanceMidi: return {"midi", 1, "midi"};
    case ParamGroup::PerformancePart: return {"part", 1, "part"};
    case ParamGroup::Mfx: return {"mfx", 0, "mfx"};
    case ParamGroup::Chorus: return {"chorus", 0, "chorus"};
    case ParamGroup::Reverb: return {"reverb", 0, "reverb"};
  }
  return {};
}

std::string Numbered(std::string_view word, int number) { return std::string(word) + std::to_string(number); }

// A caption as path words: lower case, "#" read as "sharp", every run of other characters than
// letters and digits one "-".
std::string Slug(std::string_view text) {
  std::string spelled;
  for (const char c : text) {
    if (c == '#') {
      spelled += " sharp ";
    } else {
      spelled += c;
    }
  }
  return SectionId(spelled);
}

// Whether `words` begins with the whole words of `lead` (words end at `separator`); then
// `rest` is what follows them.
bool LeadsWith(std::string_view words, std::string_view lead, std::string_view& rest, char separator = '-') {
  if (lead.empty() || words.size() < lead.size() || words.compare(0, lead.size(), lead) != 0) return false;
  if (words.size() == lead.size()) {
    rest = {};
    return true;
  }
  if (words[lead.size()] != separator) return false;
  rest = words.substr(lead.size() + 1);
  return true;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The section part and label part of an entry: see the header. `alone`: no other entry of
// the block has its section, so that the label may be left to the section.
std::string EntrySuffix(ParamGroup group, std::string_view section, std::string_view label, bool alone) {
  const std::string_view block = WordsOf(group).block;
  std::string sectionPart(section);
  std::string_view rest;
  if (section == block) {
    sectionPart.clear();
  } else if (LeadsWith(section, block, rest)) {
    sectionPart = std::string(rest);
  }
  std::vector<std::string> leads = {std::string(block), std::string(section), Slug(SectionTitle(section)), sectionPart};
  std::sort(leads.begin(), leads.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string words = Slug(label);
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (const std::string& lead : leads) {
      if (!LeadsWith(words, lead, rest)) continue;
      // A label never shrinks to nothing unless its section stands for it alone (so that no
      // path leads on to another), nor to a part that starts with a number of the lead's
      // ("lfo-1-rate" is never "1-rate").
      const bool keep = rest.empty() ? !sectionPart.empty() && alone
                                     : !std::isdigit(static_cast<unsigned char>(rest.front())) || AllDigits(rest);
      if (!keep) continue;
      words = std::string(rest);
      stripped = true;
      break;
    }
  }
  if (sectionPart.empty()) return words;
  if (words.empty()) return sectionPart;
  return sectionPart + "." + words;
}

// One block's names: the suffix of each entry (a catalogue entry's index, or an effect
// parameter), unique among them, and the way back.
struct Named {
  std::string section;
  std::string label;
  int key;  // ParamDef::index, or the effect parameter
};

struct SuffixTable {
  std::vector<std::pair<std::string, int>> entries;  // in order
  std::unordered_map<std::string, int> byName;
  std::unordered_map<int, std::string> byKey;
  std::unordered_map<std::string, int> perSection;  // entries of each section
};

// Suffixes that repeat (after slugging) are numbered in order from "-2", skipping any that
// another entry, or `taken` (the block's fixed fields, for an effect type's rows), already has.
SuffixTable MakeSuffixes(ParamGroup group, const std::vector<Named>& named, const SuffixTable* taken = nullptr) {
  SuffixTable table;
  std::vector<std::string> base;
  std::unordered_set<std::string> used;
  if (taken) {
    for (const auto& [name, key] : taken->entries) used.insert(name);
    table.perSection = taken->perSection;
  }
  std::unordered_map<std::string, int>& perSection = table.perSection;
  for (const Named& n : named) ++perSection[n.section];
  for (const Named& n : named) {
    base.push_back(EntrySuffix(group, n.section, n.label, perSection[n.section] == 1));
    used.insert(base.back());
  }
  std::unordered_set<std::string> given;
  if (taken) {
    for (const auto& [name, key] : taken->entries) given.insert(name);
  }
  for (std::size_t i = 0; i < named.size(); ++i) {
    std::string name = base[i];
    if (given.count(name)) {
      for (int k = 2;; ++k) {
        std::string candidate = base[i] + "-" + std::to_string(k);
        if (!used.count(candidate) && !given.count(candidate)) {
          name = std::move(candidate);
          break;
        }
      }
    }
    given.insert(name);
    table.byName.emplace(name, named[i].key);
    table.byKey.emplace(named[i].key, name);
    table.entries.emplace_back(std::move(name), named[i].key);
  }
  return table;
}

bool IsEffectSlot(const ParamDef& def) { return IsEffectGroup(def.group) && def.encoding == ValueEncoding::EffectNibbles; }

const SuffixTable& FixedSuffixes(ParamGroup group) {
  static const std::vector<SuffixTable> tables = [] {
    std::vector<SuffixTable> all;
    for (const ParamGroup g : kAllParamGroups) {
      std::vector<Named> named;
      for (const ParamDef& def : Catalogue(g)) {
        if (!IsEffectSlot(def)) named.push_back({def.section, def.label, def.index});
      }
      all.push_back(MakeSuffixes(g, named));
    }
    return all;
  }();
  return tables[static_cast<std::size_t>(group)];
}

int EffectTypeCount(ParamGroup group) { return FindParam(group, 0)->max + 1; }

int EffectParamBase(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
}

int EffectParamCount(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamCount : group == ParamGroup::Chorus ? kChorusParamCount : kReverbParamCount;
}

// A type's rows, each parameter once, in the order its page shows them.
std::vector<Named> TypeRows(ParamGroup group, int type) {
  std::vector<const EffectRow*> rows;
  if (group == ParamGroup::Mfx) {
    rows = MfxRows(type);
  } else {
    for (int p = 0; p < EffectParamCount(group); ++p) {
      if (const EffectRow* row = EffectParamRow(group, type, p)) rows.push_back(row);
    }
  }
  std::vector<Named> named;
  std::unordered_set<int> seen;
  for (const EffectRow* row : rows) {
    if (!seen.insert(row->param).second) continue;
    named.push_back({row->section, std::string(row->caption), row->param});
  }
  return named;
}

// The rows of an effect type: null for a group without types or a type out of range.
const SuffixTable* RowSuffixes(ParamGroup group, int type) {
  if (!IsEffectGroup(group)) return nullptr;
  static const std::map<ParamGroup, std::vector<SuffixTable>> tables = [] {
    std::map<ParamGroup, std::vector<SuffixTable>> all;
    for (const ParamGroup g : {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb}) {
      for (int t = 0; t < EffectTypeCount(g); ++t) all[g].push_back(MakeSuffixes(g, TypeRows(g, t), &FixedSuffixes(g)));
    }
    return all;
  }();
  const auto& types = tables.at(group);
  if (type < 0 || type >= static_cast<int>(types.size())) return nullptr;
  return &types[static_cast<std::size_t>(type)];
}

bool GroupLivesIn(ParamGroup group, Area area) {
  const Layout layout = AreaInfo(area).layout;
  if (IsEffectGroup(group)) return layout != Layout::System;
  return GroupOf(group).layout == layout;
}

// The where-part of the owner of a place's blocks: the area and slot.
std::string OwnerPrefix(const ParamPlace& place) {
  const int number = place.slot + 1;
  switch (place.area) {
    case Area::System: return "system";
    case Area::Performance: return "performance";
    case Area::UserPerformance: return Numbered("user-performance", number);
    case Area::Patch: return place.slot == kPatchModeSlot ? "patch" : Numbered("part", number) + ".patch";
    case Area::Rhythm: return place.slot == kPatchModeSlot ? "rhythm" : Numbered("part", number) + ".rhythm";
    case Area::UserPatch: return Numbered("user-patch", number);
    case Area::UserRhythm: return Numbered("user-rhythm", number);
  }
  return {};
}

std::string MakePrefix(const ParamPlace& place) {
  const GroupWords words = WordsOf(place.group);
  const std::string own = words.firstNumber ? Numbered(words.where, place.instance + words.firstNumber)
                                            : std::string(words.where);
  // A part's scale tune and the temporary performance's parts stand under the part itself.
  if (place.group == ParamGroup::ScaleTune) return Numbered("part", place.instance + 1) + "." + own;
  if (place.group == ParamGroup::PerformancePart && place.area == Area::Performance) return own;
  const std::string owner = OwnerPrefix(place);
  return own.empty() ? owner : owner + "." + own;
}

struct PlaceIndex {
  std::vector<ParamPlace> places;
  std::vector<std::string> prefixes;
  std::unordered_map<std::string, std::size_t> byPrefix;
};

const PlaceIndex& Places() {
  static const PlaceIndex index = [] {
    PlaceIndex built;
    for (const AreaDef& area : AllAreas()) {
      for (int slot = 0; slot < area.slotCount; ++slot) {
        for (const ParamGroup group : kAllParamGroups) {
          if (!GroupLivesIn(group, area.area)) continue;
          for (int i = 0; i < GroupOf(group).instances; ++i) {
            const ParamPlace place{area.area, slot, group, i};
            std::string prefix = MakePrefix(place);
            built.byPrefix.emplace(prefix, built.places.size());
            built.prefixes.push_back(std::move(prefix));
            built.places.push_back(place);
          }
        }
      }
    }
    return built;
  }();
  return index;
}

std::vector<std::string_view> SplitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string JoinParts(std::span<const std::string_view> parts) {
  std::string joined;
  for (const std::string_view part : parts) {
    if (!joined.empty()) joined += '.';
    joined += part;
  }
  return joined;
}

std::string_view WithoutTrailingDot(std::string_view path) {
  if (!path.empty() && path.back() == '.') path.remove_suffix(1);
  return path;
}

ResolvedPath FixedAt(const ParamPlace& place, int index) { return ResolvedPath{place, index, -1, -1}; }

ResolvedPath RowAt(const ParamPlace& place, int param, int type) {
  return ResolvedPath{place, EffectParamBase(place.group) + 4 * param, param, type};
}

// Calls `visit(suffix, resolved)` for each entry of a place: fixed entries in catalogue order,
// then the rows of the effect type in force, if known.
template <typename Visit>
void ForEachEntry(const ParamPlace& place, const EffectTypeLookup& effectTypes, Visit visit) {
  for (const auto& [suffix, index] : FixedSuffixes(place.group).entries) visit(suffix, FixedAt(place, index));
  if (!IsEffectGroup(place.group) || !effectTypes) return;
  const std::optional<int> type = effectTypes(place);
  if (!type) return;
  if (const SuffixTable* rows = RowSuffixes(place.group, *type)) {
    for (const auto& [suffix, param] : rows->entries) visit(suffix, RowAt(place, param, *type));
  }
}

// The first part of `rest` ("tvf" of "tvf.frequency").
std::string_view FirstPart(std::string_view rest) { return rest.substr(0, rest.find('.')); }

// Whether `path` begins with the whole parts of `prefix`; then `rest` is what follows them.
bool PartsLead(std::string_view path, std::string_view prefix, std::string_view& rest) {
  return LeadsWith(path, prefix, rest, '.');
}

// What may follow the parts `prefix` in any path, each once, in listing order.
std::vector<std::string> Continuations(std::string_view prefix, const EffectTypeLookup& effectTypes) {
  std::vector<std::string> next;
  std::unordered_set<std::string> seen;
  auto add = [&](std::string_view part) {
    if (seen.insert(std::string(part)).second) next.emplace_back(part);
  };
  const PlaceIndex& index = Places();
  for (std::size_t i = 0; i < index.places.size(); ++i) {
    const std::string& where = index.prefixes[i];
    std::string_view below;
    if (prefix.empty()) {
      add(FirstPart(where));
      continue;
    }
    if (PartsLead(where, prefix, below) && !below.empty()) {
      add(FirstPart(below));
      continue;
    }
    // The prefix reaches into this place: its entries continue it.
    std::string_view inside;
    if (where != prefix && !PartsLead(prefix, where, inside)) continue;
    ForEachEntry(index.places[i], effectTypes, [&](const std::string& suffix, const ResolvedPath&) {
      std::string_view after;
      if (inside.empty()) {
        add(FirstPart(suffix));
      } else if (PartsLead(suffix, inside, after) && !after.empty()) {
        add(FirstPart(after));
      }
    });
  }
  return next;
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A part as stem and number: "tone4" is ("tone", 4); a part without trailing digits has -1.
std::pair<std::string_view, int> StemOf(std::string_view part) {
  std::size_t stem = part.size();
  while (stem > 0 && std::isdigit(static_cast<unsigned char>(part[stem - 1]))) --stem;
  const std::string_view digits = part.substr(stem);
  if (digits.empty() || digits.size() > 4 || stem == 0) return {part, -1};
  return {part.substr(0, stem), std::stoi(std::string(digits))};
}

// A choice as shown: one part, or a run of three or more consecutive numbers of one stem
// ("tone1..tone4").
struct Choice {
  std::string shown;
  std::vector<std::string> members;
};

std::vector<Choice> Condensed(const std::vector<std::string>& parts) {
  std::vector<Choice> shown;
  for (std::size_t i = 0; i < parts.size();) {
    const auto [stem, number] = StemOf(parts[i]);
    std::size_t end = i + 1;
    if (number >= 0) {
      while (end < parts.size()) {
        const auto [nextStem, nextNumber] = StemOf(parts[end]);
        if (nextStem != stem || nextNumber != number + static_cast<int>(end - i)) break;
        ++end;
      }
    }
    if (end - i < 3) end = i + 1;
    Choice choice{end - i > 1 ? parts[i] + ".." + parts[end - 1] : parts[i], {}};
    for (std::size_t j = i; j < end; ++j) choice.members.push_back(parts[j]);
    shown.push_back(std::move(choice));
    i = end;
  }
  return shown;
}

// How far a wrong part is from a choice: from its nearest member, and for a run, from its stem
// when the part is the run's stem with another number ("part33" to "part1..part32" is 0).
std::size_t DistanceTo(std::string_view wrong, const Choice& choice) {
  std::size_t best = std::string_view::npos;
  for (const std::string& member : choice.members) best = std::min(best, EditDistance(wrong, member));
  const auto [stem, number] = StemOf(wrong);
  if (choice.members.size() > 1 && number >= 0) best = std::min(best, EditDistance(stem, StemOf(choice.members.front()).first));
  return best;
}

}  // namespace

std::string ValidatePlace(const ParamPlace& place) {
  const AreaDef& area = AreaInfo(place.area);
  if (!GroupLivesIn(place.group, place.area)) {
    return "the " + std::string(area.name) + " area has no " + std::string(GroupOf(place.group).name) + " block";
  }
  const std::string block = ValidateBlockRef(BlockRef{place.area, place.slot, GroupOf(place.group).blockCode, place.instance});
  if (!block.empty()) return block;
  return {};
}

std::span<const ParamPlace> AllPlaces() { return Places().places; }

std::string PlacePrefix(const ParamPlace& place) { return ValidatePlace(place).empty() ? MakePrefix(place) : std::string(); }

BlockRef PlaceBlock(const ParamPlace& place) {
  const std::string error = ValidatePlace(place);
  if (!error.empty()) throw std::out_of_range(error);
  return BlockRef{place.area, place.slot, GroupOf(place.group).blockCode, place.instance};
}

Address PlaceAddress(const ParamPlace& place) { return ParamAddress(PlaceBlock(place), 0); }

const ParamDef& ResolvedPath::Def() const {
  const ParamDef* def = FindParam(place.group, index);
  if (!def) throw std::out_of_range("no parameter at index " + std::to_string(index) + " of the " +
                                    std::string(GroupOf(place.group).name) + " block");
  return *def;
}

Address ParamPathAddress(const ResolvedPath& resolved) { return ParamAddress(PlaceBlock(resolved.place), resolved.index); }

EffectTypeLookup EffectTypesIn(const MemoryImages& images) {
  return [&images](const ParamPlace& place) -> std::optional<int> {
    if (!IsEffectGroup(place.group) || !ValidatePlace(place).empty()) return std::nullopt;
    return EffectTypeIn(images, PlaceBlock(place));
  };
}

std::string ParamPath(const ParamPlace& place, const ParamDef& def, std::optional<int> effectType) {
  if (def.group != place.group || !ValidatePlace(place).empty()) return {};
  std::string suffix;
  if (IsEffectSlot(def)) {
    const SuffixTable* rows = effectType ? RowSuffixes(def.group, *effectType) : nullptr;
    if (!rows) return {};
    const auto found = rows->byKey.find((def.index - EffectParamBase(def.group)) / 4);
    if (found == rows->byKey.end()) return {};
    suffix = found->second;
  } else {
    const auto& byKey = FixedSuffixes(def.group).byKey;
    const auto found = byKey.find(def.index);
    const ParamDef* entry = FindParam(def.group, def.index);
    if (found == byKey.end() || !entry || entry->label != def.label) return {};
    suffix = found->second;
  }
  return MakePrefix(place) + "." + suffix;
}

std::string ParamPath(const ResolvedPath& resolved) {
  const ParamDef* def = FindParam(resolved.place.group, resolved.index);
  if (!def) return {};
  if (IsEffectSlot(*def)) {
    if (resolved.effectType < 0 || resolved.index != EffectParamBase(def->group) + 4 * resolved.effectParam) return {};
    return ParamPath(resolved.place, *def, resolved.effectType);
  }
  return ParamPath(resolved.place, *def);
}

std::optional<ResolvedPath> ParsePath(std::string_view path, const EffectTypeLookup& effectTypes) {
  const PlaceIndex& index = Places();
  // The where-part is one of the known prefixes; the longest that leaves a known suffix wins
  // (no path is the prefix of a place followed by another place's suffix: the tests hold it).
  for (std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0; dot = path.rfind('.', dot - 1)) {
    const auto found = index.byPrefix.find(std::string(path.substr(0, dot)));
    if (found == index.byPrefix.end()) continue;
    const ParamPlace& place = index.places[found->second];
    const std::string rest(path.substr(dot + 1));
    const SuffixTable& fixed = FixedSuffixes(place.group);
    if (const auto hit = fixed.byName.find(rest); hit != fixed.byName.end()) return FixedAt(place, hit->second);
    if (!IsEffectGroup(place.group) || !effectTypes) continue;
    const std::optional<int> type = effectTypes(place);
    if (!type) continue;
    if (const SuffixTable* rows = RowSuffixes(place.group, *type)) {
      if (const auto hit = rows->byName.find(rest); hit != rows->byName.end()) return RowAt(place, hit->second, *type);
    }
  }
  return std::nullopt;
}

std::vector<NamedPath> EffectBlockPaths(const ParamPlace& place, int type) {
  if (!IsEffectGroup(place.group) || !ValidatePlace(place).empty() || !RowSuffixes(place.group, type)) return {};
  std::vector<NamedPath> paths;
  const std::string where = MakePrefix(place);
  ForEachEntry(place, [type](const ParamPlace&) -> std::optional<int> { return type; },
               [&](const std::string& suffix, const ResolvedPath& at) { paths.push_back({where + "." + suffix, at}); });
  return paths;
}

std::vector<NamedPath> ListPaths(std::string_view prefix, const EffectTypeLookup& effectTypes) {
  std::vector<NamedPath> paths;
  if (prefix.empty()) {
    for (const std::string_view defaults : kDefaultPathPrefixes) {
      std::vector<NamedPath> some = ListPaths(defaults, effectTypes);
      std::move(some.begin(), some.end(), std::back_inserter(paths));
    }
    return paths;
  }
  prefix = WithoutTrailingDot(prefix);
  const PlaceIndex& index = Places();
  for (std::size_t i = 0; i < index.places.size(); ++i) {
    const std::string& where = index.prefixes[i];
    std::string_view rest;
    const bool whole = PartsLead(where, prefix, rest);
    std::string_view inside;
    if (!whole && !PartsLead(prefix, where, inside)) continue;
    ForEachEntry(index.places[i], effectTypes, [&](const std::string& suffix, const ResolvedPath& at) {
      std::string_view after;
      if (whole || PartsLead(suffix, inside, after)) paths.push_back({where + "." + suffix, at});
    });
  }
  return paths;
}

PathChoices NearestPathChoices(std::string_view path, const EffectTypeLookup& effectTypes) {
  const std::vector<std::string_view> parts = SplitParts(WithoutTrailingDot(path));
  PathChoices result;
  std::vector<std::string> next;
  std::size_t k = parts.size();
  for (;; --k) {
    result.matched = JoinParts(std::span(parts).first(k));
    next = Continuations(result.matched, effectTypes);
    if (!next.empty() || k == 0) break;
  }
  const std::vector<Choice> choices = Condensed(next);
  auto all = [&choices] {
    std::vector<std::string> shown;
    for (const Choice& choice : choices) shown.push_back(choice.shown);
    return shown;
  };
  if (k == parts.size()) {
    result.choices = all();
    return result;
  }
  result.wrong = std::string(parts[k]);
  // Near: within a third of the part's length, at least two edits.
  const std::size_t near = std::max<std::size_t>(2, result.wrong.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> nearest;
  for (const Choice& choice : choices) {
    const std::size_t d = DistanceTo(result.wrong, choice);
    if (d <= near) nearest.emplace_back(d, choice.shown);
  }
  if (nearest.empty()) {
    result.choices = all();
    return result;
  }
  std::stable_sort(nearest.begin(), nearest.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [d, shown] : nearest) result.choices.push_back(std::move(shown));
  return result;
}

}  // namespace brenmar
