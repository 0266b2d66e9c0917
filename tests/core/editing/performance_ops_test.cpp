/*
 * Tests the performance catalogue and the operations that edit, fill and receive performance, part
 * and selection values. The catalogue tests resolve each row through FindParam, BlockOfTarget,
 * ParamAddress and ImageOffset, and render values with DisplayText. The fixture pairs an
 * EditingSession with helpers that read BuffImage, feed in data as if the instrument sent it, and
 * record hub updates. Each TEST_F drives a setter or a received message, then checks three places:
 * the bytes in BuffImage, the sysex captured on wire, and the updates the views got. Received data
 * is stored and shown but never sent back.
 */
#include "core/editing/performance_ops.h"

#include <gtest/gtest.h>

#include "core/editing/apply_received.h"
#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

class PerformanceOpsTest : public testing::Test, public EditingSession {
 protected:
  Byte At(std::size_t offset) const { return session->images.BuffImage[offset]; }
  // Resolves the address to a catalogue location and applies the bytes as an incoming message; the
  // outcome tells whether the views were told.
  ApplyOutcome Receive(const Address& address, Bytes data) {
    const auto location = ResolveAddress(address);
    EXPECT_TRUE(location.has_value());
    return ApplyReceivedParam(s(), *location, data);
  }
  // Filled in delivery order, so tests index it by the order their Watch and Receive calls imply.
  std::vector<ParamUpdate> updates;
  // Subscribes one group, instance and index; kAnyInstance as instance matches every part, which
  // the fill test relies on.
  void Watch(ParamGroup group, int instance, int index) {
    s().hub.Watch({group, instance, index}, [this](const ParamUpdate& u) { updates.push_back(u); });
  }
};

