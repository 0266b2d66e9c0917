/*
 * Two tool windows show link traffic as text: one shows the whole sent log, the other the last
 * SysEx frame handed to the current output. Neither keeps its own copy. Each reads the session
 * again in Refresh, which event calls whenever the window is shown or activated, so the text is
 * current every time the window comes to the front. Escape hides a window instead of closing it,
 * so the same window is shown again next time.
 */
#include "ui/link/log_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/link/sysex.h"
#include "ui/widgets/key_preview.h"

namespace brenmar {

CommandLogWindow::CommandLogWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName("LogMidi");
  setWindowTitle("Midi Command Log");
  SetKeyPreview(this, true);
  text_ = new QPlainTextEdit(this);
  text_->setObjectName("Text1");
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFont("Monospace", 9));
  auto* layout = new QVBoxLayout(this);
  // A small margin at the right and the bottom, as the text box leaves when the window grows.
  layout->setContentsMargins(0, 0, 6, 6);
  layout->addWidget(text_);
  resize(560, 380);
}

void CommandLogWindow::Refresh() {
  // The sent log can be long; the wait cursor covers building its text and is restored before the
  // edit box takes it.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString text = QString::fromStdString(session_.link.SentLog().Text());
  QApplication::restoreOverrideCursor();
  text_->setPlainText(text);
}

bool CommandLogWindow::event(QEvent* event) {
  // Refreshing on both Show and WindowActivate covers a first showing as well as a return to a
  // window that was already visible; the event still goes on to QWidget.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) Refresh();
  return QWidget::event(event);
}

void CommandLogWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Hidden, not closed, so the window and its size stay for the next showing.
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

LastCommandWindow::LastCommandWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session) {
  setObjectName("LastCom");
  setWindowTitle("Edit Sysex Command");
  SetKeyPreview(this, true);
  auto* label = new QLabel("Last Sysex Command Sent To XV:", this);
  text_ = new QLineEdit(this);
  text_->setObjectName("Text1");
  text_->setFont(QFont("Monospace", 9));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(text_);
  setFixedSize(560, 80);
}

void LastCommandWindow::Refresh() {
  const MidiOutput* out = session_.link.Output();
  // With no output set, the line is emptied instead of keeping an old frame.
  text_->setText(out ? QString::fromStdString(FormatLogLine(out->LastSysEx())) : QString());
}

bool LastCommandWindow::event(QEvent* event) {
  // Same rule as the log window: every showing or activation reads the output's last frame again.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) Refresh();
  return QWidget::event(event);
}

void LastCommandWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace brenmar
