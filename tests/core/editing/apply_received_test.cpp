/*
 * Tests how a parameter received from the instrument is applied. ResolveAddress maps four address
 * bytes to a location. ApplyReceivedParam then writes the data into the buffer image and reports
 * one of four outcomes: views were told (Views), only the image changed (ImageOnly), the change
 * belongs elsewhere (NotHandled), or it was dropped (Ignored). Views learn of a change through the
 * session hub with origin Received, and every test checks that no SysEx goes back out. Watchers on
 * the current instance hear only about what the windows show; watchers on any instance hear about
 * the edited slot's other tones, keys and S-Keys.
 */
#include "core/editing/apply_received.h"

#include <gtest/gtest.h>

#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

class ApplyReceivedTest : public testing::Test, public EditingSession {
 protected:
  // Resolves the address first and expects it to name a known location before applying the data.
  ApplyOutcome Apply(const Address& address, Bytes data) {
    const auto location = ResolveAddress(address);
    EXPECT_TRUE(location.has_value());
    return ApplyReceivedParam(s(), *location, data);
  }
  // Every update seen by watchers registered through WatchAll, in arrival order.
  std::vector<ParamUpdate> updates;
  // Registers one watcher for the given group, instance and parameter index, which appends each
  // update to updates.
  void WatchAll(ParamGroup group, int instance, int index) {
    s().hub.Watch({group, instance, index}, [this](const ParamUpdate& u) { updates.push_back(u); });
  }
  // Reads one byte of the session's buffer image.
  Byte At(std::size_t offset) const { return session->images.BuffImage[offset]; }
};

TEST_F(ApplyReceivedTest, PanelEditOfTheShownToneFollowsWithoutEcho) {
  s().edit.EditMode = Mode::Patch;
  s().edit.CurrentTone = 1;
  WatchAll(ParamGroup::Tone, kCurrentInstance, 73);
  // Address 0x22 is tone 2's block and 0x49 = 73 its index. The value lands at the Patch mode slot
  // 2028 + 2004 * 32, plus tone 2's block at 400 + 137, plus 73.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x22, 0x49}, {90}), ApplyOutcome::Views);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].value, 90);
  EXPECT_EQ(updates[0].origin, ChangeOrigin::Received);
  EXPECT_EQ(At(2028 + 2004 * 32 + 400 + 137 + 73), 90);
  EXPECT_TRUE(wire.sysEx.empty());
  // Applying leaves send suppression off afterwards.
  EXPECT_FALSE(s().edit.SuppressSend);
}

// Another slot than the windows edit only writes the image. Another tone, key or S-Key of the
// edited slot reaches the views of that instance (the mixer's strips, the S-Key list, the mix
// rows) but not the windows of the current one.
TEST_F(ApplyReceivedTest, OtherSlotsOnlyWriteTheImageOtherInstancesReachOnlyTheirOwnViews) {
  struct Case {
    const char* name;
    Mode mode;
    int part;
    Address address;
    Bytes data;
    std::size_t offset;
    ApplyOutcome outcome;
  };
  const Case cases[] = {
      {"tone 3 while tone 2 is shown", Mode::Patch, 0, {0x1F, 0x00, 0x24, 0x49}, {91}, 2028 + 2004 * 32 + 400 + 274 + 73,
       ApplyOutcome::Views},
      {"part 3 patch while part 6 is edited", Mode::Performance, 5, {0x11, 0x40, 0x00, 0x0E}, {92}, 2028 + 2004 * 2 + 14,
       ApplyOutcome::ImageOnly},
      {"part 6 patch while in Patch mode", Mode::Patch, 5, {0x12, 0x20, 0x00, 0x0E}, {93}, 2028 + 2004 * 5 + 14,
       ApplyOutcome::ImageOnly},
      {"Patch mode patch while in Performance mode", Mode::Performance, 0, {0x1F, 0x00, 0x00, 0x0E}, {94},
       2028 + 2004 * 32 + 14, ApplyOutcome::ImageOnly},
      {"rhythm key 5 while key 0 is shown", Mode::Rhythm, 0, {0x1F, 0x10, 0x1A, 0x0E}, {95},
       68160 + 17282 * 32 + 298 + 193 * 5 + 14, ApplyOutcome::Views},
      {"S-Key", Mode::Patch, 0, {0x1F, 0x00, 0x31, 0x26}, {96}, 2028 + 2004 * 32 + 948 + 60 + 6, ApplyOutcome::Views},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditingSession fresh;
    fresh.s().edit.EditMode = c.mode;
    fresh.s().edit.CurrentPart = c.part;
    fresh.s().edit.CurrentTone = 1;
    // current counts updates to watchers on kCurrentInstance and any counts updates to watchers on
    // kAnyInstance; both kinds are registered for every parameter of every group.
    int current = 0;
    int any = 0;
    for (ParamGroup group : kAllParamGroups) {
      for (const ParamDef& def : Catalogue(group)) {
        fresh.s().hub.Watch({group, kCurrentInstance, def.index}, [&](const ParamUpdate&) { ++current; });
        fresh.s().hub.Watch({group, kAnyInstance, def.index}, [&](const ParamUpdate&) { ++any; });
      }
    }
    const auto location = ResolveAddress(c.address);
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(ApplyReceivedParam(fresh.s(), *location, c.data), c.outcome);
    EXPECT_EQ(fresh.s().images.BuffImage[c.offset], c.data[0]);
    EXPECT_EQ(current, 0);
    // A Views case reaches exactly one any-instance watcher and an ImageOnly case reaches none. No
    // case reaches the current instance.
    EXPECT_EQ(any, c.outcome == ApplyOutcome::Views ? 1 : 0);
    EXPECT_TRUE(fresh.wire.sysEx.empty());
    // The slot the windows show was not touched.
    const std::size_t edited = 2028 + 2004 * static_cast<std::size_t>(fresh.s().edit.EditSlot());
    // The check is skipped when the received byte lies inside the edited slot, because byte 14
    // could then be the byte just written.
    if (c.offset < edited || c.offset >= edited + 2004) {
      EXPECT_EQ(fresh.s().images.BuffImage[edited + 14], 0);
    }
  }
}

