#include "ui/shell/mixer_panel.h"

#include <functional>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/editing/change_ops.h"
#include "core/editing/edit_recorder.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Object names by the control arrays of the three mixers: list, unit sliders, value labels.
struct Names {
  const char* strip;
  const char* list;
  const char* slider;
  const char* value;
  const char* group;
};

Names NamesOf(MixerKind kind) {
  switch (kind) {
    case MixerKind::Parts: return {"MixerPerformance", "MXGrid", "Slid", "SndP", nullptr};
    case MixerKind::Tones: return {"MixerPatch", "TNGrid", "SlidPT", "SndPTP", "PTMix0"};
    case MixerKind::Waves: return {"MixerRhythm", "RNGrid", "SlidRT", "SndRTP", "PTMix1"};
  }
  return {};
}

// The part texts are short; some tone texts ("LOWER+UPPER") need room, and there are only four.
int ColumnWidth(MixerKind kind) { return kind == MixerKind::Parts ? 46 : 84; }
constexpr int kSliderHeight = 120;

QSlider* MakeVertical(QSlider* slider) {
  slider->setOrientation(Qt::Vertical);
  slider->setMinimumHeight(kSliderHeight);
  slider->setTickPosition(QSlider::TicksBothSides);
  return slider;
}

}  // namespace

// The group slider: remembers where the units were when the hand took it, so a unit that met
// a limit comes back to its own distance when the group returns. The right button puts the
// group's own value on every unit. One move of the hand (a drag, a key held, a turn of the
// wheel) is one undo step, however many units it changes.
class GroupSlider : public QSlider {
 public:
  GroupSlider(Session& session, QWidget* parent) : QSlider(Qt::Vertical, parent), step_(session) {}
  std::function<void()> onBegin;
  std::function<void()> onEnd;
  std::function<void()> onRight;
  bool active = false;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (!isEnabled()) return;
    if (event->button() == Qt::RightButton) {
      if (onRight) onRight();
      event->accept();
      return;
    }
    Begin();
    QSlider::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QSlider::mouseReleaseEvent(event);
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) End();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->isAutoRepeat() && Moves(event->key())) Begin();
    QSlider::keyPressEvent(event);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    QSlider::keyReleaseEvent(event);
    if (!event->isAutoRepeat() && Moves(event->key()) && !isSliderDown()) End();
  }
  void wheelEvent(QWheelEvent* event) override {
    if (!hasFocus()) {
      event->ignore();
      return;
    }
    Begin();
    QSlider::wheelEvent(event);
    End();
  }
  // Whatever takes the hand away (the strip hidden, a pop-up, the slider disabled for another
  // row) ends the move: its release will never come.
  void hideEvent(QHideEvent* event) override {
    QSlider::hideEvent(event);
    Abandon();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QSlider::focusOutEvent(event);
    Abandon();
  }
  void changeEvent(QEvent* event) override {
    QSlider::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled()) Abandon();
  }

 private:
  static bool Moves(int key) {
    switch (key) {
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End: return true;
      default: return false;
    }
  }
  void Begin() {
    if (active) return;
    active = true;
    step_.Begin();
    if (onBegin) onBegin();
  }
  void End() {
    if (!active) return;
    active = false;
    if (onEnd) onEnd();
    step_.End();
  }
  void Abandon() {
    if (!active) return;
    if (isSliderDown()) setSliderDown(false);
    End();
  }

  EditGesture step_;
};

MixerStrip::MixerStrip(Session& session, MixerKind kind, QWidget* parent)
    : QFrame(parent), session_(session), kind_(kind) {
  const Names names = NamesOf(kind);
  setObjectName(names.strip);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);

  rows_ = new QListWidget(this);
  rows_->setObjectName(names.list);
  rows_->setAccessibleName(kind == MixerKind::Parts ? "Part parameters"
                           : kind == MixerKind::Tones ? "Tone parameters"
                                                      : "Wave parameters");
  for (const MixerRow& row : MixRows(kind)) {
    auto* item = new QListWidgetItem(Text(std::string(row.caption)), rows_);
    item->setToolTip(Text(RangeText(MixerDef(kind, row))));
  }
  rows_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  rows_->setFixedWidth(rows_->sizeHintForColumn(0) + 2 * rows_->frameWidth() + 24);
  connect(rows_, &QListWidget::currentRowChanged, this, &MixerStrip::ChooseRow);
  layout->addWidget(rows_);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* strip = new QWidget(scroll);
  BuildUnits(strip);
  scroll->setWidget(strip);
  layout->addWidget(scroll, 1);
}

