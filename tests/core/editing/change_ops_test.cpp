/*
 * Tests the edit operations. Each Set* call, or ChangeParam with a target, checks the value
 * against its parameter. It then stores the encoded bytes in the buffer image at the slot that the
 * mode and part select, and sends one SysEx frame carrying the same bytes at the matching address.
 * Parameters wider than one byte are encoded as 4-bit nibbles, and address bytes carry into the
 * next byte past 127. The mode decides whether a frame goes out, a SuppressSendScope keeps changes
 * local, and bad values, indexes, tones, keys or S-Keys change nothing. Audition calls send note
 * messages on the channel chosen for the mode.
 */
#include "core/editing/change_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/editing/param_paths.h"
#include "core/editing/system_ops.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// One edit: where it lands in BuffImage and what goes on the wire.
struct EditCase {
  const char* name;
  Mode mode;
  int part;
  // Performs the edit on a fresh session and returns whether it was accepted.
  std::function<bool(Session&)> edit;
  // Where the first data byte must appear in BuffImage.
  std::size_t imageOffset;
  Address address;
  // The bytes expected both in the image and in the frame.
  Bytes data;
};

// Patch slots start at 2028 in BuffImage, 2004 bytes apart, with slot 32 holding the Patch mode
// patch; e.g. PatchSlot(5) = 2028 + 10020 = 12048.
constexpr std::size_t kPatch = 2028;
constexpr std::size_t kPatchSize = 2004;
// Rhythm sets start at 68160, 17282 bytes apart. Slot 32 is the set edited in Rhythm mode and the
// temporary set edited from Patch mode.
constexpr std::size_t kRhythm = 68160;
constexpr std::size_t kRhythmSize = 17282;

std::size_t PatchSlot(int slot) { return kPatch + kPatchSize * static_cast<std::size_t>(slot); }
std::size_t RhythmSlot(int slot) { return kRhythm + kRhythmSize * static_cast<std::size_t>(slot); }

// Tests that need an image untouched by earlier cases build a fresh EditingSession per case.
class ChangeOpsTest : public testing::Test, public EditingSession {};

