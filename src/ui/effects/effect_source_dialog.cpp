/*
 * Shows a modal list of effect sources for one performance common parameter and writes the clicked
 * row as that parameter's value. The constructor fills a two-column grid from the source menu
 * table. It then subscribes to the hub for that parameter and marks the value currently held in
 * the performance image. ShowValue moves the selection, and the following_ flag keeps that move
 * from being taken as a user choice.
 */
#include "ui/effects/effect_source_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"
#include "core/memory/images.h"

namespace brenmar {

namespace {

constexpr int kRows = 33;  // PERFORM and the 32 parts

}  // namespace

QString EffectSourceDialog::CaptionFor(int kind) {
  // Kinds kEffectSourceIndex..+2 are the three MFX entries, numbered from 1: kEffectSourceIndex+1
  // gives "Select MFX 2 Source". +3 is chorus, and any other kind gets the reverb caption.
  if (kind >= kEffectSourceIndex && kind < kEffectSourceIndex + 3) {
    return QString("Select MFX %1 Source").arg(kind - kEffectSourceIndex + 1);
  }
  return kind == kEffectSourceIndex + 3 ? "Select Chorus Source" : "Select Reverb Source";
}

EffectSourceDialog::EffectSourceDialog(Session& session, int kind, QWidget* parent)
    : QDialog(parent), session_(session), kind_(kind) {
  setObjectName(kName);
  setWindowTitle(CaptionFor(kind));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableWidget(kRows, 2, this);
  grid_->setObjectName("PFGrid");
  grid_->setAccessibleName(CaptionFor(kind));
  // FindParam's result is dereferenced directly, so `kind` has to name a performance common
  // parameter.
  grid_->setToolTip(QString::fromStdString(RangeText(*FindParam(ParamGroup::PerformanceCommon, kind))));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int r = 0; r < kRows; ++r) {
    auto* item = new QTableWidgetItem(QString::fromStdString(TableText(ValueTable::EffectSourceMenu, r)));
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->setItem(r, 0, item);
    auto* blank = new QTableWidgetItem;
    grid_->setItem(r, 1, blank);
  }
  grid_->resizeColumnToContents(0);
  // Column 0 gets 16 pixels of padding, and column 1 stays blank at three times that width. The
  // minimum width is therefore four column-0 widths plus both frames and 24 pixels; with a
  // 100-pixel padded column 0 and a 1-pixel frame, that is 426.
  grid_->setColumnWidth(0, grid_->columnWidth(0) + 16);
  grid_->setColumnWidth(1, grid_->columnWidth(0) * 3);
  grid_->setMinimumWidth(grid_->columnWidth(0) * 4 + 2 * grid_->frameWidth() + 24);
  grid_->setMinimumHeight(grid_->rowHeight(0) * 12);
  // A click, or Enter on the row the arrows reached, chooses.
  auto choose = [this](int row) {
    // following_ is only true while ShowValue moves the selection, so selections made by the code
    // send nothing. The chosen row index is the stored value.
    if (following_ || row < 0) return;
    SetParam(session_, {ParamGroup::PerformanceCommon, 0, kind_}, row, ChangeOrigin::User, this);
  };
  connect(grid_, &QTableWidget::cellClicked, this, [choose](int row, int) { choose(row); });
  connect(grid_, &QTableWidget::cellActivated, this, [choose](int row, int) { choose(row); });
  layout->addWidget(grid_, 1);
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("SSDone");
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);

  // The handle lives in the dialog, so the subscription ends with it. Every update, whatever its
  // origin, moves the selection.
  watch_ = WatchHandle(session_.hub, session_.hub.Watch({ParamGroup::PerformanceCommon, 0, kind_},
                                                        [this](const ParamUpdate& update) { ShowValue(update.value); }));
  // The value in force is marked when the dialog opens.
  const Bytes value = GetBlockBytes(session_.images, BlockRef{Area::Performance, 0, kBlockCommon, 0}, kind_, 1);
  if (!value.empty()) ShowValue(value[0]);
  // Fixed to the size hint only after the grid's column widths and minimum size are set, so the
  // dialog cannot be resized.
  setFixedSize(sizeHint());
}

void EffectSourceDialog::ShowValue(int value) {
  following_ = true;
  // A value outside 0..32 leaves the previous selection where it was.
  if (value >= 0 && value < kRows) {
    grid_->setCurrentCell(value, 0);
    grid_->scrollToItem(grid_->item(value, 0));
  }
  following_ = false;
}


}  // namespace brenmar
