/*
 * Keeps copied program records in a fixed grid, indexed by family and then by the block's position
 * in that family's layout, with the whole program at position 7. SlotPosition and Find turn a
 * ClipboardSlot into a list. Set keeps only records of SlotRecordSize. Records and First read the
 * list back and give an empty list or null for a block code the family lacks.
 */
#include "core/editing/program_clipboards.h"

#include <algorithm>

namespace brenmar {

namespace {

// The eighth and last column of slots_ holds whole-program records.
constexpr int kWholeIndex = 7;

Layout LayoutOf(ProgramFamily family) {
  switch (family) {
    case ProgramFamily::Performance: return Layout::Performance;
    case ProgramFamily::Patch: return Layout::Patch;
    case ProgramFamily::Rhythm: return Layout::Rhythm;
  }
  // Reached only for a value outside the three enumerators.
  return Layout::Patch;
}

// The slot's place in its family: the block's place in the layout, the whole program last.
std::optional<int> SlotPosition(ClipboardSlot slot) {
  if (slot.block == kWholeProgram) return kWholeIndex;
  const auto blocks = LayoutBlocks(LayoutOf(slot.family));
  // Blocks are matched by code, so the position follows the order LayoutBlocks gives.
  const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const BlockDef& b) { return b.code == slot.block; });
  if (it == blocks.end()) return std::nullopt;
  return static_cast<int>(it - blocks.begin());
}

}  // namespace

Area TemporaryArea(ProgramFamily family) {
  switch (family) {
    case ProgramFamily::Performance: return Area::Performance;
    case ProgramFamily::Patch: return Area::Patch;
    case ProgramFamily::Rhythm: return Area::Rhythm;
  }
  return Area::Patch;
}

Area UserArea(ProgramFamily family) {
  switch (family) {
    case ProgramFamily::Performance: return Area::UserPerformance;
    case ProgramFamily::Patch: return Area::UserPatch;
    case ProgramFamily::Rhythm: return Area::UserRhythm;
  }
  return Area::UserPatch;
}

std::optional<std::size_t> SlotRecordSize(ClipboardSlot slot) {
  const Layout layout = LayoutOf(slot.family);
  if (slot.block == kWholeProgram) return LayoutSize(layout);
  const BlockDef* def = FindBlock(layout, slot.block);
  if (!def) return std::nullopt;
  return static_cast<std::size_t>(def->size);
}

std::vector<Bytes>* ProgramClipboards::Find(ClipboardSlot slot) {
  const auto position = SlotPosition(slot);
  if (!position) return nullptr;
  // The family's enum value (0..2) picks the row.
  return &slots_[static_cast<int>(slot.family)][*position];
}

const std::vector<Bytes>& ProgramClipboards::Records(ClipboardSlot slot) const {
  static const std::vector<Bytes> kNone;
  // Find only computes a pointer, so the const_cast writes nothing.
  const std::vector<Bytes>* found = const_cast<ProgramClipboards*>(this)->Find(slot);
  return found ? *found : kNone;
}

void ProgramClipboards::Set(ClipboardSlot slot, std::vector<Bytes> records) {
  std::vector<Bytes>* found = Find(slot);
  if (!found) return;
  const std::size_t size = *SlotRecordSize(slot);
  // Dropping wrong-sized records can leave the list empty, which makes the slot Empty; e.g. a
  // 2004-byte record put into a 33-byte part slot.
  std::erase_if(records, [&](const Bytes& r) { return r.size() != size; });
  *found = std::move(records);
}

const Bytes* ProgramClipboards::First(ClipboardSlot slot) const {
  const std::vector<Bytes>& records = Records(slot);
  // Pasting takes this first record.
  return records.empty() ? nullptr : &records.front();
}

}  // namespace brenmar
