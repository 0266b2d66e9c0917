// The effect editors' core against the virtual instrument: which block an effect edit reaches
// in each context, type changes with their presets and defaults, the clipboards, and received
// effect data reaching the views without anything sent back.
#include <gtest/gtest.h>

#include "core/clipboard/effect_paste.h"
#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_ops.h"
#include "core/editing/effect_targets.h"
#include "core/files/mfx_preset_file.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

// Runs the effect editors' core against the virtual instrument and checks up to three places after
// each edit: the frames in the session's sent log, the bytes in BuffImage, and what the instrument
// reads back. Small helpers split a frame into its four address bytes and its data, copy the log,
// and point an effect source at a part. Each test sets EditMode before editing, because the block
// an edit reaches depends on it, and calls rig.Run() before reading the instrument or the views.
// kPerformanceCommon is the block that holds the source indexes.
const BlockRef kPerformanceCommon{Area::Performance, 0, kBlockCommon, 0};

// The offset is a flat position in BuffImage, e.g. 500 for the performance's MFX block; offset
// plus size must stay inside the image.
Bytes Buff(const Session& session, std::size_t offset, std::size_t size) {
  return Bytes(session.images.BuffImage.begin() + static_cast<std::ptrdiff_t>(offset),
               session.images.BuffImage.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Bytes 6 to 9 are the address; the data runs from byte 10 up to two bytes before the end.
Address AddressOf(const Bytes& frame) { return {frame[6], frame[7], frame[8], frame[9]}; }
Bytes DataOf(const Bytes& frame) { return Bytes(frame.begin() + 10, frame.end() - 2); }

// The frames the session sent, from its log.
std::vector<Bytes> Sent(const Session& session) {
  // Copying lets a test index the frames and compare the log's size before and after later edits.
  std::vector<Bytes> frames;
  for (const auto& frame : session.link.SentLog().Frames()) frames.push_back(frame);
  return frames;
}

// Part `part` (1..32) plays a patch (MSB 87) or a rhythm set (86); source `kind` (48..52) is it.
void UsePartAsSource(Session& session, int kind, int part, bool rhythm) {
  // Block repeats count from 0, so part 5 is repeat 4; the program bytes are 86 or 87 followed by
  // two zeros.
  PutBlockBytes(session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, part - 1}, kPartProgramIndex,
                Bytes{static_cast<Byte>(rhythm ? 86 : 87), 0, 0});
  // The index byte holds the part number; 0 means the performance's own effect.
  PutBlockBytes(session.images, kPerformanceCommon, kind, Bytes{static_cast<Byte>(part)});
}

// a1 and a2 are the first two address bytes the sent frames must carry; image is where the block
// starts in BuffImage.
struct ContextCase {
  const char* name;
  Mode mode;
  int source;  // 0 the performance; n part n
  bool rhythm;
  std::size_t image;  // the MFX block in BuffImage
  Byte a1, a2;
  const char* caption;
};

TEST(EffectEdit, AnMfxParameterReachesTheBlockOfEachContext) {
  // Part offsets are a base plus a stride per part: part 5 adds 4 strides, 2004 each for a patch
  // block and 17282 each for a rhythm set block.
  const ContextCase cases[] = {
      {"performance's own", Mode::Performance, 0, false, 500, 0x10, 0x00, "MFX-Performance Source"},
      {"part 5 playing a patch", Mode::Performance, 5, false, 2107 + 2004 * 4, 0x12, 0x00, "MFX-Part 5 Source"},
      {"part 5 playing a rhythm set", Mode::Performance, 5, true, 68178 + 17282 * 4, 0x12, 0x10, "MFX-Part 5 Source"},
      {"Patch mode", Mode::Patch, 0, false, 66235, 0x1F, 0x00, "MFX-Patch"},
      {"Rhythm mode", Mode::Rhythm, 0, false, 621202, 0x1F, 0x10, "MFX-Rhythm"},
  };
  for (const ContextCase& c : cases) {
    SCOPED_TRACE(c.name);
    InstrumentRig rig;
    Session& s = rig.session;
    s.edit.EditMode = c.mode;
    // Source index 1 is why UsePartAsSource gets kEffectSourceIndex + 1.
    s.edit.MfxSourceIndex = 1;
    // A fresh rig per case keeps one case's frames and image out of the next.
    if (c.source > 0) UsePartAsSource(s, kEffectSourceIndex + 1, c.source, c.rhythm);
    EXPECT_EQ(EffectCaption(s, ParamGroup::Mfx), c.caption);
    // Parameter 27 starts on address page 02 at 7D, parameter 31 on page 03 at 0D.
    ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, kMfxParamBase + 4 * 27}, 3022));
    ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, kMfxParamBase + 4 * 31}, 5));
    rig.Run();
    const auto frames = Sent(s);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(AddressOf(frames[0]), (Address{c.a1, c.a2, 0x02, 0x7D}));
    // 3022 is 0xBCE, sent as the four nibbles B, C, E after a leading 08; 5 becomes 08 00 00 05.
    EXPECT_EQ(DataOf(frames[0]), (Bytes{0x08, 0x0B, 0x0C, 0x0E}));
    EXPECT_EQ(AddressOf(frames[1]), (Address{c.a1, c.a2, 0x03, 0x0D}));
    EXPECT_EQ(DataOf(frames[1]), (Bytes{0x08, 0x00, 0x00, 0x05}));
    EXPECT_EQ(Buff(s, c.image + 125, 4), (Bytes{0x08, 0x0B, 0x0C, 0x0E}));
    EXPECT_EQ(Buff(s, c.image + 141, 4), (Bytes{0x08, 0x00, 0x00, 0x05}));
    // Reading back shows the instrument applied the frame at that address.
    EXPECT_EQ(rig.instrument.Read(Address{c.a1, c.a2, 0x02, 0x7D}, 4), (Bytes{0x08, 0x0B, 0x0C, 0x0E}));
  }
}

