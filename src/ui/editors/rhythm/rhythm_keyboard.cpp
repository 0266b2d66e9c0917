/*
 * Draws and hit-tests an 88-key piano for the rhythm editor. All geometry comes from the widget's
 * size through KeyRect: white keys sit side by side in 52 slots and each black key is centred on
 * the edge of the white keys before it; painting and KeyAt both use it. Clicks and navigation keys
 * only emit KeyChosen, and the mark moves when the owner calls Show.
 */
#include "ui/editors/rhythm/rhythm_keyboard.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/link/note_names.h"

namespace brenmar {

namespace {

constexpr int kWhiteKeys = 52;  // A0..C8
constexpr double kBlackWidth = 0.62;  // of a white key
constexpr double kBlackHeight = 0.6;  // of the keyboard

// Pitch class with 0 as C: note 21 (A0) gives 9, a white key, and note 22 gives 10, a black one.
bool IsBlack(int note) {
  switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

// White keys before `note` counted from A0.
int WhitesBefore(int note) {
  int whites = 0;
  for (int n = RhythmKeyboard::kFirstNote; n < note; ++n) {
    if (!IsBlack(n)) ++whites;
  }
  return whites;
}

}  // namespace

RhythmKeyboard::RhythmKeyboard(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName("Rhythm Key");
  setToolTip("Rhythm key: click a key, or Left and Right");
  setCursor(Qt::PointingHandCursor);
}

QSize RhythmKeyboard::sizeHint() const { return {kWhiteKeys * 12, 56}; }
QSize RhythmKeyboard::minimumSizeHint() const { return {kWhiteKeys * 7, 48}; }

// Example at the 624-pixel hint width: white is 623/52, about 11.98; key 1 is note 22, black, with
// one white before it, so it spans about 8.3 to 15.7 and is 60% of the height tall.
QRectF RhythmKeyboard::KeyRect(int key) const {
  const double white = static_cast<double>(width() - 1) / kWhiteKeys;
  const int note = key + kFirstNote;
  const double left = WhitesBefore(note) * white;
  if (!IsBlack(note)) return {left, 0.0, white, static_cast<double>(height() - 1)};
  const double w = white * kBlackWidth;
  return {left - w / 2.0, 0.0, w, (height() - 1) * kBlackHeight};
}

int RhythmKeyboard::KeyAt(QPointF point) const {
  // Black keys lie over the white ones: they win where both are.
  for (int key = 0; key < kKeys; ++key) {
    if (IsBlack(key + kFirstNote) && KeyRect(key).contains(point)) return key;
  }
  for (int key = 0; key < kKeys; ++key) {
    if (!IsBlack(key + kFirstNote) && KeyRect(key).contains(point)) return key;
  }
  return -1;
}

QString RhythmKeyboard::KeyText(int key) {
  return QString("%1:  %2").arg(key + kFirstNote).arg(QString::fromStdString(NoteName(key + kFirstNote)));
}

void RhythmKeyboard::Show(int key) {
  // Out-of-range indexes and the key already marked change nothing and cause no repaint.
  if (key < 0 || key >= kKeys || key == current_) return;
  current_ = key;
  setAccessibleDescription(QString::fromStdString(NoteName(key + kFirstNote)));
  update();
}

void RhythmKeyboard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPalette& pal = palette();
  const QColor outline = pal.color(QPalette::WindowText);
  const QColor mark = pal.color(QPalette::Highlight);
  // White keys from the base colour, black ones from the text colour: both read on a light and
  // a dark palette, and the current key takes the highlight.
  for (int pass = 0; pass < 2; ++pass) {
    for (int key = 0; key < kKeys; ++key) {
      const bool black = IsBlack(key + kFirstNote);
      if (black != (pass == 1)) continue;
      const QRectF r = KeyRect(key);
      QColor fill = black ? pal.color(QPalette::Text) : pal.color(QPalette::Base);
      if (key == current_) fill = mark;
      p.setPen(QPen(outline, 1.0));
      p.setBrush(fill);
      p.drawRect(r);
    }
  }
  // Focus shows as a dotted frame just inside the widget's edge.
  if (hasFocus()) {
    QPen focus(pal.color(QPalette::Highlight), 2.0, Qt::DotLine);
    p.setPen(focus);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
}

void RhythmKeyboard::mousePressEvent(QMouseEvent* event) {
  // Only the left button chooses; a click that hits no key is still accepted but emits nothing.
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int key = KeyAt(event->position());
  if (key >= 0) Q_EMIT KeyChosen(key);
  event->accept();
}

// Left on key 0 gives -1 and Right on key 87 gives 88: both are accepted without a signal, so the
// ends do not wrap. current_ itself waits for the owner's Show.
void RhythmKeyboard::keyPressEvent(QKeyEvent* event) {
  int key = -1;
  switch (event->key()) {
    case Qt::Key_Left: key = current_ - 1; break;
    case Qt::Key_Right: key = current_ + 1; break;
    case Qt::Key_Home: key = 0; break;
    case Qt::Key_End: key = kKeys - 1; break;
    default: return QWidget::keyPressEvent(event);
  }
  if (key >= 0 && key < kKeys) Q_EMIT KeyChosen(key);
  event->accept();
}

}  // namespace brenmar
