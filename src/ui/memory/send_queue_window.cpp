#include "ui/memory/send_queue_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenmar {

SendQueueWindow::SendQueueWindow(SendQueue& queue, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), queue_(queue) {
  setObjectName(kName);
  setWindowTitle("Send Queue");
  setModal(true);
  // Borderless: a frame of its own, so the window stands out from what is behind it.
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* column = new QVBoxLayout(frame);
  auto* top = new QHBoxLayout;
  text_ = new QLabel("Receiving...", frame);
  text_->setObjectName("QueueText");
  text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance("Receiving...") * 3);
  top->addWidget(text_, 1);
  close_ = new QPushButton("x", frame);
  close_->setObjectName("QueueClose");
  close_->setToolTip("Close");
  close_->setFixedWidth(close_->fontMetrics().horizontalAdvance("x") * 4);
  close_->setAutoDefault(false);
  // Only hides the window: the command goes on, and its end is told in the status bar.
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);
  top->addWidget(close_);
  column->addLayout(top);
  auto* bottom = new QHBoxLayout;
  progress_ = new QProgressBar(frame);
  progress_->setObjectName("QueueProgress");
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  bottom->addWidget(progress_, 1);
  stop_ = new QPushButton("STOP", frame);
  stop_->setObjectName("QueueStop");
  stop_->setToolTip("Stop after the data set on its way; what was left unsent is told in the status bar");
  stop_->setAutoDefault(false);
  connect(stop_, &QPushButton::clicked, this, [this] { queue_.Stop(); });
  bottom->addWidget(stop_);
  column->addLayout(bottom);
  queue_.SetView(this);
}

void SendQueueWindow::OnQueueShow(const std::string& text) {
  text_->setText(QString::fromStdString(text));
  progress_->setRange(0, 0);
  if (parentWidget()) {
    adjustSize();
    move(parentWidget()->mapToGlobal(parentWidget()->rect().center()) - rect().center());
  }
  show();
  raise();
}

void SendQueueWindow::OnQueueText(const std::string& text) { text_->setText(QString::fromStdString(text)); }

void SendQueueWindow::OnQueueProgress(int done, int total) {
  if (total <= 0) return;
  progress_->setRange(0, total);
  progress_->setValue(std::min(done, total));
}

void SendQueueWindow::OnQueueHide() {
  const bool hadFocus = isActiveWindow();
  hide();
  // The window the command came from gets the keys back, so Ctrl+V can follow Ctrl+C.
  if (hadFocus && parentWidget()) parentWidget()->activateWindow();
}

void SendQueueWindow::keyPressEvent(QKeyEvent* event) {
  // Escape is STOP, as in the transfer dialogs; the window never closes under a running command.
  if (event->key() == Qt::Key_Escape) {
    queue_.Stop();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace brenmar