TEST(EffectEdit, AChorusEditFollowsTheChorusSource) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Performance;
  // Only the chorus source moves to part 3; the reverb source stays 0, hence its Performance
  // caption.
  UsePartAsSource(s, kChorusSourceIndex, 3, false);
  EXPECT_EQ(EffectCaption(s, ParamGroup::Chorus), "Chorus-Part 3");
  EXPECT_EQ(EffectCaption(s, ParamGroup::Reverb), "Reverb-Performance");
  ASSERT_TRUE(SetParam(s, {ParamGroup::Chorus, 0, 1}, 99));  // level
  rig.Run();
  // Part 3's chorus block starts at 2252 plus two strides of 2004; the level is at offset 1.
  EXPECT_EQ(Buff(s, 2252 + 2004 * 2 + 1, 1), Bytes{99});
  ASSERT_EQ(Sent(s).size(), 1u);
  EXPECT_EQ(AddressOf(Sent(s)[0]), (Address{0x11, 0x40, 0x04, 0x01}));
  EXPECT_EQ(rig.instrument.Read(Address{0x11, 0x40, 0x04, 0x01}, 1), Bytes{99});
}

TEST(EffectType, ChoosingAnMfxTypeSendsTheTypeThenItsPresetsInOneMessage) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Patch;
  // Without these records ChooseMfxType sends only the type, as the bare rig below shows.
  s.mfxPresets.records.assign(ShippedMfxPresets().begin(), ShippedMfxPresets().end());
  ASSERT_TRUE(ChooseMfxType(s, 67));
  rig.Run();
  const auto frames = Sent(s);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(AddressOf(frames[0]), (Address{0x1F, 0x00, 0x02, 0x00}));
  EXPECT_EQ(DataOf(frames[0]), Bytes{67});
  // The presets start where the parameters do, at 02 11, and run 128 bytes: 32 four-byte
  // parameters in one frame.
  EXPECT_EQ(AddressOf(frames[1]), (Address{0x1F, 0x00, 0x02, 0x11}));
  const ByteView presets = s.mfxPresets.Params(67);
  EXPECT_EQ(DataOf(frames[1]), Bytes(presets.begin(), presets.end()));
  EXPECT_EQ(rig.instrument.Read(Address{0x1F, 0x00, 0x02, 0x11}, 128), Bytes(presets.begin(), presets.end()));
  EXPECT_EQ(Buff(s, 66235, 1), Bytes{67});

  // Without presets only the type goes.
  InstrumentRig bare;
  bare.session.edit.EditMode = Mode::Patch;
  ASSERT_TRUE(ChooseMfxType(bare.session, 3));
  EXPECT_EQ(Sent(bare.session).size(), 1u);
}

