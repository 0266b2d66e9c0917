/*
 * Tests the mixer views built on the parameter catalogue. MixRows lists the rows of each
 * MixerKind, and MixerKey turns a row and a unit into the ParamKey that the unit's slider edits.
 * MixerDef, MixerScaleMarks and MixerTickInterval give each slider its range and scale, and
 * GroupMove computes how one group slider moves every unit at once. The fixture tests write bytes
 * straight into the memory images, then check that MixerValue and ShowMixerRow read them back and
 * publish them to watchers without sending anything.
 */
#include "core/editing/mixer_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/editing/change_ops.h"
#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// Expected shape of one mixer kind: the number of rows MixRows returns and the number of units,
// that is columns of sliders, it spans.
struct KindCase {
  MixerKind kind;
  std::size_t rows;
  int units;
};

// Parts show 29 rows over 32 units, while Tones show 121 rows and Waves 16 rows, each over 4
// units.
const KindCase kKinds[] = {{MixerKind::Parts, 29, 32}, {MixerKind::Tones, 121, 4}, {MixerKind::Waves, 16, 4}};

// For each row, the caption and index must be unique. The first unit's definition must be a
// slider-able value, meaning not a name, a wave selector or hidden, with min below max. Every
// other unit's key must land on a definition with the same range and rule.
TEST(MixerRowsTest, EveryRowOfEveryUnitIsAMixableCatalogueEntry) {
  for (const KindCase& k : kKinds) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    const auto rows = MixRows(k.kind);
    ASSERT_EQ(rows.size(), k.rows);
    ASSERT_EQ(MixerUnitCount(k.kind), k.units);
    std::set<std::string_view> captions;
    std::set<int> indexes;
    for (const MixerRow& row : rows) {
      SCOPED_TRACE(std::string(row.caption));
      EXPECT_TRUE(captions.insert(row.caption).second) << "caption twice";
      EXPECT_TRUE(indexes.insert(row.index).second) << "index twice";
      const ParamDef& first = MixerDef(k.kind, row);
      EXPECT_FALSE(first.IsName());
      EXPECT_NE(first.control, ControlKind::WaveSelect);
      EXPECT_NE(first.control, ControlKind::Hidden);
      EXPECT_LT(first.min, first.max);
      for (int unit = 0; unit < k.units; ++unit) {
        const ParamKey key = MixerKey(k.kind, row, unit);
        EXPECT_EQ(key.group, MixerGroup(k.kind));
        const ParamDef* def = FindParam(key.group, key.index);
        ASSERT_NE(def, nullptr) << "unit " << unit;
        // One range for the whole row: the sliders share the first unit's.
        EXPECT_EQ(def->min, first.min);
        EXPECT_EQ(def->max, first.max);
        EXPECT_EQ(def->rule, first.rule);
        // The value's full width, which is two bytes for some rows, must end inside the group, so
        // the last unit never reads past its block.
        EXPECT_LE(key.index + def->width, GroupOf(key.group).size);
      }
    }
  }
}

// Waves are units inside one rhythm tone, 29 indexes apart: wave 3 of index 57 is 57 + 3 * 29 =
// 144 at the current key. Tones and parts instead map the unit to the instance, keeping the index.
TEST(MixerRowsTest, EachUnitEditsItsOwnPartToneOrWaveOfTheCurrentKey) {
  const MixerRow level{"Level", 57};
  EXPECT_EQ(MixerKey(MixerKind::Waves, level, 3), (ParamKey{ParamGroup::RhythmTone, kCurrentInstance, 57 + 87}));
  EXPECT_EQ(MixerKey(MixerKind::Tones, ToneMixRows()[10], 2), (ParamKey{ParamGroup::Tone, 2, 10}));
  EXPECT_EQ(MixerKey(MixerKind::Parts, PartMixRows()[12], 17), (ParamKey{ParamGroup::PerformancePart, 17, 15}));
}

// Marks and tick spacing follow the definition's range. Coarse tune over 16..112 gets 13 marks 8
// apart, since 12 * 8 = 96 = 112 - 16.
TEST(MixerRowsTest, ScaleMarksFollowTheRange) {
  struct Case {
    MixerKind kind;
    int index;
    int marks;
    int interval;
  };
  const Case cases[] = {
      {MixerKind::Parts, 0, 16, 1},   // receive channel 0..15
      {MixerKind::Parts, 1, 2, 1},    // switch
      {MixerKind::Parts, 9, 13, 8},   // coarse tune 16..112
      {MixerKind::Parts, 10, 11, 10}, // fine tune 14..114
      {MixerKind::Parts, 11, 3, 1},   // mono / poly
      {MixerKind::Parts, 13, 13, 3},  // bend range 0..25
      {MixerKind::Parts, 15, 13, 11}, // portamento time 0..128
      {MixerKind::Parts, 21, 7, 1},   // octave shift 61..67
      {MixerKind::Parts, 22, 13, 11}, // velocity sense 1..127
      {MixerKind::Parts, 31, 14, 1},  // output assign 0..13
      {MixerKind::Parts, 7, 13, 11},  // level
      {MixerKind::Tones, 0, 11, 13},  // level 0..127
      {MixerKind::Tones, 9, 4, 1},    // delay mode 0..3
      {MixerKind::Tones, 72, 7, 1},   // filter type 0..6
      {MixerKind::Tones, 10, 11, 15}, // delay time 0..149
      {MixerKind::Waves, 33, 2, 1},   // wave switch
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // MixerDef needs only the row's index, so the caption is left empty.
    const ParamDef& def = MixerDef(c.kind, MixerRow{"", c.index});
    EXPECT_EQ(MixerScaleMarks(c.kind, def), c.marks);
    EXPECT_EQ(MixerTickInterval(c.kind, def), c.interval);
  }
}

