#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/param_catalogue.h"
#include "core/memory/address_map.h"

namespace brenmar {

// Variations of a whole unit (a patch, a rhythm set) as plain bytes: a random walk of chosen
// sections and a blend of two units. A unit is one slot of its area in the image's layout:
// LayoutSize(layout) bytes, each block instance at its imageBase + i * imageStride. Nothing
// here touches a session; the caller decides what to do with the new bytes.

// The parameter groups of a unit and where their instances lie in it, in LayoutBlocks order.
// The MFX, chorus and reverb blocks of a patch, rhythm set or performance are the effect groups.
struct UnitGroup {
  ParamGroup group;
  int imageBase;
  int imageStride;
  int count;
};
std::vector<UnitGroup> UnitGroups(Layout layout);

// What a variation may change. A parameter is chosen when its section is: by id in `sections`
// in every group of the unit that has it ("send": the tones' and the S-Keys' send levels
// alike), or in `groupSections` in that group alone. A family id ("control", "wave") chooses
// its numbered sections. An effect parameter is also chosen by its row's section under the
// block's type, named with its group ({ParamGroup::Mfx, "woofer"}).
//
// Names, wave choices (the wave selects; an S-Key's sample number) and tone switches (the tone
// mix table's "Tone n Switch", a rhythm tone's "Wave n Switch") stay as they are, chosen
// sections or not, unless their flag is set. An effect block's type never changes: it gives
// the block's parameters their meaning.
struct VaryChoice {
  std::set<std::string> sections;
  std::set<std::pair<ParamGroup, std::string>> groupSections;
  bool names = false;
  bool waves = false;
  bool toneSwitches = false;
};

// Moves every chosen parameter of every block instance by a random offset within
// ±amount × (max − min) of its value, kept inside [min, max] and encoded as the parameter
// is. Effect parameters take the range of their row under the block's type, and slots the type
// leaves unused keep their bytes; an MFX control destination ranges over the type's list. A name
// varies character by character within printable ASCII; an internal wave number within the
// internal waves (a board's or sample's, and every group type and id, stay). Hidden entries
// never change. amount is clamped to 0..1; 0 returns the unit unchanged. The same seed gives
// the same result on every platform. Throws std::invalid_argument for a unit of another size
// than the layout's.
Bytes Randomize(Layout layout, ByteView unit, const VaryChoice& choice, double amount, std::uint64_t seed);

// A unit between two: slider-like values (horizontal and vertical sliders, zone markers, and
// effect rows other than listed ones) linearly in between, rounded half up; everything else
// (menus, switches, lists, buttons, names, wave selects, bytes no parameter covers) from the
// nearer side: `from` below 0.5, `toward` from 0.5 on. An effect block whose type differs
// between the two comes whole from the nearer side. amount is clamped to 0..1; 0 gives exactly
// `from`, 1 exactly `toward`. Throws std::invalid_argument when either is not the layout's
// size.
Bytes Blend(Layout layout, ByteView from, ByteView toward, double amount);

// The section ids a Vary dialog offers for a unit of `layout`, each once, in the order of the
// unit's blocks and their catalogues; SectionTitle gives their captions. Effect types are not
// offered (see VaryChoice).
std::vector<std::string> VarySections(Layout layout);

}  // namespace brenmar
