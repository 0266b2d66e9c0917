#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace brenmar {

// WindowState of a child window.
enum class WindowStateValue : int { NotLoaded = 0, Loaded = 1, Active = 2 };

// A child window the program knows by name: its caption, the size it opens with and how its
// contents are built. Editors replace the contents factory when they exist; until then the
// window opens with an empty body, so that view switching already works with every window.
struct ChildWindowDef {
  QString name;     // objectName of the QMdiSubWindow: "F_Patch"
  QString caption;  // "Patch Tone"
  QSize size;       // opening size of the whole child window, frame included
  QPoint position;  // where it opens the first time, unless a view places it
  std::function<QWidget*()> contents;
};

// Every child window of the main window, created on first use and kept until the program ends.
class ChildWindows : public QObject {
  Q_OBJECT
 public:
  explicit ChildWindows(QMdiArea* area, QObject* parent = nullptr);

  // Adds or replaces a window's definition. A window already loaded keeps its contents.
  void Define(ChildWindowDef def);
  bool IsDefined(const QString& name) const;

  // Loads the window if needed (state 1) and returns it. Null for an unknown name.
  QMdiSubWindow* Load(const QString& name);
  // Null while the window was never loaded.
  QMdiSubWindow* Find(const QString& name) const;
  bool IsLoaded(const QString& name) const { return Find(name) != nullptr; }
  int WindowState(const QString& name) const;

  // Loads, shows and activates.
  QMdiSubWindow* Show(const QString& name);
  // Opening with an argument: an editor defines what opening a name for something means (the
  // MFX window for one MFX source, the effect source dialog for one source). A name without an
  // opener is shown as Show does.
  void DefineOpener(const QString& name, std::function<void(int argument)> open);
  void Open(const QString& name, int argument);
  // Hides the window only if it is loaded: hiding never creates one.
  void HideIfLoaded(const QString& name);
  // Moves the window to (x, y) of the main window's client area, loading it.
  QMdiSubWindow* Place(const QString& name, int x, int y);
  // Moves it only if loaded.
  void PlaceIfLoaded(const QString& name, int x, int y);

  // Every window's state goes to 0 and every window is destroyed.
  void UnloadAll();
  std::vector<QString> LoadedNames() const;
  std::vector<QString> DefinedNames() const;

 Q_SIGNALS:
  void WindowLoaded(const QString& name, QMdiSubWindow* window);

 private:
  void OnActivated(QMdiSubWindow* window);

  QMdiArea* area_;
  std::map<QString, ChildWindowDef> defs_;
  std::map<QString, std::function<void(int)>> openers_;
  std::map<QString, QMdiSubWindow*> loaded_;
  std::map<QString, WindowStateValue> states_;
  QString active_;
};

// The definitions of every child window of the program, with empty bodies.
std::vector<ChildWindowDef> StandardChildWindows();

// A standard window with its contents: its caption and place stand, and a valid `size` replaces
// its opening size with what the contents need to show without scrolling. A name the standard
// windows lack opens at the top left with the name as its caption.
ChildWindowDef WithContents(const QString& name, QSize size, std::function<QWidget*()> contents);

}  // namespace brenmar
