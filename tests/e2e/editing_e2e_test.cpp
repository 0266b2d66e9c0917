// Received data reaching the windows: single changes through the change operations, whole
// blocks through the view refresh, and never anything sent back.
#include <gtest/gtest.h>

#include "core/editing/observer_hub.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

constexpr int kCutoff = 73;  // a tone parameter shown by the TVF window

struct Watched {
  std::vector<ParamUpdate> updates;
};

ObserverHub::Id WatchTone(Session& session, int instance, int index, Watched& watched) {
  return session.hub.Watch(ParamKey{ParamGroup::Tone, instance, index},
                           [&watched](const ParamUpdate& update) { watched.updates.push_back(update); });
}

// The windows of the current tone follow only that tone; a view of another tone (the mixer's
// strip) follows its own.
TEST(ReceivedChange, ThePanelMovesTheViewsOfTheToneItChanged) {
  InstrumentRig rig;
  rig.session.edit.EditMode = Mode::Patch;
  rig.session.edit.CurrentTone = 1;
  Watched current, other;
  WatchTone(rig.session, kCurrentInstance, kCutoff, current);
  WatchTone(rig.session, 2, kCutoff, other);

  const Byte value[] = {100};
  rig.instrument.PanelEdit(ParamAddress({Area::Patch, kPatchModeSlot, kBlockRepeat32, 1}, kCutoff), value);
  rig.instrument.PanelEdit(ParamAddress({Area::Patch, kPatchModeSlot, kBlockRepeat32, 2}, kCutoff), value);
  rig.Run();

  ASSERT_EQ(current.updates.size(), 1u);
  EXPECT_EQ(current.updates[0].value, 100);
  EXPECT_EQ(current.updates[0].instance, 1);
  ASSERT_EQ(other.updates.size(), 1u) << "the view of tone 3 follows tone 3";
  EXPECT_EQ(other.updates[0].instance, 2);
  for (int tone : {1, 2}) {
    EXPECT_EQ(GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockRepeat32, tone}, kCutoff, 1),
              Bytes{100});
  }
  EXPECT_EQ(rig.session.link.SentLog().Size(), 0u) << "a received change was echoed";
  EXPECT_FALSE(rig.session.edit.SuppressSend);
}

TEST(ReceivedChange, AnotherPartsPatchChangesOnlyTheImage) {
  InstrumentRig rig;
  rig.session.edit.EditMode = Mode::Performance;
  rig.session.edit.CurrentPart = 1;  // part 2 selected
  Watched watched;
  WatchTone(rig.session, kAnyInstance, kCutoff, watched);
  const BlockRef part5Tone{Area::Patch, 4, kBlockRepeat32, 0};
  const Byte value[] = {55};
  rig.instrument.PanelEdit(ParamAddress(part5Tone, kCutoff), value);
  rig.Run();
  EXPECT_EQ(GetBlockBytes(rig.session.images, part5Tone, kCutoff, 1), Bytes{55});
  EXPECT_TRUE(watched.updates.empty());
  EXPECT_EQ(rig.session.link.SentLog().Size(), 0u);
}

TEST(ReceivedBlock, AFetchedToneRefillsItsWindowWithoutSending) {
  InstrumentRig rig;
  rig.instrument.FillRandom(7);
  rig.session.edit.EditMode = Mode::Patch;
  rig.session.edit.CurrentTone = 0;
  Watched watched;
  WatchTone(rig.session, kCurrentInstance, kCutoff, watched);
  const BlockRef tone0{Area::Patch, kPatchModeSlot, kBlockRepeat32, 0};
  const Byte fourTones[] = {0};  // structure "4-TONES": the chain goes on to the tones
  rig.instrument.Write(ParamAddress({Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 13), fourTones);
  rig.engine.chain.Start(ChainMode::ModePatch, {Area::Patch, kPatchModeSlot, kBlockCommon, 0});
  rig.Run();
  const Bytes expected = rig.instrument.Read(ParamAddress(tone0, kCutoff), 1);
  ASSERT_EQ(GetBlockBytes(rig.session.images, tone0, kCutoff, 1), expected);
  ASSERT_FALSE(watched.updates.empty());
  EXPECT_EQ(watched.updates.back().value, expected[0]);
  // Only requests went out: filling the window sent no data set.
  for (const Bytes& frame : rig.session.link.SentLog().Frames()) EXPECT_EQ(frame[5], kCommandRQ1);
}

}  // namespace
}  // namespace brenmar::testing
