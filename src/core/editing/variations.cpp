/*
 * Builds variations of a whole unit as bytes. Randomize and Blend copy the unit into a UnitBytes,
 * visit every block instance that UnitGroups finds (instance i starts at imageBase + i *
 * imageStride), and for each catalogue parameter decode its bytes, work out a new value and encode
 * it back only when it changed. Randomize draws every offset from a single Dice seeded once, so
 * the result depends only on the seed, the choice and the bytes. Blend starts from a copy of the
 * nearer unit and overwrites only in-between values. VarySections lists the sections in which at
 * least one entry could change.
 */
#include "core/editing/variations.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include "core/editing/effect_catalogue.h"
#include "core/editing/wave_names.h"
#include "core/editing/wave_selector.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// The type is the first byte of every effect block.
constexpr int kEffectTypeIndex = 0;
// Every effect group's type is read at the same offset, so the MFX block's type byte must sit
// where the generic effect index says.
static_assert(kMfxTypeIndex == kEffectTypeIndex);
constexpr int kSKeySampleIndex = 0;
// Printable ASCII, what a name's characters vary within.
constexpr int kNameCharMin = 32;
constexpr int kNameCharMax = 126;

// Any group other than Mfx or Chorus falls to the reverb base; the only caller reaches this
// through RowOf, after IsEffectSlot has confirmed an effect group.
int EffectParamBase(ParamGroup group) {
  return group == ParamGroup::Mfx ? kMfxParamBase : group == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase;
}

bool IsEffectSlot(const ParamDef& def) {
  return IsEffectGroup(def.group) && def.encoding == ValueEncoding::EffectNibbles;
}

// Each slot spans four bytes after the group's base, so a parameter at base + 9 is slot 2.
int SlotOf(const ParamDef& def) { return (def.index - EffectParamBase(def.group)) / 4; }

bool IsMfxDestination(const ParamDef& def) {
  return def.group == ParamGroup::Mfx && def.index >= kMfxDestinationIndex &&
         def.index < kMfxDestinationIndex + kMfxControlCount;
}

// Either a wave-select control or an S-Key's sample number; both stay fixed unless the choice's
// waves flag is set.
bool IsWaveChoice(const ParamDef& def) {
  return def.control == ControlKind::WaveSelect || (def.group == ParamGroup::SKey && def.index == kSKeySampleIndex);
}

bool IsToneSwitch(const ParamDef& def) {
  if (def.control != ControlKind::Switch) return false;
  return (def.group == ParamGroup::Tmt && def.section == "zones") ||
         (def.group == ParamGroup::RhythmTone && SectionFamily(def.section) == "wave");
}

// The wave group type that says which list a wave number of a wave block counts in.
int WaveGroupIndex(const ParamDef& def) {
  if (def.group == ParamGroup::Tone) return kToneWaveIndex;
  const int wave = (def.index - kRhythmWaveBase) / kRhythmWaveStride;
  return RhythmWaveSelectIndex(wave);
}

// A parameter is chosen when either its own section id or its family id appears in the shared set
// or in the set for this group.
bool Chooses(const VaryChoice& choice, ParamGroup group, const std::string& section) {
  const std::string family(SectionFamily(section));
  for (const std::string* id : {&section, &family}) {
    if (choice.sections.contains(*id) || choice.groupSections.contains({group, *id})) return true;
  }
  return false;
}

