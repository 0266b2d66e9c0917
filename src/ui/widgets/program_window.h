#pragma once

#include <vector>

#include <QString>

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"
#include "ui/widgets/editor_body.h"
#include "ui/widgets/param_widgets.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brenmar {

class ClickLabel;
class EditHistory;
class ProgramCommands;
class RequestChain;
struct Session;

// What the patch and rhythm windows share: the program's number and name with its rename box,
// the Receive, Write and SELECT / EDIT buttons, and the captions that open the common page. The
// window places these where it wants them and names what SELECT locks.
class ProgramWindow : public EditorBody {
  Q_OBJECT
 public:
  // How the window names its program: "Patch" / "patch" (object names, texts).
  struct Naming {
    QString prefix;  // "Patch", "Rhythm": object names PatchName, PatchRename, PatchSelect …
    QString thing;   // "patch", "rhythm set": tooltips
    ParamGroup common;  // the group whose index 0 is the name
    SelectedProgram::Kind kind;
  };

  void BeginRename();
  // Copy and paste of the whole program (the Edit menu: right button, Ctrl+C, Ctrl+V) and the
  // Receive button go through these commands.
  void SetCommands(ProgramCommands* commands);
  // COMPARE beside SELECT: the stored sound instead of the edit, locking what SELECT locks.
  void SetHistory(EditHistory* history);
  // SELECT shows the bank list beside the window and locks the editing parts; EDIT (the second
  // click) goes back.
  void ToggleSelect();
  bool Selecting() const { return selecting_; }
  // A program chosen by number (bank list, the instrument's panel): its number, and its name
  // while the block is on its way.
  void ShowSelected(const SelectedProgram& selected);

  ClickLabel* NameLabel() const { return name_; }
  QLineEdit* RenameBox() const { return rename_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* WriteButton() const { return write_; }
  QPushButton* ReceiveButton() const { return receive_; }

 Q_SIGNALS:
  // A page by its code (0 common output).
  void ShowPage(int code);
  // A window by its name (the effect windows, the rhythm parameter mix).
  void OpenWindow(const QString& name);
  void WriteRequested();
  // The Edit menu's "Vary…": randomize or blend the program.
  void VaryRequested();
  // The SELECT / EDIT switch changed: true while the bank list is shown.
  void SelectChanged(bool selecting);

 protected:
  ProgramWindow(Session& session, RequestChain* chain, Naming naming, QWidget* parent = nullptr);

  // Asks the instrument for the whole program (the Receive button).
  virtual void ReceiveProgram() = 0;

  // The number and name panels and the rename box (hidden over the name), children of `parent`.
  void MakeNameWidgets(QWidget* parent);
  // Receive and Write, children of `parent`.
  void MakeReceiveWrite(QWidget* parent);
  QPushButton* MakeSelectButton(QWidget* parent);
  // Disabled while the bank list is shown.
  void LockWhileSelecting(QWidget* widget) { locked_.push_back(widget); }
  // A caption whose click opens the common page (not while selecting).
  void OpensCommonPage(QWidget* caption);
  // A common value shown without its slider (the sliders live on the common page, which its
  // caption and value open); menus and switches work in place.
  ParamRow BuildValueRow(QWidget* parent, int index);
  bool eventFilter(QObject* watched, QEvent* event) override;

  Session& session_;
  RequestChain* chain_;
  ProgramCommands* commands_ = nullptr;
  Naming naming_;
  bool selecting_ = false;
  bool comparing_ = false;
  ClickLabel* name_ = nullptr;
  QLabel* number_ = nullptr;
  QLineEdit* rename_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* write_ = nullptr;
  QPushButton* receive_ = nullptr;
  std::vector<WatchHandle> watches_;

 private:
  void ApplyLocks();

  std::vector<QWidget*> locked_;
};

}  // namespace brenmar
