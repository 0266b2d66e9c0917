/*
 * Draws and edits one tone's envelope. A follower keeps the time and level values in step with the
 * session's hub and the image. The view, the thumbnail and the two group sliders read those values
 * and send their edits back through SetParam. The view turns pointer and key input into
 * EnvelopeEdit lists through HitPoint, EnvelopeDrag and StepPoint, converting between widget
 * pixels and value units through Plot. Each group slider keeps a reference to the view it was
 * given and reads the current values from it. The window builds the drawing, the per-point sliders
 * and the layout's remaining parameters, and refills them all when the current tone changes.
 */
#include "ui/editors/patch/envelope_window.h"

#include "core/editing/current_instance.h"

#include <algorithm>
#include <cmath>

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/editing/change_ops.h"
#include "core/editing/edit_recorder.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// Pixels around the plot, so that a handle at either end or at the top and bottom can still be
// grabbed whole.
constexpr double kMargin = 9;
constexpr double kHandle = 9;   // handle side
constexpr double kReach = 8;    // how far from a point a press still grabs it
// Half the span of the group sliders: they run from -127 to 127 and rest at 0, so a drag can move
// in either direction from where it was pressed.
constexpr int kGroupRange = 127;

// Every key names kCurrentInstance instead of a fixed tone. Where a concrete instance is needed,
// InstanceOf resolves it from the session.
ParamKey KeyOf(const EnvelopeLayout& layout, int index) { return ParamKey{layout.group, kCurrentInstance, index}; }

// Uses the catalogue's display text for the value, or the bare number when the group has no
// definition for this index.
QString ValueText(const EnvelopeLayout& layout, int index, int value) {
  const ParamDef* def = FindParam(layout.group, index);
  return def ? QString::fromStdString(DisplayText(*def, value)) : QString::number(value);
}

