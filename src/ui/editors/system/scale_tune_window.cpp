/*
 * Edits the per-part scale tune values in a table with one heading row, one heading column and one
 * cell per note and part, plus a single slider that edits whichever cell is current. Entering a
 * cell loads that cell's shown number into the slider, and moving the slider writes the value
 * through SetScaleTune. Hub watches write every change back into the cell text, and also into the
 * slider and value label when the change is for the selected cell. The SuppressSend flag on
 * session_.edit is shared by these paths, so that slider moves made by code are not sent. Activate
 * fills the grid from the image, reads the switch byte, then starts the request chain.
 */
#include "ui/editors/system/scale_tune_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editing/system_ops.h"
#include "core/memory/images.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// The ParamSwitch key and the byte that ShowSwitchFromImage reads both use this offset, so the
// switch and its first drawing address the same System common value.
constexpr int kSwitchOffset = 7;  // System common: scale tune switch
// Widths of the heading column and the part columns (390 and 420 twentieths of a point).
constexpr int kHeadingWidth = 26;
constexpr int kPartWidth = 28;
// Applied to every row, including heading row 0.
constexpr int kRowHeight = 20;

// Heading cells are enabled but neither selectable nor editable. OnCellEntered and the Selected*
// methods still ignore row 0 and column 0 in case one becomes current.
QTableWidgetItem* HeadingItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  item->setTextAlignment(Qt::AlignCenter);
  item->setBackground(QColor(0xd4, 0xd0, 0xc8));
  return item;
}

}  // namespace

ScaleTuneWindow::ScaleTuneWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("ScaleTuneBody");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  // Top bar: description, value, slider, switch, receive.
  auto* bar = new QHBoxLayout;
  desc_ = new QLabel(this);
  desc_->setObjectName("Desc");
  desc_->setFrameShape(QFrame::Panel);
  desc_->setFrameShadow(QFrame::Sunken);
  desc_->setMinimumWidth(190);
  bar->addWidget(desc_);
  valueLabel_ = new QLabel(this);
  valueLabel_->setObjectName("SlidV");
  valueLabel_->setFrameShape(QFrame::Panel);
  valueLabel_->setFrameShadow(QFrame::Sunken);
  valueLabel_->setAlignment(Qt::AlignCenter);
  valueLabel_->setMinimumWidth(40);
  bar->addWidget(valueLabel_);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("SlidS");
  // The range is taken once from part 0, note 0 and is used for every cell.
  const ParamDef& def = DefOf(ParamKey{ParamGroup::ScaleTune, 0, 0});
  slider_->setRange(def.min, def.max);
  slider_->setMinimumWidth(160);
  // The slider stays hidden until OnCellEntered shows it. OnSliderMoved also returns while no cell
  // is selected.
  slider_->hide();  // until a cell is entered
  GroupDragEdits(slider_, session_);
  connect(slider_, &QSlider::valueChanged, this, &ScaleTuneWindow::OnSliderMoved);
  bar->addWidget(slider_, 1);
  bar->addStretch(0);
  const ParamKey switchKey{ParamGroup::SystemCommon, 0, kSwitchOffset};
  bar->addWidget(new QLabel(QString::fromStdString(DefOf(switchKey).label), this));
  // This is the same SystemCommon offset the System window shows as a lever in its tuning group,
  // so both switches edit one parameter.
  auto* sw = new ParamSwitch(session_, switchKey, ChangeOperation(session_, switchKey), SwitchPicture::Style::Lever, this);
  sw->setObjectName("ScaleTuneSw");
  switch_ = sw;
  bar->addWidget(switch_);
  receive_ = new QPushButton("Receive", this);
  receive_->setObjectName("SSRec");
  receive_->setToolTip("Receive Part Scale Tune from XV");
  receive_->setAutoDefault(false);
  connect(receive_, &QPushButton::clicked, this, &ScaleTuneWindow::RequestScaleTunes);
  bar->addWidget(receive_);
  layout->addLayout(bar);

  // Rows are notes plus a heading, and columns are parts plus a heading, so note k of part p sits
  // at (k+1, p+1). Every index conversion in this file adds or subtracts that 1.
  grid_ = new QTableWidget(kNotes + 1, kParts + 1, this);
  grid_->setObjectName("PTGrid");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  // Cells are never edited in place; values change only through the slider.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grid_->setItem(0, 0, HeadingItem("Part:"));
  grid_->setColumnWidth(0, kHeadingWidth + 10);
  for (int p = 0; p < kParts; ++p) {
    grid_->setItem(0, p + 1, HeadingItem(QString::number(p + 1)));
    grid_->setColumnWidth(p + 1, kPartWidth);
  }
  for (int k = 0; k < kNotes; ++k) {
    const ParamDef& note = DefOf(ParamKey{ParamGroup::ScaleTune, 0, k});
    grid_->setItem(k + 1, 0, HeadingItem(QString::fromStdString(note.label)));
    for (int p = 0; p < kParts; ++p) {
      auto* item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      item->setTextAlignment(Qt::AlignCenter);
      grid_->setItem(k + 1, p + 1, item);
    }
  }
  for (int r = 0; r <= kNotes; ++r) grid_->setRowHeight(r, kRowHeight);
  // Only the new row and column are used. Keyboard moves fire this as well as clicks.
  connect(grid_, &QTableWidget::currentCellChanged, this,
          [this](int row, int column, int, int) { OnCellEntered(row, column); });
  layout->addWidget(grid_, 1);

  auto& hub = session_.hub;
  // One watch per note with kAnyInstance covers all 32 parts. update.instance is the part, and
  // ShowCell drops instances outside 0..31.
  for (int k = 0; k < kNotes; ++k) {
    watches_.emplace_back(hub, hub.Watch(ParamKey{ParamGroup::ScaleTune, kAnyInstance, k},
                                         [this, k](const ParamUpdate& update) { ShowCell(update.instance, k, update); }));
  }
  // A whole-block refresh hands its instance, the part, to ShowScaleTune to redraw that part.
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::ScaleTune, [this](const BlockRefresh& refresh) {
    ShowScaleTune(session_, refresh.instance);
  }));
}

