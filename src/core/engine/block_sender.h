#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/editing/session.h"

namespace brenmar {

// One data set as it was sent: the block, the offset it started at and its data.
struct SentBlock {
  BlockRef ref;
  int offset = 0;
  Bytes data;
};

// The data sets of a whole unit (performance, patch or rhythm set) at `slot` of `area`, in the
// order they go: a patch sends its TMT and tones (structure 0) or its S-Keys (structure 1)
// after the effects, nothing more for any other structure. Empty unless `data` has the unit's
// length and the slot exists.
std::vector<SentBlock> UnitDataSets(Area area, int slot, ByteView data);

// Sends blocks and whole units from the images to the instrument, one DT1 per block. A block
// that is looped back is handed to the receive dispatcher right after it was sent, so that the
// images, the views and the transfer text change exactly as if the instrument had sent it.
class BlockSender {
 public:
  using LoopBack = std::function<void(ByteView frame)>;
  // Called after each block of a unit sent with status copying (the Transmit dialog's panel).
  using AfterBlock = std::function<void()>;

  BlockSender(Session& session, LoopBack loopBack);

  // One block to any area. Returns false (and sends nothing) for a block or offset that does
  // not exist, or for data that would not fit in seven bits. User areas are written into
  // UserImage first.
  bool SendBlock(const BlockRef& ref, int offset, ByteView data, bool loopBack);
  // A block the user sends as an edit (a paste, a librarian's send), as SendBlock with
  // loop-back; for a temporary area the undo history first keeps the bytes it replaces.
  bool SendEdit(const BlockRef& ref, int offset, ByteView data);

  // The temporary areas; always looped back. Patch and rhythm go to the part's slot in
  // Performance mode and to the Patch-mode slot otherwise.
  bool SendPerfBlock(int block, int n, int offset, ByteView data);
  bool SendPatchBlock(int part, int block, int index, int offset, ByteView data);
  bool SendRhythmBlock(int part, int block, int key, int offset, ByteView data);
  // User memory; looped back when `loopBack` is set.
  bool SendUserPerfBlock(int u, int block, int n, int offset, ByteView data, bool loopBack);
  bool SendUserPatchBlock(int u, int block, int index, int offset, ByteView data, bool loopBack);
  bool SendUserRhythmBlock(int u, int block, int key, int offset, ByteView data, bool loopBack);

  // Whole units to user location u: nothing is sent unless `data` has the unit's length. The
  // common block is always looped back, the others when `loopBack` is set. A patch sends its
  // TMT and tones (structure 0) or its S-Keys (structure 1) after the effects, nothing more
  // for any other structure.
  bool SendUserPerformance(int u, ByteView data, bool loopBack);
  bool SendUserPatch(int u, ByteView data, bool loopBack);
  bool SendUserRhythm(int u, ByteView data, bool loopBack);
  // A part's temporary patch or rhythm, every block looped back, `after` run after each block.
  bool SendPartPatch(int part, ByteView data, const AfterBlock& after = {});
  bool SendPartRhythm(int part, ByteView data, const AfterBlock& after = {});

  // "All Performance Buffer Data" in steps: the head (common, effects, MIDI blocks) and then
  // each part with the patch or rhythm its bank select names.
  void SendTempPerformanceHead(const AfterBlock& after = {});
  void SendTempPerformancePart(int n, const AfterBlock& after = {});

  std::size_t FramesSent() const { return framesSent_; }

  // While set, every block sent is also added to `sink` (what a verification reads back).
  void SetRecorder(std::vector<SentBlock>* sink) { recorder_ = sink; }

 private:
  // Sends a unit block by block in address order. `common` decides the loop-back of the common
  // block, `rest` of the others.
  bool SendUnit(Area area, int slot, ByteView data, bool common, bool rest, const AfterBlock& after);
  int ModeSlot(int part) const;

  Session& session_;
  LoopBack loopBack_;
  std::size_t framesSent_ = 0;
  std::vector<SentBlock>* recorder_ = nullptr;
};

}  // namespace brenmar