// Empty when the group has no definition for the index, so the status line then shows only ":
// value".
QString LabelOf(const EnvelopeLayout& layout, int index) {
  const ParamDef* def = FindParam(layout.group, index);
  return def ? QString::fromStdString(def->label) : QString();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

EnvelopeFollower::EnvelopeFollower(Session& session, const EnvelopeLayout& layout, std::function<void()> changed)
    : session_(session), layout_(layout), changed_(std::move(changed)) {
  // Each watched parameter gets its own handle in watches_, so the watches last exactly as long as
  // this follower. The callbacks capture this, so the follower must stay where it was built.
  auto& hub = session.hub;
  auto watch = [&](int index) {
    // A negative index means the layout has no such parameter for that point, for example a point
    // without a time.
    if (index < 0) return;
    watches_.emplace_back(hub, hub.Watch(KeyOf(layout_, index), [this, index](const ParamUpdate& update) {
      // The changed callback runs only when TakeValue returns true, so an update that leaves the
      // values as they were does not cause a redraw.
      if (TakeValue(layout_, values_, index, update.value) && changed_) changed_();
    }));
  };
  // Times and levels are watched for every point, so one index can be watched twice only if the
  // layout maps a time and a level to the same index.
  for (int p = 0; p < kEnvelopePoints; ++p) {
    watch(layout_.TimeIndex(p));
    watch(layout_.LevelIndex(p));
  }
}

void EnvelopeFollower::Load() {
  // The block read is the one being edited for the instance that the current-instance key resolves
  // to now. A later change of current tone therefore needs another Load.
  const ParamTarget target = EditedTarget(session_, layout_.group, InstanceOf(session_, KeyOf(layout_, 0)));
  // The parameter index also serves as the byte offset in the block, which is why the whole
  // group's size is read from offset 0.
  const Bytes block = GetBlockBytes(session_.images, BlockOfTarget(target), 0,
                                    static_cast<std::size_t>(GroupOf(layout_.group).size));
  // With a short or missing image the old values stay in place and no change is reported.
  if (block.size() < static_cast<std::size_t>(GroupOf(layout_.group).size)) return;
  for (int p = 0; p < kEnvelopePoints; ++p) {
    for (const int index : {layout_.TimeIndex(p), layout_.LevelIndex(p)}) {
      if (index >= 0) TakeValue(layout_, values_, index, block[static_cast<std::size_t>(index)]);
    }
  }
  // The callback runs once after all values are taken, even if none of them differed.
  if (changed_) changed_();
}

// ---------------------------------------------------------------------------------------------

EnvelopeView::EnvelopeView(Session& session, const EnvelopeLayout& layout, QWidget* parent)
    : QWidget(parent), session_(session), follower_(session, layout, [this] {
        // A drag keeps its own copy of where it started. Re-anchoring it here makes the next
        // pointer move start from the values the hub now reports, whoever changed them.
        if (drag_) drag_->Follow(follower_.Values());
        update();
      }) {
  setObjectName("EnvelopeView");
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The first point the keys move is the layout's first movable one: point 0 when it can move,
  // otherwise point 1.
  keyPoint_ = layout.firstPoint == 0 ? 0 : 1;
  setAccessibleName("Envelope");
  setToolTip(
      "Drag a point to change its time and level.\nKeys: Enter the next point, Left/Right its time, Up/Down its "
      "level, PageUp/PageDown ten levels, Ctrl with Left/Right ten steps.");
  // Edits sent while this widget is dragged are grouped through the session.
  GroupDragEdits(this, session);
  // Loaded last, so that the values are in place before the first paint.
  follower_.Load();
}

// The preferred width gives one pixel per time unit plus the margins on both sides.
QSize EnvelopeView::sizeHint() const { return {static_cast<int>(kEnvelopeWidth) + 2 * static_cast<int>(kMargin), 240}; }
QSize EnvelopeView::minimumSizeHint() const { return {320, 140}; }

QRectF EnvelopeView::Plot() const {
  // Never narrower or shorter than one pixel, so ToValues does not divide by zero on a widget
  // smaller than its margins.
  return QRectF(kMargin, kMargin, std::max(1.0, width() - 2 * kMargin), std::max(1.0, height() - 2 * kMargin));
}

// Time runs left to right and level runs bottom to top. A level of 0 lands on plot.bottom(), and
// kEnvelopeValueMax lands on plot.top().
QPointF EnvelopeView::ToWidget(const EnvelopePoint& point) const {
  const QRectF plot = Plot();
  return {plot.left() + point.x * plot.width() / kEnvelopeWidth,
          plot.bottom() - point.y * plot.height() / kEnvelopeValueMax};
}

// This is the exact inverse of ToWidget. Results are not clamped, so a pointer outside the plot
// gives values below 0 or above the maxima.
EnvelopePoint EnvelopeView::ToValues(const QPointF& point) const {
  const QRectF plot = Plot();
  return {(point.x() - plot.left()) * kEnvelopeWidth / plot.width(),
          (plot.bottom() - point.y()) * kEnvelopeValueMax / plot.height()};
}

QPointF EnvelopeView::HandleCentre(int point) const { return ToWidget(PointAt(Values(), point)); }

QString EnvelopeView::PointText(int point) const {
  const EnvelopeLayout& layout = Layout();
  QStringList parts;
  for (const int index : {layout.TimeIndex(point), layout.LevelIndex(point)}) {
    if (index < 0) continue;
    int value = 0;
    // Point p's time is stored at times[p - 1], because point 0 has no time before it. A time
    // index for point 0 would therefore show 0.
    if (const int p = layout.PointOfTime(index); p > 0) value = Values().times[static_cast<std::size_t>(p - 1)];
    if (const int p = layout.PointOfLevel(index); p >= 0) value = Values().levels[static_cast<std::size_t>(p)];
    // Each part reads "label: value", and the time and level parts are joined by two spaces.
    parts << QString("%1: %2").arg(LabelOf(layout, index), ValueText(layout, index, value));
  }
  return parts.join("  ");
}

QString EnvelopeView::DragText() const { return drag_ ? PointText(drag_->Point()) : QString(); }

void EnvelopeView::ShowStatus(const QString& text) {
  if (onStatus) onStatus(text);
}

void EnvelopeView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  const QRectF plot = Plot();
  p.fillRect(rect(), pal.color(QPalette::Base));

  // Guides: the middle line (a pitch level of 0) and the end of each sustain stretch's start.
  QColor guide = pal.color(QPalette::Mid);
  guide.setAlpha(160);
  p.setPen(QPen(guide, 1, Qt::DashLine));
  // Level 64 is where a pitch level of 0 sits, so the dashed line marks the middle of the level
  // range.
  const double middle = ToWidget({0, 64}).y();
  p.drawLine(QPointF(plot.left(), middle), QPointF(plot.right(), middle));
  p.setPen(QPen(guide, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);

  const std::vector<EnvelopePoint> line = Polyline(Values());
  QPainterPath path;
  path.moveTo(ToWidget(line.front()));
  for (std::size_t i = 1; i < line.size(); ++i) path.lineTo(ToWidget(line[i]));
  // The sustain stretch is drawn dashed: it lasts as long as the key is held.
  p.setPen(QPen(pal.color(QPalette::Highlight), 2));
  QPainterPath attack;
  attack.moveTo(ToWidget(line[0]));
  // Segments 0 to 3 form the attack and decay, and the stretch from line[3] to line[4] is the
  // sustain. The code assumes Polyline returns at least five points.
  for (std::size_t i = 1; i <= 3; ++i) attack.lineTo(ToWidget(line[i]));
  p.drawPath(attack);
  p.setPen(QPen(pal.color(QPalette::Highlight), 2, Qt::DashLine));
  p.drawLine(ToWidget(line[3]), ToWidget(line[4]));
  p.setPen(QPen(pal.color(QPalette::Highlight), 2));
  QPainterPath release;
  release.moveTo(ToWidget(line[4]));
  for (std::size_t i = 5; i < line.size(); ++i) release.lineTo(ToWidget(line[i]));
  p.drawPath(release);

  const QColor ink = pal.color(QPalette::Text);
  for (int point = 0; point < kEnvelopePoints; ++point) {
    if (!Layout().Movable(point)) continue;
    const QPointF c = HandleCentre(point);
    // A handle is highlighted when it is being dragged, when it is the key point while the view
    // has focus, or when it is under the pointer.
    const bool active = (drag_ && drag_->Point() == point) || (hasFocus() && keyPoint_ == point) || hover_ == point;
    p.setPen(QPen(ink, active ? 2 : 1));
    p.setBrush(active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    p.drawRect(QRectF(c.x() - kHandle / 2, c.y() - kHandle / 2, kHandle, kHandle));
    p.setPen(ink);
    // Above and right of the handle, or below or left of it where the plot's edge would cut it.
    const QString name = QString("P%1").arg(point);
    const double w = fontMetrics().horizontalAdvance(name) + 2;
    const double h = fontMetrics().height();
    double x = c.x() + kHandle / 2 + 1;
    // For example, with the handle centre at x = 300 in a 305-pixel-wide view, the label would
    // start at 305.5 and spill over the edge. It moves to the left side instead.
    if (x + w > width()) x = c.x() - kHandle / 2 - 1 - w;
    double y = c.y() - kHandle / 2 - h;
    // A handle near the top would put its label above y = 0, so the label goes under the handle
    // instead.
    if (y < 0) y = c.y() + kHandle / 2;
    p.drawText(QRectF(x, y, w, h), Qt::AlignLeft | Qt::AlignBottom, name);
  }

  if (drag_) {
    const QString text = DragText();
    const QFontMetricsF fm(font());
    const double w = fm.horizontalAdvance(text) + 10;
    const double h = fm.height() + 4;
    const QPointF c = HandleCentre(drag_->Point());
    // The value tag sits 10 pixels right of and 8 pixels above the dragged handle. It flips left
    // or below at the edges, and it is never placed left of x = 0.
    double left = c.x() + 10;
    if (left + w > width()) left = c.x() - 10 - w;
    double top = c.y() - h - 8;
    if (top < 0) top = c.y() + 8;
    const QRectF tag(std::max(0.0, left), top, w, h);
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

// Every edit is sent even after one is refused, so the values that are accepted still take effect.
void EnvelopeView::Apply(const std::vector<EnvelopeEdit>& edits) {
  bool refused = false;
  for (const EnvelopeEdit& edit : edits) {
    if (!SetParam(session_, KeyOf(Layout(), edit.index), edit.value, ChangeOrigin::User, this)) refused = true;
  }
  // After a refusal the stored values differ from what the drag expects. Re-anchoring the drag
  // keeps the next move from building on a value that was never set.
  if (refused && drag_) drag_->Follow(Values());
}

void EnvelopeView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus(Qt::MouseFocusReason);
  const QRectF plot = Plot();
  const EnvelopePoint at = ToValues(event->position());
  // kReach pixels are turned into value units separately for each axis, because the plot stretches
  // time and level by different factors. A wide plot therefore gives a small time tolerance.
  const int hit = HitPoint(Layout(), Values(), at.x, at.y, kReach * kEnvelopeWidth / plot.width(),
                           kReach * kEnvelopeValueMax / plot.height());
  if (hit < 0) return;
  // The drag records the values and the pointer position at the press, so later moves are measured
  // from there.
  drag_.emplace(Layout(), Values(), hit, at.x, at.y);
  keyPoint_ = hit;
  ShowStatus(PointText(hit));
  update();
}

void EnvelopeView::mouseMoveEvent(QMouseEvent* event) {
  const EnvelopePoint at = ToValues(event->position());
  if (!drag_) {
    const QRectF plot = Plot();
    const int hit = HitPoint(Layout(), Values(), at.x, at.y, kReach * kEnvelopeWidth / plot.width(),
                             kReach * kEnvelopeValueMax / plot.height());
    if (hit != hover_) {
      hover_ = hit;
      if (hit >= 0) {
        setCursor(Qt::SizeAllCursor);
      } else {
        unsetCursor();
      }
      ShowStatus(hit >= 0 ? PointText(hit) : QString());
      update();
    }
    return;
  }
  Apply(drag_->MoveTo(at.x, at.y));
  // drag_ is checked again because Apply can call Follow and runs the session's change path before
  // the status is shown.
  if (drag_) ShowStatus(DragText());
  update();
}

void EnvelopeView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !drag_) return;
  drag_.reset();
  update();
}

void EnvelopeView::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void EnvelopeView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Its release will go elsewhere: a point must not follow the pointer afterwards.
  drag_.reset();
  update();
}

