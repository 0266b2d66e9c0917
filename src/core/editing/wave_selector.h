#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/memory/edit_context.h"

namespace brenmar {

struct Session;

// Wave group types as a wave block stores them.
inline constexpr int kIntWaveGroup = 0;
inline constexpr int kSrjvWaveGroup = 1;
inline constexpr int kSrxWaveGroup = 2;
inline constexpr int kSampleWaveGroup = 3;
inline constexpr int kWaveGroupCount = 4;

// The choices of a group's list; an entry's position is its wave number (position 0: none).
// Internal waves read as their names do ("0001 StGrand pA L", the dashed line first); the
// board and sample lists as "n name", so a list without a name file still offers every number.
std::vector<std::string> WaveListEntries(const Session& session, int groupType);

// A wave selection as a wave block holds it: group type, group id, left (or mono) and right
// wave numbers.
struct WaveChoice {
  int groupType = 0;
  int groupId = 0;
  int left = 0;
  int right = 0;
};
// Reads 9 or 13 bytes (a 9-byte block leaves the right wave 0); anything shorter gives none.
WaveChoice DecodeWaveChoice(ByteView bytes);
// The data a choice hands on: 9 bytes when the left side was chosen (the right wave left out,
// so the instrument keeps its own), 13 when the right side was.
Bytes EncodeWaveChoice(const WaveChoice& choice, int side);

// A wave as the navigators show it: the first three letters of its group and its name
// ("INT: 0001 StGrand pA L"). Empty for a group type the instrument does not have.
std::string ShortWaveText(const Session& session, int groupType, int number);

// The caption of the selector for what it edits now, by mode and kind ("Patch Tone: 2  Wave
// Select").
std::string WaveSelectCaption(const EditContext& edit);

// One item of a category menu: a caption with its access key and the list position it brings
// to the top. Items without a known position are offered but cannot be chosen.
struct WaveCategoryItem {
  std::string caption;
  std::optional<int> position;
};
// A category panel: a menu of items, or (`jump`) a position it scrolls to at once.
struct WaveCategory {
  std::string panel;
  std::vector<WaveCategoryItem> items;
  std::optional<int> jump;
};
// The eleven categories of the internal waves, left to right.
const std::vector<WaveCategory>& WaveCategories();

// What an opener tells the selector before showing it: what it chooses for, which side, and for
// a rhythm tone which of its four waves.
void PrepareWaveSelect(EditContext& edit, WaveSelectKind kind, int side, int wave = 0);

// What the selector works on between two fills: the target copied from the edit context, the
// side being edited and a working copy of the wave block. Nothing reaches the image or the
// instrument until a list position is chosen.
class WaveSelection {
 public:
  // Copies the target from the edit context and reads its block from the edited slot; an
  // S-Key's sample always edits the left side and lists the samples.
  void Fill(Session& session);

  WaveSelectKind Kind() const { return kind_; }
  // The tone (0..3), rhythm wave (0..3) or S-Key (0..87) being edited.
  int Target() const { return target_; }
  // The rhythm key whose wave is edited.
  int Key() const { return key_; }
  int Side() const { return side_; }
  // Left (0) or right (1); an S-Key has only the left.
  void SetSide(int side);

  int Group() const { return choice_.groupType; }
  // Shows another group's list: the internal waves come in group 1.
  void SelectGroup(int groupType);
  int GroupId() const { return choice_.groupId; }
  void SetGroupId(int id) { choice_.groupId = id; }

  const WaveChoice& Choice() const { return choice_; }
  // The wave number of the edited side.
  int EditedNumber() const { return side_ == 1 ? choice_.right : choice_.left; }

  // The data for choosing `position` on the edited side: the wave block's 9 or 13 bytes, or
  // the sample number's four nibbles.
  Bytes DataFor(int position) const;
  // Chooses `position` for the edited side and hands it to the change path of the target:
  // stored, shown and sent as one message. False when the change path refused it.
  bool Choose(Session& session, int position);

 private:
  WaveSelectKind kind_ = WaveSelectKind::Tone;
  int target_ = 0;
  int key_ = 0;
  int side_ = 0;
  WaveChoice choice_;
};

}  // namespace brenmar
