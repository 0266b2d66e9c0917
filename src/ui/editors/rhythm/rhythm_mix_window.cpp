/*
 * Edits one rhythm-tone parameter across the keys of the edited rhythm set: a list picks the
 * parameter, and a scrolled window of rows shows each key's number, a note label that plays it
 * while held, its tone name and a slider with the value. Choose sets index_ and re-watches it,
 * ScrollTo sets top_, and both end in Fill, which reads every visible row from the image. Hub
 * watches then keep names and values current, while filling_ and signal blockers stop these
 * refreshes from going back out as edits.
 */
#include "ui/editors/rhythm/rhythm_mix_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

#include "core/editing/change_ops.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kFirstNote = 21;
// Page step of a slider whose range spans 10 or more.
constexpr int kLargeStep = 11;

int Keys() { return GroupOf(ParamGroup::RhythmTone).instances; }

// A note name that plays its key while the mouse holds it.
class AuditionLabel : public QLabel {
 public:
  AuditionLabel(Session& session, QWidget* parent) : QLabel(parent), session_(session) {
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setCursor(Qt::PointingHandCursor);
    setToolTip("Hold to play the key");
  }
  // The key index this label plays; Fill sets it each time the rows move.
  int key = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    setFrameShadow(QFrame::Sunken);
    AuditionKeyAt(session_, key, 144);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    setFrameShadow(QFrame::Raised);
    AuditionKeyAt(session_, key, 128);
  }

 private:
  Session& session_;
};

// Scrolling the window over the rows must not move a slider that has no focus.
class MixSlider : public QSlider {
 public:
  using QSlider::QSlider;

 protected:
  // An ignored wheel event goes on to the parent, so the scroll area scrolls instead.
  void wheelEvent(QWheelEvent* event) override {
    if (hasFocus()) {
      QSlider::wheelEvent(event);
    } else {
      event->ignore();
    }
  }
};

}  // namespace

const std::vector<int>& RhythmMixWindow::Indexes() {
  // The tone values outside the waves, then the envelopes: every one a per-key sound value.
  static const std::vector<int> indexes = [] {
    std::vector<int> out;
    for (const ParamDef& def : Catalogue(ParamGroup::RhythmTone)) {
      // Kept are indexes 13..32 and everything from 149 on, in catalogue order.
      const bool tone = def.index >= 13 && def.index <= 32;
      const bool envelope = def.index >= 149;
      if (tone || envelope) out.push_back(def.index);
    }
    return out;
  }();
  return indexes;
}

