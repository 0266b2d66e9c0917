/*
 * Binds a performance tool body to the MDI frame that becomes its parent: the caption is kept on
 * both, the frame's aboutToActivate runs Activate, and key events stop at the body.
 */
#include "ui/editors/performance/tool_window_body.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace brenmar {

void ToolWindowBody::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  if (frame_) frame_->setWindowTitle(caption);
}

QString ToolWindowBody::Caption() const { return frame_ ? frame_->windowTitle() : windowTitle(); }

bool ToolWindowBody::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Rewired only when the frame really changes: the old frame's connections to this body are
    // dropped first, so a moved body answers one frame only.
    if (frame != frame_) {
      if (frame_) disconnect(frame_, nullptr, this, nullptr);
      frame_ = frame;
      if (frame_) connect(frame_, &QMdiSubWindow::aboutToActivate, this, &ToolWindowBody::Activate);
    }
  }
  return QWidget::event(event);
}

void ToolWindowBody::keyPressEvent(QKeyEvent* event) { event->accept(); }
void ToolWindowBody::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

}  // namespace brenmar
