#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/bytes.h"
#include "core/link/midi_port.h"

namespace brenmar {

// The keys of the computer-keyboard piano, by their Windows virtual-key codes: letters and
// digits are their upper-case ASCII codes; the rest are listed here.
namespace vk {
inline constexpr int kSpace = 32;
inline constexpr int kInsert = 45;
inline constexpr int kNumpadMultiply = 106;
inline constexpr int kNumpadAdd = 107;
inline constexpr int kNumpadSubtract = 109;
inline constexpr int kNumpadDivide = 111;
inline constexpr int kComma = 188;
inline constexpr int kPeriod = 190;
}  // namespace vk

// The semitone a note key adds to the base note (X = 0 ... "." = 12); empty for other keys.
std::optional<int> NoteKeyOffset(int keyCode);
// The base note an octave key (Q ... O) selects, with its status text; empty for other keys.
struct OctaveKey {
  int baseNote;
  const char* text;
};
std::optional<OctaveKey> OctaveKeyFor(int keyCode);

// What the window that passed a key on has to do afterwards.
struct KeyOutcome {
  enum class Open { None, CommandLog, LastCommand };
  bool swallowed = false;   // the key must not reach the focused control
  std::string status;       // new text for the keyboard status panel, empty: leave it
  Open open = Open::None;
  bool channelChanged = false;   // move the channel slider to PlayChannel
  bool velocityChanged = false;  // move the velocity slider to PlayVelocity
};

// Plays notes from the computer keyboard and the on-screen keyboard on the play channel.
class NotePlayer {
 public:
  using ShortSender = std::function<void(Byte status, Byte data1, Byte data2)>;

  static constexpr int kNoteKeys = 13;
  static constexpr std::size_t kMaxDragNotes = 750;

  explicit NotePlayer(ShortSender send) : send_(std::move(send)) {}

  int PlayChannel() const { return playChannel_; }
  int PlayVelocity() const { return playVelocity_; }
  int BaseNote() const { return baseNote_; }
  void SetPlayChannel(int channel);    // clamped to 0..15
  void SetPlayVelocity(int velocity);  // clamped to 0..127
  void SetBaseNote(int note);          // clamped to 0..115, so every note key stays a MIDI note

  KeyOutcome KeyDownNote(int keyCode, bool shift);
  void KeyUpNote(int keyCode);

  // Control change 123 (All Notes Off) on all sixteen channels.
  void AllNotesOff();
  void PlayNote(Byte status, Byte note, Byte velocity);

  // The pointer, button held, is over `note` of the on-screen keyboard. Returns the status text
  // when this starts the note, empty when the note is the one most recently entered.
  std::string DragOver(int note);
  // The button is up again: every note started by dragging is stopped. Returns those notes.
  std::vector<int> DragRelease();
  const std::vector<int>& DragNotes() const { return dragNotes_; }

 private:
  struct Held {
    bool down = false;
    Byte channel = 0;  // what the note-on used, so that a later octave or channel change
    Byte note = 0;     // cannot leave the note hanging
  };

  ShortSender send_;
  int playChannel_ = 0;
  int playVelocity_ = 100;
  int baseNote_ = 48;
  std::array<Held, kNoteKeys> held_{};
  std::vector<int> dragNotes_;
  int lastEntered_ = -1;
};

// One message from the keyboard controller, ready to go to the instrument.
struct ThruMessage {
  Bytes bytes;       // what to send; empty when the message is not passed on
  std::string text;  // " Ext-Kbd Chn: 5 Note: C4"
};

// Channel messages take the play channel unless the channel is kept as played. System
// messages keep their status byte; SysEx from the controller is not passed on.
ThruMessage KeyboardThru(const MidiMessage& message, int playChannel, bool channelThru);

}  // namespace brenmar
