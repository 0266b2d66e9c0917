#pragma once

#include "core/banks/bank_names.h"
#include "core/editing/edit_recorder.h"
#include "core/editing/effect_clipboards.h"
#include "core/editing/observer_hub.h"
#include "core/editing/program_clipboards.h"
#include "core/editing/wave_names.h"
#include "core/link/note_player.h"
#include "core/link/sysex_link.h"
#include "core/memory/address_map.h"
#include "core/memory/edit_context.h"
#include "core/memory/images.h"
#include "core/memory/transfer_state.h"

namespace brenmar {

// All state of one running editor. Tests make as many as they like.
struct Session {
  MemoryImages images;
  EditContext edit;
  SysExLink link;
  // The keyboards' play channel and velocity, which auditions use too; notes go to the link's
  // output.
  NotePlayer player{[this](Byte status, Byte data1, Byte data2) {
    if (MidiOutput* out = link.Output()) out->SendShort(status, data1, data2);
  }};
  TransferState transfer;
  // How edits reach the open windows (parameters, block refreshes, status texts).
  ObserverHub hub;
  // Name tables shown with values.
  IntWaveNames intWaves;
  BankNameTables banks;
  // What the effect editors copied, and the parameters sent when an MFX type is chosen.
  EffectClipboards clipboards;
  MfxPresetTable mfxPresets;
  // What the copy commands copied: performances, patches, rhythm sets and their blocks.
  ProgramClipboards programClipboards;
  // The undo history, where one is kept (borrowed; it removes itself when it goes).
  EditRecorder* recorder = nullptr;
  // Above zero while the program's own data sets are handed back to the receive path: they
  // are no news from the instrument.
  int ownEcho = 0;
};

}  // namespace brenmar
