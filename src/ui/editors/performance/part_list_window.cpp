/*
 * Builds the part list editor: a top row holding a description panel, one slider, a clickable
 * value panel and Edit and Receive buttons, above a single-selection grid backed by PartListModel.
 * Moving the grid's current cell makes its row the session's current part. It also points the
 * slider at that cell's parameter, or hides the slider when the column has none. Slider moves go
 * to SetParam, and the model's ParamChanged signal comes back to refresh the value panel and,
 * unless the slider caused it or is held, the slider position. The following_ flag marks slider
 * moves made in code so they are not sent back as edits.
 */
#include "ui/editors/performance/part_list_window.h"

#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"
#include "ui/editors/performance/part_list_model.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// Dereferences the lookup without a check; OnCellEntered calls it only after ruling out a negative
// offset.
const ParamDef& PartDef(int offset) { return *FindParam(ParamGroup::PerformancePart, offset); }

// Switches get a short slider, the three-way settings a middle one, the rest a long one.
int SliderWidth(int offset) {
  // Example: offset 27 gives a 40-pixel slider, offset 12 a 60-pixel one, and any offset not
  // listed here 135 pixels.
  switch (offset) {
    case 1:
    case 2:
    case 3:
    case 27: return 40;
    case 11:
    case 12:
    case 14:
    case 32: return 60;
    default: return 135;
  }
}

}  // namespace

// Builds the widgets top-down and then wires the grid, slider, value panel, buttons and model; the
// slider stays hidden until a parameter cell is entered.
PartListWindow::PartListWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("PartListBody");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);

  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  desc_ = new QLabel(this);
  desc_->setObjectName("PartDesc");
  desc_->setMinimumWidth(170);
  desc_->setFrameShape(QFrame::Panel);
  desc_->setFrameShadow(QFrame::Sunken);
  top->addWidget(desc_);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("PartSlider");
  slider_->setFocusPolicy(Qt::StrongFocus);
  slider_->hide();
  GroupDragEdits(slider_, session_);
  top->addWidget(slider_);
  value_ = new ClickLabel(this);
  value_->setObjectName("PartValue");
  value_->setMinimumWidth(56);
  value_->setAlignment(Qt::AlignCenter);
  value_->setFrameShape(QFrame::Panel);
  value_->setFrameShadow(QFrame::Sunken);
  value_->setAccessibleName("Value");
  top->addWidget(value_);
  top->addStretch(1);
  edit_ = new QPushButton("Edit", this);
  edit_->setObjectName("PartEdit");
  edit_->setToolTip("Edit Patch in Part");
  edit_->setAutoDefault(false);
  top->addWidget(edit_);
  receive_ = new QPushButton("Receive", this);
  receive_->setObjectName("PartReceive");
  receive_->setToolTip("Receive Parts from XV");
  receive_->setAutoDefault(false);
  top->addWidget(receive_);
  layout->addLayout(top);

  model_ = new PartListModel(session_, this);
  grid_ = new QTableView(this);
  grid_->setObjectName("PartGrid");
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setAlternatingRowColors(true);
  grid_->setWordWrap(false);
  grid_->verticalHeader()->hide();
  // Every row is one text line plus 4 pixels high, and the Fixed resize mode keeps the user from
  // changing it.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setHighlightSections(true);
  // Column widths are counted in digit widths: 3 for the number and type columns, 13 for the name,
  // 15 for the category and 5 otherwise, plus 10 pixels. Example: with a 7-pixel digit the name
  // column is 13*7+10 = 101 pixels.
  const int digit = grid_->fontMetrics().horizontalAdvance("0");
  for (int c = 0; c < PartListModel::kColumns; ++c) {
    int chars = 5;
    if (c == PartListModel::kNumber || c == PartListModel::kType) chars = 3;
    if (c == PartListModel::kName) chars = 13;
    if (c == PartListModel::kCategory) chars = 15;
    grid_->setColumnWidth(c, chars * digit + 10);
  }
  layout->addWidget(grid_, 1);

  // currentChanged fires for keyboard moves as well as clicks, so arrow keys also change the
  // current part and retarget the slider.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { OnCellEntered(current); });
  // Double click and activation both open the program selector, but only for columns kBank through
  // kCategory; the range test assumes those columns are adjacent in PartListModel.
  connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.column() >= PartListModel::kBank && index.column() <= PartListModel::kCategory) {
      Q_EMIT OpenProgramSelector(index.row());
    }
  });
  connect(grid_, &QTableView::activated, this, [this](const QModelIndex& index) {
    if (index.column() >= PartListModel::kBank && index.column() <= PartListModel::kCategory) {
      Q_EMIT OpenProgramSelector(index.row());
    }
  });
  connect(slider_, &QSlider::valueChanged, this, &PartListWindow::OnSliderChanged);
  // The click is passed to CycleSliderValue only while a parameter cell shows the slider;
  // otherwise it does nothing.
  connect(value_, &ClickLabel::Clicked, this, [this] {
    if (slider_->isVisible()) CycleSliderValue(slider_);
  });
  connect(model_, &PartListModel::ParamChanged, this, &PartListWindow::OnParamChanged);
  connect(edit_, &QPushButton::clicked, this, [this] { EditPart(); });
  connect(receive_, &QPushButton::clicked, this, [this] { ReceiveParts(); });
}

