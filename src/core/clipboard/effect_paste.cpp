/*
 * Pastes a stored chorus or reverb block as one edit. It checks the group, and that the clipboard
 * holds exactly the group's block size, before sending anything. It then opens an edit step named
 * "Paste" and sends the whole block at offset 0 to the block the effect editors target.
 */
#include "core/clipboard/effect_paste.h"

#include "core/editing/effect_targets.h"
#include "core/editing/session.h"
#include "core/engine/block_sender.h"

namespace brenmar {

bool PasteEffectBlock(Session& session, BlockSender& sender, ParamGroup group) {
  if (group != ParamGroup::Chorus && group != ParamGroup::Reverb) return false;
  const auto& copy = group == ParamGroup::Chorus ? session.clipboards.chorus : session.clipboards.reverb;
  if (!copy || copy->block.size() != static_cast<std::size_t>(GroupOf(group).size)) return false;
  const EditStepScope step(session, "Paste");
  return sender.SendEdit(EffectBlockOf(session, group), 0, copy->block);
}

}  // namespace brenmar
