#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/change_origin.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/selected_program.h"

namespace brenmar {

struct EditContext;
enum class Mode : int;

// Instances a watcher can ask for besides a fixed tone, key, S-Key or part.
inline constexpr int kCurrentInstance = -1;  // whatever CurrentTone / CurrentKey / CurrentSKey is
inline constexpr int kAnyInstance = -2;      // every instance of the group

// What a widget shows. Updates always concern the slot being edited (`EditSlot`); the system
// groups have a single slot.
struct ParamKey {
  ParamGroup group = ParamGroup::PatchCommon;
  int instance = 0;  // tone, S-Key, rhythm key or scale tune part; 0 for single blocks
  int index = 0;

  bool operator==(const ParamKey&) const = default;
};

struct ParamUpdate {
  ParamGroup group = ParamGroup::PatchCommon;
  int instance = 0;
  int index = 0;
  int value = 0;
  std::string text;
  ChangeOrigin origin = ChangeOrigin::User;
  // The control that made the change, if one did. Every control showing the parameter follows
  // the change except that one, so a slider never fights the hand that moves it.
  const void* source = nullptr;
  // The block the change was stored in: tells the effect editors' block apart from the other
  // effect blocks of the same group.
  BlockRef block{};

  bool Moves(const void* control) const { return source == nullptr || source != control; }
};

// A whole block was stored into the image (received, loaded or pasted).
struct BlockRefresh {
  ParamGroup group = ParamGroup::PatchCommon;
  int slot = 0;
  int instance = 0;
  // The area of an effect block (the effect groups live in every temporary area); the other
  // groups have one area of their own.
  Area area = Area::System;
};

// The tone, S-Key, rhythm key or part that the current-instance views show became another one.
struct CurrentChange {
  ParamGroup group = ParamGroup::Tone;
  int instance = 0;
};

// The patch structure changed between "4-TONES" (0) and "MULTI-PARTIAL" (1).
struct StructureChange {
  int value = 0;
  Mode mode{};
  bool showWindows = false;  // false while views are being filled
};

// How the core reaches the windows without knowing them. Windows register for the parameters
// they show when they are created; a window never opened has no registrations, so nothing is
// done for it.
class ObserverHub {
 public:
  using Id = std::uint64_t;
  using ParamObserver = std::function<void(const ParamUpdate&)>;
  using BlockObserver = std::function<void(const BlockRefresh&)>;
  using StatusObserver = std::function<void(const std::string&)>;
  using CurrentObserver = std::function<void(const CurrentChange&)>;
  // A user program's name or category in the bank name tables changed (user performance,
  // patch or rhythm set area, and the program).
  using BankNameObserver = std::function<void(Area area, int slot)>;

  ObserverHub() = default;
  ObserverHub(const ObserverHub&) = delete;
  ObserverHub& operator=(const ObserverHub&) = delete;

  Id Watch(const ParamKey& key, ParamObserver observer);
  Id WatchBlocks(ParamGroup group, BlockObserver observer);
  Id WatchStatus(StatusObserver observer);
  // Windows whose caption or tone buttons name the current instance.
  Id WatchCurrent(CurrentObserver observer);
  // The bank lists.
  Id WatchBankNames(BankNameObserver observer);
  // Safe to call from inside an observer.
  void Unwatch(Id id);

  std::size_t WatchCount() const { return live_; }
  bool HasWatchers(ParamGroup group) const;

  // Calls every observer of the parameter: fixed instance, current instance, any instance.
  void Notify(const EditContext& context, const ParamUpdate& update);
  void NotifyBlock(const BlockRefresh& refresh);
  void NotifyCurrent(const CurrentChange& change);
  void NotifyBankName(Area area, int slot);
  // The status bar's result panel.
  void ShowStatus(const std::string& text);

  // Called on every change of the patch structure (patch common 13).
  std::function<void(const StructureChange&)> onStructure;
  // Switches the main window's view (Performance, Patch or Rhythm) for a program the instrument
  // selected, without sending the sound mode back. Unset, the core sets `EditMode` itself.
  std::function<void(Mode)> selectView;
  // The patch or rhythm window's number, name and category labels of a selected program.
  std::function<void(const SelectedProgram&)> onProgramSelected;
  // The performance window's number and name labels of a selected performance.
  std::function<void(const SelectedPerformance&)> onPerformanceSelected;
  // Where auditions go instead of the session's note player (which sends them to the link's
  // output).
  std::function<void(Byte status, Byte data1, Byte data2)> sendShort;

 private:
  struct Entry {
    Id id;
    ParamObserver observer;
  };
  static std::uint64_t Pack(ParamGroup group, int instance, int index);
  void CallAll(std::uint64_t key, const ParamUpdate& update);
  void Purge();

  Id next_ = 1;
  std::size_t live_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
  std::unordered_map<std::uint64_t, std::vector<Entry>> params_;
  std::unordered_map<Id, std::uint64_t> paramKeys_;
  std::vector<int> groupCounts_ = std::vector<int>(std::size(kAllParamGroups), 0);
  std::vector<std::pair<Id, std::pair<ParamGroup, BlockObserver>>> blocks_;
  std::vector<std::pair<Id, StatusObserver>> status_;
  std::vector<std::pair<Id, CurrentObserver>> current_;
  std::vector<std::pair<Id, BankNameObserver>> names_;
};

// Unregisters on destruction: what a widget keeps for each parameter it shows.
class WatchHandle {
 public:
  WatchHandle() = default;
  WatchHandle(ObserverHub& hub, ObserverHub::Id id) : hub_(&hub), id_(id) {}
  WatchHandle(WatchHandle&& other) noexcept : hub_(other.hub_), id_(other.id_) { other.hub_ = nullptr; }
  WatchHandle& operator=(WatchHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      hub_ = other.hub_;
      id_ = other.id_;
      other.hub_ = nullptr;
    }
    return *this;
  }
  ~WatchHandle() { Reset(); }
  void Reset() {
    if (hub_) hub_->Unwatch(id_);
    hub_ = nullptr;
  }

 private:
  ObserverHub* hub_ = nullptr;
  ObserverHub::Id id_ = 0;
};

}  // namespace brenmar
