/*
 * Builds the TMT editor page: a structure section with type and booster controls and a
 * StructureDiagram for each pair of tones, key-zone rows for the tones beside a velocity panel,
 * and a grid of fade widths. Every control is made by BuildParamRow for a TmtKey index. The
 * constructor watches the hub so that changes to the structure types and zone limits reach the
 * diagrams, the ZoneRows and the TmtVelocityPanel. Edits go the other way through the rows' and
 * panel's apply callbacks, which pass limit number 2 * tone + marker to SetTmtKeyZone or
 * SetTmtVelocityZone.
 */
#include "ui/editors/patch/tmt_window.h"

#include <algorithm>
#include <cmath>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/display_rules.h"
#include "core/editing/tmt_zones.h"
#include "core/editing/session.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/editors/patch/structure_diagram.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// Each tone's parameters take nine indexes starting at 5; tone index 2 has its switch at 5 + 18 =
// 23.
constexpr int kToneStride = 9;
int SwitchIndex(int tone) { return 5 + kToneStride * tone; }
// Zone limits come in pairs per tone, lower then upper; the code reaches the upper limit's index
// as the lower one's plus 1.
int KeyLowerIndex(int tone) { return TmtKeyZoneIndex(2 * tone); }
int VelocityLowerIndex(int tone) { return TmtVelocityZoneIndex(2 * tone); }

// Room around the velocity columns for the value tag of a drag.
constexpr double kVelocityMargin = 6;
constexpr int kVelocityColumnWidth = 34;

}  // namespace

// ---------------------------------------------------------------------------------------------


// ---------------------------------------------------------------------------------------------

TmtVelocityPanel::TmtVelocityPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("TmtVelocity");
  // Mouse tracking lets the cursor change over a marker without a button held; strong focus lets
  // the keys below reach the panel.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  setAccessibleName("Velocity Zones");
  setToolTip(
      "Velocity zones of the four tones: drag a marker up or down.\nKeys: Left/Right another tone, Enter the other "
      "marker, Up/Down one step, PageUp/PageDown ten, Home/End as far as it goes.");
}

QSize TmtVelocityPanel::sizeHint() const {
  // The width holds every column, both margins and 40 more pixels shared by the gaps and the drag
  // tag.
  return {kTmtTones * kVelocityColumnWidth + 2 * static_cast<int>(kVelocityMargin) + 40, 160};
}
QSize TmtVelocityPanel::minimumSizeHint() const { return {sizeHint().width(), 100}; }

// Floored at 1 so a panel shorter than its margins still hands a positive scale to the velocity
// mappings.
double TmtVelocityPanel::ScaleHeight() const { return std::max(1.0, height() - 2 * kVelocityMargin); }

QRectF TmtVelocityPanel::Column(int tone) const {
  // Spare width is split into one gap per tone and each column is shifted by half a gap, so the
  // columns sit centred in equal slots.
  const double gap = (width() - 2 * kVelocityMargin - kTmtTones * kVelocityColumnWidth) / kTmtTones;
  const double x = kVelocityMargin + tone * (kVelocityColumnWidth + gap) + gap / 2;
  return {x, kVelocityMargin, static_cast<double>(kVelocityColumnWidth), ScaleHeight()};
}

int TmtVelocityPanel::ToneAt(double x) const {
  for (int t = 0; t < kTmtTones; ++t) {
    const QRectF c = Column(t);
    // A 4-pixel allowance each side lets a press just beside a column still pick it; a press in
    // the rest of a gap gives -1.
    if (x >= c.left() - 4 && x <= c.right() + 4) return t;
  }
  return -1;
}

// tone must lie from 0 to kTmtTones - 1, as it indexes zones_ without a check.
void TmtVelocityPanel::SetZone(int tone, const PartZone& zone) {
  zones_[static_cast<std::size_t>(tone)] = zone;
  update();
}

void TmtVelocityPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const double h = ScaleHeight();
  const QColor ink = pal.color(QPalette::Text);
  for (int t = 0; t < kTmtTones; ++t) {
    const QRectF c = Column(t);
    p.setPen(QPen(pal.color(QPalette::Mid), 1));
    p.setBrush(pal.color(QPalette::Base));
    p.drawRect(c);
    const PartZone& z = zones_[static_cast<std::size_t>(t)];
    // The bar is drawn only for a zone in order; the two markers are drawn either way.
    if (z.lower <= z.upper) {
      const double top = c.top() + TmtVelocityTop(h, z.upper);
      const double bottom = c.top() + TmtVelocityBottom(h, z.lower);
      const QColor bar = pal.color(QPalette::Highlight);
      p.setPen(QPen(bar.darker(130), 1));
      p.setBrush(bar);
      p.drawRect(QRectF(c.left() + 4, top, c.width() - 8, bottom - top));
    }
    for (int marker = 0; marker < 2; ++marker) {
      // Marker 1 is the upper limit, placed by TmtVelocityTop; marker 0 is the lower limit, placed
      // by TmtVelocityBottom.
      const double y = c.top() + (marker ? TmtVelocityTop(h, z.upper) : TmtVelocityBottom(h, z.lower));
      const bool heavy = (hasFocus() && focusTone_ == t && focusMarker_ == marker) ||
                         (dragTone_ == t && dragMarker_ == marker);
      p.setPen(QPen(ink, heavy ? 3 : 1.5, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(c.left(), y), QPointF(c.right(), y));
    }
    p.setPen(ink);
    p.drawText(QRectF(c.left(), c.bottom() - fontMetrics().height(), c.width(), fontMetrics().height()),
               Qt::AlignCenter, QString::number(t + 1));
  }
  if (dragTone_ >= 0 && pointerVelocity_ >= 0) {
    const QRectF c = Column(dragTone_);
    const QString text = QString::number(pointerVelocity_);
    const double w = fontMetrics().horizontalAdvance(text) + 8;
    const double th = fontMetrics().height() + 2;
    // The value tag is centred on the pointer's velocity and clamped inside the panel; it goes
    // right of the column unless it would pass the right edge, then left.
    const double y = std::clamp(c.top() + TmtVelocityTop(h, pointerVelocity_) - th / 2, 0.0, height() - th);
    const double left = c.right() + 2 + w < width() ? c.right() + 2 : c.left() - 2 - w;
    const QRectF tag(left, y, w, th);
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

void TmtVelocityPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Focus is taken first, so the keys act on this panel even when the press misses every marker.
  setFocus(Qt::MouseFocusReason);
  const int tone = ToneAt(event->position().x());
  if (tone < 0) return;
  const PartZone& z = zones_[static_cast<std::size_t>(tone)];
  const double y = event->position().y() - kVelocityMargin;
  const int marker = TmtVelocityMarkerAt(ScaleHeight(), z.lower, z.upper, y, 5.0);
  // A negative result means no marker lies under the press, so no drag starts.
  if (marker < 0) return;
  dragTone_ = tone;
  dragMarker_ = marker;
  // The pressed marker also becomes the keyboard's focus marker, so the arrow keys carry on from
  // it after release.
  focusTone_ = tone;
  focusMarker_ = marker;
  pointerVelocity_ = marker ? z.upper : z.lower;
  update();
}

void TmtVelocityPanel::mouseMoveEvent(QMouseEvent* event) {
  // Without a drag the move only switches the cursor to a vertical resize shape while it is over a
  // marker.
  if (dragTone_ < 0) {
    const int tone = ToneAt(event->position().x());
    bool over = false;
    if (tone >= 0) {
      const PartZone& z = zones_[static_cast<std::size_t>(tone)];
      over = TmtVelocityMarkerAt(ScaleHeight(), z.lower, z.upper, event->position().y() - kVelocityMargin, 5.0) >= 0;
    }
    if (over) {
      setCursor(Qt::SizeVerCursor);
    } else {
      unsetCursor();
    }
    return;
  }
  const int v = TmtVelocityAt(ScaleHeight(), event->position().y() - kVelocityMargin);
  // The tag follows the pointer even where the value is not applied, so it shows where the drag
  // stands.
  pointerVelocity_ = v;
  const PartZone& z = zones_[static_cast<std::size_t>(dragTone_)];
  // Only a new velocity that keeps the zone in order is offered; the change path refuses the
  // rest as well, but asking it for every pixel would be wasted work.
  if (v != z.Of(dragMarker_ ? ZoneLimit::Upper : ZoneLimit::Lower) &&
      LimitAllows(z, dragMarker_ ? ZoneLimit::Upper : ZoneLimit::Lower, v) && apply) {
    apply(dragTone_, dragMarker_, v);
  }
  update();
}

void TmtVelocityPanel::EndDrag() {
  // Clearing all three fields removes the heavy marker line and the value tag on the next paint.
  dragTone_ = -1;
  dragMarker_ = -1;
  pointerVelocity_ = -1;
  update();
}

void TmtVelocityPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || dragTone_ < 0) return;
  EndDrag();
}