RhythmMixWindow::RhythmMixWindow(Session& session, QWidget* parent) : EditorBody(parent), session_(session) {
  setObjectName(kName);
  SetCaption(kCaption);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(6, 6, 6, 6);
  list_ = new QListWidget(this);
  list_->setObjectName("R_pMix_list");
  list_->setAccessibleName("Parameter");
  for (int index : Indexes()) {
    const ParamDef& def = DefOf(ParamKey{ParamGroup::RhythmTone, 0, index});
    // The three envelopes share their row labels ("Velocity Sens"); the list says whose it is.
    const QString envelope = index >= 182 ? "TVA " : index >= 162 ? "TVF " : index >= 149 ? "Pitch " : "";
    auto* item = new QListWidgetItem(envelope + QString::fromStdString(def.label), list_);
    item->setToolTip(QString::fromStdString(RangeText(def)));
  }
  list_->setMinimumWidth(list_->fontMetrics().horizontalAdvance("WMT Velocity Control WWW"));
  connect(list_, &QListWidget::currentRowChanged, this, [this](int entry) { Choose(entry); });
  outer->addWidget(list_);

  auto* right = new QVBoxLayout;
  title_ = new QLabel(this);
  title_->setObjectName("R_pMix_title");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  right->addWidget(title_);
  auto* rowsBox = new QWidget;
  auto* grid = new QGridLayout(rowsBox);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  const QFontMetrics metrics = fontMetrics();
  for (int r = 0; r < kRows; ++r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    row.key = new QLabel(rowsBox);
    row.key->setObjectName(QString("R_pMix_key%1").arg(r));
    row.key->setMinimumWidth(metrics.horizontalAdvance("0000"));
    auto* note = new AuditionLabel(session_, rowsBox);
    note->setObjectName(QString("R_pMix_note%1").arg(r));
    note->setMinimumWidth(metrics.horizontalAdvance("C#-1 0"));
    row.note = note;
    row.name = new QLabel(rowsBox);
    row.name->setObjectName(QString("R_pMix_name%1").arg(r));
    row.name->setMinimumWidth(metrics.horizontalAdvance("Mmmmmmmmmmmm"));
    row.value = new QLabel(rowsBox);
    row.value->setObjectName(QString("R_pMix_value%1").arg(r));
    row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.value->setMinimumWidth(metrics.horizontalAdvance("-12000 ms"));
    row.slider = new MixSlider(Qt::Horizontal, rowsBox);
    row.slider->setObjectName(QString("R_pMix_slider%1").arg(r));
    row.slider->setFocusPolicy(Qt::StrongFocus);
    row.slider->setMinimumWidth(120);
    GroupDragEdits(row.slider, session_);
    connect(row.slider, &QSlider::valueChanged, this, [this, r](int value) {
      // Only the user's moves become edits: Fill sets filling_ and blocks these signals, and with
      // no parameter chosen there is nothing to set. The key is worked out when the slider moves,
      // so after scrolling the same row edits another key.
      if (filling_ || index_ < 0) return;
      const int key = top_ + r;
      QSlider* slider = rows_[static_cast<std::size_t>(r)].slider;
      SetParam(session_, ParamKey{ParamGroup::RhythmTone, key, index_}, value, ChangeOrigin::User, slider);
    });
    grid->addWidget(row.key, r, 0);
    grid->addWidget(row.note, r, 1);
    grid->addWidget(row.name, r, 2);
    grid->addWidget(row.value, r, 3);
    grid->addWidget(row.slider, r, 4);
  }
  grid->setColumnStretch(4, 1);
  auto* area = new QHBoxLayout;
  auto* scrollArea = new QScrollArea(this);
  scrollArea->setWidgetResizable(true);
  scrollArea->setFrameShape(QFrame::NoFrame);
  scrollArea->setWidget(rowsBox);
  area->addWidget(scrollArea, 1);
  scroll_ = new QScrollBar(Qt::Vertical, this);
  scroll_->setObjectName("R_pMix_scroll");
  scroll_->setAccessibleName("Keys");
  // top_ runs up to the last full window, so every row always shows an existing key; one page
  // moves a whole window.
  scroll_->setRange(0, Keys() - kRows);
  scroll_->setPageStep(kRows);
  connect(scroll_, &QScrollBar::valueChanged, this, [this](int top) { ScrollTo(top); });
  area->addWidget(scroll_);
  right->addLayout(area, 1);
  outer->addLayout(right, 1);

  nameWatch_ = WatchHandle(session_.hub, session_.hub.Watch(ParamKey{ParamGroup::RhythmTone, kAnyInstance, 0},
                                                            [this](const ParamUpdate& update) {
                                                              // Updates of index 0 rewrite that key's name label;
                                                              // keys scrolled out of view are skipped.
                                                              const int r = RowOfKey(update.instance);
                                                              if (r >= 0) rows_[static_cast<std::size_t>(r)].name->setText(QString::fromStdString(update.text));
                                                            }));
  // The first parameter until another is chosen: the rows are never blank.
  Choose(0);
}

int RhythmMixWindow::RowOfKey(int key) const {
  // Example: with top_ 10, key 12 is row 2, while key 9 and any key at or past top_ plus kRows
  // give -1.
  const int r = key - top_;
  return r >= 0 && r < kRows ? r : -1;
}

void RhythmMixWindow::Activate() {
  // Another rhythm set may be edited now (a part's in Performance mode).
  if (index_ >= 0) Fill();
}

