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

 Q_SIGNALS:
  // The comparison began (true) or ended: the window locks what SELECT locks.
  void ComparingChanged(bool comparing);

 private:
  void Follow();

  EditHistory& history_;
  int watch_ = 0;
  bool shown_ = false;
};

}  // namespace brenmar
