/*
 * Keeps the three librarians' library sets and windows for the life of the program and ties them
 * to the window host and the services. Set makes a kind's set on first use, reading its list file
 * and any recovery copies. The host makes each window through MakeWindow, which gives it a context
 * of callbacks leading back into this object. At exit ChangedLibraries, SaveChanged or
 * DiscardChanges, WriteListFiles and WriteRecoveryCopies work only on the sets already made.
 * RegisterLibrarianWindows defines the windows and makes the sets at once for kinds that have
 * pending recovery copies.
 */
#include "ui/librarians/librarian_registration.h"

#include <QMdiSubWindow>

#include <algorithm>
#include <cctype>

#include "core/librarian/library_recovery.h"
#include "ui/files/file_names.h"
#include "ui/librarians/librarian_services.h"
#include "ui/librarians/librarian_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

// The kind's value is used directly as the index into sets_, windows_ and recovered_, which hold
// three entries each.
std::size_t At(LibraryKind kind) { return static_cast<std::size_t>(kind); }

QString Shown(std::string_view text) {
  // Converts the program's std::string texts with the local 8-bit codec.
  return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

Librarians::Librarians(WindowHost& host, LibrarianServices& services, std::filesystem::path dataFolder, QObject* parent)
    : QObject(parent), host_(host), services_(services), dataFolder_(std::move(dataFolder)),
      chooser_(StandardFileChooser(host.Widget())) {}

Librarians::~Librarians() = default;

QString Librarians::WindowName(LibraryKind kind) {
  switch (kind) {
    case LibraryKind::Patch: return "Lib_Ptch";
    case LibraryKind::RhythmTone: return "Lib_Rhy";
    case LibraryKind::Mfx: return "Lib_FX";
  }
  // Reached only for a value outside the three kinds.
  return {};
}

std::optional<LibraryKind> Librarians::KindOfFile(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // The extension is lowered byte by byte, so ".XPL" matches too; only ASCII letters change, and a
  // file with no extension or an unknown one gives nullopt.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const LibraryKind kind : kAllLibraryKinds) {
    if (extension == "." + std::string(FormatOf(kind).extension)) return kind;
  }
  return std::nullopt;
}

LibrarySet& Librarians::Set(LibraryKind kind) {
  std::unique_ptr<LibrarySet>& set = sets_[At(kind)];
  // The set is made once; later calls return it untouched.
  if (set) return *set;
  set = std::make_unique<LibrarySet>(kind);
  const LibraryListRead list = ReadLibraryList(dataFolder_, kind);
  // A warning goes to the status line but does not stop the set from being built.
  if (!list.warning.empty()) Say(Shown(list.warning));
  // Order matters: list paths first, then the recovered libraries, then the selection, and a blank
  // New only when nothing came in.
  set->AddListPaths(list.paths);
  const RecoveryRead recovery = PendingRecovery(dataFolder_, kind);
  if (!recovery.warning.empty()) Say("Recovery copies not read: " + Shown(recovery.warning).trimmed());
  for (const RecoveredLibrary& library : recovery.libraries) set->AddRecovered(library.path, library.records);
  if (!recovery.libraries.empty()) {
    QStringList names;
    // The names come from Changed(), so the note covers every library marked changed at this
    // point.
    for (const Library* library : set->Changed()) names << Shown(library->name);
    // Kept until the window exists, since the set is usually built before its window.
    recovered_[At(kind)] = QString("Recovered from the last run, not saved yet: %1").arg(names.join(", "));
    // The first recovered library is shown when the window opens.
    const auto& libraries = set->Libraries();
    const auto first = std::find_if(libraries.begin(), libraries.end(), [](const Library& l) { return l.changed; });
    // Selects the first library marked changed, by its position in Libraries().
    set->Select(static_cast<int>(first - libraries.begin()));
  }
  // An empty set gets one new library, so the window always has a library to show.
  if (set->RowCount() == 0) set->New();
  return *set;
}

LibrarianWindow* Librarians::Window(LibraryKind kind) const { return windows_[At(kind)].data(); }

LibrarianWindow* Librarians::Show(LibraryKind kind) {
  host_.Windows().Show(WindowName(kind));
  return Window(kind);
}

