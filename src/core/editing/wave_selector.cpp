/*
 * Builds what a wave selector shows (list entries, short wave texts, captions, category menus) and
 * converts wave blocks to and from WaveChoice values. PrepareWaveSelect stores the kind, side and
 * rhythm wave in the edit context. WaveSelection::Fill then reads those fields and decodes the
 * edited slot's block into a working copy, which SetSide and SelectGroup adjust. Choose puts the
 * chosen position on the edited side and hands the encoded data to the target's change path. Fill
 * must come before Choose, because Choose uses the kind, target and key that Fill copied.
 */
#include "core/editing/wave_selector.h"

#include <algorithm>

#include "core/editing/change_ops.h"
#include "core/editing/param_catalogue.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// A FourDigit value takes four bytes here: the group id, each wave number and the S-Key sample
// number.
constexpr int kNibbles = 4;
// Group type byte plus four-byte group id plus four-byte left wave (1 + 4 + 4); the right wave
// follows from byte 9.
constexpr int kLeftBlockLength = 9;
constexpr int kSampleIndex = 0;
// Added to CurrentKey before NoteName, so key index 0 is named as note number 21.
constexpr int kFirstKeyNumber = 21;

// Entries "n name" for n = 0 .. count + 1: the name list's count is the index of its last name,
// and entry n shows name n - 1 when the list has one.
std::vector<std::string> NumberedEntries(const std::vector<std::string>& names, int count) {
  // The loop runs i = -1 .. count, giving count + 2 entries numbered 0 .. count + 1. With count 2
  // and names {"A", "B"}: "0 ", "1 A", "2 B", "3 ".
  std::vector<std::string> entries;
  // The max keeps a negative count from turning into a huge size_t. With count -1 the loop still
  // runs once and yields only "0 ".
  entries.reserve(static_cast<std::size_t>(std::max(count, 0)) + 2);
  for (int i = -1; i <= count; ++i) {
    const bool named = i >= 0 && i < static_cast<int>(names.size());
    entries.push_back(std::to_string(i + 1) + " " + (named ? names[static_cast<std::size_t>(i)] : std::string()));
  }
  return entries;
}

// If low is above high, the result is high.
int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

// Internal waves give Count() + 1 entries (n = 0 .. Count()), so an entry's position is its wave
// number. Entry 0 is whatever NameOf(0) returns. An unknown group type gives an empty list.
std::vector<std::string> WaveListEntries(const Session& session, int groupType) {
  switch (groupType) {
    case kIntWaveGroup: {
      std::vector<std::string> entries;
      entries.reserve(static_cast<std::size_t>(session.intWaves.Count()) + 1);
      for (int n = 0; n <= session.intWaves.Count(); ++n) entries.push_back(session.intWaves.NameOf(n));
      return entries;
    }
    case kSrjvWaveGroup: return NumberedEntries(session.banks.SrjvWaves().names, session.banks.SrjvWaves().count);
    case kSrxWaveGroup: return NumberedEntries(session.banks.SrxWaves().names, session.banks.SrxWaves().count);
    case kSampleWaveGroup: return NumberedEntries(session.banks.SampleNames(), session.banks.SampleCount());
    default: return {};
  }
}

// Layout: byte 0 is the group type, bytes 1..4 the group id, 5..8 the left wave and 9..12 the
// right wave. Input under 9 bytes returns the all-zero default, and the right wave is read only
// when the input reaches kWaveBlockLength.
WaveChoice DecodeWaveChoice(ByteView bytes) {
  WaveChoice choice;
  if (bytes.size() < kLeftBlockLength) return choice;
  choice.groupType = bytes[0];
  choice.groupId = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(1, kNibbles));
  choice.left = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(5, kNibbles));
  if (bytes.size() >= static_cast<std::size_t>(kWaveBlockLength)) {
    choice.right = DecodeValue(ValueEncoding::FourDigit, bytes.subspan(9, kNibbles));
  }
  return choice;
}

// The group type is masked to seven bits because every byte goes out as SysEx data. A side of 1
// gives 13 bytes (left and right); any other side gives 9.
Bytes EncodeWaveChoice(const WaveChoice& choice, int side) {
  Bytes data{static_cast<Byte>(choice.groupType & 0x7F)};
  for (const int value : {choice.groupId, choice.left}) {
    const Bytes nibbles = EncodeValue(ValueEncoding::FourDigit, value);
    data.insert(data.end(), nibbles.begin(), nibbles.end());
  }
  if (side == 1) {
    const Bytes nibbles = EncodeValue(ValueEncoding::FourDigit, choice.right);
    data.insert(data.end(), nibbles.begin(), nibbles.end());
  }
  return data;
}

