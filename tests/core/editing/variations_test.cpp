/*
 * Checks UnitGroups, Blend, Randomize and VarySections on units built here. MakeUnit fills a unit
 * with seeded noise, then writes an in-range value for each catalogue entry that EntriesOf lists
 * at its offset. RangeOf, Eligible and Changed restate on their own which entries a variation may
 * move and within what range. That lets the Randomize checks compare every byte: chosen entries
 * stay in range and all other bytes stay equal. The Blend checks cover the ends, interpolation of
 * sliders, nearest-side choice for discrete entries, and effects whose type differs.
 */
#include "core/editing/variations.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>

#include "core/editing/effect_catalogue.h"
#include "core/editing/wave_names.h"
#include "core/editing/wave_selector.h"
#include "core/memory/value_codec.h"

namespace brenmar {
namespace {

// Type numbers MakeUnit writes into byte 0 of each effect block; the chosen types decide which
// effect parameter rows exist.
struct EffectTypes {
  int mfx = 1;
  int chorus = 1;
  int reverb = 3;
};

// Any group other than Mfx or Chorus gets the reverb type.
int TypeOf(ParamGroup group, const EffectTypes& types) {
  return group == ParamGroup::Mfx ? types.mfx : group == ParamGroup::Chorus ? types.chorus : types.reverb;
}

// Index of the first parameter slot in each effect block, with the same fall-through to reverb.
int SlotBase(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
}

// An effect slot is an effect-group entry stored as EffectNibbles; what it means depends on the
// block's current type.
bool IsSlot(const ParamDef& def) { return IsEffectGroup(def.group) && def.encoding == ValueEncoding::EffectNibbles; }

// Slots are four indexes apart from the base, so index base + 8 is slot 2. The row is null when
// the type has no parameter in that slot.
const EffectRow* RowOf(const ParamDef& def, int type) {
  return EffectParamRow(def.group, type, (def.index - SlotBase(def.group)) / 4);
}

// One catalogue entry of one block instance of a unit.
struct Entry {
  ParamGroup group;
  // Which of the group's repeated blocks this entry belongs to, counted from 0.
  int instance;
  int at;  // offset in the unit
  const ParamDef* def;
};

// For each group of the layout and each of its count instances, an entry's offset is imageBase + i
// × imageStride + def.index. For example, base 50, stride 100, instance 2 and index 7 give 257.
std::vector<Entry> EntriesOf(Layout layout) {
  std::vector<Entry> entries;
  for (const UnitGroup& g : UnitGroups(layout)) {
    for (int i = 0; i < g.count; ++i) {
      for (const ParamDef& def : Catalogue(g.group)) entries.push_back({g.group, i, g.imageBase + i * g.imageStride + def.index, &def});
    }
  }
  return entries;
}

// Decodes EncodedWidth(encoding) bytes starting at offset at.
int Read(const Bytes& unit, int at, ValueEncoding encoding) {
  return DecodeValue(encoding, ByteView(unit).subspan(static_cast<std::size_t>(at), EncodedWidth(encoding)));
}

// Encodes the value and overwrites the bytes at offset at with the encoded form.
void Write(Bytes& unit, int at, ValueEncoding encoding, int value) {
  const Bytes bytes = EncodeValue(encoding, value);
  std::copy(bytes.begin(), bytes.end(), unit.begin() + at);
}

// A unit whose every byte starts as noise and whose every parameter then holds a value in
// its range: effect parameters in their rows' ranges under the given types, wave selections on
// internal waves, names printable.
Bytes MakeUnit(Layout layout, std::uint32_t salt, const EffectTypes& types = {}) {
  // Seeded from salt, so the same salt and types always give the same unit; every noise byte is 0
  // to 127.
  std::mt19937 noise(salt);
  Bytes unit(LayoutSize(layout));
  for (Byte& b : unit) b = static_cast<Byte>(noise() % 128);
  // Inclusive at both ends: pick(1, 4) is 1 + noise % 4, so 1 to 4.
  auto pick = [&noise](int min, int max) { return min + static_cast<int>(noise() % static_cast<unsigned>(max - min + 1)); };
  for (const Entry& e : EntriesOf(layout)) {
    const ParamDef& def = *e.def;
    // Start of this entry's block, where an effect block keeps its type.
    const int base = e.at - def.index;
    if (def.IsName()) {
      for (int k = 0; k < def.width; ++k) unit[static_cast<std::size_t>(e.at + k)] = static_cast<Byte>(pick('A', 'Z'));
    } else if (IsEffectGroup(e.group) && def.index == 0) {
      unit[static_cast<std::size_t>(e.at)] = static_cast<Byte>(TypeOf(e.group, types));
    } else if (IsSlot(def)) {
      const EffectRow* row = RowOf(def, TypeOf(e.group, types));
      // A slot with a row gets 1 to row->max. A slot without one gets any value from 0 to 4095,
      // which RangeOf then reports as not variable.
      Write(unit, e.at, def.encoding, row ? pick(1, row->max) : pick(0, 4095));
    } else if (def.control == ControlKind::WaveSelect && def.rule == DisplayRule::Table) {
      // Setting the wave group table to the internal group keeps the wave numbers written below
      // meaningful as internal waves.
      Write(unit, e.at, def.encoding, kIntWaveGroup);
    } else if (def.control == ControlKind::WaveSelect && def.rule == DisplayRule::WaveNumber) {
      Write(unit, e.at, def.encoding, pick(1, kInternalWaveCount));
    } else if (def.group == ParamGroup::Mfx && def.index >= kMfxDestinationIndex &&
               def.index < kMfxDestinationIndex + kMfxControlCount) {
      // The choice is bounded by the destination list of the MFX page for the type byte at the
      // block start.
      Write(unit, e.at, def.encoding, pick(0, static_cast<int>(MfxPageOf(unit[static_cast<std::size_t>(base)]).destinations.size()) - 1));
    } else {
      Write(unit, e.at, def.encoding, pick(def.min, def.max));
    }
  }
  return unit;
}

// The range a variation keeps an entry in, and whether the entry is a variable one at all
// (not an unused effect slot, an effect type or a hidden entry).
struct Range {
  // False for entries a variation must leave alone; min and max are inclusive.
  bool variable = false;
  int min = 0;
  int max = 0;
};

// Checks run in this order: hidden entries and names, then effect types, then slots ranged by the
// row for the unit's current type, then MFX destinations ranged by their page, and finally the
// catalogue range for everything else.
Range RangeOf(const Bytes& unit, const Entry& e) {
  const ParamDef& def = *e.def;
  const int base = e.at - def.index;
  if (def.control == ControlKind::Hidden || def.IsName()) return {};
  if (IsEffectGroup(e.group)) {
    // The type is read from the unit passed in, so ranging the varied unit gives the same answer
    // only while its type byte is unchanged.
    const int type = unit[static_cast<std::size_t>(base)];
    if (def.index == 0) return {};
    if (IsSlot(def)) {
      const EffectRow* row = RowOf(def, type);
      // Here a slot's range starts at 0, even though MakeUnit picks from 1.
      return row ? Range{true, 0, row->max} : Range{};
    }
    if (def.group == ParamGroup::Mfx && def.index >= kMfxDestinationIndex && def.index < kMfxDestinationIndex + kMfxControlCount) {
      return {true, 0, static_cast<int>(MfxPageOf(type).destinations.size()) - 1};
    }
  }
  return {true, def.min, def.max};
}

// A tone switch is a Switch whose label ends in "Switch" and starts with "Tone " in Tmt or "Wave "
// in RhythmTone; only the toneSwitches flag lets these move.
bool IsToneSwitch(const Entry& e) {
  return e.def->control == ControlKind::Switch && e.def->label.ends_with("Switch") &&
         (e.group == ParamGroup::Tmt || e.group == ParamGroup::RhythmTone) && e.def->label.starts_with(e.group == ParamGroup::Tmt ? "Tone " : "Wave ");
}

// Any WaveSelect entry, or the S-Key "Sample Number", counts as a wave choice; only the waves flag
// lets these move.
bool IsWaveChoice(const Entry& e) {
  return e.def->control == ControlKind::WaveSelect || (e.group == ParamGroup::SKey && e.def->label == "Sample Number");
}

// Whether a choice (without flags) lets a variation move an entry.
bool Eligible(const Bytes& unit, const Entry& e, const VaryChoice& choice) {
  // Flags are ignored here, so names, tone switches and wave choices are never eligible through a
  // section alone. The exact section or its family matches either for every group (sections) or
  // for one group (groupSections).
  if (!RangeOf(unit, e).variable || IsToneSwitch(e) || IsWaveChoice(e)) return false;
  const std::string& section = e.def->section;
  const std::string family(SectionFamily(section));
  for (const std::string* id : {&section, &family}) {
    if (choice.sections.contains(*id) || choice.groupSections.contains({e.group, *id})) return true;
  }
  // An effect slot can also be chosen through the section of its row under the current type, for
  // example a page heading such as "woofer".
  if (IsSlot(*e.def)) {
    const EffectRow* row = RowOf(*e.def, unit[static_cast<std::size_t>(e.at - e.def->index)]);
    return row && choice.groupSections.contains({e.group, row->section});
  }
  return false;
}

// Compares every byte of the entry's width, so a multi-byte value counts as changed if any of its
// bytes differ.
bool Changed(const Bytes& a, const Bytes& b, const Entry& e) {
  return !std::equal(a.begin() + e.at, a.begin() + e.at + e.def->width, b.begin() + e.at);
}

// --------------------------------------------------------------------------------------------

TEST(Variations, UnitGroupsAreTheLayoutsBlocks) {
  for (Layout layout : {Layout::Patch, Layout::Rhythm, Layout::Performance, Layout::System}) {
    const auto groups = UnitGroups(layout);
    // Group k must describe block k of the layout: the same size, count and image base.
    ASSERT_EQ(groups.size(), LayoutBlocks(layout).size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
      const BlockDef& block = LayoutBlocks(layout)[k];
      EXPECT_EQ(GroupOf(groups[k].group).size, block.size) << GroupOf(groups[k].group).name;
      EXPECT_EQ(groups[k].count, block.count);
      EXPECT_EQ(groups[k].imageBase, block.imageBase);
    }
  }
  const auto patch = UnitGroups(Layout::Patch);
  // Fixed positions: in Patch the MFX is group 1 and the tone is group 5; in Rhythm the rhythm
  // tone is group 4.
  EXPECT_EQ(patch[1].group, ParamGroup::Mfx);
  EXPECT_EQ(patch[5].group, ParamGroup::Tone);
  EXPECT_EQ(UnitGroups(Layout::Rhythm)[4].group, ParamGroup::RhythmTone);
}

TEST(Blend, TheEndsAreTheSourcesByteForByte) {
  struct Case {
    Layout layout;
    EffectTypes fromTypes;
    EffectTypes towardTypes;
  };
  // Rows with equal and with differing effect types, including Rhythm with all types zero, so the
  // ends hold whether or not effects blend.
  const Case cases[] = {
      {Layout::Patch, {8, 1, 3}, {8, 1, 3}},
      {Layout::Patch, {8, 1, 3}, {73, 2, 1}},
      {Layout::Rhythm, {1, 2, 4}, {1, 2, 4}},
      {Layout::Rhythm, {0, 0, 0}, {90, 2, 2}},
  };
  for (const Case& c : cases) {
    const Bytes from = MakeUnit(c.layout, 1, c.fromTypes);
    const Bytes toward = MakeUnit(c.layout, 2, c.towardTypes);
    EXPECT_EQ(Blend(c.layout, from, toward, 0.0), from);
    EXPECT_EQ(Blend(c.layout, from, toward, 1.0), toward);
    // Outside 0..1 the nearer end.
    EXPECT_EQ(Blend(c.layout, from, toward, -0.5), from);
    EXPECT_EQ(Blend(c.layout, from, toward, 7.0), toward);
  }
}

TEST(Blend, SlidersMeetInBetweenTheRestTakesASide) {
  struct Case {
    const char* what;
    ParamGroup group;
    int index;
    int a;
    int b;
    double amount;
    int expected;
  };
  // Both sides get the same types, so every effect row below exists on both and blends rather than
  // taking a side.
  const EffectTypes stereoEq{1, 1, 3};
  // For sliders, 20 to 100 at 0.5 gives 60, and 16 to 112 at 0.25 gives 16 + 24 = 40. 0 to 149 at
  // 0.5 is 74.5 and comes out 75. Menus, switches, lists and wave numbers take the toward side
  // from 0.5 up, so 0.49 keeps 0 while 0.5 gives 3.
  const Case cases[] = {
      {"tone level (vertical slider)", ParamGroup::Tone, 0, 20, 100, 0.5, 60},
      {"tone coarse tune", ParamGroup::Tone, 1, 16, 112, 0.25, 40},
      {"LFO rate, two bytes, half up", ParamGroup::Tone, 110, 0, 149, 0.5, 75},
      {"zone marker", ParamGroup::Tmt, 6, 0, 60, 0.5, 30},
      {"delay mode menu, near from", ParamGroup::Tone, 9, 0, 3, 0.49, 0},
      {"delay mode menu, near toward", ParamGroup::Tone, 9, 0, 3, 0.5, 3},
      {"legato switch", ParamGroup::PatchCommon, 23, 0, 1, 0.5, 1},
      {"structure type menu", ParamGroup::PatchCommon, 13, 1, 0, 0.3, 1},
      {"wave number, near from", ParamGroup::Tone, 44, 10, 500, 0.4, 10},
      {"wave number, near toward", ParamGroup::Tone, 44, 10, 500, 0.6, 500},
      {"matrix destination list", ParamGroup::PatchCommon, 44, 2, 30, 0.7, 30},
      {"MFX dry send", ParamGroup::Mfx, kMfxSendIndex, 0, 100, 0.3, 30},
      {"MFX control destination list", ParamGroup::Mfx, kMfxDestinationIndex, 1, 0, 0.3, 1},
      {"STEREO-EQ low gain row", ParamGroup::Mfx, kMfxParamBase + 4 * 1, 0, 30, 0.5, 15},
      {"STEREO-EQ low freq listed row", ParamGroup::Mfx, kMfxParamBase, 0, 1, 0.4, 0},
      {"chorus rate row", ParamGroup::Chorus, kChorusParamBase, 10, 20, 0.5, 15},
  };
  for (const Case& c : cases) {
    Bytes from = MakeUnit(Layout::Patch, 3, stereoEq);
    Bytes toward = MakeUnit(Layout::Patch, 4, stereoEq);
    const ParamDef& def = *FindParam(c.group, c.index);
    int at = -1;
    for (const UnitGroup& g : UnitGroups(Layout::Patch)) {
      // Offset of the entry in the group's first instance.
      if (g.group == c.group) at = g.imageBase + c.index;
    }
    Write(from, at, def.encoding, c.a);
    Write(toward, at, def.encoding, c.b);
    EXPECT_EQ(Read(Blend(Layout::Patch, from, toward, c.amount), at, def.encoding), c.expected) << c.what;
  }
  // A name comes whole from the nearer side.
  const Bytes from = MakeUnit(Layout::Patch, 5);
  const Bytes toward = MakeUnit(Layout::Patch, 6);
  const Bytes halfway = Blend(Layout::Patch, from, toward, 0.5);
  const Bytes nearFrom = Blend(Layout::Patch, from, toward, 0.2);
  // The patch name is the first kNameLength bytes of the unit; at exactly 0.5 it comes from
  // toward.
  EXPECT_TRUE(std::equal(halfway.begin(), halfway.begin() + kNameLength, toward.begin()));
  EXPECT_TRUE(std::equal(nearFrom.begin(), nearFrom.begin() + kNameLength, from.begin()));
}

// The MFX and chorus types differ between the sides, so each of those blocks must equal the nearer
// side byte for byte.
TEST(Blend, AnEffectOfAnotherTypeComesWholeFromTheNearerSide) {
  const Bytes from = MakeUnit(Layout::Patch, 7, {8, 1, 3});
  const Bytes toward = MakeUnit(Layout::Patch, 8, {9, 2, 3});
  for (double amount : {0.3, 0.7}) {
    const Bytes blended = Blend(Layout::Patch, from, toward, amount);
    const Bytes& nearer = amount < 0.5 ? from : toward;
    for (const UnitGroup& g : UnitGroups(Layout::Patch)) {
      if (g.group != ParamGroup::Mfx && g.group != ParamGroup::Chorus) continue;
      const int size = GroupOf(g.group).size;
      EXPECT_TRUE(std::equal(blended.begin() + g.imageBase, blended.begin() + g.imageBase + size, nearer.begin() + g.imageBase))
          << GroupOf(g.group).name << " at " << amount;
    }
  }
  // The reverb, of one type on both sides, and the tones still blend.
  int between = 0;
  for (const Entry& e : EntriesOf(Layout::Patch)) {
    // Only reverb and tone entries that are variable and are horizontal sliders or effect slots
    // are counted.
    if ((e.group != ParamGroup::Reverb && e.group != ParamGroup::Tone) || !RangeOf(from, e).variable) continue;
    if (e.def->control != ControlKind::HSlider && !IsSlot(*e.def)) continue;
    const int a = Read(from, e.at, e.def->encoding);
    const int b = Read(toward, e.at, e.def->encoding);
    const int v = Read(Blend(Layout::Patch, from, toward, 0.5), e.at, e.def->encoding);
    EXPECT_GE(v, std::min(a, b)) << e.def->label;
    EXPECT_LE(v, std::max(a, b)) << e.def->label;
    between += (v != a && v != b) ? 1 : 0;
  }
  // More than 100 values strictly between the two sides shows that these entries are interpolated
  // rather than picked from one side.
  EXPECT_GT(between, 100);
}

TEST(Randomize, NothingMovesAtZero) {
  VaryChoice everything;
  // Every flag and every offered section is chosen, so only the amount can be what keeps the unit
  // unchanged.
  everything.names = everything.waves = everything.toneSwitches = true;
  for (Layout layout : {Layout::Patch, Layout::Rhythm}) {
    for (const std::string& section : VarySections(layout)) everything.sections.insert(section);
    const Bytes unit = MakeUnit(layout, 9);
    EXPECT_EQ(Randomize(layout, unit, everything, 0.0, 42), unit);
    EXPECT_EQ(Randomize(layout, unit, everything, -1.0, 42), unit);
    // With nothing chosen, even full amount changes nothing.
    EXPECT_EQ(Randomize(layout, unit, VaryChoice{}, 1.0, 42), unit) << "nothing chosen";
  }
}

TEST(Randomize, AtFullAmountMostOfTheChosenMoveInsideTheirRangesAndNothingElse) {
  struct Case {
    const char* what;
    Layout layout;
    VaryChoice choice;
    EffectTypes types;
  };
  // The first braces of a choice list sections for all groups; the second lists sections tied to
  // one group.
  const Case cases[] = {
      {"filter and LFO 1 of every tone", Layout::Patch, {{"tvf", "tvf-env", "lfo1"}, {}}, {}},
      {"sends wherever they are", Layout::Patch, {{"send"}, {}}, {}},
      {"sections holding names, waves and tone switches", Layout::Patch, {{"patch", "wave", "zones"}, {}}, {}},
      {"the matrix family", Layout::Patch, {{"matrix"}, {}}, {}},
      {"every rhythm wave by family", Layout::Rhythm, {{"wave"}, {}}, {}},
      {"the rotary's parameters", Layout::Patch, {{}, {{ParamGroup::Mfx, "mfx"}}}, {8, 1, 3}},
      {"the MFX controls of a multi", Layout::Rhythm, {{}, {{ParamGroup::Mfx, "mfx-control"}}}, {75, 2, 1}},
      {"one page heading of an MFX", Layout::Patch, {{}, {{ParamGroup::Mfx, "woofer"}}}, {8, 2, 1}},
      {"chorus and reverb parameters", Layout::Rhythm, {{"chorus", "reverb"}, {}}, {0, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes unit = MakeUnit(c.layout, 11, c.types);
    const Bytes varied = Randomize(c.layout, unit, c.choice, 1.0, 2024);
    ASSERT_EQ(varied.size(), unit.size());
    // Marks the bytes of eligible entries; every unmarked byte must come out unchanged.
    std::vector<bool> free(unit.size(), false);
    int eligible = 0;
    int changed = 0;
    for (const Entry& e : EntriesOf(c.layout)) {
      if (!Eligible(unit, e, c.choice)) continue;
      ++eligible;
      changed += Changed(unit, varied, e) ? 1 : 0;
      for (int k = 0; k < e.def->width; ++k) free[static_cast<std::size_t>(e.at + k)] = true;
      const Range range = RangeOf(varied, e);
      const int value = Read(varied, e.at, e.def->encoding);
      EXPECT_GE(value, range.min) << e.def->label;
      EXPECT_LE(value, range.max) << e.def->label;
    }
    ASSERT_GT(eligible, 0);
    // Most: a wide slider moves nearly always, a switch or a short list about every other time.
    EXPECT_GT(changed * 2, eligible) << changed << " of " << eligible;
    for (std::size_t b = 0; b < unit.size(); ++b) {
      if (!free[b]) {
        EXPECT_EQ(varied[b], unit[b]) << "byte " << b;
      }
    }
  }
}

TEST(Randomize, TheSeedDecides) {
  const VaryChoice choice{{"tone", "pitch-env", "mfx"}, {}};
  const Bytes unit = MakeUnit(Layout::Patch, 12);
  const Bytes first = Randomize(Layout::Patch, unit, choice, 0.5, 7);
  EXPECT_EQ(Randomize(Layout::Patch, unit, choice, 0.5, 7), first);
  // A different seed must give a different result, and at half amount something must still move.
  EXPECT_NE(Randomize(Layout::Patch, unit, choice, 0.5, 8), first);
  EXPECT_NE(first, unit);
}

TEST(Randomize, FlagsReleaseNamesWavesAndToneSwitches) {
  struct Case {
    const char* what;
    Layout layout;
    const char* section;
    // Pointer to the flag that releases the protected entries; the second Randomize call sets only
    // this flag.
    bool VaryChoice::*flag;
    bool (*protectedEntry)(const Entry&);
  };
  const Case cases[] = {
      {"patch name", Layout::Patch, "patch", &VaryChoice::names, [](const Entry& e) { return e.def->IsName(); }},
      {"rhythm tone names", Layout::Rhythm, "tone", &VaryChoice::names, [](const Entry& e) { return e.def->IsName(); }},
      {"tone wave numbers", Layout::Patch, "wave", &VaryChoice::waves,
       [](const Entry& e) { return e.def->rule == DisplayRule::WaveNumber; }},
      {"S-Key samples", Layout::Patch, "s-key", &VaryChoice::waves, [](const Entry& e) { return IsWaveChoice(e); }},
      {"rhythm wave numbers", Layout::Rhythm, "wave", &VaryChoice::waves,
       [](const Entry& e) { return e.def->rule == DisplayRule::WaveNumber; }},
      {"tone mix table switches", Layout::Patch, "zones", &VaryChoice::toneSwitches, IsToneSwitch},
      {"rhythm wave switches", Layout::Rhythm, "wave", &VaryChoice::toneSwitches, IsToneSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes unit = MakeUnit(c.layout, 13);
    int entries = 0;
    int moved = 0;
    // A switch flips about one time in four at full amount: a few seeds see some flip.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      VaryChoice choice{{c.section}, {}};
      const Bytes without = Randomize(c.layout, unit, choice, 1.0, seed);
      choice.*c.flag = true;
      const Bytes with = Randomize(c.layout, unit, choice, 1.0, seed);
      for (const Entry& e : EntriesOf(c.layout)) {
        // A wave's group stays whatever the flags say: only the numbers in it move.
        if (e.def->control == ControlKind::WaveSelect && e.def->rule != DisplayRule::WaveNumber) {
          EXPECT_FALSE(Changed(unit, with, e)) << e.def->label;
        }
        if (!c.protectedEntry(e)) continue;
        ++entries;
        // Without the flag a protected entry never moves, even in a chosen section.
        EXPECT_FALSE(Changed(unit, without, e)) << e.def->label;
        moved += Changed(unit, with, e) ? 1 : 0;
        if (e.def->IsName()) {
          for (int k = 0; k < e.def->width; ++k) {
            // Names that move stay printable ASCII, 32 to 126.
            EXPECT_GE(with[static_cast<std::size_t>(e.at + k)], 32);
            EXPECT_LE(with[static_cast<std::size_t>(e.at + k)], 126);
          }
        } else if (e.def->rule == DisplayRule::WaveNumber) {
          EXPECT_GE(Read(with, e.at, e.def->encoding), 1);
          EXPECT_LE(Read(with, e.at, e.def->encoding), kInternalWaveCount);
        }
      }
    }
    ASSERT_GT(entries, 0);
    // More than one protected entry in eight must move across the seeds once the flag is set.
    EXPECT_GT(moved * 8, entries) << moved << " of " << entries;
  }
}

TEST(Randomize, AnEffectKeepsItsTypeAndItsUnusedSlots) {
  VaryChoice choice{{"mfx", "chorus", "reverb", "mfx-type", "chorus-type", "reverb-type"}, {}};
  // Type sets include 0 and 90 and vary which slots have rows.
  for (const EffectTypes& types : {EffectTypes{1, 1, 1}, EffectTypes{90, 0, 0}, EffectTypes{0, 2, 4}}) {
    const Bytes unit = MakeUnit(Layout::Patch, 14, types);
    const Bytes varied = Randomize(Layout::Patch, unit, choice, 1.0, 5);
    for (const Entry& e : EntriesOf(Layout::Patch)) {
      if (!IsEffectGroup(e.group)) continue;
      // Even with the type sections chosen, the type byte and any slot without a row must stay
      // unchanged.
      if (e.def->index == 0 || (IsSlot(*e.def) && !RangeOf(unit, e).variable)) {
        EXPECT_FALSE(Changed(unit, varied, e)) << e.def->label;
      }
    }
  }
}

TEST(Variations, RefuseAUnitOfAnotherSize) {
  const Bytes patch = MakeUnit(Layout::Patch, 15);
  const Bytes rhythm = MakeUnit(Layout::Rhythm, 15);
  // A patch-sized unit under the Rhythm layout, or two sides of different sizes, throw
  // invalid_argument.
  EXPECT_THROW(Randomize(Layout::Rhythm, patch, VaryChoice{{"tone"}, {}}, 0.5, 1), std::invalid_argument);
  EXPECT_THROW(Blend(Layout::Patch, patch, rhythm, 0.5), std::invalid_argument);
  EXPECT_THROW(Blend(Layout::Patch, Bytes(10), patch, 0.5), std::invalid_argument);
}

TEST(VarySections, OfferTheSectionsOfTheUnitWithTheirTitles) {
  struct Case {
    Layout layout;
    std::vector<std::string> offered;
    std::vector<std::string> notOffered;
  };
  // The type sections, Patch's "wave1" and "clock-source", and Rhythm's "lfo1" and "matrix1" must
  // not be offered.
  const Case cases[] = {
      {Layout::Patch,
       {"common", "tone", "tvf-env", "lfo2", "control3", "zones", "matrix1", "s-key", "send", "output", "mfx", "mfx-send",
        "mfx-control", "chorus", "reverb"},
       {"mfx-type", "chorus-type", "reverb-type", "wave1", "clock-source"}},
      {Layout::Rhythm, {"common", "clock", "tone", "wave1", "wave4", "tva-env", "mfx"}, {"lfo1", "matrix1", "mfx-type"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> sections = VarySections(c.layout);
    const std::set<std::string> unique(sections.begin(), sections.end());
    // No section is offered twice, and each offered section has a non-empty title.
    EXPECT_EQ(unique.size(), sections.size());
    for (const std::string& s : sections) EXPECT_FALSE(SectionTitle(s).empty()) << s;
    for (const std::string& s : c.offered) EXPECT_TRUE(unique.contains(s)) << s;
    for (const std::string& s : c.notOffered) EXPECT_FALSE(unique.contains(s)) << s;
  }
}

}  // namespace
}  // namespace brenmar
