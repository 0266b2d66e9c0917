#pragma once

#include <cstddef>
#include <functional>

class QWidget;

namespace brenmar {

class ChildWindows;
class EditHistory;
class ProgramCommands;

// What an editor may ask of the window it lives in. Editors register their windows with one of
// these and never include the main window, which is the one the program hands them.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The child windows by name: an editor defines its windows with their contents here, and
  // opens, finds or hides them by name.
  virtual ChildWindows& Windows() = 0;

  // A page of the Patch or Rhythm view by its page code (the pages of one view replace each
  // other), and the performance view's navigator (2 patch, 3 rhythm).
  virtual void ShowPatchPage(int code) = 0;
  virtual void ShowRhythmPage(int code) = 0;
  virtual void ShowNavigator(int kind) = 0;

  // The Write dialog for a unit of `unitLength` bytes (1581 performance, 2004 patch, 17282
  // rhythm); other lengths open nothing.
  virtual void WriteXV(std::size_t unitLength) = 0;
  // The same with user location `location` (0-based) already chosen in it.
  virtual void WriteXVTo(std::size_t unitLength, int location) {
    (void)location;
    WriteXV(unitLength);
  }

  // What the host's "&Expansion Boards" command opens; until it is set the command stays
  // disabled.
  virtual void SetExpansionBoardDialog(std::function<void()> open) = 0;

  // Holds incoming MIDI while a modal dialog of an editor waits for the user, and lets it go.
  virtual void PauseInput(bool paused) = 0;

  // Copy and paste of the edited programs and their blocks, and the send queue's receives.
  virtual ProgramCommands& Commands() = 0;

  // The undo history and the comparison with the stored sound; null where none is kept.
  virtual EditHistory* History() { return nullptr; }

  // The widget an editor's dialogs open over, and what its connections to the host live with.
  virtual QWidget* Widget() = 0;
};

}  // namespace brenmar
