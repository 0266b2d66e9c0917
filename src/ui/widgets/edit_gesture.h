#pragma once

#include <string>

class QWidget;

namespace brenmar {

struct Session;

// One gesture of the hand (a drag, a rename) as one undo step: opened where the gesture starts
// and closed where it ends. An open one closes when the object goes, so that no way out of a
// gesture can leave the history gathering every later edit into the same step.
class EditGesture {
 public:
  explicit EditGesture(Session& session) : session_(session) {}
  ~EditGesture() { End(); }
  EditGesture(const EditGesture&) = delete;
  EditGesture& operator=(const EditGesture&) = delete;

  // A second Begin while open changes nothing: the first one names the step.
  void Begin(const std::string& text = {});
  void End();
  bool Open() const { return open_; }

 private:
  Session& session_;
  bool open_ = false;
};

// Makes each press, drag and release of the mouse on `widget` (left or middle button) one undo
// step. Whatever else ends the drag closes the step too: the widget hiding, being disabled,
// losing the focus (a pop-up, another window) or going; a slider held down is let go then, so
// that it follows the other views again. The release itself must write nothing, as with every
// slider and drawn editor here: it is seen before the widget handles it.
void GroupDragEdits(QWidget* widget, Session& session);

}  // namespace brenmar
