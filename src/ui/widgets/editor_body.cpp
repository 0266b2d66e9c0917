/*
 * EditorBody follows the QMdiSubWindow it is placed in by watching parent changes. It rewires that
 * frame's aboutToActivate to Activate and sends caption and hide requests to the frame when there
 * is one. Key presses and releases are accepted and dropped here.
 */
#include "ui/widgets/editor_body.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace brenmar {

void EditorBody::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  if (frame_) frame_->setWindowTitle(caption);
}

QMdiSubWindow* EditorBody::Frame() const { return frame_; }

void EditorBody::HideWindow() {
  if (frame_) {
    frame_->hide();
  } else {
    hide();
  }
}

// frame_ is a QPointer, so a destroyed frame reads as null and the body's own title is used.
QString EditorBody::Caption() const { return frame_ ? frame_->windowTitle() : windowTitle(); }

bool EditorBody::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange) {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame != frame_) {
      // Without the disconnect, activating a former frame would still run this body's Activate.
      if (frame_) disconnect(frame_, nullptr, this, nullptr);
      frame_ = frame;
      if (frame_) connect(frame_, &QMdiSubWindow::aboutToActivate, this, &EditorBody::Activate);
    }
  }
  return QWidget::event(event);
}

// Accepting stops the key from propagating to parent widgets.
void EditorBody::keyPressEvent(QKeyEvent* event) { event->accept(); }
void EditorBody::keyReleaseEvent(QKeyEvent* event) { event->accept(); }

void SetScrollingContent(QWidget* body, QWidget* content) {
  auto* scroll = new QScrollArea(body);
  // Resizable content fills the area; scroll bars appear only when the area is smaller than the
  // content needs.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(body);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
}

}  // namespace brenmar
