#pragma once

#include <QDialog>

#include "core/clipboard/send_queue.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace brenmar {

// The send queue's window "RPQ": a small borderless window with one text line ("Receiving...",
// "Pasting...", "Writing..."), a progress bar, "STOP" and the close button "x", which only
// hides it. It is modal while a command runs, so nothing else asks the instrument meanwhile,
// and hides itself when the command ends; how it ended stays in the status bar.
class SendQueueWindow : public QDialog, public SendQueueView {
  Q_OBJECT
 public:
  static constexpr const char* kName = "RPQ";

  SendQueueWindow(SendQueue& queue, QWidget* parent = nullptr);

  QLabel* Text() const { return text_; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* CloseButton() const { return close_; }

  void OnQueueShow(const std::string& text) override;
  void OnQueueText(const std::string& text) override;
  void OnQueueProgress(int done, int total) override;
  void OnQueueHide() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  SendQueue& queue_;
  QLabel* text_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace brenmar
