/*
 * Draws notes 0 to 127 as a piano strip and turns left-button presses and drags into calls on a
 * NotePlayer. Each key the pointer enters goes to DragOver. A release, or a move without the
 * button, goes to DragRelease. Keys that got a non-empty status are kept in marked_ and painted
 * highlighted until release. The panel pairs the keys with channel and velocity sliders that write
 * to the same player, and RestoreSliders reads the values back from it.
 */
#include "ui/shell/virtual_keyboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace brenmar {

namespace {

constexpr int kWhiteWidth = 12;
constexpr int kBlackWidth = 8;
constexpr int kHeight = 56;
constexpr int kBlackHeight = 34;

bool IsBlack(int note) {
  switch (note % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

// Number of white keys below a note.
int WhitesBelow(int note) {
  // Counts the white keys below each pitch class within one octave. For example, note 64 is octave
  // 5, class 4 (C and D below), so 5*7+2 = 37.
  static constexpr int kInOctave[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
  return (note / 12) * 7 + kInOctave[note % 12];
}

}  // namespace

PianoKeys::PianoKeys(NotePlayer& player, QWidget* parent) : QWidget(parent), player_(player) {
  setObjectName("PianoG");
  setMouseTracking(true);
  setMinimumSize(sizeHint());
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// WhitesBelow(128) counts every white key of notes 0 to 127: 128 is class 8 of octave 10, so 70+5
// = 75 keys and 900 pixels, plus one pixel for the last outline.
QSize PianoKeys::sizeHint() const { return {WhitesBelow(128) * kWhiteWidth + 1, kHeight + 1}; }

QRect PianoKeys::KeyRect(int note) const {
  if (note < 0 || note > 127) return {};
  // A black key straddles the border of its white neighbours. For example, note 61 has 36 whites
  // below, so it spans x 428 to 435, over the right of note 60 (420 to 431) and the left of note
  // 62.
  if (IsBlack(note)) return {WhitesBelow(note) * kWhiteWidth - kBlackWidth / 2, 0, kBlackWidth, kBlackHeight};
  return {WhitesBelow(note) * kWhiteWidth, 0, kWhiteWidth, kHeight};
}

int PianoKeys::NoteAt(QPoint point) const {
  // Black keys are tested first because they overlap the white ones, so a point on a black key
  // does not fall through to the white key beneath it.
  for (int note = 0; note < 128; ++note) {
    if (IsBlack(note) && KeyRect(note).contains(point)) return note;
  }
  for (int note = 0; note < 128; ++note) {
    if (!IsBlack(note) && KeyRect(note).contains(point)) return note;
  }
  return -1;
}

void PianoKeys::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Whites are painted in the first pass and blacks in the second, so the black keys cover the
  // white keys they overlap.
  for (int pass = 0; pass < 2; ++pass) {
    for (int note = 0; note < 128; ++note) {
      if (IsBlack(note) != (pass == 1)) continue;
      const QRect r = KeyRect(note);
      const bool down = marked_.count(note) > 0;
      p.setPen(down ? QPen(QColor(0xd0, 0x40, 0x20), 2) : QPen(Qt::black));
      p.setBrush(IsBlack(note) ? (down ? QColor(0x60, 0x30, 0x20) : Qt::black) : (down ? QColor(0xff, 0xe0, 0xc0) : Qt::white));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      // Each C carries its octave number, so note 60 is labelled 4 (60/12-1).
      if (note % 12 == 0) {
        p.setPen(Qt::darkGray);
        p.setFont(QFont("Sans", 6));
        p.drawText(r.adjusted(0, 0, 0, -2), Qt::AlignHCenter | Qt::AlignBottom, QString::number(note / 12 - 1));
      }
    }
  }
}

void PianoKeys::Enter(int note) {
  const std::string status = player_.DragOver(note);
  // An empty status from DragOver leaves the key unmarked and skips the repaint. A -1 from NoteAt
  // is passed on as it is.
  if (status.empty()) return;
  marked_.insert(note);
  if (onStatus) onStatus(QString::fromStdString(status));
  update();
}

void PianoKeys::Release() {
  // The player is told to release even when nothing is marked; only the repaint is skipped.
  player_.DragRelease();
  if (marked_.empty()) return;
  marked_.clear();
  update();
}

void PianoKeys::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Enter(NoteAt(event->position().toPoint()));
}

void PianoKeys::mouseMoveEvent(QMouseEvent* event) {
  // A move with the left button up releases, as the button release itself does.
  if (event->buttons() & Qt::LeftButton) {
    Enter(NoteAt(event->position().toPoint()));
  } else {
    Release();
  }
}

void PianoKeys::mouseReleaseEvent(QMouseEvent* event) {
  // Ending at the release as well keeps notes from hanging when the pointer leaves the keys
  // with the button down.
  if (event->button() == Qt::LeftButton) Release();
}

VirtualKeyboardPanel::VirtualKeyboardPanel(NotePlayer& player, QWidget* parent) : QWidget(parent), player_(player) {
  setObjectName("VPiano");
  keys_ = new PianoKeys(player, this);
  // Forwards status text through the panel's own onStatus, which is read at call time and so may
  // be set after construction.
  keys_->onStatus = [this](const QString& text) {
    if (onStatus) onStatus(text);
  };

  channel_ = new QSlider(Qt::Horizontal, this);
  channel_->setObjectName("MidS");
  channel_->setRange(0, 15);
  channel_->setFixedWidth(110);
  channel_->setToolTip(QString::fromUtf8("Play channel: 1 \u2026 16"));
  channel_->setAccessibleName("Play channel");
  channelLabel_ = new QLabel(this);
  channelLabel_->setObjectName("MidSLabel");
  velocity_ = new QSlider(Qt::Horizontal, this);
  velocity_->setObjectName("VolS");
  velocity_->setRange(0, 127);
  velocity_->setFixedWidth(110);
  velocity_->setToolTip(QString::fromUtf8("Velocity: 0 \u2026 127"));
  velocity_->setAccessibleName("Velocity");
  velocityLabel_ = new QLabel(this);
  velocityLabel_->setObjectName("VolSLabel");
  velocityLabel_->setMinimumWidth(28);

  // Slider values are channels counted from 0, while the label counts from 1, so value 9 reads
  // "Ch. 10".
  connect(channel_, &QSlider::valueChanged, this, [this](int value) {
    player_.SetPlayChannel(value);
    channelLabel_->setText(QString("Ch. %1").arg(value + 1));
  });
  connect(velocity_, &QSlider::valueChanged, this, [this](int value) {
    player_.SetPlayVelocity(value);
    velocityLabel_->setText(QString::number(value));
  });

  auto* controls = new QVBoxLayout;
  auto* channelRow = new QHBoxLayout;
  channelRow->addWidget(channel_);
  channelRow->addWidget(channelLabel_);
  auto* velocityRow = new QHBoxLayout;
  velocityRow->addWidget(velocity_);
  velocityRow->addWidget(velocityLabel_);
  controls->addLayout(channelRow);
  controls->addLayout(velocityRow);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(keys_);
  layout->addLayout(controls);
  layout->addStretch();
  RestoreSliders();
}

void VirtualKeyboardPanel::RestoreSliders() {
  channel_->setValue(player_.PlayChannel());
  velocity_->setValue(player_.PlayVelocity());
  // The labels are set directly because setValue emits nothing when the value equals the slider's
  // current one, which starts at 0. Without this, channel 0 would leave its label empty.
  channelLabel_->setText(QString("Ch. %1").arg(player_.PlayChannel() + 1));
  velocityLabel_->setText(QString::number(player_.PlayVelocity()));
}

}  // namespace brenmar
