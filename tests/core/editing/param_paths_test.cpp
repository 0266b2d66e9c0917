/*
 * Tests the naming of parameters by dotted paths. Every place, a block instance in some area and
 * slot, gets a where-part from PlacePrefix, and each catalogue entry there gets a path. ParsePath
 * reads that path back to the same place and index, and ParamPathAddress turns it into the address
 * the address map resolves. Effect parameters are named through the rows of their effect type, so
 * reading them needs an EffectTypeLookup. The tests also cover listing by prefix, the nearest
 * choices offered for a refused path, and a golden file of every path pattern built by
 * GoldenLines.
 */
#include "core/editing/param_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "core/editing/effect_catalogue.h"

namespace brenmar {
namespace {

// These are the three effect groups whose type rows go into the golden list.
constexpr ParamGroup kEffectGroups[] = {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb};

// Entries of an effect group in the EffectNibbles encoding are the per-type parameter slots. They
// have no fixed path, only one through a type's row.
bool IsEffectSlot(const ParamDef& def) { return IsEffectGroup(def.group) && def.encoding == ValueEncoding::EffectNibbles; }

int TypeCount(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxTypeCount : group == ParamGroup::Chorus ? kChorusTypeCount : kReverbTypeCount;
}

int SlotCount(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamCount : group == ParamGroup::Chorus ? kChorusParamCount : kReverbParamCount;
}

// Slots follow one another 4 bytes apart from the group's base, so MFX parameter 3 sits at
// kMfxParamBase + 12.
int SlotIndex(ParamGroup group, int param) {
  const int base =
      group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
  return base + 4 * param;
}

// Returns a lookup that reports the same type for every place, so effect rows can be read without
// memory images.
EffectTypeLookup Always(int type) {
  return [type](const ParamPlace&) -> std::optional<int> { return type; };
}

// Lower-case words of letters and digits joined by "-", parts joined by ".".
bool WellFormed(std::string_view path) {
  // A leading or trailing dot is refused at once. last is 0 after a letter or digit and otherwise
  // holds the last separator; it starts as '.', so a leading '-' also fails.
  if (path.empty() || path.front() == '.' || path.back() == '.') return false;
  char last = '.';
  for (const char c : path) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!word && (c != '-' && c != '.')) return false;
    // Two separators in a row fail, as in "a--b" or "a.-b".
    if (!word && last != 0 && (last == '-' || last == '.')) return false;
    last = word ? 0 : c;
  }
  return true;
}

// A where-part with its numbers as letters: "part5.patch.tone2" is "partN.patch.toneT".
std::string Pattern(const std::string& where) {
  static const std::map<std::string, std::string, std::less<>> kLetters = {
      {"part", "N"},       {"user-patch", "U"}, {"user-rhythm", "U"}, {"user-performance", "U"},
      {"midi", "M"},       {"tone", "T"},       {"s-key", "K"},       {"key", "K"},
  };
  std::string pattern;
  std::stringstream parts(where);
  for (std::string part; std::getline(parts, part, '.');) {
    // stem ends where the trailing digits begin. "part5" has stem 4, so "part" is looked up and
    // the part becomes "partN". Only parts that end in digits and have a listed stem change, so
    // "patch" and "eq3" stay as they are.
    std::size_t stem = part.size();
    while (stem > 0 && std::isdigit(static_cast<unsigned char>(part[stem - 1]))) --stem;
    const auto letter = kLetters.find(part.substr(0, stem));
    if (stem < part.size() && letter != kLetters.end()) part = part.substr(0, stem) + letter->second;
    pattern += (pattern.empty() ? "" : ".") + part;
  }
  return pattern;
}

// One place of each kind (the first of each where-pattern), in AllPlaces order.
std::vector<ParamPlace> PlaceKinds() {
  std::vector<ParamPlace> kinds;
  std::set<std::string> seen;
  for (const ParamPlace& place : AllPlaces()) {
    // insert reports true only for a pattern not seen before, so the first place of each kind is
    // kept.
    if (seen.insert(Pattern(PlacePrefix(place))).second) kinds.push_back(place);
  }
  return kinds;
}

