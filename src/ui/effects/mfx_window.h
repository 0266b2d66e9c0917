#pragma once

#include <array>
#include <vector>

#include "ui/effects/effect_window.h"
#include "ui/widgets/param_widgets.h"

class QGridLayout;
class QListWidget;

namespace brenmar {

// The multi-effect window ("H_MFX"): the type list, the type's page of rows in two columns
// under its group headings, the three send levels, the output buttons, the four control rows
// (source, destination, sens) and the MFX master switch. Choosing a type sends the type byte
// and then its preset parameters in one message.
class MfxWindow : public EffectWindow {
  Q_OBJECT
 public:
  static constexpr const char* kName = "H_MFX";

  MfxWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  QListWidget* TypeList() const { return types_; }
  int ShownType() const { return shownType_; }
  // The controls of parameter p (0..31); shown only while the type's page has a row for it.
  const ParamRow& ParamControls(int p) const { return params_[static_cast<std::size_t>(p)]; }
  // The headings shown, left column first, top to bottom.
  QStringList Headings() const;
  EffectListBox* SourceList(int k) const { return sources_[static_cast<std::size_t>(k)]; }
  EffectListBox* DestinationList(int k) const { return destinations_[static_cast<std::size_t>(k)]; }
  // "&Library": shows the MFX librarian.
  QPushButton* LibraryButton() const { return library_; }

 protected:
  bool ShowType(int type) override;
  void Copy() override;
  void Paste() override;
  bool CanPaste() const override;

 private:
  QWidget* BuildSide();
  QWidget* BuildControls();
  void LayOutColumn(QGridLayout* grid, std::vector<QLabel*>& headings, const std::vector<struct PageLine>& lines);

  QListWidget* types_ = nullptr;
  QLabel* typeCaption_ = nullptr;
  QPushButton* library_ = nullptr;
  QGridLayout* left_ = nullptr;
  QGridLayout* right_ = nullptr;
  QWidget* page_ = nullptr;
  std::array<ParamRow, 32> params_{};
  std::vector<QLabel*> leftHeadings_;
  std::vector<QLabel*> rightHeadings_;
  std::array<EffectListBox*, 4> sources_{};
  std::array<EffectListBox*, 4> destinations_{};
  int shownType_ = -1;
};

}  // namespace brenmar
