#pragma once

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

namespace brenmar {

// The body of a small performance window: giving its MDI frame the focus runs Activate(), and
// keys belong to the computer-keyboard piano (the main window's key preview plays them), so
// whatever reaches the body is dropped rather than typed into it.
class ToolWindowBody : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  virtual void Activate() = 0;

  // The frame's caption; the body keeps it too, so a body shown without a frame has it.
  void SetCaption(const QString& caption);
  QString Caption() const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QPointer<QMdiSubWindow> frame_;
};

}  // namespace brenmar
