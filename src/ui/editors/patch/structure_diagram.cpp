/*
 * Paints the signal path of one structure type for a pair of tones and keeps the widget's tooltip
 * and accessible texts in step with it. SetType stores the new type, rebuilds the describing text
 * through Describe and schedules a repaint. paintEvent looks the type up with ToneStructureOf and
 * lays it out on a grid of seven columns: the upper and lower rows of stages, a join circle in
 * column 3 when the type has one, an optional second mix point, the stages after the join, and
 * arrows running out to the right edge.
 */
#include "ui/editors/patch/structure_diagram.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "core/editing/tone_structures.h"

namespace brenmar {

namespace {

// Sets each column's width as (width - 24) / 7; a 360-pixel widget gives cells of 48 pixels.
constexpr int kColumns = 7;  // WG, TVF, TVA, join, three stages after it

QString StageName(ToneStage stage) {
  switch (stage) {
    case ToneStage::Wg: return "WG";
    case ToneStage::Tvf: return "TVF";
    case ToneStage::Tva: return "TVA";
  }
  return {};
}

// None and any value outside the listed cases fall through to "no join".
QString JoinName(ToneJoin join) {
  switch (join) {
    case ToneJoin::Mix: return "mix";
    case ToneJoin::Booster: return "booster";
    case ToneJoin::Ring: return "ring modulator";
    case ToneJoin::None: break;
  }
  return "no join";
}

}  // namespace

// The fixed vertical policy holds the height at the hint of six text lines; Describe runs here so
// the texts exist before any SetType call.
StructureDiagram::StructureDiagram(int firstTone, QWidget* parent) : QWidget(parent), firstTone_(firstTone) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Describe();
}

void StructureDiagram::SetType(int value) {
  // An unchanged type returns early, so repeated updates with the same value neither rebuild the
  // texts nor repaint.
  if (value == type_) return;
  type_ = value;
  Describe();
  update();
}

QSize StructureDiagram::sizeHint() const { return {360, fontMetrics().height() * 6}; }
QSize StructureDiagram::minimumSizeHint() const { return {260, fontMetrics().height() * 6}; }

void StructureDiagram::Describe() {
  const ToneStructure& s = ToneStructureOf(type_);
  // The type is counted from 1, so type_ 0 reads "Structure type 1"; with firstTone_ 3 the tones
  // read 3 and 4.
  QString text = QString("Structure type %1, tones %2 and %3: %4").arg(type_ + 1).arg(firstTone_).arg(firstTone_ + 1)
                     .arg(JoinName(s.join));
  if (s.secondAddedAfterJoin) text += QString(", tone %1 mixed in after it").arg(firstTone_ + 1);
  // The accessible name carries only the tone pair; the type and join are in the description set
  // next.
  setAccessibleName(QString("Structure Type %1 - %2").arg(firstTone_).arg(firstTone_ + 1));
  setAccessibleDescription(text);
  setToolTip(text);
}