// One unit's bytes and where each instance's block starts in them.
class UnitBytes {
 public:
  explicit UnitBytes(Bytes bytes) : bytes_(std::move(bytes)) {}
  int Read(int at, ValueEncoding encoding) const {
    return DecodeValue(encoding, ByteView(bytes_).subspan(static_cast<std::size_t>(at), EncodedWidth(encoding)));
  }
  void Write(int at, ValueEncoding encoding, int value) {
    const Bytes encoded = EncodeValue(encoding, value);
    std::copy(encoded.begin(), encoded.end(), bytes_.begin() + at);
  }
  Byte At(int at) const { return bytes_[static_cast<std::size_t>(at)]; }
  void Set(int at, Byte value) { bytes_[static_cast<std::size_t>(at)] = value; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// A uniform number in [0, 1) from the engine's 53 high bits: the same on every library,
// which std::uniform_real_distribution does not promise.
class Dice {
 public:
  explicit Dice(std::uint64_t seed) : engine_(seed) {}
  // The top 53 bits times 2^-53 gives a multiple of 2^-53 in [0, 1); an all-ones draw gives 1 −
  // 2^-53, so 1 is never reached.
  double Next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

// floor(x + 0.5) rounds ties upward on both signs: 2.5 gives 3 and −2.5 gives −2.
int RoundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// The draw maps to a signed offset: value 64 in 0..127 with amount 0.5 and draw 0.75 gives 0.5 ×
// 0.5 × 127 = 31.75, then 95.75 rounds to 96. A draw of 0.5 leaves the value unchanged.
int Moved(int value, int min, int max, double amount, double draw) {
  const double offset = (2 * draw - 1) * amount * (max - min);
  return std::clamp(RoundHalfUp(value + offset), min, max);
}

void CheckSize(Layout layout, ByteView unit) {
  if (unit.size() != LayoutSize(layout)) {
    throw std::invalid_argument("a unit of " + std::to_string(unit.size()) + " bytes where the layout has " +
                                std::to_string(LayoutSize(layout)));
  }
}

// NaN becomes 0, so nothing changes; −0.2 becomes 0 and 3 becomes 1.
double Clamped(double amount) { return std::isnan(amount) ? 0.0 : std::clamp(amount, 0.0, 1.0); }

// The effect parameter row a slot has under the block's type, or null for a slot it leaves
// unused.
const EffectRow* RowOf(const ParamDef& def, int type) { return EffectParamRow(def.group, type, SlotOf(def)); }

// A parameter uses a draw only when it reaches Moved (a name uses one per character), so changing
// the choice shifts which draw later parameters receive under the same seed.
void RandomizeInstance(UnitBytes& unit, int base, ParamGroup group, const VaryChoice& choice, double amount, Dice& dice) {
  // Non-effect groups get type 0; it is only read for effect slots and MFX destinations, which
  // both need an effect group.
  const int type = IsEffectGroup(group) ? unit.At(base + kEffectTypeIndex) : 0;
  for (const ParamDef& def : Catalogue(group)) {
    if (def.control == ControlKind::Hidden) continue;
    // The type byte is never moved, because it decides what every other slot of the block means.
    if (IsEffectGroup(group) && def.index == kEffectTypeIndex) continue;
    const int at = base + def.index;
    if (IsEffectSlot(def)) {
      const EffectRow* row = RowOf(def, type);
      // An effect slot is skipped when its type leaves it unused; otherwise it is chosen by its
      // own section or by its row's section under this type.
      if (!row || !(Chooses(choice, group, def.section) || choice.groupSections.contains({group, row->section}))) continue;
      const int value = unit.Read(at, def.encoding);
      const int moved = Moved(value, 0, row->max, amount, dice.Next());
      // Bytes are rewritten only when the value moved, so an unchanged parameter keeps its exact
      // original encoding.
      if (moved != value) unit.Write(at, def.encoding, RaisedEffectValue(*row, moved));
      continue;
    }
    if (!Chooses(choice, group, def.section)) continue;
    if (def.IsName()) {
      if (!choice.names) continue;
      for (int k = 0; k < def.width; ++k) {
        const int c = unit.At(at + k);
        const int moved = Moved(c, kNameCharMin, kNameCharMax, amount, dice.Next());
        if (moved != c) unit.Set(at + k, static_cast<Byte>(moved));
      }
      continue;
    }
    if (IsToneSwitch(def) && !choice.toneSwitches) continue;
    int min = def.min;
    int max = def.max;
    if (IsWaveChoice(def)) {
      if (!choice.waves) continue;
      if (def.control == ControlKind::WaveSelect) {
        // Only an internal wave is a number in a list known here; no wave (0) stays none.
        if (def.rule != DisplayRule::WaveNumber || unit.At(base + WaveGroupIndex(def)) != kIntWaveGroup) continue;
        if (unit.Read(at, def.encoding) == 0) continue;
        min = 1;
        max = kInternalWaveCount;
      }
    }
    // The destination's range follows the current MFX type's list: five destinations allow 0..4.
    if (IsMfxDestination(def)) max = static_cast<int>(MfxPageOf(type).destinations.size()) - 1;
    const int value = unit.Read(at, def.encoding);
    const int moved = Moved(value, min, max, amount, dice.Next());
    if (moved != value) unit.Write(at, def.encoding, moved);
  }
}

bool IsSliderLike(ControlKind control) {
  return control == ControlKind::HSlider || control == ControlKind::VSlider || control == ControlKind::ZoneDrag;
}

// out already holds the nearer side, so only values that end up different from that side are
// written.
void BlendInstance(UnitBytes& out, const UnitBytes& from, const UnitBytes& toward, int base, ParamGroup group,
                   double amount, bool towardSide) {
  int type = 0;
  if (IsEffectGroup(group)) {
    type = from.At(base + kEffectTypeIndex);
    // Parameters of two different effects have nothing in between.
    if (toward.At(base + kEffectTypeIndex) != type) return;
  }
  for (const ParamDef& def : Catalogue(group)) {
    const EffectRow* row = nullptr;
    if (IsEffectSlot(def)) {
      row = RowOf(def, type);
      // Listed effect rows, like menus, have no value in between and come from the nearer side.
      if (!row || row->rule == DisplayRule::Listed) continue;
    } else if (!IsSliderLike(def.control)) {
      continue;
    }
    const int at = base + def.index;
    const int a = from.Read(at, def.encoding);
    const int b = toward.Read(at, def.encoding);
    if (a == b) continue;
    // With a = 10 and b = 20, amount 0.25 gives 12.5, which rounds to 13; amount 0.75 gives 17.5,
    // which rounds to 18. Both differ from the nearer side and are written.
    const int value = RoundHalfUp(a + (b - a) * amount);
    // Equal to the nearer side's value, which out already holds; at amount 1, 20 == b is skipped.
    if (value == (towardSide ? b : a)) continue;
    out.Write(at, def.encoding, row ? RaisedEffectValue(*row, value) : value);
  }
}

}  // namespace

// Each block of the layout is paired with the first group in kAllParamGroups order whose block
// code matches. Effect groups match in any layout except System, while other groups match only in
// their own layout. A block without a match gets no entry.
std::vector<UnitGroup> UnitGroups(Layout layout) {
  std::vector<UnitGroup> groups;
  for (const BlockDef& block : LayoutBlocks(layout)) {
    for (ParamGroup group : kAllParamGroups) {
      const GroupInfo& info = GroupOf(group);
      // The effect groups stand for the effect blocks of every layout that has them.
      const bool here = IsEffectGroup(group) ? layout != Layout::System : info.layout == layout;
      if (here && info.blockCode == block.code) {
        groups.push_back(UnitGroup{group, block.imageBase, block.imageStride, block.count});
        break;
      }
    }
  }
  return groups;
}

Bytes Randomize(Layout layout, ByteView unit, const VaryChoice& choice, double amount, std::uint64_t seed) {
  CheckSize(layout, unit);
  amount = Clamped(amount);
  UnitBytes bytes(Bytes(unit.begin(), unit.end()));
  // Returns the copy before the Dice is built, so amount 0 gives back exactly the input bytes.
  if (amount == 0) return bytes.Take();
  Dice dice(seed);
  // The single Dice runs through groups in block order and then through instances, which fixes the
  // draw sequence for a seed.
  for (const UnitGroup& g : UnitGroups(layout)) {
    for (int i = 0; i < g.count; ++i) RandomizeInstance(bytes, g.imageBase + i * g.imageStride, g.group, choice, amount, dice);
  }
  return bytes.Take();
}

Bytes Blend(Layout layout, ByteView from, ByteView toward, double amount) {
  CheckSize(layout, from);
  CheckSize(layout, toward);
  amount = Clamped(amount);
  // Exactly 0.5 counts as the toward side.
  const bool towardSide = amount >= 0.5;
  const ByteView nearer = towardSide ? toward : from;
  // Starting from the nearer copy gives every non-slider value, and every byte no parameter
  // covers, from that side.
  UnitBytes out(Bytes(nearer.begin(), nearer.end()));
  const UnitBytes a(Bytes(from.begin(), from.end()));
  const UnitBytes b(Bytes(toward.begin(), toward.end()));
  for (const UnitGroup& g : UnitGroups(layout)) {
    for (int i = 0; i < g.count; ++i) BlendInstance(out, a, b, g.imageBase + i * g.imageStride, g.group, amount, towardSide);
  }
  return out.Take();
}

std::vector<std::string> VarySections(Layout layout) {
  std::vector<std::string> sections;
  for (const UnitGroup& g : UnitGroups(layout)) {
    for (const std::string& section : SectionsOf(g.group)) {
      // A section found in an earlier group is not listed again, so each id appears once at its
      // first position.
      if (std::find(sections.begin(), sections.end(), section) != sections.end()) continue;
      // Offered where a variation can change something: not a hidden entry alone, not an
      // effect's type.
      const bool variable = std::ranges::any_of(Catalogue(g.group), [&](const ParamDef& def) {
        return def.section == section && def.control != ControlKind::Hidden &&
               !(IsEffectGroup(g.group) && def.index == kEffectTypeIndex);
      });
      if (variable) sections.push_back(section);
    }
  }
  return sections;
}

}  // namespace brenmar
