/*
 * Keeps the view a transfer dialog displays in step with the user's clicks and hands each change
 * to the registered change handler through Notify. Open resets the view for a fresh choice, Choose
 * marks exactly one box and enables START, and the stop button stops or closes depending on its
 * caption.
 */
#include "core/engine/transfer_machine.h"

namespace brenmar {

void TransferMachine::Notify() {
  if (changed_) changed_(view_);
}

void TransferMachine::Open(bool choice4Enabled) {
  // The view is rebuilt from defaults on each opening, so verify is saved first to carry it over
  // to the new opening.
  const bool verify = view_.verify;
  view_ = TransferDialogView{};
  view_.verify = verify;
  view_.open = true;
  view_.performanceBufferEnabled = choice4Enabled;
  choice_ = TransferChoice::None;
  session_.transfer.TransferDialogOpen = true;
  Notify();
}

void TransferMachine::Choose(TransferChoice choice) {
  if (!view_.open || view_.running || choice == TransferChoice::None) return;
  if (choice == TransferChoice::AllPerformanceBuffer && !view_.performanceBufferEnabled) return;
  view_.checked.fill(false);
  // Choices 1 to 5 map to boxes 0 to 4; for example, AllUserData (5) checks box 4.
  view_.checked[static_cast<int>(choice) - 1] = true;
  choice_ = choice;
  view_.startEnabled = true;
  Notify();
}

void TransferMachine::SetVerify(bool verify) {
  if (view_.running) return;
  view_.verify = verify;
  Notify();
}

void TransferMachine::PressStopButton() {
  // Only a running transfer reads "STOP"; "CANCEL" and "EXIT" both close.
  if (view_.stopCaption == "STOP") {
    Stop();
  } else {
    Close();
  }
}

bool TransferMachine::RefusedWithoutOutput() {
  const MidiOutput* output = session_.link.Output();
  if (output && output->IsOpen()) return false;
  view_.status = kNoOutputText;
  Notify();
  return true;
}

void TransferMachine::Stop() {
  if (!view_.running) return;
  OnUserStop();
  StopAction();
}

}  // namespace brenmar
