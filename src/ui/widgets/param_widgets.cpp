/*
 * Builds the editor's parameter controls (slider, value label, switch picture, button row,
 * caption), one ParamKey each, all finding their definition through DefOf, which throws on an
 * unknown key. User actions go out through a ChangeFn, by default SetParam on the session. Each
 * control also watches the session hub for its key and redraws from the updates, so what it shows
 * follows the hub rather than the gesture. BuildParamRow picks the controls from the definition's
 * ControlKind and names them from a prefix and the key index.
 */
#include "ui/widgets/param_widgets.h"

#include <algorithm>

#include <stdexcept>

#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPushButton>
#include <QHBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/entry_helpers.h"

namespace brenmar {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The widest value text of an entry in `metrics`: every value of a range up to a few hundred,
// a spread of values of a longer one (its texts are numbers, widest at the ends).
int WidestValueText(const ParamDef& def, const QFontMetrics& metrics) {
  const int span = def.max - def.min;
  // Example: min 0 and max 1000 give span 1000 and step 3, about 334 measured values; max 127
  // gives step 1, so every value is measured.
  const int step = std::max(1, span / 256);
  int widest = 0;
  const auto measure = [&](int value) {
    widest = std::max(widest, metrics.horizontalAdvance(Text(DisplayText(def, value))));
  };
  for (int value = def.min; value <= def.max; value += step) measure(value);
  // The loop may step past max, so max is measured on its own.
  measure(def.max);
  return widest;
}

}  // namespace

ChangeFn ChangeOperation(Session& session, const ParamKey& key) {
  // The session is captured by reference and must outlive every control holding this function;
  // source is passed through as the sending control.
  return [&session, key](int value, const void* source) {
    SetParam(session, key, value, ChangeOrigin::User, source);
  };
}

void DescribeControl(QWidget* widget, const ParamDef& def) {
  widget->setToolTip(Text(RangeText(def)));
  widget->setAccessibleName(Text(def.label).trimmed());
}

const ParamDef& DefOf(const ParamKey& key) {
  // Throws std::invalid_argument naming the index and the group when the group has no such entry.
  const ParamDef* def = FindParam(key.group, key.index);
  if (!def) {
    throw std::invalid_argument("no parameter " + std::to_string(key.index) + " in " +
                                std::string(GroupOf(key.group).name));
  }
  return *def;
}

// ---------------------------------------------------------------------------------------------

ParamSlider::ParamSlider(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent)
    : QSlider(DefOf(key).control == ControlKind::VSlider ? Qt::Vertical : Qt::Horizontal, parent),
      session_(session),
      key_(key),
      def_(DefOf(key)),
      change_(std::move(change)) {
  setRange(def_.min, def_.max);
  setFocusPolicy(Qt::StrongFocus);
  DescribeControl(this, def_);
  // last_ holds the previous value, which adjust_ needs along with the new one.
  last_ = value();
  // A drag is one undo step, whatever else its moves write (an adjusted value, a linked slider);
  // the arrow keys and the wheel move one parameter, whose steps join by themselves.
  GroupDragEdits(this, session);
  connect(this, &QSlider::valueChanged, this, &ParamSlider::OnValueChanged);
  watch_ = WatchHandle(session.hub, session.hub.Watch(key, [this](const ParamUpdate& update) {
    // Ignored when update.Moves rules this slider out, or while the user holds the handle, so a
    // drag is not pulled away under the mouse.
    if (!update.Moves(this) || isSliderDown()) return;
    // following_ marks this setValue as the hub's, so OnValueChanged does not send it back.
    following_ = true;
    setValue(update.value);
    following_ = false;
  }));
}

void ParamSlider::wheelEvent(QWheelEvent* event) {
  // Only a focused slider takes wheel steps.
  if (!hasFocus()) {
    event->ignore();  // the scroll area behind it scrolls instead
    return;
  }
  QSlider::wheelEvent(event);
}

