#pragma once

#include <array>
#include <vector>

#include "ui/widgets/editor_body.h"

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;

namespace brenmar {

class EditHistory;
class ProgramCommands;

class ClickLabel;
class RequestChain;
struct Session;

// The body of the performance window `D_Perform`: the temporary performance's name, number and
// common settings, where its three multi-effects, chorus and reverb take their settings from
// and where they go, and the buttons to the part tools. Every value is a catalogue entry on the
// change path, so it follows edits made anywhere, on the instrument's panel included.
class PerformanceWindow : public EditorBody {
  Q_OBJECT
 public:
  // The Edit menu (the whole performance: right button, Ctrl+C, Ctrl+V) and the Receive button go through
  // these commands.
  void SetCommands(ProgramCommands* commands);
  // COMPARE beside SELECT: the stored performance and current part's program instead of the
  // edit, locking what SELECT locks.
  void SetHistory(EditHistory* history);
  static constexpr const char* kName = "D_Perform";
  static constexpr const char* kCaption = "Performance";

  // `chain` may be null (no link): the window then shows and edits the image only.
  PerformanceWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);
  ~PerformanceWindow() override;

  // Giving the window the focus: show the image, then ask the instrument for the common block.
  void Activate() override;
  // "RECEIVE": the whole temporary performance, parts included.
  void ReceivePerformance();
  // Double click on a heading: one effect block (MFX, chorus or reverb) of the performance.
  void RequestEffectBlock(int blockCode);

  QLabel* NameLabel() const;
  QLabel* NumberLabel() const { return number_; }
  QLineEdit* RenameBox() const { return rename_; }
  QLabel* ChorusText(int field) const { return chorus_[static_cast<std::size_t>(field)]; }
  QLabel* ReverbText(int field) const { return reverb_[static_cast<std::size_t>(field)]; }
  QPushButton* Button(const QString& objectName) const;

  // The number and name labels of a performance selected here, in the bank list or on the
  // instrument's panel.
  void ShowSelected(const SelectedPerformance& selected);
  // "SELECT" puts the performance bank list in the part list's place and locks the buttons,
  // the sources and the name; "EDIT" brings the part list back.
  void ToggleSelect();
  bool Selecting() const { return selecting_; }
  // The part list is back by other means (the view was chosen again): the switch reads
  // "SELECT" and nothing is locked.
  void EndSelecting();

 Q_SIGNALS:
  // A button or value asks for another child window by its name ("D_Voices", "H_Chorus", ...).
  void OpenWindow(const QString& name);
  // The same with what the window is opened for: "H_MFX" with an MFX source 0..2,
  // "D_FxSource" with the source parameter 48..52 it chooses.
  void OpenWindowWith(const QString& name, int argument);
  // "WRITE": the Write dialog for one performance.
  void WriteRequested();
  // The switch: true while the bank list takes the part list's place.
  void SelectChanged(bool selecting);

 private:
  QWidget* BuildCommon();
  QWidget* BuildEffects();
  QWidget* Heading(const QString& text, int blockCode, int masterSwitch, QWidget* parent);
  void ShowEffectSummary();
  void ShowSelectionFromImage();
  void BeginRename();

  Session& session_;
  RequestChain* chain_;
  ProgramCommands* commands_ = nullptr;
  ClickLabel* name_ = nullptr;
  QLabel* number_ = nullptr;
  QLineEdit* rename_ = nullptr;
  QPushButton* select_ = nullptr;
  bool selecting_ = false;
  bool comparing_ = false;
  std::vector<QWidget*> locked_;  // disabled while the bank list is shown or while comparing
  QGridLayout* buttons_ = nullptr;
  void ApplyLocks();
  std::array<QLabel*, 4> chorus_{};  // type, level, output assign, output select
  std::array<QLabel*, 3> reverb_{};  // type, level, output assign
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
