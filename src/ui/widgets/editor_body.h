#pragma once

#include <QPointer>
#include <QWidget>

class QMdiSubWindow;

namespace brenmar {

// The body of an editor window: giving its MDI frame the focus runs Activate() (show the image,
// then ask the instrument for what the window shows), and keys belong to the computer-keyboard
// piano (the main window's key preview plays them), so whatever reaches the body is dropped
// rather than typed into it.
class EditorBody : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  virtual void Activate() = 0;

  // The frame's caption; the body keeps it too, so a body shown without a frame has it.
  void SetCaption(const QString& caption);
  QString Caption() const;
  // The MDI frame the body sits in, null while it has none.
  QMdiSubWindow* Frame() const;
  // Hides the frame (or the body when it has none): an editor window is hidden, never closed.
  void HideWindow();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  QPointer<QMdiSubWindow> frame_;
};

// Puts `content` into `body` inside a frameless scroll area, so a window smaller than its
// contents scrolls instead of cutting controls off.
void SetScrollingContent(QWidget* body, QWidget* content);

}  // namespace brenmar