TEST(EffectType, ChorusTypesSendTheirDefaultsAndReverbOffResetsTheCharacter) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Rhythm;
  std::vector<std::string> delayLeft;
  // The watcher records the text shown for the first chorus parameter, not its value.
  s.hub.Watch({ParamGroup::Chorus, 0, kChorusParamBase}, [&](const ParamUpdate& u) { delayLeft.push_back(u.text); });
  ASSERT_TRUE(ChooseChorusType(s, 2));  // DELAY
  auto frames = Sent(s);
  ASSERT_EQ(frames.size(), 2u);
  // The defaults start at 04 04; 48 bytes is twelve four-byte values.
  EXPECT_EQ(AddressOf(frames[1]), (Address{0x1F, 0x10, 0x04, 0x04}));
  ASSERT_EQ(DataOf(frames[1]).size(), 48u);
  EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, DataOf(frames[1])), 1015);
  ASSERT_FALSE(delayLeft.empty());
  // The decoded 1015 reaches the view as the text n15.
  EXPECT_EQ(delayLeft.back(), "n15");

  // A reverb with character 3 switched OFF: type, then the character back to 0.
  ASSERT_TRUE(SetParam(s, {ParamGroup::Reverb, 0, kReverbParamBase}, 3));
  const std::size_t before = Sent(s).size();
  ASSERT_TRUE(ChooseReverbType(s, 0));
  frames = Sent(s);
  ASSERT_EQ(frames.size(), before + 2);
  EXPECT_EQ(AddressOf(frames[before + 1]), (Address{0x1F, 0x10, 0x06, 0x03}));
  // 08 00 00 00 is the encoding of 0.
  EXPECT_EQ(DataOf(frames[before + 1]), (Bytes{0x08, 0, 0, 0}));
}

TEST(EffectEdit, ARateThatCannotStandStillIsRaisedForTheUserOnly) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Patch;
  const BlockRef mfx{Area::Patch, kPatchModeSlot, kBlockMfx, 0};
  // Type byte 41 at block offset 0 selects the phaser whose row is checked below.
  PutBlockBytes(s.images, mfx, 0, Bytes{41});  // STEREO PHASER: parameter 3 is a rate of RateSyncMin1
  const int rate = kMfxParamBase + 4 * 3;
  std::vector<ParamUpdate> shown;
  s.hub.Watch({ParamGroup::Mfx, 0, rate}, [&](const ParamUpdate& u) { shown.push_back(u); });
  // Asking for 0 stores and sends 1, the lowest value this rate allows.
  ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, rate}, 0));
  EXPECT_EQ(GetBlockBytes(s.images, mfx, rate, 4), (Bytes{0x08, 0, 0, 1}));
  ASSERT_EQ(Sent(s).size(), 1u);
  EXPECT_EQ(DataOf(Sent(s)[0]), (Bytes{0x08, 0, 0, 1}));

  // The instrument's 0 is shown raised but kept, and nothing goes back.
  rig.instrument.PanelEdit(ParamAddress(mfx, rate), Bytes{0x08, 0, 0, 0});
  rig.Run();
  EXPECT_EQ(GetBlockBytes(s.images, mfx, rate, 4), (Bytes{0x08, 0, 0, 0}));
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().value, 0);
  EXPECT_EQ(shown.back().text, EffectRowText(*FindMfxRow(41, 3), 1));
  // Still one frame: the received 0 is not corrected back to the instrument.
  EXPECT_EQ(Sent(s).size(), 1u);
}

TEST(ReceivedEffect, TheShownBlockMovesItsViewsAnotherOnlyItsSummaries) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Performance;  // MFX source 0: the performance's block
  std::vector<ParamUpdate> type;
  int blocks = 0;
  s.hub.Watch({ParamGroup::Mfx, 0, kMfxTypeIndex}, [&](const ParamUpdate& u) { type.push_back(u); });
  s.hub.WatchBlocks(ParamGroup::Mfx, [&](const BlockRefresh&) { ++blocks; });

  // 10 00 02 00 is the performance's MFX type, stored at image offset 500.
  rig.instrument.PanelEdit(Address{0x10, 0x00, 0x02, 0x00}, Bytes{24});
  rig.Run();
  ASSERT_EQ(type.size(), 1u);
  EXPECT_EQ(type[0].value, 24);
  EXPECT_EQ(type[0].text, "24 REVERB");
  EXPECT_EQ(Buff(s, 500, 1), Bytes{24});

  // Part 7's patch is not the source: its block changes, the type views stay, the summaries hear.
  rig.instrument.PanelEdit(Address{0x12, 0x40, 0x02, 0x00}, Bytes{5});
  rig.Run();
  EXPECT_EQ(type.size(), 1u);
  EXPECT_GE(blocks, 1);
  EXPECT_EQ(Buff(s, 2107 + 2004 * 6, 1), Bytes{5});

  // A whole block asked for by the MFX window: stored, shown, nothing sent but the request.
  rig.instrument.PanelEdit(Address{0x10, 0x00, 0x02, 0x00}, Bytes{67});
  // Setting the type first lets the block fetch bring 67 to the type view.
  rig.Run();
  const std::size_t sentBefore = Sent(s).size();
  rig.engine.chain.Start(ChainMode::EffectMfx, EffectBlockOf(s, ParamGroup::Mfx));
  rig.Run();
  EXPECT_EQ(Sent(s).size(), sentBefore + 1) << "only the request";
  EXPECT_EQ(type.back().value, 67);
  // The whole fetched block matches what the instrument holds at that address.
  EXPECT_EQ(Buff(s, 500, kMfxBlockSize), rig.instrument.Read(Address{0x10, 0x00, 0x02, 0x00}, kMfxBlockSize));
}

