// Undo and redo against the virtual instrument: every kind of edit goes back byte for byte in
// the image and in the instrument's memory, and comes forward again; a gesture is one step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/banks/program_kinds.h"
#include "core/clipboard/program_copy.h"
#include "core/clipboard/send_queue.h"
#include "core/editing/change_ops.h"
#include "core/editing/performance_ops.h"
#include "core/editing/refresh.h"
#include "core/editing/session_files.h"
#include "core/editing/unit_edit.h"
#include "core/editing/variations.h"
#include "core/history/edit_history.h"
#include "core/memory/images.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar {
namespace {

using testing::InstrumentRig;

// Rebuilds one slot of an area from the instrument's memory in the same shape as the session's
// image: each block is read from its parameter address and placed at its image position, so the
// result can be compared directly with ImageUnit. Bytes that no block covers stay zero.
Bytes InstrumentUnit(const VirtualInstrument& instrument, Area area, int slot) {
  const Layout layout = AreaInfo(area).layout;
  Bytes unit(LayoutSize(layout), 0);
  for (const BlockDef& def : LayoutBlocks(layout)) {
    for (int i = 0; i < def.count; ++i) {
      const BlockRef ref{area, slot, def.code, i};
      // Offset 0 of the block, for the block's full size as the layout defines it.
      const Bytes block = instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(def.size));
      // Repeat i lands at imageBase + i * imageStride, so the third repeat (i = 2) starts two
      // strides past the block's base.
      std::copy(block.begin(), block.end(), unit.begin() + def.imageBase + i * def.imageStride);
    }
  }
  return unit;
}

// The session's copy of the same slot, cut from the area's image at the slot's offset and sized to
// the area's layout.
Bytes ImageUnit(const Session& session, Area area, int slot) {
  return GetImageBytes(session.images.Of(area), SlotImageOffset(area, slot), LayoutSize(AreaInfo(area).layout));
}

// The session and the instrument agree on the Patch-mode patch before the test edits it, as
// after a receive.
struct UndoRig : InstrumentRig {
  // Undo and redo send their data sets through this sender, which is why the tests can count
  // FramesSent around an Undo.
  EditHistory history{session, engine.sender};
  SendQueue queue{session, scheduler, engine};

  UndoRig() {
    // The queue is added to the hub for the rig's lifetime and removed in the destructor, so the
    // hub never holds a destroyed queue.
    hub.Add(&queue);
    session.edit.EditMode = Mode::Patch;
    // Copying the instrument's unit into the image makes Image() and Instrument() equal at the
    // start, the precondition every test relies on.
    TakeFromInstrument(Area::Patch, kPatchModeSlot);
  }
  ~UndoRig() { hub.Remove(&queue); }

  void TakeFromInstrument(Area area, int slot) {
    PutImageBytes(session.images.Of(area), SlotImageOffset(area, slot), InstrumentUnit(instrument, area, slot));
  }
  Bytes Image() const { return ImageUnit(session, Area::Patch, kPatchModeSlot); }
  Bytes Instrument() const { return InstrumentUnit(instrument, Area::Patch, kPatchModeSlot); }
};

const int kSlider = 0;  // a control's identity: any address will do

// One case of the edit table: a label for the trace, the edit to apply to a fresh rig, and the
// undo name the history must report for it.
struct EditKind {
  std::string name;
  std::function<void(UndoRig&)> edit;
  std::string undoName;
};

// A group type byte followed by three FourDigit-encoded values: 0, left and right. WaveBlock(0,
// 17, 18) is one zero byte, then the encodings of 0, 17 and 18.
Bytes WaveBlock(int groupType, int left, int right) {
  Bytes bytes{static_cast<Byte>(groupType)};
  for (int value : {0, left, right}) {
    const Bytes v = EncodeValue(ValueEncoding::FourDigit, value);
    bytes.insert(bytes.end(), v.begin(), v.end());
  }
  return bytes;
}

