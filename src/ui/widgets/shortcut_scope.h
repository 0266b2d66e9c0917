#pragma once

#include <optional>

#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QAction;
class QKeyEvent;
class QWidget;

namespace brenmar {

// Makes a child window's own shortcuts win while the focus is inside it. Qt fires neither of two
// actions with the same key whose scopes both hold the focus, so a librarian's Ctrl+O would
// silence the main window's Ctrl+O (and the other way round). While the focus is inside `root`,
// a key that one of root's actions (those added to root itself, with the
// Qt::WidgetWithChildrenShortcut context) carries is taken before the shortcut map sees it, and
// runs that action if it is enabled; everywhere else nothing changes. A text box inside keeps
// the keys it edits with (Ctrl+C in a line edit copies its text).
//
// It watches the application's key events; installed after the computer-keyboard piano's
// filter it runs before it, so a taken key never plays a note.
class ShortcutScope : public QObject {
  Q_OBJECT
 public:
  explicit ShortcutScope(QWidget* root);
  ~ShortcutScope() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAction* Match(const QKeyEvent& key) const;

  QPointer<QWidget> root_;
  bool asking_ = false;
  std::optional<QKeyCombination> taken_;
};

}  // namespace brenmar
