#include "ui/editors/performance/key_zone_window.h"

#include <algorithm>

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/session.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// Room left and right of the keys, so that a marker at either end can still be grabbed.
constexpr double kSide = 6;
constexpr int kPreferredWhite = 12;
constexpr int kSmallestWhite = 8;
constexpr int kKeyboardHeight = 58;

ParamKey PartKey(int part, int index) { return ParamKey{ParamGroup::PerformancePart, part, index}; }

QString NoteText(int part, int index, int key) {
  return QString::fromStdString(DisplayText(DefOf(PartKey(part, index)), key));
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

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
  const double blackBottom = bottom * 0.6;
  // A piano is white and black in any colour scheme; the outline keeps the white keys apart
  // from a light window.
  QFont small = font();
  small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
  p.setFont(small);
  for (int key = 0; key < kZoneKeyCount; ++key) {
    if (IsBlackKey(key)) continue;
    const KeySpan span = PictureOf(g, key);
    const QRectF r(span.from, 0.5, span.to - span.from, bottom);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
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
  if (guideKey_ >= 0) {
    const double x = SpanOf(g, guideKey_).Middle();
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawLine(QPointF(x, 0), QPointF(x, bottom));
  }
}

// ---------------------------------------------------------------------------------------------

ZoneRow::ZoneRow(const int& guideKey, QWidget* parent) : QWidget(parent), guideKey_(guideKey) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
  setToolTip(HoverText() +
             ": drag a limit marker.\nKeys: Up/Down another part, Enter the other limit, Left/Right one key, "
             "PageUp/PageDown one octave, Home/End as far as it goes.");
  update();
}

void ZoneRow::SetZone(const PartZone& zone) {
  zone_ = zone;
  if (drag_) drag_->Follow(zone);
  setAccessibleDescription(
      QString("%1 to %2").arg(NoteText(part_, kPartKeyLowerIndex, zone.lower), NoteText(part_, kPartKeyUpperIndex, zone.upper)));
  update();
}

QString ZoneRow::HoverText() const { return QString("Part %1 Keyboard Zone").arg(part_ + 1); }

QString ZoneRow::LimitText(ZoneLimit limit, int key) const {
  const int index = LimitIndex(limit);
  if (index < 0) return HoverText();
  return QString("%1  %2: %3")
      .arg(HoverText(), limit == ZoneLimit::Lower ? "Lower" : "Upper", NoteText(part_, index, key));
}

void ZoneRow::ShowStatus(const QString& text) {
  if (onStatus) onStatus(text);
}

double ZoneRow::Reach() const { return std::max(5.0, ZoneGeometry(*this).whiteWidth / 2); }

void ZoneRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const KeyGeometry g = ZoneGeometry(*this);
  const QPalette& pal = palette();
  const double h = height();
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
    const QString text = NoteText(part_, LimitIndex(drag_->Limit()), key);
    const QFontMetrics fm = fontMetrics();
    const double w = fm.horizontalAdvance(text) + 8;
    const double x = SpanOf(g, key).Middle();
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
  drag_.emplace(part_, hit, zone_, geometry, event->position().x());
  keyLimit_ = hit;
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
  if (event->button() != Qt::LeftButton || !drag_) return;
  drag_.reset();
  if (onGuide) onGuide(-1);
  Hover(event->position().x());
  update();
}

void ZoneRow::leaveEvent(QEvent*) {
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
  update();
}

void ZoneRow::Step(int delta) {
  if (const auto edit = StepLimit(part_, keyLimit_, zone_, delta); edit && apply) apply(*edit);
  ShowStatus(LimitText(keyLimit_, zone_.Of(keyLimit_)));
}

void ZoneRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left: Step(-1); break;
    case Qt::Key_Right: Step(1); break;
    case Qt::Key_PageDown: Step(-12); break;
    case Qt::Key_PageUp: Step(12); break;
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

// ---------------------------------------------------------------------------------------------