std::vector<EditKind> EditKinds() {
  return {
      {"slider moved three times",
       [](UndoRig& r) {
         // Passing the same control address on every call lets the three moves merge into one
         // step; without a control each SetParam is a step of its own.
         for (int v : {20, 40, 60}) SetParam(r.session, {ParamGroup::Tone, 1, 0}, v, ChangeOrigin::User, &kSlider);
       },
       "Level"},
      {"menu", [](UndoRig& r) { SetParam(r.session, {ParamGroup::Tone, 0, 72}, 3); }, "Filter Type"},
      {"name", [](UndoRig& r) { SetPatchName(r.session, "Undo Me"); }, "Name"},
      {"wave block", [](UndoRig& r) { SetToneWave(r.session, kPatchModeSlot, 2, WaveBlock(0, 17, 18)); }, "Group Type"},
      {"envelope drag",
       [](UndoRig& r) {
         // Every write made while this scope lives goes into a single step, so the ten writes of
         // the drag undo together.
         EditStepScope drag(r.session);
         for (int v = 10; v < 60; v += 10) {
           SetParam(r.session, {ParamGroup::Tone, 0, 86}, v);
           SetParam(r.session, {ParamGroup::Tone, 0, 90}, 127 - v);
         }
       },
       "TVF Env Tm 2"},
      {"zone drag",
       [](UndoRig& r) {
         // A name given to the scope becomes the step's undo name.
         EditStepScope drag(r.session, "Keyboard Zone");
         for (int key = 30; key < 50; key += 5) SetParam(r.session, {ParamGroup::Tmt, 0, 6}, key);
       },
       "Keyboard Zone"},
      {"group slider",
       [](UndoRig& r) {
         // Twelve writes across four tones, all collected into one step by the scope.
         EditStepScope group(r.session);
         for (int v : {11, 22, 33}) {
           for (int tone = 0; tone < 4; ++tone) SetParam(r.session, {ParamGroup::Tone, tone, 13}, v + tone);
         }
       },
       "Chorus MFX"},
      {"paste of a whole patch",
       [](UndoRig& r) {
         const ClipboardSlot slot{ProgramFamily::Patch, kWholeProgram};
         Bytes record = InstrumentUnit(r.instrument, Area::UserPatch, 9);
         record[0] = 'P';
         r.session.programClipboards.Set(slot, {record});
         // An ASSERT inside the lambda returns only from the lambda; the test then goes on, and
         // its ASSERT_NE on the edited image reports the failure.
         ASSERT_TRUE(PasteFromClipboard(r.session, r.engine.sender, slot, 0));
       },
       "Paste"},
      {"whole unit changed in several blocks",
       [](UndoRig& r) {
         Bytes unit = r.Image();
         // Adding 7 modulo 128 keeps each byte within 0..127, so 125 becomes 4. The four offsets
         // are expected to give three changed blocks, so two of them must lie in one block.
         for (std::size_t at : {20u, 600u, 610u, 1500u}) unit[at] = static_cast<Byte>((unit[at] + 7) % 128);
         EXPECT_EQ(ChangeUnit(r.session, Area::Patch, kPatchModeSlot, unit, "Vary"), 3u);
       },
       "Vary"},
      {"vary",
       [](UndoRig& r) {
         VaryChoice choice;
         choice.sections = {"tvf", "tva", "lfo1"};
         // A fixed seed of 42 makes the varied unit the same on every run.
         const Bytes varied = Randomize(Layout::Patch, r.Image(), choice, 1.0, 42);
         EXPECT_GT(ChangeUnit(r.session, Area::Patch, kPatchModeSlot, varied, "Vary"), 0u);
       },
       "Vary"},
      {"blend",
       [](UndoRig& r) {
         Bytes other = r.Image();
         // Moving a byte by 64 modulo 128 gives a value far from the original, so a 0.5 blend of
         // the two still differs from the image.
         other[14] = static_cast<Byte>((other[14] + 64) % 128);    // patch level
         other[400] = static_cast<Byte>((other[400] + 64) % 128);  // tone 1 level
         EXPECT_GT(ChangeUnit(r.session, Area::Patch, kPatchModeSlot, Blend(Layout::Patch, r.Image(), other, 0.5), "Blend"), 0u);
       },
       "Blend"},
      {"librarian send",
       [](UndoRig& r) {
         Bytes record = InstrumentUnit(r.instrument, Area::UserPatch, 3);
         record[20] = static_cast<Byte>(record[20] ^ 5);
         // Only the common piece of the record is turned into steps and run through the queue; the
         // step it makes is expected to be named "Send from Library".
         ASSERT_TRUE(r.queue.RunSteps(PatchPieceSteps(r.session, record, PatchPiece::Common), "a patch"));
       },
       "Send from Library"},
  };
}

