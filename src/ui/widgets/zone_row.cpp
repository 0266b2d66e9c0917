/*
 * Draws keyboard zones over one shared key layout and turns mouse drags and key presses on their
 * limit markers into zone edits. ZoneGeometry computes the layout from a widget's width, so the
 * ZoneRow widgets and the ZoneKeyboard under them line up. A row never changes its own zone.
 * Pressing on a marker starts a ZoneDrag, each move hands the resulting ZoneEdit to `apply`, and
 * the row shows a new zone only when SetZone is called. Both widgets read the guide key through a
 * reference to an int held elsewhere; a row reports where that key should go through onGuide.
 */
#include "ui/widgets/zone_row.h"

#include <algorithm>
#include <utility>

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "core/link/note_names.h"

namespace brenmar {

namespace {

// Room left and right of the keys, so that a marker at either end can still be grabbed.
constexpr double kSide = 6;
constexpr int kPreferredWhite = 12;
constexpr int kSmallestWhite = 8;
constexpr int kKeyboardHeight = 58;

QString NoteText(int key) { return QString::fromStdString(NoteName(key)); }

}  // namespace

// The keys span the width less kSide on each side, at least 1 pixel. A 300-pixel widget gets 288
// pixels of keys starting at x = 6.
KeyGeometry ZoneGeometry(const QWidget& widget) {
  return KeyGeometry::Fitting(kSide, std::max(1.0, widget.width() - 2 * kSide));
}

// ---------------------------------------------------------------------------------------------

ZoneKeyboard::ZoneKeyboard(const int& guideKey, QWidget* parent) : QWidget(parent), guideKey_(guideKey) {
  setObjectName("ZoneKeys");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName("Keyboard");
}

QSize ZoneKeyboard::sizeHint() const {
  // Each white key is 12 pixels wide, plus 6 pixels of side room at each end.
  return {kZoneWhiteKeys * kPreferredWhite + 2 * static_cast<int>(kSide), kKeyboardHeight};
}

QSize ZoneKeyboard::minimumSizeHint() const {
  return {kZoneWhiteKeys * kSmallestWhite + 2 * static_cast<int>(kSide), kKeyboardHeight};
}

void ZoneKeyboard::enterEvent(QEnterEvent*) {
  if (onHover) onHover();
}

void ZoneKeyboard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const KeyGeometry g = ZoneGeometry(*this);
  const double bottom = height() - 1.0;
  // Black keys cover the top 60% of the height.
  const double blackBottom = bottom * 0.6;
  // A piano is white and black in any colour scheme; the outline keeps the white keys apart
  // from a light window.
  QFont small = font();
  // The note names use 70% of the widget's font size, but never less than 5 points.
  small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
  p.setFont(small);
  // White keys are drawn first, so the black keys of the second loop lie over them.
  for (int key = 0; key < kZoneKeyCount; ++key) {
    if (IsBlackKey(key)) continue;
    const KeySpan span = PictureOf(g, key);
    const QRectF r(span.from, 0.5, span.to - span.from, bottom);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    // Only C keys are labelled. The text box is twice the key's width, so a name may run over the
    // next key.
    if (key % 12 == 0) {
      p.setPen(Qt::darkGray);
      const QRectF text(span.from + 1, blackBottom, 2 * (span.to - span.from), bottom - blackBottom - 1);
      p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(NoteName(key)));
    }
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::black);
  for (int key = 0; key < kZoneKeyCount; ++key) {
    if (!IsBlackKey(key)) continue;
    const KeySpan span = PictureOf(g, key);
    p.drawRect(QRectF(span.from, 0.5, span.to - span.from, blackBottom));
  }
  // The guide key is read at each paint, so whoever changes it must repaint this widget; -1 draws
  // no line.
  if (guideKey_ >= 0) {
    const double x = SpanOf(g, guideKey_).Middle();
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(QPointF(x, 0), QPointF(x, bottom));
  }
}

// ---------------------------------------------------------------------------------------------

ZoneRow::ZoneRow(const int& guideKey, QString unit, QString keysHelp, QWidget* parent)
    : QWidget(parent), guideKey_(guideKey), unit_(std::move(unit)), keysHelp_(std::move(keysHelp)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // part_ starts at -1, so this first call resets the empty drag and sets the accessible name and
  // tooltip.
  SetPart(0);
}

QSize ZoneRow::sizeHint() const {
  return {kZoneWhiteKeys * kPreferredWhite + 2 * static_cast<int>(kSide), fontMetrics().height() + 8};
}

