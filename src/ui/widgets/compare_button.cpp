/*
 * Keeps a checkable button in step with the edit history's comparing flag. A click sets the flag.
 * Every history change calls Follow, which sets the checked state and caption from the history.
 * Follow emits ComparingChanged only when the state differs from the one last emitted. Detach must
 * run before the history goes.
 */
#include "ui/widgets/compare_button.h"

#include "core/history/edit_history.h"

namespace brenmar {

CompareButton::CompareButton(EditHistory& history, QWidget* parent) : QPushButton("COMPARE", parent), history_(&history) {
  setObjectName("Compare");
  setCheckable(true);
  setAutoDefault(false);
  setToolTip("Hear the sound as it was received or loaded (the edit is kept); click again to return to the edit");
  // clicked fires only on user action, never from setChecked in Follow, so syncing the state
  // cannot loop back here.
  connect(this, &QPushButton::clicked, this, [this](bool on) {
    if (history_) history_->SetComparing(on);
    Follow();
  });
  // The handle is kept so Detach can unregister this callback.
  watch_ = history_->WatchChanged([this] { Follow(); });
  Follow();
}

CompareButton::~CompareButton() { Detach(); }

void CompareButton::Detach() {
  if (history_) history_->Unwatch(watch_);
  history_ = nullptr;
}

void CompareButton::hideEvent(QHideEvent* event) {
  if (history_ && history_->Comparing()) history_->SetComparing(false);
  QPushButton::hideEvent(event);
}

void CompareButton::Follow() {
  const bool comparing = history_ && history_->Comparing();
  if (isChecked() != comparing) setChecked(comparing);
  setText(comparing ? "EDIT" : "COMPARE");
  // shown_ starts false, so a button created while not comparing emits nothing at construction.
  if (comparing == shown_) return;
  shown_ = comparing;
  Q_EMIT ComparingChanged(comparing);
}

}  // namespace brenmar
