#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/editing/param_catalogue.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

// Every parameter of the instrument has a path that the command line reads and writes:
// where it lives, then its section, then its label, lower case, words joined by "-", parts
// separated by ".":
//
//   system.tuning.tune                  system common
//   system.eq.eq3.low-freq              system EQ
//   part5.scale-tune.c-sharp            the scale tune of part 5
//   performance.common.name             the temporary performance's common block
//   performance.midi3.filter.bender     its MIDI filters of channel 3
//   part5.receive.channel               its part 5
//   part5.patch.tone2.tvf.frequency     the temporary patch of part 5, its tone 2
//   patch.s-key60.sample-number         the Patch-mode patch (1F 00), its S-Key of key 60
//   rhythm.key77.wave3.switch           the Patch-mode rhythm set (1F 10), key 77, wave 3
//   user-patch12.tmt.structure.type-1-2 user memory: user-patch1..128, user-rhythm1..4,
//   user-performance7.part5.level       user-performance1..64 (a user performance's parts
//                                       and MIDI blocks lie under it)
//   patch.mfx.type, performance.chorus.level, part5.rhythm.reverb.output.assign
//                                       the effect blocks' fixed fields
//   patch.mfx.overdrive-distortion.drive  an effect parameter, by its row under the block's
//                                       current type (here 72, ROTARY MULTI)
//
// Numbers are the ones the windows show: parts, tones and MIDI channels from 1, user programs
// from 1, S-Keys and rhythm keys by key number 21..108.
//
// The section part is the entry's section id (ParamDef::section); a section that names the
// block itself is left out ("patch.name", "patch.tone2.level"), and one that begins with the
// block's word loses it ("mfx-type" in an MFX block is "type"). The label part is the label as
// a slug ("#" reads "sharp"), less the leading words the path has already said: the block's
// word, the section's id or caption ("Keyboard Range Lower" under key-range is "lower",
// "MFX Output Assign" under output is "assign"); the label of a section's only entry that
// says nothing more than its section leaves the path ending at the section ("patch.mfx.type",
// "part5.program"), so that no path leads on to another. Where two entries of a block would
// still share a path, the later ones in catalogue order take "-2", "-3", ... (the rows of an
// effect type in screen order, after the block's fixed fields).
//
// The Performance has one block of each effect: the MFX 1..3 of a performance are chosen by
// its effect sources (performance common 48..50) from that block and the parts' patches and
// rhythm sets, so each is reached by the path of the block it uses ("performance.mfx." or
// "part5.patch.mfx."), never by a number of its own.
//
// The effect parameters (the MFX block's 32, the chorus block's 12, the reverb block's 20)
// are named by the rows the block's current type shows (EffectParamRow): their paths depend
// on the type, and a slot the type leaves unused has none. The fixed fields of the effect
// blocks (type, levels, sends, outputs, MFX controls) have fixed paths.

// The key number of S-Key and rhythm tone 0, as the windows count them.
inline constexpr int kFirstKeyNumber = 21;

// A block instance parameters live in: the area and its slot (a part 0..31 or kPatchModeSlot
// for temporary patches and rhythm sets, a user program 0..n-1), the group, and the instance
// (tone 0..3, S-Key or rhythm key 0..87, MIDI channel 0..15, part 0..31 for the performance
// parts and the scale tunes; 0 for single blocks).
struct ParamPlace {
  Area area = Area::System;
  int slot = 0;
  ParamGroup group = ParamGroup::SystemCommon;
  int instance = 0;

  bool operator==(const ParamPlace&) const = default;
};

// Empty when the place exists in the instrument's memory; otherwise what is wrong with it.
// The effect groups live in every area but System; the others in the areas of their layout.
std::string ValidatePlace(const ParamPlace& place);
// Every place, in memory order: system (common, EQ, the 32 scale tunes), the temporary
// performance (common, MIDI, parts, effects), the temporary patches and rhythm sets of parts
// 1..32 and of Patch mode, then user performances, patches and rhythm sets.
std::span<const ParamPlace> AllPlaces();
// The where-part of a place's paths ("part5.patch.tone2"); empty for a place that does not
// exist.
std::string PlacePrefix(const ParamPlace& place);
// The block instance and the address of its first byte. Throws std::out_of_range for a place
// that does not exist.
BlockRef PlaceBlock(const ParamPlace& place);
Address PlaceAddress(const ParamPlace& place);

// What a path names: the place, the parameter's index (ParamDef::index, its byte offset in
// the block) and, for a parameter named by an effect type's row, the effect parameter
// (0-based) and the type the path was read under; -1 for every other entry.
struct ResolvedPath {
  ParamPlace place;
  int index = 0;
  int effectParam = -1;
  int effectType = -1;

  // The catalogue entry at `index` (for an effect parameter, its slot's entry); throws
  // std::out_of_range when there is none.
  const ParamDef& Def() const;
  bool operator==(const ResolvedPath&) const = default;
};
// The address of the parameter's first byte.
Address ParamPathAddress(const ResolvedPath& resolved);

// The current type of an effect block (the place of an Mfx, Chorus or Reverb group), or empty
// when it is not known. Called only for paths that need it.
using EffectTypeLookup = std::function<std::optional<int>(const ParamPlace&)>;
// Reads the type byte of the block in the images, which must outlive the lookup.
EffectTypeLookup EffectTypesIn(const MemoryImages& images);

// The path of a catalogue entry at a place. An effect parameter's slot entry takes the type
// whose row names it; fixed fields and every other group ignore `effectType`. Empty for a
// place that does not exist, an entry of another group, and an effect parameter without a
// type or unused by it.
std::string ParamPath(const ParamPlace& place, const ParamDef& def, std::optional<int> effectType = std::nullopt);
std::string ParamPath(const ResolvedPath& resolved);

// The entry a path names, or empty. An effect parameter's path is read under the type that
// `effectTypes` gives for its block (without it, only the effect blocks' fixed fields parse).
std::optional<ResolvedPath> ParsePath(std::string_view path, const EffectTypeLookup& effectTypes = {});

struct NamedPath {
  std::string path;
  ResolvedPath at;
};
// The paths of an effect block under a type: its fixed fields, then the rows the type shows
// in screen order. Empty for a place of no effect group or a type out of range.
std::vector<NamedPath> EffectBlockPaths(const ParamPlace& place, int type);

// What `params` lists without a prefix.
inline constexpr std::string_view kDefaultPathPrefixes[] = {"system", "performance", "part1", "patch", "rhythm"};
// Every path equal to `prefix` or under it, whole parts compared ("part1" is not "part12"; a
// trailing "." is allowed), in AllPlaces order and catalogue order within a place. Effect
// blocks list their rows under the type `effectTypes` gives, else only their fixed fields.
// An empty prefix lists kDefaultPathPrefixes one after the other.
std::vector<NamedPath> ListPaths(std::string_view prefix, const EffectTypeLookup& effectTypes = {});

// What an error message offers for a path that does not parse: the longest leading run of its
// parts that some path continues (`matched`, empty at the top), the part after it that no
// path has there (`wrong`, empty when the path stopped short), and the parts that may follow
// `matched`: those nearest to `wrong` by edit distance when any are near, nearest first, else
// all of them. A run of three or more numbered parts of one stem shows as "tone1..tone4".
struct PathChoices {
  std::string matched;
  std::string wrong;
  std::vector<std::string> choices;
};
PathChoices NearestPathChoices(std::string_view path, const EffectTypeLookup& effectTypes = {});

}  // namespace brenmar
