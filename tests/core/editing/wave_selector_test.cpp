/*
 * Checks the wave selection helpers. These build each group's entry list, the short texts and
 * captions, and the 9- and 13-byte encoding of a wave choice, and they also cover the category
 * menu and WaveSelection. Fill reads the target's block from the session images, and Choose writes
 * the new choice back and sends it. The tests seed blocks directly with PutBlockBytes, call Fill
 * before the other members, and then compare what went out on the wire with what the image holds.
 */
#include "core/editing/wave_selector.h"

#include <gtest/gtest.h>

#include <set>

#include "core/editing/change_ops.h"
#include "core/editing/param_catalogue.h"
#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// Builds Bytes from a list of small ints so that expected data can be written as a literal,
// casting each value to Byte.
Bytes B(std::initializer_list<int> bytes) {
  Bytes out;
  for (const int b : bytes) out.push_back(static_cast<Byte>(b));
  return out;
}

// The fixture is also an EditingSession, so s() gives the session and wire records every SysEx
// sent.
class WaveSelectorTest : public testing::Test, public EditingSession {
 protected:
  // A 13-byte wave block: group type, id, left, right.
  static Bytes Block(int group, int id, int left, int right) {
    // Side 1 asks for the long form, so both the left and the right numbers are written.
    return EncodeWaveChoice(WaveChoice{group, id, left, right}, 1);
  }
  void PutTone(int slot, int tone, const Bytes& block) {
    // Writes the wave block at kToneWaveIndex of the given tone in the 32-repeat patch block of
    // that slot.
    PutBlockBytes(s().images, BlockRef{Area::Patch, slot, kBlockRepeat32, tone}, kToneWaveIndex, block);
  }
};

TEST_F(WaveSelectorTest, ListPositionsAreWaveNumbers) {
  struct Case {
    int group;
    std::size_t size;  // wave numbers 0 .. size - 1
    std::string first, second, last;
  };
  // Without name files the boards offer 0..128 and the samples 0..4097, each by number alone.
  const Case cases[] = {
      {kIntWaveGroup, 1084, "--------------", "0001 StGrand pA L", "1083 REV Metro"},
      {kSrjvWaveGroup, 129, "0 ", "1 ", "128 "},
      {kSrxWaveGroup, 129, "0 ", "1 ", "128 "},
      {kSampleWaveGroup, 4098, "0 ", "1 ", "4097 "},
  };
  // Entry n of each list is wave n. The internal list carries names for 0..1083, and every other
  // group shows a number and a space.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    const auto entries = WaveListEntries(s(), c.group);
    ASSERT_EQ(entries.size(), c.size);
    EXPECT_EQ(entries[0], c.first);
    EXPECT_EQ(entries[1], c.second);
    EXPECT_EQ(entries.back(), c.last);
  }
  // Group 4 names no list here, so nothing is returned.
  EXPECT_TRUE(WaveListEntries(s(), 4).empty());
}

TEST_F(WaveSelectorTest, InternalEntriesAreTheNamesTheToneWindowsShow) {
  // The user list renames waves 1 and 2. Each checked entry must equal what WaveNameOf gives for 0
  // and that number, so the list and the tone windows agree.
  ASSERT_TRUE(s().intWaves.LoadText("0001 Alpha\n0002 Beta\n").empty());
  const auto entries = WaveListEntries(s(), kIntWaveGroup);
  for (const int n : {0, 1, 2, 3, 500, 1083}) EXPECT_EQ(entries[static_cast<std::size_t>(n)], WaveNameOf(s(), 0, n));
  EXPECT_EQ(entries[2], "0002 Beta");
}

TEST_F(WaveSelectorTest, ShortTextNamesTheGroupInThreeLetters) {
  struct Case {
    int group;
    int number;
    std::string text;
  };
  // Board lists without name files have no names; number 0 of a board is no wave.
  const Case cases[] = {
      {kIntWaveGroup, 1, "INT: 0001 StGrand pA L"}, {kIntWaveGroup, 0, "INT: --------------"},
      {kSrjvWaveGroup, 0, "SRJ: --------------"},   {kSrxWaveGroup, 5, "SRX: "},
      {kSampleWaveGroup, 2, "SAM: "},                {kWaveGroupCount, 1, ""},
      {-1, 1, ""},
  };
  for (const Case& c : cases) {
    // Multiplying the group by 1000 and adding the number keeps each trace distinct; group 2 with
    // wave 5 shows as 2005.
    SCOPED_TRACE(c.group * 1000 + c.number);
    EXPECT_EQ(ShortWaveText(s(), c.group, c.number), c.text);
  }
}

