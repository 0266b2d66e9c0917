/*
 * Edits the wave choice of a tone, a rhythm key or an S-Key through a window that lists one wave
 * group at a time, with group panels, a group id slider, target buttons, left and right name
 * labels and category shortcuts. The selection_ object holds the group, group id, target, side and
 * kind, reads them from the session in Fill, and sends a choice through Choose. A wrapped list
 * view shows the group's entries in columns, and LayoutColumns resizes those columns whenever the
 * viewport changes size. The filling_ flag is true while the window changes the list or the slider
 * itself, so moving the current row then sends nothing; only user picks reach selection_.Choose.
 * Activate calls Fill, so each showing, and each change of target, rebuilds the window from the
 * edited block.
 */
#include "ui/editors/patch/wave_select_window.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/banks/expansion.h"
#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/param_catalogue.h"
#include "core/editing/value_tables.h"
#include "core/editing/session.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// The tone catalogue's group id parameter, used here only to format group id numbers the way the
// tone windows do.
constexpr int kToneGroupIdIndex = 40;
// The number of target buttons, which pick tones 1 to 4 or rhythm waves 1 to 4.
constexpr int kSelectCount = 4;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The group id as the tone windows show it ("OFF" for none), from the tone's catalogue row.
QString GroupIdText(int id) {
  // When the catalogue has no such row, the plain number is shown instead.
  const ParamDef* def = FindParam(ParamGroup::Tone, kToneGroupIdIndex);
  return def ? Q(DisplayText(*def, id)) : QString::number(id);
}

// Board numbers are the group ids the instrument knows: the internal waves are group 1 and no
// expansion board numbers past the SR-JV80 series.
constexpr int kGroupIdMax = std::max(kSrjvBoardCount, kSrxBoardCount);

// A checked panel is drawn pressed by the style; bold text marks it as well, since some styles
// set a pressed button off only faintly in a dark palette.
void BoldWhenChecked(QPushButton* button) {
  // The button is the connection's context, so the connection goes away with the button.
  QObject::connect(button, &QPushButton::toggled, button, [button](bool on) {
    QFont font = button->font();
    font.setBold(on);
    button->setFont(font);
  });
}

// Typed characters belong to the computer-keyboard piano: a letter must never jump to (and so
// choose and send) a wave whose name starts with it.
class WaveListView : public QListView {
 public:
  using QListView::QListView;
  // An empty override turns off the view's type-ahead search, so typed letters never move the
  // current row.
  void keyboardSearch(const QString&) override {}
};

}  // namespace

