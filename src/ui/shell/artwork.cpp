/*
 * Paints the program's pictures with QPainter at run time instead of loading image files. It draws
 * a 64-pixel icon, one 72 by 32 gradient button per view with its label, and a 420 by 220 splash
 * that carries the version text passed in. Each call builds a fresh pixmap.
 */
#include "ui/shell/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace brenmar {

namespace {

struct ViewLook {
  const char* label;
  QColor colour;
};

// Any view other than 1 to 3 gets the System look, so 0 and out-of-range values draw the same
// button.
ViewLook LookOf(int view) {
  switch (view) {
    case 1: return {"PERFORM", QColor(0x2e, 0x6f, 0xb0)};
    case 2: return {"PATCH", QColor(0x3a, 0x8f, 0x4a)};
    case 3: return {"RHYTHM", QColor(0xb0, 0x6a, 0x22)};
    default: return {"SYSTEM", QColor(0x6a, 0x4a, 0x9a)};
  }
}

}  // namespace

QIcon ProgramIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x20, 0x28, 0x38));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(2, 2, 60, 60, 10, 10);
  // Five keys of a keyboard under the letter B.
  p.setBrush(Qt::white);
  // White keys 8 pixels wide, one every 10 pixels: the five span x 8 to 56.
  for (int i = 0; i < 5; ++i) p.drawRect(8 + i * 10, 38, 8, 18);
  // The same picture as the installed icon (resources/desktop), black keys included.
  p.setBrush(QColor(0x20, 0x28, 0x38));
  // Black keys 6 wide over the gaps 16-18, 26-28 and 46-48, between white keys one and two, two
  // and three, and four and five. The gap between three and four gets none.
  for (int x : {14, 24, 44}) p.drawRect(x, 38, 6, 11);
  p.setPen(QColor(0xf0, 0xb0, 0x30));
  QFont font("Sans", 26, QFont::Bold);
  p.setFont(font);
  // Centred in the top 40 pixels, just above the keys that start at y 38.
  p.drawText(QRect(0, 0, 64, 40), Qt::AlignCenter, "B");
  return QIcon(pixmap);
}

QPixmap ViewButtonPicture(int view) {
  const ViewLook look = LookOf(view);
  QPixmap pixmap(72, 32);
  QPainter p(&pixmap);
  QLinearGradient gradient(0, 0, 0, 32);
  gradient.setColorAt(0, look.colour.lighter(140));
  gradient.setColorAt(1, look.colour.darker(130));
  // The gradient covers the whole pixmap, so it needs no fill beforehand.
  p.fillRect(pixmap.rect(), gradient);
  p.setPen(Qt::white);
  QFont font("Sans", 8, QFont::Bold);
  p.setFont(font);
  p.drawText(pixmap.rect(), Qt::AlignCenter, look.label);
  return pixmap;
}

QPixmap SplashPicture(const QString& versionText) {
  QPixmap pixmap(420, 220);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient gradient(0, 0, 0, 220);
  gradient.setColorAt(0, QColor(0x1c, 0x24, 0x34));
  gradient.setColorAt(1, QColor(0x0c, 0x10, 0x18));
  p.fillRect(pixmap.rect(), gradient);
  p.setPen(QColor(0xf0, 0xb0, 0x30));
  p.setFont(QFont("Sans", 36, QFont::Bold));
  p.drawText(QRect(0, 30, 420, 70), Qt::AlignCenter, "Brenmar");
  p.setPen(QColor(0xd0, 0xd8, 0xe8));
  p.setFont(QFont("Sans", 11));
  p.drawText(QRect(0, 100, 420, 30), Qt::AlignCenter, "XV-5080 Editor and Librarian");
  p.setFont(QFont("Sans", 10));
  // Right-aligned 10 pixels short of the 420-pixel edge.
  p.drawText(QRect(0, 170, 410, 30), Qt::AlignRight | Qt::AlignVCenter, versionText);
  return pixmap;
}

}  // namespace brenmar