TEST_F(WaveSelectorTest, LeftChoiceIsNineBytesRightChoiceThirteen) {
  // Traced encoding: the group type 2 comes first, id 0x1234 splits into the nibbles 1,2,3,4, and
  // left 300 (0x12C) becomes 0,1,2,12. On side 1, right 65535 adds 15,15,15,15.
  const WaveChoice choice{kSrxWaveGroup, 0x1234, 300, 65535};
  EXPECT_EQ(EncodeWaveChoice(choice, 0), B({2, 1, 2, 3, 4, 0, 1, 2, 12}));
  EXPECT_EQ(EncodeWaveChoice(choice, 1), B({2, 1, 2, 3, 4, 0, 1, 2, 12, 15, 15, 15, 15}));
  // Either form decodes back to the same group and left number. The short form has no right
  // number, so it decodes as 0.
  for (const int side : {0, 1}) {
    const WaveChoice back = DecodeWaveChoice(EncodeWaveChoice(choice, side));
    EXPECT_EQ(back.groupType, choice.groupType);
    EXPECT_EQ(back.groupId, choice.groupId);
    EXPECT_EQ(back.left, choice.left);
    EXPECT_EQ(back.right, side == 1 ? choice.right : 0);
  }
}

TEST_F(WaveSelectorTest, CaptionByModeAndKind) {
  struct Case {
    Mode mode;
    WaveSelectKind kind;
    const char* caption;
  };
  // Part, tone and S-Key are 0-based in EditContext and shown 1-based, so part 5 shows as Part 6,
  // tone 1 as Tone: 2 and S-Key 40 as 41, while wave 2 shows as Wave: 3. The Patch mode tone
  // caption keeps a double space where the part would stand.
  const Case cases[] = {
      {Mode::Performance, WaveSelectKind::Tone, "Patch Tone: 2 [Part 6] Wave Select"},
      {Mode::Performance, WaveSelectKind::SKey, "Partial Split Key: 41 [Part 6] Sample Select"},
      {Mode::Performance, WaveSelectKind::Rhythm, "Rhythm Tone: G#4 Wave: 3 [Part 6] Wave Select"},
      {Mode::Patch, WaveSelectKind::Tone, "Patch Tone: 2  Wave Select"},
      {Mode::Patch, WaveSelectKind::SKey, "Partial Split Key: 41 Sample Select"},
      {Mode::Rhythm, WaveSelectKind::Rhythm, "Rhythm Tone: G#4 Wave: 3 Wave Select"},
  };
  for (const Case& c : cases) {
    EditContext edit;
    edit.EditMode = c.mode;
    edit.CurrentPart = 5;
    edit.CurrentTone = 1;
    edit.CurrentSKey = 40;
    edit.CurrentKey = 47;  // key number 68
    edit.CurrentWave = 2;
    edit.WavSelType = c.kind;
    EXPECT_EQ(WaveSelectCaption(edit), c.caption);
  }
}

TEST_F(WaveSelectorTest, CategoriesJumpWithinTheInternalList) {
  // Expects one category per panel button, in this order. Each category either jumps to a position
  // in the internal list or lists items, and an item's position is optional.
  const auto& categories = WaveCategories();
  const std::vector<std::string> panels = {"Piano",    "Keyboard", "Organ", "Guitar", "Bass",    "Brass-Wd",
                                           "Strings",  "Voice",    "Synth", "Drums",  "Sound FX"};
  ASSERT_EQ(categories.size(), panels.size());
  std::set<std::string> unplaced;
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const WaveCategory& c = categories[i];
    EXPECT_EQ(c.panel, panels[i]);
    // A panel either jumps or opens a menu, never both.
    EXPECT_NE(c.jump.has_value(), !c.items.empty()) << c.panel;
    for (const WaveCategoryItem& item : c.items) {
      if (!item.position) {
        unplaced.insert(item.caption);
        continue;
      }
      EXPECT_GE(*item.position, 0) << item.caption;
      // The upper bound is inclusive: a position may equal kInternalWaveCount.
      EXPECT_LE(*item.position, kInternalWaveCount) << item.caption;
    }
  }
  // The fifth panel, Bass, jumps straight to 232.
  EXPECT_EQ(categories[4].jump, 232);
  // These two menu items are the only ones without a position.
  EXPECT_EQ(unplaced, (std::set<std::string>{"Sa&x", "&Bells"}));
}