TEST_F(ChangeOpsTest, EachGroupLandsAtItsOffsetAndAddress) {
  // Wide values go out as nibbles, e.g. 130 as 8, 2 and 300 as 0, 1, 2, 12. Tone t's block address
  // is 0x20 + 2t and key k's is 0x10 + 2k, and an address byte past 127 carries. So key 56 gives
  // 0x11, 0x00, and key 87 with index 192 gives 0x11, 0x3F, 0x40.
  const EditCase cases[] = {
      {"tone 2 cutoff, Patch mode", Mode::Patch, 0, [](Session& s) { return SetToneParam(s, 1, 73, 90); },
       PatchSlot(32) + 400 + 137 + 73, {0x1F, 0x00, 0x22, 0x49}, {90}},
      {"tone 3 of part 6, Performance mode", Mode::Performance, 5,
       [](Session& s) { return SetToneParam(s, 2, 0, 100); }, PatchSlot(5) + 400 + 274, {0x12, 0x20, 0x24, 0x00}, {100}},
      {"tone 3 of Patch mode, same edit", Mode::Patch, 5, [](Session& s) { return SetToneParam(s, 2, 0, 100); },
       PatchSlot(32) + 400 + 274, {0x1F, 0x00, 0x24, 0x00}, {100}},
      {"tone delay time, two bytes", Mode::Performance, 5, [](Session& s) { return SetToneParam(s, 2, 10, 130); },
       PatchSlot(5) + 400 + 274 + 10, {0x12, 0x20, 0x24, 0x0A}, {8, 2}},
      {"LFO 2 rate past 128 bytes of the tone", Mode::Patch, 0, [](Session& s) { return SetToneParam(s, 0, 124, 149); },
       PatchSlot(32) + 400 + 124, {0x1F, 0x00, 0x20, 0x7C}, {9, 5}},
      {"patch tempo, two bytes", Mode::Patch, 0, [](Session& s) { return SetPatchCommonParam(s, 31, 120); },
       PatchSlot(32) + 31, {0x1F, 0x00, 0x00, 0x1F}, {7, 8}},
      {"TMT of part 4", Mode::Performance, 3, [](Session& s) { return SetTmtParam(s, 6, 60); }, PatchSlot(3) + 359 + 6,
       {0x11, 0x60, 0x10, 0x06}, {60}},
      {"S-Key 5 dry send", Mode::Patch, 0, [](Session& s) { return SetSKeyParam(s, 5, 6, 100); },
       PatchSlot(32) + 948 + 60 + 6, {0x1F, 0x00, 0x31, 0x26}, {100}},
      {"S-Key 87 sample number", Mode::Patch, 0, [](Session& s) { return SetSKeyParam(s, 87, 0, 300); },
       PatchSlot(32) + 948 + 12 * 87, {0x1F, 0x00, 0x45, 0x60}, {0, 1, 2, 12}},
      {"rhythm common tempo of part 4", Mode::Performance, 3,
       [](Session& s) { return SetRhythmCommonParam(s, 14, 120); }, RhythmSlot(3) + 14, {0x11, 0x70, 0x00, 0x0E}, {7, 8}},
      {"rhythm tone key 56 carries into A2", Mode::Rhythm, 0,
       [](Session& s) { return SetRhythmToneParam(s, 56, 14, 100); }, RhythmSlot(32) + 298 + 193 * 56 + 14,
       {0x1F, 0x11, 0x00, 0x0E}, {100}},
      {"rhythm tone key 0 index 130", Mode::Rhythm, 0, [](Session& s) { return SetRhythmWaveParam(s, 0, 130, 300); },
       RhythmSlot(32) + 298 + 130, {0x1F, 0x10, 0x11, 0x02}, {0, 1, 2, 12}},
      {"rhythm tone edited in Patch mode goes to the temporary set", Mode::Patch, 7,
       [](Session& s) { return SetRhythmToneParam(s, 87, 192, 5); }, RhythmSlot(32) + 298 + 193 * 87 + 192,
       {0x1F, 0x11, 0x3F, 0x40}, {5}},
      {"rhythm tone of part 32", Mode::Performance, 31, [](Session& s) { return SetRhythmToneParam(s, 1, 14, 1); },
       RhythmSlot(31) + 298 + 193 + 14, {0x18, 0x70, 0x12, 0x0E}, {1}},
      {"master tune, four digits", Mode::Patch, 0, [](Session& s) { return SetSystemCommon(s, 1, 1024); }, 1,
       {0x00, 0x00, 0x00, 0x01}, {0, 4, 0, 0}},
      {"system tempo", Mode::Rhythm, 0, [](Session& s) { return SetSystemCommon(s, 22, 120); }, 22,
       {0x00, 0x00, 0x00, 0x16}, {7, 8}},
      {"EQ 2 low gain", Mode::Performance, 0, [](Session& s) { return SetSystemEq(s, 6, 20); }, 36,
       {0x00, 0x00, 0x02, 0x06}, {20}},
      {"scale tune part 3 note E", Mode::Performance, 0, [](Session& s) { return SetScaleTune(s, 2, 4, 70); }, 91,
       {0x00, 0x00, 0x12, 0x04}, {70}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditingSession fresh;
    fresh.s().edit.EditMode = c.mode;
    fresh.s().edit.CurrentPart = c.part;
    ASSERT_TRUE(c.edit(fresh.s()));
    const Bytes& image = fresh.s().images.BuffImage;
    EXPECT_EQ(Bytes(image.begin() + static_cast<std::ptrdiff_t>(c.imageOffset),
                    image.begin() + static_cast<std::ptrdiff_t>(c.imageOffset + c.data.size())),
              c.data);
    ASSERT_EQ(fresh.wire.sysEx.size(), 1u);
    EXPECT_EQ(AddressOf(fresh.wire.sysEx[0]), c.address);
    EXPECT_EQ(DataOf(fresh.wire.sysEx[0]), c.data);
    // Exactly those bytes of the image changed.
    std::size_t changed = 0;
    // The count relies on a fresh image of zeros: equal counts of nonzero bytes in the image and
    // in the data show nothing outside the edit was written.
    for (Byte b : image) changed += b != 0 ? 1 : 0;
    std::size_t nonZero = 0;
    for (Byte b : c.data) nonZero += b != 0 ? 1 : 0;
    EXPECT_EQ(changed, nonZero);
  }
}

// Every parameter of the catalogue, at the last instance of its block in part 8's slot: one
// frame at its own address with its own bytes, and the same bytes in the image.
TEST_F(ChangeOpsTest, EveryCatalogueEntryTakesThePath) {
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 7;
  std::size_t frames = 0;
  for (ParamGroup group : kAllParamGroups) {
    // The target is the group's last instance in the slot part 8 edits, so each group's highest
    // block is exercised.
    const ParamTarget target = EditedTarget(s(), group, GroupOf(group).instances - 1);
    const BlockRef ref = BlockOfTarget(target);
    for (const ParamDef& def : Catalogue(group)) {
      // Names are skipped here; they go through their own operations.
      if (def.IsName()) continue;
      SCOPED_TRACE(std::string(GroupOf(group).name) + " " + def.label);
      // Each change sends the parameter's maximum and must add exactly one frame.
      ASSERT_TRUE(ChangeParam(s(), target, def.index, def.max));
      ASSERT_EQ(wire.sysEx.size(), ++frames);
      const Bytes expected = EncodeValue(def.encoding, def.max);
      // The encoding's length must match the parameter's declared width.
      EXPECT_EQ(static_cast<int>(expected.size()), def.width);
      EXPECT_EQ(AddressOf(wire.sysEx.back()), ParamAddress(ref, def.index));
      EXPECT_EQ(DataOf(wire.sysEx.back()), expected);
      EXPECT_EQ(GetBlockBytes(s().images, ref, def.index, expected.size()), expected);
    }
  }
}

// A script names its place outright: every block of every area, the user programs' effect
// blocks among them, takes a change at the address of the place's own path, as one frame.
TEST_F(ChangeOpsTest, AScriptsChangeAtAnExplicitAreaLandsThere) {
  s().edit.EditMode = Mode::Performance;
  std::size_t frames = 0;
  for (const ParamPlace& place : AllPlaces()) {
    const auto catalogue = Catalogue(place.group);
    const auto def = std::find_if(catalogue.begin(), catalogue.end(), [](const ParamDef& d) { return !d.IsName(); });
    ASSERT_NE(def, catalogue.end());
    ParamTarget target{place.group, place.slot, place.instance, /*views=*/false};
    target.origin = ChangeOrigin::Script;
    target.area = place.area;
    SCOPED_TRACE(PlacePrefix(place));
    // Only the first non-name parameter of each place is changed, to its minimum, with the area
    // given explicitly and origin Script.
    ASSERT_TRUE(ChangeParam(s(), target, def->index, def->min));
    ASSERT_EQ(wire.sysEx.size(), ++frames);
    // The frame's address must equal the one derived from the place's own path.
    EXPECT_EQ(AddressOf(wire.sysEx.back()), ParamPathAddress(ResolvedPath{place, def->index}));
  }
}

TEST_F(ChangeOpsTest, TheDocumentedToneEditBuildsTheWholeFrame) {
  s().edit.EditMode = Mode::Patch;
  SetToneParam(s(), 1, 73, 90);
  ASSERT_EQ(wire.sysEx.size(), 1u);
  // After six leading bytes come the address, the value, and a checksum that brings the address
  // and data bytes to a multiple of 128: 0x1F + 0x22 + 0x49 + 90 = 228, 228 % 128 = 100, so the
  // checksum is 28.
  const Bytes expected = {0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x1F, 0x00, 0x22, 0x49, 90,
                          static_cast<Byte>((128 - (0x1F + 0x22 + 0x49 + 90) % 128) % 128), 0xF7};
  EXPECT_EQ(wire.sysEx[0], expected);
  // The session's link also logs the one frame it sent.
  EXPECT_EQ(s().link.SentLog().Size(), 1u);
}

// Which modes send: patch edits never in Rhythm mode, rhythm common never in Patch mode.
TEST_F(ChangeOpsTest, ModeTableOfWhatIsSent) {
  struct Row {
    const char* name;
    std::function<bool(Session&)> edit;
    bool performance, patch, rhythm;
  };
  const Row rows[] = {
      {"patch common", [](Session& s) { return SetPatchCommonParam(s, 14, 100); }, true, true, false},
      {"patch tone", [](Session& s) { return SetToneParam(s, 0, 14, 100); }, true, true, false},
      {"TMT", [](Session& s) { return SetTmtParam(s, 0, 3); }, true, true, false},
      {"S-Key", [](Session& s) { return SetSKeyParam(s, 0, 6, 3); }, true, true, false},
      {"patch name", [](Session& s) { return SetPatchName(s, "Piano"); }, true, true, false},
      {"tone wave", [](Session& s) { return SetToneWave(s, s.edit.EditSlot(), 0, Bytes(13, 1)); }, true, true, false},
      {"rhythm common", [](Session& s) { return SetRhythmCommonParam(s, 12, 100); }, true, false, true},
      {"rhythm tone", [](Session& s) { return SetRhythmToneParam(s, 3, 14, 100); }, true, true, true},
      {"rhythm wave", [](Session& s) { return SetRhythmWaveParam(s, 3, 57, 100); }, true, true, true},
      {"rhythm tone wave", [](Session& s) { return SetRhythmToneWave(s, s.edit.EditSlot(), 3, 1, Bytes(9, 2)); }, true,
       true, true},
      {"system", [](Session& s) { return SetSystemCommon(s, 6, 100); }, true, true, true},
      {"scale tune", [](Session& s) { return SetScaleTune(s, 0, 0, 64); }, true, true, true},
  };
  for (const Row& row : rows) {
    // Each row runs once per mode on a fresh session. The edit reports success even in a mode that
    // sends nothing, so only the frame count tells the modes apart.
    for (const auto& [mode, sent] : {std::pair{Mode::Performance, row.performance}, std::pair{Mode::Patch, row.patch},
                                     std::pair{Mode::Rhythm, row.rhythm}}) {
      EditingSession fresh;
      fresh.s().edit.EditMode = mode;
      EXPECT_TRUE(row.edit(fresh.s())) << row.name;
      EXPECT_EQ(fresh.wire.sysEx.size(), sent ? 1u : 0u) << row.name << " in mode " << static_cast<int>(mode);
    }
  }
}

TEST_F(ChangeOpsTest, FillingStoresButSendsNothing) {
  s().edit.EditMode = Mode::Patch;
  {
    // While this scope lives, changes reach the image but no frame is sent.
    SuppressSendScope filling(s().edit);
    EXPECT_TRUE(SetToneParam(s(), 0, 0, 100));
    EXPECT_TRUE(SetSystemCommon(s(), 22, 120));
    EXPECT_TRUE(SetRhythmToneParam(s(), 0, 14, 100));
  }
  EXPECT_TRUE(wire.sysEx.empty());
  EXPECT_EQ(s().images.BuffImage[PatchSlot(32) + 400], 100);
  // The system tempo 120 is stored as nibbles, and the first, 7, sits at index 22.
  EXPECT_EQ(s().images.BuffImage[22], 7);
  // Moving the slider afterwards sends one message per change.
  SetToneParam(s(), 0, 0, 101);
  SetToneParam(s(), 0, 0, 102);
  EXPECT_EQ(wire.sysEx.size(), 2u);
}

TEST_F(ChangeOpsTest, ValuesThatDoNotFitAreShownButNeitherStoredNorSent) {
  s().edit.EditMode = Mode::Patch;
  std::vector<std::string> texts;
  s().hub.Watch({ParamGroup::Tone, 0, 0}, [&](const ParamUpdate& u) { texts.push_back(u.text); });
  // 200 lies above the tone parameter's range and -1 below it. Both are refused, yet the watcher
  // still receives their texts.
  EXPECT_FALSE(SetToneParam(s(), 0, 0, 200));
  EXPECT_FALSE(SetToneParam(s(), 0, 0, -1));
  EXPECT_EQ(texts, (std::vector<std::string>{"200", "-1"}));
  EXPECT_EQ(s().images.BuffImage[PatchSlot(32) + 400], 0);
  EXPECT_TRUE(wire.sysEx.empty());
  // Indexes without a parameter of their own and bad tones, keys and S-Keys do nothing.
  EXPECT_FALSE(SetToneParam(s(), 0, 11, 1));
  // Tones run 0..3 and keys and S-Keys 0..87. Tone index 11 is the second byte of the two-byte
  // delay time at 10.
  EXPECT_FALSE(SetToneParam(s(), 4, 0, 1));
  EXPECT_FALSE(SetRhythmToneParam(s(), 88, 14, 1));
  EXPECT_FALSE(SetRhythmToneParam(s(), 0, 57, 1));  // a wave parameter
  EXPECT_FALSE(SetRhythmWaveParam(s(), 0, 14, 1));   // not one
  EXPECT_FALSE(SetSKeyParam(s(), 88, 6, 1));
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(ChangeOpsTest, NamesArePaddedCutAndSentWhole) {
  s().edit.EditMode = Mode::Rhythm;
  // The 14 characters are cut to the 12 a name holds. Key 56's name goes to the carried block
  // 0x11, 0x00 at index 0.
  EXPECT_TRUE(SetRhythmToneName(s(), 56, "Kick Drum One!"));
  ASSERT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x1F, 0x11, 0x00, 0x00}));
  const Bytes data = DataOf(wire.sysEx[0]);
  EXPECT_EQ(std::string(data.begin(), data.end()), "Kick Drum On");
  // An empty name goes out as 12 spaces.
  EXPECT_TRUE(SetRhythmName(s(), ""));
  EXPECT_EQ(DataOf(wire.sysEx[1]), Bytes(12, ' '));
}