void EnvelopeView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A drag that is hidden also ends, so nothing follows the pointer when the window is shown
  // again.
  drag_.reset();
}

void EnvelopeView::Step(int timeDelta, int levelDelta) {
  // StepPoint turns the deltas into edits for the key point only, and Apply sends them one by one.
  Apply(StepPoint(Layout(), Values(), keyPoint_, timeDelta, levelDelta));
  ShowStatus(PointText(keyPoint_));
  update();
}

void EnvelopeView::keyPressEvent(QKeyEvent* event) {
  // Ctrl makes the arrow keys move ten steps at a time. PageUp and PageDown always move the level
  // by ten.
  const int steps = event->modifiers() & Qt::ControlModifier ? 10 : 1;
  switch (event->key()) {
    case Qt::Key_Left: Step(-steps, 0); break;
    case Qt::Key_Right: Step(steps, 0); break;
    case Qt::Key_Up: Step(0, steps); break;
    case Qt::Key_Down: Step(0, -steps); break;
    case Qt::Key_PageUp: Step(0, 10); break;
    case Qt::Key_PageDown: Step(0, -10); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // A held Enter does not race through the points.
      if (event->isAutoRepeat()) break;
      const int first = Layout().firstPoint;
      const int count = kEnvelopePoints - first;
      // Shift adds count - 1, which modulo count is one step back. From the first movable point it
      // wraps to the last one. Adding instead of subtracting keeps the left side of % from going
      // negative.
      const int delta = event->modifiers() & Qt::ShiftModifier ? count - 1 : 1;
      keyPoint_ = first + (keyPoint_ - first + delta) % count;
      ShowStatus(PointText(keyPoint_));
      update();
      break;
    }
    default:
      // The event is ignored rather than accepted, so keys the view does not use reach its parent.
      event->ignore();  // the window drops it
      return;
  }
  event->accept();
}