// Where every performance parameter lives: its address, its byte in BuffImage and its width.
TEST(PerformanceCatalogueTest, RowsLieWhereTheInstrumentKeepsThem) {
  struct Case {
    ParamGroup group;
    int instance;
    int index;
    Address address;
    // Byte offset in BuffImage; width is the number of bytes the row occupies.
    std::size_t image;
    int width;
    const char* label;
  };
  // The rows follow fixed strides: common entries sit at 447 + index with the index as the last
  // address byte; MIDI channel n uses address byte 0x10 + n and image 780 + 12 * n + index, so
  // channel 3 Pan is 780 + 24 + 7 = 811; part n uses 0x20 + n and 972 + 33 * n + index.
  const Case cases[] = {
      {ParamGroup::PerformanceCommon, 0, 0, {0x10, 0, 0, 0}, 447, 12, "Name"},
      {ParamGroup::PerformanceCommon, 0, 12, {0x10, 0, 0, 0x0C}, 459, 1, "Solo Part"},
      {ParamGroup::PerformanceCommon, 0, 13, {0x10, 0, 0, 0x0D}, 460, 1, "MFX Control Channel"},
      {ParamGroup::PerformanceCommon, 0, 16, {0x10, 0, 0, 0x10}, 463, 1, "Voice Reserve 1"},
      {ParamGroup::PerformanceCommon, 0, 47, {0x10, 0, 0, 0x2F}, 494, 1, "Voice Reserve 32"},
      {ParamGroup::PerformanceCommon, 0, 52, {0x10, 0, 0, 0x34}, 499, 1, "Reverb Source"},
      {ParamGroup::PerformanceMidi, 0, 0, {0x10, 0, 0x10, 0}, 780, 1, " Program Change"},
      // Channel 3 "Pan": filter 31 of the 192, byte 811.
      {ParamGroup::PerformanceMidi, 2, 7, {0x10, 0, 0x12, 0x07}, 811, 1, " Pan"},
      {ParamGroup::PerformanceMidi, 15, 11, {0x10, 0, 0x1F, 0x0B}, 780 + 15 * 12 + 11, 1, " Velocity Curve Type"},
      {ParamGroup::PerformancePart, 0, 0, {0x10, 0, 0x20, 0}, 972, 1, "Receive Channel"},
      {ParamGroup::PerformancePart, 0, 4, {0x10, 0, 0x20, 4}, 976, 3, "Program"},
      {ParamGroup::PerformancePart, 4, 7, {0x10, 0, 0x24, 7}, 972 + 33 * 4 + 7, 1, "Level"},
      {ParamGroup::PerformancePart, 9, 15, {0x10, 0, 0x29, 0x0F}, 972 + 33 * 9 + 15, 2, "Portamento Time"},
      {ParamGroup::PerformancePart, 31, 32, {0x10, 0, 0x3F, 0x20}, 972 + 33 * 31 + 32, 1, "MFX Select"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ParamDef* def = FindParam(c.group, c.index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->label, c.label);
    EXPECT_EQ(def->width, c.width);
    const BlockRef ref = BlockOfTarget(ParamTarget{c.group, 0, c.instance});
    EXPECT_EQ(ParamAddress(ref, c.index), c.address);
    EXPECT_EQ(ImageOffset(ref, c.index), c.image);
  }
  // The part list's 29 columns are the parts' parameters with a heading.
  int headed = 0;
  // Counts entries with a non-empty heading; the program, which spans three bytes, adds one to the
  // 29 listed columns.
  for (const ParamDef& def : Catalogue(ParamGroup::PerformancePart)) headed += def.heading.empty() ? 0 : 1;
  EXPECT_EQ(headed, 30);  // 29 parameters and the program
}

TEST(PerformanceCatalogueTest, ValuesShowAsTheInstrumentNamesThem) {
  struct Case {
    ParamGroup group;
    int index;
    int value;
    const char* text;
  };
  // Values are raw bytes: channels show one-based (0 as "1", 15 as "16"), pan 0, 64 and 127 read
  // L64, CNT and R63, key 60 reads C4, and 16 for the MFX control channel or 0 for the solo part
  // reads OFF.
  const Case cases[] = {
      {ParamGroup::PerformanceCommon, 12, 0, "OFF"},
      {ParamGroup::PerformanceCommon, 12, 32, "32"},
      {ParamGroup::PerformanceCommon, 13, 16, "OFF"},
      {ParamGroup::PerformanceCommon, 13, 0, "1"},
      {ParamGroup::PerformanceCommon, 20, 64, "FULL"},
      {ParamGroup::PerformanceCommon, 20, 12, "12"},
      {ParamGroup::PerformanceCommon, 48, 0, " PERFORM"},
      {ParamGroup::PerformanceCommon, 52, 5, " PART 5"},
      {ParamGroup::PerformanceMidi, 11, 0, "_"},
      {ParamGroup::PerformanceMidi, 11, 4, "4"},
      {ParamGroup::PerformancePart, 0, 15, "16"},
      {ParamGroup::PerformancePart, 1, 1, "ON"},
      {ParamGroup::PerformancePart, 8, 0, "L64"},
      {ParamGroup::PerformancePart, 8, 64, "CNT"},
      {ParamGroup::PerformancePart, 8, 127, "R63"},
      {ParamGroup::PerformancePart, 9, 16, "-48"},
      {ParamGroup::PerformancePart, 11, 1, "MON"},
      {ParamGroup::PerformancePart, 13, 25, "PTCH"},
      {ParamGroup::PerformancePart, 15, 128, "PTCH"},
      {ParamGroup::PerformancePart, 15, 100, "100"},
      {ParamGroup::PerformancePart, 23, 60, "C4"},
      {ParamGroup::PerformancePart, 27, 1, "MUTE"},
      {ParamGroup::PerformancePart, 31, 0, "MFX"},
      {ParamGroup::PerformancePart, 31, 5, "OUT 1"},
      {ParamGroup::PerformancePart, 31, 13, "PTCH"},
      {ParamGroup::PerformancePart, 32, 2, "MFX3"},
  };
  for (const Case& c : cases) {
    const ParamDef* def = FindParam(c.group, c.index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(DisplayText(*def, c.value), c.text) << def->label << " " << c.value;
  }
}

TEST_F(PerformanceOpsTest, APartEditIsStoredAndSentOnceFromAnyMode) {
  // The same part edit is tried in each edit mode, with wire cleared every round so exactly one
  // message per call is counted; part 4 is addressed at 0x20 + 4 = 0x24 and stored at 972 + 33 * 4
  // + 7.
  for (const Mode mode : {Mode::Performance, Mode::Patch, Mode::Rhythm}) {
    s().edit.EditMode = mode;
    wire.sysEx.clear();
    ASSERT_TRUE(SetPartParam(s(), 4, 7, 99));
    ASSERT_EQ(wire.sysEx.size(), 1u);
    EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x10, 0, 0x24, 7}));
    EXPECT_EQ(DataOf(wire.sysEx[0]), Bytes{99});
    EXPECT_EQ(At(972 + 33 * 4 + 7), 99);
  }
}

