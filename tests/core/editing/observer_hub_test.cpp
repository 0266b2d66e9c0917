/*
 * Tests for the observer hub, run through the editing session fixture. Views register watches by
 * group, instance and index, and the set-functions of the change and system operations deliver a
 * ParamUpdate to each matching watch. The tests cover how the current and any instances resolve,
 * which origin and source an update carries, and unwatching from inside a callback or through
 * WatchHandle. They also cover the structure hook, status texts and block refreshes. Each test
 * drives s(), the fixture's session, in Patch mode.
 */
#include "core/editing/observer_hub.h"

#include <gtest/gtest.h>

#include "core/editing/change_ops.h"
#include "core/editing/system_ops.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

class ObserverHubTest : public testing::Test, public EditingSession {
 protected:
  // Patch mode is the mode the structure test expects back in StructureChange.mode.
  void SetUp() override { s().edit.EditMode = Mode::Patch; }
};

TEST_F(ObserverHubTest, ToneWindowsFollowOnlyTheCurrentTone) {
  std::vector<ParamUpdate> current, tone2, any;
  // kCurrentInstance follows edit.CurrentTone, so with tone 0 current only the second edit reaches
  // it. The any-instance watch sees both index-73 edits, 2 in all, and the index-74 edit reaches
  // no watch.
  s().hub.Watch({ParamGroup::Tone, kCurrentInstance, 73}, [&](const ParamUpdate& u) { current.push_back(u); });
  s().hub.Watch({ParamGroup::Tone, 2, 73}, [&](const ParamUpdate& u) { tone2.push_back(u); });
  s().hub.Watch({ParamGroup::Tone, kAnyInstance, 73}, [&](const ParamUpdate& u) { any.push_back(u); });
  s().edit.CurrentTone = 0;
  SetToneParam(s(), 2, 73, 64);  // e.g. from the mixer
  SetToneParam(s(), 0, 73, 65);
  SetToneParam(s(), 0, 74, 64);  // nobody shows it
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(current[0].instance, 0);
  EXPECT_EQ(current[0].value, 65);
  EXPECT_EQ(current[0].text, "65");
  ASSERT_EQ(tone2.size(), 1u);
  EXPECT_EQ(tone2[0].value, 64);
  EXPECT_EQ(any.size(), 2u);
}

TEST_F(ObserverHubTest, EveryChangeCarriesItsOriginAndTheControlThatMadeIt) {
  std::vector<std::pair<ChangeOrigin, const void*>> seen;
  s().hub.Watch({ParamGroup::PatchCommon, 0, 14},
                [&](const ParamUpdate& u) { seen.emplace_back(u.origin, u.source); });
  const int control = 0;
  SetParam(s(), {ParamGroup::PatchCommon, 0, 14}, 100, ChangeOrigin::User, &control);
  {
    // Inside this scope a user edit is reported with origin Fill and no source, as the second
    // expected pair shows.
    SuppressSendScope filling(s().edit);
    SetPatchCommonParam(s(), 14, 101);  // a user change while views are filled counts as a fill
  }
  SetParam(s(), {ParamGroup::PatchCommon, 0, 14}, 102, ChangeOrigin::Received);
  using P = std::pair<ChangeOrigin, const void*>;
  EXPECT_EQ(seen, (std::vector<P>{{ChangeOrigin::User, &control}, {ChangeOrigin::Fill, nullptr},
                                  {ChangeOrigin::Received, nullptr}}));
  ParamUpdate update;
  update.source = &control;
  // Moves is false for the control that made the change and true for any other object, here the
  // address of seen.
  EXPECT_FALSE(update.Moves(&control));
  EXPECT_TRUE(update.Moves(&seen));
}