// The width is fixed at the size hint and the height follows its grid row.
SideMarker::SideMarker(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void SideMarker::SetOn(bool on) {
  // Repaints only when the state really changes.
  if (on_ == on) return;
  on_ = on;
  update();
}

QSize SideMarker::sizeHint() const {
  // A square one text line high, so the marker lines up with a name label.
  const int h = fontMetrics().height();
  return {h, h};
}

void SideMarker::paintEvent(QPaintEvent*) {
  // When off, nothing is drawn, but the widget keeps its space so the names do not shift.
  if (!on_) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A right-pointing triangle 60 % of the shorter side, centred in the widget.
  const qreal h = std::min(width(), height()) * 0.6;
  const QPointF c = QRectF(rect()).center();
  QPainterPath arrow;
  arrow.moveTo(c.x() - h / 2, c.y() - h / 2);
  arrow.lineTo(c.x() + h / 2, c.y());
  arrow.lineTo(c.x() - h / 2, c.y() + h / 2);
  arrow.closeSubpath();
  p.fillPath(arrow, palette().color(QPalette::Highlight));
}

WaveSelectWindow::WaveSelectWindow(Session& session, QWidget* parent) : EditorBody(parent), session_(session) {
  setObjectName(kName);
  SetCaption(kTitle);
  // Every child's object name starts with the window's own name, which keeps them unique among the
  // host's windows.
  const QString prefix = QString(kName) + "_";

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);

  // The four groups and the group id.
  auto* top = new QHBoxLayout;
  groupButtons_ = new QButtonGroup(this);
  // Exclusive, so exactly one group panel stays checked; each button's id is its group index.
  groupButtons_->setExclusive(true);
  for (int g = 0; g < kWaveGroupCount; ++g) {
    auto* button = new QPushButton(Q(TableText(ValueTable::WaveGroupTexts, g)), content);
    button->setObjectName(prefix + "group" + QString::number(g));
    button->setCheckable(true);
    BoldWhenChecked(button);
    button->setToolTip(tr("Lists the waves of this group; nothing is sent until a wave is chosen"));
    groupButtons_->addButton(button, g);
    groups_[static_cast<std::size_t>(g)] = button;
    top->addWidget(button);
  }
  // idClicked comes only from user clicks, so checking a panel from code here does not call
  // ShowGroup again.
  connect(groupButtons_, &QButtonGroup::idClicked, this, [this](int g) { ShowGroup(g); });
  top->addSpacing(12);
  idCaption_ = new QLabel(tr("Group ID"), content);
  top->addWidget(idCaption_);
  id_ = new QSlider(Qt::Horizontal, content);
  id_->setObjectName(prefix + "id");
  // Covers "none" (0) up to the highest board number either expansion series has.
  id_->setRange(0, kGroupIdMax);
  id_->setMinimumWidth(100);
  id_->setAccessibleName(tr("Group ID"));
  id_->setToolTip(tr("Group ID: %1 … %2").arg(GroupIdText(0), GroupIdText(kGroupIdMax)));
  idCaption_->setBuddy(id_);
  top->addWidget(id_, 1);
  idValue_ = new QLabel(content);
  idValue_->setObjectName(prefix + "idValue");
  idValue_->setMinimumWidth(idValue_->fontMetrics().horizontalAdvance("00000"));
  idValue_->setFrameShape(QFrame::Panel);
  idValue_->setFrameShadow(QFrame::Sunken);
  top->addWidget(idValue_);
  // Keeps the SAMPLE panel its own size when it stands alone.
  top->addStretch();
  // While filling, slider moves come from the block and are not written back; otherwise the new id
  // goes to selection_ and its text to the label.
  connect(id_, &QSlider::valueChanged, this, [this](int v) {
    if (filling_) return;
    selection_.SetGroupId(v);
    idValue_->setText(GroupIdText(v));
  });
  layout->addLayout(top);

  // The list: its model is refilled per group; entries flow down, then into the next column.
  model_ = new QStringListModel(this);
  list_ = new WaveListView(content);
  list_->setObjectName(prefix + "list");
  list_->setAccessibleName(tr("Waves"));
  list_->setModel(model_);
  // With top-to-bottom flow and wrapping, entries fill a column and then go on to the next, so the
  // list scrolls sideways.
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(true);
  list_->setResizeMode(QListView::Adjust);
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setMinimumSize(320, 160);
  // Resizes of the viewport reach eventFilter, which recomputes the columns.
  list_->viewport()->installEventFilter(this);
  // Arrow keys change the current row; clicks and Enter come through the two connections below.
  // All three end in Choose, which sends a repeated choice of the same data only once.
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) Choose(current.row());
  });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { Choose(index.row()); });
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { Choose(index.row()); });
  layout->addWidget(list_, 1);

  // Tones or waves, the two names with the marker, the audition.
  auto* middle = new QHBoxLayout;
  auto* selectBox = new QVBoxLayout;
  targetCaption_ = new QLabel(content);
  targetCaption_->setObjectName(prefix + "selectCaption");
  selectBox->addWidget(targetCaption_);
  auto* selectRow = new QHBoxLayout;
  targetButtons_ = new QButtonGroup(this);
  targetButtons_->setExclusive(true);
  for (int i = 0; i < kSelectCount; ++i) {
    auto* button = new QPushButton(QString::number(i + 1), content);
    button->setObjectName(prefix + "select" + QString::number(i));
    button->setCheckable(true);
    BoldWhenChecked(button);
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance("0000") + 16);
    targetButtons_->addButton(button, i);
    targets_[static_cast<std::size_t>(i)] = button;
    selectRow->addWidget(button);
  }
  connect(targetButtons_, &QButtonGroup::idClicked, this, [this](int i) { PickTarget(i); });
  selectBox->addLayout(selectRow);
  middle->addLayout(selectBox);
  middle->addSpacing(12);

  auto* namesGrid = new QGridLayout;
  namesGrid->setHorizontalSpacing(2);
  // Side 0 is the left wave and side 1 the right; the index matches selection_.Side().
  const QString sideNames[2] = {tr("Left Wave"), tr("Right Wave")};
  for (int side = 0; side < 2; ++side) {
    auto* marker = new SideMarker(content);
    marker->setObjectName(prefix + "marker" + QString::number(side));
    markers_[static_cast<std::size_t>(side)] = marker;
    auto* name = new ClickLabel(content);
    name->setObjectName(prefix + "name" + QString::number(side));
    name->setAccessibleName(sideNames[side]);
    name->setToolTip(tr("%1: click to choose this side's wave from the list").arg(sideNames[side]));
    name->setFrameShape(QFrame::Panel);
    name->setFrameShadow(QFrame::Sunken);
    name->setAutoFillBackground(true);
    name->setIndent(4);
    name->setMinimumWidth(name->fontMetrics().horizontalAdvance("0000 WWWWWWWWWWWW"));
    name->setCursor(Qt::PointingHandCursor);
    // Clicking a name makes that side the one later list choices go to.
    connect(name, &ClickLabel::Clicked, this, [this, side] { ChooseSide(side); });
    names_[static_cast<std::size_t>(side)] = name;
    namesGrid->addWidget(marker, side, 0);
    namesGrid->addWidget(name, side, 1);
  }
  namesGrid->setColumnStretch(1, 1);
  middle->addLayout(namesGrid, 1);
  middle->addSpacing(12);
  audition_ = new QPushButton(tr("Audition"), content);
  audition_->setObjectName(prefix + "audition");
  audition_->setToolTip(tr("Plays the rhythm key while held"));
  connect(audition_, &QPushButton::pressed, this, [this] { AuditionKey(session_, 144); });
  connect(audition_, &QPushButton::released, this, [this] { AuditionKey(session_, 128); });
  middle->addWidget(audition_, 0, Qt::AlignBottom);
  layout->addLayout(middle);

  // Categories of the internal waves: each brings its first wave to the top of the list.
  auto* categoryBox = new QGroupBox(tr("Category"), content);
  categoryBox_ = categoryBox;
  auto* categoryGrid = new QGridLayout(categoryBox);
  categoryGrid->setSpacing(4);
  const auto& categories = WaveCategories();
  // The panels are split into two rows, rounding up: 11 categories give (11 + 1) / 2 = 6 per row,
  // 6 in the first row and 5 in the second.
  const int perRow = static_cast<int>((categories.size() + 1) / 2);
  for (std::size_t c = 0; c < categories.size(); ++c) {
    const WaveCategory& category = categories[c];
    auto* button = new QPushButton(Q(category.panel), categoryBox);
    button->setObjectName(prefix + "category" + QString::number(static_cast<int>(c)));
    const int index = static_cast<int>(c);
    // A category with a jump position is one button; one without it gets a menu of its items.
    if (category.jump) {
      button->setToolTip(tr("Shows the %1 waves").arg(Q(category.panel)));
      connect(button, &QPushButton::clicked, this, [this, index] { ShowCategory(index); });
    } else {
      button->setToolTip(tr("Shows a kind of %1 wave").arg(Q(category.panel)));
      auto* menu = new QMenu(button);
      menu->setObjectName(prefix + "menu" + QString::number(index));
      // Opening a menu shows the internal waves first, so the item chosen lands in their list.
      connect(menu, &QMenu::aboutToShow, this, [this] {
        if (selection_.Group() != kIntWaveGroup) ShowGroup(kIntWaveGroup);
      });
      for (const WaveCategoryItem& item : category.items) {
        QAction* action = menu->addAction(Q(item.caption));
        // Items without a position stay in the menu but are disabled and get no action.
        action->setEnabled(item.position.has_value());
        if (item.position) {
          const int position = *item.position;
          connect(action, &QAction::triggered, this, [this, position] {
            if (selection_.Group() != kIntWaveGroup) ShowGroup(kIntWaveGroup);
            ScrollToTop(position);
          });
        }
      }
      button->setMenu(menu);
    }
    categories_.push_back(button);
    categoryGrid->addWidget(button, index / perRow, index % perRow);
  }
  layout->addWidget(categoryBox);

  scroll->setWidget(content);
  // Reading order for the keyboard: groups, id, list, tones, names, audition, categories.
  QWidget* order[] = {groups_[0], groups_[1], groups_[2], groups_[3], id_, list_,
                      targets_[0], targets_[1], targets_[2], targets_[3], names_[0], names_[1], audition_};
  // Chains the tab order in the listed order, then runs on through the category panels.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  if (!categories_.empty()) setTabOrder(audition_, categories_.front());
  for (std::size_t i = 1; i < categories_.size(); ++i) setTabOrder(categories_[i - 1], categories_[i]);
}