// Choosing a position stores and sends exactly the target's bytes, once.
TEST_F(WaveSelectorTest, ChoiceGoesToTheTargetOnce) {
  struct Case {
    const char* name;
    Mode mode;
    WaveSelectKind kind;
    int side;
    int position;
    Address address;
    Bytes data;
  };
  // Tone 2 of Patch mode goes to 1F 00 22 27, and tone 2 of part 6 goes to 12 20 22 27. The left
  // side sends 9 bytes that keep the seeded group 0 and id 1 and set the left to 5. The right side
  // sends 13 bytes that keep the stored left 10 and put 300 as 0,1,2,12. The rhythm case keeps
  // left 20 (1,4) and sets the right to 7, and the S-Key case sends only the four nibbles of 300.
  const Case cases[] = {
      {"tone 2 left, Patch mode", Mode::Patch, WaveSelectKind::Tone, 0, 5, {0x1F, 0x00, 0x22, 0x27},
       B({0, 0, 0, 0, 1, 0, 0, 0, 5})},
      {"tone 2 right keeps the left", Mode::Patch, WaveSelectKind::Tone, 1, 300, {0x1F, 0x00, 0x22, 0x27},
       B({0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 1, 2, 12})},
      {"tone 2 of part 6", Mode::Performance, WaveSelectKind::Tone, 0, 5, {0x12, 0x20, 0x22, 0x27},
       B({0, 0, 0, 0, 1, 0, 0, 0, 5})},
      {"wave 3 of rhythm key 56 carries", Mode::Rhythm, WaveSelectKind::Rhythm, 1, 7, {0x1F, 0x11, 0x00, 0x5C},
       B({0, 0, 0, 0, 1, 0, 0, 1, 4, 0, 0, 0, 7})},
      {"S-Key 88 sample", Mode::Patch, WaveSelectKind::SKey, 1, 300, {0x1F, 0x00, 0x45, 0x60}, B({0, 1, 2, 12})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh session per case means each wire holds only that case's message.
    EditingSession fresh;
    Session& session = fresh.s();
    session.edit.EditMode = c.mode;
    session.edit.CurrentPart = 5;
    session.edit.CurrentTone = 1;
    session.edit.CurrentKey = 56;
    session.edit.CurrentWave = 2;
    session.edit.CurrentSKey = 87;
    session.edit.WavSelType = c.kind;
    session.edit.WavSelLR = c.side;
    const int slot = session.edit.EditSlot();
    // Both the tone block and the rhythm block are seeded, so whichever one the kind picks has a
    // known group, id and left to keep.
    PutBlockBytes(session.images, BlockRef{Area::Patch, slot, kBlockRepeat32, 1}, kToneWaveIndex, Block(0, 1, 10, 20));
    PutBlockBytes(session.images, BlockRef{Area::Rhythm, slot, kBlockRepeat16, 56}, RhythmWaveSelectIndex(2),
                  Block(0, 1, 20, 30));

    WaveSelection selection;
    selection.Fill(session);
    ASSERT_TRUE(selection.Choose(session, c.position));

    ASSERT_EQ(fresh.wire.sysEx.size(), 1u);
    EXPECT_EQ(AddressOf(fresh.wire.sysEx[0]), c.address);
    EXPECT_EQ(DataOf(fresh.wire.sysEx[0]), c.data);
    // The image holds what was sent.
    const BlockRef ref = c.kind == WaveSelectKind::Tone     ? BlockRef{Area::Patch, slot, kBlockRepeat32, 1}
                         : c.kind == WaveSelectKind::Rhythm ? BlockRef{Area::Rhythm, slot, kBlockRepeat16, 56}
                                                            : BlockRef{Area::Patch, slot, kBlockSKey, 87};
    const int index = c.kind == WaveSelectKind::Tone     ? kToneWaveIndex
                      : c.kind == WaveSelectKind::Rhythm ? RhythmWaveSelectIndex(2)
                                                         : 0;
    EXPECT_EQ(GetBlockBytes(session.images, ref, index, c.data.size()), c.data);
  }
}

TEST_F(WaveSelectorTest, FillReadsTheTargetsBlock) {
  s().edit.EditMode = Mode::Patch;
  s().edit.CurrentTone = 3;
  s().edit.WavSelType = WaveSelectKind::Tone;
  s().edit.WavSelLR = 1;
  PutTone(kPatchModeSlot, 3, Block(kSrxWaveGroup, 4, 17, 18));
  WaveSelection selection;
  selection.Fill(s());
  // The target is the current tone 3. With side 1, EditedNumber is the right number, 18, while
  // Choice().left keeps 17.
  EXPECT_EQ(selection.Target(), 3);
  EXPECT_EQ(selection.Group(), kSrxWaveGroup);
  EXPECT_EQ(selection.GroupId(), 4);
  EXPECT_EQ(selection.Choice().left, 17);
  EXPECT_EQ(selection.EditedNumber(), 18);

  // A wave changed elsewhere shows at the next fill.
  ASSERT_TRUE(SetToneWave(s(), kPatchModeSlot, 3, Block(kIntWaveGroup, 1, 40, 41)));
  selection.Fill(s());
  EXPECT_EQ(selection.Group(), kIntWaveGroup);
  EXPECT_EQ(selection.EditedNumber(), 41);
  EXPECT_EQ(wire.sysEx.size(), 1u);  // only the change made elsewhere was sent
}

TEST_F(WaveSelectorTest, SKeyEditsTheLeftSideOfTheSamples) {
  s().edit.EditMode = Mode::Patch;
  s().edit.CurrentSKey = 10;
  s().edit.WavSelType = WaveSelectKind::SKey;
  s().edit.WavSelLR = 1;
  // Parameter 0 of S-Key 10 is set to 1234, the sample number that Fill then reads.
  ASSERT_TRUE(SetSKeyParam(s(), 10, 0, 1234));
  WaveSelection selection;
  selection.Fill(s());
  // For an S-Key, Fill sets the side to 0 in both the session and the selection, and SetSide(1)
  // has no effect afterwards.
  EXPECT_EQ(s().edit.WavSelLR, 0);
  EXPECT_EQ(selection.Side(), 0);
  EXPECT_EQ(selection.Group(), kSampleWaveGroup);
  EXPECT_EQ(selection.EditedNumber(), 1234);
  selection.SetSide(1);
  EXPECT_EQ(selection.Side(), 0);
  // For an S-Key, DataFor gives only the four nibbles of the number, so 4095 becomes 0,15,15,15.
  EXPECT_EQ(selection.DataFor(4095), B({0, 15, 15, 15}));
}

TEST_F(WaveSelectorTest, GroupsChangeOnlyTheWorkingCopy) {
  s().edit.EditMode = Mode::Patch;
  s().edit.WavSelType = WaveSelectKind::Tone;
  s().edit.WavSelLR = 0;
  PutTone(kPatchModeSlot, 0, Block(kSrjvWaveGroup, 7, 3, 4));
  WaveSelection selection;
  selection.Fill(s());
  // Switching between the two board groups keeps id 7, switching to the internal group sets id 1,
  // and an unknown group changes nothing. None of these calls sends anything.
  selection.SelectGroup(kSrxWaveGroup);
  EXPECT_EQ(selection.GroupId(), 7);  // a board's id stays until the user sets it
  selection.SelectGroup(kIntWaveGroup);
  EXPECT_EQ(selection.GroupId(), 1);
  selection.SelectGroup(9);  // no such group: nothing changes
  EXPECT_EQ(selection.Group(), kIntWaveGroup);
  EXPECT_TRUE(wire.sysEx.empty());
  // The left form is built from the working copy: group 0, id 1 and the number 5.
  EXPECT_EQ(selection.DataFor(5), B({0, 0, 0, 0, 1, 0, 0, 0, 5}));
}

}  // namespace
}  // namespace brenmar
