#pragma once

#include <array>
#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brenmar {

class ClickLabel;
class EffectSummaryPanel;
class ParamSwitch;
class RequestChain;
struct Session;

// The patch window (`F_Patch`), the Patch view's main window: name and category, the common
// values, the tone switches, the summaries of the patch's effects with the system's three
// master switches, and the buttons that open the other patch pages.
class PatchWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_Patch";
  static constexpr const char* kCaption = "Patch";

  PatchWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the image, then asks for the patch common block of the edited patch.
  void Activate() override;
  void BeginRename();
  // Asks the instrument for the whole edited patch.
  void ReceivePatch();
  // SELECT shows the patch bank list beside the window and locks the editing parts; EDIT (the
  // second click) goes back.
  void ToggleSelect();
  bool Selecting() const { return selecting_; }
  // A patch chosen by program number (bank list, the instrument's panel): its number, and its
  // name while the block is on its way.
  void ShowSelected(const SelectedProgram& selected);

  ClickLabel* NameLabel() const { return name_; }
  QLineEdit* RenameBox() const { return rename_; }
  ParamSwitch* ToneSwitch(int tone) const { return toneSwitches_[static_cast<std::size_t>(tone)]; }
  QPushButton* PageButton(int code) const;
  QPushButton* SelectButton() const { return select_; }
  QPushButton* WriteButton() const { return write_; }
  QPushButton* ReceiveButton() const { return receive_; }

 Q_SIGNALS:
  // A patch page by its code (0 common output, 1 matrix control, 13 tone mix table).
  void ShowPage(int code);
  // An effect window by its name ("H_MFX", "H_Chorus", "H_Revb").
  void OpenWindow(const QString& name);
  void WriteRequested();
  // The SELECT / EDIT switch changed: true while the bank list is shown.
  void SelectChanged(bool selecting);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildCommon(QWidget* parent);
  QWidget* BuildTones(QWidget* parent);
  QWidget* BuildEffects(QWidget* parent);
  QWidget* BuildButtons(QWidget* parent);
  void ShowStructure(int value);
  void ShowEffectSummary();

  Session& session_;
  RequestChain* chain_;
  bool selecting_ = false;
  ClickLabel* name_ = nullptr;
  QLabel* number_ = nullptr;
  QLineEdit* rename_ = nullptr;
  QWidget* nameArea_ = nullptr;
  QWidget* structureLabel_ = nullptr;
  QWidget* tonesBox_ = nullptr;
  std::array<ParamSwitch*, 4> toneSwitches_{};
  EffectSummaryPanel* effects_ = nullptr;
  std::vector<std::pair<int, QPushButton*>> pages_;
  QPushButton* select_ = nullptr;
  QPushButton* write_ = nullptr;
  QPushButton* receive_ = nullptr;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