void StructureDiagram::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const ToneStructure& s = ToneStructureOf(type_);
  const QFontMetrics fm = fontMetrics();
  const double titleHeight = fm.height() + 2;
  const QColor ink = pal.color(QPalette::WindowText);
  const QColor box = pal.color(QPalette::Base);
  const QColor accent = pal.color(QPalette::Highlight);

  p.setPen(ink);
  p.drawText(QRectF(0, 0, width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             QString("Type %1").arg(type_ + 1));

  // The 24 pixels leave side margins; cx puts column c's centre at 4 + cellW * (c + 0.5), so with
  // 48-pixel cells column 0 centres at 28 and column 3 at 172.
  const double cellW = (width() - 24.0) / kColumns;
  // Boxes are as wide as "TVF 4" plus 10 but never more than 78 percent of a cell, leaving a gap
  // between neighbours for the arrow.
  const double boxW = std::min(cellW * 0.78, fm.horizontalAdvance("TVF 4") + 10.0);
  const double boxH = fm.height() + 4;
  const double top = titleHeight;
  const double area = height() - top;
  // The two rows sit at a quarter and three quarters of the area below the title; the join and
  // later stages sit halfway between them.
  const double upperY = top + area * 0.25;
  const double lowerY = top + area * 0.75;
  const double middleY = top + area * 0.5;
  auto cx = [&](int column) { return 4 + cellW * (column + 0.5); };

  auto drawBox = [&](double x, double y, const StagedTone& st) {
    const QRectF r(x - boxW / 2, y - boxH / 2, boxW, boxH);
    p.setPen(QPen(ink, 1));
    p.setBrush(box);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(pal.color(QPalette::Text));
    p.drawText(r, Qt::AlignCenter, QString("%1 %2").arg(StageName(st.stage)).arg(firstTone_ + st.tone));
  };
  auto arrow = [&](QPointF from, QPointF to) {
    p.setPen(QPen(ink, 1.2));
    p.drawLine(from, to);
    const QPointF d = to - from;
    // The length is floored at 1 so a zero-length arrow does not divide by zero; u is the unit
    // direction and n its normal, giving a head 6 pixels long and 6 wide.
    const double len = std::max(1.0, std::hypot(d.x(), d.y()));
    const QPointF u(d.x() / len, d.y() / len);
    const QPointF n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - 6 * u + 3 * n);
    head.lineTo(to - 6 * u - 3 * n);
    head.closeSubpath();
    p.setBrush(ink);
    p.drawPath(head);
  };
  const double outX = width() - 6.0;

  // Each row: its stages side by side, an arrow from one to the next.
  auto drawRow = [&](const std::vector<StagedTone>& stages, double y) {
    for (std::size_t i = 0; i < stages.size(); ++i) {
      drawBox(cx(static_cast<int>(i)), y, stages[i]);
      if (i > 0) arrow({cx(static_cast<int>(i) - 1) + boxW / 2, y}, {cx(static_cast<int>(i)) - boxW / 2, y});
    }
    // Returns the right edge of the row's last box, where that row's outgoing arrow starts.
    return cx(static_cast<int>(stages.size()) - 1) + boxW / 2;
  };
  const double upperEnd = drawRow(s.upper, upperY);
  const double lowerEnd = drawRow(s.lower, lowerY);

  // Without a join the two rows run straight to the right edge and nothing else is drawn.
  if (s.join == ToneJoin::None) {
    arrow({upperEnd, upperY}, {outX, upperY});
    arrow({lowerEnd, lowerY}, {outX, lowerY});
    return;
  }

  // The join: a circle with its sign; the booster and the ring modulator stand out in the accent
  // colour, as they are what sets those types apart.
  const double joinX = cx(3);
  const double radius = boxH * 0.6;
  // The incoming arrows end 0.7 of the radius off the centre in both axes, close to the circle's
  // upper-left and lower-left edge.
  arrow({upperEnd, upperY}, {joinX - radius * 0.7, middleY - radius * 0.7});
  arrow({lowerEnd, lowerY}, {joinX - radius * 0.7, middleY + radius * 0.7});
  const bool special = s.join != ToneJoin::Mix;
  p.setPen(QPen(special ? accent : ink, special ? 2 : 1.2));
  p.setBrush(box);
  p.drawEllipse(QPointF(joinX, middleY), radius, radius);
  p.setPen(pal.color(QPalette::Text));
  const QString sign = s.join == ToneJoin::Ring ? "×" : s.join == ToneJoin::Booster ? "B" : "+";
  p.drawText(QRectF(joinX - radius, middleY - radius, 2 * radius, 2 * radius), Qt::AlignCenter, sign);
  if (special) {
    p.setPen(ink);
    p.drawText(QRectF(joinX - cellW, middleY + radius, 2 * cellW, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
               s.join == ToneJoin::Ring ? "Ring" : "Booster");
  }

  // x tracks where the next arrow starts; the stages after the join begin in column 4.
  double x = joinX + radius;
  int column = 4;
  if (s.secondAddedAfterJoin) {
    // The second tone's own wave joins again: a small mix point right after the join.
    const double mixX = cx(column) - cellW * 0.25;
    const double r = radius * 0.6;
    arrow({x, middleY}, {mixX - r, middleY});
    p.setPen(QPen(ink, 1.2));
    p.setBrush(box);
    p.drawEllipse(QPointF(mixX, middleY), r, r);
    p.drawText(QRectF(mixX - r, middleY - r, 2 * r, 2 * r), Qt::AlignCenter, "+");
    // The lower row's line is carried on to below the mix point, then an arrow rises into it.
    p.drawLine(QPointF(lowerEnd, lowerY), QPointF(mixX, lowerY));
    arrow({mixX, lowerY}, {mixX, middleY + r});
    x = mixX + r;
    if (!s.after.empty()) {
      // The stages after the join make room for the mix point.
      column = 4;
    }
  }
  for (const StagedTone& st : s.after) {
    // With a mix point the later stages shift right by a quarter cell, offsetting the mix point,
    // which sits a quarter cell left of column 4's centre.
    const double bx = cx(column) + (s.secondAddedAfterJoin ? cellW * 0.25 : 0);
    arrow({x, middleY}, {bx - boxW / 2, middleY});
    drawBox(bx, middleY, st);
    x = bx + boxW / 2;
    ++column;
  }
  // Whatever was drawn last, the path ends in an arrow to 6 pixels short of the right edge.
  arrow({x, middleY}, {outX, middleY});
}

}  // namespace brenmar
