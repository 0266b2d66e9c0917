/*
 * Checks the refresh and program-selection functions against an editing session. Each test sets
 * the edit mode and the current tone, part or key, writes bytes into the memory images with Put,
 * and registers watchers on the session hub. It then calls a Refresh function or
 * ShowSelectedProgram and checks three things: which watchers fired and with what values, whether
 * the buffer image changed, and whether any SysEx reached the fixture's wire. ClassifyProgram is
 * checked separately against a table of MSB, LSB and program-change triples.
 */
#include "core/editing/refresh.h"

#include <gtest/gtest.h>

#include "core/editing/change_ops.h"
#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// Combines gtest with EditingSession, which supplies s() and the wire whose sysEx list records
// what was sent.
class RefreshTest : public testing::Test, public EditingSession {
 protected:
  // Counts the updates of one watched parameter and keeps the last one.
  struct Probe {
    int calls = 0;
    ParamUpdate last;
  };
  // Registers a hub callback for one parameter address and returns its counter. The Probe is
  // heap-allocated and owned by probes_, so its address stays fixed when the vector grows; the
  // lambda holds only that raw pointer.
  Probe& WatchParam(ParamGroup group, int instance, int index) {
    probes_.push_back(std::make_unique<Probe>());
    Probe* probe = probes_.back().get();
    // The watch key is group, instance and parameter index; tests pass kCurrentInstance to follow
    // whichever instance the editor is on rather than a fixed one.
    s().hub.Watch({group, instance, index}, [probe](const ParamUpdate& u) {
      ++probe->calls;
      probe->last = u;
    });
    return *probe;
  }
  // Writes bytes straight into the images at an offset inside one block (area, slot, block kind,
  // repeat index), with no watcher call and nothing sent.
  void Put(Area area, int slot, int block, int index, int offset, Bytes bytes) {
    PutBlockBytes(s().images, BlockRef{area, slot, block, index}, offset, bytes);
  }

 private:
  // Keeps every probe alive until the fixture is destroyed, after the test body and its hub
  // callbacks have finished.
  std::vector<std::unique_ptr<Probe>> probes_;
};

// Slot 32 is the patch-mode slot here. Refreshing tone 3 gives the tone-3 watcher its own byte
// (33), while the current-instance watcher is refilled from current tone 1 (99) and marked as a
// Fill.
TEST_F(RefreshTest, ToneBlockRefillsTheCurrentToneAndSendsNothing) {
  s().edit.EditMode = Mode::Patch;
  s().edit.CurrentTone = 1;
  Put(Area::Patch, 32, kBlockRepeat32, 1, 73, {99});
  Put(Area::Patch, 32, kBlockRepeat32, 3, 73, {33});
  Probe& cutoff = WatchParam(ParamGroup::Tone, kCurrentInstance, 73);
  Probe& tone4 = WatchParam(ParamGroup::Tone, 3, 73);
  // Snapshot taken before the refresh, so the final check shows that a refresh only reads the
  // buffer image.
  const Bytes before = s().images.BuffImage;
  RefreshTone(s(), 32, 3);
  EXPECT_EQ(tone4.calls, 1);
  EXPECT_EQ(tone4.last.value, 33);
  // Without a tone overview that takes the tone, the windows stay on the current tone.
  EXPECT_EQ(s().edit.CurrentTone, 1);
  EXPECT_EQ(cutoff.calls, 1);
  EXPECT_EQ(cutoff.last.value, 99);
  EXPECT_EQ(cutoff.last.origin, ChangeOrigin::Fill);
  EXPECT_TRUE(wire.sysEx.empty());
  EXPECT_EQ(s().images.BuffImage, before);
  // The refresh must leave SuppressSend as it found it, so that edits made after the fill are
  // still sent.
  EXPECT_FALSE(s().edit.SuppressSend);
}

TEST_F(RefreshTest, AToneOverviewMakesTheArrivedToneCurrent) {
  s().edit.EditMode = Mode::Patch;
  // This block listener plays the tone overview: it switches CurrentTone to the refreshed
  // instance. The level watcher then sees 77, the byte written only for tone 2, so the parameter
  // refill runs after this listener.
  s().hub.WatchBlocks(ParamGroup::Tone, [&](const BlockRefresh& r) { s().edit.CurrentTone = r.instance; });
  Put(Area::Patch, 32, kBlockRepeat32, 2, 0, {77});
  Probe& level = WatchParam(ParamGroup::Tone, kCurrentInstance, 0);
  RefreshTone(s(), 32, 2);
  EXPECT_EQ(s().edit.CurrentTone, 2);
  EXPECT_EQ(level.last.value, 77);
}

