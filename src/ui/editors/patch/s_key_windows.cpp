/*
 * Provides three widgets for choosing and editing S-Keys: a drawn keyboard of 88 keys, the partial
 * window built around it, and the split-key window for one key. The keyboard only reports picks.
 * PartialWindow passes each pick to SelectSKey, which sets the session's current S-Key and asks
 * the chain for its block; the hub's current-change notice then moves the label, keyboard and grid
 * through ShowKey. The grid edits cells through SKeyModel and SKeyDelegate, and an event filter
 * makes its audition column play keys instead of selecting them. SplitKeyWindow shows every S-Key
 * entry of the current key and retitles itself whenever the current S-Key changes.
 */
#include "ui/editors/patch/s_key_windows.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/part_zones.h"
#include "core/editing/view_fill.h"
#include "core/editing/wave_selector.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"
#include "ui/editors/patch/s_key_model.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kSampleIndex = 0;
constexpr int kSampleGroupType = 3;
constexpr int kSplitKeyPage = 51;
constexpr int kWaveSelectPage = 50;

// With the gap ":  ", S-Key 0 reads "021:  A0".
QString KeyCaption(int sKey, const char* gap) {
  return SKeyModel::KeyText(sKey) + gap + SKeyModel::NoteText(sKey);
}

// Edits a cell within its catalogue range: a list of the menu's items, or a number box.
class SKeyDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The key, note and audition columns have no entry, so they get no editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const ParamDef* def = FindParam(ParamGroup::SKey, SKeyModel::IndexOfColumn(index.column()));
    if (!def) return nullptr;
    if (def->control == ControlKind::Menu) {
      auto* list = new QComboBox(parent);
      // Menu entries list every value from min to max with the value as item data, matching the
      // model's edit value.
      for (int v = def->min; v <= def->max; ++v) list->addItem(QString::fromStdString(DisplayText(*def, v)), v);
      return list;
    }
    auto* box = new QSpinBox(parent);
    box->setRange(def->min, def->max);
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const int value = index.data(Qt::EditRole).toInt();
    // A value missing from the list leaves the combo with no item chosen.
    if (auto* list = qobject_cast<QComboBox*>(editor)) list->setCurrentIndex(list->findData(value));
    if (auto* box = qobject_cast<QSpinBox*>(editor)) box->setValue(value);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    int value = 0;
    if (auto* list = qobject_cast<QComboBox*>(editor)) value = list->currentData().toInt();
    if (auto* box = qobject_cast<QSpinBox*>(editor)) value = box->value();
    // An unchanged value is not sent again.
    if (value != index.data(Qt::EditRole).toInt()) model->setData(index, value, Qt::EditRole);
  }
};

constexpr int kKeyOffset = SKeyModel::kFirstKey;
constexpr int kLastSKey = SKeyModel::kKeys - 1;

// The 88 keys across the widget: key 21 at its left edge, key 108 at its right.
KeyGeometry SKeyGeometry(const QWidget& widget) {
  // Counts the white keys from key 21 up to key 108 as the difference of two counts of white keys
  // below.
  const int whites = WhiteKeysBelow(kKeyOffset + SKeyModel::kKeys) - WhiteKeysBelow(kKeyOffset);
  KeyGeometry g;
  // One pixel is kept back so the last key's right edge stays inside; each white key is at least
  // one pixel wide.
  g.whiteWidth = std::max(1.0, static_cast<double>(widget.width() - 1) / whites);
  g.blackWidth = g.whiteWidth * 2 / 3;
  // Shifts the picture left by every white key below key 21, so key 21 starts at x 0.
  g.left = -WhiteKeysBelow(kKeyOffset) * g.whiteWidth;
  return g;
}

}  // namespace