TEST_F(PerformanceOpsTest, PortamentoTimeTravelsAsTwoDigits) {
  // The value travels as two 4-bit digits, high first: 128 = 8 * 16 + 0 and 100 = 6 * 16 + 4; both
  // bytes land at the part's indices 15 and 16.
  const std::pair<int, Bytes> cases[] = {{128, {8, 0}}, {100, {6, 4}}, {0, {0, 0}}};
  for (const auto& [value, bytes] : cases) {
    wire.sysEx.clear();
    ASSERT_TRUE(SetPartParam(s(), 9, 15, value));
    ASSERT_EQ(wire.sysEx.size(), 1u);
    EXPECT_EQ(DataOf(wire.sysEx[0]), bytes);
    EXPECT_EQ(At(972 + 33 * 9 + 15), bytes[0]);
    EXPECT_EQ(At(972 + 33 * 9 + 16), bytes[1]);
  }
}

TEST_F(PerformanceOpsTest, TheProgramGoesAsOneDataSetOfThreeBytes) {
  // Bank MSB 87, LSB 65 and program 3 go out together at part 2's index 4, not as three
  // single-byte messages.
  ASSERT_TRUE(SetPartProgram(s(), 2, 87, 65, 3));
  ASSERT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x10, 0, 0x22, 4}));
  EXPECT_EQ(DataOf(wire.sysEx[0]), (Bytes{87, 65, 3}));
  const PartProgram program = PartProgramOf(s(), 2);
  EXPECT_EQ(program.msb, 87);
  EXPECT_EQ(program.lsb, 65);
  EXPECT_EQ(program.program, 3);
  // The part parameter setter leaves the program bytes alone.
  EXPECT_FALSE(SetPartParam(s(), 2, 5, 1));
  EXPECT_EQ(wire.sysEx.size(), 1u);
}

TEST_F(PerformanceOpsTest, AKeyboardRangeNeverTurnsInsideOut) {
  // Indices 23 and 24 are the part's lower and upper keys; the upper key is set to 60 first, so
  // the lower one has a limit to hit.
  ASSERT_TRUE(SetPartParam(s(), 1, 24, 60));
  wire.sysEx.clear();
  Watch(ParamGroup::PerformancePart, 1, 23);
  // A refused edit leaves everything untouched: the watcher gets no update, nothing is sent, and
  // the stored lower key stays 0.
  EXPECT_FALSE(SetPartParam(s(), 1, 23, 70));  // above the upper key
  EXPECT_TRUE(updates.empty());
  EXPECT_TRUE(wire.sysEx.empty());
  EXPECT_EQ(At(972 + 33 + 23), 0);
  EXPECT_TRUE(SetPartParam(s(), 1, 23, 60));  // equal is fine
  EXPECT_EQ(wire.sysEx.size(), 1u);
  EXPECT_FALSE(SetPartParam(s(), 1, 24, 59));  // below the lower key
  EXPECT_EQ(At(972 + 33 + 24), 60);
  // What the instrument reports is what it holds: taken as it is, never sent back.
  EXPECT_EQ(Receive({0x10, 0, 0x21, 23}, {70}), ApplyOutcome::Views);
  EXPECT_EQ(At(972 + 33 + 23), 70);
  // Still one message, from the accepted edit to 60; the received 70 was stored even though it
  // lies above the upper key.
  EXPECT_EQ(wire.sysEx.size(), 1u);
}