TEST(UndoE2e, EveryKindOfEditIsOneStepThatGoesBackAndForthInImageAndInstrument) {
  // Each kind gets a fresh rig, so no step or image state carries from one case into the next.
  for (const EditKind& kind : EditKinds()) {
    SCOPED_TRACE(kind.name);
    UndoRig rig;
    const Bytes original = rig.Image();
    ASSERT_EQ(rig.Instrument(), original);

    kind.edit(rig);
    // Runs the scheduled sends so the instrument catches up with the image before the two are
    // compared.
    rig.Run();
    const Bytes edited = rig.Image();
    ASSERT_NE(edited, original);
    EXPECT_EQ(rig.Instrument(), edited);
    const AreaKey area{Area::Patch, kPatchModeSlot};
    EXPECT_EQ(rig.history.UndoCount(area), 1u);
    EXPECT_EQ(rig.history.UndoName(), kind.undoName);

    // Frames are counted from just before the undo, so only the undo's own sends are measured.
    const std::size_t framesBefore = rig.engine.sender.FramesSent();
    ASSERT_TRUE(rig.history.Undo());
    rig.Run();
    EXPECT_EQ(rig.Image(), original);
    EXPECT_EQ(rig.Instrument(), original);
    // One data set per block the step touched, never one per byte.
    EXPECT_LE(rig.engine.sender.FramesSent() - framesBefore, 30u);
    // The edit was the only step, so after undoing it nothing is left to undo and the step moves
    // to the redo side under the same name.
    EXPECT_FALSE(rig.history.CanUndo());
    EXPECT_EQ(rig.history.RedoName(), kind.undoName);

    ASSERT_TRUE(rig.history.Redo());
    rig.Run();
    EXPECT_EQ(rig.Image(), edited);
    EXPECT_EQ(rig.Instrument(), edited);
    // Redo moves the step back, leaving exactly one undoable step, as before the undo.
    EXPECT_EQ(rig.history.UndoCount(area), 1u);
  }
}

TEST(UndoE2e, UndoSendsOneDataSetPerChangedRangeOfABlock) {
  UndoRig rig;
  {
    // Two writes fall in tone 1's block and one in tone 2's, all in one step, so the undo must
    // send just two data sets.
    EditStepScope drag(rig.session);
    SetParam(rig.session, {ParamGroup::Tone, 0, 86}, 5);
    SetParam(rig.session, {ParamGroup::Tone, 0, 90}, 6);
    SetParam(rig.session, {ParamGroup::Tone, 1, 86}, 7);
  }
  rig.Run();
  const std::size_t before = rig.engine.sender.FramesSent();
  rig.history.Undo();
  EXPECT_EQ(rig.engine.sender.FramesSent() - before, 2u);  // tone 1 and tone 2, each once
}

