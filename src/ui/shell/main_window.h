#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "core/files/recent_files.h"
#include "core/files/settings.h"
#include "core/engine/link_observer.h"
#include "core/link/midi_port.h"
#include "core/link/note_player.h"
#include "core/engine/link_engine.h"
#include "core/editing/session.h"
#include "ui/widgets/window_host.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;

namespace brenmar {

class ChildWindows;
class CommandLogWindow;
class DataFileService;
class EditHistory;
class HelpWindow;
class LastCommandWindow;
class Librarians;
class MidiSetupWindow;
class MixerPanel;
class NoteKeyFilter;
class ProgramCommands;
class SendQueue;
class SendQueueWindow;
class StatusPanels;
class VirtualKeyboardPanel;

// The views of the main window, by the number SelectView takes.
enum class View : int { System = 0, Performance = 1, Patch = 2, Rhythm = 3 };

// The main window "Brenmar": a multiple-document frame with the menus, the view toolbar and
// its message label SpyLab, the on-screen keyboard, the mixer panel and the status bar. It is
// the host the editors register their windows with.
class MainWindow : public QMainWindow, public WindowHost {
  Q_OBJECT
 public:
  // `engine` is the session's data path; the window listens on `hub` (the engine's observer)
  // for what the link reports: status panels 1, 2 and 4 and the MIDI setup caption.
  MainWindow(Session& session, Settings& settings, std::filesystem::path dataFolder, MidiPortProvider& provider,
             LinkEngine& engine, LinkHub& hub, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Builds the keyboard, toolbar and mixer panel and loads the MIDI setup window, which opens
  // the stored ports. Called once, before the window is shown.
  void Load();

  // View switching and the editor pages. SelectView also sends the instrument's sound mode for
  // the Performance, Patch and Rhythm views.
  void SelectView(int view);
  void ShowPatchPage(int code) override;
  void ShowRhythmPage(int code) override;
  void ShowNavigator(int kind) override;  // 2 patch navigator, 3 rhythm navigator
  void FitViewWindows(int which);
  void ShowMixer();
  // As the "MIXER" command does when it shows or hides the panel.
  void SetMixerVisible(bool visible);
  int WindowState(const QString& name) const;

  // Loads a data file dropped or named on the command line; panel 4 tells how it went and,
  // for a refused file, why. *refusal (when given) gets a message's text for a refused file,
  // for callers whose panel text would soon be overwritten.
  bool LoadDroppedFile(const std::filesystem::path& path, QString* refusal = nullptr);

  // The librarians: files of their kinds open in them, their list files are written at the
  // end, and their unsaved libraries are asked about once when the window closes.
  void SetLibrarians(Librarians* librarians);
  Librarians* LibrariansOf() const;

  // The closing sequence; runs once, from closeEvent or from the program.
  void RunClosingSequence();
  // Closes as File > Exit does, asking nothing (a logout or a kill: nobody can answer); files
  // that cannot be written are told on the terminal only.
  void CloseWithoutQuestions();

  ChildWindows& Windows() override { return *windows_; }
  QMdiArea* Area() const { return area_; }
  MidiSetupWindow* MidiSetup() const { return midiSetup_; }
  StatusPanels& Status() { return *status_; }
  NotePlayer& Player() { return session_.player; }
  DataFileService& DataFiles() { return *dataFiles_; }
  LinkEngine& Engine() { return engine_; }
  QLabel* SpyLab() const { return spyLab_; }
  VirtualKeyboardPanel* Piano() const { return piano_; }
  bool MixerVisible() const { return mixerVisible_; }
  MixerPanel* Mixer() const { return mixerPanel_; }

  void ShowCommandLog();
  void ShowLastCommand();
  void ShowHelp();
  void ShowAbout();
  void ShowLoadDialog();
  void ShowSaveDialog();
  // The File menu's last data files, newest first.
  const RecentFiles& Recent() const { return recent_; }

  // The dialogs that later parts of the program supply. Until one is set its menu command
  // stays disabled.
  void SetReceiveDialog(std::function<void()> open);
  void SetTransmitDialog(std::function<void()> open);
  // File > Import Folder…: the collection's folder import.
  void SetImportFolder(std::function<void()> open);
  void SetExpansionBoardDialog(std::function<void()> open) override;

  // While a Receive or Transmit runs, whatever would ask the instrument for something else (an
  // editor window, a view, the MIDI setup, the other menus) waits; the dialog, File (Exit too),
  // Help and the close box stay. Closing ends the transfer between two blocks.
  void SetTransferRunning(bool running);
  bool TransferRunning() const { return transferRunning_; }

  // The Write dialog "WriteToXV" for a unit of `unitLength` bytes (1581 performance, 2004
  // patch, 17282 rhythm): what the write buttons of the editor windows call. Other lengths
  // open nothing.
  void WriteXV(std::size_t unitLength) override;
  void WriteXVTo(std::size_t unitLength, int location) override;
  // Holds or lets go the MIDI input of the MIDI setup window.
  void PauseInput(bool paused) override;
  QWidget* Widget() override { return this; }
  ProgramCommands& Commands() override { return *commands_; }
  SendQueue& Queue() { return *queue_; }
  EditHistory* History() override { return history_.get(); }
  // The Edit menu's commands: the last step of the edited areas back or forward, and the
  // comparison with the stored sound; each says in panel 4 what it did.
  void UndoStep();
  void RedoStep();
  void SetComparing(bool on);
  SendQueueWindow* QueueWindow() const { return queueWindow_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void FillRecentMenu(QMenu* menu);
  void RememberFile(const std::filesystem::path& path);
  void BuildToolbar();
  void BuildPanels();
  // The view switch; `sendSoundMode` false when the instrument chose the program and has
  // switched its mode itself.
  void ShowView(int view, bool sendSoundMode);
  void SendSoundMode(Byte mode);
  void HidePerformanceGroup();
  void HidePatchGroup();
  void HideRhythmGroup();
  void HideAfterGroup();
  int WidthOf(const QString& name);
  int HeightOf(const QString& name);
  void ApplyKeyOutcome(const KeyOutcome& outcome);
  // "Save / Discard / Cancel" for libraries with unsaved changes; false: the program stays.
  bool SettleLibraries();

  // What the link reports, shown in this window.
  class LinkView : public LinkObserver {
   public:
    explicit LinkView(MainWindow& owner) : owner_(owner) {}
    void OnStatus(StatusPanel panel, const std::string& text) override;
    void OnCaption(const std::string& text) override;
    void OnFrameRejected(const std::string& text, std::size_t count) override;

   private:
    MainWindow& owner_;
  };

  Session& session_;
  Settings& settings_;
  std::filesystem::path dataFolder_;
  MidiPortProvider& provider_;
  LinkEngine& engine_;
  LinkHub& hub_;
  LinkView linkView_{*this};
  WatchHandle statusWatch_;

  QMdiArea* area_ = nullptr;
  ChildWindows* windows_ = nullptr;
  std::unique_ptr<StatusPanels> status_;
  QLabel* spyLab_ = nullptr;
  VirtualKeyboardPanel* piano_ = nullptr;
  MixerPanel* mixerPanel_ = nullptr;
  bool mixerVisible_ = false;
  RecentFiles recent_;
  MidiSetupWindow* midiSetup_ = nullptr;
  CommandLogWindow* commandLog_ = nullptr;
  LastCommandWindow* lastCommand_ = nullptr;
  HelpWindow* help_ = nullptr;
  NoteKeyFilter* keyFilter_ = nullptr;
  std::unique_ptr<DataFileService> dataFiles_;
  std::unique_ptr<SendQueue> queue_;
  std::unique_ptr<EditHistory> history_;
  QAction* undoAction_ = nullptr;
  QAction* redoAction_ = nullptr;
  QAction* compareAction_ = nullptr;
  void RefreshHistoryActions();
  SendQueueWindow* queueWindow_ = nullptr;
  std::unique_ptr<ProgramCommands> commands_;
  std::vector<QMenu*> instrumentMenus_;  // the menus held back while a transfer runs
  QAction* mixerAction_ = nullptr;
  std::vector<std::pair<QPointer<QAction>, bool>> heldActions_;  // with the state they had
  bool transferRunning_ = false;
  QAction* receiveAction_ = nullptr;
  QAction* transmitAction_ = nullptr;
  QAction* expansionAction_ = nullptr;
  std::function<void()> openReceive_;
  std::function<void()> openTransmit_;
  std::function<void()> openImport_;
  QAction* importAction_ = nullptr;
  std::function<void()> openExpansion_;
  QPointer<Librarians> librarians_;
  bool closed_ = false;
  bool quiet_ = false;
};

}  // namespace brenmar
