/*
 * Builds a table with one row per catalogue entry of the performance MIDI group and one column per
 * MIDI channel; each cell is a control from BuildParamRow bound to the session. Activate first
 * shows every channel from the image and then starts a request chain; the Receive button starts
 * the same chain. With a null chain, nothing is requested.
 */
#include "ui/editors/performance/midi_filter_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/performance_ops.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// The channel is the instance and `k` the parameter index within the channel's block.
ParamKey FilterKey(int channel, int k) { return ParamKey{ParamGroup::PerformanceMidi, channel, k}; }

QLabel* Heading(const QString& text, QWidget* parent, Qt::Alignment alignment) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  // Vertical centring is always added to the given horizontal alignment.
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

MidiFilterWindow::MidiFilterWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
  setObjectName("MidiFilterBody");
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(BuildTable());
  layout->addWidget(scroll, 1);

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  receive_ = new QPushButton("Receive", this);
  receive_->setObjectName("MidiFilterReceive");
  receive_->setToolTip("Receive Performance Midi Filters Setting from XV");
  receive_->setAutoDefault(false);
  connect(receive_, &QPushButton::clicked, this, &MidiFilterWindow::RequestFilters);
  bar->addWidget(receive_);
  layout->addLayout(bar);
}

QWidget* MidiFilterWindow::BuildTable() {
  auto* table = new QWidget;
  table->setObjectName("MidiFilterTable");
  auto* grid = new QGridLayout(table);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);

  // "Receive" spans both heading rows; "Midi Channel" spans all channel columns above their
  // numbers.
  grid->addWidget(Heading("Receive", table, Qt::AlignLeft), 0, 0, 2, 1);
  grid->addWidget(Heading("Midi Channel", table, Qt::AlignHCenter), 0, 1, 1, kChannels);
  for (int channel = 0; channel < kChannels; ++channel) {
    grid->addWidget(Heading(QString::number(channel + 1), table, Qt::AlignHCenter), 1, channel + 1);
  }

  // Built row by row, so that Tab walks the table in reading order.
  const auto catalogue = Catalogue(ParamGroup::PerformanceMidi);
  for (const ParamDef& def : catalogue) {
    // Rows follow the parameter index, after the two heading rows.
    const int row = 2 + def.index;
    // One caption per row, bound to channel 0's key, labels the row for every channel.
    auto* caption = new ParamCaption(FilterKey(0, def.index), table);
    caption->setText(QString::fromStdString(def.label).trimmed());
    caption->setObjectName(QString("MidiFilterl%1").arg(def.index));
    grid->addWidget(caption, row, 0);
    for (int channel = 0; channel < kChannels; ++channel) {
      const QString prefix = QString("Ch%1").arg(channel + 1);
      const ParamRow cell = BuildParamRow(table, session_, FilterKey(channel, def.index), prefix);
      delete cell.caption;  // the row's heading names it for all 16 channels
      // A switch picture is preferred over a value cell; a cell with neither is left empty in the
      // grid.
      QWidget* control = cell.picture ? static_cast<QWidget*>(cell.picture) : cell.value;
      if (!control) continue;
      const QString label = QString::fromStdString(def.label).trimmed();
      control->setToolTip(QString("MIDI channel %1 — %2").arg(channel + 1).arg(QString::fromStdString(RangeText(def))));
      control->setAccessibleName(QString("Channel %1 %2").arg(channel + 1).arg(label));
      // Keeps value cells from shrinking below a readable width.
      if (cell.value) cell.value->setMinimumWidth(34);
      grid->addWidget(control, row, channel + 1, Qt::AlignCenter);
    }
  }
  grid->setColumnStretch(kChannels + 1, 1);  // the table keeps to the left of a wide window
  // The stretch row after the last parameter row keeps the table at the top.
  grid->setRowStretch(2 + static_cast<int>(catalogue.size()), 1);
  return table;
}

void MidiFilterWindow::Activate() {
  // The image is shown first, so the window is filled before any reply arrives.
  for (int channel = 0; channel < kChannels; ++channel) ShowMidiFilters(session_, channel);
  RequestFilters();
}

void MidiFilterWindow::RequestFilters() {
  // The chain walks from channel 1's block through channel 16's and stops there.
  if (chain_) chain_->Start(ChainMode::OneUnit, BlockRef{Area::Performance, 0, kBlockRepeat16, 0});
}

}  // namespace brenmar
