#pragma once

#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brenmar {

class ClickLabel;
class EffectSummaryPanel;
class RequestChain;
class RhythmKeyListModel;
struct Session;

// The rhythm window (`RR_Rhythm`), the Rhythm view's main window: the set's name and number, the
// key list, the common values, the summaries of the set's effects with the system's master
// switches, and the buttons that open the other rhythm pages. Rhythm mode only.
class RhythmWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "RR_Rhythm";
  static constexpr const char* kCaption = "Rhythm";

  RhythmWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the image, then asks for the rhythm common block.
  void Activate() override;
  void BeginRename();
  // Asks the instrument for the whole rhythm set.
  void ReceiveRhythm();
  // SELECT shows the rhythm bank list in place of the tone overview; EDIT goes back.
  void ToggleSelect();
  bool Selecting() const { return selecting_; }
  // A rhythm set chosen by program number: its number, and its name while the block is on its way.
  void ShowSelected(const SelectedProgram& selected);
  // Makes key index `key` current and asks for its tone.
  void ChooseKey(int key);

  ClickLabel* NameLabel() const { return name_; }
  QLineEdit* RenameBox() const { return rename_; }
  QTableView* KeyList() const { return keys_; }
  QPushButton* SelectButton() const { return select_; }
  QPushButton* WriteButton() const { return write_; }
  QPushButton* ReceiveButton() const { return receive_; }
  QPushButton* MixButton() const { return mix_; }

 Q_SIGNALS:
  // A rhythm page by its code (0 common output).
  void ShowPage(int code);
  // A window by its name (the effect windows, the parameter mix).
  void OpenWindow(const QString& name);
  void WriteRequested();
  // The SELECT / EDIT switch changed: true while the bank list is shown.
  void SelectChanged(bool selecting);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildCommon(QWidget* parent);
  QWidget* BuildKeyList(QWidget* parent);
  QWidget* BuildButtons(QWidget* parent);
  void FollowCurrentKey();

  Session& session_;
  RequestChain* chain_;
  bool selecting_ = false;
  bool following_ = false;  // the list moves to a key made current elsewhere
  ClickLabel* name_ = nullptr;
  QLabel* number_ = nullptr;
  QLineEdit* rename_ = nullptr;
  QWidget* nameArea_ = nullptr;
  QTableView* keys_ = nullptr;
  RhythmKeyListModel* model_ = nullptr;
  EffectSummaryPanel* effects_ = nullptr;
  QPushButton* select_ = nullptr;
  QPushButton* write_ = nullptr;
  QPushButton* receive_ = nullptr;
  QPushButton* common_ = nullptr;
  QPushButton* mix_ = nullptr;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
