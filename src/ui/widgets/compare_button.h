#pragma once

#include <QPushButton>

namespace brenmar {

class EditHistory;

// "COMPARE": switches the instrument and the windows between the edit and the stored sound.
// It follows the history, so every window's button shows the same state, also when an edit
// or a save ended the comparison.
class CompareButton : public QPushButton {
  Q_OBJECT
 public:
  CompareButton(EditHistory& history, QWidget* parent);
  ~CompareButton() override;
  // Lets go of the history before it goes (the main window's end); the button then does nothing.
  void Detach();

 Q_SIGNALS:
  // The comparison began (true) or ended: the window locks what SELECT locks.
  void ComparingChanged(bool comparing);

 protected:
  // A window closed or put away while comparing leaves the edit playing.
  void hideEvent(QHideEvent* event) override;

 private:
  void Follow();

  EditHistory* history_;
  int watch_ = 0;
  bool shown_ = false;
};

}  // namespace brenmar
