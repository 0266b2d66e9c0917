#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include <QDialog>
#include <QString>

#include "core/files/data_files.h"
#include "core/editing/session.h"

class QCheckBox;

namespace brenmar {

// What the shared file dialog is asked for.
struct FileDialogRequest {
  QString title;        // "Load XV-5080 Single Patch File"
  QString filter;       // "Single Patch (*.xvt)"
  QString extension;    // "xvt"
  QString startPath;    // the kind's last path in this run
  bool save = false;    // save: asks before overwriting; load: existing files only
};

// Asks for a file name; empty when the user cancels. The program uses a QFileDialog; tests
// put their own here.
using FileChooser = std::function<QString(const FileDialogRequest&)>;
FileChooser StandardFileChooser(QWidget* parent);

// "Single Patch (*.xvt)|*.xvt|" -> "Single Patch (*.xvt)"
QString QtFilterFrom(const std::string& filter);

// Opening and saving XV data files: the last path of each kind for this run, the file
// dialog, and the MIDI input pause while it is open.
class DataFileService {
 public:
  DataFileService(Session& session, FileChooser chooser, std::function<void(bool paused)> pauseInput);

  void SetChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // Told of every file loaded or saved, for the recent files.
  std::function<void(const std::filesystem::path&)> onFileUsed;

  // Loads a data file of any kind (known by its length) or a .syx file: what the dialog, a
  // dropped file, the command line and the recent files all do. Every load ends with a status
  // line: the file loaded (and what a .syx file left out) or refused and why.
  LoadResult Load(const std::filesystem::path& path);

  // Asks for a file of the kind and loads it; "File not Loaded" when it cannot be used.
  void LoadWithDialog(FileKindId kind);
  // Asks for a name and writes the kind's slice.
  void SaveWithDialog(FileKindId kind);

  QString LastPath(FileKindId kind) const;

 private:
  QString Choose(FileKindId kind, bool save);

  Session& session_;
  FileChooser chooser_;
  std::function<void(bool)> pauseInput_;
  std::map<FileKindId, QString> lastPaths_;
};

// "Load  XV File" / "Save XV File": eight boxes, one ticked at a time, "OK" and "Cancel".
class DataFileDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Purpose { Load, Save };
  DataFileDialog(Purpose purpose, DataFileService& service, QWidget* parent = nullptr);

  FileKindId SelectedKind() const;
  static FileKindId KindOfBox(int box);

 private:
  void OnOk();

  Purpose purpose_;
  DataFileService& service_;
  std::array<QCheckBox*, 8> boxes_{};
};

}  // namespace brenmar