TEST_F(PerformanceOpsTest, VoicesLeftCountEveryReserve) {
  SetVoiceReserve(s(), 0, 10);
  SetVoiceReserve(s(), 5, 20);
  SetVoiceReserve(s(), 31, 30);
  // Reserves 10 + 20 + 30 = 60 leave 4, so the pool here is 64; another 64 brings the sum to 124
  // and VoicesLeft reports 64 - 124 = -60 rather than clamping.
  EXPECT_EQ(VoicesLeft(s()), 4);
  EXPECT_EQ(At(463 + 31), 30);
  // Reserve slot 31 is index 16 + 31 = 47 and image byte 463 + 31.
  EXPECT_EQ(AddressOf(wire.sysEx.back()), (Address{0x10, 0, 0, 16 + 31}));
  SetVoiceReserve(s(), 7, 64);
  EXPECT_EQ(VoicesLeft(s()), -60);
}

TEST_F(PerformanceOpsTest, AFillShowsEveryPartValueAndSendsNothing) {
  // Bytes are written straight into BuffImage, so only ShowPart can produce the updates; 8 and 0
  // form portamento time 8 * 16 = 128, which shows as PTCH.
  s().images.BuffImage[972 + 33 * 3 + 7] = 77;
  s().images.BuffImage[972 + 33 * 3 + 15] = 8;
  s().images.BuffImage[972 + 33 * 3 + 16] = 0;
  Watch(ParamGroup::PerformancePart, kAnyInstance, 7);
  Watch(ParamGroup::PerformancePart, kAnyInstance, 15);
  ShowPart(s(), 3);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].value, 77);
  EXPECT_EQ(updates[0].origin, ChangeOrigin::Fill);
  EXPECT_EQ(updates[1].text, "PTCH");
  EXPECT_TRUE(wire.sysEx.empty());
  EXPECT_EQ(At(972 + 33 * 3 + 7), 77);
}

