/*
 * Puts the one shared Undo/Redo pair, kept in a function-local static, at the top of any menu as
 * it opens, and runs the pair's showing and hidden callbacks around each opening.
 */
#include "ui/widgets/history_actions.h"

#include <QAction>
#include <QMenu>

namespace brenmar {

HistoryActions& SharedHistoryActions() {
  static HistoryActions actions;
  return actions;
}

void OfferHistoryIn(QMenu* menu) {
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    HistoryActions& shared = SharedHistoryActions();
    if (!shared.undo || !shared.redo) return;
    if (shared.showing) shared.showing();
    // They are inserted once per menu; later openings only refresh them through showing.
    if (menu->actions().contains(shared.undo.data())) return;
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    menu->insertAction(first, shared.undo);
    menu->insertAction(first, shared.redo);
    if (first) menu->insertSeparator(first);
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [] {
    if (const HistoryActions& shared = SharedHistoryActions(); shared.hidden) shared.hidden();
  });
}

}  // namespace brenmar