void WaveSelectWindow::Activate() { Fill(); }

void WaveSelectWindow::Fill() {
  // filling_ keeps the row changes below from sending a choice; clearing lastChoice_ lets the next
  // user choice through even if it matches the last one sent.
  filling_ = true;
  lastChoice_.clear();
  selection_.Fill(session_);
  const WaveSelectKind kind = selection_.Kind();
  const bool sample = kind == WaveSelectKind::SKey;
  SetCaption(Q(WaveSelectCaption(session_.edit)));

  // An S-Key has one sample: no tones or waves to pick, no group id, no right side.
  targetCaption_->setText(kind == WaveSelectKind::Rhythm ? tr("Wave Select") : tr("Tone Select"));
  targetCaption_->setVisible(!sample);
  for (int i = 0; i < kSelectCount; ++i) {
    QPushButton* button = targets_[static_cast<std::size_t>(i)];
    button->setVisible(!sample);
    button->setAccessibleName((kind == WaveSelectKind::Rhythm ? tr("Wave %1") : tr("Tone %1")).arg(i + 1));
    button->setChecked(i == selection_.Target());
  }
  // An S-Key shows only the sample group's panel.
  for (int g = 0; g < kWaveGroupCount; ++g) groups_[static_cast<std::size_t>(g)]->setVisible(!sample || g == kSampleWaveGroup);
  for (QWidget* w : {static_cast<QWidget*>(idCaption_), static_cast<QWidget*>(id_), static_cast<QWidget*>(idValue_),
                     static_cast<QWidget*>(names_[1]), static_cast<QWidget*>(markers_[1])}) {
    w->setVisible(!sample);
  }
  // The categories are places in the internal wave list, which an S-Key never shows.
  categoryBox_->setVisible(!sample);
  audition_->setVisible(kind == WaveSelectKind::Rhythm);

  // The group shows as a click on its panel would, then the id read from the block.
  const int id = selection_.GroupId();
  ShowGroup(selection_.Group());
  selection_.SetGroupId(id);
  SetGroupIdShown(id);
  MarkSide();
  // Marks the block's current wave in the list; filling_ is still true, so nothing is sent.
  SelectRow(selection_.EditedNumber());
  filling_ = false;
}