// A rename cancelled with Escape puts the old name back; a drag may come back to where it began.
TEST(UndoE2e, AGestureThatEndsWhereItBeganLeavesNoStep) {
  // A step whose writes end where they began must be dropped, while a step with a real change
  // keeps all its writes and undoes whole.
  UndoRig rig;
  const Bytes original = rig.Image();
  const ParamKey level{ParamGroup::Tone, 0, 0};
  const ParamKey other{ParamGroup::PatchCommon, 0, 14};
  // Reads the byte that the Tone level key writes: repeat 0 of the repeated block, offset 0.
  const int from = GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, 0, 1).at(0);
  {
    EditStepScope drag(rig.session);
    // Picks a value other than the current one so the first write is a real change: from 10 writes
    // 11, anything else writes 10.
    SetParam(rig.session, level, from == 10 ? 11 : 10);
    SetParam(rig.session, level, from);
  }
  // The drag's net effect is nothing, so no step may remain.
  EXPECT_FALSE(rig.history.CanUndo());
  EXPECT_EQ(rig.Image(), original);

  // What came back goes; what changed stays, and goes back whole.
  const int otherFrom = GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 14, 1).at(0);
  {
    EditStepScope drag(rig.session);
    SetParam(rig.session, level, from == 10 ? 11 : 10);
    // The same trick for the common byte: from 3 it writes 4, otherwise 3.
    SetParam(rig.session, other, otherFrom == 3 ? 4 : 3);
    SetParam(rig.session, level, from);
  }
  ASSERT_EQ(rig.history.UndoCount({Area::Patch, kPatchModeSlot}), 1u);
  // The step keeps the name of its first write, "Level", even though that write came back to its
  // starting value.
  EXPECT_EQ(rig.history.UndoName(), "Level");
  EXPECT_TRUE(rig.history.Undo());
  EXPECT_EQ(rig.Image(), original);
}

// A write that comes back to its bytes but shares them with another write of the step keeps
// its place: the other one's bytes before were taken after it.
TEST(UndoE2e, AnUnchangedWriteThatAnotherOverlapsStaysInItsStep) {
  // Drives the history directly: WillWrite is called before each PutBlockBytes so the history can
  // take the bytes as they are before the write.
  UndoRig rig;
  const BlockRef common{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
  const Bytes original = rig.Image();
  const Bytes name = GetBlockBytes(rig.session.images, common, 0, 4);
  // The order inside matters: calling WillWrite after PutBlockBytes would record the new bytes as
  // the old ones.
  const auto write = [&](int offset, const Bytes& bytes) {
    rig.history.WillWrite(common, offset, bytes, nullptr);
    PutBlockBytes(rig.session.images, common, offset, bytes);
  };
  rig.history.BeginStep("Rename");
  // Trace: "WXYZ" over the name, then 'Q' at offset 2 with 'Y' as its before byte, then the
  // original four bytes back. Dropping the first write as unchanged would leave undo restoring 'Y'
  // at offset 2, so the image would no longer match the original.
  write(0, Bytes{'W', 'X', 'Y', 'Z'});
  write(2, Bytes{'Q'});
  write(0, name);
  rig.history.EndStep();
  ASSERT_EQ(rig.Image(), original);
  rig.history.Undo();
  EXPECT_EQ(rig.Image(), original);
}

// Three steps are made, two are undone, a new edit clears the redo side, and two more undos reach
// the original.
TEST(UndoE2e, StepsUndoNewestFirstAndANewEditDropsTheRedo) {
  UndoRig rig;
  const Bytes original = rig.Image();
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 1);
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 2);  // no control: a step of its own
  SetParam(rig.session, {ParamGroup::PatchCommon, 0, 14}, 3);
  EXPECT_EQ(rig.history.UndoCount({Area::Patch, kPatchModeSlot}), 3u);
  // Undoes the common edit; the level stays at 2.
  rig.history.Undo();
  EXPECT_EQ(GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, 0, 1), Bytes{2});
  // Undoes the second level write; the first step's value of 1 remains.
  rig.history.Undo();
  EXPECT_EQ(GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockRepeat32, 0}, 0, 1), Bytes{1});
  SetParam(rig.session, {ParamGroup::Tone, 0, 5}, 60);
  EXPECT_FALSE(rig.history.CanRedo());
  rig.history.Undo();
  // The first undo removes the new edit and the second the level of 1, leaving the image and the
  // instrument as they started.
  rig.history.Undo();
  rig.Run();
  EXPECT_EQ(rig.Image(), original);
  EXPECT_EQ(rig.Instrument(), original);
}