QSlider* MixerStrip::Group() const { return group_; }

QString MixerStrip::UnitName(int unit) const {
  switch (kind_) {
    case MixerKind::Parts: return QString("Part %1").arg(unit + 1);
    case MixerKind::Tones: return QString("Tone %1").arg(unit + 1);
    case MixerKind::Waves: return QString("Wave %1").arg(unit + 1);
  }
  return {};
}

void MixerStrip::BuildUnits(QWidget* strip) {
  const Names names = NamesOf(kind_);
  auto* layout = new QHBoxLayout(strip);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  units_.resize(static_cast<std::size_t>(MixerUnitCount(kind_)));
  auto makeColumn = [&](const QString& caption, const QString& captionName) {
    auto* column = new QWidget(strip);
    column->setFixedWidth(ColumnWidth(kind_));
    auto* box = new QVBoxLayout(column);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    auto* label = new QLabel(caption, column);
    label->setObjectName(captionName);
    label->setAlignment(Qt::AlignCenter);
    box->addWidget(label);
    layout->addWidget(column);
    return column;
  };
  for (int u = 0; u < MixerUnitCount(kind_); ++u) {
    Unit& unit = units_[static_cast<std::size_t>(u)];
    unit.column = makeColumn(QString::number(u + 1), kind_ == MixerKind::Parts ? QString("SndL%1").arg(u) : QString());
    auto* value = new QLabel(unit.column);
    value->setFrameShape(QFrame::Panel);
    value->setFrameShadow(QFrame::Sunken);
    auto* slider = MakeVertical(new QSlider(unit.column));
    slider->setToolTip(UnitName(u) + ": choose a parameter in the list");
    PutControls(u, slider, value);
  }
  if (names.group) {
    auto* column = makeColumn("All", QString());
    column->setFixedWidth(ColumnWidth(kind_));
    group_ = new GroupSlider(session_, column);
    group_->setObjectName(names.group);
    MakeVertical(group_);
    group_->setFocusPolicy(Qt::StrongFocus);
    group_->setAccessibleName("All four");
    group_->setToolTip("Moves the four sliders together; the right button sets all four to its value");
    group_->setEnabled(false);
    // Level with the unit sliders, which have their value labels above them.
    auto* box = static_cast<QVBoxLayout*>(column->layout());
    box->insertSpacing(0, units_.front().value->sizeHint().height() + box->spacing());
    box->insertWidget(1, group_, 1, Qt::AlignHCenter);
    group_->onBegin = [this] { BeginGroupMove(); };
    group_->onEnd = [this] { groupMove_.reset(); };
    group_->onRight = [this] {
      if (row_ < 0) return;
      const EditStepScope step(session_);
      BeginGroupMove();
      PutOnUnits(groupMove_->AllAt(group_->value()));
      groupMove_.reset();
    };
    connect(group_, &QSlider::valueChanged, this, &MixerStrip::OnGroupMoved);
  }
  layout->addStretch(1);
}

// The value label above the slider above the unit's number; the old pair (a placeholder or
// the previous row's) goes.
void MixerStrip::PutControls(int u, QSlider* slider, QLabel* value) {
  Unit& unit = units_[static_cast<std::size_t>(u)];
  auto* box = static_cast<QVBoxLayout*>(unit.column->layout());
  delete unit.slider;
  delete unit.value;
  const Names names = NamesOf(kind_);
  slider->setObjectName(QString("%1%2").arg(names.slider).arg(u));
  value->setObjectName(QString("%1%2").arg(names.value).arg(u));
  value->setAlignment(Qt::AlignCenter);
  value->setMinimumWidth(0);
  value->setFixedWidth(ColumnWidth(kind_));
  box->insertWidget(0, value);
  box->insertWidget(1, slider, 1, Qt::AlignHCenter);
  unit.slider = slider;
  unit.value = value;
  if (row_ < 0) {
    slider->setEnabled(false);
    value->setEnabled(false);
  }
}

