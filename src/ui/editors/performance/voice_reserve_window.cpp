#include "ui/editors/performance/voice_reserve_window.h"

#include <algorithm>
#include <numeric>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editing/performance_ops.h"
#include "core/editing/session.h"
#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

ParamKey ReserveKey(int part) { return ParamKey{ParamGroup::PerformanceCommon, 0, kVoiceReserveIndex + part}; }

// A grid whose rows are chosen with the arrows and the mouse only: a typed letter belongs to
// the computer-keyboard piano and must not jump to a row.
class ReserveGrid : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  void keyboardSearch(const QString&) override {}
};

}  // namespace

VoiceReserveWindow::VoiceReserveWindow(Session& session, QWidget* parent)
    : EditorBody(parent), session_(session) {
  setObjectName("VoiceReserveBody");
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* bar = new QHBoxLayout;
  desc_ = new QLabel(this);
  desc_->setObjectName("VoiceDesc");
  desc_->setMinimumWidth(desc_->fontMetrics().horizontalAdvance(" Voice Reserve 32 ") + 8);
  bar->addWidget(desc_);
  slider_ = new QSlider(Qt::Horizontal, this);
  slider_->setObjectName("VoiceSlider");
  slider_->setFocusPolicy(Qt::StrongFocus);
  slider_->setMinimumWidth(120);
  slider_->hide();  // until a row is chosen
  GroupDragEdits(slider_, session_);
  connect(slider_, &QSlider::valueChanged, this, &VoiceReserveWindow::OnSliderMoved);
  bar->addWidget(slider_, 1);
  valueLabel_ = new QLabel(this);
  valueLabel_->setObjectName("VoiceValue");
  valueLabel_->setFrameShape(QFrame::Panel);
  valueLabel_->setFrameShadow(QFrame::Sunken);
  valueLabel_->setAlignment(Qt::AlignCenter);
  valueLabel_->setMinimumWidth(valueLabel_->fontMetrics().horizontalAdvance("FULL") + 12);
  bar->addWidget(valueLabel_);
  layout->addLayout(bar);

  grid_ = new ReserveGrid(kParts, 2, this);
  grid_->setObjectName("VoiceGrid");
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setTabKeyNavigation(false);  // Tab goes on to the slider
  grid_->setAccessibleName("Voice reserves of the 32 parts");
  for (int part = 0; part < kParts; ++part) {
    const ParamDef& def = DefOf(ReserveKey(part));
    auto* caption = new QTableWidgetItem(" " + QString::fromStdString(def.label));
    caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    caption->setToolTip(QString::fromStdString(RangeText(def)));
    grid_->setItem(part, 0, caption);
    auto* value = new QTableWidgetItem;
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    value->setTextAlignment(Qt::AlignCenter);
    grid_->setItem(part, 1, value);
  }
  grid_->resizeColumnToContents(0);
  grid_->setColumnWidth(1, valueLabel_->minimumWidth());
  grid_->horizontalHeader()->setStretchLastSection(true);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { OnRowEntered(row); });
  layout->addWidget(grid_, 1);

  auto& hub = session_.hub;
  for (int part = 0; part < kParts; ++part) {
    watches_.emplace_back(hub, hub.Watch(ReserveKey(part), [this, part](const ParamUpdate& update) {
      ShowReserve(part, update);
    }));
  }
}

int VoiceReserveWindow::SelectedPart() const {
  const int row = grid_->currentRow();
  return row >= 0 && row < kParts ? row : -1;
}

void VoiceReserveWindow::Activate() {
  ShowPerformanceCommon(session_);
  ShowCaption();
}

void VoiceReserveWindow::ShowReserve(int part, const ParamUpdate& update) {
  // Kept from the hub rather than read from the image: a change is shown before it is stored.
  reserves_[static_cast<std::size_t>(part)] = update.value;
  grid_->item(part, 1)->setText(QString::fromStdString(update.text));
  ShowCaption();
  const int selected = SelectedPart();
  if (selected < 0) return;
  if (part == selected) valueLabel_->setText(QString::fromStdString(update.text));
  // Another part's change moves the maximum; this part's own moves the slider, unless the user
  // is the one moving it.
  if (part != selected || update.Moves(slider_)) FitSlider();
}

int VoiceReserveWindow::Rest() const {
  // A full part holds all 64 voices, so it counts 64 here as the instrument counts it.
  return kVoices - std::accumulate(reserves_.begin(), reserves_.end(), 0);
}

void VoiceReserveWindow::ShowCaption() { SetCaption(QString("Voice Reserve  - rest: %1").arg(Rest())); }

void VoiceReserveWindow::FitSlider() {
  const int part = SelectedPart();
  if (part < 0) return;
  const int own = reserves_[static_cast<std::size_t>(part)];
  // The slider reaches what the other parts leave: the row's own voices do not count against
  // it, or a part holding 30 of the last 34 free voices could never go up to 34. A value
  // already above that (the instrument may hold such a set) stays in reach, so that showing it
  // never changes it.
  const int others = kVoices - Rest() - own;
  const int maximum = std::max(std::min(kVoices - others, kVoices), own);
  following_ = true;
  slider_->setRange(0, std::max(maximum, 0));
  if (!slider_->isSliderDown()) slider_->setValue(own);
  following_ = false;
}

void VoiceReserveWindow::OnRowEntered(int row) {
  if (row < 0 || row >= kParts) return;
  const ParamDef& def = DefOf(ReserveKey(row));
  desc_->setText(" " + QString::fromStdString(def.label));
  DescribeControl(slider_, def);
  valueLabel_->setText(grid_->item(row, 1)->text());
  FitSlider();
  slider_->show();
}

void VoiceReserveWindow::OnSliderMoved(int value) {
  if (following_ || session_.edit.SuppressSend) return;
  const int part = SelectedPart();
  if (part < 0) return;
  SetParam(session_, ReserveKey(part), value, ChangeOrigin::User, slider_);
}

}  // namespace brenmar