// ---------------------------------------------------------------------------------------------

EnvelopeThumbnail::EnvelopeThumbnail(Session& session, const EnvelopeLayout& layout, QWidget* parent)
    : QWidget(parent), follower_(session, layout, [this] { update(); }) {
  // The height is fixed and the width follows the layout, so the picture is squeezed or stretched
  // across but never grows taller.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  follower_.Load();
}

QSize EnvelopeThumbnail::sizeHint() const { return {150, 44}; }

void EnvelopeThumbnail::paintEvent(QPaintEvent*) {
  // The overview's picture is laid out in its own units: 0..3015 across, 0..850 down.
  constexpr double kWidth = 3015, kHeight = 850;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.color(QPalette::Base));
  p.setPen(QPen(pal.color(QPalette::Mid), 1));
  p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  // The two axes are scaled independently, so the picture fills the widget and does not keep the
  // proportions of its units.
  const double sx = width() / kWidth;
  const double sy = height() / kHeight;
  QPainterPath path;
  bool first = true;
  for (const EnvelopePoint& point : ThumbnailPolyline(follower_.Layout(), follower_.Values())) {
    // y is not inverted here. ThumbnailPolyline's units already run downward, as widget
    // coordinates do.
    const QPointF at(point.x * sx, point.y * sy);
    if (first) {
      path.moveTo(at);
    } else {
      path.lineTo(at);
    }
    first = false;
  }
  p.setPen(QPen(pal.color(QPalette::Highlight), 1.5));
  p.drawPath(path);
}

