#pragma once

#include <array>
#include <functional>
#include <string>

#include "core/memory/request_chain.h"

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
};

// The Receive dialog ("RECEIVE  DATA") as a state machine: choose, start, follow the counter,
// stop, close. The transfer itself runs on the request chain; STOP takes effect between any two
// frames, because every step runs from a separate reply.
class Receiver : public ReceiveDialogHooks {
 public:
  // The status text after "STOP" was pressed during a transfer.
  static constexpr const char* kStoppedText = " Transfer stopped - nothing more is requested";

  using ChangeHandler = std::function<void(const TransferDialogView&)>;

  Receiver(Session& session, RequestChain& chain);
  ~Receiver() override;

  // Opening forgets the previous choice. `performanceBufferEnabled`: Performance mode with the
  // Performance window's select switch on "SELECT".
  void Open(bool performanceBufferEnabled);
  // Clicking a choice box; a disabled choice is ignored.
  void Choose(TransferChoice choice);
  // "START": ignored without a choice, while running, or while the program fills views.
  void Start();
  // Choose and start in one call.
  void Start(TransferChoice choice) {
    Choose(choice);
    Start();
  }
  // The stop button: closes the dialog while it reads "CANCEL" or "EXIT", stops while "STOP".
  void PressStopButton();
  // "STOP" whatever the caption says (no effect unless running).
  void Stop();
  void Close();

  const TransferDialogView& View() const { return view_; }
  TransferChoice Choice() const { return choice_; }
  void SetChangeHandler(ChangeHandler handler) { changed_ = std::move(handler); }

  // ReceiveDialogHooks
  bool IsOpen() const override { return view_.open; }
  bool AllUserDataChecked() const override { return view_.checked[4]; }
  void SetCounterMaximum(int maximum) override;
  void SetCounter(int value) override;
  void CompleteCounter() override;
  void ShowStatus(const std::string& text) override;
  void OnChainBroken() override;

 private:
  void StopAction();
  void Notify();

  Session& session_;
  RequestChain& chain_;
  TransferDialogView view_;
  TransferChoice choice_ = TransferChoice::None;
  int counter_ = 0;
  ChangeHandler changed_;
};

}  // namespace brenmar