// In Performance mode with part 3 being edited, refreshing slot 5 reaches only the block listener,
// while slot 3 also refills its parameter watchers.
TEST_F(RefreshTest, RefreshTouchesOnlyRegisteredWindowsOfTheEditedSlot) {
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 3;
  std::vector<int> listed;
  s().hub.WatchBlocks(ParamGroup::PatchCommon, [&](const BlockRefresh& r) { listed.push_back(r.slot); });
  Probe& level = WatchParam(ParamGroup::PatchCommon, 0, 14);
  Probe& name = WatchParam(ParamGroup::PatchCommon, 0, 0);
  // Twelve name characters, two zero bytes at offsets 12 and 13, then 100 at offset 14, the byte
  // the level watcher reads.
  Put(Area::Patch, 3, kBlockCommon, 0, 0, {'P', 'i', 'a', 'n', 'o', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 100});
  RefreshPatchCommon(s(), 5);  // another part: only the part list hears of it
  EXPECT_EQ(level.calls, 0);
  RefreshPatchCommon(s(), 3);
  // Both refreshes reach the part list, in call order, whatever part is being edited.
  EXPECT_EQ(listed, (std::vector<int>{5, 3}));
  EXPECT_EQ(level.calls, 1);
  EXPECT_EQ(level.last.value, 100);
  // The name comes back with its trailing spaces, all 12 characters.
  EXPECT_EQ(name.last.text, "Piano       ");
  EXPECT_TRUE(wire.sysEx.empty());
}

// In Rhythm mode with key 10 current, a block for key 11 only tells the row listener; its
// parameter watchers stay silent until key 10 itself is refreshed.
TEST_F(RefreshTest, RhythmToneOfAnotherKeyOnlyRenamesItsRow) {
  s().edit.EditMode = Mode::Rhythm;
  s().edit.CurrentKey = 10;
  std::vector<int> renamed;
  s().hub.WatchBlocks(ParamGroup::RhythmTone, [&](const BlockRefresh& r) { renamed.push_back(r.instance); });
  Probe& level = WatchParam(ParamGroup::RhythmTone, kCurrentInstance, 14);
  Probe& wave = WatchParam(ParamGroup::RhythmTone, kCurrentInstance, 39);
  RefreshRhythmTone(s(), 32, 11);
  EXPECT_EQ(renamed, (std::vector<int>{11}));
  EXPECT_EQ(level.calls, 0);
  RefreshRhythmTone(s(), 32, 10);
  EXPECT_EQ(level.calls, 1);
  EXPECT_EQ(wave.last.text, "--------------");
  // Patch mode: rhythm tone blocks do nothing.
  s().edit.EditMode = Mode::Patch;
  // Patch mode ignores rhythm tone blocks, so the list still holds just 11 and 10.
  RefreshRhythmTone(s(), 32, 10);
  EXPECT_EQ(renamed.size(), 2u);
}

// The S-Key watcher follows CurrentSKey only: key 5 changes nothing, key 4 refills it.
TEST_F(RefreshTest, SKeyOfAnotherKeyRefreshesNothing) {
  s().edit.EditMode = Mode::Patch;
  s().edit.CurrentSKey = 4;
  Probe& mute = WatchParam(ParamGroup::SKey, kCurrentInstance, 5);
  RefreshSKey(s(), 32, 5);
  EXPECT_EQ(mute.calls, 0);
  RefreshSKey(s(), 32, 4);
  EXPECT_EQ(mute.calls, 1);
  EXPECT_EQ(mute.last.text, "OFF");
}

// Rhythm common is shown only in Rhythm mode. The two bytes 7 and 8 read back as 120, which
// matches a high and a low nibble (7 × 16 + 8).
TEST_F(RefreshTest, RhythmCommonIsNotShownInPatchMode) {
  Probe& tempo = WatchParam(ParamGroup::RhythmCommon, 0, 14);
  Put(Area::Rhythm, 32, kBlockCommon, 0, 14, {7, 8});
  s().edit.EditMode = Mode::Patch;
  RefreshRhythmCommon(s(), 32);
  EXPECT_EQ(tempo.calls, 0);
  s().edit.EditMode = Mode::Rhythm;
  RefreshRhythmCommon(s(), 32);
  EXPECT_EQ(tempo.last.value, 120);
  EXPECT_EQ(tempo.last.text, "120");
}

// One row of the classification table: MSB, LSB and program change in; kind, bank label, group,
// index and number text expected.
struct SelectCase {
  int msb, lsb, pc;
  SelectedProgram::Kind kind;
  const char* label;
  int group;
  int index;
  const char* number;
};