// Every fixed path of every place, made once for the tests that need them all.
const std::unordered_set<std::string>& EveryFixedPath() {
  // The set is built on the first call and kept in a function-local static, so every test that
  // looks up paths shares one set.
  static const std::unordered_set<std::string> paths = [] {
    std::unordered_set<std::string> all;
    for (const ParamPlace& place : AllPlaces()) {
      for (const ParamDef& def : Catalogue(place.group)) {
        // Effect slots are left out because their path depends on a type.
        if (!IsEffectSlot(def)) all.insert(ParamPath(place, def));
      }
    }
    return all;
  }();
  return paths;
}

TEST(ParamPaths, EveryPlaceOfTheMemoryHasOneWherePart) {
  // The places are the block instances of the address map, each once: 1 system common and EQ,
  // 32 scale tunes; per performance 1 + 16 + 32 + 3 blocks; per patch 1 + 1 + 4 + 88 + 3;
  // per rhythm set 1 + 88 + 3.
  std::size_t expected = 1 + 1 + kPartCount;
  for (const AreaDef& area : AllAreas()) {
    if (area.layout == Layout::System) continue;
    std::size_t blocks = 0;
    for (const BlockDef& block : LayoutBlocks(area.layout)) blocks += static_cast<std::size_t>(block.count);
    expected += static_cast<std::size_t>(area.slotCount) * blocks;
  }
  const std::span<const ParamPlace> places = AllPlaces();
  EXPECT_EQ(places.size(), expected);
  std::set<std::string> prefixes;
  std::set<std::tuple<Address, int>> blocks;
  for (const ParamPlace& place : places) {
    EXPECT_EQ(ValidatePlace(place), "");
    const std::string prefix = PlacePrefix(place);
    EXPECT_TRUE(WellFormed(prefix)) << prefix;
    // insert fails for a repeated prefix, so each where-part names exactly one place.
    EXPECT_TRUE(prefixes.insert(prefix).second) << prefix;
    // Its block lies where the address map puts it, and no other place has that block.
    const std::optional<ParamLocation> at = ResolveAddress(PlaceAddress(place));
    ASSERT_TRUE(at) << prefix;
    EXPECT_EQ(at->ref, PlaceBlock(place)) << prefix;
    EXPECT_EQ(at->offset, 0) << prefix;
  }
}

TEST(ParamPaths, PlacesOutsideTheMemoryAreRefused) {
  const ParamPlace bad[] = {
      {Area::Patch, 0, ParamGroup::Tone, 4},             // no tone 5
      {Area::Performance, 0, ParamGroup::PerformancePart, kPartCount},
      {Area::UserPerformance, 64, ParamGroup::PerformanceCommon, 0},  // 64 user performances
      {Area::UserRhythm, 4, ParamGroup::RhythmCommon, 0},
      {Area::Rhythm, 0, ParamGroup::RhythmTone, 88},
      {Area::System, 0, ParamGroup::Mfx, 0},             // no effects in the system area
      {Area::Patch, 0, ParamGroup::RhythmTone, 0},       // a rhythm block in a patch
      {Area::Patch, kPatchModeSlot + 1, ParamGroup::PatchCommon, 0},
  };
  for (const ParamPlace& place : bad) {
    // Each refused place gives a reason from ValidatePlace, an empty prefix and path, and an
    // out_of_range throw from PlaceAddress.
    EXPECT_NE(ValidatePlace(place), "") << PlacePrefix(place);
    EXPECT_EQ(PlacePrefix(place), "");
    EXPECT_EQ(ParamPath(place, Catalogue(place.group).front()), "");
    EXPECT_THROW(PlaceAddress(place), std::out_of_range);
  }
  // An entry of another group has no path at a place.
  EXPECT_EQ(ParamPath(ParamPlace{Area::Patch, 0, ParamGroup::Tone, 0}, Catalogue(ParamGroup::Tmt).front()), "");
}

