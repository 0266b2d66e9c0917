#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/link/note_player.h"

class QKeyEvent;
class QWidget;

namespace brenmar {

// Windows with key preview on hand their key presses to the computer-keyboard piano before
// their controls see them. A rename box switches it off for its window while it is open.
void SetKeyPreview(QWidget* window, bool on);
bool KeyPreview(const QWidget* window);
// A window whose character keys only play notes: typed characters never reach its controls
// (a letter would otherwise jump a port list to another port).
void SetSwallowCharacterKeys(QWidget* window, bool on);

// The virtual-key code a key event stands for, found by the character the key carries:
// letters and digits by their upper-case ASCII code, "," and "." (shifted or not), Space,
// Insert and the number-pad operators by theirs. 0 for every other key.
int VirtualKeyFor(const QKeyEvent& event);

// Watches every key event of the application and gives those of key-preview windows to the
// note player. Text entry controls keep their keys.
class NoteKeyFilter : public QObject {
  Q_OBJECT
 public:
  explicit NoteKeyFilter(NotePlayer& player, QObject* parent = nullptr);

  // Called with the outcome of every key the player handled.
  std::function<void(const KeyOutcome&)> onOutcome;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  NotePlayer& player_;
  // The last key event seen and where it went first. The receiver may be gone by the next key
  // (a message box closed by this very key), so it is held as a pointer that clears itself;
  // the event is only compared, never read.
  const QEvent* lastEvent_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

}  // namespace brenmar
