#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/editing/edit_recorder.h"
#include "core/editing/session.h"
#include "core/engine/block_sender.h"

namespace brenmar {

// One slot of one area: the temporary performance, a temporary patch or rhythm set (a part's,
// or the Patch- and Rhythm-mode one at slot 32), System.
struct AreaKey {
  Area area = Area::System;
  int slot = 0;
  auto operator<=>(const AreaKey&) const = default;
};

// The undo history of every edited area, and the comparison of the edit with the stored sound.
//
// Each area keeps its own steps, so switching part or view keeps them all; Undo and Redo act on
// the areas being edited now (`Scope`). One gesture is one step even where it reaches several
// areas: its pieces share a sequence number and go back together. An area's history ends when
// another sound arrives in it (received and different from the image, loaded from a file, a
// program selected, a part's program changed), so no step is ever undone into another sound.
//
// The stored sound of a block is what it held when last received or loaded, or failing that
// just before its first edit since. Comparing puts the stored sound into the image and the
// instrument (only the blocks that differ), and leaving puts the edit back exactly; any edit,
// and any use of the image as the user's sound (`Settle`), leaves first.
class EditHistory : public EditRecorder {
 public:
  struct Limits {
    std::size_t steps = 1000;         // per area
    std::size_t bytes = 384 * 1024;   // per area; the oldest steps go first (one always stays)
  };

  EditHistory(Session& session, BlockSender& sender, Limits limits);
  EditHistory(Session& session, BlockSender& sender) : EditHistory(session, sender, Limits{}) {}
  ~EditHistory() override;
  EditHistory(const EditHistory&) = delete;
  EditHistory& operator=(const EditHistory&) = delete;

  void WillWrite(const BlockRef& ref, int offset, ByteView after, const void* source) override;
  void BeginStep(const std::string& text) override;
  void EndStep() override;
  void WillReceive(const BlockRef& ref, int offset, ByteView data) override;
  void Loaded(const BlockRef& ref) override;
  void Replaced(Area area, int slot) override;
  void Settle() override;

  // The areas Undo and Redo reach now: System, and what the current view edits.
  std::vector<AreaKey> Scope() const;
  bool CanUndo() const;
  bool CanRedo() const;
  // What the next Undo or Redo does: "Cutoff Frequency"; empty when there is nothing.
  std::string UndoName() const;
  std::string RedoName() const;
  // The last step of the areas in scope back (or forward): the image, every window showing it
  // and the instrument (one data set per changed range of a block). False when there was none.
  bool Undo();
  bool Redo();

  std::size_t UndoCount(const AreaKey& key) const;
  std::size_t RedoCount(const AreaKey& key) const;
  // What the history holds, in bytes: its steps and the stored sounds.
  std::size_t ByteCount() const;

  // The stored sound of a block, when one is known.
  std::optional<Bytes> Stored(const BlockRef& ref) const;

  // The areas a comparison covers: the Patch- or Rhythm-mode program, or in the Performance
  // view the performance and the current part's patch or rhythm set.
  std::vector<AreaKey> CompareScope() const;
  bool Comparing() const { return comparing_; }
  // Shows the stored sound (true) or the edit again (false). False when nothing changed state.
  bool SetComparing(bool on);

  // Called after every change of what the menus and toggles show; Unwatch before going.
  using WatchId = int;
  WatchId WatchChanged(std::function<void()> changed);
  void Unwatch(WatchId id);

 private:
  struct Write {
    BlockRef ref;
    int offset = 0;
    Bytes before;
    Bytes after;
  };
  struct Step {
    std::uint64_t seq = 0;
    std::string name;
    std::vector<Write> writes;
    const void* source = nullptr;
    std::size_t Size() const;
  };
  using BlockKey = std::tuple<int, int>;  // block code, instance
  struct AreaHistory {
    std::deque<Step> undo;
    std::deque<Step> redo;
    std::map<BlockKey, Bytes> stored;
    std::size_t bytes = 0;  // of the steps
  };

  static BlockKey KeyOf(const BlockRef& ref) { return {ref.block, ref.index}; }
  static AreaKey AreaOf(const BlockRef& ref) { return {ref.area, ref.slot}; }
  void End(const AreaKey& key);
  void Trim(AreaHistory& history);
  void Apply(std::vector<Write>& writes, bool back);
  void Notify();
  // The step of `key` a write joins, or null for a new one.
  Step* JoinedStep(AreaHistory& history, const BlockRef& ref, int offset, std::size_t size, const void* source);

  Session& session_;
  BlockSender& sender_;
  Limits limits_;
  std::map<AreaKey, AreaHistory> areas_;
  std::uint64_t nextSeq_ = 1;
  int depth_ = 0;                // open gestures
  std::uint64_t gestureSeq_ = 0; // the open gesture's number
  std::string gestureName_;
  std::uint64_t looseSeq_ = 0;   // the last step made outside a gesture, which a drag of the same control may extend
  bool applying_ = false;
  bool comparing_ = false;
  std::vector<std::pair<BlockRef, Bytes>> edited_;  // what comparing replaced
  std::vector<std::pair<WatchId, std::function<void()>>> watchers_;
  WatchId nextWatch_ = 1;
};

}  // namespace brenmar