void WaveSelectWindow::ShowGroup(int group) {
  // The earlier flag is saved and put back, so a call from Fill leaves filling_ true for the rest
  // of Fill.
  const bool wasFilling = filling_;
  filling_ = true;
  selection_.SelectGroup(group);
  // Checks the panel of the group selection_ ended on, which is the one listed below.
  groups_[static_cast<std::size_t>(selection_.Group())]->setChecked(true);
  // Updates are held off while the whole string list is replaced, then the view goes back to its
  // first column.
  list_->setUpdatesEnabled(false);
  QStringList entries;
  for (const std::string& entry : WaveListEntries(session_, selection_.Group())) entries.push_back(Q(entry));
  model_->setStringList(entries);
  list_->horizontalScrollBar()->setValue(0);
  list_->setUpdatesEnabled(true);
  // Only the internal wave group reads its id back into the slider here.
  if (selection_.Group() == kIntWaveGroup) SetGroupIdShown(selection_.GroupId());
  // A number the list does not reach keeps the label as it was.
  const WaveChoice& choice = selection_.Choice();
  // Each name is shown by looking up its number in the list just loaded, so the labels follow the
  // list's text.
  if (choice.left < model_->rowCount()) names_[0]->setText(EntryText(choice.left));
  // The sample group has no right wave, so the right label is left alone.
  if (selection_.Group() != kSampleWaveGroup && choice.right < model_->rowCount()) {
    names_[1]->setText(EntryText(choice.right));
  }
  LayoutColumns();
  filling_ = wasFilling;
}

void WaveSelectWindow::Choose(int position) {
  // Positions outside the list, and any row change made while filling, send nothing.
  if (filling_ || position < 0 || position >= model_->rowCount()) return;
  const Bytes data = selection_.DataFor(position);
  // Choices are compared by the bytes they would write, so picking the same wave again, or the
  // same row firing through two signals, sends once.
  if (data == lastChoice_) return;
  lastChoice_ = data;
  selection_.Choose(session_, position);
  // Only the active side's label changes.
  names_[static_cast<std::size_t>(selection_.Side())]->setText(EntryText(position));
}

