#pragma once

#include <QWidget>

#include "core/editing/session.h"

class QLineEdit;
class QPlainTextEdit;

namespace brenmar {

// "Midi Command Log" (LogMidi): the frames of the sent log, oldest first, rebuilt each time
// the window is activated. Escape hides it.
class CommandLogWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CommandLogWindow(Session& session, QWidget* parent = nullptr);
  void Refresh();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Session& session_;
  QPlainTextEdit* text_;
};

// "Edit Sysex Command" (LastCom): the last frame handed to the output port. Escape hides it.
class LastCommandWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LastCommandWindow(Session& session, QWidget* parent = nullptr);
  void Refresh();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Session& session_;
  QLineEdit* text_;
};

}  // namespace brenmar
