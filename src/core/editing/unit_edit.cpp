/*
 * Puts a whole unit of image bytes into a temporary slot inside one named EditStepScope. For each
 * block instance it finds the first and last byte that differ from the image, then records,
 * stores, sends and refreshes only that span.
 */
#include "core/editing/unit_edit.h"

#include <stdexcept>

#include "core/editing/refresh.h"
#include "core/editing/session.h"
#include "core/memory/images.h"

namespace brenmar {

std::size_t ChangeUnit(Session& session, Area area, int slot, ByteView unit, const std::string& name) {
  const AreaDef& def = AreaInfo(area);
  if (unit.size() != LayoutSize(def.layout) || slot < 0 || slot >= def.slotCount) return 0;
  if (!AllSevenBit(unit)) return 0;
  const EditStepScope step(session, name);
  std::size_t sent = 0;
  for (const BlockDef& block : LayoutBlocks(def.layout)) {
    for (int i = 0; i < block.count; ++i) {
      const BlockRef ref{area, slot, block.code, i};
      const Bytes now = GetBlock(session.images, ref);
      // The unit's bytes for instance i start at the block's image base plus i strides.
      const std::size_t base = static_cast<std::size_t>(block.imageBase + i * block.imageStride);
      int first = -1;
      int last = -1;
      for (std::size_t b = 0; b < now.size(); ++b) {
        if (now[b] == unit[base + b]) continue;
        if (first < 0) first = static_cast<int>(b);
        last = static_cast<int>(b);
      }
      // A block identical to the unit is skipped: no history, no send and no refresh.
      if (first < 0) continue;
      const ByteView changed = unit.subspan(base + static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
      if (session.recorder) session.recorder->WillWrite(ref, first, changed, nullptr);
      // Read before PutBlockBytes, so ShowStructureChange gets the patch common's old byte at
      // offset 13.
      const Bytes structure = area == Area::Patch && block.code == kBlockCommon ? GetBlockBytes(session.images, ref, 13, 1) : Bytes{};
      PutBlockBytes(session.images, ref, first, changed);
      if (!session.edit.SuppressSend) {
        try {
          // sent counts only data sets that went; an out_of_range from the address leaves the
          // image written but uncounted.
          session.link.SendDT1(ParamAddress(ref, first), changed);
          ++sent;
        } catch (const std::out_of_range&) {
          // An address outside the map is never sent; the image was written already.
        }
      }
      RefreshStoredBlock(session, ref);
      if (!structure.empty()) ShowStructureChange(session, ref, structure[0]);
    }
  }
  return sent;
}

}  // namespace brenmar