void RhythmMixWindow::Choose(int entry) {
  if (entry < 0 || entry >= static_cast<int>(Indexes().size())) return;
  // Blocked so that setting the row from code does not fire currentRowChanged and run Choose
  // again; after a click the row already matches.
  if (list_->currentRow() != entry) {
    const QSignalBlocker block(list_);
    list_->setCurrentRow(entry);
  }
  index_ = Indexes()[static_cast<std::size_t>(entry)];
  title_->setText(list_->item(entry)->text());
  // Watch comes before Fill, so the watched parameter and the values read into the rows are the
  // same one.
  Watch();
  Fill();
}

void RhythmMixWindow::ScrollTo(int top) {
  // A top corrected by the clamp is put back on the scroll bar with its signal blocked, so
  // ScrollTo is not entered again.
  top = std::clamp(top, 0, Keys() - kRows);
  if (scroll_->value() != top) {
    const QSignalBlocker block(scroll_);
    scroll_->setValue(top);
  }
  top_ = top;
  Fill();
}

void RhythmMixWindow::Watch() {
  valueWatch_ = WatchHandle(session_.hub, session_.hub.Watch(ParamKey{ParamGroup::RhythmTone, kAnyInstance, index_},
                                                             [this](const ParamUpdate& update) {
                                                               const int r = RowOfKey(update.instance);
                                                               if (r < 0) return;
                                                               Row& row = rows_[static_cast<std::size_t>(r)];
                                                               row.value->setText(QString::fromStdString(update.text));
                                                               // The text always follows; the slider moves only
                                                               // when Moves allows, and with its signals blocked,
                                                               // so the update is not sent back as a user edit.
                                                               if (update.Moves(row.slider)) {
                                                                 const QSignalBlocker block(row.slider);
                                                                 row.slider->setValue(update.value);
                                                               }
                                                             }));
}

void RhythmMixWindow::Fill() {
  filling_ = true;
  // def is null before a parameter is chosen or when the catalogue lacks index_; the rows then get
  // key, note and name only.
  const ParamDef* def = index_ >= 0 ? FindParam(ParamGroup::RhythmTone, index_) : nullptr;
  for (int r = 0; r < kRows; ++r) {
    Row& row = rows_[static_cast<std::size_t>(r)];
    const int key = top_ + r;
    row.key->setText(QString::number(key + kFirstNote));
    row.note->setText(QString::fromStdString(NoteName(key + kFirstNote)));
    // Every note label is an AuditionLabel built in the constructor, so the cast holds; it points
    // the label at the key now in its row.
    static_cast<AuditionLabel*>(row.note)->key = key;
    const BlockRef ref = BlockOfTarget(EditedTarget(session_, ParamGroup::RhythmTone, key));
    row.name->setText(QString::fromStdString(DecodeName(GetBlockBytes(session_.images, ref, 0, kNameLength))));
    if (!def) continue;
    const Bytes bytes = GetBlockBytes(session_.images, ref, def->index, static_cast<std::size_t>(def->width));
    // A read shorter than the parameter's width shows def->min instead of decoding a partial
    // value.
    const int value = bytes.size() == static_cast<std::size_t>(def->width) ? DecodeValue(def->encoding, bytes) : def->min;
    const QSignalBlocker block(row.slider);
    row.slider->setRange(def->min, def->max);
    const int range = def->max - def->min;
    // A range below 10 makes one page cover all of it, as 0..1 gets 2; larger ranges step by 11.
    row.slider->setPageStep(range < 10 ? range + 1 : kLargeStep);
    row.slider->setValue(value);
    row.slider->setEnabled(true);
    row.slider->setAccessibleName(QString("%1 %2").arg(QString::fromStdString(def->label)).arg(key + kFirstNote));
    row.slider->setToolTip(QString::fromStdString(RangeText(*def)));
    row.value->setText(QString::fromStdString(DisplayText(*def, value)));
  }
  filling_ = false;
}

}  // namespace brenmar