KeyZoneWindow::KeyZoneWindow(Session& session, std::shared_ptr<int> page, QWidget* parent)
    : EditorBody(parent), session_(session), page_(page ? std::move(page) : std::make_shared<int>(0)) {
  setObjectName("KeyZoneBody");
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* bar = new QHBoxLayout;
  const char* const pageTexts[kZonePages] = {"1 -16", "17 - 32"};
  for (int i = 0; i < kZonePages; ++i) {
    auto* button = new QPushButton(pageTexts[i], this);
    button->setObjectName(QString("ZonePage%1").arg(i));
    button->setToolTip(QString("Parts %1 to %2").arg(i * kZonePageParts + 1).arg((i + 1) * kZonePageParts));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, i] { ShowPage(i); });
    pageButtons_[static_cast<std::size_t>(i)] = button;
    bar->addWidget(button);
  }
  bar->addStretch(1);
  layout->addLayout(bar);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(BuildZones());
  layout->addWidget(scroll, 1);

  status_ = new QLabel(this);
  status_->setObjectName("ZoneStatus");
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  status_->setMinimumHeight(status_->fontMetrics().height() + 6);
  layout->addWidget(status_);

  auto& hub = session_.hub;
  for (const int index : {kPartReceiveSwitchIndex, kPartKeyLowerIndex, kPartKeyUpperIndex}) {
    watches_.emplace_back(hub, hub.Watch(PartKey(kAnyInstance, index), [this, index](const ParamUpdate& update) {
      OnPartChanged(index, update);
    }));
  }
  ShowPage(*page_);
}

QWidget* KeyZoneWindow::BuildZones() {
  auto* zones = new QWidget;
  zones->setObjectName("ZoneTable");
  auto* grid = new QGridLayout(zones);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(0);
  grid->addWidget(Heading("Part", zones), 0, 0);
  grid->addWidget(Heading("Receive", zones), 0, 1);
  grid->addWidget(Heading("Lower", zones), 0, 2);
  grid->addWidget(Heading("Keyboard Zone", zones), 0, 3);
  grid->addWidget(Heading("Upper", zones), 0, 4);

  const int noteWidth = fontMetrics().horizontalAdvance("C#-1") + 12;
  for (int r = 0; r < kZonePageParts; ++r) {
    const auto i = static_cast<std::size_t>(r);
    const int line = r + 1;
    auto* part = new QLabel(zones);
    part->setObjectName(QString("ZonePart%1").arg(r));
    part->setAlignment(Qt::AlignCenter);
    partLabels_[i] = part;
    grid->addWidget(part, line, 0);

    auto* receive = new SwitchPicture(SwitchPicture::Style::Lamp, zones);
    receive->setObjectName(QString("ZoneSwitch%1").arg(r));
    receive->installEventFilter(this);
    connect(receive, &SwitchPicture::Clicked, this, [this, r](int flipped) { FlipReceive(r, flipped); });
    switches_[i] = receive;
    grid->addWidget(receive, line, 1, Qt::AlignCenter);

    auto* lower = new QLabel(zones);
    lower->setObjectName(QString("ZoneLower%1").arg(r));
    lower->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lower->setMinimumWidth(noteWidth);
    lowerLabels_[i] = lower;
    grid->addWidget(lower, line, 2);

    auto* row = new ZoneRow(guideKey_, zones);
    row->setObjectName(QString("ZoneRow%1").arg(r));
    row->apply = [this, r](const ZoneEdit& edit) { return Apply(r, edit); };
    row->onStatus = [this](const QString& text) { ShowStatus(text); };
    row->onGuide = [this](int key) { SetGuide(key); };
    row->onStepRow = [this, r](int delta) {
      rows_[static_cast<std::size_t>(std::clamp(r + delta, 0, kZonePageParts - 1))]->setFocus(Qt::OtherFocusReason);
    };
    rows_[i] = row;
    grid->addWidget(row, line, 3);

    auto* upper = new QLabel(zones);
    upper->setObjectName(QString("ZoneUpper%1").arg(r));
    upper->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    upper->setMinimumWidth(noteWidth);
    upperLabels_[i] = upper;
    grid->addWidget(upper, line, 4);
  }
  keyboard_ = new ZoneKeyboard(guideKey_, zones);
  keyboard_->onHover = [this] { ShowStatus({}); };
  grid->addWidget(keyboard_, kZonePageParts + 1, 3);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(kZonePageParts + 2, 1);
  return zones;
}