SKeyKeyboard::SKeyKeyboard(QWidget* parent) : QWidget(parent) {
  setObjectName("G_Partial_keys");
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName("S-Key keyboard");
  setToolTip("Pick an S-Key: click a key, or use the arrow keys");
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SKeyKeyboard::sizeHint() const { return {52 * 8, 44}; }
QSize SKeyKeyboard::minimumSizeHint() const { return {52 * 3, 32}; }

void SKeyKeyboard::SetCurrent(int sKey) {
  // Out-of-range keys and the key already shown are ignored, so no repaint is asked for.
  if (sKey < 0 || sKey > kLastSKey || sKey == current_) return;
  current_ = sKey;
  update();
}

int SKeyKeyboard::SKeyAt(const QPoint& point) const {
  // Points outside the widget, and gaps between keys, give -1.
  if (!rect().contains(point)) return -1;
  const KeyGeometry g = SKeyGeometry(*this);
  const double x = point.x();
  // Below the black keys only white keys are seen.
  if (point.y() < BlackHeight()) {
    // In the top band black keys are tried first because they lie over the whites; a miss there
    // falls through to the white keys.
    for (int sKey = 0; sKey <= kLastSKey; ++sKey) {
      const KeySpan span = PictureOf(g, sKey + kKeyOffset);
      if (IsBlackKey(sKey + kKeyOffset) && x >= span.from && x < span.to) return sKey;
    }
  }
  for (int sKey = 0; sKey <= kLastSKey; ++sKey) {
    const KeySpan span = PictureOf(g, sKey + kKeyOffset);
    if (!IsBlackKey(sKey + kKeyOffset) && x >= span.from && x < span.to) return sKey;
  }
  return -1;
}

QPoint SKeyKeyboard::CentreOf(int sKey) const {
  const KeySpan span = PictureOf(SKeyGeometry(*this), sKey + kKeyOffset);
  const bool black = IsBlackKey(sKey + kKeyOffset);
  // Black keys centre in the black band, white keys in the strip below it, where only white shows.
  return {static_cast<int>(span.Middle()), black ? BlackHeight() / 2 : (BlackHeight() + height()) / 2};
}

void SKeyKeyboard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const KeyGeometry g = SKeyGeometry(*this);
  const QPalette& pal = palette();
  auto rectOf = [&](int sKey, bool black) {
    const KeySpan span = PictureOf(g, sKey + kKeyOffset);
    // White keys run the full height less one pixel so that their bottom edge stays inside.
    return QRectF(span.from, 0, span.to - span.from, black ? BlackHeight() : height() - 1);
  };
  // Keys are drawn as keys are seen, whatever the palette: white under black.
  for (int pass = 0; pass < 2; ++pass) {
    const bool black = pass == 1;
    // The second pass draws the black keys over the whites already painted.
    for (int sKey = 0; sKey <= kLastSKey; ++sKey) {
      if (IsBlackKey(sKey + kKeyOffset) != black) continue;
      const bool current = sKey == current_;
      painter.setPen(QPen(QColor(60, 60, 60), 1));
      // The current key is filled with the palette's highlight; the other colours are fixed.
      painter.setBrush(current ? pal.color(QPalette::Highlight) : black ? QColor(30, 30, 30) : QColor(250, 250, 250));
      painter.drawRect(rectOf(sKey, black));
    }
  }
  // A dotted frame shows keyboard focus.
  if (hasFocus()) {
    painter.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void SKeyKeyboard::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  const int sKey = SKeyAt(event->position().toPoint());
  // Only Picked is emitted; the highlight moves when SetCurrent is called.
  if (sKey >= 0) Q_EMIT Picked(sKey);
  event->accept();
}

void SKeyKeyboard::keyPressEvent(QKeyEvent* event) {
  int next = -1;
  switch (event->key()) {
    // Left and Right stop at the ends; at an end next equals current_ and nothing is emitted.
    case Qt::Key_Left: next = std::max(0, current_ - 1); break;
    case Qt::Key_Right: next = std::min(kLastSKey, current_ + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = kLastSKey; break;
    default: return QWidget::keyPressEvent(event);
  }
  if (next != current_) Q_EMIT Picked(next);
  event->accept();
}

// ---------------------------------------------------------------------------------------------

PartialWindow::PartialWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  keyLabel_ = new ClickLabel(this);
  keyLabel_->setObjectName("G_Partial_key");
  keyLabel_->setToolTip("The current S-Key; click to open the Split Key window");
  // A click on the key caption asks for the split-key page.
  connect(keyLabel_, &ClickLabel::Clicked, this, [this] { Q_EMIT OpenPage(kSplitKeyPage); });
  layout->addWidget(keyLabel_);
  keyboard_ = new SKeyKeyboard(this);
  // Picks go through SelectSKey, not straight to the keyboard.
  connect(keyboard_, &SKeyKeyboard::Picked, this, &PartialWindow::SelectSKey);
  layout->addWidget(keyboard_);

  model_ = new SKeyModel(session_, this);
  grid_ = new QTableView(this);
  grid_->setObjectName("G_Partial_grid");
  grid_->setModel(model_);
  grid_->setItemDelegate(new SKeyDelegate(grid_));
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Letters belong to the computer-keyboard piano: a cell opens for editing by double click,
  // F2 or Enter only.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  grid_->verticalHeader()->hide();
  // Each row is one line of text plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  // Widths are measured once: sizing to contents on every change would measure all 88 rows
  // each time a value arrives.
  for (int column = 0; column < model_->columnCount(); ++column) {
    if (column == SKeyModel::AuditionColumn()) {
      // The audition column only needs to fit its play sign.
      grid_->setColumnWidth(column, grid_->fontMetrics().horizontalAdvance(QString::fromUtf8("\u25B6")) + 16);
      continue;
    }
    const QString heading = model_->headerData(column, Qt::Horizontal).toString();
    // The sample column shows a number and a name, so it is sized from a longer sample than the
    // others; every width adds 16 pixels of margin.
    const QString widest = column == model_->ColumnOfIndex(0) ? QString("0000 WWWWWWWWWWWW") : QString("WWWW");
    grid_->setColumnWidth(column, std::max(grid_->fontMetrics().horizontalAdvance(heading),
                                           grid_->fontMetrics().horizontalAdvance(widest)) + 16);
  }
  layout->addWidget(grid_, 1);
  // The audition column plays its key while the button is held, and entering it from the
  // keyboard plays it once; it never chooses the S-Key.
  grid_->viewport()->installEventFilter(this);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) {
            // following_ is true while ShowKey moves the grid, so that move does not choose the
            // S-Key again.
            if (following_ || !current.isValid()) return;
            if (current.column() == SKeyModel::AuditionColumn()) {
              // With no mouse button down the cell was reached from the keyboard, so the key
              // sounds once, pressed and released at once; mouse presses on this column never get
              // here because the filter swallows them.
              if (QApplication::mouseButtons() == Qt::NoButton) {
                AuditionNote(session_, current.row() + SKeyModel::kFirstKey, 144);
                AuditionNote(session_, current.row() + SKeyModel::kFirstKey, 128);
              }
              return;
            }
            // Moving within the current key's row changes nothing.
            if (current.row() != session_.edit.CurrentSKey) SelectSKey(current.row());
          });
  currentWatch_ = WatchHandle(session_.hub, session_.hub.WatchCurrent([this](const CurrentChange& change) {
    // Changes to the current instance of other groups are ignored.
    if (change.group == ParamGroup::SKey) ShowKey(change.instance);
  }));
  // Shows the key that is already current when the window is built.
  ShowKey(session_.edit.CurrentSKey);
}

