#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QPointer>

#include "core/banks/bank_lists.h"
#include "core/collection/sound_units.h"
#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"
#include "ui/widgets/sound_mime.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolButton;

namespace brenmar {

class BankListModel;
class ProgramCommands;
class RequestChain;
struct Session;

// A bank window: the programs of one bank by name, chosen with the bank buttons and their
// lists, or found by name in every bank of the kind. A click (or moving onto a cell with the
// keys) selects the program on the instrument; in the user bank a double click or Ctrl+R
// renames it. The part's program selector is the same window with a PATCH / RHYTHM switch that
// sets the current part's program instead.
class BankWindow : public EditorBody {
  Q_OBJECT
 public:
  enum class Role { Performance, Patch, Rhythm, PartSelector };
  static constexpr const char* kPerformanceName = "Bn_PERF";
  static constexpr const char* kPatchName = "Bn_PATCH";
  static constexpr const char* kRhythmName = "Bn_RHYTHM";
  static constexpr const char* kSelectorName = "B_PatchSel";

  BankWindow(Session& session, RequestChain* chain, ProgramCommands* commands, Role role, QWidget* parent = nullptr);
  ~BankWindow() override;

  void Activate() override;

  Role GetRole() const { return role_; }
  BankListKind Kind() const;
  BankListModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QLineEdit* FilterBox() const { return filter_; }
  QLineEdit* RenameBox() const { return rename_; }
  QCheckBox* AutoDisplay() const { return autoDisplay_; }
  QMenu* EditMenu() const { return editMenu_; }

  // Shows a bank of the window's kind; a bank no select reaches is not shown.
  void ShowBank(int group);
  // The selector's switch: the user bank of the other kind.
  void SetKind(BankListKind kind);
  // A program chosen elsewhere (the instrument's panel, another window), as the name tables
  // keep it: its bank is shown and its cell becomes current. Nothing is sent.
  void MarkSelected(int group, int index);
  // Selects the program of a cell as a click does.
  void SelectCell(const QModelIndex& index);
  // The rename box over the current program's name (user bank only).
  void BeginRename();
  // The Edit menu's commands on the current program.
  void CopyCurrent();
  void PasteWriteCurrent();
  void SendToBuffer();

  // A program of the window's kind dropped on a user program (a sound dragged from the
  // collection): `write` gets it with that program's 0-based number, and opens the Write dialog
  // for it. Until it is set nothing can be dropped.
  using DropWrite = std::function<void(SoundKind kind, const Bytes& unit, int userProgram)>;
  void SetDropWrite(DropWrite write);

 Q_SIGNALS:
  // The selector: hide both navigators, and open one (2 patch, 3 rhythm) with "Auto Dp".
  void HideNavigators();
  void OpenNavigator(int kind);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBar(QHBoxLayout* bar);
  void BuildBankButtons();
  void BuildEditMenu();
  void BuildNamesMenu(QToolButton* button);
  void ShowPressedBank();
  void FitColumns();
  void ReceiveNames();
  void ChooseCategory(const QModelIndex& index);
  std::optional<BankEntry> CurrentEntry() const;
  // The dropped sound and the user program under `at` (viewport coordinates) it would go to.
  std::optional<std::pair<DraggedSound, int>> DropTarget(const QMimeData* mime, const QPoint& at) const;
  bool CurrentInUserBank() const;
  void Say(const QString& text);

  Session& session_;
  RequestChain* chain_;
  ProgramCommands* commands_;
  Role role_;
  BankListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLineEdit* rename_ = nullptr;
  QCheckBox* autoDisplay_ = nullptr;
  QToolButton* typeSwitch_ = nullptr;
  QHBoxLayout* bankBar_ = nullptr;
  QButtonGroup* bankButtons_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QAction* pasteWrite_ = nullptr;
  QAction* sendToBuffer_ = nullptr;
  QAction* renameAction_ = nullptr;
  int renaming_ = -1;         // the user program the rename box names
  bool marking_ = false;      // the current cell moves without selecting
  bool mousePressed_ = false; // a press selects through `pressed`, not the current change
  std::vector<WatchHandle> watches_;
  DropWrite dropWrite_;
};

}  // namespace brenmar