int KeyZoneWindow::RowOfPart(int part) const {
  return PageOfPart(part) == *page_ ? part - PagePart(*page_, 0) : -1;
}

void KeyZoneWindow::Activate() { ShowPage(*page_); }

void KeyZoneWindow::ShowPage(int page) {
  *page_ = std::clamp(page, 0, kZonePages - 1);
  for (int i = 0; i < kZonePages; ++i) {
    // The pressed look alone is faint in some styles and colour schemes.
    QAbstractButton* button = pageButtons_[static_cast<std::size_t>(i)];
    button->setChecked(i == *page_);
    QFont font = button->font();
    font.setBold(i == *page_);
    button->setFont(font);
  }
  if (std::none_of(rows_.begin(), rows_.end(), [](const ZoneRow* row) { return row->Dragging(); })) SetGuide(-1);
  for (int r = 0; r < kZonePageParts; ++r) ShowRowFromImage(r);
}

void KeyZoneWindow::ShowRowFromImage(int row) {
  const auto i = static_cast<std::size_t>(row);
  const int part = PagePart(*page_, row);
  const PartZone zone = ZoneOfPart(session_, part);
  partLabels_[i]->setText(QString::number(part + 1));
  rows_[i]->SetPart(part);
  rows_[i]->SetZone(zone);
  lowerLabels_[i]->setText(NoteText(part, kPartKeyLowerIndex, zone.lower));
  upperLabels_[i]->setText(NoteText(part, kPartKeyUpperIndex, zone.upper));
  const ParamDef& receive = DefOf(PartKey(part, kPartReceiveSwitchIndex));
  switches_[i]->SetValue(ReceiveSwitchOfPart(session_, part));
  switches_[i]->setToolTip(QString("Part %1 %2").arg(part + 1).arg(QString::fromStdString(RangeText(receive))));
  switches_[i]->setAccessibleName(QString("Part %1 Midi Receive Switch").arg(part + 1));
}

void KeyZoneWindow::OnPartChanged(int index, const ParamUpdate& update) {
  const int row = RowOfPart(update.instance);
  if (row < 0) return;
  const auto i = static_cast<std::size_t>(row);
  const QString text = QString::fromStdString(update.text);
  PartZone zone = rows_[i]->Zone();
  switch (index) {
    case kPartReceiveSwitchIndex: switches_[i]->SetValue(update.value); return;
    case kPartKeyLowerIndex:
      lowerLabels_[i]->setText(text);
      zone.lower = update.value;
      break;
    case kPartKeyUpperIndex:
      upperLabels_[i]->setText(text);
      zone.upper = update.value;
      break;
    default: return;
  }
  rows_[i]->SetZone(zone);
}

bool KeyZoneWindow::Apply(int row, const ZoneEdit& edit) {
  return SetParam(session_, PartKey(edit.part, edit.index), edit.key, ChangeOrigin::User,
                  rows_[static_cast<std::size_t>(row)]);
}

void KeyZoneWindow::FlipReceive(int row, int flipped) {
  const int part = PagePart(*page_, row);
  SetParam(session_, PartKey(part, kPartReceiveSwitchIndex), flipped, ChangeOrigin::User,
           switches_[static_cast<std::size_t>(row)]);
}

void KeyZoneWindow::SetGuide(int key) {
  if (key == guideKey_) return;
  guideKey_ = key;
  for (ZoneRow* row : rows_) row->update();
  keyboard_->update();
}

void KeyZoneWindow::ShowStatus(const QString& text) { status_->setText(text); }

bool KeyZoneWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    for (int r = 0; r < kZonePageParts; ++r) {
      if (watched != switches_[static_cast<std::size_t>(r)]) continue;
      ShowStatus(event->type() == QEvent::Enter ? QString("Part %1 Midi Receive Switch").arg(PagePart(*page_, r) + 1)
                                                : QString());
    }
  }
  return EditorBody::eventFilter(watched, event);
}

}  // namespace brenmar
