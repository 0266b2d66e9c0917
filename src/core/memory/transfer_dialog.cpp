#include "core/memory/transfer_dialog.h"

namespace brenmar {

// Every state change ends here, so the view handler always sees the current view.
void TransferDialog::Notify() {
  if (changed_) changed_(view_);
}

// Opening resets the whole view and the choice and marks the session as having a transfer dialog
// open.
void TransferDialog::Open(bool choice4Enabled) {
  view_ = TransferDialogView{};
  view_.open = true;
  view_.performanceBufferEnabled = choice4Enabled;
  choice_ = TransferChoice::None;
  session_.transfer.TransferDialogOpen = true;
  Notify();
}

void TransferDialog::Choose(TransferChoice choice) {
  if (!view_.open || view_.running || choice == TransferChoice::None) return;
  if (choice == TransferChoice::AllPerformanceBuffer && !view_.performanceBufferEnabled) return;
  view_.checked.fill(false);
  // Choices 1..5 map to boxes 0..4, and only the chosen box stays checked.
  view_.checked[static_cast<int>(choice) - 1] = true;
  choice_ = choice;
  view_.startEnabled = true;
  Notify();
}

void TransferDialog::PressStopButton() {
  // The caption decides the action: "STOP" stops the transfer, and any other caption closes the
  // dialog.
  if (view_.stopCaption == "STOP") {
    StopAction();
  } else {
    Close();
  }
}

void TransferDialog::Stop() {
  if (view_.running) StopAction();
}

}  // namespace brenmar
