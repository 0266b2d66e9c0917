#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/editing/param_catalogue.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

struct Session;

// Whose effect block an effect edit reaches. In Patch and Rhythm mode it is the patch or
// rhythm set being played (slot 32). In Performance mode the performance's effect sources
// decide (performance common 48..50 for MFX 1..3, 51 chorus, 52 reverb): 0 is the
// performance's own block, n the patch or rhythm set of part n, by the part's bank select.

inline constexpr int kChorusSourceIndex = kEffectSourceIndex + 3;  // 51
inline constexpr int kReverbSourceIndex = kEffectSourceIndex + 4;  // 52

// The block of `blockCode` for an effect source value 0..32 (anything else: the performance).
BlockRef EffectBlockForSource(const MemoryImages& images, int source, int blockCode);

// The performance common index of a group's source: 48 + MfxSourceIndex for MFX, 51, 52.
int EffectSourceParamIndex(const Session& session, ParamGroup group);
// The source value in force in Performance mode (0..32), or -1 in Patch and Rhythm mode.
int EffectSourceOf(const Session& session, ParamGroup group);
// The block an edit of an effect group reaches now.
BlockRef EffectBlockOf(const Session& session, ParamGroup group);

// The window caption for the block an effect group edits now: "MFX-Performance Source",
// "MFX-Part 5 Source", "MFX-Patch", "MFX-Rhythm"; "Chorus-Performance", "Chorus-Part 3",
// "Chorus-Patch", "Chorus-Rhythm"; the same with "Reverb-".
std::string EffectCaption(const Session& session, ParamGroup group);

// The type byte of an effect block in the image (0 when it cannot be read).
int EffectTypeIn(const MemoryImages& images, const BlockRef& block);

// The text of `value` at `index` of an effect block of type `type`: fixed fields by the
// catalogue, control destinations by the type's list, parameters by the type's row (empty for
// a parameter the type does not show).
std::string EffectValueText(ParamGroup group, int type, int index, int value);
// Whether `index` of a block is one of the MFX controls' destinations, whose texts follow the
// block's type.
bool IsDestination(ParamGroup group, int index);
// The way back: the value at `index` of a block of type `type` that EffectValueText shows as
// `text` (EffectRowValueOf for the type's rows, the type's list for control destinations,
// DisplayValueOf for the fixed fields). None for a text the field does not show there, and for
// a parameter slot the type leaves unused.
std::optional<int> EffectValueOf(ParamGroup group, int type, int index, std::string_view text);
// The value a user's edit of `index` stores: MFX rate rows raise 0 to 1; everything else is
// kept.
int EffectUserValue(ParamGroup group, int type, int index, int value);

}  // namespace brenmar
