/*
 * Builds the expansion board setup dialog: eight slot lists in two columns of four, a sample name
 * list with a Load button, and an Exit button. Picking a board calls Choose, which stores the
 * result of ChooseBoard into the matching settings slot. Load pauses input around the file
 * chooser, passes the chosen path to ChooseSampleNameFile, and refills the list from the session's
 * sample names. Exit (through accept) and reject both end in done, which rebuilds the expansion
 * tables from the data folder and settings and then emits BanksRebuilt.
 */
#include "ui/banks/expansion_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/banks/bank_names.h"
#include "core/banks/expansion.h"
#include "core/editing/session.h"
#include "ui/files/file_names.h"
#include "ui/widgets/message_box.h"

namespace brenmar {

ExpansionBoardsDialog::ExpansionBoardsDialog(Session& session, Settings& settings, std::filesystem::path dataFolder,
                                             FileChooser chooser, std::function<void(bool)> pauseInput,
                                             QWidget* parent)
    : QDialog(parent),
      session_(session),
      settings_(settings),
      dataFolder_(std::move(dataFolder)),
      chooser_(std::move(chooser)),
      pauseInput_(std::move(pauseInput)) {
  setObjectName("ExpansionBoards");
  setWindowTitle(kTitle);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* boards = new QHBoxLayout;
  // SRX slots on the left, SR-JV80 slots on the right.
  for (int column = 0; column < 2; ++column) {
    auto* grid = new QGridLayout;
    for (int row = 0; row < 4; ++row) {
      // Column 0 gives slots 0 to 3 and column 1 gives slots 4 to 7; for example, column 1, row 2
      // is slot 6.
      const int slot = column * 4 + row;
      auto* caption = new QLabel(QString::fromStdString(SlotCaption(slot)), this);
      auto* list = new QComboBox(this);
      list->setObjectName(QString("Slot%1").arg(slot));
      for (const std::string& item : BoardChoices(slot)) list->addItem(QString::fromStdString(item));
      // Opening shows the stored board; a number the list does not have shows "-None-".
      const int stored = settings_.slots[static_cast<std::size_t>(slot)].board;
      list->setCurrentIndex(stored >= 0 && stored < list->count() ? stored : 0);
      // Qt emits activated only for a user's choice, so the setCurrentIndex call above does not
      // rewrite the stored setting when the dialog opens.
      connect(list, &QComboBox::activated, this, [this, slot](int index) { Choose(slot, index); });
      caption->setBuddy(list);
      grid->addWidget(caption, row, 0);
      grid->addWidget(list, row, 1);
      // Kept so SlotList can hand out each slot's list by number.
      slots_[static_cast<std::size_t>(slot)] = list;
    }
    boards->addLayout(grid);
  }
  layout->addLayout(boards);

  auto* sampleBox = new QGroupBox("Sample List", this);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  samples_ = new QListWidget(sampleBox);
  samples_->setObjectName("SampleList");
  sampleLayout->addWidget(samples_);
  load_ = new QPushButton("Load", sampleBox);
  load_->setObjectName("Load");
  // Without autoDefault, pressing Enter in the dialog does not trigger Load or Exit.
  load_->setAutoDefault(false);
  connect(load_, &QPushButton::clicked, this, &ExpansionBoardsDialog::LoadSampleFile);
  sampleLayout->addWidget(load_, 0, Qt::AlignLeft);
  layout->addWidget(sampleBox, 1);

  exit_ = new QPushButton("Exit", this);
  exit_->setObjectName("Exit");
  exit_->setAutoDefault(false);
  connect(exit_, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(exit_, 0, Qt::AlignRight);

  // Lists whatever sample names the session already holds before any Load.
  FillSamples();
  resize(460, 420);
}

void ExpansionBoardsDialog::FillSamples() {
  // Cleared first, so a reload replaces the entries instead of appending to them.
  samples_->clear();
  for (const std::string& entry : SampleListEntries(session_.banks.SampleNames())) {
    samples_->addItem(QString::fromStdString(entry));
  }
}

void ExpansionBoardsDialog::Choose(int slot, int board) {
  const auto setting = ChooseBoard(slot, board);
  // An empty result leaves the slot's stored setting as it was.
  if (!setting) return;
  settings_.slots[static_cast<std::size_t>(slot)] = *setting;
}

void ExpansionBoardsDialog::LoadSampleFile() {
  FileDialogRequest request;
  request.title = "Load XV-5080 Sample Name File";
  request.filter = "Sample Names (*.txt);;All Files (*.*)";
  request.extension = "txt";
  request.startPath = ShownPath(settings_.sampleNameFile);
  request.save = false;
  // Replies arriving meanwhile wait in the input queue and are handled after the dialog.
  if (pauseInput_) pauseInput_(true);
  // Without a chooser the result is empty, which counts as a cancel below.
  const QString chosen = chooser_ ? chooser_(request) : QString();
  // Input resumes whatever the outcome, including a cancelled chooser.
  if (pauseInput_) pauseInput_(false);
  if (chosen.isEmpty()) return;
  // An empty problem text means the file was taken; otherwise the text goes to both the status
  // line and a message box, and the list stays unchanged.
  const std::string problem = ChooseSampleNameFile(settings_, session_.banks, PathFromQt(chosen));
  if (!problem.empty()) {
    session_.hub.ShowStatus(problem);
    ShowMessage(QString::fromStdString(problem));
    return;
  }
  session_.hub.ShowStatus(ShownPath(PathFromQt(chosen)).toStdString() + " Loaded. (" +
                          std::to_string(session_.banks.SampleNames().size()) + " sample names)");
  FillSamples();
}

void ExpansionBoardsDialog::done(int result) {
  // Runs on every close, accept or reject; a rebuild problem shows only in the status line, and
  // BanksRebuilt is still emitted before the dialog closes.
  const std::string problem = session_.banks.RebuildExpansion(dataFolder_, settings_);
  if (!problem.empty()) session_.hub.ShowStatus(problem);
  Q_EMIT BanksRebuilt();
  QDialog::done(result);
}

}  // namespace brenmar
