#pragma once

#include "ui/editors/navigators/navigator_base.h"

class QLabel;

namespace brenmar {

class RhythmKeyboard;
class RhythmToneName;

// `N_Rhythm`, "Rythm Navigator": the current part's rhythm set in the Performance view. Its name
// (click to rename), number and common values; a keyboard that chooses the rhythm key, whose
// tone name (click to rename), audition and four waves it shows; and the panels that open the
// rhythm pages.
class RhythmNavigator : public NavigatorBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "N_Rhythm";
  static constexpr int kWmtPage = 10;

  RhythmNavigator(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the part's rhythm set and the current key's tone from the image, then asks the
  // instrument for the set's common block.
  void Activate() override;
  // Makes key index `key` (0..87) current and asks the instrument for its tone.
  void ChooseKey(int key);
  // Asks the instrument for the part's rhythm set through the send queue.
  void ReceiveRhythm();

  RhythmKeyboard* Keyboard() const { return keyboard_; }
  QLabel* KeyLabel() const { return keyLabel_; }
  RhythmToneName* ToneName() const { return toneName_; }
  QPushButton* AuditionButton() const { return audition_; }

 protected:
  void ReceiveProgram() override { ReceiveRhythm(); }

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildCommon(QWidget* parent);
  QWidget* BuildKey(QWidget* parent);
  QWidget* BuildWaves(QWidget* parent);
  void ShowKey();
  void ShowWaves(int wave);

  RhythmKeyboard* keyboard_ = nullptr;
  QLabel* keyLabel_ = nullptr;
  RhythmToneName* toneName_ = nullptr;
  QPushButton* audition_ = nullptr;
};

}  // namespace brenmar