void TmtVelocityPanel::focusOutEvent(QFocusEvent* event) {
  // Losing focus or being hidden mid-drag ends the drag too, as the button release may then never
  // reach this widget.
  QWidget::focusOutEvent(event);
  EndDrag();
}

void TmtVelocityPanel::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  EndDrag();
}

void TmtVelocityPanel::Step(int delta) {
  const PartZone& z = zones_[static_cast<std::size_t>(focusTone_)];
  const ZoneLimit limit = focusMarker_ ? ZoneLimit::Upper : ZoneLimit::Lower;
  // Clamped to 0..127, then kept on its side of the other limit: an upper of 100 over a lower of
  // 40 with Home gives 100 - 128, clamped to 0, raised to 40.
  int v = std::clamp(z.Of(limit) + delta, 0, 127);
  v = limit == ZoneLimit::Upper ? std::max(v, z.lower) : std::min(v, z.upper);
  if (v != z.Of(limit) && apply) apply(focusTone_, focusMarker_, v);
}

void TmtVelocityPanel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up: Step(1); break;
    case Qt::Key_Down: Step(-1); break;
    case Qt::Key_PageUp: Step(10); break;
    case Qt::Key_PageDown: Step(-10); break;
    // Steps of 128 exceed the whole range, so the clamp in Step carries the limit as far as it
    // goes.
    case Qt::Key_Home: Step(-128); break;
    case Qt::Key_End: Step(128); break;
    // Adding kTmtTones - 1 rather than subtracting 1 keeps the remainder non-negative, so Left
    // from the first tone wraps to the last.
    case Qt::Key_Left: focusTone_ = (focusTone_ + kTmtTones - 1) % kTmtTones; break;
    case Qt::Key_Right: focusTone_ = (focusTone_ + 1) % kTmtTones; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Auto-repeat is skipped so holding Enter switches the marker only once.
      if (!event->isAutoRepeat()) focusMarker_ = 1 - focusMarker_;
      break;
    default:
      // Unhandled keys are ignored so they pass on to the parent.
      event->ignore();
      return;
  }
  update();
  event->accept();
}

// ---------------------------------------------------------------------------------------------

TmtWindow::TmtWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("TmtBody");
  SetCaption(kCaption);
  // The sections live in a resizable scroll area, so they follow the window's width and scroll
  // when taller than it.
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(BuildStructure(content));
  layout->addWidget(BuildZones(content));
  layout->addWidget(BuildFades(content));
  layout->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto& hub = session_.hub;
  for (int pair = 0; pair < 2; ++pair) {
    // TmtKey(0) and TmtKey(2), the structure types of the two pairs, drive diagrams_ 0 and 1.
    watches_.emplace_back(hub, hub.Watch(TmtKey(2 * pair), [this, pair](const ParamUpdate& update) {
      diagrams_[static_cast<std::size_t>(pair)]->SetType(update.value);
    }));
  }
  for (int t = 0; t < kTmtTones; ++t) {
    for (int m = 0; m < 2; ++m) {
      watches_.emplace_back(hub, hub.Watch(TmtKey(KeyLowerIndex(t) + m), [this, t, m](const ParamUpdate& update) {
        // Each zone watch copies the row's current zone, replaces only the limit that changed (m 0
        // lower, 1 upper) and stores it back, keeping the other limit.
        PartZone zone = keyRows_[static_cast<std::size_t>(t)]->Zone();
        (m ? zone.upper : zone.lower) = update.value;
        keyRows_[static_cast<std::size_t>(t)]->SetZone(zone);
      }));
      watches_.emplace_back(hub, hub.Watch(TmtKey(VelocityLowerIndex(t) + m), [this, t, m](const ParamUpdate& update) {
        PartZone zone = velocity_->Zone(t);
        (m ? zone.upper : zone.lower) = update.value;
        velocity_->SetZone(t, zone);
      }));
    }
  }
}

