#include "ui/widgets/edit_menu.h"

#include "ui/widgets/history_actions.h"

#include <memory>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace brenmar {

QMenu* AttachEditMenu(QWidget* window, EditMenuItems items) {
  auto shared = std::make_shared<EditMenuItems>(std::move(items));
  auto* menu = new QMenu(window);
  menu->setObjectName("EditMenu");
  OfferHistoryIn(menu);
  QAction* copy = menu->addAction(shared->copyText, window, [shared] { shared->copy(); });
  copy->setObjectName("EditCopy");
  copy->setShortcut(QKeySequence::Copy);
  QAction* paste = menu->addAction(shared->pasteText, window, [shared] {
    // The key works only when the menu's entry would be enabled.
    if (shared->pasteName && shared->pasteName()) shared->paste();
  });
  paste->setObjectName("EditPaste");
  paste->setShortcut(QKeySequence::Paste);
  const auto refresh = [shared, paste] {
    const std::optional<QString> name = shared->pasteName ? shared->pasteName() : std::nullopt;
    paste->setEnabled(name.has_value());
    paste->setText(shared->nameInPaste && name && !name->isEmpty() ? shared->pasteText + " " + *name : shared->pasteText);
  };
  // The entry shows whether there is something to paste while the menu is open; the key stays
  // live and asks itself, since a disabled action's key would do nothing at all.
  QObject::connect(menu, &QMenu::aboutToShow, window, refresh);
  QObject::connect(menu, &QMenu::aboutToHide, window, [paste] { paste->setEnabled(true); });
  if (!shared->more.empty()) menu->addSeparator();
  for (const auto& [text, run] : shared->more) menu->addAction(text, window, run);
  for (QAction* action : {copy, paste}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    window->addAction(action);
  }
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, menu,
                   [window, menu](const QPoint& at) { menu->popup(window->mapToGlobal(at)); });
  return menu;
}

ChildWindowDef WithEditMenu(ChildWindowDef def, EditMenuItems items) {
  def.contents = [make = std::move(def.contents), items = std::move(items)] {
    QWidget* window = make();
    if (window) AttachEditMenu(window, items);
    return window;
  };
  return def;
}

}  // namespace brenmar