TEST_F(PerformanceOpsTest, ReceivedPerformanceChangesReachTheViewsWithoutEcho) {
  Watch(ParamGroup::PerformanceCommon, 0, 12);
  Watch(ParamGroup::PerformanceMidi, 2, 7);
  Watch(ParamGroup::PerformancePart, 5, 4);
  Watch(ParamGroup::PerformancePart, 5, 15);
  EXPECT_EQ(Receive({0x10, 0, 0, 12}, {3}), ApplyOutcome::Views);
  EXPECT_EQ(Receive({0x10, 0, 0x12, 7}, {0}), ApplyOutcome::Views);
  // The program arrives as three bytes and is reported as one value, msb * 16384 + lsb * 128 +
  // program, that is three 7-bit fields.
  EXPECT_EQ(Receive({0x10, 0, 0x25, 4}, {86, 64, 1}), ApplyOutcome::Views);
  // Digits 6 and 4 give 6 * 16 + 4 = 100.
  EXPECT_EQ(Receive({0x10, 0, 0x25, 15}, {6, 4}), ApplyOutcome::Views);
  ASSERT_EQ(updates.size(), 4u);
  EXPECT_EQ(updates[0].text, "3");
  EXPECT_EQ(updates[2].value, 86 * 16384 + 64 * 128 + 1);
  EXPECT_EQ(updates[3].value, 100);
  for (const ParamUpdate& u : updates) EXPECT_EQ(u.origin, ChangeOrigin::Received);
  EXPECT_EQ(At(459), 3);
  EXPECT_EQ(At(811), 0);
  EXPECT_EQ(PartProgramOf(s(), 5).msb, 86);
  EXPECT_TRUE(wire.sysEx.empty());
  // A chorus change is stored and the views of the chorus the effect editors show are told;
  // the chorus of a part's patch, which they do not show, reaches its summaries as a block.
  std::vector<ParamUpdate> chorusType;
  int chorusBlocks = 0;
  s().hub.Watch({ParamGroup::Chorus, 0, 0}, [&](const ParamUpdate& u) { chorusType.push_back(u); });
  s().hub.WatchBlocks(ParamGroup::Chorus, [&](const BlockRefresh& r) {
    if (r.area == Area::Patch && r.slot == 2) ++chorusBlocks;
  });
  // Stored at 447 + 198 and reported to the type watcher with its display text.
  EXPECT_EQ(Receive({0x10, 0, 0x04, 0}, {2}), ApplyOutcome::Views);
  EXPECT_EQ(At(447 + 198), 2);
  ASSERT_EQ(chorusType.size(), 1u);
  EXPECT_EQ(chorusType[0].text, "DELAY");
  // This chorus belongs to the patch in slot 2, so the type watcher gets nothing and the block
  // watcher is told once.
  EXPECT_EQ(Receive({0x11, 0x40, 0x04, 0}, {1}), ApplyOutcome::Views);
  EXPECT_EQ(chorusType.size(), 1u);
  EXPECT_EQ(chorusBlocks, 1);
  EXPECT_TRUE(wire.sysEx.empty());
}

TEST_F(PerformanceOpsTest, APerformanceSelectedOnTheInstrumentShowsWithItsName) {
  s().edit.EditMode = Mode::Patch;
  s().banks.SetPerformanceName(1, 32, "Piano Trio  ");
  std::vector<SelectedPerformance> shown;
  s().hub.onPerformanceSelected = [&](const SelectedPerformance& p) { shown.push_back(p); };
  // Receiving a selection switches the edit mode to Performance, keeps MSB and LSB at BuffImage
  // bytes 14 and 15, and takes the name stored in the banks at group 1, index 32.
  EXPECT_EQ(Receive({0x00, 0, 0, 0x0E}, {85, 65, 0}), ApplyOutcome::Views);
  EXPECT_EQ(s().edit.EditMode, Mode::Performance);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].numberText, "PR-B: 001");
  EXPECT_EQ(shown[0].name, "Piano Trio  ");
  EXPECT_EQ(s().images.BuffImage[14], 85);
  EXPECT_EQ(s().images.BuffImage[15], 65);
  EXPECT_EQ(s().images.BuffImage[0], 0);
  EXPECT_TRUE(wire.sysEx.empty());
  // Chosen here, the selection goes to the instrument as one data set.
  ShowPerformanceSelection(s(), 85, 0, 7);
  ASSERT_EQ(wire.sysEx.size(), 1u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0, 0, 0, 0x0E}));
  EXPECT_EQ(DataOf(wire.sysEx[0]), (Bytes{85, 0, 7}));
  EXPECT_EQ(shown.back().numberText, "USER: 008");
  EXPECT_FALSE(ClassifyPerformance(s(), 85, 3, 0).known);
  // The bank lists mark the entry: preset 33 is the first of PR-B; LSB 39 is the last card.
  EXPECT_EQ(shown[0].group, 1);
  EXPECT_EQ(shown[0].index, 32);
  // LSB 39 still classifies, into group 9, while LSB 40 and LSB 3 do not.
  const SelectedPerformance card = ClassifyPerformance(s(), 85, 39, 5);
  EXPECT_TRUE(card.known);
  EXPECT_EQ(card.group, 9);
  EXPECT_FALSE(ClassifyPerformance(s(), 85, 40, 0).known);
}

}  // namespace
}  // namespace brenmar