QWidget* TmtWindow::BuildStructure(QWidget* parent) {
  auto* group = new QGroupBox(QString::fromStdString(SectionTitle("structure")), parent);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  for (int pair = 0; pair < 2; ++pair) {
    // Each pair takes three columns from 4 * pair; column 3 between them is kept 12 pixels wide as
    // a spacer.
    const int column = 4 * pair;
    const ParamRow type = BuildParamRow(group, session_, TmtKey(2 * pair), "Tmt");
    const ParamRow booster = BuildParamRow(group, session_, TmtKey(2 * pair + 1), "Tmt");
    // The structure label only shows the type: stepping through ten structures by clicks would
    // play every one of them on the instrument on the way.
    type.value->SetSlider(nullptr);
    type.slider->setMinimumWidth(110);
    // The diagram for pair 0 covers tones 1-2 and pair 1 tones 3-4; it spans the caption, slider
    // and value columns in row 1.
    auto* diagram = new StructureDiagram(2 * pair + 1, group);
    diagram->setObjectName(QString("TmtDiagram%1").arg(pair + 1));
    diagrams_[static_cast<std::size_t>(pair)] = diagram;
    grid->addWidget(type.caption, 0, column);
    grid->addWidget(type.slider, 0, column + 1);
    grid->addWidget(type.value, 0, column + 2);
    grid->addWidget(diagram, 1, column, 1, 3);
    grid->addWidget(booster.caption, 2, column);
    grid->addWidget(booster.slider, 2, column + 1);
    grid->addWidget(booster.value, 2, column + 2);
    grid->setColumnStretch(column + 1, 1);
  }
  grid->setColumnMinimumWidth(3, 12);
  // The parameter at index 4 shows only its caption and picture, on row 3 across all seven
  // columns.
  const ParamRow velocity = BuildParamRow(group, session_, TmtKey(4), "Tmt");
  auto* line = new QHBoxLayout;
  line->addWidget(velocity.caption);
  line->addWidget(velocity.picture);
  line->addStretch(1);
  grid->addLayout(line, 3, 0, 1, 7);
  return group;
}