// The group range is checked first so TableText is never asked for a group the lists lack.
// substr(0, 3) keeps a shorter group text whole.
std::string ShortWaveText(const Session& session, int groupType, int number) {
  if (groupType < kIntWaveGroup || groupType >= kWaveGroupCount) return {};
  return TableText(ValueTable::WaveGroupTexts, groupType).substr(0, 3) + ": " + WaveNameOf(session, groupType, number);
}

// Example: tone index 1 in Patch mode gives "Patch Tone: 2  Wave Select" (two blanks). In
// Performance mode with part index 0 it gives "Patch Tone: 2 [Part 1] Wave Select".
std::string WaveSelectCaption(const EditContext& edit) {
  const bool performance = edit.EditMode == Mode::Performance;
  const std::string part = performance ? " [Part " + std::to_string(edit.CurrentPart + 1) + "]" : std::string();
  switch (edit.WavSelType) {
    case WaveSelectKind::Tone:
      return "Patch Tone: " + std::to_string(edit.CurrentTone + 1) + (performance ? part + " " : "  ") + "Wave Select";
    case WaveSelectKind::SKey:
      return "Partial Split Key: " + std::to_string(edit.CurrentSKey + 1) + part + " Sample Select";
    case WaveSelectKind::Rhythm:
      return "Rhythm Tone: " + NoteName(edit.CurrentKey + kFirstKeyNumber) + " Wave: " +
             std::to_string(edit.CurrentWave + 1) + part + " Wave Select";
  }
  // Reached only for a WavSelType value outside the three handled kinds.
  return {};
}

// The function-local static is built on first call, and the returned reference stays valid for the
// program's life. An item whose position is nullopt has nothing to scroll to; Bass has no items
// and only the jump 232.
const std::vector<WaveCategory>& WaveCategories() {
  // Positions are internal wave numbers. Sax and Bells have none known for certain: offered,
  // never guessed.
  static const std::vector<WaveCategory> categories = {
      {"Piano", {{"&A. Piano", 0}, {"&Rhodes", 28}, {"&Wurly", 43}, {"&E. Piano", 49}}, {}},
      {"Keyboard", {{"&Clav", 70}, {"&Harpsi", 84}}, {}},
      {"Organ", {{"&Jazz", 87}, {"&Full", 97}, {"&Rock", 99}, {"R&otary", 119}}, {}},
      {"Guitar",
       {{"&Nylon", 122},
        {"&Steel", 132},
        {"&Jazz", 150},
        {"&Clean", 176},
        {"&Drive", 179},
        {"&Harp", 203},
        {"Sita&r", 214},
        {"Sham - &Koto", 223},
        {"&Guitar Noise", 606}},
       {}},
      {"Bass", {}, 232},
      {"Brass-Wd",
       {{"&Flute", 281},
        {"&Shahuhachi", 295},
        {"&Clarinet-Oboe", 298},
        {"Sa&x", std::nullopt},
        {"&Brass Section", 351},
        {"&Trumpet", 376},
        {"&Horn", 398}},
       {}},
      {"Strings", {{"&Violin", 397}, {"&Cello", 403}, {"&Pizz", 410}, {"&Strings", 411}}, {}},
      {"Voice", {{"&Voice Ah-Oh", 446}, {"&Choir", 459}}, {}},
      {"Synth", {{"&Wave", 506}, {"&Synth Saw", 528}, {"S&quare", 547}, {"&Noise", 572}}, {}},
      {"Drums",
       {{"&Snare", 562},
        {"&Kick", 721},
        {"&Tom", 745},
        {"&Open Hat", 792},
        {"&Hi Hat", 775},
        {"C&laps", 813},
        {"&Cymbals", 813},
        {"Co&wbell", 839},
        {"&Loop", 864},
        {"Reverse Snare", 888},
        {"Reverse Tom", 980},
        {"Reverse Hat", 1008}},
       {}},
      {"Sound FX", {{"&Bells", std::nullopt}}, {}},
  };
  return categories;
}

// An S-Key always gets side 0, and other kinds clamp the side, so 5 becomes 1. CurrentWave is
// written only for a rhythm, clamped to 0 .. kRhythmWaveCount - 1.
void PrepareWaveSelect(EditContext& edit, WaveSelectKind kind, int side, int wave) {
  edit.WavSelType = kind;
  edit.WavSelLR = kind == WaveSelectKind::SKey ? 0 : Clamp(side, 0, 1);
  if (kind == WaveSelectKind::Rhythm) edit.CurrentWave = Clamp(wave, 0, kRhythmWaveCount - 1);
}

