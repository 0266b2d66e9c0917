#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/editing/session.h"

namespace brenmar {

// The choices of the Receive and Transmit dialogs, numbered as the dialogs show them.
enum class TransferChoice : int {
  None = 0,
  PerformanceUserBank = 1,
  PatchUserBank = 2,
  RhythmUserBank = 3,
  AllPerformanceBuffer = 4,
  AllUserData = 5,
};

// What a transfer dialog shows. The Qt dialog only displays this and forwards clicks.
struct TransferDialogView {
  bool open = false;
  std::array<bool, 5> checked{};  // the five choice boxes
  bool performanceBufferEnabled = false;  // choice 4
  bool startEnabled = false;
  std::string stopCaption = "CANCEL";  // "CANCEL", "STOP" or "EXIT"
  std::string status;                  // the status panel
  int progress = 0;
  int maximum = 1;
  bool running = false;
  // The transfer reached its end ("Received!", or everything sent and, when asked, verified).
  bool completed = false;
  // Transmit: read every sent block back afterwards and compare. Kept from one opening of the
  // dialog to the next.
  bool verify = false;
};

// What the Receive and Transmit dialogs have in common: one choice at a time, the view the Qt
// dialog displays, and the stop button that stops while "STOP" and closes otherwise.
class TransferMachine {
 public:
  static constexpr const char* kNoOutputText = " MIDI is disabled - enable a MIDI Out port in Midi Setup (F2)";

  using ChangeHandler = std::function<void(const TransferDialogView&)>;

  virtual ~TransferMachine() = default;
  TransferMachine(const TransferMachine&) = delete;
  TransferMachine& operator=(const TransferMachine&) = delete;

  // Opening forgets the previous choice. `choice4Enabled`: whether "All Performance Buffer
  // Data" is offered.
  void Open(bool choice4Enabled);
  // Clicking a choice box; a disabled choice is ignored, and nothing changes while running.
  void Choose(TransferChoice choice);
  // "START": ignored without a choice or while running.
  virtual void Start() = 0;
  // Choose and start in one call.
  void Start(TransferChoice choice) {
    Choose(choice);
    Start();
  }
  // The stop button: stops while it reads "STOP", closes the dialog while "CANCEL" or "EXIT".
  void PressStopButton();
  // The "Verify" box; ignored while running.
  void SetVerify(bool verify);
  // "STOP" whatever the caption says (no effect unless running).
  void Stop();
  virtual void Close() = 0;

  const TransferDialogView& View() const { return view_; }
  TransferChoice Choice() const { return choice_; }
  void SetChangeHandler(ChangeHandler handler) { changed_ = std::move(handler); }

 protected:
  explicit TransferMachine(Session& session) : session_(session) {}
  virtual void StopAction() = 0;
  // With no MIDI output open (MIDI disabled in MIDI setup, or its port not there) nothing can
  // reach the instrument: the status says so at once and the transfer does not start, rather
  // than ending seconds later with a time-out.
  bool RefusedWithoutOutput();
  // Runs when the user stops a running transfer, before StopAction.
  virtual void OnUserStop() {}
  void Notify();

  Session& session_;
  TransferDialogView view_;
  TransferChoice choice_ = TransferChoice::None;

 private:
  ChangeHandler changed_;
};

}  // namespace brenmar