QLabel* PartListWindow::ValueLabel() const { return value_; }

int PartListWindow::SelectedPart() const {
  const QModelIndex current = grid_->currentIndex();
  // -1 when the grid has no current cell.
  return current.isValid() ? current.row() : -1;
}

int PartListWindow::SelectedOffset() const {
  const QModelIndex current = grid_->currentIndex();
  // Also -1 whenever OffsetOfColumn gives a negative value for the current column.
  return current.isValid() ? PartListModel::OffsetOfColumn(current.column()) : -1;
}

void PartListWindow::SelectCell(int part, int column) {
  // Goes through the selection model, so OnCellEntered runs just as for a click whenever the
  // current cell actually changes.
  grid_->setCurrentIndex(model_->index(part, column));
}

void PartListWindow::Activate() {
  // FillAll runs while a SuppressSendScope on session_.edit is alive; OnSliderChanged ignores
  // changes whenever session_.edit.SuppressSend is set.
  SuppressSendScope fill(session_.edit);
  model_->FillAll();
}

void PartListWindow::ReceiveParts() {
  // Does nothing until SetCommands has supplied a command object.
  if (commands_) commands_->Receive("RAPR");
}

void PartListWindow::SetCommands(ProgramCommands* commands) {
  // Only the first non-null commands object is taken; later calls return at once.
  if (commands_ || !commands) return;
  commands_ = commands;
  const ClipboardSlot part{ProgramFamily::Performance, kBlockRepeat32};
  // Copy and Paste read session_.edit.CurrentPart when the menu item runs, not when the menu is
  // attached; the third callback asks the commands for the record name of the part slot.
  AttachEditMenu(this, {"&Copy Part", "&Paste Part",
                        [this, commands, part] { commands->CopyBlock(part, session_.edit.CurrentPart); },
                        [this, commands, part] { commands->PasteBlock(part, session_.edit.CurrentPart); },
                        [commands, part] { return commands->RecordName(part); }});
}

void PartListWindow::EditPart() {
  // The grid's current row wins; session_.edit.CurrentPart is used only when no cell is current.
  // Kind 3 is sent for a rhythm part, 2 otherwise.
  const int part = SelectedPart() >= 0 ? SelectedPart() : session_.edit.CurrentPart;
  Q_EMIT OpenNavigator(model_->IsRhythm(part) ? 3 : 2);
}

void PartListWindow::OnCellEntered(const QModelIndex& index) {
  if (!index.isValid()) return;
  const int part = index.row();
  // Every valid cell change sets the current part, even for columns without a parameter.
  session_.edit.CurrentPart = part;
  // Entering the type column also opens the part's navigator straight away.
  if (index.column() == PartListModel::kType) Q_EMIT OpenNavigator(model_->IsRhythm(part) ? 3 : 2);
  const int offset = PartListModel::OffsetOfColumn(index.column());
  // For a column with no parameter the slider is hidden and the description shows the 1-based,
  // two-digit part number with the part's name. Example: row 4 gives " 05: " followed by the name.
  if (offset < 0) {
    slider_->hide();
    desc_->setText(QString(" %1: %2").arg(part + 1, 2, 10, QChar('0')).arg(model_->Text(part, PartListModel::kName)));
    value_->setText(model_->Text(part, index.column()));
    return;
  }
  const ParamDef& def = PartDef(offset);
  desc_->setText(QString(" %1: %2").arg(part + 1, 2, 10, QChar('0')).arg(QString::fromStdString(def.label)));
  // following_ stays raised while range and value are set, so the valueChanged they cause is not
  // sent as an edit; setRange comes first so the value is not clamped to the previous parameter's
  // range.
  following_ = true;
  slider_->setRange(def.min, def.max);
  slider_->setValue(model_->Value(part, offset));
  following_ = false;
  slider_->setFixedWidth(SliderWidth(offset));
  DescribeControl(slider_, def);
  slider_->setAccessibleName(QString("Part %1 %2").arg(part + 1).arg(QString::fromStdString(def.label)));
  value_->setText(model_->Text(part, index.column()));
  slider_->show();
}

void PartListWindow::OnSliderChanged(int value) {
  // Changes made in code, changes during a suppressed fill, and changes with no part or offset
  // selected are dropped.
  if (following_ || session_.edit.SuppressSend) return;
  const int part = SelectedPart();
  const int offset = SelectedOffset();
  if (part < 0 || offset < 0) return;
  // The slider is passed as the source so OnParamChanged can recognise its own echo.
  SetParam(session_, {ParamGroup::PerformancePart, part, offset}, value, ChangeOrigin::User, slider_);
}

void PartListWindow::OnParamChanged(int part, int offset, int value, const QString& text, const void* source) {
  // Only changes to the selected cell matter; the value text is always refreshed.
  if (part != SelectedPart() || offset != SelectedOffset()) return;
  value_->setText(text);
  // When the slider made the change or the user is holding it, the slider is left alone, so a drag
  // is not fought by its own echoes; any other change moves it under following_ so it is not sent
  // back.
  if (source == slider_ || slider_->isSliderDown()) return;
  following_ = true;
  slider_->setValue(value);
  following_ = false;
}


}  // namespace brenmar