// key_ is copied for every kind, but only the Rhythm case and Choose's rhythm path use it.
void WaveSelection::Fill(Session& session) {
  const EditContext& edit = session.edit;
  kind_ = edit.WavSelType;
  key_ = edit.CurrentKey;
  switch (kind_) {
    case WaveSelectKind::Tone: {
      target_ = edit.CurrentTone;
      const ParamTarget where = EditedTarget(session, ParamGroup::Tone, target_);
      choice_ = DecodeWaveChoice(GetBlockBytes(session.images, BlockOfTarget(where), kToneWaveIndex, kWaveBlockLength));
      break;
    }
    case WaveSelectKind::Rhythm: {
      target_ = Clamp(edit.CurrentWave, 0, kRhythmWaveCount - 1);
      const ParamTarget where = EditedTarget(session, ParamGroup::RhythmTone, key_);
      choice_ = DecodeWaveChoice(
          GetBlockBytes(session.images, BlockOfTarget(where), RhythmWaveSelectIndex(target_), kWaveBlockLength));
      break;
    }
    case WaveSelectKind::SKey: {
      target_ = edit.CurrentSKey;
      const ParamTarget where = EditedTarget(session, ParamGroup::SKey, target_);
      // Only the four sample-number bytes at the start of the S-Key block are read. If fewer come
      // back, the sample number falls back to 0.
      const Bytes sample = GetBlockBytes(session.images, BlockOfTarget(where), kSampleIndex, kNibbles);
      choice_ = WaveChoice{kSampleWaveGroup, 0,
                           sample.size() == kNibbles ? DecodeValue(ValueEncoding::FourDigit, sample) : 0, 0};
      // The session itself is also set to the left side, so later readers of WavSelLR agree with
      // side_.
      session.edit.WavSelLR = 0;
      break;
    }
  }
  // Read again from the session, so the S-Key write above and any earlier PrepareWaveSelect both
  // take effect.
  side_ = kind_ == WaveSelectKind::SKey ? 0 : Clamp(session.edit.WavSelLR, 0, 1);
  // A group type the lists do not know shows the internal waves, as a click on that panel would.
  if (choice_.groupType < 0 || choice_.groupType >= kWaveGroupCount) SelectGroup(kIntWaveGroup);
}

// Same rule as PrepareWaveSelect: an S-Key stays on side 0, and other kinds clamp to 0 or 1.
void WaveSelection::SetSide(int side) { side_ = kind_ == WaveSelectKind::SKey ? 0 : Clamp(side, 0, 1); }

// An out-of-range group is ignored and the choice is left as it was. Board and sample groups keep
// the group id decoded from the block, and SetGroupId can change it.
void WaveSelection::SelectGroup(int groupType) {
  if (groupType < 0 || groupType >= kWaveGroupCount) return;
  choice_.groupType = groupType;
  // The internal waves are one group; their id is always 1.
  if (groupType == kIntWaveGroup) choice_.groupId = 1;
}

// Works on a copy, so calling DataFor never changes choice_. For a Tone or Rhythm target the data
// keeps the working group type and id, so a group switch goes out with the wave.
Bytes WaveSelection::DataFor(int position) const {
  if (kind_ == WaveSelectKind::SKey) return EncodeValue(ValueEncoding::FourDigit, position);
  WaveChoice chosen = choice_;
  (side_ == 1 ? chosen.right : chosen.left) = position;
  return EncodeWaveChoice(chosen, side_);
}

// A negative position is refused before anything changes. choice_ is updated before the change
// path runs, so it keeps the new position even when that path returns false.
bool WaveSelection::Choose(Session& session, int position) {
  if (position < 0) return false;
  (side_ == 1 ? choice_.right : choice_.left) = position;
  // The slot comes from the edit context at the time of the call, not from when Fill ran.
  const int slot = session.edit.EditSlot();
  switch (kind_) {
    case WaveSelectKind::Tone: return SetToneWave(session, slot, target_, DataFor(position));
    case WaveSelectKind::Rhythm: return SetRhythmToneWave(session, slot, key_, target_, DataFor(position));
    // The sample number is an S-Key parameter like any other: its four nibbles are stored and
    // sent through the change path, so the Split Key window and the S-Key list follow.
    case WaveSelectKind::SKey: return SetSKeyParam(session, target_, kSampleIndex, position);
  }
  // Reached only for a kind outside the three handled cases.
  return false;
}

}  // namespace brenmar
