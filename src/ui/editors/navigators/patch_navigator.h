#pragma once

#include <array>

#include "ui/editors/navigators/navigator_base.h"

class QButtonGroup;
class QLabel;

namespace brenmar {

class ParamValueLabel;

// `N_Patch`, "Patch Navigator": the current part's patch in the Performance view. Its name
// (click to rename), category, number and structure; the four tones to choose from with the
// waves each plays (a click opens the wave selector for that wave); and the panels that open
// the patch pages. A "MULTI-PARTIAL" patch has no tone waves or tone pages: it shows "Key
// Split" instead.
class PatchNavigator : public NavigatorBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "N_Patch";
  static constexpr int kWavePage = 50;
  static constexpr int kKeySplitPage = 3;

  PatchNavigator(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the part's patch from the image, then asks the instrument for all of it.
  void Activate() override;
  // "4-TONES" (0) shows the wave labels and the tone pages and hides "Key Split";
  // "MULTI-PARTIAL" (1) the other way round. Other values change nothing.
  void SetNavigatorLayout(int structure);
  // Asks the instrument for the part's patch through the send queue.
  void ReceivePatch();

  QPushButton* ToneButton(int tone) const { return tones_[static_cast<std::size_t>(tone)]; }
  ParamValueLabel* CategoryLabel() const { return category_; }
  ParamValueLabel* StructureLabel() const { return structure_; }

 protected:
  void ReceiveProgram() override { ReceivePatch(); }

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildTones(QWidget* parent);
  void ShowWaves(int tone);
  void ShowTone(int tone);
  void PickWave(int label);

  ParamValueLabel* category_ = nullptr;
  ParamValueLabel* structure_ = nullptr;
  QButtonGroup* toneGroup_ = nullptr;
  std::array<QPushButton*, 4> tones_{};
  std::array<QLabel*, 2> sideCaptions_{};
};

}  // namespace brenmar
