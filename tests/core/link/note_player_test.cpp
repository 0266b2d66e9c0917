/*
 * Checks the key handling of NotePlayer, which turns key codes into notes and into octave,
 * velocity and channel changes, along with the helpers NoteName and KeyboardThru. Wire records
 * each short message the player sends, so a test compares the bytes. A new player starts at base
 * note 48, velocity 100 and channel index 0; a note key plays the base plus its offset, and a
 * release stops the very note its press started. Dragging keeps its own list of played notes, all
 * stopped by one release.
 */
#include "core/link/note_player.h"

#include "core/editing/value_tables.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

struct Wire {
  std::vector<Bytes> sent;
  // Each call to the returned sender appends one three-byte message.
  NotePlayer::ShortSender Sender() {
    return [this](Byte s, Byte d1, Byte d2) { sent.push_back({s, d1, d2}); };
  }
};

TEST(NoteName, StatusTextsNameNotesByLetterAndOctave) {
  // The octave shown is note / 12 - 1, so 60 is C4 and 0 is C-1; 127 = 10 * 12 + 7 names G9, and a
  // negative note gives an empty name.
  const std::vector<std::pair<int, std::string>> cases{
      {0, "C-1"}, {1, "C#-1"}, {11, "B-1"}, {48, "C3"}, {60, "C4"}, {61, "C#4"}, {127, "G9"}, {-1, ""}};
  for (const auto& [note, name] : cases) EXPECT_EQ(NoteName(note), name) << note;
}

TEST(NotePlayer, EveryNoteKeyPlaysItsOffsetFromTheBaseNote) {
  // Offsets 0 to 12 span one octave up to the next C, played on the default base note 48.
  const std::vector<std::pair<int, int>> keys{{'X', 0},  {'D', 1}, {'C', 2},  {'F', 3},         {'V', 4},
                                              {'B', 5},  {'H', 6}, {'N', 7},  {'J', 8},         {'M', 9},
                                              {'K', 10}, {vk::kComma, 11}, {vk::kPeriod, 12}};
  for (const auto& [key, offset] : keys) {
    Wire wire;
    NotePlayer player(wire.Sender());
    const KeyOutcome out = player.KeyDownNote(key, false);
    EXPECT_TRUE(out.swallowed);
    ASSERT_EQ(wire.sent.size(), 1u) << key;
    EXPECT_EQ(wire.sent[0], (Bytes{0x90, static_cast<Byte>(48 + offset), 100})) << key;
  }
}

TEST(NotePlayer, AHeldKeyPlaysOnceAndStopsOnRelease) {
  Wire wire;
  NotePlayer player(wire.Sender());
  // Repeated key-downs while the key is held play the note only once.
  for (int repeat = 0; repeat < 5; ++repeat) player.KeyDownNote('X', false);
  player.KeyUpNote('X');
  player.KeyUpNote('X');  // a second release has nothing left to stop
  ASSERT_EQ(wire.sent.size(), 2u);
  EXPECT_EQ(wire.sent[0], (Bytes{0x90, 48, 100}));
  EXPECT_EQ(wire.sent[1], (Bytes{0x80, 48, 0}));
}

TEST(NotePlayer, ReleaseStopsTheNoteThatWasStartedAfterOctaveAndChannelChanges) {
  Wire wire;
  NotePlayer player(wire.Sender());
  player.KeyDownNote('C', false);  // D3 on channel 1
  // Y moves the base to 60 and numpad multiply moves to channel index 1; neither sends anything,
  // and the release still stops note 50 on channel index 0.
  player.KeyDownNote('Y', false);
  player.KeyDownNote(vk::kNumpadMultiply, false);
  player.KeyUpNote('C');
  ASSERT_EQ(wire.sent.size(), 2u);
  EXPECT_EQ(wire.sent[1], (Bytes{0x80, 50, 0}));
  // A new press uses the new settings: 60 + 2 on channel index 1.
  player.KeyDownNote('C', false);
  EXPECT_EQ(wire.sent.back(), (Bytes{0x91, 62, 100}));
}