TEST(ParamPaths, EveryEntryEverywhereHasAUniquePathThatParsesBack) {
  std::size_t count = 0;
  for (const ParamPlace& place : AllPlaces()) {
    for (const ParamDef& def : Catalogue(place.group)) {
      if (IsEffectSlot(def)) {
        EXPECT_EQ(ParamPath(place, def), "") << "an effect parameter is named by its type's row";
        continue;
      }
      const std::string path = ParamPath(place, def);
      ++count;
      ASSERT_TRUE(WellFormed(path)) << PlacePrefix(place) << " " << def.label << ": \"" << path << "\"";
      // rfind at position 0 acts as a starts-with test: the path must begin with the where-part
      // and a dot.
      ASSERT_EQ(path.rfind(PlacePrefix(place) + ".", 0), 0u) << path;
      const std::optional<ResolvedPath> back = ParsePath(path);
      ASSERT_TRUE(back) << path;
      ASSERT_EQ(back->place, place) << path;
      ASSERT_EQ(back->index, def.index) << path;
      EXPECT_EQ(back->effectParam, -1);
      // Def must return the very catalogue entry the path was made from, not merely an equal one.
      EXPECT_EQ(&back->Def(), &def);
      ASSERT_EQ(ParamPath(*back), path);
    }
  }
  // count counts every path made, so a smaller set means two entries produced the same string.
  EXPECT_EQ(EveryFixedPath().size(), count) << "two entries share a path";
  // No path leads on to another: a path is never also a place or a section with more in it.
  for (const std::string& path : EveryFixedPath()) {
    // Each dot ends a proper prefix of the path, and none of these may be a whole path too, so
    // "a.b" and "a.b.c" never both exist.
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
      ASSERT_FALSE(EveryFixedPath().count(path.substr(0, dot))) << path;
    }
  }
}

TEST(ParamPaths, EveryRowOfEveryEffectTypeHasAUniquePathThatParsesBackUnderItsType) {
  // Only the first place of each where-pattern is checked, which keeps the loop over all types
  // short.
  for (const ParamPlace& place : PlaceKinds()) {
    if (!IsEffectGroup(place.group)) continue;
    const ParamGroup group = place.group;
    for (int type = 0; type < TypeCount(group); ++type) {
      // EffectBlockPaths lists the block's fixed fields, with effectParam below 0, followed by the
      // rows of the given type.
      const std::vector<NamedPath> paths = EffectBlockPaths(place, type);
      std::set<std::string> seen;
      std::set<int> params;
      for (const NamedPath& named : paths) {
        SCOPED_TRACE(named.path + " type " + std::to_string(type));
        ASSERT_TRUE(WellFormed(named.path));
        ASSERT_TRUE(seen.insert(named.path).second) << "twice in the block";
        // Always(type) lets the parse read the row under the type being tested.
        const std::optional<ResolvedPath> back = ParsePath(named.path, Always(type));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, named.at);
        EXPECT_EQ(back->place, place);
        EXPECT_EQ(ParamPath(named.at), named.path);
        if (named.at.effectParam < 0) {
          EXPECT_TRUE(EveryFixedPath().count(named.path));
          continue;
        }
        // A row's path is no other place's fixed path, and needs the type to be read.
        EXPECT_FALSE(EveryFixedPath().count(named.path));
        // A plain parse has no type to read a row under, so it must fail.
        EXPECT_FALSE(ParsePath(named.path));
        for (std::size_t dot = named.path.find('.'); dot != std::string::npos; dot = named.path.find('.', dot + 1)) {
          EXPECT_FALSE(EveryFixedPath().count(named.path.substr(0, dot))) << "leads on from a fixed path";
        }
        EXPECT_EQ(named.at.effectType, type);
        EXPECT_NE(EffectParamRow(group, type, named.at.effectParam), nullptr);
        EXPECT_EQ(ParamPath(place, named.at.Def(), type), named.path);
        params.insert(named.at.effectParam);
      }
      // No path of the block leads on to another of its paths.
      for (const std::string& path : seen) {
        for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
          EXPECT_FALSE(seen.count(path.substr(0, dot))) << path << " type " << type;
        }
      }
      // Every parameter the type shows is named, the others are not.
      for (int p = 0; p < SlotCount(group); ++p) {
        const bool shown = EffectParamRow(group, type, p) != nullptr;
        EXPECT_EQ(params.count(p) == 1, shown) << PlacePrefix(place) << " type " << type << " parameter " << p;
        if (!shown) {
          const ParamDef& slot = *FindParam(group, SlotIndex(group, p));
          EXPECT_EQ(ParamPath(place, slot, type), "");
        }
      }
    }
  }
}