TEST(EffectClipboard, AChorusPastedIntoAnotherContextIsWhatTheInstrumentHolds) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Patch;
  ASSERT_TRUE(ChooseChorusType(s, 2));
  ASSERT_TRUE(SetParam(s, {ParamGroup::Chorus, 0, 1}, 77));
  // Copied in Patch mode, so the paste below crosses into another context.
  CopyEffectBlock(s, ParamGroup::Chorus);
  ASSERT_TRUE(s.clipboards.chorus.has_value());
  const Bytes copied = s.clipboards.chorus->block;

  // Switching mode moves the chorus target to the performance's block at 10 00 04 00, image offset
  // 645.
  s.edit.EditMode = Mode::Performance;
  // The block comes back whole: the chorus window hears of its block and refills from the image.
  int refreshes = 0;
  s.hub.WatchBlocks(ParamGroup::Chorus, [&](const BlockRefresh& r) {
    // Refreshes for other blocks are not counted.
    if (r.area == Area::Performance && r.slot == 0) ++refreshes;
  });
  ASSERT_TRUE(PasteEffectBlock(s, rig.engine.sender, ParamGroup::Chorus));
  rig.Run();
  EXPECT_EQ(rig.instrument.Read(Address{0x10, 0x00, 0x04, 0x00}, kChorusBlockSize), copied);
  EXPECT_EQ(Buff(s, 645, kChorusBlockSize), copied);
  EXPECT_EQ(refreshes, 1);

  // An empty reverb clipboard pastes nothing.
  const std::size_t sent = Sent(s).size();
  // With nothing copied the paste returns false and leaves the log as it was.
  EXPECT_FALSE(PasteEffectBlock(s, rig.engine.sender, ParamGroup::Reverb));
  EXPECT_EQ(Sent(s).size(), sent);
}

TEST(EffectClipboard, AnMfxPastedKeepsTheTargetsSendsAndTakesTypeAndParameters) {
  InstrumentRig rig;
  Session& s = rig.session;
  s.edit.EditMode = Mode::Rhythm;
  ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, kMfxTypeIndex}, 17));
  ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, kMfxParamBase + 4}, 100));
  CopyMfx(s);
  ASSERT_EQ(s.clipboards.mfx.size(), 1u);
  // Clipboard entries are text beginning with the type's number and name.
  EXPECT_EQ(std::string(s.clipboards.mfx[0].begin(), s.clipboards.mfx[0].begin() + 15), "17 STEREO DELAY");
  EXPECT_EQ(s.clipboards.mfx[0][79], ' ');

  s.edit.EditMode = Mode::Patch;
  // A distinct send level set before the paste shows afterwards that the paste kept it.
  ASSERT_TRUE(SetParam(s, {ParamGroup::Mfx, 0, kMfxSendIndex}, 33));
  ASSERT_TRUE(PasteMfx(s));
  rig.Run();
  const Address base{0x1F, 0x00, 0x02, 0x00};
  EXPECT_EQ(rig.instrument.Read(base, 1), Bytes{17});
  EXPECT_EQ(rig.instrument.Read(Address{0x1F, 0x00, 0x02, 0x01}, 1), Bytes{33}) << "send levels are not pasted";
  // Parameter 1 sits at 17+4=21=0x15.
  EXPECT_EQ(rig.instrument.Read(Address{0x1F, 0x00, 0x02, 0x15}, 4), EncodeValue(ValueEncoding::EffectNibbles, 100));
}

}  // namespace
}  // namespace brenmar::testing