bool PartialWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex at = grid_->indexAt(mouse->position().toPoint());
      if (mouse->button() == Qt::LeftButton && at.isValid() && at.column() == SKeyModel::AuditionColumn()) {
        // A second press while a note is held does not start another.
        if (auditioned_ < 0) {
          auditioned_ = at.row() + SKeyModel::kFirstKey;
          AuditionNote(session_, auditioned_, 144);
        }
        return true;  // the grid's current cell and the S-Key stay where they are
      }
    } else if (type == QEvent::MouseButtonRelease && auditioned_ >= 0 &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // Releasing the button anywhere in the viewport ends the held note.
      AuditionNote(session_, auditioned_, 128);
      auditioned_ = -1;
      return true;
    }
  }
  // All other events and watched objects go on as usual.
  return EditorBody::eventFilter(watched, event);
}

void PartialWindow::ShowKey(int sKey) {
  keyLabel_->setText(KeyCaption(sKey, ":  "));
  keyboard_->SetCurrent(sKey);
  // The grid follows a choice made elsewhere without choosing again.
  following_ = true;
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid() || current.row() != sKey) {
    // Keeps the column in use; with no current cell the key column is taken.
    grid_->setCurrentIndex(model_->index(sKey, current.isValid() ? current.column() : SKeyModel::kKey));
  }
  following_ = false;
}

void PartialWindow::SelectSKey(int sKey) {
  // When SetCurrentSKey returns false, nothing is requested.
  if (!SetCurrentSKey(session_, sKey)) return;
  RequestSKey();
}

void PartialWindow::RequestSKey() {
  // Without a chain the window shows only the image.
  if (!chain_) return;
  // Asks for the block of the current S-Key in the edit slot, indexed by that key.
  chain_->Start(ChainMode::Idle, BlockRef{Area::Patch, session_.edit.EditSlot(), kBlockSKey, session_.edit.CurrentSKey});
}

void PartialWindow::Activate() {
  // Refills every row from the image before moving to the current key and asking for its block.
  model_->FillAll();
  ShowKey(session_.edit.CurrentSKey);
  RequestSKey();
}

