#include "ui/widgets/compare_button.h"

#include "core/history/edit_history.h"

namespace brenmar {

CompareButton::CompareButton(EditHistory& history, QWidget* parent) : QPushButton("COMPARE", parent), history_(history) {
  setObjectName("Compare");
  setCheckable(true);
  setAutoDefault(false);
  setToolTip("Hear the sound as it was received or loaded (the edit is kept); click again to return to the edit");
  connect(this, &QPushButton::clicked, this, [this](bool on) {
    history_.SetComparing(on);
    Follow();
  });
  watch_ = history_.WatchChanged([this] { Follow(); });
  Follow();
}

CompareButton::~CompareButton() { history_.Unwatch(watch_); }

void CompareButton::Follow() {
  const bool comparing = history_.Comparing();
  if (isChecked() != comparing) setChecked(comparing);
  setText(comparing ? "EDIT" : "COMPARE");
  if (comparing == shown_) return;
  shown_ = comparing;
  Q_EMIT ComparingChanged(comparing);
}

}  // namespace brenmar