TEST_F(ChangeOpsTest, WaveBlocksShowNamesStoreAndSend) {
  s().edit.EditMode = Mode::Patch;
  std::map<int, std::string> shown;
  // Watchers on the block's start 39 and on indexes 40, 44 and 48 of the current tone.
  for (int index : {39, 40, 44, 48}) {
    s().hub.Watch({ParamGroup::Tone, kCurrentInstance, index}, [&, index](const ParamUpdate& u) { shown[index] = u.text; });
  }
  const Bytes block = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  // Slot 32 is the Patch mode slot. The 13-byte block goes out as one frame at tone 0's index 39
  // (0x20, 0x27).
  EXPECT_TRUE(SetToneWave(s(), 32, 0, block));
  EXPECT_EQ(shown[39], "INT-WAVE");
  EXPECT_EQ(shown[40], "OFF");
  EXPECT_EQ(shown[44], "0001 StGrand pA L");
  EXPECT_EQ(shown[48], "--------------");
  ASSERT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x1F, 0x00, 0x20, 0x27}));
  EXPECT_EQ(DataOf(wire.sysEx[0]), block);
  // The wave number's own display looks the name up by the stored group.
  SetToneParam(s(), 0, 48, 3);
  EXPECT_EQ(shown[48], "0003 StGrand pB L");
  // Refused: wrong length, a byte above 127.
  EXPECT_FALSE(SetToneWave(s(), 32, 0, Bytes(12, 0)));
  EXPECT_FALSE(SetToneWave(s(), 32, 0, Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0x80}));
  // Both refusals send nothing, so only the block and the wave number were sent.
  EXPECT_EQ(wire.sysEx.size(), 2u);
}