// ---------------------------------------------------------------------------------------------

EnvelopeGroupSlider::EnvelopeGroupSlider(Session& session, EnvelopeView& view, bool times, QWidget* parent)
    : QSlider(times ? Qt::Horizontal : Qt::Vertical, parent), session_(session), view_(view), times_(times) {
  // Centred, so that every value can be moved all the way up and all the way down.
  setRange(-kGroupRange, kGroupRange);
  setValue(0);
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(times ? "GroupTime" : "GroupLevel");
  const QString name = times ? "Group Time Slider" : "Group Level Slider";
  setAccessibleName(name);
  setToolTip(name + (times ? ": moves every time together" : ": moves every level together"));
  GroupDragEdits(this, session);
  // The values are copied when the slider is pressed. During a drag, each move shifts this copy by
  // the whole distance travelled since the press, instead of adding up step by step.
  connect(this, &QSlider::sliderPressed, this, [this] { pressed_ = view_.Values(); last_ = value(); });
  connect(this, &QSlider::sliderReleased, this, [this] {
    pressed_.reset();
    // resetting_ makes OnMoved skip the valueChanged that setValue(0) fires, so springing back to
    // the middle sends no edits.
    resetting_ = true;
    setValue(0);
    last_ = 0;
    resetting_ = false;
  });
  connect(this, &QSlider::valueChanged, this, &EnvelopeGroupSlider::OnMoved);
}

void EnvelopeGroupSlider::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    event->ignore();  // the scroll area behind it scrolls instead
    return;
  }
  QSlider::wheelEvent(event);
}

void EnvelopeGroupSlider::mousePressEvent(QMouseEvent* event) {
  // Only the right button is handled here. Every other button goes to QSlider as usual.
  if (event->button() != Qt::RightButton) return QSlider::mousePressEvent(event);
  // Accepted before anything else, so the right click never reaches QSlider, even when sending is
  // suppressed.
  event->accept();
  if (session_.edit.SuppressSend) return;
  const EnvelopeLayout& layout = view_.Layout();
  // One step scope around the whole loop makes the right click a single undo step.
  const EditStepScope step(session_);
  // SetAll receives the value under the pointer on the 0..127 scale, not the slider's own
  // -127..127 position.
  for (const EnvelopeEdit& edit : SetAll(layout, view_.Values(), times_, ValueAt(event->position().toPoint()))) {
    SetParam(session_, ParamKey{layout.group, kCurrentInstance, edit.index}, edit.value, ChangeOrigin::User, this);
  }
}