TEST(NotePlayer, StatusTextOfANotePlayed) {
  Wire wire;
  NotePlayer player(wire.Sender());
  player.SetPlayChannel(4);
  // Channel index 4 is shown as 5; the period key is base 48 + 12 = 60, named C4.
  EXPECT_EQ(player.KeyDownNote(vk::kPeriod, false).status, "Play Chn. 5 K: C4 V: 100");
}

TEST(NotePlayer, OctaveKeysSetTheBaseNoteAndAreNotSwallowed) {
  // Bases run from 0 to 96 in steps of 12 and the shown octave is base / 12 - 2, so 'E' gives 24
  // and "Octave 0".
  const std::vector<std::tuple<int, int, std::string>> cases{
      {'Q', 0, "Octave -2"}, {'W', 12, "Octave -1"}, {'E', 24, "Octave 0"}, {'R', 36, "Octave 1"}, {'T', 48, "Octave 2"},
      {'Y', 60, "Octave 3"}, {'U', 72, "Octave 4"},  {'I', 84, "Octave 5"}, {'O', 96, "Octave 6"}};
  for (const auto& [key, base, text] : cases) {
    Wire wire;
    NotePlayer player(wire.Sender());
    const KeyOutcome out = player.KeyDownNote(key, false);
    // Octave keys leave swallowed false, unlike note keys.
    EXPECT_FALSE(out.swallowed);
    EXPECT_EQ(out.status, text);
    player.KeyDownNote('X', false);
    EXPECT_EQ(wire.sent.back()[1], base);
  }
}

TEST(NotePlayer, VelocityStepsStopAt125UpwardsAndReach0Downwards) {
  // A null sender is enough here because velocity and channel keys send nothing.
  NotePlayer player(nullptr);
  for (int i = 0; i < 10; ++i) player.KeyDownNote(vk::kNumpadAdd, false);
  EXPECT_EQ(player.PlayVelocity(), 125);
  // A step at the limit still reports velocityChanged, with the clamped value in the status.
  const KeyOutcome out = player.KeyDownNote(vk::kNumpadAdd, false);
  EXPECT_EQ(out.status, "Note Vel: 125");
  EXPECT_TRUE(out.velocityChanged);
  for (int i = 0; i < 40; ++i) player.KeyDownNote(vk::kNumpadSubtract, false);
  EXPECT_EQ(player.PlayVelocity(), 0);
}

TEST(NotePlayer, ChannelStepsStayWithinSixteenChannels) {
  NotePlayer player(nullptr);
  // Stepping down at channel index 0 stays there, shown as 1; stepping up stops at index 15, shown
  // as 16.
  EXPECT_EQ(player.KeyDownNote(vk::kNumpadDivide, false).status, "Play Chn: 1");
  for (int i = 0; i < 20; ++i) player.KeyDownNote(vk::kNumpadMultiply, false);
  EXPECT_EQ(player.PlayChannel(), 15);
  EXPECT_EQ(player.KeyDownNote(vk::kNumpadMultiply, false).status, "Play Chn: 16");
}

TEST(NotePlayer, SpaceSendsAllNotesOffOnEveryChannel) {
  Wire wire;
  NotePlayer player(wire.Sender());
  EXPECT_TRUE(player.KeyDownNote(vk::kSpace, false).swallowed);
  ASSERT_EQ(wire.sent.size(), 16u);
  // Controller 123, all notes off, once on each of the 16 channels in order.
  for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(wire.sent[ch], (Bytes{static_cast<Byte>(0xB0 + ch), 123, 0}));
}

TEST(NotePlayer, InsertOpensTheLogWindows) {
  NotePlayer player(nullptr);
  // The second argument picks the window: true gives CommandLog, false LastCommand.
  EXPECT_EQ(player.KeyDownNote(vk::kInsert, true).open, KeyOutcome::Open::CommandLog);
  EXPECT_EQ(player.KeyDownNote(vk::kInsert, false).open, KeyOutcome::Open::LastCommand);
}