TEST(UndoE2e, SelectionsAndViewFillsAreNoSteps) {
  UndoRig rig;
  ShowSelectedProgram(rig.session, 87, 64, 3);
  ShowPerformanceSelection(rig.session, 87, 64, 2);
  // Patch mode is set again before the fill, so the SetParam goes to the Patch-mode patch.
  rig.session.edit.EditMode = Mode::Patch;
  {
    // Writes made under this scope are view fills, not edits, and must leave no step.
    SuppressSendScope fill(rig.session.edit);
    SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 99);
  }
  EXPECT_FALSE(rig.history.CanUndo());
}

// Undo acts on the history of the area that the current mode and part show.
TEST(UndoE2e, EachAreaKeepsItsOwnHistoryAcrossPartsAndViews) {
  UndoRig rig;
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 10);  // Patch mode
  rig.session.edit.EditMode = Mode::Performance;
  rig.session.edit.CurrentPart = 3;
  // CurrentPart is zero-based: 3 is part 4, whose patch has its own area and history.
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 11);  // part 4's patch
  rig.session.edit.CurrentPart = 5;
  EXPECT_FALSE(rig.history.CanUndo()) << "part 6 has no history";
  rig.session.edit.CurrentPart = 3;
  // Undoes the only step in part 4's history; the Patch-mode step stays untouched.
  EXPECT_TRUE(rig.history.Undo());
  EXPECT_FALSE(rig.history.CanUndo());
  rig.session.edit.EditMode = Mode::Patch;
  EXPECT_EQ(rig.history.UndoName(), "Level");
}

// Another sound in an area ends its history: an old step never goes into the new sound.
struct Ending {
  // A label for the trace and the action that puts another sound in the area.
  std::string name;
  std::function<void(UndoRig&)> replace;
};

TEST(UndoE2e, ANewSoundEndsTheAreasHistory) {
  const std::vector<Ending> endings = {
      {"patch selected", [](UndoRig& r) { ShowSelectedProgram(r.session, 87, 64, 7); }},
      {"patch received from the instrument",
       [](UndoRig& r) {
         // Writes three bytes into the instrument's common block at offset 40 and then fetches the
         // block, so the received patch differs from the edited one.
         const Byte other[] = {1, 2, 3};
         r.instrument.Write(ParamAddress({Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 40), other);
         r.engine.chain.Start(ChainMode::OneUnit, {Area::Patch, kPatchModeSlot, kBlockCommon, 0});
         r.Run();
       }},
      {"patch loaded from a .syx file",
       [](UndoRig& r) {
         Bytes frame = {0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x1F, 0x00, 0x00, 0x0E, 0x40};
         int sum = 0;
         for (std::size_t i = 6; i < frame.size(); ++i) sum += frame[i];
         // The checksum is the value that brings the bytes from index 6 onward to a multiple of
         // 128: a sum of 300 gives 300 % 128 = 44, so 84. The outer % 128 turns 128 into 0 when
         // the sum is already a multiple.
         frame.push_back(static_cast<Byte>((128 - sum % 128) % 128));
         frame.push_back(0xF7);
         // The process id in the name keeps test runs in parallel from sharing a file.
         const auto path = std::filesystem::temp_directory_path() / ("brenmar-undo-" + std::to_string(::getpid()) + ".syx");
         {
           // The inner scope closes the stream, so the file is complete before it is loaded.
           std::ofstream out(path, std::ios::binary);
           out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
         }
         const LoadResult result = LoadSessionDataFile(r.session, path);
         // The file is removed before the assert, so it goes even when loading fails.
         std::filesystem::remove(path);
         ASSERT_TRUE(result.loaded) << result.error;
       }},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    UndoRig rig;
    // Two steps with one undone leave both an undo and a redo in place before the area gets
    // another sound.
    SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 10);
    SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 11);
    rig.history.Undo();
    ASSERT_TRUE(rig.history.CanUndo());
    ASSERT_TRUE(rig.history.CanRedo());
    ending.replace(rig);
    rig.Run();
    const Bytes now = rig.Image();
    // Undo and redo now fail, and the failed calls must leave the image as it was.
    EXPECT_FALSE(rig.history.Undo());
    EXPECT_FALSE(rig.history.Redo());
    EXPECT_EQ(rig.Image(), now);
  }
}

