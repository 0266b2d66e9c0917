#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

class QMessageBox;
class QProgressDialog;
class QWidget;

namespace brenmar {

class CollectionHost;
class CollectionImport;

// A folder import into the collection (File > Import Folder…, and the rebuild of a damaged
// database), one file for each turn of the event loop, so that the program stays usable: a
// progress window shows the file count and the file being read, and its STOP stops between two
// files. At the end the summary goes to the status line and a message says it, with the files
// that were not read and why among its details.
class FolderImport : public QObject {
  Q_OBJECT
 public:
  // `title`: the progress window's caption ("Import Folder").
  FolderImport(CollectionHost& host, std::vector<std::filesystem::path> paths, QString title, QWidget* window,
               std::function<void(const QString&)> showStatus, QObject* parent = nullptr);
  ~FolderImport() override;

  // Shows the progress window; the first file is read on the next turn of the event loop.
  // Nothing happens while the collection is off.
  void Start();
  // STOP: the file being read is finished, no other one is begun.
  void Stop();
  bool Running() const { return running_; }

  // The import itself (file count, files done, totals, files not read); null when the
  // collection was off at the start.
  const CollectionImport* Import() const { return import_.get(); }
  QProgressDialog* Progress() const;
  // The message shown at the end, until it is closed.
  QMessageBox* Result() const;
  // The text of that message's details: one line for each file not read.
  QString NotReadText() const;

 Q_SIGNALS:
  // A file has been read (or refused); `done` files of the import's count are behind.
  void Stepped(int done);
  void Finished(const QString& summary);

 private:
  void Next();
  void ShowProgress();
  void Finish();

  CollectionHost& host_;
  std::vector<std::filesystem::path> paths_;
  QString title_;
  QPointer<QWidget> window_;
  std::function<void(const QString&)> showStatus_;
  std::unique_ptr<CollectionImport> import_;
  QPointer<QProgressDialog> progress_;
  QPointer<QMessageBox> result_;
  bool running_ = false;
};

}  // namespace brenmar