QWidget* TmtWindow::BuildZones(QWidget* parent) {
  auto* group = new QGroupBox(QString::fromStdString(SectionTitle("zones")), parent);
  auto* columns = new QHBoxLayout(group);
  auto* keys = new QGridLayout;
  keys->setVerticalSpacing(2);
  for (int t = 0; t < kTmtTones; ++t) {
    const ParamRow toneSwitch = BuildParamRow(group, session_, TmtKey(SwitchIndex(t)), "Tmt");
    const ParamRow lower = BuildParamRow(group, session_, TmtKey(KeyLowerIndex(t)), "Tmt");
    const ParamRow upper = BuildParamRow(group, session_, TmtKey(KeyLowerIndex(t) + 1), "Tmt");
    // The limit captions are dropped; the ZoneRow between the two value labels stands in their
    // place.
    delete lower.caption;
    delete upper.caption;
    // A click on a zone label opens the zone to that end of the keyboard.
    connect(lower.value, &ClickLabel::Clicked, this, [this, t] { SetTmtKeyZone(session_, 2 * t, 0); });
    connect(upper.value, &ClickLabel::Clicked, this, [this, t] { SetTmtKeyZone(session_, 2 * t + 1, 127); });
    auto* row = new ZoneRow(guideKey_, "Tone",
                            "Enter the other marker, Left/Right one key, PageUp/PageDown one octave, Home/End as "
                            "far as it goes.",
                            group);
    row->setObjectName(QString("TmtKeys%1").arg(t + 1));
    row->SetPart(t);
    row->apply = [this, t](const ZoneEdit& edit) {
      // Only the upper limit maps to marker 1, anything else to 0, giving limit number 2 * t +
      // marker.
      const int marker = edit.index == LimitIndex(ZoneLimit::Upper) ? 1 : 0;
      return SetTmtKeyZone(session_, 2 * t + marker, edit.key);
    };
    // Every row and the keyboard share guideKey_, so a guide set from one row is repainted in all
    // of them.
    row->onGuide = [this](int key) { SetGuide(key); };
    GroupDragEdits(row, session_);
    keyRows_[static_cast<std::size_t>(t)] = row;
    keys->addWidget(toneSwitch.caption, t, 0);
    keys->addWidget(toneSwitch.picture, t, 1);
    keys->addWidget(lower.value, t, 2);
    keys->addWidget(row, t, 3);
    keys->addWidget(upper.value, t, 4);
  }
  // The keyboard sits under the zone rows, in column 3 of row kTmtTones.
  keyboard_ = new ZoneKeyboard(guideKey_, group);
  keys->addWidget(keyboard_, kTmtTones, 3);
  keys->setColumnStretch(3, 1);
  columns->addLayout(keys, 1);

  auto* velocityBox = new QGridLayout;
  velocityBox->setVerticalSpacing(2);
  velocity_ = new TmtVelocityPanel(group);
  // Velocity limits use the same numbering as key limits: tone 1's upper is limit 3.
  velocity_->apply = [this](int tone, int marker, int v) { return SetTmtVelocityZone(session_, 2 * tone + marker, v); };
  GroupDragEdits(velocity_, session_);
  velocityBox->addWidget(velocity_, 0, 0, 1, kTmtTones);
  for (int t = 0; t < kTmtTones; ++t) {
    for (int m = 0; m < 2; ++m) {
      const ParamRow r = BuildParamRow(group, session_, TmtKey(VelocityLowerIndex(t) + m), "Tmt");
      delete r.caption;
      r.value->setMinimumWidth(30);
      // The upper value (m 1) goes on row 1 and the lower on row 2, so under each tone the upper
      // reads above the lower, as on the panel.
      velocityBox->addWidget(r.value, 2 - m, t);
    }
  }
  columns->addLayout(velocityBox);
  return group;
}

QWidget* TmtWindow::BuildFades(QWidget* parent) {
  auto* group = new QGroupBox(QString::fromStdString(SectionTitle("fade-widths")), parent);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  const int fades[] = {3, 4, 7, 8};  // offsets within a tone's nine bytes
  for (int f = 0; f < 4; ++f) {
    // Headings are taken from the first tone's definitions, and each spans the slider and value
    // columns of its fade.
    auto* heading = new ParamCaption(LabelTail(DefOf(TmtKey(5 + fades[f])), 2), group);
    grid->addWidget(heading, 0, 1 + 2 * f, 1, 2, Qt::AlignCenter);
  }
  for (int t = 0; t < kTmtTones; ++t) {
    grid->addWidget(new QLabel(QString("Tone %1").arg(t + 1), group), 1 + t, 0);
    for (int f = 0; f < 4; ++f) {
      // The index is 5 + 9 * tone + offset; the third tone's fade at offset 7 is index 5 + 18 + 7
      // = 30.
      const ParamRow r = BuildParamRow(group, session_, TmtKey(5 + kToneStride * t + fades[f]), "Tmt");
      delete r.caption;
      r.slider->setMinimumWidth(70);
      r.value->setMinimumWidth(36);
      grid->addWidget(r.slider, 1 + t, 1 + 2 * f);
      grid->addWidget(r.value, 1 + t, 2 + 2 * f);
      grid->setColumnStretch(1 + 2 * f, 1);
    }
  }
  return group;
}

void TmtWindow::SetGuide(int key) {
  // An unchanged guide returns early; otherwise every zone row and the keyboard repaint with the
  // new one.
  if (key == guideKey_) return;
  guideKey_ = key;
  for (ZoneRow* row : keyRows_) row->update();
  keyboard_->update();
}

void TmtWindow::Activate() {
  // The caption is refreshed on each activation before the TMT group is filled and requested.
  SetCaption(PatchPageCaption(session_, kCaption));
  FillAndRequest(session_, chain_, ParamGroup::Tmt, kBlockRepeat16);
}

}  // namespace brenmar