void MixerStrip::ChooseRow(int row) {
  const auto rows = MixRows(kind_);
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  row_ = row;
  const MixerRow& mixed = rows[static_cast<std::size_t>(row)];
  const ParamDef& def = MixerDef(kind_, mixed);
  const int interval = MixerTickInterval(kind_, def);
  setUpdatesEnabled(false);
  for (int u = 0; u < MixerUnitCount(kind_); ++u) {
    const ParamKey key = MixerKey(kind_, mixed, u);
    const ChangeFn change = ChangeOperation(session_, key);
    auto* slider = new ParamSlider(session_, key, change, units_[static_cast<std::size_t>(u)].column);
    MakeVertical(slider)->setTickInterval(interval);
    auto* value = new ParamValueLabel(session_, key, change, units_[static_cast<std::size_t>(u)].column);
    value->SetSlider(slider);
    // The waves' own entries name their wave already.
    const QString prefix = kind_ == MixerKind::Waves ? QString() : UnitName(u) + " ";
    const ParamDef& own = slider->Def();
    for (QWidget* control : {static_cast<QWidget*>(slider), static_cast<QWidget*>(value)}) {
      control->setToolTip(prefix + Text(RangeText(own)));
      control->setAccessibleName(prefix + Text(own.label).trimmed());
    }
    PutControls(u, slider, value);
  }
  if (group_) {
    const QSignalBlocker quiet(group_);
    group_->setRange(def.min, def.max);
    group_->setTickInterval(interval);
    group_->setValue(def.min + (def.max - def.min + 1) / 2);
    groupLast_ = group_->value();
    group_->setEnabled(true);
  }
  setUpdatesEnabled(true);
  ShowMixerRow(session_, kind_, mixed);
}

void MixerStrip::Reload() {
  if (row_ >= 0) ShowMixerRow(session_, kind_, MixRows(kind_)[static_cast<std::size_t>(row_)]);
}

void MixerStrip::BeginGroupMove() {
  if (row_ < 0 || groupMove_) return;
  std::vector<int> values;
  for (const Unit& unit : units_) values.push_back(unit.slider->value());
  groupMove_.emplace(std::move(values), groupLast_, group_->minimum(), group_->maximum());
}

void MixerStrip::OnGroupMoved(int value) {
  if (row_ < 0) return;
  // A move without a press (a program's own setValue) starts and ends on its own, as one step.
  const bool own = !groupMove_;
  const EditStepScope step(session_);
  BeginGroupMove();
  PutOnUnits(groupMove_->At(value));
  groupLast_ = value;
  if (own) groupMove_.reset();
}

// Each unit whose value changes is one change of its own parameter (one data set each); the
// unit sliders follow through the hub like any other view.
void MixerStrip::PutOnUnits(const std::vector<int>& values) {
  const MixerRow& mixed = MixRows(kind_)[static_cast<std::size_t>(row_)];
  for (std::size_t u = 0; u < values.size() && u < units_.size(); ++u) {
    if (values[u] == units_[u].slider->value()) continue;
    SetParam(session_, MixerKey(kind_, mixed, static_cast<int>(u)), values[u], ChangeOrigin::User, group_);
  }
}

MixerPanel::MixerPanel(Session& session, QWidget* parent) : QFrame(parent), session_(session) {
  setObjectName("MixerPanel");
  setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  setMinimumHeight(kSliderHeight + 90);
}

// The strips are some hundred widgets; the panel starts hidden, so they are made when the panel
// is first shown or asked for, not on the way to the first window.
void MixerPanel::BuildStrips() {
  if (strips_[0]) return;
  for (MixerKind kind : {MixerKind::Parts, MixerKind::Tones, MixerKind::Waves}) {
    auto* strip = new MixerStrip(session_, kind, this);
    strips_[static_cast<int>(kind)] = strip;
    layout()->addWidget(strip);
    strip->hide();
  }
}

MixerStrip* MixerPanel::Strip(MixerKind kind) {
  BuildStrips();
  return strips_[static_cast<int>(kind)];
}

void MixerPanel::ShowFor(Mode mode) {
  BuildStrips();
  const int shown = static_cast<int>(mode) - 1;
  for (int i = 0; i < 3; ++i) strips_[i]->setVisible(i == shown);
  if (shown >= 0 && shown < 3) strips_[shown]->Reload();
}

}  // namespace brenmar
