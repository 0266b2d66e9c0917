#pragma once

#include "core/memory/address_map.h"

namespace brenmar {

// What the patch and rhythm editors work on.
enum class Mode : int { Performance = 1, Patch = 2, Rhythm = 3 };

// What the wave selector chooses for: the wave of a patch tone (CurrentTone), one wave of a
// rhythm tone (CurrentWave of CurrentKey) or the sample of an S-Key (CurrentSKey).
enum class WaveSelectKind : int { Tone, Rhythm, SKey };

struct EditContext {
  Mode EditMode = Mode::Performance;
  int CurrentPart = 0;  // 0..31
  int CurrentTone = 0;  // 0..3
  int CurrentKey = 0;   // 0..87, key number = index + 21
  int CurrentSKey = 0;  // 0..87
  int CurrentWave = 0;  // 0..3, the wave of the current rhythm tone the wave selector edits
  // Set by whoever opens the wave selector: what it chooses for and which side (0 left or
  // mono, 1 right) it edits.
  WaveSelectKind WavSelType = WaveSelectKind::Tone;
  int WavSelLR = 0;
  // Which of the performance's three MFX sources (0..2) the MFX editor follows in
  // Performance mode.
  int MfxSourceIndex = 0;
  // Set while the program fills views from the images or from received data: change handlers
  // then update the image but send nothing.
  bool SuppressSend = false;

  // The temporary Patch/Rhythm slot being edited: the current part in Performance mode, the
  // Patch-mode slot otherwise.
  int EditSlot() const { return EditMode == Mode::Performance ? CurrentPart : kPatchModeSlot; }
};

// Sets SuppressSend for the life of the scope and puts back what was there before.
class SuppressSendScope {
 public:
  explicit SuppressSendScope(EditContext& context) : context_(context), previous_(context.SuppressSend) {
    context_.SuppressSend = true;
  }
  ~SuppressSendScope() { context_.SuppressSend = previous_; }
  SuppressSendScope(const SuppressSendScope&) = delete;
  SuppressSendScope& operator=(const SuppressSendScope&) = delete;

 private:
  EditContext& context_;
  bool previous_;
};

}  // namespace brenmar