TEST_F(ChangeOpsTest, RhythmToneWaveGoesToItsWave) {
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 2;
  const Bytes block = {1, 0, 0, 0, 2, 0, 0, 0, 7};
  EXPECT_TRUE(SetRhythmToneWave(s(), 2, 10, 3, block));
  ASSERT_EQ(wire.sysEx.size(), 1u);
  // Key 10: block 16 + 20 = 36 (0x24); wave 3 selection at index 34 + 87 = 121 (0x79).
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x11, 0x50, 0x24, 0x79}));
  // The block's first byte, 1, lands at index 121 of key 10 in part 3's rhythm slot.
  EXPECT_EQ(s().images.BuffImage[RhythmSlot(2) + 298 + 193 * 10 + 121], 1);
  // Rhythm tones have waves 0..3, so wave 4 is refused.
  EXPECT_FALSE(SetRhythmToneWave(s(), 2, 10, 4, block));
}

TEST_F(ChangeOpsTest, SKeyDataIsSentAtItsAddress) {
  s().edit.EditMode = Mode::Patch;
  // The raw bytes are sent as given, starting at S-Key 5's index 4 (0x31, 0x24).
  EXPECT_TRUE(SendSKeyParam(s(), 5, 4, Bytes{1, 2}));
  ASSERT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x1F, 0x00, 0x31, 0x24}));
  // S-Keys lie 12 bytes apart (948 + 12k), so two bytes from index 11 run over the end.
  EXPECT_FALSE(SendSKeyParam(s(), 5, 11, Bytes{1, 2}));  // past the S-Key
}