TEST(UndoE2e, AFetchOfWhatTheInstrumentHoldsAnywayKeepsTheHistory) {
  UndoRig rig;
  // After Run the instrument already holds the edited value, so the fetch brings back the same
  // sound and the history must stay.
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 10);
  rig.Run();
  rig.engine.chain.Start(ChainMode::OneUnit, {Area::Patch, kPatchModeSlot, kBlockCommon, 0});
  rig.Run();
  EXPECT_TRUE(rig.history.CanUndo());
}

TEST(UndoE2e, APartsProgramChangedEndsThatPartsPatchHistory) {
  UndoRig rig;
  rig.session.edit.EditMode = Mode::Performance;
  rig.session.edit.CurrentPart = 2;
  SetParam(rig.session, {ParamGroup::Tone, 0, 0}, 10);
  // Packs MSB 87, LSB 64 and program 5 as base-128 digits: 87 * 16384 + 64 * 128 + 5 = 1433605.
  SetParam(rig.session, {ParamGroup::PerformancePart, 2, kPartProgramIndex}, 87 * 16384 + 64 * 128 + 5);
  rig.history.Undo();  // the program change
  // With the program change undone, the earlier patch edit of part 3 must be gone as well.
  EXPECT_FALSE(rig.history.CanUndo()) << "the patch edit belonged to the program before";
}

TEST(UndoE2e, HistoryKeepsAThousandStepsPerAreaWithinItsBytes) {
  UndoRig rig;
  // 1500 writes alternate between two offsets with no control, so each is its own step; the
  // history is expected to hold 1000 of them.
  for (int i = 0; i < 1500; ++i) SetParam(rig.session, {ParamGroup::Tone, 0, i % 2 == 0 ? 0 : 5}, i % 100);
  EXPECT_EQ(rig.history.UndoCount({Area::Patch, kPatchModeSlot}), 1000u);
  EXPECT_LT(rig.history.ByteCount(), 384u * 1024u);
}

TEST(UndoE2e, UndoingAStructureChangeSwitchesTheToneWindowsBack) {
  UndoRig rig;
  std::vector<std::pair<int, bool>> switched;
  // Records each structure change as its value and whether the tone windows are shown.
  rig.session.hub.onStructure = [&](const StructureChange& change) { switched.emplace_back(change.value, change.showWindows); };
  const int before = GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 13, 1).at(0);
  // Toggles common offset 13 between 0 and 1 so the edit always changes it.
  const int other = before == 1 ? 0 : 1;
  SetParam(rig.session, {ParamGroup::PatchCommon, 0, 13}, other);
  // Clears the record of the edit itself, so only the undo's and redo's changes are checked.
  switched.clear();
  rig.history.Undo();
  ASSERT_FALSE(switched.empty());
  EXPECT_EQ(switched.back(), std::make_pair(before, true));
  rig.history.Redo();
  EXPECT_EQ(switched.back(), std::make_pair(other, true));
}