void WaveSelectWindow::ChooseSide(int side) {
  selection_.SetSide(side);
  // The side is also stored in the edit context as WavSelLR.
  session_.edit.WavSelLR = selection_.Side();
  MarkSide();
  // The list shows the side's wave; moving there chooses nothing.
  filling_ = true;
  SelectRow(selection_.EditedNumber());
  filling_ = false;
}

void WaveSelectWindow::PickTarget(int target) {
  // A tone target becomes the current tone and a rhythm target the current wave; an S-Key has no
  // targets. Fill then reloads everything for the new target.
  if (selection_.Kind() == WaveSelectKind::Tone) {
    SetCurrentTone(session_, target);
  } else if (selection_.Kind() == WaveSelectKind::Rhythm) {
    session_.edit.CurrentWave = target;
  }
  Fill();
}

void WaveSelectWindow::ShowCategory(int category) {
  const auto& categories = WaveCategories();
  // Ignores indexes outside the table and any call while the category box is hidden, as it is for
  // an S-Key.
  if (category < 0 || category >= static_cast<int>(categories.size()) || !categoryBox_->isVisibleTo(this)) return;
  if (selection_.Group() != kIntWaveGroup) ShowGroup(kIntWaveGroup);
  // A category without a jump position only switches to the internal waves.
  if (const auto& jump = categories[static_cast<std::size_t>(category)].jump) ScrollToTop(*jump);
}

void WaveSelectWindow::ScrollToTop(int position) {
  const QModelIndex index = model_->index(position);
  if (!index.isValid()) return;
  // Entries flow down the columns: the item's column becomes the first one shown.
  QScrollBar* bar = list_->horizontalScrollBar();
  // visualRect is measured from the viewport's left edge, so adding it to the scroll value brings
  // the item's column to the left; at 100 with the item at 250, the bar goes to 350.
  bar->setValue(bar->value() + list_->visualRect(index).left());
  // scrollTo then makes sure the item itself is in view.
  list_->scrollTo(index);
}

void WaveSelectWindow::SetGroupIdShown(int id) {
  // Blocks the slider's signal so showing the id does not write it back to selection_.
  const QSignalBlocker block(id_);
  // The slider is clamped to its range, but the label shows the id as given.
  id_->setValue(std::clamp(id, 0, kGroupIdMax));
  idValue_->setText(GroupIdText(id));
}

void WaveSelectWindow::MarkSide() {
  for (int side = 0; side < 2; ++side) {
    const bool on = side == selection_.Side();
    markers_[static_cast<std::size_t>(side)]->SetOn(on);
    ClickLabel* name = names_[static_cast<std::size_t>(side)];
    // The active side's name is drawn in the highlight colours and the other in the normal ones.
    name->setBackgroundRole(on ? QPalette::Highlight : QPalette::Base);
    name->setForegroundRole(on ? QPalette::HighlightedText : QPalette::Text);
  }
}

void WaveSelectWindow::SelectRow(int position) {
  if (position >= 0 && position < model_->rowCount()) {
    const QModelIndex index = model_->index(position);
    // Setting the current index sends currentChanged, which reaches Choose; callers set filling_
    // when that must send nothing.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(index);
  } else {
    // A number the list does not reach leaves no row selected.
    list_->selectionModel()->clearSelection();
  }
}

QString WaveSelectWindow::EntryText(int position) const {
  // Reads the text from the model, so it holds only for positions in the current list.
  return model_->data(model_->index(position), Qt::DisplayRole).toString();
}

void WaveSelectWindow::LayoutColumns() {
  // One column for each name's width the list has room for, shared out evenly.
  const int viewport = list_->viewport()->width();
  const int unit = std::max(120, list_->fontMetrics().horizontalAdvance("0000 StGrand pA L") + 16);
  // Rounds to the nearest whole column count, never below 1: a 700-pixel viewport with 150-pixel
  // names gives 4.67, so 5 columns of 140 pixels each.
  columns_ = std::max(1, static_cast<int>(std::lround(static_cast<double>(viewport) / unit)));
  const int rowHeight = list_->fontMetrics().height() + 4;
  list_->setGridSize(QSize(std::max(1, viewport / columns_), rowHeight));
}

// Passes every event on, so the base class still sees it; only viewport resizes are acted on here.
bool WaveSelectWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) LayoutColumns();
  return EditorBody::eventFilter(watched, event);
}

}  // namespace brenmar