// Each unit keeps the value it had at the press and moves by now minus press, held inside [min,
// max]. With a press at 64 and now at 0, the units 60, 100, 127 and 10 become 0, 36, 63 and 0.
TEST(MixerRowsTest, GroupSliderMovesEveryUnitByItsOwnMovementWithinTheRange) {
  struct Case {
    std::vector<int> units;
    int press;
    int now;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{60, 100, 127, 10}, 64, 70, {66, 106, 127, 16}},  // the top unit stays at the limit
      {{60, 100, 127, 10}, 64, 0, {0, 36, 63, 0}},
      {{60, 100, 127, 10}, 64, 64, {60, 100, 127, 10}},
      {{0, 0, 0, 0}, 127, 120, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const GroupMove move(c.units, c.press, 0, 127);
    EXPECT_EQ(move.At(c.now), c.expected);
  }
  // Back past the press point, the remembered values come back: nothing was lost at a limit.
  const GroupMove move({60, 100, 127, 10}, 64, 0, 127);
  (void)move.At(127);
  EXPECT_EQ(move.At(64), (std::vector<int>{60, 100, 127, 10}));
  EXPECT_EQ(move.AllAt(70), (std::vector<int>{70, 70, 70, 70}));
  // AllAt sets every unit to one value, held inside the range: 3 under a minimum of 16 gives 16.
  EXPECT_EQ(GroupMove({1, 2}, 16, 16, 112).AllAt(3), (std::vector<int>{16, 16}));
}

// Combines the googletest fixture with an EditingSession, which supplies the session s() and the
// recorded wire traffic.
class MixerImageTest : public testing::Test, public EditingSession {};

// Each two-byte value is stored as two nibbles, high first, so {0x09, 0x05} reads as 9 * 16 + 5 =
// 149 and {0x08, 0x00} as 128.
TEST_F(MixerImageTest, TwoByteValuesAreReadWholeAndShownWithoutSending) {
  struct Case {
    Mode mode;
    MixerKind kind;
    int rowIndex;
    int unit;
    Bytes bytes;
    int value;
    std::string text;
  };
  const Case cases[] = {
      {Mode::Patch, MixerKind::Tones, 10, 2, {0x09, 0x05}, 149, ""},  // tone delay time
      {Mode::Patch, MixerKind::Tones, 110, 1, {0x07, 0x0F}, 127, ""}, // LFO 1 rate
      {Mode::Performance, MixerKind::Parts, 15, 17, {0x08, 0x00}, 128, "PTCH"},  // portamento time
      {Mode::Performance, MixerKind::Parts, 15, 3, {0x01, 0x00}, 16, "16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rowIndex);
    s().edit.EditMode = c.mode;
    const MixerRow row{"", c.rowIndex};
    const ParamKey key = MixerKey(c.kind, row, c.unit);
    // Writes into the image block the current mode edits for this key, going around the change
    // path, so nothing is sent.
    PutBlockBytes(s().images, BlockOfTarget(EditedTarget(s(), key.group, key.instance)), key.index, c.bytes);
    EXPECT_EQ(MixerValue(s(), c.kind, row, c.unit), c.value);

    std::vector<ParamUpdate> seen;
    // The handle removes the watch when it goes out of scope at the end of each case, so updates
    // from one case do not reach the next case's list.
    WatchHandle watch(s().hub, s().hub.Watch(key, [&](const ParamUpdate& u) { seen.push_back(u); }));
    ShowMixerRow(s(), c.kind, row);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].value, c.value);
    EXPECT_EQ(seen[0].origin, ChangeOrigin::Fill);
    if (!c.text.empty()) {
      EXPECT_EQ(seen[0].text, c.text);
    }
    // Whatever the value, the published text equals DisplayText for the unit's own definition; 128
    // is shown as "PTCH" for portamento time.
    EXPECT_EQ(seen[0].text, DisplayText(*FindParam(key.group, key.index), c.value));
  }
  // Showing a row only publishes updates with origin Fill: no SysEx goes out, and SuppressSend is
  // not left set.
  EXPECT_TRUE(wire.sysEx.empty());
  EXPECT_FALSE(s().edit.SuppressSend);
}

TEST_F(MixerImageTest, WavesAreReadFromTheCurrentKeyOfTheEditedSlot) {
  s().edit.EditMode = Mode::Rhythm;
  s().edit.CurrentKey = 56;
  const MixerRow level{"Level", 57};
  for (int w = 0; w < 4; ++w) {
    const BlockRef block = BlockOfTarget(EditedTarget(s(), ParamGroup::RhythmTone, 56));
    PutBlockBytes(s().images, block, 57 + 29 * w, Bytes{static_cast<Byte>(10 + w)});
  }
  for (int w = 0; w < 4; ++w) EXPECT_EQ(MixerValue(s(), MixerKind::Waves, level, w), 10 + w);
  // Key 55 was never written, so its bytes read as 0 rather than key 56's.
  s().edit.CurrentKey = 55;  // another key: its own (empty) bytes
  EXPECT_EQ(MixerValue(s(), MixerKind::Waves, level, 3), 0);
}

}  // namespace
}  // namespace brenmar
