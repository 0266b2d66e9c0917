#pragma once

#include <QWidget>

namespace brenmar {

// The rhythm tone overview's keyboard: the 88 keys of a rhythm set (keys 21..108), the current
// one marked. A click or Left/Right/Home/End choose another key; the owner decides what choosing
// means and then shows the key it made current.
class RhythmKeyboard : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kKeys = 88;
  static constexpr int kFirstNote = 21;

  explicit RhythmKeyboard(QWidget* parent = nullptr);

  // "60:  C4": the key number and note name of key index `key`, as key labels show it.
  static QString KeyText(int key);

  // Marks key index `key` (0..87).
  void Show(int key);
  int Current() const { return current_; }
  // The key index under a point, -1 outside the keys.
  int KeyAt(QPointF point) const;
  // Where key index `key` is drawn.
  QRectF KeyRect(int key) const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void KeyChosen(int key);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int current_ = 0;
};

}  // namespace brenmar