QSize ZoneRow::minimumSizeHint() const {
  return {kZoneWhiteKeys * kSmallestWhite + 2 * static_cast<int>(kSide), fontMetrics().height() + 8};
}

void ZoneRow::SetPart(int part) {
  // Showing the same part again (the window was activated by the press that starts a drag)
  // keeps the drag going.
  if (part != part_) drag_.reset();
  part_ = part;
  setAccessibleName(HoverText());
  setToolTip(HoverText() + ": drag a limit marker.\nKeys: " + keysHelp_);
  update();
}

void ZoneRow::SetZone(const PartZone& zone) {
  zone_ = zone;
  // A running drag takes the new zone as its base, so its next move starts from what the hub
  // accepted.
  if (drag_) drag_->Follow(zone);
  setAccessibleDescription(
      QString("%1 to %2").arg(NoteText(zone.lower), NoteText(zone.upper)));
  update();
}

QString ZoneRow::HoverText() const { return QString("%1 %2 Keyboard Zone").arg(unit_).arg(part_ + 1); }

QString ZoneRow::LimitText(ZoneLimit limit, int key) const {
  const int index = LimitIndex(limit);
  // For a limit without an index (LimitIndex below 0), only the row's name is shown.
  if (index < 0) return HoverText();
  return QString("%1  %2: %3")
      .arg(HoverText(), limit == ZoneLimit::Lower ? "Lower" : "Upper", NoteText(key));
}

void ZoneRow::ShowStatus(const QString& text) {
  if (onStatus) onStatus(text);
}

// A marker can be grabbed within half a white key of it, but never within less than 5 pixels. With
// keys 12 pixels wide, the reach is 6 pixels.
double ZoneRow::Reach() const { return std::max(5.0, ZoneGeometry(*this).whiteWidth / 2); }

void ZoneRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const KeyGeometry g = ZoneGeometry(*this);
  const QPalette& pal = palette();
  const double h = height();
  // Odd and even parts get different backgrounds, so neighbouring rows can be told apart.
  p.fillRect(rect(), pal.color(part_ % 2 ? QPalette::AlternateBase : QPalette::Base));

  // Octave lines at every C, so a zone can be read against the keyboard below.
  QColor octave = pal.color(QPalette::Mid);
  octave.setAlpha(140);
  p.setPen(QPen(octave, 1));
  for (int key = 0; key < kZoneKeyCount; key += 12) {
    const double x = PictureOf(g, key).from;
    p.drawLine(QPointF(x, 0), QPointF(x, h));
  }

  const double lowerX = MarkerX(g, zone_, ZoneLimit::Lower);
  const double upperX = MarkerX(g, zone_, ZoneLimit::Upper);
  // When the lower limit lies above the upper one, no bar is drawn and only the markers show.
  if (zone_.lower <= zone_.upper) {
    const QColor bar = pal.color(QPalette::Highlight);
    p.setPen(QPen(bar.darker(130), 1));
    p.setBrush(bar);
    p.drawRect(QRectF(lowerX, h * 0.28, upperX - lowerX, h * 0.44));
  }

  // The markers: brackets facing into the zone, the one the keys move drawn heavier while the
  // row has the focus, and the one being dragged likewise.
  const QColor ink = pal.color(QPalette::Text);
  for (const ZoneLimit limit : {ZoneLimit::Lower, ZoneLimit::Upper}) {
    const double x = limit == ZoneLimit::Lower ? lowerX : upperX;
    // The bracket's arms point right at the lower marker and left at the upper one, into the zone.
    const double inward = limit == ZoneLimit::Lower ? 4 : -4;
    const bool heavy = (hasFocus() && keyLimit_ == limit) || (drag_ && drag_->Limit() == limit);
    p.setPen(QPen(ink, heavy ? 3 : 1.5, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath bracket;
    bracket.moveTo(x + inward, 2);
    bracket.lineTo(x, 2);
    bracket.lineTo(x, h - 2);
    bracket.lineTo(x + inward, h - 2);
    p.drawPath(bracket);
  }

  if (guideKey_ >= 0) {
    const double x = SpanOf(g, guideKey_).Middle();
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawLine(QPointF(x, 0), QPointF(x, h));
  }

  if (drag_ && drag_->KeyUnderPointer() >= 0) {
    // The key under the pointer, beside the guide line.
    const int key = drag_->KeyUnderPointer();
    const QString text = NoteText(key);
    const QFontMetrics fm = fontMetrics();
    const double w = fm.horizontalAdvance(text) + 8;
    const double x = SpanOf(g, key).Middle();
    // The tag sits 6 pixels right of the key's middle unless it would pass the right edge, in
    // which case it sits to the left.
    const double left = x + 6 + w < width() ? x + 6 : x - 6 - w;
    const QRectF tag(left, 1, w, h - 2);
    p.setPen(QPen(pal.color(QPalette::ToolTipText), 1));
    p.setBrush(pal.color(QPalette::ToolTipBase));
    p.drawRect(tag);
    p.drawText(tag, Qt::AlignCenter, text);
  }

  if (hasFocus()) {
    p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void ZoneRow::Hover(double x) {
  ShowStatus(HoverText());
  // The resize cursor shows only where a press would grab a marker.
  if (HitMarker(ZoneGeometry(*this), zone_, x, Reach()) != ZoneLimit::None) {
    setCursor(Qt::SizeHorCursor);
  } else {
    unsetCursor();
  }
}

void ZoneRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const KeyGeometry geometry = ZoneGeometry(*this);
  const ZoneLimit hit = HitMarker(geometry, zone_, event->position().x(), Reach());
  if (hit == ZoneLimit::None) return;
  // The drag records the part, the grabbed limit, the zone, the geometry and the press position.
  // Later moves are measured against these.
  drag_.emplace(part_, hit, zone_, geometry, event->position().x());
  keyLimit_ = hit;
  // The guide line starts on the grabbed limit's current key, before any move.
  if (onGuide) onGuide(zone_.Of(hit));
  ShowStatus(LimitText(hit, zone_.Of(hit)));
  update();
}

void ZoneRow::mouseMoveEvent(QMouseEvent* event) {
  const double x = event->position().x();
  if (!drag_) {
    Hover(x);
    return;
  }
  // Each move is measured with the geometry of the moment, so a resize during the drag is taken
  // into account.
  const std::optional<ZoneEdit> edit = drag_->MoveTo(ZoneGeometry(*this), x);
  const int pointer = drag_->KeyUnderPointer();
  if (onGuide) onGuide(pointer);
  // The drag may have gone on without the change path (refused there): it follows the zone
  // as shown, which the hub keeps.
  if (edit && !(apply && apply(*edit)) && drag_) drag_->Follow(zone_);
  if (drag_) ShowStatus(LimitText(drag_->Limit(), pointer));
  update();
}

void ZoneRow::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release ends a drag; other buttons leave it running.
  if (event->button() != Qt::LeftButton || !drag_) return;
  drag_.reset();
  if (onGuide) onGuide(-1);
  Hover(event->position().x());
  update();
}

void ZoneRow::leaveEvent(QEvent*) {
  // During a drag, the pointer may leave the row without the cursor or status being cleared, since
  // the marker still follows it.
  if (drag_) return;
  unsetCursor();
  ShowStatus({});
}

void ZoneRow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ZoneRow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // After focus loss the release may go to another widget, so the drag ends here and the guide
  // line is hidden.
  DropDrag();
  update();
}

void ZoneRow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  DropDrag();
}

void ZoneRow::DropDrag() {
  if (!drag_) return;
  drag_.reset();
  if (onGuide) onGuide(-1);
}

void ZoneRow::Step(int delta) {
  // When StepLimit gives no edit or no apply is set, nothing changes. The status then reads zone_,
  // which shows the new key only if the hub has already called SetZone.
  if (const auto edit = StepLimit(part_, keyLimit_, zone_, delta); edit && apply) apply(*edit);
  ShowStatus(LimitText(keyLimit_, zone_.Of(keyLimit_)));
}

void ZoneRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: Step(-1); break;
    case Qt::Key_Right: Step(1); break;
    case Qt::Key_PageDown: Step(-12); break;
    case Qt::Key_PageUp: Step(12); break;
    // Home and End step by the whole key count, which takes the limit as far as StepLimit lets it
    // go.
    case Qt::Key_Home: Step(-kZoneKeyCount); break;
    case Qt::Key_End: Step(kZoneKeyCount); break;
    case Qt::Key_Up:
      if (onStepRow) onStepRow(-1);
      break;
    case Qt::Key_Down:
      if (onStepRow) onStepRow(1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // An auto-repeated Enter is skipped, so a held key does not flip the limit back and forth.
      if (event->isAutoRepeat()) break;
      keyLimit_ = Other(keyLimit_);
      ShowStatus(LimitText(keyLimit_, zone_.Of(keyLimit_)));
      update();
      break;
    default:
      event->ignore();  // the window drops it
      return;
  }
  event->accept();
}



}  // namespace brenmar
