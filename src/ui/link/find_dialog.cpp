/*
 * Runs an InstrumentSearch in a modal dialog and lists each input/output pair that answers as a
 * table row, in the order found. The search's three handlers drive the dialog: progress moves the
 * bar and the status line, each find is appended to found_ and to the table at the same position,
 * and done turns STOP into Close and sums up. Start clears the earlier results before asking
 * again. Use hands the selected pair to the callback after stopping the search and closing; reject
 * and the destructor also stop the search.
 */
#include "ui/link/find_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brenmar {

FindDialog::FindDialog(MidiPortProvider& provider, Scheduler& scheduler,
                       std::function<void(const FoundInstrument&)> onChosen, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      search_(provider, scheduler),
      onChosen_(std::move(onChosen)) {
  setObjectName("FindInstrument");
  setWindowTitle("Find the XV-5080");
  setModal(true);

  table_ = new QTableWidget(0, 3, this);
  table_->setObjectName("FoundPairs");
  table_->setHorizontalHeaderLabels({"In", "Out", "Device ID"});
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  table_->setMinimumHeight(120);

  bar_ = new QProgressBar(this);
  bar_->setObjectName("FindProgress");
  bar_->setFormat("%v / %m outputs");
  status_ = new QLabel(this);
  status_->setObjectName("FindStatus");
  status_->setWordWrap(true);

  use_ = new QPushButton("Use", this);
  use_->setObjectName("UseFound");
  use_->setToolTip("Enable the chosen pair as the instrument's ports");
  use_->setEnabled(false);
  stop_ = new QPushButton("STOP", this);
  stop_->setObjectName("StopFind");
  // With auto-default off, Enter pressed in the dialog does not trigger either button.
  for (QPushButton* button : {use_, stop_}) button->setAutoDefault(false);
  connect(use_, &QPushButton::clicked, this, &FindDialog::Use);
  // The same button stops a running search and, once the search has finished, closes the dialog.
  connect(stop_, &QPushButton::clicked, this, [this] {
    if (search_.Running()) {
      search_.Stop();
    } else {
      reject();
    }
  });
  connect(table_, &QTableWidget::itemSelectionChanged, this,
          [this] { use_->setEnabled(!table_->selectedItems().isEmpty()); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { Use(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(use_);
  buttons->addStretch();
  buttons->addWidget(stop_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("The identity request goes out on one MIDI output at a time; every input "
                               "that answers is paired with it.", this));
  layout->addWidget(table_);
  layout->addWidget(bar_);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  resize(520, 280);

  search_.SetProgressHandler([this](const InstrumentSearch::Progress& progress) {
    // The maximum is kept at least 1, so a search with no outputs to ask shows an empty bar
    // instead of Qt's busy indicator, which a maximum of 0 would give.
    bar_->setMaximum(static_cast<int>(std::max<std::size_t>(progress.total, 1)));
    bar_->setValue(static_cast<int>(progress.asked));
    if (!progress.current.empty()) status_->setText("Asking " + QString::fromStdString(progress.current));
  });
  search_.SetFoundHandler([this](const FoundInstrument& found) {
    found_.push_back(found);
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(found.input)));
    table_->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(found.output)));
    // The device ID is shown counted from 1: a found deviceId of 0 appears as 1, 16 as 17.
    table_->setItem(row, 2, new QTableWidgetItem(QString::number(found.deviceId + 1)));
    // The first answer is selected at once, and the selection signal then enables Use.
    if (row == 0) table_->selectRow(0);
  });
  search_.SetDoneHandler([this](const InstrumentSearch::Result& result) { OnDone(result); });
}

FindDialog::~FindDialog() {
  // The done handler is cleared first, so stopping the search here cannot call OnDone on a dialog
  // that is being destroyed.
  search_.SetDoneHandler(nullptr);
  search_.Stop();
}

void FindDialog::Start() {
  // A second Start while a search runs is ignored, which keeps the table and found_ in step.
  if (search_.Running()) return;
  found_.clear();
  table_->setRowCount(0);
  use_->setEnabled(false);
  stop_->setText("STOP");
  status_->clear();
  show();
  raise();
  search_.Start();
}

void FindDialog::OnDone(const InstrumentSearch::Result& result) {
  stop_->setText("Close");
  QString text;
  const auto count = static_cast<int>(result.found.size());
  if (result.stopped) text = "Stopped. ";
  if (count == 0) {
    text += "No instrument answered.";
  } else {
    // For example, two finds give "2 instruments answered: choose one and press Use.", and one
    // find gives "1 instrument answered: …".
    text += QString("%1 %2 answered: choose one and press Use.").arg(count).arg(count == 1 ? "instrument" : "instruments");
  }
  // Each problem the search reported goes on its own line under the summary.
  for (const std::string& problem : result.problems) text += "\n" + QString::fromStdString(problem);
  status_->setText(text);
}

void FindDialog::Use() {
  const int row = table_->currentRow();
  // Rows were appended in the same order as found_, so the row number indexes found_ directly; -1
  // means no current row.
  if (row < 0 || row >= static_cast<int>(found_.size())) return;
  const FoundInstrument chosen = found_[static_cast<std::size_t>(row)];
  // The search is stopped and the dialog accepted before the callback, so the search has let go of
  // its ports when the caller opens the chosen pair.
  search_.Stop();
  accept();
  if (onChosen_) onChosen_(chosen);
}

void FindDialog::reject() {
  // Escape or the window's close button stop the search as STOP does.
  search_.Stop();
  QDialog::reject();
}

}  // namespace brenmar