// Both coordinates must lie past the headings. For example, current (3, 5) gives part 4, and (0,
// 5) gives -1.
int ScaleTuneWindow::SelectedPart() const {
  const int column = grid_->currentColumn();
  return column >= 1 && grid_->currentRow() >= 1 ? column - 1 : -1;
}

int ScaleTuneWindow::SelectedNote() const {
  const int row = grid_->currentRow();
  return row >= 1 && grid_->currentColumn() >= 1 ? row - 1 : -1;
}

// The cell text is always updated. The value label and slider are updated only when the change is
// for the selected cell.
void ScaleTuneWindow::ShowCell(int part, int note, const ParamUpdate& update) {
  if (part < 0 || part >= kParts) return;
  const QString text = QString::fromStdString(update.text);
  if (QTableWidgetItem* item = grid_->item(note + 1, part + 1)) item->setText(text);
  // The value label and slider belong to the selected cell; other cells only change their text.
  if (part != SelectedPart() || note != SelectedNote()) return;
  valueLabel_->setText(text);
  // Every change moves the slider except while the user holds it.
  if (!slider_->isSliderDown()) {
    // Setting the slider emits valueChanged; under this scope OnSliderMoved returns early instead
    // of sending the value back to the instrument.
    SuppressSendScope fill(session_.edit);
    slider_->setValue(update.value);
  }
}

// The slider position comes from the cell's text, not from the image. The shown number is offset
// by 64, so a cell showing -5 puts the slider at 59, and empty or non-numeric text puts it at 64.
void ScaleTuneWindow::OnCellEntered(int row, int column) {
  // A cell change made during a suppressed fill does not move or redescribe the slider.
  if (session_.edit.SuppressSend) return;
  if (row < 1 || column < 1) return;
  const QTableWidgetItem* item = grid_->item(row, column);
  bool ok = false;
  const int shown = item ? item->text().toInt(&ok) : 0;
  {
    // Without the scope, loading the cell's value would send it straight back as an edit.
    SuppressSendScope fill(session_.edit);
    slider_->setValue(ok ? shown + 64 : 64);
  }
  valueLabel_->setText(item ? item->text() : QString());
  // Column is already 1-based, so it serves directly as the shown part number.
  desc_->setText(QString("  PART : %1   -   Key : %2").arg(column).arg(grid_->item(row, 0)->text()));
  // The instance is the part (column - 1) and the offset is the note (row - 1).
  const ParamDef& def = DefOf(ParamKey{ParamGroup::ScaleTune, column - 1, row - 1});
  DescribeControl(slider_, def);
  slider_->setAccessibleName(QString("Part %1 %2").arg(column).arg(QString::fromStdString(def.label)));
  slider_->show();
}

void ScaleTuneWindow::OnSliderMoved(int value) {
  if (session_.edit.SuppressSend) return;
  const int part = SelectedPart();
  const int note = SelectedNote();
  if (part < 0 || note < 0) return;
  // The raw slider value is sent, not the shown value minus 64.
  SetScaleTune(session_, part, note, value);
}

void ScaleTuneWindow::ShowSwitchFromImage() {
  // Reads one byte from the System common block of the image. An empty result leaves the switch as
  // it was.
  const Bytes value = GetBlockBytes(session_.images, BlockRef{Area::System, 0, kBlockCommon, 0}, kSwitchOffset, 1);
  if (!value.empty()) switch_->SetValue(value[0]);
}

void ScaleTuneWindow::Activate() {
  // Shows what the image holds for all parts and the switch before asking the instrument.
  for (int part = 0; part < kParts; ++part) ShowScaleTune(session_, part);
  ShowSwitchFromImage();
  RequestScaleTunes();
}

void ScaleTuneWindow::RequestScaleTunes() {
  // Uses SystemAndScale mode starting at the System area's kBlockRepeat16 block. Without a chain,
  // Activate and the button do nothing.
  if (chain_) chain_->Start(ChainMode::SystemAndScale, BlockRef{Area::System, 0, kBlockRepeat16, 0});
}


}  // namespace brenmar
