#pragma once

#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"
#include "ui/widgets/program_window.h"

class QPushButton;
class QTableView;

namespace brenmar {

class EffectSummaryPanel;
class RequestChain;
class RhythmKeyListModel;
struct Session;

// The rhythm window (`RR_Rhythm`), the Rhythm view's main window: the set's name and number, the
// key list, the common values, the summaries of the set's effects with the system's master
// switches, and the buttons that open the other rhythm pages. Rhythm mode only.
class RhythmWindow : public ProgramWindow {
  Q_OBJECT
 public:
  static constexpr const char* kName = "RR_Rhythm";
  static constexpr const char* kCaption = "Rhythm";

  RhythmWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the image, then asks for the rhythm common block.
  void Activate() override;
  // Asks the instrument for the whole rhythm set.
  void ReceiveRhythm();
  // Makes key index `key` current and asks for its tone.
  void ChooseKey(int key);

  QTableView* KeyList() const { return keys_; }
  QPushButton* MixButton() const { return mix_; }

 protected:
  void ReceiveProgram() override { ReceiveRhythm(); }

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildCommon(QWidget* parent);
  QWidget* BuildKeyList(QWidget* parent);
  QWidget* BuildButtons(QWidget* parent);
  void FollowCurrentKey();

  bool following_ = false;  // the list moves to a key made current elsewhere
  QTableView* keys_ = nullptr;
  RhythmKeyListModel* model_ = nullptr;
  EffectSummaryPanel* effects_ = nullptr;
  QPushButton* common_ = nullptr;
  QPushButton* mix_ = nullptr;
};

}  // namespace brenmar