TEST(UndoE2e, TheWriteDialogsRenameIsAnUndoableEditEveryWindowHears) {
  UndoRig rig;
  int heard = 0;
  rig.session.hub.Watch({ParamGroup::PatchCommon, 0, 0}, [&](const ParamUpdate&) { ++heard; });
  // A rename sent through the writer is expected to count as an edit: one update to the name's
  // watchers and a step named "Name".
  rig.engine.writer.SendUnitName(UnitKind::Patch, "Renamed");
  rig.Run();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(rig.history.UndoName(), "Name");
  // The decoded name is padded with spaces to its twelve bytes.
  EXPECT_EQ(DecodeName(GetBlockBytes(rig.session.images, {Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 0, 12)),
            "Renamed     ");
}

}  // namespace
}  // namespace brenmar

namespace brenmar {
namespace {

// Two edits, each a step of its own, in tone 1 and in the patch common; original_ and edited_ hold
// the image before and after them.
class CompareE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    original_ = rig_.Image();
    SetParam(rig_.session, {ParamGroup::Tone, 0, 0}, 17);
    SetParam(rig_.session, {ParamGroup::PatchCommon, 0, 14}, 99);
    rig_.Run();
    edited_ = rig_.Image();
    ASSERT_NE(edited_, original_);
  }

  UndoRig rig_;
  Bytes original_;
  Bytes edited_;
};

TEST_F(CompareE2e, TheStoredSoundPlaysAndTheEditComesBackExactly) {
  const std::size_t before = rig_.engine.sender.FramesSent();
  // Comparing puts the unit as last received back into the image and the instrument while the
  // history keeps the edits.
  ASSERT_TRUE(rig_.history.SetComparing(true));
  rig_.Run();
  EXPECT_TRUE(rig_.history.Comparing());
  EXPECT_EQ(rig_.Image(), original_);
  EXPECT_EQ(rig_.Instrument(), original_);
  // The edits touched the tone 1 block and the common block, so two data sets restore the stored
  // sound.
  EXPECT_EQ(rig_.engine.sender.FramesSent() - before, 2u) << "only the two blocks that differ";

  ASSERT_TRUE(rig_.history.SetComparing(false));
  rig_.Run();
  EXPECT_EQ(rig_.Image(), edited_);
  EXPECT_EQ(rig_.Instrument(), edited_);
  // The steps are all still there.
  EXPECT_EQ(rig_.history.UndoCount({Area::Patch, kPatchModeSlot}), 2u);
}

// An edit made while comparing first brings the edit back and then applies itself on top.
TEST_F(CompareE2e, AnEditWhileComparingFirstReturnsToTheEdit) {
  rig_.history.SetComparing(true);
  SetParam(rig_.session, {ParamGroup::Tone, 1, 0}, 5);
  rig_.Run();
  EXPECT_FALSE(rig_.history.Comparing());
  Bytes expected = edited_;
  const BlockDef* tones = FindBlock(Layout::Patch, kBlockRepeat32);
  // Repeat 1 of the repeated block is tone 2, so its level byte sits one stride past the block's
  // image base.
  expected[static_cast<std::size_t>(tones->imageBase + tones->imageStride)] = 5;  // tone 2's level
  EXPECT_EQ(rig_.Image(), expected);
  EXPECT_EQ(rig_.Instrument(), expected);
  // Two steps from SetUp plus this one.
  EXPECT_EQ(rig_.history.UndoCount({Area::Patch, kPatchModeSlot}), 3u);
}

