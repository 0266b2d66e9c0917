#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include <QDialog>

#include "core/engine/receiver.h"
#include "core/engine/transmitter.h"
#include "core/editing/session.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace brenmar {

// What a transfer dialog needs from its state machine (the Receiver or the Transmitter).
struct TransferDriver {
  std::function<void()> open;
  std::function<void(TransferChoice)> choose;
  std::function<void()> start;
  std::function<void()> pressStop;
  std::function<void()> close;
  // The "Verify" box; empty for a dialog that has none. Returns why the choice could not be
  // kept for the next run, empty when it was.
  std::function<std::string(bool)> setVerify;
  std::function<const TransferDialogView&()> view;
  // Installs (or, with nullptr, removes) the machine's change handler.
  std::function<void(std::function<void(const TransferDialogView&)>)> listen;
};

// The Receive dialog "Com_Rec" and the Transmit dialog "Com_Trn": five choices, "START", the
// stop button ("CANCEL", "STOP", "EXIT"), a status panel and a progress bar. The dialog only
// shows the machine's view and forwards clicks; the transfer itself runs from MIDI input and
// scheduler callbacks, so the window stays responsive while it runs. It blocks no other window:
// the main window's close box and File > Exit end a transfer, and so does the dialog's own.
class TransferDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Receive, Transmit };

  TransferDialog(Kind kind, TransferDriver driver, QWidget* parent = nullptr);
  ~TransferDialog() override;

  // Opens the dialog (without blocking the caller) with no choice made.
  void Open();
  // Shown in the status panel when the dialog opens next, once (a choice file that could not
  // be read).
  void SetNotice(const QString& text) { notice_ = text; }

  QCheckBox* Choice(TransferChoice choice) const;
  // The Transmit dialog's "Verify" box; null in the Receive dialog.
  QCheckBox* VerifyBox() const { return verify_; }
  QPushButton* StartButton() const { return start_; }
  QPushButton* StopButton() const { return stop_; }
  QLabel* StatusText() const { return status_; }
  QProgressBar* Progress() const { return bar_; }

 Q_SIGNALS:
  // A transfer started (true) or ended (false), however it ended.
  void RunningChanged(bool running);
  // The status text a transfer ended with: "Received!", why it stopped, what was cut short.
  void Ended(const QString& status);

 public Q_SLOTS:
  // The close box, Escape: stops a running transfer (as "STOP" does), then closes.
  void reject() override;

 private:
  void Show(const TransferDialogView& view);

  TransferDriver driver_;
  std::array<QCheckBox*, 5> choices_{};
  QCheckBox* verify_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
  QLabel* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QString notice_;
  bool running_ = false;
};

// The two dialogs on the engine's machines. The choice "All Performance Buffer Data" is offered
// in Performance mode. The Transmit dialog's Verify box starts as the user left it last time
// (checked the first time), kept in the data folder.
TransferDialog* MakeReceiveDialog(Receiver& receiver, Session& session, QWidget* parent);
TransferDialog* MakeTransmitDialog(Transmitter& transmitter, Session& session, const std::filesystem::path& dataFolder,
                                   QWidget* parent);

}  // namespace brenmar