TEST(ParamPaths, PathsLeadToTheAddressesOfTheirParameters) {
  // Addresses worked out by hand from the memory layout.
  const struct {
    std::string_view path;
    Address address;
  } cases[] = {
      {"system.tuning.tune", {0x00, 0x00, 0x00, 0x01}},
      {"system.eq.eq3.low-freq", {0x00, 0x00, 0x02, 0x09}},
      {"part5.scale-tune.c-sharp", {0x00, 0x00, 0x14, 0x01}},
      {"performance.effect-source.mfx-2-source", {0x10, 0x00, 0x00, 0x31}},
      {"performance.midi3.filter.bender", {0x10, 0x00, 0x12, 0x02}},
      {"part5.receive.channel", {0x10, 0x00, 0x24, 0x00}},
      {"part5.patch.tone2.tvf.frequency", {0x12, 0x00, 0x22, 0x49}},
      {"patch.tone2.tvf.frequency", {0x1F, 0x00, 0x22, 0x49}},
      {"part32.rhythm.common.name", {0x18, 0x70, 0x00, 0x00}},
      // Key 77 is rhythm tone 56, whose block number carries into A2.
      {"rhythm.key77.wave3.switch", {0x1F, 0x11, 0x00, 0x5B}},
      {"patch.s-key108.sample-number", {0x1F, 0x00, 0x45, 0x60}},
      {"user-patch12.name", {0x30, 0x0B, 0x00, 0x00}},
      {"user-rhythm2.key21.level", {0x40, 0x10, 0x10, 0x0E}},
      {"user-performance7.part5.level", {0x20, 0x06, 0x24, 0x07}},
      {"patch.mfx.type", {0x1F, 0x00, 0x02, 0x00}},
      {"performance.reverb.level", {0x10, 0x00, 0x06, 0x01}},
  };
  for (const auto& c : cases) {
    const std::optional<ResolvedPath> at = ParsePath(c.path);
    ASSERT_TRUE(at) << c.path;
    EXPECT_EQ(ParamPathAddress(*at), c.address) << c.path;
  }
  // A place's address is the start of its block: the level's address with the last byte 0.
  EXPECT_EQ(PlaceAddress(ParsePath("user-rhythm2.key21.level")->place), (Address{0x40, 0x10, 0x10, 0x00}));
  // And every kind of place, through the address map's own reading of the address.
  for (const ParamPlace& place : PlaceKinds()) {
    // Always(1) gives every effect block a type so its rows are listed. Paths of deeper places
    // that share the prefix are skipped by the place check.
    for (const NamedPath& named : ListPaths(PlacePrefix(place), Always(1))) {
      if (named.at.place != place) continue;
      // The address map must read each path's address back as this place's block, with the entry's
      // index as the offset.
      const std::optional<ParamLocation> back = ResolveAddress(ParamPathAddress(named.at));
      ASSERT_TRUE(back) << named.path;
      EXPECT_EQ(back->ref, PlaceBlock(place)) << named.path;
      EXPECT_EQ(back->offset, named.at.index) << named.path;
    }
  }
}