TEST_F(ObserverHubTest, UnwatchingStopsUpdatesAlsoFromInsideAnObserver) {
  int calls = 0;
  ObserverHub::Id self = 0;
  // The callback unwatches its own id while the hub is delivering to it, so it counts only the
  // first of the two changes.
  self = s().hub.Watch({ParamGroup::SystemCommon, 0, 6}, [&](const ParamUpdate&) {
    ++calls;
    s().hub.Unwatch(self);
  });
  int other = 0;
  {
    // The handle unwatches when the scope ends, so the later change reaches no one and the watch
    // count drops to 0.
    WatchHandle handle(s().hub, s().hub.Watch({ParamGroup::SystemCommon, 0, 6}, [&](const ParamUpdate&) { ++other; }));
    EXPECT_EQ(s().hub.WatchCount(), 2u);
    SetSystemCommon(s(), 6, 1);
  }
  SetSystemCommon(s(), 6, 2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(other, 1);
  EXPECT_EQ(s().hub.WatchCount(), 0u);
  EXPECT_FALSE(s().hub.HasWatchers(ParamGroup::SystemCommon));
}

TEST_F(ObserverHubTest, MixerFollowsEveryToneAndTheFourWaves) {
  // The mixer watches like any view: a fixed instance per tone, the current key per wave.
  std::vector<std::pair<int, int>> tones, waves;
  std::vector<WatchHandle> handles;
  for (int t = 0; t < 4; ++t) {
    handles.emplace_back(s().hub, s().hub.Watch({ParamGroup::Tone, t, 0}, [&, t](const ParamUpdate& u) {
      tones.push_back({t, u.value});
    }));
  }
  for (int w = 0; w < 4; ++w) {
    // Index 57 + 29 * w is the level of wave w + 1. The edit at 57 + 58 is w = 2 on current key 4,
    // so waves holds {2, 80}, while index 58 and key 5 match no watch.
    handles.emplace_back(s().hub, s().hub.Watch({ParamGroup::RhythmTone, kCurrentInstance, 57 + 29 * w},
                                                [&, w](const ParamUpdate& u) { waves.push_back({w, u.value}); }));
  }
  s().edit.CurrentTone = 1;
  s().edit.CurrentKey = 4;
  SetToneParam(s(), 3, 0, 90);
  SetToneParam(s(), 3, 1, 70);  // another parameter
  SetRhythmWaveParam(s(), 4, 57 + 58, 80);
  SetRhythmWaveParam(s(), 4, 57 + 1, 81);  // not the mixer's parameter
  SetRhythmWaveParam(s(), 5, 57, 82);      // another key
  EXPECT_EQ(tones, (std::vector<std::pair<int, int>>{{3, 90}}));
  EXPECT_EQ(waves, (std::vector<std::pair<int, int>>{{2, 80}}));
}

TEST_F(ObserverHubTest, StructureChangesReachTheHook) {
  std::vector<StructureChange> changes;
  s().hub.onStructure = [&](const StructureChange& c) { changes.push_back(c); };
  // Changes at PatchCommon index 13 reach onStructure. showWindows is true for this user edit and
  // false for the filled one, and index 14 produces no structure change.
  SetPatchCommonParam(s(), 13, 1);
  {
    SuppressSendScope filling(s().edit);
    SetPatchCommonParam(s(), 13, 0);
  }
  SetPatchCommonParam(s(), 14, 1);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].value, 1);
  EXPECT_TRUE(changes[0].showWindows);
  EXPECT_EQ(changes[0].mode, Mode::Patch);
  EXPECT_EQ(changes[1].value, 0);
  EXPECT_FALSE(changes[1].showWindows);
}

TEST_F(ObserverHubTest, StatusTextsAndBlockRefreshes) {
  std::vector<std::string> texts;
  std::vector<BlockRefresh> blocks;
  s().hub.WatchStatus([&](const std::string& t) { texts.push_back(t); });
  s().hub.WatchBlocks(ParamGroup::Tone, [&](const BlockRefresh& r) { blocks.push_back(r); });
  s().hub.ShowStatus("Done");
  // The block watch is on Tone only, so the Tmt refresh is dropped; slot and instance come
  // straight from the notified triple.
  s().hub.NotifyBlock({ParamGroup::Tone, 3, 2});
  s().hub.NotifyBlock({ParamGroup::Tmt, 3, 0});
  EXPECT_EQ(texts, (std::vector<std::string>{"Done"}));
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].slot, 3);
  EXPECT_EQ(blocks[0].instance, 2);
}

TEST_F(ObserverHubTest, NoWindowNoWorkButTheEditStillHappens) {
  EXPECT_EQ(s().hub.WatchCount(), 0u);
  // With no watches the edit is still sent as one SysEx message and written into the buffer image.
  SetToneParam(s(), 0, 0, 100);
  EXPECT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(s().images.BuffImage[2028 + 2004 * 32 + 400], 100);
}

}  // namespace
}  // namespace brenmar
