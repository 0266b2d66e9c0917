/*
 * Works out which effect block an MFX, chorus or reverb edit reaches, and converts between stored
 * values and display texts for that block's type. EffectBlockOf picks the block from the edit
 * mode. In Performance mode it uses the source byte that EffectSourceOf reads from performance
 * common. EffectBlockForSource then follows the part's program kind to a patch or rhythm block.
 * Text conversion tries three things in order: the type's parameter row from RowOf, then the MFX
 * control destinations, then the fixed catalogue field.
 */
#include "core/editing/effect_targets.h"

#include <algorithm>

#include "core/banks/program_kinds.h"
#include "core/editing/display_parse.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

int BlockCodeOf(ParamGroup group) { return GroupOf(group).blockCode; }

// The row of an effect parameter index, or null for a fixed field or a row the type lacks.
const EffectRow* RowOf(ParamGroup group, int type, int index) {
  switch (group) {
    case ParamGroup::Mfx:
      // Parameter rows start four index steps apart from the base. Only base + 4k is a row start,
      // so base + 8 is row 2 and any index between row starts gives null.
      if (index < kMfxParamBase || (index - kMfxParamBase) % 4 != 0) return nullptr;
      return FindMfxRow(type, (index - kMfxParamBase) / 4);
    case ParamGroup::Chorus: {
      if (index < kChorusParamBase || (index - kChorusParamBase) % 4 != 0) return nullptr;
      const ChorusRow* row = FindChorusRow(type, (index - kChorusParamBase) / 4);
      // Chorus rows wrap their EffectRow in `def`, so the address of that member is returned.
      return row ? &row->def : nullptr;
    }
    case ParamGroup::Reverb:
      if (index < kReverbParamBase || (index - kReverbParamBase) % 4 != 0) return nullptr;
      return FindReverbRow(type, (index - kReverbParamBase) / 4);
    default: return nullptr;
  }
}

}  // namespace

bool IsDestination(ParamGroup group, int index) {
  return group == ParamGroup::Mfx && index >= kMfxDestinationIndex && index < kMfxDestinationIndex + kMfxControlCount;
}

BlockRef EffectBlockForSource(const MemoryImages& images, int source, int blockCode) {
  if (source <= 0 || source > kPartCount) return BlockRef{Area::Performance, 0, blockCode, 0};
  const int part = source - 1;
  // The program kind of the part, read from the performance image, decides whether the block lies
  // in the rhythm or the patch area. The part index (source - 1) becomes the BlockRef instance.
  const bool rhythm = PartProgramKind(images, Area::Performance, 0, part) == ProgramKind::Rhythm;
  return BlockRef{rhythm ? Area::Rhythm : Area::Patch, part, blockCode, 0};
}

int EffectSourceParamIndex(const Session& session, ParamGroup group) {
  switch (group) {
    case ParamGroup::Chorus: return kChorusSourceIndex;
    case ParamGroup::Reverb: return kReverbSourceIndex;
    // MFX 1..3 each have their own source byte. MfxSourceIndex is clamped to 0..2, so an
    // out-of-range selection still reads one of them.
    default: return kEffectSourceIndex + std::clamp(session.edit.MfxSourceIndex, 0, 2);
  }
}

int EffectSourceOf(const Session& session, ParamGroup group) {
  if (session.edit.EditMode != Mode::Performance) return -1;
  const Bytes value = GetBlockBytes(session.images, BlockRef{Area::Performance, 0, kBlockCommon, 0},
                                    EffectSourceParamIndex(session, group), 1);
  // An unreadable byte, or a value above kPartCount, counts as source 0, the performance's own
  // block.
  if (value.empty() || value[0] > kPartCount) return 0;
  return value[0];
}

BlockRef EffectBlockOf(const Session& session, ParamGroup group) {
  const int code = BlockCodeOf(group);
  switch (session.edit.EditMode) {
    case Mode::Patch: return BlockRef{Area::Patch, kPatchModeSlot, code, 0};
    case Mode::Rhythm: return BlockRef{Area::Rhythm, kPatchModeSlot, code, 0};
    case Mode::Performance: break;
  }
  // In Performance mode EffectSourceOf never returns -1, so the source here is 0..kPartCount.
  return EffectBlockForSource(session.images, EffectSourceOf(session, group), code);
}

std::string EffectCaption(const Session& session, ParamGroup group) {
  // Any group other than MFX and Chorus is captioned as Reverb.
  const std::string effect = group == ParamGroup::Mfx ? "MFX-" : group == ParamGroup::Chorus ? "Chorus-" : "Reverb-";
  switch (session.edit.EditMode) {
    case Mode::Patch: return effect + "Patch";
    case Mode::Rhythm: return effect + "Rhythm";
    case Mode::Performance: break;
  }
  const int source = EffectSourceOf(session, group);
  const std::string whose = source <= 0 ? "Performance" : "Part " + std::to_string(source);
  return effect + whose + (group == ParamGroup::Mfx ? " Source" : "");
}

int EffectTypeIn(const MemoryImages& images, const BlockRef& block) {
  const Bytes type = GetBlockBytes(images, block, 0, 1);
  // The type is byte 0 of the block.
  return type.empty() ? 0 : type[0];
}

std::string EffectValueText(ParamGroup group, int type, int index, int value) {
  if (const EffectRow* row = RowOf(group, type, index)) return EffectRowText(*row, value);
  if (IsDestination(group, index)) {
    const auto& destinations = MfxPageOf(type).destinations;
    // A value outside the type's destination list gives empty text instead of indexing past the
    // end.
    if (value < 0 || value >= static_cast<int>(destinations.size())) return {};
    return std::string(destinations[static_cast<std::size_t>(value)]);
  }
  const ParamDef* def = FindParam(group, index);
  // An index catalogued as EffectNibbles that has no row for this type shows as empty text, not as
  // generic catalogue text.
  if (!def || def->encoding == ValueEncoding::EffectNibbles) return {};
  return DisplayText(*def, value);
}

std::optional<int> EffectValueOf(ParamGroup group, int type, int index, std::string_view text) {
  if (const EffectRow* row = RowOf(group, type, index)) return EffectRowValueOf(*row, text);
  if (IsDestination(group, index)) {
    const int last = static_cast<int>(MfxPageOf(type).destinations.size()) - 1;
    // Parsing searches 0..last using EffectValueText as the forward map, so only texts that are
    // actually shown are accepted. A type with no destinations makes last -1.
    return FindDisplayValue(text, 0, last, [&](int v) { return EffectValueText(group, type, index, v); });
  }
  const ParamDef* def = FindParam(group, index);
  if (!def || def->encoding == ValueEncoding::EffectNibbles) return std::nullopt;
  return DisplayValueOf(*def, text);
}

int EffectUserValue(ParamGroup group, int type, int index, int value) {
  const EffectRow* row = RowOf(group, type, index);
  // An index with no row for this type keeps its value. A row index goes through that row's
  // RaisedEffectValue.
  return row ? RaisedEffectValue(*row, value) : value;
}

}  // namespace brenmar