TEST(ParamPaths, EffectParametersAreReadUnderTheTypeInTheImages) {
  MemoryImages images;
  const ParamPlace chorus{Area::Patch, 4, ParamGroup::Chorus, 0};
  const ParamPlace reverb{Area::Patch, 4, ParamGroup::Reverb, 0};
  // Byte 0 of an effect block holds its type, and EffectTypesIn reads it from these images when a
  // path is parsed.
  PutBlockBytes(images, PlaceBlock(chorus), 0, Bytes{2});  // DELAY
  PutBlockBytes(images, PlaceBlock(reverb), 0, Bytes{0});  // OFF: no rows
  const EffectTypeLookup types = EffectTypesIn(images);
  const std::vector<NamedPath> delay = EffectBlockPaths(chorus, 2);
  ASSERT_FALSE(delay.empty());
  // The last path of the list must be a row rather than a fixed field, as the next assert
  // requires.
  const NamedPath& row = delay.back();
  ASSERT_GE(row.at.effectParam, 0);
  EXPECT_EQ(ParsePath(row.path, types), row.at);
  // Under another type the same words name another parameter or nothing.
  PutBlockBytes(images, PlaceBlock(chorus), 0, Bytes{1});
  const std::optional<ResolvedPath> underChorus = ParsePath(row.path, types);
  // Once the type byte becomes 1, the same words either fail or resolve under type 1, never under
  // type 2.
  EXPECT_TRUE(!underChorus || underChorus->effectType == 1);
  // The fixed fields need no type.
  EXPECT_EQ(ParsePath("part5.patch.reverb.level", types), ParsePath("part5.patch.reverb.level"));
  EXPECT_TRUE(ParsePath("part5.patch.reverb.level"));
  // Reverb type 0 yields only its three fixed fields, while type 99, beyond the types, yields
  // nothing.
  EXPECT_EQ(EffectBlockPaths(reverb, 0).size(), EffectBlockPaths(reverb, 99).size() + 3) << "OFF lists its fixed fields";
  EXPECT_TRUE(EffectBlockPaths(reverb, 99).empty());
  // A row by its heading and caption.
  const std::optional<ResolvedPath> drive = ParsePath("patch.mfx.overdrive-distortion.drive", Always(72));
  ASSERT_TRUE(drive);
  const EffectRow* row72 = EffectParamRow(ParamGroup::Mfx, 72, drive->effectParam);
  ASSERT_NE(row72, nullptr);
  EXPECT_EQ(row72->caption, "Drive");
  EXPECT_EQ(row72->section, "overdrive-distortion");
  // The resolved index is the slot's byte position: the base plus 4 per parameter.
  EXPECT_EQ(drive->index, SlotIndex(ParamGroup::Mfx, drive->effectParam));
}

TEST(ParamPaths, ListingTakesWholePartsOfThePrefix) {
  // Lists a prefix's paths and checks that each one parses back, under the same lookup, to the
  // place it was listed with.
  const auto paths = [](std::string_view prefix, const EffectTypeLookup& types = {}) {
    std::vector<std::string> listed;
    for (const NamedPath& named : ListPaths(prefix, types)) {
      EXPECT_EQ(ParsePath(named.path, types), named.at) << named.path;
      listed.push_back(named.path);
    }
    return listed;
  };
  const std::size_t toneEntries = Catalogue(ParamGroup::Tone).size();
  EXPECT_EQ(paths("patch.tone2").size(), toneEntries);
  // A trailing dot changes nothing.
  EXPECT_EQ(paths("patch.tone2."), paths("patch.tone2"));
  std::size_t tvf = 0;
  for (const ParamDef& def : Catalogue(ParamGroup::Tone)) tvf += def.section == "tvf" ? 1 : 0;
  EXPECT_EQ(paths("patch.tone2.tvf").size(), tvf);
  EXPECT_EQ(paths("patch.tone2.tvf.frequency"), std::vector<std::string>{"patch.tone2.tvf.frequency"});
  EXPECT_TRUE(paths("patch.tone5").empty());
  // "tv" is not a whole part, so it matches nothing rather than the tvf section.
  EXPECT_TRUE(paths("patch.tone2.tv").empty());
  // part1 is not part10..part19.
  for (const std::string& path : paths("part1")) EXPECT_EQ(path.rfind("part1.", 0), 0u) << path;
  EXPECT_FALSE(paths("part1").empty());
  // An effect block lists its rows under the type it is given.
  const std::size_t fixed = paths("patch.mfx").size();
  for (int type : {0, 1, 45, kMfxTypeCount - 1}) {
    std::size_t rows = 0;
    for (int p = 0; p < kMfxParamCount; ++p) rows += EffectParamRow(ParamGroup::Mfx, type, p) ? 1 : 0;
    // With a type, the block lists its fixed fields plus one path per row of that type, counted
    // here from EffectParamRow.
    EXPECT_EQ(paths("patch.mfx", Always(type)).size(), fixed + rows) << type;
  }
  // No prefix: the defaults one after the other.
  std::vector<std::string> defaults;
  for (const std::string_view prefix : kDefaultPathPrefixes) {
    const std::vector<std::string> some = paths(prefix);
    EXPECT_FALSE(some.empty()) << prefix;
    defaults.insert(defaults.end(), some.begin(), some.end());
  }
  // An empty prefix lists the default prefixes in order, and each of them must be non-empty.
  EXPECT_EQ(paths(""), defaults);
}

