#pragma once

#include <vector>

#include "ui/effects/effect_window.h"
#include "ui/widgets/param_widgets.h"

class QGridLayout;
class QListWidget;

namespace brenmar {

// The chorus window ("H_Chorus") and the reverb window ("H_Revb"): the type list, the level,
// the output buttons (the chorus also its output select), and the rows of the type: eight
// chorus rows whose parameter depends on the type, ten reverb rows of parameters 0..9, and for
// "REVERB" the character list in place of row 0. Choosing a chorus type sends its defaults;
// reverb "OFF" resets the character. The Edit menu copies and pastes the whole block, which is
// sent and comes back as if the instrument had sent it.
class ChorusReverbWindow : public EffectWindow {
  Q_OBJECT
 public:
  static constexpr const char* kChorusName = "H_Chorus";
  static constexpr const char* kReverbName = "H_Revb";

  // `pasteBlock` sends a whole block to the shown target and loops it back (the engine's block
  // sender); unset, paste does nothing.
  using PasteBlock = std::function<bool(ParamGroup group)>;
  ChorusReverbWindow(Session& session, RequestChain* chain, ParamGroup group, PasteBlock pasteBlock,
                     QWidget* parent = nullptr);

  QListWidget* TypeList() const { return types_; }
  int ShownType() const { return shownType_; }
  const ParamRow& ParamControls(int q) const { return params_[static_cast<std::size_t>(q)]; }
  EffectListBox* CharacterList() const { return character_; }

 protected:
  bool ShowType(int type) override;
  void Copy() override;
  void Paste() override;
  bool CanPaste() const override;

 private:
  int ParamBase() const;
  int ParamCount() const;

  PasteBlock pasteBlock_;
  QListWidget* types_ = nullptr;
  QGridLayout* rows_ = nullptr;
  std::vector<ParamRow> params_;
  EffectListBox* character_ = nullptr;
  int shownType_ = -1;
};

}  // namespace brenmar
