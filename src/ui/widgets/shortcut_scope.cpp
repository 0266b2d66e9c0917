#include "ui/widgets/shortcut_scope.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace brenmar {

namespace {

bool TakesText(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         (widget->parentWidget() && (qobject_cast<const QTextEdit*>(widget->parentWidget()) ||
                                     qobject_cast<const QPlainTextEdit*>(widget->parentWidget())));
}

}  // namespace

ShortcutScope::ShortcutScope(QWidget* root) : QObject(root), root_(root) { qApp->installEventFilter(this); }

ShortcutScope::~ShortcutScope() { qApp->removeEventFilter(this); }

QAction* ShortcutScope::Match(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (QAction* action : root_->actions()) {
    if (action->shortcutContext() != Qt::WidgetWithChildrenShortcut) continue;
    for (const QKeySequence& sequence : action->shortcuts()) {
      if (sequence == pressed) return action;
    }
  }
  return nullptr;
}

bool ShortcutScope::eventFilter(QObject* watched, QEvent* event) {
  if (asking_ || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!root_ || !widget || !root_->isVisible() || (widget != root_ && !root_->isAncestorOf(widget))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  QAction* action = Match(*key);
  if (!action) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    if (TakesText(widget)) {
      // The text box is asked first: it accepts the keys it edits with.
      QKeyEvent asked(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text(), key->isAutoRepeat());
      asked.ignore();
      asking_ = true;
      QApplication::sendEvent(widget, &asked);
      asking_ = false;
      if (asked.isAccepted()) return false;
    }
    // Taken: the key comes as a key press, below, and never reaches the shortcut map.
    taken_ = key->keyCombination();
    event->accept();
    return true;
  }
  // Only the press of a key taken above: a text box's own keys go to it.
  if (!taken_ || *taken_ != key->keyCombination()) return false;
  taken_.reset();
  if (action->isEnabled()) action->trigger();
  return true;
}

}  // namespace brenmar