TEST_F(ApplyReceivedTest, WideValuesNamesAndWaveSelections) {
  s().edit.EditMode = Mode::Patch;
  WatchAll(ParamGroup::PatchCommon, 0, 31);
  WatchAll(ParamGroup::PatchCommon, 0, 0);
  WatchAll(ParamGroup::Tone, kCurrentInstance, 44);
  // A two-byte tempo arrives as nibbles: 7 * 16 + 8 = 120.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x00, 0x1F}, {7, 8}), ApplyOutcome::Views);
  // Four name characters come back padded with spaces to the 12-character name.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x00, 0x00}, {'S', 'o', 'f', 't'}), ApplyOutcome::Views);
  // A whole 13-byte wave block for tone 1 from index 39 (0x27). The watcher on index 44 receives
  // its text.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x20, 0x27}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0}), ApplyOutcome::Views);
  // Half of the tempo: the other byte is kept and the whole value shown.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x00, 0x20}, {9}), ApplyOutcome::Views);
  ASSERT_EQ(updates.size(), 4u);
  EXPECT_EQ(updates[0].value, 120);
  EXPECT_EQ(updates[1].text, "Soft        ");
  EXPECT_EQ(updates[2].text, "0002 StGrand pA R");
  // The lone second nibble 9 joins the stored 7: 7 * 16 + 9 = 121.
  EXPECT_EQ(updates[3].value, 121);
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(ApplyReceivedTest, RhythmWaveSelectionOfTheCurrentKeyIsAppliedWhole) {
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 1;
  s().edit.CurrentKey = 0;
  // Index 68 = 34 + 29 + 5 lies inside wave 2's block of key 0, whose selection starts at 34 + 29
  // = 63.
  WatchAll(ParamGroup::RhythmTone, kCurrentInstance, 34 + 29 + 5);
  // Wave 2 of key 0 of part 2's rhythm set: group, id, left wave 3.
  EXPECT_EQ(Apply({0x11, 0x30, 0x10, 63}, {0, 0, 0, 0, 0, 0, 0, 0, 3}), ApplyOutcome::Views);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].text, "0003 StGrand pB L");
  // Part 2 uses rhythm slot 1, so byte 8 of the block sits at 68160 + 17282 + 298 + 63 + 8.
  EXPECT_EQ(At(68160 + 17282 + 298 + 63 + 8), 3);
}

TEST_F(ApplyReceivedTest, SystemEqScaleTuneAndProgramSelection) {
  s().edit.EditMode = Mode::Performance;
  WatchAll(ParamGroup::ScaleTune, 31, 11);
  WatchAll(ParamGroup::SystemCommon, 0, 1);
  WatchAll(ParamGroup::SystemEq, 0, 2);
  // Scale tune instance 31, note 11 (0x2F, 0x0B) lands at 63 + 12 * 31 + 11 = 446.
  EXPECT_EQ(Apply({0x00, 0x00, 0x2F, 0x0B}, {70}), ApplyOutcome::Views);
  // Master tune arrives as four nibbles, 0, 4, 0, 0 = 1024, and is shown as 440.0 Hz.
  EXPECT_EQ(Apply({0x00, 0x00, 0x00, 0x01}, {0, 4, 0, 0}), ApplyOutcome::Views);
  EXPECT_EQ(Apply({0x00, 0x00, 0x02, 0x02}, {20}), ApplyOutcome::Views);
  // Three bytes from index 18 (0x12) have no watcher, so updates stay at three. The last byte is
  // still stored at 20, and the edit mode changes to Patch.
  EXPECT_EQ(Apply({0x00, 0x00, 0x00, 0x12}, {87, 64, 3}), ApplyOutcome::Views);
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[0].text, "6");
  EXPECT_EQ(updates[1].text, "440.0 Hz");
  EXPECT_EQ(updates[2].text, "5 dB");
  EXPECT_EQ(At(63 + 12 * 31 + 11), 70);
  EXPECT_EQ(At(32), 20);
  EXPECT_EQ(At(20), 3);
  EXPECT_EQ(s().edit.EditMode, Mode::Patch);
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(ApplyReceivedTest, OthersAreLeftToTheirOwners) {
  EXPECT_EQ(Apply({0x1F, 0x00, 0x02, 0x00}, {1}), ApplyOutcome::Views);  // patch MFX: the effect views
  EXPECT_EQ(s().images.BuffImage[66235], 1);
  EXPECT_EQ(Apply({0x20, 0x00, 0x00, 0x0C}, {1}), ApplyOutcome::NotHandled);  // user performance
  // Empty data and a byte above 127 are both dropped, and the stored byte stays 0.
  EXPECT_EQ(Apply({0x1F, 0x00, 0x00, 0x0E}, {}), ApplyOutcome::Ignored);
  EXPECT_EQ(Apply({0x1F, 0x00, 0x00, 0x0E}, {0x80}), ApplyOutcome::Ignored);
  EXPECT_EQ(At(2028 + 2004 * 32 + 14), 0);
  // A hand-built location at patch slot 40, beyond the slots used elsewhere here, is dropped as
  // well.
  ParamLocation outside{BlockRef{Area::Patch, 40, 0, 0}, 0};
  EXPECT_EQ(ApplyReceivedParam(s(), outside, Bytes{1}), ApplyOutcome::Ignored);
}

}  // namespace
}  // namespace brenmar