TEST(ParamPaths, RefusedPathsOfferTheNearestChoices) {
  const struct {
    std::string_view path;
    std::string_view matched;
    std::string_view wrong;
    std::string_view first;  // the nearest choice
  } cases[] = {
      {"patch.tone5.tvf.frequency", "patch", "tone5", "tone1..tone4"},
      {"part33.", "", "part33", "part1..part32"},
      {"part33.level", "", "part33", "part1..part32"},
      {"patch.tone2.tvf.frequncy", "patch.tone2.tvf", "frequncy", "frequency"},
      {"patch.tone2.levl", "patch.tone2", "levl", "level"},
      {"sytem.tuning.tune", "", "sytem", "system"},
      {"user-patch129.name", "", "user-patch129", "user-patch1..user-patch128"},
      {"rhythm.key20.name", "rhythm", "key20", "key21..key108"},
      {"performance.midi3.filter.bendr", "performance.midi3.filter", "bendr", "bender"},
      // A path that stops short: what may follow it.
      {"patch.tone2.tvf", "patch.tone2.tvf", "", "filter-type"},
      {"patch.tone2.tvf.", "patch.tone2.tvf", "", "filter-type"},
  };
  // matched is the longest run of accepted parts, wrong is the first refused part, and choices
  // begin with the nearest. A numbered run is shown as "tone1..tone4". When a path stops short,
  // wrong is empty and the choices are the parts that may follow.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(ParsePath(c.path));
    const PathChoices choices = NearestPathChoices(c.path);
    EXPECT_EQ(choices.matched, c.matched);
    EXPECT_EQ(choices.wrong, c.wrong);
    ASSERT_FALSE(choices.choices.empty());
    EXPECT_EQ(choices.choices.front(), c.first);
    // Each choice continues the matched part into some path (runs by their first member).
    for (const std::string& choice : choices.choices) {
      // A run is checked through its first member, so "tone1..tone4" gives "tone1".
      const std::string part = choice.substr(0, choice.find(".."));
      const std::string prefix = choices.matched.empty() ? part : choices.matched + "." + part;
      EXPECT_FALSE(ListPaths(prefix).empty()) << prefix;
    }
  }
  // "tone5" is nearer to the tones than to anything else under the patch.
  const PathChoices tone = NearestPathChoices("patch.tone5.tvf.frequency");
  // The run appears once, not once per tone.
  EXPECT_EQ(std::count(tone.choices.begin(), tone.choices.end(), "tone1..tone4"), 1);
  // A part nothing is near to lists every choice there.
  const PathChoices far = NearestPathChoices("patch.tone2.tvf.xxxxxxxxxxxxxxx");
  std::size_t tvf = 0;
  for (const ParamDef& def : Catalogue(ParamGroup::Tone)) tvf += def.section == "tvf" ? 1 : 0;
  // With nothing near, every tvf entry is offered.
  EXPECT_EQ(far.choices.size(), tvf);
  // An effect parameter named under another type than the block has: the rows of the type.
  const std::vector<NamedPath> rows = EffectBlockPaths(ParamPlace{Area::Patch, kPatchModeSlot, ParamGroup::Mfx, 0}, 1);
  const std::string& row = rows.back().path;
  ASSERT_GE(rows.back().at.effectParam, 0);
  // The row parses under type 1, its own type, but not under type 0.
  EXPECT_FALSE(ParsePath(row, Always(0)));
  ASSERT_TRUE(ParsePath(row, Always(1)));
  // Under the wrong type the match stops inside patch.mfx, and the refused part is the next part
  // of the row's path.
  const PathChoices through = NearestPathChoices(row, Always(0));
  EXPECT_EQ(through.matched.rfind("patch.mfx", 0), 0u) << through.matched;
  EXPECT_EQ(row.rfind(through.matched + "." + through.wrong, 0), 0u) << through.matched << " " << through.wrong;
}

