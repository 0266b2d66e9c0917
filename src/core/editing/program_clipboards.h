#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

// The three kinds of program a clipboard slot belongs to.
enum class ProgramFamily { Performance, Patch, Rhythm };

// A slot: one block kind of a program (its block code: common 0, MFX 2, chorus 4, reverb 6, the
// repeated blocks 16 and 32, the S-Keys 48), or the whole program.
inline constexpr int kWholeProgram = -1;
struct ClipboardSlot {
  ProgramFamily family = ProgramFamily::Patch;
  int block = kWholeProgram;

  bool operator==(const ClipboardSlot&) const = default;
};

// The area of the temporary program of a family, and of its user programs.
Area TemporaryArea(ProgramFamily family);
Area UserArea(ProgramFamily family);
// The record size of a slot (33 a performance part, 2004 a whole patch, …); nullopt for a block
// code the family does not have.
std::optional<std::size_t> SlotRecordSize(ClipboardSlot slot);

// What the program's copy commands copied, for the life of the program: one list of records per
// slot. A copy puts one record into its slot; the librarians may put several into the whole-
// patch and the rhythm tone slots. Pasting into the instrument takes the first.
class ProgramClipboards {
 public:
  // Empty for a slot the family does not have.
  const std::vector<Bytes>& Records(ClipboardSlot slot) const;
  // Replaces the slot's records; records of another size are left out.
  void Set(ClipboardSlot slot, std::vector<Bytes> records);
  const Bytes* First(ClipboardSlot slot) const;
  bool Empty(ClipboardSlot slot) const { return First(slot) == nullptr; }

  // The copy whose answer the instrument still owes: the block asked for (a unit's common block)
  // and the slot its data goes to. A second copy replaces it.
  struct Awaited {
    BlockRef ref;
    ClipboardSlot slot;
  };
  std::optional<Awaited> awaited;

 private:
  std::vector<Bytes>* Find(ClipboardSlot slot);
  // Indexed by family, then by the slot's position in the family's list of blocks.
  std::vector<Bytes> slots_[3][8];
};

}  // namespace brenmar
