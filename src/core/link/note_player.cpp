/*
 * Turns computer-keyboard presses and on-screen keyboard drags into MIDI note messages sent
 * through the ShortSender, and rewrites messages from an external controller for pass-through.
 * KeyDownNote maps a note key to a semitone above baseNote_ and records in held_ the channel and
 * note it started, so KeyUpNote stops that exact note even after the octave or channel has
 * changed. Other keys change octave, channel or velocity, and the caller learns what to update
 * through KeyOutcome. DragOver starts each newly entered note and collects it in dragNotes_;
 * DragRelease stops all of them. PlayNote sends nothing while no sender is set.
 */
#include "core/link/note_player.h"

#include "core/link/note_names.h"

#include <algorithm>

namespace brenmar {

namespace {


// The array position is the semitone offset: 13 keys cover an octave plus one, so X is 0 and the
// period key is 12.
constexpr std::array<int, NotePlayer::kNoteKeys> kNoteKeyCodes{'X', 'D', 'C', 'F', 'V', 'B', 'H', 'N', 'J', 'M', 'K', vk::kComma, vk::kPeriod};

// The highest base, 96 on O, plus offset 12 gives note 108, inside the 0..115 that SetBaseNote
// allows.
constexpr std::array<std::pair<int, OctaveKey>, 9> kOctaveKeys{{
    {'Q', {0, "Octave -2"}},
    {'W', {12, "Octave -1"}},
    {'E', {24, "Octave 0"}},
    {'R', {36, "Octave 1"}},
    {'T', {48, "Octave 2"}},
    {'Y', {60, "Octave 3"}},
    {'U', {72, "Octave 4"}},
    {'I', {84, "Octave 5"}},
    {'O', {96, "Octave 6"}},
}};

// Status nibbles from the MIDI standard; the channel 0..15 is added into the low nibble.
constexpr Byte kNoteOn = 0x90;
constexpr Byte kNoteOff = 0x80;
constexpr Byte kControlChange = 0xB0;
// Controller number 123, sent as the first data byte of a control change.
constexpr Byte kAllNotesOff = 123;

}  // namespace

std::optional<int> NoteKeyOffset(int keyCode) {
  for (std::size_t i = 0; i < kNoteKeyCodes.size(); ++i) {
    if (kNoteKeyCodes[i] == keyCode) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<OctaveKey> OctaveKeyFor(int keyCode) {
  for (const auto& [code, octave] : kOctaveKeys) {
    if (code == keyCode) return octave;
  }
  return std::nullopt;
}

void NotePlayer::SetPlayChannel(int channel) { playChannel_ = std::clamp(channel, 0, 15); }
void NotePlayer::SetPlayVelocity(int velocity) { playVelocity_ = std::clamp(velocity, 0, 127); }
// 127 - 12 = 115, so base + 12 from the period key never passes 127.
void NotePlayer::SetBaseNote(int note) { baseNote_ = std::clamp(note, 0, 127 - (kNoteKeys - 1)); }

void NotePlayer::PlayNote(Byte status, Byte note, Byte velocity) {
  // Masking keeps both data bytes below 128; a note of 130 would go out as 2.
  if (send_) send_(status, static_cast<Byte>(note & 0x7F), static_cast<Byte>(velocity & 0x7F));
}

void NotePlayer::AllNotesOff() {
  // Sixteen control changes, status B0 through BF.
  for (int channel = 0; channel < 16; ++channel) {
    PlayNote(static_cast<Byte>(kControlChange + channel), kAllNotesOff, 0);
  }
}

KeyOutcome NotePlayer::KeyDownNote(int keyCode, bool shift) {
  KeyOutcome out;
  // Digit keys get an empty outcome: not swallowed and no status, so they reach the focused
  // control.
  if (keyCode >= '0' && keyCode <= '9') return out;
  if (keyCode == vk::kSpace) {
    AllNotesOff();
    out.swallowed = true;
    return out;
  }
  const auto offset = NoteKeyOffset(keyCode);
  if (offset) {
    Held& held = held_[static_cast<std::size_t>(*offset)];
    // Auto-repeat delivers the key again and again; only the first press plays.
    out.swallowed = true;
    // Because down is checked before held is overwritten, a repeat neither sends a second note-on
    // nor loses the channel and note recorded by the first.
    if (held.down) return out;
    // Example: base 48 with V (offset 4) stores and plays note 52 on the current channel.
    held = {true, static_cast<Byte>(playChannel_), static_cast<Byte>(baseNote_ + *offset)};
    PlayNote(static_cast<Byte>(kNoteOn + held.channel), held.note, static_cast<Byte>(playVelocity_));
    out.status = "Play Chn. " + std::to_string(playChannel_ + 1) + " K: " + NoteName(held.note) +
                 " V: " + std::to_string(playVelocity_);
    return out;
  }
  if (keyCode == vk::kInsert) {
    // Insert is not swallowed; it only asks the window to open one of the two views.
    out.open = shift ? KeyOutcome::Open::CommandLog : KeyOutcome::Open::LastCommand;
  } else if (const auto octave = OctaveKeyFor(keyCode)) {
    SetBaseNote(octave->baseNote);
    out.status = octave->text;
  } else if (keyCode == vk::kNumpadMultiply || keyCode == vk::kNumpadDivide) {
    // The channel stops at 0 and 15 and does not wrap around.
    if (keyCode == vk::kNumpadMultiply && playChannel_ < 15) ++playChannel_;
    if (keyCode == vk::kNumpadDivide && playChannel_ > 0) --playChannel_;
    out.status = "Play Chn: " + std::to_string(playChannel_ + 1);
    out.channelChanged = true;
  } else if (keyCode == vk::kNumpadAdd || keyCode == vk::kNumpadSubtract) {
    // The limits keep velocity in 0..126. For example, 100 rises through 105 to 125, and then
    // stops because 125 is above 121.
    if (keyCode == vk::kNumpadAdd && playVelocity_ <= 121) playVelocity_ += 5;
    if (keyCode == vk::kNumpadSubtract && playVelocity_ >= 5) playVelocity_ -= 5;
    out.status = "Note Vel: " + std::to_string(playVelocity_);
    out.velocityChanged = true;
  }
  return out;
}

void NotePlayer::KeyUpNote(int keyCode) {
  const auto offset = NoteKeyOffset(keyCode);
  if (!offset) return;
  Held& held = held_[static_cast<std::size_t>(*offset)];
  if (!held.down) return;
  // Uses the channel and note stored at key-down, with velocity 0.
  PlayNote(static_cast<Byte>(kNoteOff + held.channel), held.note, 0);
  held.down = false;
}

std::string NotePlayer::DragOver(int note) {
  // Returning empty for the note last entered means that moving within one key sends one note-on;
  // a note left and entered again plays again.
  if (note < 0 || note > 127 || note == lastEntered_) return {};
  lastEntered_ = note;
  PlayNote(static_cast<Byte>(kNoteOn + playChannel_), static_cast<Byte>(note), static_cast<Byte>(playVelocity_));
  // Once the list is full, the newest note replaces the last entry instead of growing the list.
  if (dragNotes_.size() < kMaxDragNotes) {
    dragNotes_.push_back(note);
  } else {
    dragNotes_.back() = note;
  }
  return " Key: " + NoteName(note);
}

std::vector<int> NotePlayer::DragRelease() {
  std::vector<int> released;
  // The swap empties dragNotes_ before the note-offs go out. Resetting lastEntered_ afterwards
  // lets the next drag begin on the same key.
  released.swap(dragNotes_);
  for (int note : released) {
    PlayNote(static_cast<Byte>(kNoteOff + playChannel_), static_cast<Byte>(note), 0);
  }
  lastEntered_ = -1;
  return released;
}

ThruMessage KeyboardThru(const MidiMessage& message, int playChannel, bool channelThru) {
  ThruMessage out;
  // Empty bytes in the result mean the message is not passed on.
  if (message.bytes.empty() || message.IsSysEx()) return out;
  out.bytes = message.bytes;
  Byte& status = out.bytes[0];
  // Channel messages are status 0x80..0xEF; system messages keep their status byte.
  const bool channelMessage = status >= 0x80 && status < 0xF0;
  if (channelMessage && !channelThru) {
    // Example: note-on 0x93 with play channel 0 becomes 0x90.
    status = static_cast<Byte>((status & 0xF0) | (playChannel & 0x0F));
  }
  // A system message has no channel of its own, so its text shows the play channel.
  const int channel = channelMessage ? (status & 0x0F) : playChannel;
  // The name comes from the masked Data1() of every message passed on, whatever its type.
  out.text = " Ext-Kbd Chn: " + std::to_string(channel + 1) + " Note: " + NoteName(message.Data1() & 0x7F);
  return out;
}

}  // namespace brenmar