int EnvelopeGroupSlider::ValueAt(const QPoint& point) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool across = orientation() == Qt::Horizontal;
  // The usable travel is the groove length minus the handle length. The handle's centre can move
  // only that far.
  const int span = across ? groove.width() - handle.width() : groove.height() - handle.height();
  // The pointer is measured from where the handle's centre sits at the groove's start. Positions
  // before it clamp to 0, and positions past the end clamp to span.
  const int at = across ? point.x() - groove.x() - handle.width() / 2 : point.y() - groove.y() - handle.height() / 2;
  // max(span, 1) keeps the division in sliderValueFromPosition defined for a groove no longer than
  // its handle. upsideDown makes a vertical slider read 0 at the bottom.
  return QStyle::sliderValueFromPosition(0, kEnvelopeValueMax, std::clamp(at, 0, std::max(span, 0)), std::max(span, 1),
                                         option.upsideDown);
}

void EnvelopeGroupSlider::OnMoved(int value) {
  if (resetting_ || session_.edit.SuppressSend) return;
  const EnvelopeLayout& layout = view_.Layout();
  std::vector<EnvelopeEdit> edits;
  // During a drag, value - last_ is the total distance from the press, because last_ is set at the
  // press and not updated during the drag. For example, pressing at 0 and dragging to 5 and then
  // to 8 shifts the pressed values by 5 and then by 8.
  if (pressed_ && isSliderDown()) {
    edits = ShiftAll(layout, *pressed_, view_.Values(), times_, value - last_);
  } else {
    // From the keyboard each step moves the values as they are now.
    edits = ShiftAll(layout, view_.Values(), view_.Values(), times_, value - last_);
    // A key press moves from the current values, so last_ has to follow each key step. Without
    // this the next step would repeat the distance already applied.
    last_ = value;
  }
  // Every time or level a key moves goes back at once; within a drag this joins the drag's step.
  const EditStepScope step(session_);
  for (const EnvelopeEdit& edit : edits) {
    SetParam(session_, ParamKey{layout.group, kCurrentInstance, edit.index}, edit.value, ChangeOrigin::User, this);
  }
}

// ---------------------------------------------------------------------------------------------

QString EnvelopeWindow::NameOf(EnvelopeKind kind, ParamGroup group) {
  // Rhythm windows start with "R_" and patch tone windows with "E_", giving the six names such as
  // E_TVF or R_PIT.
  const QString side = group == ParamGroup::RhythmTone ? "R_" : "E_";
  switch (kind) {
    case EnvelopeKind::Pitch: return side + "PIT";
    case EnvelopeKind::Tvf: return side + "TVF";
    case EnvelopeKind::Tva: return side + "TVA";
  }
  // Reached only for a kind the switch does not list, which gives an empty name.
  return {};
}

QString EnvelopeWindow::TitleOf(EnvelopeKind kind) {
  switch (kind) {
    case EnvelopeKind::Pitch: return "Pitch Envelope";
    case EnvelopeKind::Tvf: return "TVF Envelope";
    case EnvelopeKind::Tva: return "TVA Envelope";
  }
  return {};
}

EnvelopeWindow::EnvelopeWindow(Session& session, RequestChain* chain, EnvelopeKind kind, ParamGroup group,
                               QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain), layout_(LayoutOf(kind, group)) {
  setObjectName(NameOf(kind, group) + "Body");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(BuildBody());
  layout->addWidget(scroll, 1);
  // The caption is set once here and again on every Refill.
  SetCaption(MakeCaption());
  // Another window made another tone current (the tone buttons of the patch tone windows).
  if (layout_.group == ParamGroup::Tone) {
    // Only patch tone windows watch the current tone, because rhythm windows have no tone buttons.
    currentWatch_ = WatchHandle(session_.hub, session_.hub.WatchCurrent([this](const CurrentChange& change) {
      if (change.group == ParamGroup::Tone) Refill();
    }));
  }
}

