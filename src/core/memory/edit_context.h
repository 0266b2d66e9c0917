#pragma once

#include "core/memory/address_map.h"

namespace brenmar {

// What the patch and rhythm editors work on.
enum class Mode : int { Performance = 1, Patch = 2, Rhythm = 3 };

struct EditContext {
  Mode EditMode = Mode::Performance;
  int CurrentPart = 0;  // 0..31
  int CurrentTone = 0;  // 0..3
  int CurrentKey = 0;   // 0..87, key number = index + 21
  int CurrentSKey = 0;  // 0..87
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