LibrarianWindow* Librarians::MakeWindow(LibraryKind kind) {
  LibrarianContext context;
  context.set = &Set(kind);
  context.services = &services_;
  // The chooser, showStatus and onFileUsed are read when each callback runs, so a chooser set by
  // SetChooser after the window was made still applies.
  context.chooser = [this](const FileDialogRequest& request) { return chooser_ ? chooser_(request) : QString(); };
  context.pauseInput = [this](bool paused) { host_.PauseInput(paused); };
  context.showStatus = [this](const QString& text) {
    if (showStatus) showStatus(text);
  };
  context.addCurrent = [this, kind] { AddCurrent(kind); };
  context.fileUsed = [this](const std::filesystem::path& path) {
    if (onFileUsed) onFileUsed(path);
  };
  auto* window = new LibrarianWindow(std::move(context));
  windows_[At(kind)] = window;
  // The recovery note made by Set appears once the window is there.
  if (!recovered_[At(kind)].isEmpty()) window->ShowStatus(recovered_[At(kind)]);
  return window;
}

void Librarians::Say(const QString& text) {
  if (showStatus) showStatus(text);
}

std::vector<std::string> Librarians::ChangedLibraries() const {
  std::vector<std::string> names;
  for (const auto& set : sets_) {
    if (!set) continue;
    for (const Library* library : set->Changed()) {
      // A library with no file yet is named by its library name.
      names.push_back(library->path.empty() ? library->name : library->path.string());
    }
  }
  return names;
}

std::vector<std::string> Librarians::SaveChanged() {
  std::vector<std::string> unsaved;
  for (const LibraryKind kind : kAllLibraryKinds) {
    LibrarySet* set = sets_[At(kind)].get();
    if (!set) continue;
    std::vector<int> ids;
    // Ids are gathered first and looked up again through RowOfId, so the loop doesn't walk
    // Changed() while SaveId runs.
    for (const Library* library : set->Changed()) ids.push_back(library->id);
    for (const int id : ids) {
      const Library& library = set->Libraries()[static_cast<std::size_t>(set->RowOfId(id))];
      // Path and name are copied, so they stay valid while the dialog is open.
      std::filesystem::path path = library.path;
      const std::string name = library.name;
      // A library with no file asks for one; the start name is the library name plus the kind's
      // extension, and input is paused while the dialog is open.
      if (path.empty()) {
        const LibrarianTexts texts = TextsOf(kind);
        FileDialogRequest request;
        request.title = texts.saveTitle;
        request.filter = texts.filter;
        request.extension = Shown(FormatOf(kind).extension);
        request.startPath = Shown(name) + "." + request.extension;
        request.save = true;
        host_.PauseInput(true);
        const QString chosen = chooser_ ? chooser_(request) : QString();
        host_.PauseInput(false);
        // A cancelled dialog adds a line and leaves that library changed.
        if (chosen.isEmpty()) {
          unsaved.push_back(name + ": no file name was chosen");
          continue;
        }
        path = PathFromQt(chosen);
      }
      if (const std::string error = set->SaveId(id, path); !error.empty()) {
        unsaved.push_back(path.string() + ": " + error);
      } else if (onFileUsed) {
        onFileUsed(path);
      }
    }
    // Recovery copies are removed only when no library of the kind is left changed.
    if (set->Changed().empty()) ClearRecovery(dataFolder_, kind);
    // An open window is redrawn, so the stars of the saved libraries go.
    if (LibrarianWindow* window = Window(kind)) window->Refresh();
  }
  return unsaved;
}

void Librarians::DiscardChanges() {
  for (const LibraryKind kind : kAllLibraryKinds) {
    if (LibrarySet* set = sets_[At(kind)].get()) {
      // Nothing is written: the changes are only marked saved and their recovery copies removed.
      set->MarkAllSaved();
      ClearRecovery(dataFolder_, kind);
    }
  }
}

std::string Librarians::WriteListFiles() {
  std::string errors;
  for (const LibraryKind kind : kAllLibraryKinds) {
    const LibrarySet* set = sets_[At(kind)].get();
    if (!set) continue;
    if (const std::string error = WriteLibraryList(dataFolder_, kind, set->ListPaths()); !error.empty()) {
      // Each failed list gets one line, named by its list file.
      errors += std::string(FormatOf(kind).listFile) + ": " + error + "\n";
    }
  }
  return errors;
}