TEST_F(ChangeOpsTest, AuditionPlaysTheCurrentKey) {
  s().edit.CurrentKey = 15;
  s().edit.EditMode = Mode::Rhythm;
  // The play channel and velocity of the main window's keyboards.
  s().player.SetPlayChannel(13);
  s().player.SetPlayVelocity(70);
  // Status 144 (0x90) is note on and 128 (0x80) note off. In Rhythm mode, key 15 sounds as note 36
  // on play channel 13, giving status 0x9D and then 0x8D.
  EXPECT_TRUE(AuditionKey(s(), 144));
  EXPECT_TRUE(AuditionKey(s(), 128));
  s().edit.EditMode = Mode::Performance;
  s().edit.CurrentPart = 4;
  s().images.BuffImage[447 + 525 + 33 * 4] = 3;  // part 5 receives on channel 4
  // In Performance mode, the current part's receive channel, stored at 447 + 525 + 33 * 4 for part
  // 5, replaces the play channel, so the status is 0x93.
  EXPECT_TRUE(AuditionKey(s(), 144));
  s().edit.EditMode = Mode::Patch;
  // Patch mode and the status 0xB0 are both refused and send nothing.
  EXPECT_FALSE(AuditionKey(s(), 144));
  EXPECT_FALSE(AuditionKey(s(), 0xB0));
  ASSERT_EQ(wire.shortMessages.size(), 3u);
  EXPECT_EQ(wire.shortMessages[0], (Bytes{0x9D, 36, 70}));
  EXPECT_EQ(wire.shortMessages[1], (Bytes{0x8D, 36, 70}));
  EXPECT_EQ(wire.shortMessages[2], (Bytes{0x93, 36, 70}));
}

TEST_F(ChangeOpsTest, AuditionNotePlaysOnThePlayChannelInEveryMode) {
  s().player.SetPlayChannel(5);
  s().player.SetPlayVelocity(88);
  for (const Mode mode : {Mode::Patch, Mode::Performance, Mode::Rhythm}) {
    s().edit.EditMode = mode;
    // AuditionNote uses play channel 5 whatever the mode, so each mode sends 0x95 and then 0x85.
    EXPECT_TRUE(AuditionNote(s(), 60, 144));
    EXPECT_TRUE(AuditionNote(s(), 60, 128));
  }
  // Status 0xB0 and notes outside 0..127 are refused, leaving six messages.
  EXPECT_FALSE(AuditionNote(s(), 60, 0xB0));
  EXPECT_FALSE(AuditionNote(s(), 128, 144));
  EXPECT_FALSE(AuditionNote(s(), -1, 144));
  ASSERT_EQ(wire.shortMessages.size(), 6u);
  for (std::size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(wire.shortMessages[i], (Bytes{0x95, 60, 88}));
    EXPECT_EQ(wire.shortMessages[i + 1], (Bytes{0x85, 60, 88}));
  }
}

}  // namespace
}  // namespace brenmar
