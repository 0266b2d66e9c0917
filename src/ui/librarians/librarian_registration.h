#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>

#include "core/librarian/library_set.h"
#include "ui/files/data_file_dialogs.h"

namespace brenmar {

class LibrarianServices;
class LibrarianWindow;
class WindowHost;

// The three librarians of the program ("Lib_Ptch", "Lib_Rhy", "Lib_FX"): their libraries, which
// live until the program ends, and their windows, made on first use and only hidden when
// closed. A librarian reads its list file when its window is first made (or at start when a run
// that ended without saving left recovery copies of it); the program writes the list files when
// it ends.
class Librarians : public QObject {
  Q_OBJECT
 public:
  Librarians(WindowHost& host, LibrarianServices& services, std::filesystem::path dataFolder, QObject* parent = nullptr);
  ~Librarians() override;

  static QString WindowName(LibraryKind kind);
  // The librarian a file belongs to by its extension (.xpl, .xrl, .mfx, any case).
  static std::optional<LibraryKind> KindOfFile(const std::filesystem::path& path);

  // A librarian's libraries, its list file read on first use ("&New" when it names none).
  LibrarySet& Set(LibraryKind kind);
  // The window, null until it was first shown.
  LibrarianWindow* Window(LibraryKind kind) const;
  LibrarianWindow* Show(LibraryKind kind);

  // The names of the libraries with unsaved changes, for the question at exit.
  std::vector<std::string> ChangedLibraries() const;
  // Saves each changed library to its file; a new library asks for a file name. Returns one
  // line for each library that was not saved (no name chosen, a write that failed).
  std::vector<std::string> SaveChanged();
  // Forgets the unsaved changes (the user chose so) and their recovery copies.
  void DiscardChanges();
  // The list files of the librarians that were used. Empty on success, else the reasons.
  std::string WriteListFiles();
  // Copies of the changed libraries into the data folder, for a run ended without questions.
  std::string WriteRecoveryCopies();

  // Opens a library file in the librarian of its extension and shows it; false when it is no
  // library file or it could not be used (the status line says why).
  bool OpenFile(const std::filesystem::path& path);
  // A record the instrument sent for "&Add Current …": it becomes the clipboard and is pasted
  // into the current library.
  void TakeFetched(LibraryKind kind, const Bytes& record);
  // Records from elsewhere (the collection's "Add to Library") pasted into the current library
  // as Paste would; says what was added.
  QString AddRecords(LibraryKind kind, const std::vector<Bytes>& records);
  // "&Add Current …": asks the services for the record; the answer comes to TakeFetched.
  void AddCurrent(LibraryKind kind);

  // A librarian window's contents, made when it is first shown.
  LibrarianWindow* MakeWindow(LibraryKind kind);

  // The load and save dialogs (tests put their own here).
  void SetChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // Where results go (the main window's result panel).
  std::function<void(const QString&)> showStatus;
  // Told of every library file loaded or saved (the collection keeps what they hold).
  std::function<void(const std::filesystem::path&)> onFileUsed;

 private:
  void Say(const QString& text);

  WindowHost& host_;
  LibrarianServices& services_;
  std::filesystem::path dataFolder_;
  FileChooser chooser_;
  std::array<std::unique_ptr<LibrarySet>, 3> sets_;
  std::array<QPointer<LibrarianWindow>, 3> windows_;
  std::array<QString, 3> recovered_;
};

// Defines the three librarian windows with `host` and returns what the shell keeps of them (owned
// by the host's widget). Libraries left unsaved by a run that was ended without questions come
// back now, marked changed.
Librarians* RegisterLibrarianWindows(WindowHost& host, LibrarianServices& services,
                                     const std::filesystem::path& dataFolder,
                                     std::function<void(const QString&)> showStatus = {});

}  // namespace brenmar
