/*
 * Records edits as undoable steps, one history per program area (AreaKey), and plays them back.
 * The constructor registers this object as session_.recorder. WillWrite reads the old bytes from
 * the images, so it must run before a write lands there. WillReceive, Loaded and Replaced end or
 * reset an area's history when memory changes in other ways. Each area keeps its undo and redo
 * steps, their byte cost, and a "stored" copy of each block as it was before editing. Steps carry
 * sequence numbers, so one gesture that touches several areas undoes as one. Undo takes the
 * highest number among the areas in Scope and Redo the lowest. BeginStep and EndStep nest to group
 * writes. SetComparing swaps edited blocks with their stored copies.
 */
#include "core/history/edit_history.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "core/banks/program_kinds.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/refresh.h"
#include "core/memory/images.h"

namespace brenmar {

namespace {

// Each write costs a little besides its bytes; counted so that many tiny steps stay bounded too.
constexpr std::size_t kWriteOverhead = sizeof(BlockRef) + 2 * sizeof(Bytes) + sizeof(int);
// A fixed cost added per step in Size, besides the step's name and writes.
constexpr std::size_t kStepOverhead = 96;

// The effect blocks map to their groups in every area but System, where kBlockMfx is the system
// EQ.
std::optional<ParamGroup> GroupOfBlock(const BlockRef& ref) {
  if (ref.area != Area::System) {
    if (ref.block == kBlockMfx) return ParamGroup::Mfx;
    if (ref.block == kBlockChorus) return ParamGroup::Chorus;
    if (ref.block == kBlockReverb) return ParamGroup::Reverb;
  }
  switch (ref.area) {
    case Area::Patch:
      if (ref.block == kBlockCommon) return ParamGroup::PatchCommon;
      if (ref.block == kBlockRepeat16) return ParamGroup::Tmt;
      if (ref.block == kBlockRepeat32) return ParamGroup::Tone;
      if (ref.block == kBlockSKey) return ParamGroup::SKey;
      return std::nullopt;
    case Area::Rhythm:
      if (ref.block == kBlockCommon) return ParamGroup::RhythmCommon;
      if (ref.block == kBlockRepeat16) return ParamGroup::RhythmTone;
      return std::nullopt;
    case Area::Performance:
      if (ref.block == kBlockCommon) return ParamGroup::PerformanceCommon;
      if (ref.block == kBlockRepeat16) return ParamGroup::PerformanceMidi;
      if (ref.block == kBlockRepeat32) return ParamGroup::PerformancePart;
      return std::nullopt;
    case Area::System:
      if (ref.block == kBlockCommon) return ParamGroup::SystemCommon;
      if (ref.block == kBlockMfx) return ParamGroup::SystemEq;
      if (ref.block == kBlockRepeat16) return ParamGroup::ScaleTune;
      return std::nullopt;
    default: return std::nullopt;
  }
}

// What a step that begins with this write is called: the parameter it changes, by its title
// (an effect parameter by what it means under the block's type).
std::string NameOfWrite(const MemoryImages& images, const BlockRef& ref, int offset) {
  const auto group = GroupOfBlock(ref);
  if (!group) return "Edit";
  const ParamDef* def = ParamCovering(*group, offset);
  if (!def) return "Edit";
  const int base = *group == ParamGroup::Mfx      ? kMfxParamBase
                   : *group == ParamGroup::Chorus ? kChorusParamBase
                   : *group == ParamGroup::Reverb ? kReverbParamBase
                                                  : -1;
  // The effect parameter number is (index − base) / 4: an index of base + 9 gives parameter 2,
  // titled under the block's current effect type.
  if (base >= 0 && def->index >= base) {
    return EffectParamTitle(*group, EffectTypeIn(images, ref), (def->index - base) / 4);
  }
  const std::string title = ParamTitle(*def);
  return title.empty() ? "Edit" : title;
}

// True for the same block, the same offset and the same length.
bool SameWrite(const BlockRef& ref, int offset, std::size_t size, const auto& write) {
  return write.ref == ref && write.offset == offset && write.after.size() == size;
}

}  // namespace

// A byte estimate that Trim and ByteCount compare against limits_.bytes.
std::size_t EditHistory::Step::Size() const {
  std::size_t size = kStepOverhead + name.size();
  for (const Write& w : writes) size += kWriteOverhead + w.before.size() + w.after.size();
  return size;
}

EditHistory::EditHistory(Session& session, BlockSender& sender, Limits limits)
    : session_(session), sender_(sender), limits_(limits) {
  session_.recorder = this;
}

// The registration is cleared only if it still points here.
EditHistory::~EditHistory() {
  if (session_.recorder == this) session_.recorder = nullptr;
}

void EditHistory::Notify() {
  // A watcher may go while it is told: a copy of the list is walked.
  const auto watchers = watchers_;
  for (const auto& [id, changed] : watchers) {
    if (changed) changed();
  }
}

// Ids increase with each call and are never reused. Unwatch with an unknown id changes nothing.
EditHistory::WatchId EditHistory::WatchChanged(std::function<void()> changed) {
  watchers_.emplace_back(nextWatch_, std::move(changed));
  return nextWatch_++;
}

void EditHistory::Unwatch(WatchId id) {
  std::erase_if(watchers_, [id](const auto& watcher) { return watcher.first == id; });
}

// Returns the step a new write should join, or null to start a fresh one.
EditHistory::Step* EditHistory::JoinedStep(AreaHistory& history, const BlockRef& ref, int offset, std::size_t size,
                                           const void* source) {
  if (history.undo.empty()) return nullptr;
  Step& last = history.undo.back();
  // Inside a gesture, a write joins only a step that carries this gesture's number.
  if (depth_ > 0) return last.seq == gestureSeq_ ? &last : nullptr;
  // Outside a gesture only a control moving its own parameter again (a slider under the
  // arrow keys or the wheel) extends the step it made.
  if (source == nullptr || last.seq != looseSeq_ || last.source != source || last.writes.size() != 1) return nullptr;
  // The single write must match block, offset and length. A slider stepping the same byte again
  // extends its step, while a write to another byte starts a new one.
  return SameWrite(ref, offset, size, last.writes.front()) ? &last : nullptr;
}

void EditHistory::WillWrite(const BlockRef& ref, int offset, ByteView after, const void* source) {
  // Writes made by Undo, Redo or comparing are not recorded.
  if (applying_) return;
  // Leaving compare first puts the edited bytes back, so before is read from the edit and not from
  // the stored sound.
  if (comparing_) SetComparing(false);
  const Bytes before = GetBlockBytes(session_.images, ref, offset, after.size());
  // Nothing is recorded when the bytes do not change, or when GetBlockBytes gives fewer bytes than
  // the write has.
  if (before.size() != after.size() || std::equal(before.begin(), before.end(), after.begin())) return;
  AreaHistory& history = areas_[AreaOf(ref)];
  // Before its first edit a block's stored sound is what it holds now.
  history.stored.try_emplace(KeyOf(ref), GetBlock(session_.images, ref));
  // A new edit drops every redo step and their bytes.
  for (const Step& step : history.redo) history.bytes -= step.Size();
  history.redo.clear();

  Step* step = JoinedStep(history, ref, offset, after.size(), source);
  if (step) {
    // The step's size is taken off here and added back after it grows.
    history.bytes -= step->Size();
    auto same = std::find_if(step->writes.begin(), step->writes.end(),
                             [&](const Write& w) { return SameWrite(ref, offset, after.size(), w); });
    if (same != step->writes.end()) {
      // The first before is kept. A slider moved 10 → 11 → 12 leaves one write from 10 to 12, and
      // Undo returns it to 10.
      same->after.assign(after.begin(), after.end());
    } else {
      step->writes.push_back({ref, offset, before, Bytes(after.begin(), after.end())});
    }
  } else {
    Step fresh;
    fresh.seq = depth_ > 0 ? gestureSeq_ : nextSeq_++;
    fresh.name = depth_ > 0 && !gestureName_.empty() ? gestureName_ : NameOfWrite(session_.images, ref, offset);
    // Only a step made outside a gesture remembers its source, so only such a step can be extended
    // by its control.
    fresh.source = depth_ > 0 ? nullptr : source;
    fresh.writes.push_back({ref, offset, before, Bytes(after.begin(), after.end())});
    // Marks this step as the one a later write from the same source may extend.
    if (depth_ == 0) looseSeq_ = fresh.seq;
    history.undo.push_back(std::move(fresh));
    step = &history.undo.back();
  }
  history.bytes += step->Size();
  Trim(history);
  Notify();
}

void EditHistory::Trim(AreaHistory& history) {
  // At least one step is always kept, even one larger than the byte limit alone.
  while (history.undo.size() > 1 && (history.undo.size() > limits_.steps || history.bytes > limits_.bytes)) {
    history.bytes -= history.undo.front().Size();
    history.undo.pop_front();
  }
}

void EditHistory::BeginStep(const std::string& text) {
  // Only the outermost BeginStep sets the gesture's number and name. Setting looseSeq_ to 0 stops
  // a later loose write from joining the step made before the gesture.
  if (depth_++ > 0) return;
  gestureSeq_ = nextSeq_++;
  gestureName_ = text;
  looseSeq_ = 0;
}

void EditHistory::EndStep() {
  // An EndStep without a BeginStep does nothing, and only the outermost one finishes the gesture.
  if (depth_ == 0) return;
  if (--depth_ > 0) return;
  // A gesture that came back to where it began (a rename cancelled with Escape, a slider
  // dragged away and back) leaves nothing an Undo could show.
  for (auto& [key, history] : areas_) {
    // Only areas whose newest step belongs to this gesture are looked at.
    if (history.undo.empty() || history.undo.back().seq != gestureSeq_) continue;
    Step& step = history.undo.back();
    history.bytes -= step.Size();
    // A write that another of the step overlaps stays: putting its bytes back keeps the order
    // of the two right.
    const auto overlapped = [&step](const Write& w) {
      return std::any_of(step.writes.begin(), step.writes.end(), [&w](const Write& other) {
        return &other != &w && other.ref == w.ref && other.offset < w.offset + static_cast<int>(w.after.size()) &&
               w.offset < other.offset + static_cast<int>(other.after.size());
      });
    };
    std::vector<Write> kept;
    for (const Write& w : step.writes) {
      if (w.before != w.after || overlapped(w)) kept.push_back(w);
    }
    step.writes = std::move(kept);
    if (step.writes.empty()) {
      history.undo.pop_back();
    } else {
      history.bytes += step.Size();
    }
  }
  gestureSeq_ = 0;
  gestureName_.clear();
  Notify();
}

// Keeps the stored copies, so Compare still has the sound as it was before editing.
void EditHistory::End(const AreaKey& key) {
  auto it = areas_.find(key);
  if (it == areas_.end()) return;
  it->second.undo.clear();
  it->second.redo.clear();
  it->second.bytes = 0;
}

// Called with data arriving from the instrument, before it reaches the images.
void EditHistory::WillReceive(const BlockRef& ref, int offset, ByteView data) {
  if (applying_) return;
  const AreaKey key = AreaOf(ref);
  const Bytes now = GetBlockBytes(session_.images, ref, offset, data.size());
  const bool differs = now.size() != data.size() || !std::equal(now.begin(), now.end(), data.begin());
  if (comparing_ && differs) {
    const auto scope = CompareScope();
    if (std::find(scope.begin(), scope.end(), key) != scope.end()) SetComparing(false);
  }
  AreaHistory& history = areas_[key];
  // What the instrument holds anyway changes nothing of the edit; another sound ends it.
  if (differs) End(key);
  // The stored copy follows the received data when the data differs, or when no edit is under way
  // in the area.
  if (differs || history.undo.empty()) {
    Bytes block = GetBlock(session_.images, ref);
    // Bytes past the block's end are dropped. For offset 4, 3 bytes of data and a block of 6, only
    // 2 are copied.
    const std::size_t from = static_cast<std::size_t>(std::max(offset, 0));
    for (std::size_t i = 0; i < data.size() && from + i < block.size(); ++i) block[from + i] = data[i];
    history.stored[KeyOf(ref)] = std::move(block);
  }
  if (differs) Notify();
}

// The block is read from the images, so this must be called after the load has written them.
void EditHistory::Loaded(const BlockRef& ref) {
  if (applying_) return;
  if (comparing_) SetComparing(false);
  const AreaKey key = AreaOf(ref);
  End(key);
  areas_[key].stored[KeyOf(ref)] = GetBlock(session_.images, ref);
  Notify();
}

void EditHistory::Replaced(Area area, int slot) {
  if (applying_) return;
  const AreaKey key{area, slot};
  if (comparing_) {
    const auto scope = CompareScope();
    if (std::find(scope.begin(), scope.end(), key) != scope.end()) SetComparing(false);
  }
  End(key);
  // With the stored copies cleared, the next edit takes a fresh copy through try_emplace in
  // WillWrite.
  if (auto it = areas_.find(key); it != areas_.end()) it->second.stored.clear();
  Notify();
}

void EditHistory::Settle() {
  if (comparing_) SetComparing(false);
}

std::vector<AreaKey> EditHistory::Scope() const {
  // System is always in scope. Performance mode adds the performance and the patch and rhythm set
  // of the edit slot.
  std::vector<AreaKey> keys{{Area::System, 0}};
  const EditContext& edit = session_.edit;
  const int slot = edit.EditSlot();
  switch (edit.EditMode) {
    case Mode::Performance:
      keys.push_back({Area::Performance, 0});
      keys.push_back({Area::Patch, slot});
      keys.push_back({Area::Rhythm, slot});
      break;
    case Mode::Patch: keys.push_back({Area::Patch, slot}); break;
    case Mode::Rhythm: keys.push_back({Area::Rhythm, slot}); break;
  }
  // The effect editors may edit another program's effects (a performance's effect sources).
  for (ParamGroup group : {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb}) {
    const BlockRef ref = EffectBlockOf(session_, group);
    const AreaKey key = AreaOf(ref);
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
  }
  return keys;
}

bool EditHistory::CanUndo() const { return !UndoName().empty(); }
bool EditHistory::CanRedo() const { return !RedoName().empty(); }

std::string EditHistory::UndoName() const {
  const Step* best = nullptr;
  for (const AreaKey& key : Scope()) {
    auto it = areas_.find(key);
    if (it == areas_.end() || it->second.undo.empty()) continue;
    const Step& top = it->second.undo.back();
    if (!best || top.seq > best->seq) best = &top;
  }
  return best ? best->name : std::string();
}

// Each Undo moves whole steps with one number onto the redo lists. After undoing 5 and then 3, the
// list tops hold 3, and the lowest top is the one to redo first.
std::string EditHistory::RedoName() const {
  const Step* best = nullptr;
  for (const AreaKey& key : Scope()) {
    auto it = areas_.find(key);
    if (it == areas_.end() || it->second.redo.empty()) continue;
    const Step& top = it->second.redo.back();
    if (!best || top.seq < best->seq) best = &top;
  }
  return best ? best->name : std::string();
}

bool EditHistory::Undo() {
  if (comparing_) SetComparing(false);
  const std::vector<AreaKey> scope = Scope();
  std::optional<std::uint64_t> seq;
  for (const AreaKey& key : scope) {
    auto it = areas_.find(key);
    if (it != areas_.end() && !it->second.undo.empty()) seq = std::max(seq.value_or(0), it->second.undo.back().seq);
  }
  if (!seq) return false;
  // After an Undo, the next edit always starts a new step and never extends the one below.
  looseSeq_ = 0;
  std::vector<Write> writes;
  for (const AreaKey& key : scope) {
    auto it = areas_.find(key);
    if (it == areas_.end() || it->second.undo.empty() || it->second.undo.back().seq != *seq) continue;
    AreaHistory& history = it->second;
    Step step = std::move(history.undo.back());
    history.undo.pop_back();
    // Each step's writes go in reverse, so overlapping writes put back the oldest bytes last.
    writes.insert(writes.end(), step.writes.rbegin(), step.writes.rend());
    history.redo.push_back(std::move(step));
  }
  Apply(writes, true);
  Notify();
  return true;
}

bool EditHistory::Redo() {
  if (comparing_) SetComparing(false);
  const std::vector<AreaKey> scope = Scope();
  std::optional<std::uint64_t> seq;
  for (const AreaKey& key : scope) {
    auto it = areas_.find(key);
    if (it != areas_.end() && !it->second.redo.empty()) {
      // UINT64_MAX is only a starting value for min, so that any real number replaces it.
      seq = std::min(seq.value_or(UINT64_MAX), it->second.redo.back().seq);
    }
  }
  if (!seq) return false;
  looseSeq_ = 0;
  std::vector<Write> writes;
  for (const AreaKey& key : scope) {
    auto it = areas_.find(key);
    if (it == areas_.end() || it->second.redo.empty() || it->second.redo.back().seq != *seq) continue;
    AreaHistory& history = it->second;
    Step step = std::move(history.redo.back());
    history.redo.pop_back();
    writes.insert(writes.end(), step.writes.begin(), step.writes.end());
    history.undo.push_back(std::move(step));
  }
  Apply(writes, false);
  Notify();
  return true;
}

namespace {

// The structure byte of a patch's common block as the image holds it, -1 for another block.
int StructureIn(const MemoryImages& images, const BlockRef& ref) {
  // The byte read is at offset 13 of a patch's common block.
  if (ref.area != Area::Patch || ref.block != kBlockCommon) return -1;
  const Bytes bytes = GetBlockBytes(images, ref, 13, 1);
  return bytes.empty() ? -1 : bytes[0];
}

}  // namespace

void EditHistory::Apply(std::vector<Write>& writes, bool back) {
  // Structures are read before any write, so ShowStructureChange can compare the old structure
  // with the new one.
  std::vector<std::pair<BlockRef, int>> structures;
  for (const Write& w : writes) {
    const int structure = StructureIn(session_.images, w.ref);
    if (structure >= 0 && std::none_of(structures.begin(), structures.end(), [&](const auto& s) { return s.first == w.ref; })) {
      structures.emplace_back(w.ref, structure);
    }
  }
  // While this is true, the recorder's entry points return at once, so the writes made here are
  // not recorded.
  applying_ = true;
  // Ranges per block, in the order the blocks were first reached.
  struct Range {
    BlockRef ref;
    int from;
    int to;
  };
  // Writes to one block merge into a single range. Writes at 4..6 and 10..11 give one send of
  // 4..11, which includes the bytes in between.
  std::vector<Range> ranges;
  for (const Write& w : writes) {
    const Bytes& bytes = back ? w.before : w.after;
    PutBlockBytes(session_.images, w.ref, w.offset, bytes);
    const int to = w.offset + static_cast<int>(bytes.size());
    auto it = std::find_if(ranges.begin(), ranges.end(), [&](const Range& r) { return r.ref == w.ref; });
    if (it == ranges.end()) {
      ranges.push_back({w.ref, w.offset, to});
    } else {
      it->from = std::min(it->from, w.offset);
      it->to = std::max(it->to, to);
    }
  }
  for (const Range& r : ranges) {
    const Bytes bytes = GetBlockBytes(session_.images, r.ref, r.from, static_cast<std::size_t>(r.to - r.from));
    if (!session_.edit.SuppressSend) sender_.SendBlock(r.ref, r.from, bytes, false);
  }
  // Cleared before Replaced is called, because Replaced returns at once while applying_ is set.
  applying_ = false;
  for (const Range& r : ranges) {
    // A part's program put back loads another program into the part.
    const bool program = r.ref.area == Area::Performance && r.ref.block == kBlockRepeat32 &&
                         r.from < kPartProgramIndex + 3 && r.to > kPartProgramIndex;
    if (program) {
      Replaced(Area::Patch, r.ref.index);
      Replaced(Area::Rhythm, r.ref.index);
    }
    RefreshStoredBlock(session_, r.ref);
  }
  for (const auto& [ref, before] : structures) ShowStructureChange(session_, ref, before);
}

std::size_t EditHistory::UndoCount(const AreaKey& key) const {
  auto it = areas_.find(key);
  return it == areas_.end() ? 0 : it->second.undo.size();
}

std::size_t EditHistory::RedoCount(const AreaKey& key) const {
  auto it = areas_.find(key);
  return it == areas_.end() ? 0 : it->second.redo.size();
}

std::size_t EditHistory::ByteCount() const {
  // Undo steps are counted through history.bytes, and redo steps and stored copies are added one
  // by one.
  std::size_t total = sizeof(*this);
  for (const auto& [key, history] : areas_) {
    total += sizeof(key) + sizeof(history) + history.bytes;
    for (const Step& step : history.redo) total += step.Size();
    for (const auto& [block, bytes] : history.stored) total += sizeof(block) + sizeof(bytes) + bytes.size();
  }
  return total;
}

std::optional<Bytes> EditHistory::Stored(const BlockRef& ref) const {
  auto it = areas_.find(AreaOf(ref));
  if (it == areas_.end()) return std::nullopt;
  auto stored = it->second.stored.find(KeyOf(ref));
  if (stored == it->second.stored.end()) return std::nullopt;
  // Returns a copy of the stored bytes.
  return stored->second;
}

std::vector<AreaKey> EditHistory::CompareScope() const {
  const EditContext& edit = session_.edit;
  switch (edit.EditMode) {
    // Patch and Rhythm modes compare the Patch-mode slot. Performance mode compares the
    // performance and the current part's program, if it has one.
    case Mode::Patch: return {{Area::Patch, kPatchModeSlot}};
    case Mode::Rhythm: return {{Area::Rhythm, kPatchModeSlot}};
    case Mode::Performance: break;
  }
  std::vector<AreaKey> keys{{Area::Performance, 0}};
  switch (PartProgramKind(session_.images, Area::Performance, 0, edit.CurrentPart)) {
    case ProgramKind::Patch: keys.push_back({Area::Patch, edit.CurrentPart}); break;
    case ProgramKind::Rhythm: keys.push_back({Area::Rhythm, edit.CurrentPart}); break;
    case ProgramKind::None: break;
  }
  return keys;
}

// Returns false when compare is already in the requested state. Turning it on saves each edited
// block in edited_ and shows the stored copy. Turning it off puts the saved blocks back.
bool EditHistory::SetComparing(bool on) {
  if (on == comparing_) return false;
  std::vector<std::pair<BlockRef, Bytes>> shown;
  if (on) {
    edited_.clear();
    for (const AreaKey& key : CompareScope()) {
      auto it = areas_.find(key);
      if (it == areas_.end()) continue;
      for (const auto& [block, stored] : it->second.stored) {
        const BlockRef ref{key.area, key.slot, std::get<0>(block), std::get<1>(block)};
        Bytes now = GetBlock(session_.images, ref);
        // Blocks that still match their stored copy are left alone.
        if (now == stored) continue;
        edited_.emplace_back(ref, std::move(now));
        shown.emplace_back(ref, stored);
      }
    }
  } else {
    shown = std::move(edited_);
    edited_.clear();
  }
  comparing_ = on;
  std::vector<std::pair<BlockRef, int>> structures;
  for (const auto& [ref, bytes] : shown) {
    if (const int structure = StructureIn(session_.images, ref); structure >= 0) structures.emplace_back(ref, structure);
  }
  // Set so that these puts and sends are not recorded as edits.
  applying_ = true;
  for (const auto& [ref, bytes] : shown) {
    PutBlockBytes(session_.images, ref, 0, bytes);
    if (!session_.edit.SuppressSend) sender_.SendBlock(ref, 0, bytes, false);
  }
  applying_ = false;
  for (const auto& [ref, bytes] : shown) RefreshStoredBlock(session_, ref);
  for (const auto& [ref, before] : structures) ShowStructureChange(session_, ref, before);
  session_.hub.ShowStatus(on ? " Comparing: the stored sound plays; the next edit returns to the edit"
                             : " Back to the edit");
  Notify();
  return true;
}

}  // namespace brenmar