std::string Librarians::WriteRecoveryCopies() {
  std::string errors;
  for (const auto& set : sets_) {
    // The namespace qualifier calls the free function, not this member again.
    if (set) errors += brenmar::WriteRecoveryCopies(dataFolder_, *set);
  }
  return errors;
}

bool Librarians::OpenFile(const std::filesystem::path& path) {
  const std::optional<LibraryKind> kind = KindOfFile(path);
  if (!kind) return false;
  // Show has the host make the window if needed; the result is true only when at least one file
  // was added.
  LibrarianWindow* window = Show(*kind);
  return window && window->AddFiles({path}) > 0;
}

void Librarians::TakeFetched(LibraryKind kind, const Bytes& record) {
  // The record becomes the clipboard first, as Copy would make it.
  services_.SetClipboard(kind, {record});
  if (LibrarianWindow* window = Window(kind)) {
    // An open window pastes at its current record and redraws; otherwise the set gets -1 as the
    // position.
    window->PasteIncoming({record});
  } else {
    LibrarySet& set = Set(kind);
    set.Paste(-1, {record});
  }
  std::string name = LibraryRecordName(kind, record);
  // Trailing spaces are dropped; for a name of all spaces find_last_not_of gives npos, and npos +
  // 1 wraps to 0, leaving an empty name.
  name.erase(name.find_last_not_of(' ') + 1);
  Say(QString("\"%1\" added to the %2 library").arg(Shown(name), TextsOf(kind).kindName.toLower()));
}

QString Librarians::AddRecords(LibraryKind kind, const std::vector<Bytes>& records) {
  // No records: no paste and an empty text.
  if (records.empty()) return {};
  if (LibrarianWindow* window = Window(kind)) {
    window->PasteIncoming(records);
  } else {
    Set(kind).Paste(-1, records);
  }
  const LibrarySet& set = Set(kind);
  // The name of the library the paste went into; with no current row the kind's name is used
  // instead.
  const Library* library = set.CurrentRow() >= 0 ? &set.Libraries()[static_cast<std::size_t>(set.CurrentRow())] : nullptr;
  const QString into = library ? Shown(library->name) : TextsOf(kind).kindName;
  if (records.size() == 1) {
    std::string name = LibraryRecordName(kind, records.front());
    name.erase(name.find_last_not_of(' ') + 1);
    return QString("\"%1\" added to the library %2").arg(Shown(name), into);
  }
  // For example three records into "Pads" read "3 records added to the library Pads".
  return QString("%1 records added to the library %2").arg(records.size()).arg(into);
}

void Librarians::AddCurrent(LibraryKind kind) {
  std::string why;
  // The answer comes later through the callback; if this object is gone by then, the QPointer
  // drops the record.
  QPointer<Librarians> self(this);
  const bool asked = services_.FetchCurrent(
      kind, [self, kind](const Bytes& record) {
        if (self) self->TakeFetched(kind, record);
      },
      &why);
  // "&Add Current Patch" becomes "Add Current Patch: " followed by the reason.
  if (!asked) Say(TextsOf(kind).addCurrent.remove('&') + ": " + Shown(why));
}

Librarians* RegisterLibrarianWindows(WindowHost& host, LibrarianServices& services,
                                     const std::filesystem::path& dataFolder,
                                     std::function<void(const QString&)> showStatus) {
  // Parented to the host's widget, which therefore owns it.
  auto* librarians = new Librarians(host, services, dataFolder, host.Widget());
  librarians->showStatus = std::move(showStatus);
  for (const LibraryKind kind : kAllLibraryKinds) {
    // The host calls this factory when a window is first shown, so MakeWindow runs then.
    host.Windows().Define(WithContents(Librarians::WindowName(kind), QSize(520, 460),
                                       [librarians, kind] { return static_cast<QWidget*>(librarians->MakeWindow(kind)); }));
    // What a run ended without saving left comes back now, so the exit question knows it even
    // if the window is never opened.
    if (!PendingRecovery(dataFolder, kind).libraries.empty()) {
      // Reads the list and the recovery copies now, so ChangedLibraries counts them.
      librarians->Set(kind);
      if (librarians->showStatus) {
        librarians->showStatus(QString("The %1 librarian has libraries from the last run that were not saved; "
                                       "they are marked changed")
                                   .arg(TextsOf(kind).kindName.toLower()));
      }
    }
  }
  return librarians;
}

}  // namespace brenmar
