#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "core/common/scheduler.h"
#include "core/files/instance_lock.h"
#include "core/files/settings.h"
#include "core/engine/link_observer.h"
#include "core/link/midi_port.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"

class QWidget;

namespace brenmar {

class CollectionFeed;
class FolderImport;
class CollectionHost;
class LibrarianLink;
class Librarians;
class MainWindow;
class SplashWindow;
class TransferDialog;

// Folder and file names are kept as the bytes the system gave: a name that is not UTF-8 would
// not survive a trip through QString.
struct StartupOptions {
  std::optional<std::string> home;  // --home DIR
  bool splash = true;               // --no-splash turns it off
  QString screenshotDir;            // --screenshot DIR: grab the windows there, then close
  QString palette;                  // --palette dark|light: Fusion with that palette
  std::string commandLine;          // everything else, joined by blanks: the data file to load
};

// Reads the program's arguments as argv holds them (without the program name). Empty with
// *error set when an option lacks its value or is unknown.
std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args, QString* error);

// The running program: start-up in order, from the single-instance check to the main window,
// and the state that lives for the whole run.
class Program : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kAlreadyRunning = "BRENMAR IS ALREADY RUNNING!";

  // The scheduler runs the link's timers; it must outlive the program.
  Program(StartupOptions options, MidiPortProvider& provider, Scheduler& scheduler);
  ~Program() override;

  // Runs the start-up. false: the program must end now (another copy is running or the data
  // folder cannot be created or written; the user has been told). true: the main window is shown once the
  // splash time is over (at once without a splash).
  bool Start();

  // Ends the program as File > Exit does, without any question (SIGTERM, SIGINT): the closing
  // sequence saves settings and images, then every event loop ends, an open dialog's too.
  void Quit();
  // Quit() was called: a signal that came while start-up showed a message ends the program
  // before its event loop starts.
  bool Quitting() const { return quitting_; }

  MainWindow* Main() const { return main_.get(); }
  Session& GetSession() { return session_; }
  LinkEngine& Engine() { return engine_; }
  // Every listener of the link; the main window is one of them.
  LinkHub& Hub() { return hub_; }
  TransferDialog* ReceiveDialog() const { return receiveDialog_; }
  TransferDialog* TransmitDialog() const { return transmitDialog_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  // The librarians (owned by the main window), once it is up.
  Librarians* LibrarianWindows() const { return librarians_; }
  // The open collection, shared by the Collection window and whatever feeds it.
  CollectionHost& Collections() { return *collectionHost_; }

  // What feeds the collection (opened at start-up; null while it is off).
  CollectionFeed* Feed() const { return collectionFeed_.get(); }
  // File > Import Folder…: asks for a folder (with `folderChooser`, a QFileDialog unless a
  // test put its own) and imports it.
  void ImportFolder();
  // Imports files and folders into the collection with a progress window; the running import,
  // or the last one, until the next begins.
  FolderImport* StartImport(std::vector<std::filesystem::path> paths, const QString& title);
  FolderImport* LastImport() const;
  std::function<QString()> folderChooser;

 Q_SIGNALS:
  // The main window is up and shown.
  void Started();

 private:
  bool Refuse(const QString& text);
  void ContinueAfterSplash();
  void OpenCollection();
  void FeedCollection();
  void TakeScreenshots();
  void ShootLibrarians(const std::function<void(QWidget*, const QString&)>& save);
  void ShootBanks(const std::function<void(QWidget*, const QString&)>& save);
  void ShootCollection(const std::function<void(QWidget*, const QString&)>& save);

  StartupOptions options_;
  MidiPortProvider& provider_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<InstanceLock> lock_;
  Session session_;
  LinkHub hub_;
  LinkEngine engine_;
  Settings settings_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<LibrarianLink> librarianLink_;  // outlives the main window
  std::unique_ptr<CollectionHost> collectionHost_;  // outlives the main window
  std::unique_ptr<MainWindow> main_;
  Librarians* librarians_ = nullptr;  // owned by the main window
  TransferDialog* receiveDialog_ = nullptr;   // owned by the main window
  TransferDialog* transmitDialog_ = nullptr;  // owned by the main window
  bool quitting_ = false;
  std::unique_ptr<CollectionFeed> collectionFeed_;
  // Files a damaged collection was filled from, imported again once the main window is up.
  std::vector<std::filesystem::path> rebuildFrom_;
  QPointer<FolderImport> import_;
};

}  // namespace brenmar