// The golden list: one line per kind of place and entry, numbers as letters, then the rows of
// every effect type. Made by the code; a change of a label or section shows here.
std::vector<std::string> GoldenLines() {
  std::vector<std::string> lines;
  // Place lines join the where-pattern to the rest of the path, as in
  // partN.patch.toneT.tvf.frequency.
  for (const ParamPlace& place : PlaceKinds()) {
    const std::string where = PlacePrefix(place);
    const std::string pattern = Pattern(where);
    for (const ParamDef& def : Catalogue(place.group)) {
      if (IsEffectSlot(def)) continue;
      lines.push_back(pattern + ParamPath(place, def).substr(where.size()));
    }
  }
  // Effect lines begin with the block word, the type number and the type's name from DisplayText
  // of entry 0, followed by the row's path from the block word on. The block word is the
  // where-part after its first dot, so "patch.mfx" gives "mfx".
  for (const ParamGroup group : kEffectGroups) {
    const ParamPlace place{Area::Patch, kPatchModeSlot, group, 0};
    const std::string where = PlacePrefix(place);
    const std::string word = where.substr(where.find('.') + 1);
    for (int type = 0; type < TypeCount(group); ++type) {
      const std::string name = DisplayText(*FindParam(group, 0), type);
      for (const NamedPath& named : EffectBlockPaths(place, type)) {
        if (named.at.effectParam < 0) continue;
        lines.push_back(word + " type " + std::to_string(type) + " (" + name + "): " + std::string(word) +
                        named.path.substr(where.size()));
      }
    }
  }
  return lines;
}

TEST(ParamPaths, PathsMatchTheGoldenList) {
  const std::vector<std::string> lines = GoldenLines();
  std::string generated;
  for (const std::string& line : lines) generated += line + "\n";
  std::ifstream file(BRENMAR_PARAM_PATHS_GOLDEN, std::ios::binary);
  std::stringstream golden;
  golden << file.rdbuf();
  // Matching contents end the test. Otherwise the new list is written into the build tree and the
  // first differing line is named.
  if (golden.str() == generated) return;
  const std::string fresh = std::string(BRENMAR_TESTS_BINARY_DIR) + "/param_paths.golden";
  std::ofstream(fresh, std::ios::binary) << generated;
  std::istringstream old(golden.str());
  std::string first;
  for (const std::string& line : lines) {
    std::string was;
    // A line missing from the old list also counts as a difference. If the new list simply ends
    // early, no line differs and first stays empty.
    if (!std::getline(old, was) || was != line) {
      first = "first difference: \"" + was + "\" is now \"" + line + "\"";
      break;
    }
  }
  ADD_FAILURE() << "The paths differ from " << BRENMAR_PARAM_PATHS_GOLDEN << " (" << first << ").\n"
                << "The generated list is in " << fresh << "; when the change is meant, update the golden file:\n"
                << "  cp " << fresh << " " << BRENMAR_PARAM_PATHS_GOLDEN;
}

TEST(ParamPaths, TheGoldenListCoversEveryKindOfPlaceAndType) {
  // Guards the list itself: a kind or a type that went missing would make it pass for nothing.
  const std::vector<std::string> lines = GoldenLines();
  std::set<std::string> wheres;
  for (const ParamPlace& place : PlaceKinds()) wheres.insert(Pattern(PlacePrefix(place)));
  // The expected patterns span every area, so a kind of place that vanishes from PlaceKinds fails
  // here.
  for (const std::string_view where :
       {"system", "system.eq", "partN.scale-tune", "performance", "performance.midiM", "partN", "performance.mfx",
        "user-performanceU", "user-performanceU.midiM", "user-performanceU.partN", "user-performanceU.reverb",
        "partN.patch", "partN.patch.tmt", "partN.patch.toneT", "partN.patch.s-keyK", "partN.patch.chorus", "patch",
        "patch.toneT", "user-patchU.s-keyK", "partN.rhythm.keyK", "rhythm", "rhythm.keyK", "user-rhythmU.mfx"}) {
    EXPECT_TRUE(wheres.count(std::string(where))) << where;
  }
  EXPECT_EQ(wheres.size(), PlaceKinds().size());
  for (const ParamGroup group : kEffectGroups) {
    // Types start at 1 because a type with no rows, such as reverb type 0, writes no line.
    for (int type = 1; type < TypeCount(group); ++type) {
      const std::string lead = std::string(group == ParamGroup::Mfx ? "mfx" : group == ParamGroup::Chorus ? "chorus" : "reverb") +
                               " type " + std::to_string(type) + " (";
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(lead, 0) == 0; }))
          << lead;
    }
  }
}

}  // namespace
}  // namespace brenmar
