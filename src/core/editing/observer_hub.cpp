/*
 * Keeps the windows' registrations for parameter, block, status, current-instance and bank-name
 * changes, and calls them when the core reports one. Parameter watchers are filed under a packed
 * key of group, instance and index. A count per group lets Notify return at once for groups nobody
 * watches. Every notify call raises a nesting depth, and while it is above zero Unwatch only
 * clears entries. Purge drops cleared entries once the outermost call ends, so a running loop
 * never sees its list shift.
 */
#include "core/editing/observer_hub.h"

#include <algorithm>

#include "core/editing/session.h"

namespace brenmar {

namespace {

// The instance that kCurrentInstance watchers stand for in this group. For single-block groups
// every update has instance 0, so they always match. -100 never equals an update's instance, so
// current-instance watchers of scale tune and performance MIDI are never called.
int CurrentInstanceOf(const EditContext& context, ParamGroup group) {
  switch (group) {
    case ParamGroup::Tone: return context.CurrentTone;
    case ParamGroup::SKey: return context.CurrentSKey;
    case ParamGroup::RhythmTone: return context.CurrentKey;
    case ParamGroup::PerformancePart: return context.CurrentPart;
    case ParamGroup::ScaleTune:
    case ParamGroup::PerformanceMidi: return -100;  // no current instance
    default: return 0;
  }
}

}  // namespace

// Group in bits 40 and up, instance plus 16 in bits 20 to 39, index in the low 20 bits. The offset
// keeps kCurrentInstance (-1 gives 15) and kAnyInstance (-2 gives 14) apart from real instances,
// which start at 16. For example, tone 2 packs its instance as 18.
std::uint64_t ObserverHub::Pack(ParamGroup group, int instance, int index) {
  return (static_cast<std::uint64_t>(group) << 40) | (static_cast<std::uint64_t>(instance + 16) << 20) |
         static_cast<std::uint64_t>(index & 0xFFFFF);
}

ObserverHub::Id ObserverHub::Watch(const ParamKey& key, ParamObserver observer) {
  const Id id = next_++;
  const std::uint64_t packed = Pack(key.group, key.instance, key.index);
  // paramKeys_ lets Unwatch reach this list directly, and groupCounts_ feeds HasWatchers.
  params_[packed].push_back(Entry{id, std::move(observer)});
  paramKeys_[id] = packed;
  ++groupCounts_[static_cast<std::size_t>(key.group)];
  ++live_;
  return id;
}

ObserverHub::Id ObserverHub::WatchBlocks(ParamGroup group, BlockObserver observer) {
  const Id id = next_++;
  blocks_.push_back({id, {group, std::move(observer)}});
  ++live_;
  return id;
}

ObserverHub::Id ObserverHub::WatchStatus(StatusObserver observer) {
  const Id id = next_++;
  status_.push_back({id, std::move(observer)});
  ++live_;
  return id;
}

ObserverHub::Id ObserverHub::WatchCurrent(CurrentObserver observer) {
  const Id id = next_++;
  current_.push_back({id, std::move(observer)});
  ++live_;
  return id;
}

ObserverHub::Id ObserverHub::WatchBankNames(BankNameObserver observer) {
  const Id id = next_++;
  names_.push_back({id, std::move(observer)});
  ++live_;
  return id;
}

void ObserverHub::Unwatch(Id id) {
  // A parameter id is looked up directly; the other lists are scanned, since the id may be in any
  // of them. Entries are only cleared here and dirty_ is set, so that a loop in an outer notify
  // keeps its indexes.
  if (const auto it = paramKeys_.find(id); it != paramKeys_.end()) {
    auto& entries = params_[it->second];
    for (Entry& entry : entries) {
      if (entry.id == id && entry.observer) {
        entry.observer = nullptr;
        --groupCounts_[static_cast<std::size_t>(it->second >> 40)];
        --live_;
      }
    }
    paramKeys_.erase(it);
    dirty_ = true;
  }
  for (auto& block : blocks_) {
    if (block.first == id && block.second.second) {
      block.second.second = nullptr;
      --live_;
      dirty_ = true;
    }
  }
  for (auto& status : status_) {
    if (status.first == id && status.second) {
      status.second = nullptr;
      --live_;
      dirty_ = true;
    }
  }
  for (auto& current : current_) {
    if (current.first == id && current.second) {
      current.second = nullptr;
      --live_;
      dirty_ = true;
    }
  }
  for (auto& names : names_) {
    if (names.first == id && names.second) {
      names.second = nullptr;
      --live_;
      dirty_ = true;
    }
  }
  if (depth_ == 0) Purge();
}

void ObserverHub::Purge() {
  // Nothing to do unless an entry was cleared since the last purge; parameter lists left empty are
  // removed from the map too.
  if (!dirty_) return;
  for (auto it = params_.begin(); it != params_.end();) {
    auto& entries = it->second;
    std::erase_if(entries, [](const Entry& e) { return !e.observer; });
    it = entries.empty() ? params_.erase(it) : std::next(it);
  }
  std::erase_if(blocks_, [](const auto& b) { return !b.second.second; });
  std::erase_if(status_, [](const auto& s) { return !s.second; });
  std::erase_if(current_, [](const auto& c) { return !c.second; });
  std::erase_if(names_, [](const auto& n) { return !n.second; });
  dirty_ = false;
}

bool ObserverHub::HasWatchers(ParamGroup group) const {
  return groupCounts_[static_cast<std::size_t>(group)] > 0;
}

void ObserverHub::CallAll(std::uint64_t key, const ParamUpdate& update) {
  const auto it = params_.find(key);
  if (it == params_.end()) return;
  // Observers added during the loop are not called for this update; indexes stay valid
  // because removals only clear entries until the outermost call ends.
  const std::size_t count = it->second.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Looked up again on every round, because an observer that watches a new key may rehash
    // params_ and invalidate the first iterator. The observer is copied before the call for the
    // same reason: a push_back may move the vector.
    const auto again = params_.find(key);
    if (again == params_.end() || i >= again->second.size()) return;
    const ParamObserver observer = again->second[i].observer;
    if (observer) observer(update);
  }
}

