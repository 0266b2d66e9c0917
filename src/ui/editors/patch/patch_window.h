#pragma once

#include <array>
#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/selected_program.h"
#include "ui/widgets/program_window.h"

class QPushButton;

namespace brenmar {

class EffectSummaryPanel;
class ParamSwitch;
class RequestChain;
struct Session;

// The patch window (`F_Patch`), the Patch view's main window: name and category, the common
// values, the tone switches, the summaries of the patch's effects with the system's three
// master switches, and the buttons that open the other patch pages.
class PatchWindow : public ProgramWindow {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_Patch";
  static constexpr const char* kCaption = "Patch";

  PatchWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the image, then asks for the patch common block of the edited patch.
  void Activate() override;
  // Asks the instrument for the whole edited patch.
  void ReceivePatch();

  ParamSwitch* ToneSwitch(int tone) const { return toneSwitches_[static_cast<std::size_t>(tone)]; }
  QPushButton* PageButton(int code) const;

 protected:
  void ReceiveProgram() override { ReceivePatch(); }

 private:
  QWidget* BuildHeader(QWidget* parent);
  QWidget* BuildCommon(QWidget* parent);
  QWidget* BuildTones(QWidget* parent);
  QWidget* BuildEffects(QWidget* parent);
  QWidget* BuildButtons(QWidget* parent);
  void ShowStructure(int value);
  void ShowEffectSummary();

  QWidget* tonesBox_ = nullptr;
  std::array<ParamSwitch*, 4> toneSwitches_{};
  EffectSummaryPanel* effects_ = nullptr;
  std::vector<std::pair<int, QPushButton*>> pages_;
};

}  // namespace brenmar
