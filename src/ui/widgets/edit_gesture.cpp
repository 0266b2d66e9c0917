/*
 * Makes a widget's mouse drags single undo steps. EditGesture brackets edits between BeginEditStep
 * and EndEditStep on the session, and its open flag makes repeated Begin or End calls harmless.
 * DragGesture is an event filter owned by the widget: it opens the step on a left or middle press
 * and closes it on release. Hiding, focus loss or disabling the widget abandons the step.
 */
#include "ui/widgets/edit_gesture.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "core/editing/edit_recorder.h"

namespace brenmar {

void EditGesture::Begin(const std::string& text) {
  if (open_) return;
  open_ = true;
  BeginEditStep(session_, text);
}

void EditGesture::End() {
  if (!open_) return;
  open_ = false;
  EndEditStep(session_);
}

namespace {

constexpr Qt::MouseButtons kDragButtons = Qt::LeftButton | Qt::MiddleButton;

class DragGesture : public QObject {
 public:
  DragGesture(QWidget* widget, Session& session) : QObject(widget), widget_(widget), gesture_(session) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // A second quick press arrives as MouseButtonDblClick rather than a press, so both must
        // begin.
        if (kDragButtons & static_cast<QMouseEvent*>(event)->button()) gesture_.Begin();
        break;
      case QEvent::MouseButtonRelease:
        // buttons() on release no longer holds the released button. With left and middle both
        // down, the step stays open until the last one lets go.
        if (!(static_cast<QMouseEvent*>(event)->buttons() & kDragButtons)) gesture_.End();
        break;
      case QEvent::Hide:
      case QEvent::FocusOut: Abandon(); break;
      case QEvent::EnabledChange:
        if (!widget_->isEnabled()) Abandon();
        break;
      default: break;
    }
    // Returning false lets the widget still handle every event itself.
    return false;
  }

 private:
  // The release will never come: the drag ends here.
  void Abandon() {
    if (!gesture_.Open()) return;
    if (auto* slider = qobject_cast<QAbstractSlider*>(widget_); slider && slider->isSliderDown()) {
      slider->setSliderDown(false);
    }
    gesture_.End();
  }

  QWidget* widget_;
  EditGesture gesture_;
};

}  // namespace

void GroupDragEdits(QWidget* widget, Session& session) {
  // Parented to the widget, the filter dies with it, and its EditGesture destructor then closes
  // any open step.
  if (widget) new DragGesture(widget, session);
}

}  // namespace brenmar