TEST_F(RefreshTest, ShowSelectedProgramClassifies) {
  using K = SelectedProgram::Kind;
  // The number text is the bank label, a colon, and index + 1 padded to three digits: USER with pc
  // 5 gives "USER:006". A known MSB with an unknown LSB keeps its kind and index but has an empty
  // label and group 0. MSB 50 gives None.
  const SelectCase cases[] = {
      {121, 0, 17, K::Patch, "GM-1", 8, 40, "GM-1:041"},   {121, 0, 60, K::Patch, "GM-2", 9, 128, "GM-2:129"},
      {121, 3, 127, K::Patch, "GM-2", 9, 255, "GM-2:256"}, {120, 0, 25, K::Rhythm, "GM-R", 8, 4, "GM-R:005"},
      {120, 0, 9, K::Rhythm, "GM-R", 8, 0, "GM-R:001"},    {87, 64, 0, K::Patch, "PR-A", 1, 0, "PR-A:001"},
      {87, 0, 5, K::Patch, "USER", 0, 5, "USER:006"},      {87, 35, 3, K::Patch, "CD-D", 13, 3, "CD-D:004"},
      {86, 70, 1, K::Rhythm, "PR-G", 7, 1, "PR-G:002"},    {87, 12, 3, K::Patch, "", 0, 3, ":004"},
      {88, 4, 2, K::Rhythm, "", 0, 2, ":003"},             {91, 0, 7, K::Patch, "", 0, 7, ":008"},
      {50, 0, 0, K::None, "", 0, 0, ""},
  };
  // SCOPED_TRACE adds the failing MSB/LSB/PC triple to each failure message.
  for (const SelectCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.msb) + "/" + std::to_string(c.lsb) + "/" + std::to_string(c.pc));
    const SelectedProgram sel = ClassifyProgram(s(), c.msb, c.lsb, c.pc);
    EXPECT_EQ(sel.kind, c.kind);
    EXPECT_EQ(sel.bankLabel, c.label);
    EXPECT_EQ(sel.group, c.group);
    EXPECT_EQ(sel.index, c.index);
    EXPECT_EQ(sel.numberText, c.number);
  }
}

// The selectView callback stands in for the shell: it records each requested mode and applies it.
// A patch selection made in Rhythm mode switches the view to Patch, notifies onProgramSelected,
// sets buffer byte 0 to 1, stores the triple at bytes 18 to 20, and sends only the triple.
TEST_F(RefreshTest, ShowSelectedProgramSwitchesViewStoresAndSends) {
  s().edit.EditMode = Mode::Rhythm;
  std::vector<Mode> views;
  s().hub.selectView = [&](Mode m) {
    views.push_back(m);
    s().edit.EditMode = m;
  };
  std::vector<std::string> shown;
  s().hub.onProgramSelected = [&](const SelectedProgram& p) { shown.push_back(p.numberText); };
  ShowSelectedProgram(s(), 87, 64, 0);
  EXPECT_EQ(views, (std::vector<Mode>{Mode::Patch}));
  EXPECT_EQ(shown, (std::vector<std::string>{"PR-A:001"}));
  const Bytes& image = s().images.BuffImage;
  EXPECT_EQ(image[0], 1);
  EXPECT_EQ((Bytes{image[18], image[19], image[20]}), (Bytes{87, 64, 0}));
  ASSERT_EQ(wire.sysEx.size(), 1u);  // the sound mode is stored, not sent
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x00, 0x00, 0x00, 0x12}));
  EXPECT_EQ(DataOf(wire.sysEx[0]), (Bytes{87, 64, 0}));
  // Unknown MSB: no view change, but stored and sent all the same.
  ShowSelectedProgram(s(), 50, 1, 2);
  EXPECT_EQ(views.size(), 1u);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(wire.sysEx.size(), 2u);
  // While filling: stored, not sent.
  {
    // SuppressSendScope suppresses sending for as long as it lives. The view still switches to
    // Rhythm and the image still takes 86/65/1, but no SysEx is added.
    SuppressSendScope filling(s().edit);
    ShowSelectedProgram(s(), 86, 65, 1);
  }
  EXPECT_EQ(views.back(), Mode::Rhythm);
  EXPECT_EQ((Bytes{image[18], image[19], image[20]}), (Bytes{86, 65, 1}));
  EXPECT_EQ(wire.sysEx.size(), 2u);
}

// With no selectView callback, ShowSelectedProgram changes EditMode itself. MSB 128 returns None
// without sending, so only the first call's message is on the wire.
TEST_F(RefreshTest, ShowSelectedProgramWithoutAShellSetsTheModeItself) {
  s().edit.EditMode = Mode::Performance;
  ShowSelectedProgram(s(), 120, 0, 56);
  EXPECT_EQ(s().edit.EditMode, Mode::Rhythm);
  EXPECT_EQ(ShowSelectedProgram(s(), 128, 0, 0).kind, SelectedProgram::Kind::None);  // not a MIDI byte
  EXPECT_EQ(wire.sysEx.size(), 1u);
}

}  // namespace
}  // namespace brenmar