TEST(NotePlayer, DigitsAndOtherKeysPlayNothing) {
  Wire wire;
  NotePlayer player(wire.Sender());
  for (int key : {int{'0'}, int{'5'}, int{'9'}, int{'A'}, int{'Z'}, 13}) {
    const KeyOutcome out = player.KeyDownNote(key, false);
    EXPECT_FALSE(out.swallowed) << key;
    EXPECT_TRUE(out.status.empty()) << key;
  }
  EXPECT_TRUE(wire.sent.empty());
}

TEST(NotePlayer, DraggingPlaysEachNewKeyAndReleaseStopsThemAll) {
  Wire wire;
  NotePlayer player(wire.Sender());
  // A drag returns status text only when it reaches a key other than the last one; DragRelease
  // returns the played notes in order, sends a note-off for each and empties the list.
  EXPECT_EQ(player.DragOver(60), " Key: C4");
  EXPECT_EQ(player.DragOver(60), "");  // still on the same key
  EXPECT_EQ(player.DragOver(62), " Key: D4");
  EXPECT_EQ(player.DragRelease(), (std::vector<int>{60, 62}));
  EXPECT_EQ(wire.sent, (std::vector<Bytes>{{0x90, 60, 100}, {0x90, 62, 100}, {0x80, 60, 0}, {0x80, 62, 0}}));
  EXPECT_TRUE(player.DragNotes().empty());
  EXPECT_EQ(player.DragOver(60), " Key: C4");  // after release the same key plays again
}

TEST(NotePlayer, DragListKeepsItsLimitByOverwritingTheLastEntry) {
  NotePlayer player(nullptr);
  // Alternating 10 and 11 makes every call a new key, so without its limit the list would grow
  // past kMaxDragNotes.
  for (std::size_t i = 0; i < NotePlayer::kMaxDragNotes + 3; ++i) player.DragOver(static_cast<int>(i % 2 == 0 ? 10 : 11));
  EXPECT_EQ(player.DragNotes().size(), NotePlayer::kMaxDragNotes);
}

TEST(KeyboardThru, ChannelRule) {
  struct Case {
    Bytes in;
    int playChannel;
    bool thru;
    Bytes out;
    std::string text;
  };
  // Without thru the channel nibble is replaced by the play channel, with thru it is kept. The
  // text shows the channel one-based and names the second byte as a note even for a controller or
  // program change; the system message 0xF2 passes unchanged, yet its text shows the play channel.
  const std::vector<Case> cases{
      {{0x94, 60, 90}, 0, false, {0x90, 60, 90}, " Ext-Kbd Chn: 1 Note: C4"},
      {{0x94, 60, 90}, 0, true, {0x94, 60, 90}, " Ext-Kbd Chn: 5 Note: C4"},
      {{0xB4, 7, 100}, 9, false, {0xB9, 7, 100}, " Ext-Kbd Chn: 10 Note: G-1"},
      {{0xC2, 5}, 3, false, {0xC3, 5}, " Ext-Kbd Chn: 4 Note: F-1"},
      {{0xF2, 1, 2}, 3, false, {0xF2, 1, 2}, " Ext-Kbd Chn: 4 Note: C#-1"},
  };
  for (const auto& c : cases) {
    const ThruMessage m = KeyboardThru(MidiMessage{c.in}, c.playChannel, c.thru);
    EXPECT_EQ(m.bytes, c.out);
    EXPECT_EQ(m.text, c.text);
  }
}

TEST(KeyboardThru, SysExFromTheControllerIsNotPassedOn) {
  // A SysEx from the controller yields no bytes to send on.
  EXPECT_TRUE(KeyboardThru(MidiMessage{{0xF0, 0x41, 0x10, 0xF7}}, 0, false).bytes.empty());
}

}  // namespace
}  // namespace brenmar
