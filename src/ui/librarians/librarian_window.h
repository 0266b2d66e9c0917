#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "core/librarian/library_set.h"
#include "ui/files/data_file_dialogs.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QTableView;
class QTableWidget;

namespace brenmar {

class LibrarianServices;
class RecordTableModel;

// What a librarian window is handed: its libraries (which outlive it), the program's services,
// how it asks for file names, and where its results go.
struct LibrarianContext {
  LibrarySet* set = nullptr;
  LibrarianServices* services = nullptr;
  FileChooser chooser;                             // the load and save dialogs
  std::function<void(bool paused)> pauseInput;     // MIDI input waits while a dialog is open
  std::function<void(const QString&)> showStatus;  // the main window's result panel
  std::function<void()> addCurrent;                // "&Add Current …" (fetches, then pastes)
  std::function<void(const std::filesystem::path&)> fileUsed;  // a library file loaded or saved
};

// A librarian: the list of open libraries on top, a splitter, the filter box and the record
// grid of the current library, and a status line with the selected library's full path. Its
// own menu bar holds "&File" and "&Edit"; their shortcuts work while the window has the focus
// and win over the main window's there. Files dropped on it are added as libraries when they
// are whole records of its kind.
class LibrarianWindow : public QWidget {
  Q_OBJECT
 public:
  explicit LibrarianWindow(LibrarianContext context, QWidget* parent = nullptr);
  ~LibrarianWindow() override;

  LibraryKind Kind() const { return set_.Kind(); }
  LibrarySet& Set() { return set_; }

  // The File and Edit commands, as the menus run them. Each does nothing while the rename box
  // is open.
  void NewLibrary();
  void LoadWithDialog();
  void SaveWithDialog();
  void RemoveLibrary();
  void CopyRecords();
  void PasteRecords();
  void CutRecords();
  void DeleteRecords();
  // Pastes records where Paste would (the arrival of "&Add Current …").
  void PasteIncoming(const std::vector<Bytes>& records);

  // Adds library files as a drop does: each must be whole records of the kind. Returns how
  // many were added; the status line says what happened to each.
  int AddFiles(const std::vector<std::filesystem::path>& paths);
  // Selects a row of the library list as a click does.
  void SelectLibrary(int row);
  // The list and the grid from the libraries again (after a change made outside the window).
  void Refresh();
  void ShowStatus(const QString& text);

  // Opens the rename box over the name of a grid row, as a double click does.
  void BeginRename(int row);
  bool Renaming() const;

  QMenuBar* MenuBar() const { return menuBar_; }
  QMenu* FileMenu() const { return fileMenu_; }
  QMenu* EditMenu() const { return editMenu_; }
  QAction* Action(const QString& text) const;
  QTableWidget* LibraryGrid() const { return libraries_; }
  QTableView* RecordGrid() const { return records_; }
  RecordTableModel* Records() const { return model_; }
  QLineEdit* FilterBox() const { return filter_; }
  QLineEdit* RenameBox() const { return renameBox_; }
  QLabel* StatusLine() const { return status_; }
  // The send pop-up of a record row (null for the MFX librarian, whose picture sends at once).
  QMenu* SendMenuFor(int row);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildRecordPane();
  void UpdateActions();
  void FillLibraryList();
  // The record grid again, keeping the records chosen before where they are still shown.
  void FillRecords(const std::vector<int>& select, int current);
  std::vector<int> SelectedRecords() const;
  int CurrentRecord() const;
  void SelectRecords(const std::vector<int>& records, int current);
  void OnRecordClicked(const QModelIndex& index);
  void SendRecord(int row, const QPoint& where);
  void EndRename(bool commit);
  void ShowLibraryPath();
  bool Busy() const;
  void Say(const QString& text);

  LibrarySet& set_;
  LibrarianServices& services_;
  LibrarianContext context_;
  QMenuBar* menuBar_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* sendMenu_ = nullptr;
  QAction* saveAction_ = nullptr;
  QAction* removeAction_ = nullptr;
  QAction* copyAction_ = nullptr;
  QAction* pasteAction_ = nullptr;
  QAction* cutAction_ = nullptr;
  QAction* deleteAction_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTableWidget* libraries_ = nullptr;
  QTableView* records_ = nullptr;
  RecordTableModel* model_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLineEdit* renameBox_ = nullptr;
  int renameRecord_ = -1;
  bool ending_ = false;
  QLabel* status_ = nullptr;
  QString lastFolder_;
};

// The captions of a librarian's commands and dialogs.
struct LibrarianTexts {
  QString kindName;       // "Patch", "Rhythm Tone", "MFX"
  QString addCurrent;     // "&Add Current Patch"; empty for the MFX librarian
  QString loadTitle;      // "Load XV-5080 Patch  Librarian File"
  QString saveTitle;      // "Save XV-5080 Patch File"
  QString filter;         // "Patch Library (*.xpl)"
};
LibrarianTexts TextsOf(LibraryKind kind);

}  // namespace brenmar
