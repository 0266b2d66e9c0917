/*
 * Runs a folder import into the collection one file per turn of the event loop. Start builds a
 * CollectionImport from the host's collection and the stored paths, opens a non-modal progress
 * window and queues Next. Each Next reads one file through Step, refreshes the progress and queues
 * itself again until Step returns false; Finish then reports the summary. Stop only passes the
 * request on to the import, and running_ keeps any Next still queued after Finish from stepping
 * again.
 */
#include "ui/librarians/folder_import.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "core/collection/collection.h"
#include "ui/files/file_names.h"
#include "ui/librarians/collection_feed.h"
#include "ui/librarians/collection_host.h"
#include "ui/widgets/message_box.h"

namespace brenmar {

// Only stores its arguments; nothing is read until Start.
FolderImport::FolderImport(CollectionHost& host, std::vector<std::filesystem::path> paths, QString title, QWidget* window,
                           std::function<void(const QString&)> showStatus, QObject* parent)
    : QObject(parent),
      host_(host),
      paths_(std::move(paths)),
      title_(std::move(title)),
      window_(window),
      showStatus_(std::move(showStatus)) {}

FolderImport::~FolderImport() {
  // The dialog's parent is the window, not this object, so it is deleted here to close it with the
  // import; the QPointer is already null if Finish's deleteLater has run.
  if (progress_) delete progress_.data();
}

QProgressDialog* FolderImport::Progress() const { return progress_.data(); }
QMessageBox* FolderImport::Result() const { return result_.data(); }

void FolderImport::Start() {
  Collection* collection = host_.collection();
  if (!collection) {
    if (showStatus_) showStatus_(title_ + ": the collection is off");
    return;
  }
  // The import holds the collection by reference, so that collection has to outlive this object
  // while the import runs.
  import_ = std::make_unique<CollectionImport>(*collection, std::move(paths_), CollectionFeed::Now());
  running_ = true;
  // With no window the dialog becomes a top-level window of its own.
  progress_ = new QProgressDialog(window_.data());
  progress_->setObjectName("ImportProgress");
  progress_->setWindowTitle(title_);
  // The program goes on while the files are read: nothing waits for the import.
  progress_->setWindowModality(Qt::NonModal);
  // Without these two the dialog would close or reset itself once the value reaches the maximum;
  // Finish takes it down instead.
  progress_->setAutoClose(false);
  progress_->setAutoReset(false);
  // Zero makes the dialog appear at once, not after Qt's default delay.
  progress_->setMinimumDuration(0);
  progress_->setMinimumWidth(420);
  auto* stop = new QPushButton("STOP", progress_);
  stop->setObjectName("ImportStop");
  progress_->setCancelButton(stop);
  // STOP, Escape and the close box all stop between two files.
  connect(progress_, &QProgressDialog::canceled, this, &FolderImport::Stop);
  // Count and label are filled before the first show, so the window never appears blank.
  ShowProgress();
  progress_->show();
  // A zero-delay timer lets Start return and the window paint before the first file is read.
  QTimer::singleShot(0, this, &FolderImport::Next);
}

void FolderImport::Stop() {
  if (import_) import_->Stop();
}

void FolderImport::ShowProgress() {
  if (!progress_ || !import_) return;
  const int count = import_->FileCount();
  const int done = import_->FilesDone();
  // The maximum is at least 1, so an empty import shows 0 of 1 rather than a 0-of-0 busy bar.
  progress_->setMaximum(std::max(1, count));
  progress_->setValue(std::min(done, std::max(1, count)));
  const std::filesystem::path* current = import_->Current();
  // With 5 files and 2 done the label reads "File 3 of 5"; once all 5 are done the min keeps it at
  // "File 5 of 5".
  QString text = QString("File %1 of %2").arg(std::min(done + 1, count)).arg(count);
  if (current) text += "\n" + ShownPath(current->filename());
  progress_->setLabelText(text);
}

void FolderImport::Next() {
  if (!running_ || !import_) return;
  const int before = import_->FilesDone();
  // The last file's step already answers that none is left.
  const bool more = import_->Step();
  // Progress, the host and Stepped follow only a step that moved FilesDone.
  if (import_->FilesDone() != before) {
    host_.noteChanged();
    ShowProgress();
    Q_EMIT Stepped(import_->FilesDone());
  }
  if (!more) return Finish();
  // Queued rather than looped, so events such as STOP are handled between two files.
  QTimer::singleShot(0, this, &FolderImport::Next);
}

QString FolderImport::NotReadText() const {
  QStringList lines;
  if (import_) {
    for (const CollectionImport::Failure& failure : import_->Failures()) {
      lines << ShownPath(failure.path) + ": " + QString::fromStdString(failure.reason);
    }
  }
  return lines.join("\n");
}

void FolderImport::Finish() {
  running_ = false;
  if (progress_) {
    progress_->hide();
    // deleteLater rather than delete: the QPointer clears itself once the deletion happens, which
    // the destructor relies on.
    progress_->deleteLater();
  }
  host_.noteChanged();
  // import_ is not null here, since Finish is reached only from Next after its check.
  const QString summary = QString::fromStdString(import_->Summary());
  if (showStatus_) showStatus_(title_ + ": " + summary);
  auto* box = new QMessageBox(QMessageBox::Information, kProgramTitle, summary, QMessageBox::Ok, window_.data());
  box->setObjectName("ImportResult");
  // The box deletes itself when closed, and Result() then returns null through its QPointer.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  if (!import_->Failures().empty()) {
    // One failure reads "One file was not read…", three read "3 files were not read…".
    box->setInformativeText(QString("%1 not read; the details say why.").arg(import_->Failures().size() == 1
                                                                                 ? QString("One file was")
                                                                                 : QString("%1 files were").arg(import_->Failures().size())));
    // The details are a scrolling text, however many files there are.
    box->setDetailedText(NotReadText());
  }
  result_ = box;
  box->show();
  Q_EMIT Finished(summary);
}

}  // namespace brenmar