QWidget* EnvelopeWindow::BuildBody() {
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(2, 2, 2, 2);
  const bool rhythm = layout_.group == ParamGroup::RhythmTone;

  auto* bar = new QHBoxLayout;
  if (rhythm) {
    audition_ = new QPushButton("Audition", body);
    audition_->setObjectName("Audition");
    audition_->setToolTip("Plays the key while the button is held");
    audition_->setAutoDefault(false);
    // The button sends one call to AuditionKey on press and another on release. Holding the button
    // is what keeps the key sounding.
    connect(audition_, &QPushButton::pressed, this, [this] { AuditionKey(session_, 144); });
    connect(audition_, &QPushButton::released, this, [this] { AuditionKey(session_, 128); });
    bar->addWidget(audition_);
  } else {
    // QButtonGroup is exclusive by default, so checking one tone button clears the others.
    auto* group = new QButtonGroup(body);
    for (int t = 0; t < 4; ++t) {
      auto* button = new QPushButton(QString("Tone %1").arg(t + 1), body);
      button->setObjectName(QString("Tone%1").arg(t));
      button->setCheckable(true);
      button->setAutoDefault(false);
      group->addButton(button, t);
      connect(button, &QPushButton::clicked, this, [this, t] {
        // The tone is made current before Activate, so the refill and the block request both apply
        // to the new tone.
        SetCurrentTone(session_, t);
        Activate();
      });
      toneButtons_[static_cast<std::size_t>(t)] = button;
      bar->addWidget(button);
    }
  }
  bar->addStretch(1);
  column->addLayout(bar);

  // The drawing, the level group slider beside it and the time group slider below.
  auto* drawing = new QGridLayout;
  view_ = new EnvelopeView(session_, layout_, body);
  // Both group sliders read and edit through view_, so the view is created before them.
  groupLevel_ = new EnvelopeGroupSlider(session_, *view_, false, body);
  groupTime_ = new EnvelopeGroupSlider(session_, *view_, true, body);
  auto* levelColumn = new QVBoxLayout;
  auto* levelCaption = new QLabel("All\nLevels", body);
  levelCaption->setAlignment(Qt::AlignCenter);
  levelCaption->setToolTip(groupLevel_->toolTip());
  levelColumn->addWidget(levelCaption, 0, Qt::AlignHCenter);
  levelColumn->addWidget(groupLevel_, 1, Qt::AlignHCenter);
  auto* timeRow = new QHBoxLayout;
  auto* timeCaption = new QLabel("All Times", body);
  timeCaption->setToolTip(groupTime_->toolTip());
  timeRow->addWidget(timeCaption);
  timeRow->addWidget(groupTime_, 1);
  drawing->addWidget(view_, 0, 0);
  drawing->addLayout(levelColumn, 0, 1);
  drawing->addLayout(timeRow, 1, 0);
  column->addLayout(drawing, 1);

  const QString prefix = NameOf(layout_.kind, layout_.group);
  // Times as horizontal sliders, levels as vertical ones side by side: the way they lie in the
  // drawing.
  auto* points = new QHBoxLayout;
  auto* timeBox = new QGroupBox("Time", body);
  auto* timeGrid = new QGridLayout(timeBox);
  // Time rows start at point 1, because point 0 has no time.
  for (int p = 1; p <= kEnvelopeTimes; ++p) {
    const ParamRow row = BuildParamRow(timeBox, session_, KeyOf(layout_, layout_.TimeIndex(p)), prefix);
    row.value->setMinimumWidth(36);
    timeGrid->addWidget(row.caption, p - 1, 0);
    timeGrid->addWidget(row.slider, p - 1, 1);
    timeGrid->addWidget(row.value, p - 1, 2);
  }
  timeGrid->setColumnStretch(1, 1);
  points->addWidget(timeBox, 2);
  auto* levelBox = new QGroupBox("Level", body);
  auto* levelGrid = new QGridLayout(levelBox);
  for (int p = 0; p < kEnvelopePoints; ++p) {
    const int index = layout_.LevelIndex(p);
    if (index < 0) continue;
    const ParamRow row = BuildParamRow(levelBox, session_, KeyOf(layout_, index), prefix);
    row.value->setAlignment(Qt::AlignCenter);
    row.value->setMinimumWidth(36);
    // The column is the point number, so each level lines up with its point. A point without a
    // level leaves its column empty.
    levelGrid->addWidget(row.caption, 0, p, Qt::AlignHCenter);
    levelGrid->addWidget(row.slider, 1, p, Qt::AlignHCenter);
    levelGrid->addWidget(row.value, 2, p, Qt::AlignHCenter);
  }
  points->addWidget(levelBox, 1);
  column->addLayout(points);

  // Everything else the window holds, in catalogue order.
  auto* others = new QGroupBox("Settings", body);
  auto* grid = new QGridLayout(others);
  int line = 0;
  for (const ParamDef& def : Catalogue(layout_.group)) {
    if (!layout_.Holds(def)) continue;
    // Parameters already shown as a point's time or level are skipped here, so no parameter gets
    // two controls.
    if (layout_.PointOfTime(def.index) > 0 || layout_.PointOfLevel(def.index) >= 0) continue;
    const ParamRow row = BuildParamRow(others, session_, KeyOf(layout_, def.index), prefix);
    const int r = line / 2;
    const int c = (line % 2) * 3;
    grid->addWidget(row.caption, r, c);
    if (row.slider) {
      grid->addWidget(row.slider, r, c + 1);
      row.value->setMinimumWidth(40);
      grid->addWidget(row.value, r, c + 2);
    } else if (row.value) {
      // A row without a slider lets its value widget span both the slider and value columns.
      grid->addWidget(row.value, r, c + 1, 1, 2);
    }
    ++line;
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(4, 1);
  column->addWidget(others);
  return body;
}

QAbstractButton* EnvelopeWindow::ToneButton(int tone) const {
  // Gives nullptr outside 0..3, and for every tone in a rhythm window, whose array is never
  // filled.
  return tone >= 0 && tone < 4 ? toneButtons_[static_cast<std::size_t>(tone)] : nullptr;
}

QString EnvelopeWindow::MakeCaption() const {
  const auto& edit = session_.edit;
  const QString what = layout_.group == ParamGroup::RhythmTone
                           ? "RT:" + QString::fromStdString(NoteName(edit.CurrentKey + 21))
                           : QString("T:%1").arg(edit.CurrentTone + 1);
  const QString part = edit.EditMode == Mode::Performance ? QString(" [Part %1]").arg(edit.CurrentPart + 1) : QString();
  return what + part + " " + TitleOf(layout_.kind);
}

void EnvelopeWindow::Refill() {
  SetCaption(MakeCaption());
  for (int t = 0; t < 4; ++t) {
    QAbstractButton* button = ToneButton(t);
    if (!button) continue;
    // The pressed look alone is faint in some styles and colour schemes.
    button->setChecked(t == session_.edit.CurrentTone);
    QFont font = button->font();
    font.setBold(t == session_.edit.CurrentTone);
    button->setFont(font);
  }
  // The view reloads its own follower. FillViews then fills the other controls of the same edited
  // target, and the curve is redrawn last.
  view_->Load();
  FillViews(session_, EditedTarget(session_, layout_.group, InstanceOf(session_, KeyOf(layout_, 0))));
  DrawEnv();
}

void EnvelopeWindow::Activate() {
  Refill();
  // Without a request chain the window shows only the image.
  if (!chain_) return;
  const ParamTarget target = EditedTarget(session_, layout_.group, InstanceOf(session_, KeyOf(layout_, 0)));
  // The block requested is the same edited target that Refill just showed from the image.
  chain_->Start(ChainMode::Idle, BlockOfTarget(target));
}

void EnvelopeWindow::DrawEnv() { view_->update(); }

}  // namespace brenmar