// ---------------------------------------------------------------------------------------------

SplitKeyWindow::SplitKeyWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  keyLabel_ = new QLabel(this);
  keyLabel_->setObjectName("G_Split_key");
  QFont bold = keyLabel_->font();
  bold.setBold(true);
  keyLabel_->setFont(bold);
  layout->addWidget(keyLabel_);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setVerticalSpacing(2);
  int row = 0;
  // The sample is chosen by name in the wave selector.
  const auto chooseSample = [this] {
    // PrepareWaveSelect sets the session up for an S-Key sample choice before the wave-select page
    // is asked for.
    PrepareWaveSelect(session_.edit, WaveSelectKind::SKey, 0);
    Q_EMIT OpenPage(kWaveSelectPage);
  };
  for (const ParamDef& def : Catalogue(ParamGroup::SKey)) {
    // kCurrentInstance binds each row to whichever S-Key is current, so the rows follow the
    // choice.
    const ParamRow r = BuildParamRow(content, session_, {ParamGroup::SKey, kCurrentInstance, def.index}, "G_Split_");
    grid->addWidget(r.caption, row, 0);
    // Rows without a slider leave column 1 empty.
    if (r.slider) {
      r.slider->setMinimumWidth(140);
      grid->addWidget(r.slider, row, 1);
    }
    grid->addWidget(r.value, row, 2);
    ++row;
    if (def.index == kSampleIndex) {
      sampleSlider_ = r.slider;
      // The sample's value box also opens the wave selector when clicked.
      r.value->SetClickAction(chooseSample);
      // The sample by name under its number; a click opens the wave selector.
      sampleName_ = new ClickLabel(content);
      sampleName_->setObjectName("G_Split_sample");
      sampleName_->setAccessibleName("Sample Name");
      sampleName_->setToolTip("The sample of this key; click to choose another");
      sampleName_->setFrameShape(QFrame::Panel);
      sampleName_->setFrameShadow(QFrame::Sunken);
      sampleName_->setCursor(Qt::PointingHandCursor);
      connect(sampleName_, &ClickLabel::Clicked, this, chooseSample);
      // The name spans the slider and value columns on its own row, under the sample row.
      grid->addWidget(sampleName_, row, 1, 1, 2);
      ++row;
    }
  }
  grid->setColumnStretch(1, 1);
  // A stretch below the last row keeps the rows at the top.
  grid->setRowStretch(row, 1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);

  auto& hub = session_.hub;
  sampleWatch_ = WatchHandle(hub, hub.Watch({ParamGroup::SKey, kCurrentInstance, kSampleIndex}, [this](const ParamUpdate& u) {
    // A sample with no name clears the label.
    sampleName_->setText(QString::fromStdString(WaveNameOf(session_, kSampleGroupType, u.value)));
  }));
  currentWatch_ = WatchHandle(hub, hub.WatchCurrent([this](const CurrentChange& change) {
    if (change.group == ParamGroup::SKey) UpdateCaption();
  }));
  UpdateCaption();
}

void SplitKeyWindow::UpdateCaption() {
  const int sKey = session_.edit.CurrentSKey;
  keyLabel_->setText(KeyCaption(sKey, ": "));
  const QString note = SKeyModel::NoteText(sKey);
  if (session_.edit.EditMode == Mode::Performance) {
    // With CurrentPart 1 and S-Key 0 the caption reads "S-Key:A0 [Part 2] Split Key".
    SetCaption(QString("S-Key:%1 [Part %2] Split Key").arg(note).arg(session_.edit.CurrentPart + 1));
  } else {
    SetCaption(QString("S-Key:%1 Split Key").arg(note));
  }
}

void SplitKeyWindow::Activate() {
  {
    // The slider reaches the last name of the sample list; a value it no longer reaches is
    // shown again by the fill below, never sent.
    SuppressSendScope filling(session_.edit);
    // The maximum becomes the sample count of the banks, read again on each activation.
    if (sampleSlider_) sampleSlider_->setMaximum(session_.banks.SampleCount());
  }
  UpdateCaption();
  // Fills the current key's rows from the image, then asks the chain for its block.
  FillViews(session_, EditedTarget(session_, ParamGroup::SKey, session_.edit.CurrentSKey));
  if (chain_) {
    chain_->Start(ChainMode::Idle,
                  BlockRef{Area::Patch, session_.edit.EditSlot(), kBlockSKey, session_.edit.CurrentSKey});
  }
}

}  // namespace brenmar
