/*
 * Tests how the virtual instrument acts on program selections: a bank MSB, LSB and program number
 * written into system common or into a part's program bytes makes it copy the chosen program into
 * the matching temporary area. Programs it holds no data for stand in as the freshly initialised
 * contents under the program's own name. Bytes that name no program are only stored, which the
 * tests show by comparing every held byte against a twin instrument filled from the same seed and
 * written plainly. Each instrument runs on a manual scheduler and sends its frames into one shared
 * list, so panel actions are checked only after the scheduler runs until idle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/common/scheduler.h"
#include "core/memory/address_map.h"
#include "core/memory/value_codec.h"
#include "instrument/memory_map.h"
#include "instrument/virtual_instrument.h"

namespace brenmar {
namespace {

// The addresses come from the editor's map, the instrument finds its areas in its own chart:
// were the two to disagree about where a selection or an area lies, these tests fail.
Address SystemCommon(int offset) { return ParamAddress(BlockRef{Area::System, 0, kBlockCommon, 0}, offset); }
// The part number picks the repeat of the performance's repeated block; the tests expect the
// same-numbered Patch or Rhythm slot to receive the program.
Address PartByte(int part, int offset) {
  return ParamAddress(BlockRef{Area::Performance, 0, kBlockRepeat32, part}, offset);
}

// Start offsets of each three-byte selection (MSB, LSB, program number); the two bytes after
// kPatchSelect are its LSB and program number.
constexpr int kPerformanceSelect = 14;
constexpr int kPatchSelect = 18;
constexpr int kPartProgram = 4;

// A temporary or user area: which area, which slot.
struct Place {
  Area area;
  int slot;
};

// Every block of one slot of an area, one after the other.
Bytes AreaBytes(const VirtualInstrument& instrument, Place place) {
  Bytes all;
  for (const BlockDef& def : LayoutBlocks(AreaInfo(place.area).layout)) {
    for (int i = 0; i < def.count; ++i) {
      const Address at = ParamAddress(BlockRef{place.area, place.slot, def.code, i}, 0);
      const Bytes block = instrument.Read(at, static_cast<std::size_t>(def.size));
      all.insert(all.end(), block.begin(), block.end());
    }
  }
  return all;
}

// Every byte the instrument holds.
Bytes Everything(const VirtualInstrument& instrument) {
  // Joins every block the instrument holds, converting each linear start to an address, so two
  // instruments can be compared byte for byte.
  Bytes all;
  for (const HeldBlock& block : HeldBlocks()) {
    const Bytes bytes = instrument.Read(AddressFromLinear(block.start), block.size);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

std::string NameOf(const VirtualInstrument& instrument, Place place) {
  // The name is the first kNameLength bytes of the slot's common block.
  return DecodeName(instrument.Read(ParamAddress(BlockRef{place.area, place.slot, kBlockCommon, 0}, 0), kNameLength));
}

std::string Padded(std::string name) {
  // resize pads with spaces, or cuts a longer name, to kNameLength, matching the padded names that
  // NameOf returns.
  name.resize(kNameLength, ' ');
  return name;
}

class ProgramSelectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<VirtualInstrument> Make() {
    auto instrument = std::make_unique<VirtualInstrument>(scheduler_, VirtualInstrument::Options{});
    // Every instrument made here appends its output frames to the same sent_ list.
    instrument->SetOutput([this](const Bytes& frame) { sent_.push_back(frame); });
    return instrument;
  }
  void SetUp() override { instrument_ = Make(); }

  void Send(const Address& at, const Bytes& bytes) { instrument_->Receive(*BuildDT1(0x10, at, bytes)); }
  // Byte 0 of system common; the cases expect 1 after a Patch-mode selection and 0 after a
  // performance.
  Byte SoundMode() const { return instrument_->Read(SystemCommon(0), 1).at(0); }

  ManualScheduler scheduler_;
  std::unique_ptr<VirtualInstrument> instrument_;
  std::vector<Bytes> sent_;
};

TEST_F(ProgramSelectionTest, SelectingAUserProgramCopiesItIntoTheTemporaryArea) {
  const struct {
    const char* what;
    Address at;
    Bytes selection;
    Place into;
    Place from;
    int soundMode;  // -1: a part's selection leaves it alone
  } cases[] = {
      {"user patch 5 for Patch mode", SystemCommon(kPatchSelect), {87, 0, 5}, {Area::Patch, kPatchModeSlot},
       {Area::UserPatch, 5}, 1},
      {"user rhythm set 2 for Patch mode", SystemCommon(kPatchSelect), {86, 0, 2}, {Area::Rhythm, kPatchModeSlot},
       {Area::UserRhythm, 2}, 1},
      {"user performance 7", SystemCommon(kPerformanceSelect), {85, 0, 7}, {Area::Performance, 0},
       {Area::UserPerformance, 7}, 0},
      {"user patch 9 for part 3", PartByte(3, kPartProgram), {87, 0, 9}, {Area::Patch, 3}, {Area::UserPatch, 9}, -1},
      {"user rhythm set 3 for part 32", PartByte(31, kPartProgram), {86, 0, 3}, {Area::Rhythm, 31},
       {Area::UserRhythm, 3}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fixed seed fills every area with random bytes, and sound mode 3 is set so a change of mode
    // is visible.
    instrument_->FillRandom(11);
    instrument_->Write(SystemCommon(0), Bytes{3});
    // Without this difference the copy could not be told apart from what was already there.
    ASSERT_NE(AreaBytes(*instrument_, c.into), AreaBytes(*instrument_, c.from));
    const Bytes source = AreaBytes(*instrument_, c.from);
    Send(c.at, c.selection);
    EXPECT_EQ(instrument_->GetCounters().refusedDataSets, 0u);
    EXPECT_EQ(instrument_->Read(c.at, 3), c.selection);
    EXPECT_EQ(AreaBytes(*instrument_, c.into), source);
    EXPECT_EQ(NameOf(*instrument_, c.into), NameOf(*instrument_, c.from));
    // The source slot is read again to show the selection copies the program and leaves the user
    // program as it was.
    EXPECT_EQ(AreaBytes(*instrument_, c.from), source);  // a copy: the user program stays
    EXPECT_EQ(SoundMode(), c.soundMode < 0 ? 3 : c.soundMode);
  }
}

TEST_F(ProgramSelectionTest, OtherProgramsAreStoodInForByInitialContentsUnderTheirNames) {
  const struct {
    const char* what;
    Address at;
    Bytes selection;
    Place into;
    const char* name;
  } cases[] = {
      {"preset patch PR-A 001", SystemCommon(kPatchSelect), {87, 64, 0}, {Area::Patch, kPatchModeSlot}, "128VoicePno"},
      {"preset patch PR-B 004", SystemCommon(kPatchSelect), {87, 65, 3}, {Area::Patch, kPatchModeSlot}, "Phripphuzz"},
      {"preset rhythm set PR-A 002", SystemCommon(kPatchSelect), {86, 64, 1}, {Area::Rhythm, kPatchModeSlot},
       "PopDrumSet 2"},
      {"GM patch", SystemCommon(kPatchSelect), {121, 0, 17}, {Area::Patch, kPatchModeSlot}, "Organ 2"},
      {"GM rhythm set", SystemCommon(kPatchSelect), {120, 0, 25}, {Area::Rhythm, kPatchModeSlot}, "GM Analog"},
      {"card patch", SystemCommon(kPatchSelect), {87, 32, 0}, {Area::Patch, kPatchModeSlot}, "cd 0 0"},
      {"SRX board 3", SystemCommon(kPatchSelect), {93, 2, 7}, {Area::Patch, kPatchModeSlot}, "SRX-3 008"},
      {"second bank of SR-JV80 board 3", SystemCommon(kPatchSelect), {88, 5, 0}, {Area::Rhythm, kPatchModeSlot},
       "SRJV-3 129"},
      {"SR-JV80 board 65", SystemCommon(kPatchSelect), {91, 1, 127}, {Area::Patch, kPatchModeSlot}, "SRJV-65 256"},
      {"preset performance PR-B 001", SystemCommon(kPerformanceSelect), {85, 65, 0}, {Area::Performance, 0},
       "Dulcimar&Gtr"},
      {"card performance", SystemCommon(kPerformanceSelect), {85, 33, 4}, {Area::Performance, 0}, "CD-B 005"},
      {"preset patch PR-C 010 for part 4", PartByte(3, kPartProgram), {87, 66, 9}, {Area::Patch, 3}, "Brass It!"},
  };
  // What a freshly initialised instrument holds in every temporary area.
  auto fresh = Make();
  // The reference for what the temporary areas hold after initialisation.
  fresh->FillFactory();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    instrument_->FillRandom(5);
    Send(c.at, c.selection);
    EXPECT_EQ(NameOf(*instrument_, c.into), Padded(c.name));
    Bytes held = AreaBytes(*instrument_, c.into);
    Bytes initial = AreaBytes(*fresh, c.into);
    ASSERT_EQ(held.size(), initial.size());
    // Past the name, the initial contents; a performance's parts keep the programs it came with.
    held.erase(held.begin(), held.begin() + kNameLength);
    initial.erase(initial.begin(), initial.begin() + kNameLength);
    EXPECT_EQ(held, initial);
  }
}

TEST_F(ProgramSelectionTest, BytesThatNameNoProgramAreOnlyStored) {
  const struct {
    const char* what;
    Address at;
    Bytes selection;
  } cases[] = {
      {"an MSB of no bank", SystemCommon(kPatchSelect), {0, 0, 5}},
      {"a performance MSB for a patch", SystemCommon(kPatchSelect), {85, 0, 5}},
      {"a patch MSB for a performance", SystemCommon(kPerformanceSelect), {87, 0, 5}},
      {"a patch LSB of no bank", SystemCommon(kPatchSelect), {87, 12, 3}},
      {"user rhythm set 5 of 4", SystemCommon(kPatchSelect), {86, 0, 4}},
      {"a third rhythm set of a preset bank", SystemCommon(kPatchSelect), {86, 64, 2}},
      {"a GM variation its program does not have", SystemCommon(kPatchSelect), {121, 5, 0}},
      {"a sixth SRX board", SystemCommon(kPatchSelect), {92, 5, 0}},
      {"user performance 65 of 64", SystemCommon(kPerformanceSelect), {85, 0, 64}},
      {"preset performance 33 of PR-A", SystemCommon(kPerformanceSelect), {85, 64, 32}},
      {"a performance LSB of no bank", SystemCommon(kPerformanceSelect), {85, 40, 0}},
      {"an MSB of no bank for part 3", PartByte(2, kPartProgram), {1, 0, 0}},
  };
  // The twin gets the same random fill and a plain Write of the same bytes, so equal memories mean
  // the received selection was only stored.
  auto twin = Make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    instrument_->FillRandom(7);
    twin->FillRandom(7);
    Send(c.at, c.selection);
    EXPECT_EQ(instrument_->GetCounters().refusedDataSets, 0u);
    twin->Write(c.at, c.selection);
    EXPECT_TRUE(Everything(*instrument_) == Everything(*twin));
  }
}

// The documented rule: the program number byte selects, with the MSB and LSB as stored.
TEST_F(ProgramSelectionTest, ABankSelectWaitsForItsProgramNumber) {
  // Both instruments start from seed 9; the twin receives each bank-only write too, so the two
  // stay equal from case to case.
  instrument_->FillRandom(9);
  auto twin = Make();
  twin->FillRandom(9);
  const Bytes userPatch9 = AreaBytes(*instrument_, {Area::UserPatch, 9});
  const struct {
    const char* what;
    int offset;
    Bytes bytes;
  } bankOnly[] = {
      {"MSB and LSB", kPatchSelect, {87, 0}},
      {"MSB alone", kPatchSelect, {87}},
      {"LSB alone", kPatchSelect + 1, {0}},
  };
  for (const auto& b : bankOnly) {
    SCOPED_TRACE(b.what);
    Send(SystemCommon(b.offset), b.bytes);
    twin->Write(SystemCommon(b.offset), b.bytes);
    // MSB and LSB alone select nothing: memory matches the twin that only stored them.
    EXPECT_TRUE(Everything(*instrument_) == Everything(*twin));
  }
  // The program number alone completes the selection with the stored MSB 87 and LSB 0, which loads
  // user patch 9, read before any send.
  Send(SystemCommon(kPatchSelect + 2), Bytes{9});
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Patch, kPatchModeSlot}), userPatch9);
  EXPECT_EQ(instrument_->Read(SystemCommon(kPatchSelect), 3), (Bytes{87, 0, 9}));
}

TEST_F(ProgramSelectionTest, AWholeSystemCommonSelectsBothAndKeepsItsSoundMode) {
  instrument_->FillRandom(13);
  // The first 30 bytes cover the sound mode at 0 and both selections at 14..16 and 18..20.
  Bytes common = instrument_->Read(SystemCommon(0), 30);
  common[0] = 3;
  common[kPerformanceSelect] = 85, common[kPerformanceSelect + 1] = 0, common[kPerformanceSelect + 2] = 7;
  common[kPatchSelect] = 86, common[kPatchSelect + 1] = 0, common[kPatchSelect + 2] = 2;
  Send(SystemCommon(0), common);
  // The block is stored as sent, sound mode 3 included, even though both selections were made.
  EXPECT_EQ(instrument_->Read(SystemCommon(0), 30), common);
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Performance, 0}), AreaBytes(*instrument_, {Area::UserPerformance, 7}));
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Rhythm, kPatchModeSlot}), AreaBytes(*instrument_, {Area::UserRhythm, 2}));
}

TEST_F(ProgramSelectionTest, APerformanceLoadsTheProgramsOfItsParts) {
  // Part indexes here are zero-based: userPart(1) is part 2 and userPart(19) is part 20.
  instrument_->FillRandom(17);
  // User performance 7 with user patch 9 on part 2, user rhythm set 1 on part 10, preset PR-B
  // 004 on part 20 and nothing on part 5; the rest random.
  const auto userPart = [](int part) {
    return ParamAddress(BlockRef{Area::UserPerformance, 7, kBlockRepeat32, part}, kPartProgram);
  };
  instrument_->Write(userPart(1), Bytes{87, 0, 9});
  instrument_->Write(userPart(9), Bytes{86, 0, 1});
  instrument_->Write(userPart(19), Bytes{87, 65, 3});
  // All-zero selection bytes name no program, so part 5's patch and rhythm areas must keep their
  // random bytes.
  instrument_->Write(userPart(4), Bytes{0, 0, 0});
  const Bytes part5Patch = AreaBytes(*instrument_, {Area::Patch, 4});
  const Bytes part5Rhythm = AreaBytes(*instrument_, {Area::Rhythm, 4});
  Send(SystemCommon(kPerformanceSelect), Bytes{85, 0, 7});
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Patch, 1}), AreaBytes(*instrument_, {Area::UserPatch, 9}));
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Rhythm, 9}), AreaBytes(*instrument_, {Area::UserRhythm, 1}));
  // The preset stands in under its own name.
  EXPECT_EQ(NameOf(*instrument_, {Area::Patch, 19}), Padded("Phripphuzz"));
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Patch, 4}), part5Patch);
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Rhythm, 4}), part5Rhythm);
}

TEST_F(ProgramSelectionTest, APanelSelectionLoadsTheProgramAndSendsItsThreeBytes) {
  const struct {
    const char* what;
    Bytes selection;
    int offset;
    Place into;
    Place from;
    Byte soundMode;
  } cases[] = {
      {"user patch", {87, 0, 5}, kPatchSelect, {Area::Patch, kPatchModeSlot}, {Area::UserPatch, 5}, 1},
      {"user rhythm set", {86, 0, 0}, kPatchSelect, {Area::Rhythm, kPatchModeSlot}, {Area::UserRhythm, 0}, 1},
      {"user performance", {85, 0, 63}, kPerformanceSelect, {Area::Performance, 0}, {Area::UserPerformance, 63}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    instrument_->FillRandom(19);
    // Sound mode 4 to start with, so the mode each selection sets is visible.
    instrument_->Write(SystemCommon(0), Bytes{4});
    sent_.clear();
    EXPECT_TRUE(instrument_->SelectOnPanel(c.selection[0], c.selection[1], c.selection[2]));
    EXPECT_EQ(AreaBytes(*instrument_, c.into), AreaBytes(*instrument_, c.from));
    EXPECT_EQ(instrument_->Read(SystemCommon(c.offset), 3), c.selection);
    EXPECT_EQ(SoundMode(), c.soundMode);
    // The panel's data set goes out only once the scheduler runs.
    scheduler_.RunUntilIdle();
    EXPECT_EQ(sent_, std::vector<Bytes>{*BuildDT1(0x10, SystemCommon(c.offset), c.selection)});
  }
  // A preset comes as its stand-in, like a received selection.
  EXPECT_TRUE(instrument_->SelectOnPanel(87, 64, 0));
  EXPECT_EQ(NameOf(*instrument_, {Area::Patch, kPatchModeSlot}), Padded("128VoicePno"));
}

TEST_F(ProgramSelectionTest, APanelSelectionOfNoProgramDoesNothing) {
  instrument_->FillRandom(23);
  const Bytes before = Everything(*instrument_);
  // A bank of no program, user performance 65 of 64 and user rhythm set 5 of 4: each must return
  // false, send nothing and change no byte.
  for (const Bytes& selection : {Bytes{0, 0, 1}, Bytes{85, 0, 64}, Bytes{86, 0, 4}}) {
    EXPECT_FALSE(instrument_->SelectOnPanel(selection[0], selection[1], selection[2]));
  }
  scheduler_.RunUntilIdle();
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(Everything(*instrument_) == before);
}

TEST_F(ProgramSelectionTest, APanelEditOfAPartsProgramSelectsIt) {
  instrument_->FillRandom(29);
  // Index 6 is part 7; the panel edit loads user patch 100 into Patch slot 6 and sends back the
  // three bytes it stored.
  instrument_->PanelEdit(PartByte(6, kPartProgram), Bytes{87, 0, 100});
  EXPECT_EQ(AreaBytes(*instrument_, {Area::Patch, 6}), AreaBytes(*instrument_, {Area::UserPatch, 100}));
  scheduler_.RunUntilIdle();
  EXPECT_EQ(sent_, std::vector<Bytes>{*BuildDT1(0x10, PartByte(6, kPartProgram), Bytes{87, 0, 100})});
}

}  // namespace
}  // namespace brenmar
