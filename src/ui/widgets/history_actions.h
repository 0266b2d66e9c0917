#pragma once

#include <functional>

#include <QPointer>

class QAction;
class QMenu;

namespace brenmar {

// The main window's Undo and Redo, which every editor's pop-up menu shows as well, so that one
// history answers wherever the user asks for it.
struct HistoryActions {
  QPointer<QAction> undo;
  QPointer<QAction> redo;
  // As a menu with them opens: their texts, and enabled only when there is something to do.
  std::function<void()> showing;
  // As it closes: enabled again, so that their keys always reach the history.
  std::function<void()> hidden;
};

HistoryActions& SharedHistoryActions();
// Puts Undo and Redo at the top of `menu` each time it opens, when the main window made them.
void OfferHistoryIn(QMenu* menu);

}  // namespace brenmar
