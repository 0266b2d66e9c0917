#pragma once

#include <functional>
#include <set>

#include <QWidget>

#include "core/link/note_player.h"

class QLabel;
class QSlider;

namespace brenmar {

// The 128 keys of the on-screen keyboard. Keys play while the mouse button is held over them,
// one note per key entered, and stop when the button comes up.
class PianoKeys : public QWidget {
  Q_OBJECT
 public:
  explicit PianoKeys(NotePlayer& player, QWidget* parent = nullptr);

  // The note under a point of the widget, -1 for none. Black keys lie over the white ones.
  int NoteAt(QPoint point) const;
  QRect KeyRect(int note) const;
  QSize sizeHint() const override;

  std::function<void(const QString&)> onStatus;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Enter(int note);
  void Release();

  NotePlayer& player_;
  std::set<int> marked_;
};

// The panel "VPiano": the keys, the channel slider "MidS" with its "Ch. n" label and the
// velocity slider "VolS" with its number.
class VirtualKeyboardPanel : public QWidget {
  Q_OBJECT
 public:
  explicit VirtualKeyboardPanel(NotePlayer& player, QWidget* parent = nullptr);

  // Puts the sliders where the player is (after keys changed channel or velocity).
  void RestoreSliders();
  PianoKeys* Keys() const { return keys_; }

  std::function<void(const QString&)> onStatus;

 private:
  NotePlayer& player_;
  PianoKeys* keys_;
  QSlider* channel_;
  QSlider* velocity_;
  QLabel* channelLabel_;
  QLabel* velocityLabel_;
};

}  // namespace brenmar
