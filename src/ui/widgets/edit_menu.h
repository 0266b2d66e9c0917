#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QString>

#include "ui/widgets/child_windows.h"

class QMenu;
class QWidget;

namespace brenmar {

// The Edit menu of an editor window: copy and paste of what the window edits.
struct EditMenuItems {
  QString copyText;   // "&Copy", "&Copy Part", …
  QString pasteText;  // "&Paste", "&Paste Part", …: the record's name follows when there is one
  std::function<void()> copy;
  std::function<void()> paste;
  // What a paste would bring, asked each time the menu opens or Ctrl+V is pressed: the record's
  // name (may be empty), or nothing when there is nothing to paste (the entry is disabled).
  std::function<std::optional<QString>()> pasteName;
  // The paste entry names the record ("&Paste " + name); false keeps the caption as it is.
  bool nameInPaste = true;
  // More entries below a separator ("&Vary…"), each with what it does.
  std::vector<std::pair<QString, std::function<void()>>> more;
};

// Builds the menu and attaches it to `window`: Ctrl+C and Ctrl+V while the window or one of its
// controls has the focus (over the main window's keys), and the menu on the right button over
// the window. Returns the menu (owned by the window).
QMenu* AttachEditMenu(QWidget* window, EditMenuItems items);
// The window of `def` with the Edit menu attached when it is made.
ChildWindowDef WithEditMenu(ChildWindowDef def, EditMenuItems items);

}  // namespace brenmar