void ParamSlider::OnValueChanged(int value) {
  // last_ is updated even when nothing is sent, so the next adjust_ sees the true previous value.
  const int previous = last_;
  last_ = value;
  if (following_ || session_.edit.SuppressSend) return;
  // adjust_ may replace the value; setValue with the replacement re-enters this method, and that
  // call does the sending, so only one value goes out.
  if (adjust_) {
    const int taken = adjust_(value, previous);
    if (taken != value) {
      setValue(taken);  // this move is the one that is sent
      return;
    }
  }
  // UserMoved is emitted only for values the user caused, after the change has gone out.
  if (change_) change_(value, this);
  Q_EMIT UserMoved(value);
}

// ---------------------------------------------------------------------------------------------

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::StrongFocus); }

// Strong focus lets Tab reach the label, so Space or Enter can click it.
ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

namespace {

// The dotted frame of the control that has the keyboard focus.
void DrawFocusFrame(QWidget* widget) {
  if (!widget->hasFocus()) return;
  QPainter p(widget);
  p.setPen(QPen(widget->palette().color(QPalette::Highlight), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  // Inset by half a pixel so the 1-pixel dotted line falls on whole pixels inside the edge.
  p.drawRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace

void ClickLabel::paintEvent(QPaintEvent* event) {
  // Drawn after the label so the frame lies on top of it.
  QLabel::paintEvent(event);
  DrawFocusFrame(this);
}

ClickLabel* MakeValuePanel(QWidget* parent, const QString& objectName, int minimumWidth) {
  auto* label = new ClickLabel(parent);
  label->setObjectName(objectName);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumWidth(minimumWidth);
  return label;
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  // Auto-repeat is ignored, so holding Space gives one click and not a stream of them.
  if (!event->isAutoRepeat() &&
      (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    Q_EMIT Clicked();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    Q_EMIT Clicked();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

ParamValueLabel::ParamValueLabel(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent)
    : ClickLabel(parent), def_(DefOf(key)), change_(std::move(change)) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setAlignment(Qt::AlignCenter);
  // As wide as the parameter's longest text, so that no value is ever cut.
  setMinimumWidth(std::max(48, WidestValueText(def_, fontMetrics()) + 2 * frameWidth() + 2 * margin() + 6));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  DescribeControl(this, def_);
  // A slider's parameter may have a menu too (the rhythm tone's assign type): where a window
  // shows its value without the slider, a click opens the menu.
  if (def_.menu != ValueTable::None && def_.control != ControlKind::List) {
    menu_ = new QMenu(this);
    if (const ValueTableInfo* info = FindValueTable(def_.menu)) {
      // The entry's range bounds the menu: a table may name more values than the parameter
      // takes (the rhythm tone's output assign stops before the table's last item).
      for (int i = std::max(info->first, def_.min); i <= std::min(info->last, def_.max); ++i) {
        const std::string item = TableText(def_.menu, i);
        if (item.empty()) continue;
        QAction* action = menu_->addAction(Text(item));
        action->setData(i);
      }
    }
    connect(menu_, &QMenu::triggered, this, [this](QAction* action) {
      // The action's data holds the value, not its menu position, so skipped items don't shift the
      // values.
      if (change_) change_(action->data().toInt(), this);
    });
  }
  connect(this, &ClickLabel::Clicked, this, &ParamValueLabel::OnClicked);
  watch_ = WatchHandle(session.hub, session.hub.Watch(key, [this](const ParamUpdate& update) {
    value_ = update.value;
    setText(Text(update.text));
  }));
}

void ParamValueLabel::OnClicked() {
  // Order of preference: a set action, then cycling the linked slider, then the menu, then
  // stepping a Stepper by one.
  if (action_) {
    action_();
  } else if (slider_) {
    CycleSliderValue(slider_);
  } else if (menu_) {
    menu_->popup(mapToGlobal(rect().bottomLeft()));
  } else if (def_.control == ControlKind::Stepper && change_) {
    // Steps up by one and wraps: with min 0 and max 3, value 3 (or any value out of range) goes to
    // 0, any other value to value + 1.
    change_(value_ >= def_.max || value_ < def_.min ? def_.min : value_ + 1, this);
  }
}

// ---------------------------------------------------------------------------------------------

SwitchPicture::SwitchPicture(Style style, QWidget* parent) : QWidget(parent), style_(style) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
}

void SwitchPicture::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() &&
      (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // Clicked carries the flipped value, 0 giving 1 and any other value 0; the shown value itself
    // changes only through SetValue.
    Q_EMIT Clicked(value_ == 0 ? 1 : 0);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

QSize SwitchPicture::sizeHint() const { return style_ == Style::Lamp ? QSize(34, 18) : QSize(40, 18); }

void SwitchPicture::SetValue(int value) {
  // Repaints only on a real change.
  if (value == value_) return;
  value_ = value;
  update();
}

void SwitchPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const bool on = IsOn();
  // The palette's colours, so that the picture reads on a light and on a dark desktop alike;
  // only the lamp keeps its own green, as a lamp does.
  const QPalette& pal = palette();
  const QColor face = pal.color(QPalette::Button);
  const QColor edge = pal.color(isEnabled() ? QPalette::Text : QPalette::Mid);
  if (style_ == Style::Lamp) {
    // A push button with a lamp: sunk while held, the lamp lit when on.
    p.setPen(QPen(edge, pressed_ ? 1.5 : 1));
    // darker(125) shades the face while the mouse is held down.
    p.setBrush(pressed_ ? face.darker(125) : face);
    p.drawRoundedRect(box, 3, 3);
    const QRectF lamp(box.left() + 4, box.center().y() - 3.5, box.width() - 8, 7);
    p.setPen(QPen(edge, 0.5));
    p.setBrush(on ? QColor(0x20, 0xe0, 0x30) : QColor(0x20, 0x48, 0x24));
    p.drawRoundedRect(lamp, 2, 2);
  } else {
    // A lever in a slot: left off, right on.
    p.setPen(QPen(edge, 1));
    p.setBrush(on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    const double d = box.height() - 4;
    // The knob, a circle of the box height minus 4, sits 2 px inside the left end when off and
    // inside the right end when on.
    const double x = on ? box.right() - 2 - d : box.left() + 2;
    p.setBrush(pressed_ ? face.darker(125) : pal.color(QPalette::Light));
    p.drawEllipse(QRectF(x, box.top() + 2, d, d));
  }
  p.end();
  // The painter is ended first, because DrawFocusFrame opens its own painter on the same widget.
  DrawFocusFrame(this);
}

void SwitchPicture::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = true;
  update();
}

void SwitchPicture::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no matching press is ignored; a release outside the widget clears the press
  // without clicking.
  if (event->button() != Qt::LeftButton || !pressed_) return;
  pressed_ = false;
  update();
  if (rect().contains(event->position().toPoint())) Q_EMIT Clicked(value_ == 0 ? 1 : 0);
}

ParamSwitch::ParamSwitch(Session& session, const ParamKey& key, ChangeFn change, Style style, QWidget* parent)
    : SwitchPicture(style, parent) {
  DescribeControl(this, DefOf(key));
  // A click only sends the flipped value; the switch redraws when the hub's update reaches
  // SetValue.
  connect(this, &SwitchPicture::Clicked, this, [this, change = std::move(change)](int flipped) {
    if (change) change(flipped, this);
  });
  watch_ = WatchHandle(session.hub,
                       session.hub.Watch(key, [this](const ParamUpdate& update) { SetValue(update.value); }));
}

// ---------------------------------------------------------------------------------------------

ParamButtons::ParamButtons(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent)
    : QWidget(parent) {
  const ParamDef& def = DefOf(key);
  DescribeControl(this, def);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Values whose table text is empty get no button, so buttons_ may skip values.
  for (int v = def.min; v <= def.max; ++v) {
    const std::string caption = TableText(def.table, v);
    if (caption.empty()) continue;
    auto* button = new QPushButton(Text(caption), this);
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    buttons_.emplace_back(v, button);
    connect(button, &QPushButton::clicked, this, [this, v, change] {
      // The picture follows the hub, not the click.
      Show(pressed_);
      if (change) change(v, this);
    });
  }
  // Starts with no button pressed; the hub's updates choose from then on.
  Show(-1);
  watch_ = WatchHandle(session.hub, session.hub.Watch(key, [this](const ParamUpdate& update) { Show(update.value); }));
}

QPushButton* ParamButtons::ButtonFor(int value) const {
  for (const auto& [v, button] : buttons_) {
    if (v == value) return button;
  }
  return nullptr;
}

void ParamButtons::Show(int value) {
  // A value with no button shows none pressed (-1).
  pressed_ = ButtonFor(value) ? value : -1;
  for (const auto& [v, button] : buttons_) {
    const bool down = v == pressed_;
    button->setChecked(down);
    button->setStyleSheet(down ? "QPushButton { background: #30e040; color: black; border: 2px inset #208028; "
                                 "padding: 3px 10px; }"
                               : "QPushButton { background: #1f5a26; color: #d8f0d8; border: 2px outset #2f7a36; "
                                 "padding: 3px 10px; }");
  }
}

// ---------------------------------------------------------------------------------------------

ParamCaption::ParamCaption(const ParamKey& key, QWidget* parent) : QLabel(Text(DefOf(key).label), parent) {
  // The caption carries the same range tooltip as the controls, but no accessible name.
  setToolTip(Text(RangeText(DefOf(key))));
}

ParamCaption::ParamCaption(const QString& text, QWidget* parent) : QLabel(text, parent) {}

ParamRow BuildParamRow(QWidget* parent, Session& session, const ParamKey& key, const QString& prefix,
                       SwitchPicture::Style switchStyle) {
  // The change defaults to SetParam on the session.
  return BuildParamRow(parent, session, key, prefix, ChangeOperation(session, key), switchStyle);
}

ParamRow BuildParamRow(QWidget* parent, Session& session, const ParamKey& key, const QString& prefix, ChangeFn change,
                       SwitchPicture::Style switchStyle) {
  ParamRow row;
  row.def = &DefOf(key);
  // Object names are the prefix, a kind letter and the key index: prefix "t" with index 5 gives
  // caption "tl5", slider "ts5" (or "th5" when vertical), value "tv5".
  const QString index = QString::number(key.index);
  row.caption = new ParamCaption(key, parent);
  row.caption->setObjectName(prefix + "l" + index);
  switch (row.def->control) {
    case ControlKind::HSlider:
    case ControlKind::VSlider:
      row.slider = new ParamSlider(session, key, change, parent);
      row.slider->setObjectName(prefix + (row.def->control == ControlKind::VSlider ? "h" : "s") + index);
      row.value = new ParamValueLabel(session, key, change, parent);
      row.value->setObjectName(prefix + "v" + index);
      // The value label gets the slider, so a click on it cycles the slider (see OnClicked).
      row.value->SetSlider(row.slider);
      break;
    case ControlKind::Switch:
      row.picture = new ParamSwitch(session, key, change, switchStyle, parent);
      row.picture->setObjectName(prefix + "i" + index);
      break;
    case ControlKind::Buttons:
      row.buttons = new ParamButtons(session, key, change, parent);
      row.buttons->setObjectName(prefix + "b" + index);
      break;
    // Every other kind shows only a value label, whose click opens its menu or steps it as a
    // Stepper.
    default:
      row.value = new ParamValueLabel(session, key, change, parent);
      row.value->setObjectName(prefix + "v" + index);
      break;
  }
  return row;
}

}  // namespace brenmar
