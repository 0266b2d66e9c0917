#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include <QDialog>
#include <QStringList>

#include "core/files/port_names.h"
#include "core/files/settings.h"
#include "core/engine/dispatcher.h"
#include "core/link/instrument_search.h"
#include "core/link/midi_port.h"
#include "core/link/note_player.h"
#include "core/link/port_watch.h"
#include "core/editing/session.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;

namespace brenmar {

class FindDialog;
class StatusPanels;

// The MIDI setup window "MIDI_IOI". It owns the three ports: the output to the instrument
// (MidiOutX), the input from it (MidiInX) and the keyboard controller input (MIDIkbd). It is
// loaded with the main window, opens the stored ports and asks the instrument who it is.
class MidiSetupWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kOutTag = "MIDI OUT -  Sysex";
  static constexpr const char* kInTag = "MIDI IN - Sysex";
  static constexpr const char* kKeyboardTag = "MIDI IN - Keyboard Controller";

  // Everything from the instrument's input goes to `dispatcher`, which also asks the instrument
  // who it is and reports the answer (status panel 1, this window's caption) to the observers.
  MidiSetupWindow(Session& session, Settings& settings, std::filesystem::path dataFolder,
                  MidiPortProvider& provider, Dispatcher& dispatcher, StatusPanels& status, NotePlayer& player,
                  QWidget* parent = nullptr);
  ~MidiSetupWindow() override;

  // Fills the lists, checks the stored ports (falling back to the first entry with a
  // message), opens them and sends the identity request. Called once, as the main window loads.
  void Load();

  // Opens the three ports with the stored list positions; closes them first.
  void Activate();
  // Closes the three ports.
  void Deactivate();
  // Status panel 1 "OFF-LINE", caption "Midi Setup", then F0 7E 7F 06 01 F7.
  void SendIdentityRequest();

  MidiOutput* Output() const { return out_.get(); }
  MidiInput* Input() const { return in_.get(); }
  MidiInput* KeyboardInput() const { return kbd_.get(); }

  // While a file dialog is open, messages from the instrument wait in the input's queue.
  void PauseInput(bool paused);

  // Lists the system's ports again: the lists follow (keeping each choice by name), a port in
  // use that has gone (or closed by itself, as when its JACK server stops) is closed with
  // "OFF-LINE" and a status text, and the enabled port that is back is opened again and the
  // instrument asked who it is. A MIDI system that stopped or runs again is said in the status bar. Runs every second while the
  // program runs, and from the "Refresh" button.
  void WatchPorts();

  // "Find": the instrument search in its dialog; the pair chosen there is enabled as "Enable"
  // does (settings and port names stored).
  void OnFind();
  FindDialog* Finder() const { return finder_; }
  // Start-up without stored ports asks every port but the built-in instrument's, once, while
  // the program runs on: one instrument answering is enabled and stored; otherwise the
  // built-in instrument stays and status panel 4 says what was found.
  bool StartUpSearchRunning() const { return startUpSearch_ && startUpSearch_->Running(); }

  // What the settings and the port-name file get at the next write. A port enabled in an
  // earlier run that is absent now keeps its name there until the user chooses another.
  void StoreIntoSettings();
  PortNames CurrentPortNames() const;

 protected:
  bool event(QEvent* event) override;

 private:
  void OnEnable();
  void OnDisable();
  void OnActivateClicked(bool checked);
  void OnKeyboardMessages();
  void ShowNoteTexts();
  void StoreListIndexes();
  void OpenInstrumentInput(int index);
  void OpenKeyboardInput(int index);
  void OpenOutput(int index);
  void ReportPortError(const char* tag, const std::string& text);
  void RefreshLists(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);
  // Closes a port that has gone (as Deactivate does for that one port).
  void ClosePort(const char* tag);
  // Selects the pair in the lists and enables it.
  void UsePair(const FoundInstrument& found);
  void StartUpSearch();
  void FinishStartUpSearch(const InstrumentSearch::Result& result);
  void StopSearches();
  // The port is there and has not closed by itself.
  bool PortIsOpen(const char* tag) const;

  Session& session_;
  Settings& settings_;
  std::filesystem::path dataFolder_;
  MidiPortProvider& provider_;
  Dispatcher& dispatcher_;
  StatusPanels& status_;
  NotePlayer& player_;

  QComboBox* cbi_;
  QComboBox* cbo_;
  QComboBox* cbk_;
  QCheckBox* checkThru_;
  QCheckBox* chKbd_;
  QPushButton* enable_;
  QPushButton* test_;
  QPushButton* disable_;
  QPushButton* exit_;
  QTimer* noteTimer_;
  QTimer* portTimer_;
  QPushButton* refresh_;
  QPushButton* find_;
  FindDialog* finder_ = nullptr;  // a child, made at the first "Find"
  std::unique_ptr<InstrumentSearch> startUpSearch_;
  PortWatch inWatch_;
  PortWatch outWatch_;
  PortWatch kbdWatch_;

  std::unique_ptr<MidiOutput> out_;
  std::unique_ptr<MidiInput> in_;
  std::unique_ptr<MidiInput> kbd_;
  std::deque<QString> noteTexts_;
  PortNames keptNames_;  // remembered ports absent at start-up, until the user chooses
  bool loading_ = false;
};

}  // namespace brenmar