TEST_F(CompareE2e, UsingTheSoundEndsTheComparisonFirst) {
  // The uses share the fixture's rig, so each case starts from the state the previous one left.
  const std::vector<std::pair<std::string, std::function<void(UndoRig&)>>> uses = {
      {"copy", [](UndoRig& r) { CopyToClipboard(r.session, r.engine.chain, {{ProgramFamily::Patch, kWholeProgram}, 0, std::nullopt}); }},
      {"write", [](UndoRig& r) { r.engine.writer.Write(UnitKind::Patch, 5); }},
      {"undo", [](UndoRig& r) { r.history.Undo(); }},
      {"selection", [](UndoRig& r) { ShowSelectedProgram(r.session, 87, 64, 1); }},
  };
  for (const auto& [name, use] : uses) {
    SCOPED_TRACE(name);
    rig_.history.SetComparing(true);
    rig_.Run();
    ASSERT_EQ(rig_.Image(), original_);
    use(rig_);
    EXPECT_FALSE(rig_.history.Comparing());
    // Only copy and write are checked for the edit coming back; undo and selection change the
    // sound themselves.
    if (name == "copy" || name == "write") {
      rig_.Run();
      EXPECT_EQ(rig_.Image(), edited_) << "the stored sound never replaces the edit";
    }
  }
}

TEST_F(CompareE2e, TheStoredSoundIsWhatWasLastReceived) {
  // Another sound arrives from the instrument: it is the stored sound from now on.
  const Byte other[] = {42};
  // Puts 42 at offset 15 of the instrument's common block and fetches it, so the received unit
  // differs from what SetUp edited.
  rig_.instrument.Write(ParamAddress({Area::Patch, kPatchModeSlot, kBlockCommon, 0}, 15), other);
  rig_.engine.chain.Start(ChainMode::OneUnit, {Area::Patch, kPatchModeSlot, kBlockCommon, 0});
  rig_.Run();
  const Bytes received = rig_.Image();
  SetParam(rig_.session, {ParamGroup::PatchCommon, 0, 15}, 10);
  rig_.Run();
  rig_.history.SetComparing(true);
  rig_.Run();
  // Comparing goes back to the received unit, not to the one the fixture began with.
  EXPECT_EQ(rig_.Image(), received);
  EXPECT_EQ(rig_.Instrument(), received);
}

TEST(CompareE2eView, ThePerformanceViewComparesThePerformanceAndTheCurrentPartsPatch) {
  UndoRig rig;
  rig.session.edit.EditMode = Mode::Performance;
  // Part index 1, whose patch lives in Patch slot 1; both units are taken from the instrument so
  // image and instrument start equal.
  rig.session.edit.CurrentPart = 1;
  rig.TakeFromInstrument(Area::Performance, 0);
  rig.TakeFromInstrument(Area::Patch, 1);
  const Byte userPatch[] = {87, 64, 0};
  // Writes the program bytes of a patch bank into part 1, so the view compares that part's patch
  // along with the performance.
  PutBlockBytes(rig.session.images, {Area::Performance, 0, kBlockRepeat32, 1}, kPartProgramIndex, userPatch);
  ASSERT_EQ(PartProgramKind(rig.session.images, Area::Performance, 0, 1), ProgramKind::Patch);
  const Bytes perf = ImageUnit(rig.session, Area::Performance, 0);
  const Bytes patch = ImageUnit(rig.session, Area::Patch, 1);
  // One edit in the performance common and one in tone 3 of the part's patch.
  SetParam(rig.session, {ParamGroup::PerformanceCommon, 0, 12}, 3);
  SetParam(rig.session, {ParamGroup::Tone, 2, 0}, 3);
  rig.Run();
  rig.history.SetComparing(true);
  rig.Run();
  EXPECT_EQ(ImageUnit(rig.session, Area::Performance, 0), perf);
  EXPECT_EQ(ImageUnit(rig.session, Area::Patch, 1), patch);
  EXPECT_EQ(InstrumentUnit(rig.instrument, Area::Patch, 1), patch);
  rig.history.SetComparing(false);
  // Turning comparing off brings the edit back into the image at once, before any Run.
  EXPECT_NE(ImageUnit(rig.session, Area::Patch, 1), patch);
}

}  // namespace
}  // namespace brenmar