void ObserverHub::Notify(const EditContext& context, const ParamUpdate& update) {
  // Skips all three lookups when no widget watches the group. Fixed-instance watchers go first,
  // then current-instance ones when the update concerns the current tone, key, S-Key or part, then
  // any-instance ones.
  if (!HasWatchers(update.group)) return;
  ++depth_;
  CallAll(Pack(update.group, update.instance, update.index), update);
  if (update.instance == CurrentInstanceOf(context, update.group)) {
    CallAll(Pack(update.group, kCurrentInstance, update.index), update);
  }
  CallAll(Pack(update.group, kAnyInstance, update.index), update);
  --depth_;
  if (depth_ == 0) Purge();
}

void ObserverHub::NotifyBlock(const BlockRefresh& refresh) {
  ++depth_;
  const std::size_t count = blocks_.size();
  // count fixes the observers present at the start, so ones added during the loop are not called;
  // the size check guards the index.
  for (std::size_t i = 0; i < count && i < blocks_.size(); ++i) {
    if (blocks_[i].second.first != refresh.group) continue;
    const BlockObserver observer = blocks_[i].second.second;
    if (observer) observer(refresh);
  }
  --depth_;
  if (depth_ == 0) Purge();
}

void ObserverHub::NotifyCurrent(const CurrentChange& change) {
  ++depth_;
  const std::size_t count = current_.size();
  for (std::size_t i = 0; i < count && i < current_.size(); ++i) {
    const CurrentObserver observer = current_[i].second;
    if (observer) observer(change);
  }
  --depth_;
  if (depth_ == 0) Purge();
}

void ObserverHub::ShowStatus(const std::string& text) {
  ++depth_;
  const std::size_t count = status_.size();
  for (std::size_t i = 0; i < count && i < status_.size(); ++i) {
    const StatusObserver observer = status_[i].second;
    if (observer) observer(text);
  }
  --depth_;
  if (depth_ == 0) Purge();
}

void ObserverHub::NotifyBankName(Area area, int slot) {
  ++depth_;
  const std::size_t count = names_.size();
  for (std::size_t i = 0; i < count && i < names_.size(); ++i) {
    const BankNameObserver observer = names_[i].second;
    if (observer) observer(area, slot);
  }
  --depth_;
  if (depth_ == 0) Purge();
}

}  // namespace brenmar
