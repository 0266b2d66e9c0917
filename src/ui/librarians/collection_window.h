#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "core/collection/collection.h"
#include "core/files/library_files.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace brenmar {

class CollectionHost;
class CollectionModel;
class LibrarianServices;
class WindowHost;

// What the Collection window is handed: the program's open collection, the send path of the
// librarians (a sound to hear goes into the edited program as one undo step), and the way to
// the librarians and the Write dialog.
struct CollectionContext {
  CollectionHost* host = nullptr;
  LibrarianServices* services = nullptr;
  // "Add to Library": the records pasted into the current library of their librarian; the text
  // says what happened.
  std::function<QString(LibraryKind kind, const std::vector<Bytes>& records)> addToLibrary;
  // "Write to User Slot…": the Write dialog for the sound (it goes into the edited program
  // first; the dialog writes that).
  std::function<void(SoundKind kind, const Bytes& unit)> write;
  std::function<void(const QString&)> showStatus;  // the main window's result panel
};

// The Collection window "F_Collection": every sound the program has seen, searched and filtered,
// with the user's tags, note and favourites. Enter (or a double click) sends the sound into the
// edited program to hear it, as one undo step; the arrows only move. Rows drag into a
// librarian (added as records) or onto a user bank list (the Write dialog for that program).
class CollectionWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_Collection";
  // How long typing in the search box waits before the list follows.
  static constexpr int kSearchDelayMs = 250;

  explicit CollectionWindow(CollectionContext context, QWidget* parent = nullptr);
  ~CollectionWindow() override;

  // The list, the filters' choices and the detail pane again from the collection.
  void Reload();
  // The search box's text now, without waiting for the delay.
  void ApplySearch();

  // The commands, as the buttons, the context menu and the keys run them, on the current row.
  void HearCurrent();
  void AddToLibrary();
  void WriteToUser();
  void ToggleFavourite();
  void AddTag(const QString& tag);
  void RemoveTag(const QString& tag);
  void SaveNote();

  CollectionModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QLineEdit* SearchBox() const { return search_; }
  QComboBox* KindFilter() const { return kindFilter_; }
  QComboBox* CategoryFilter() const { return categoryFilter_; }
  QComboBox* TagFilter() const { return tagFilter_; }
  QComboBox* BoardFilter() const { return boardFilter_; }
  QCheckBox* FavouritesOnly() const { return favouritesOnly_; }
  QCheckBox* DuplicatesOnly() const { return duplicatesOnly_; }
  QLineEdit* TagBox() const { return tagBox_; }
  QPlainTextEdit* NoteBox() const { return note_; }
  QLabel* CountLine() const { return count_; }
  QLabel* StatusLine() const { return status_; }
  QAction* Action(const QString& text) const;
  // The selected sound, if any.
  std::optional<std::int64_t> CurrentId() const;
  // Makes `row` the current row, as a click does.
  void SelectRow(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildFilters();
  QWidget* BuildDetails();
  void BuildActions();
  void FillFilters();
  void ApplyFilters();
  void ShowCount();
  void ShowDetails();
  void UpdateActions();
  void Edited(std::int64_t id, const std::string& error, const QString& done);
  std::optional<SoundUnit> CurrentSound(QString* why) const;
  Collection* Db() const;
  void Say(const QString& text);

  CollectionContext context_;
  CollectionModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTimer* searchTimer_ = nullptr;
  QComboBox* kindFilter_ = nullptr;
  QComboBox* categoryFilter_ = nullptr;
  QComboBox* tagFilter_ = nullptr;
  QComboBox* boardFilter_ = nullptr;
  QCheckBox* favouritesOnly_ = nullptr;
  QCheckBox* duplicatesOnly_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* facts_ = nullptr;
  QListWidget* places_ = nullptr;
  QCheckBox* favourite_ = nullptr;
  QLineEdit* tagBox_ = nullptr;
  QPushButton* addTag_ = nullptr;
  QPushButton* removeTag_ = nullptr;
  QPlainTextEdit* note_ = nullptr;
  QPushButton* saveNote_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<QAction*> actions_;
  std::vector<QPushButton*> soundButtons_;
  bool filling_ = false;
  bool editing_ = false;  // our own edit made the host report a change
};

// Sends a sound into the edited program the way the librarians send (one undo step); false
// with *why when it cannot be heard from here.
bool HearSound(LibrarianServices& services, SoundKind kind, ByteView unit, std::string* why);

// "Write to User Slot…": the sound into the edited program, then, once it is there, the Write
// dialog of the program with user location `location` chosen (-1: none). Only performances,
// patches and rhythm sets; false with *why otherwise or when it could not be sent. `late` is
// told when the sound has not arrived in time and the dialog does not open.
bool WriteSound(LibrarianServices& services, WindowHost& host, SoundKind kind, const Bytes& unit, int location,
                std::string* why,
                std::function<void(const std::string&)> late = {});

// Defines the Collection window with `host`; it shows the collection `collections` holds.
void RegisterCollectionWindow(WindowHost& host, CollectionContext context);

}  // namespace brenmar
