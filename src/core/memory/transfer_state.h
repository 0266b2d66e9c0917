#pragma once

#include <string>

namespace brenmar {

// What the running request chain does with the block that has just been stored. The values
// are the ones the chain compares against ("more than 0", "2 or more"), so their order matters.
enum class ChainMode : int {
  Idle = 0,              // store and show, request nothing further
  OneUnit = 1,           // one performance, one performance's parts, one patch or one rhythm
  SystemAndScale = 2,    // System with the scale tunes; MIDI blocks continue into the parts
  Full = 3,              // the Receive dialog's transfers
  ModePatch = 11,        // Patch-mode patch, every block
  ModePatchCommon = 12,  // Patch-mode patch, common and effects
  PerfCommon = 21,       // temporary Performance, common and effects
  EffectChorus = 51,     // one chorus block for an effect window
  EffectReverb = 52,     // one reverb block for an effect window
  EffectMfx = 60,        // one MFX block for an effect window
  CopyBlock = 77,
  CopyUnit = 88,
  Librarian = 89,
  BankNames = 100,
  ModeRhythm = 101,        // Patch-mode rhythm, every block
  ModeRhythmCommon = 102,  // Patch-mode rhythm, common and effects
  WriteUser = 999,
};

inline int Level(ChainMode mode) { return static_cast<int>(mode); }

// State shared by the request chains, the decoders and the two transfer dialogs.
struct TransferState {
  ChainMode ReceiveMode = ChainMode::Idle;
  // True while the Receive or the Transmit dialog is open.
  bool TransferDialogOpen = false;
  // The last transfer text; kept until the next block.
  std::string TransferStatus;
  // The user location a write to user memory goes to; kept until the next write.
  int WriteTarget = 0;
};

}  // namespace brenmar
