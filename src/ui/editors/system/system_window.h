#pragma once

#include <array>
#include <vector>

#include "ui/widgets/editor_body.h"

#include "core/editing/observer_hub.h"
#include "ui/widgets/param_widgets.h"

class QMdiSubWindow;
class QMenuBar;

namespace brenmar {

class RequestChain;
struct Session;

// The body of the System window `A_SYS` ("XV - System"): System common and the System EQ, every
// control built from the catalogue and bound to the hub, so edits made here, in other windows
// (the effect master switches) or on the instrument's panel all show here.
class SystemWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "A_SYS";
  static constexpr const char* kCaption = "XV - System";

  // `chain` may be null (no link): the window then only shows and edits the image.
  SystemWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // What giving the window the focus does: show the image, then ask the instrument for System
  // common (the chain follows with the EQ). Runs by itself when the window's MDI frame is
  // activated.
  void Activate() override;
  // "&Get System Data".
  void RequestSystemData();

  // The EQ pair links (pair 0 = EQ 1+2 ... 3 = EQ 7+8), kept by the window only.
  bool PairLinked(int pair) const { return links_[static_cast<std::size_t>(pair)]; }
  void SetPairLink(int pair, bool on);

  QMenuBar* MenuBar() const { return menuBar_; }

 Q_SIGNALS:
  // "Part Scale Tune" was chosen.
  void OpenScaleTune();

 private:
  QWidget* BuildEqSection();
  QWidget* BuildControlGroup();
  QWidget* BuildTuningGroup();
  QWidget* BuildEffectGroup();
  QWidget* BuildChannels();
  void BuildMenus();
  ParamRow Common(QWidget* parent, int offset, SwitchPicture::Style style = SwitchPicture::Style::Lamp);
  // The EQ slider of `eq` (0..7) for field f (0 low freq .. 3 high gain).
  ParamSlider* EqSlider(int eq, int field) const { return eqSliders_[static_cast<std::size_t>(eq * 4 + field)]; }

  Session& session_;
  RequestChain* chain_;
  QMenuBar* menuBar_ = nullptr;
  std::array<ParamSlider*, 32> eqSliders_{};
  std::array<bool, 4> links_{};
  std::array<SwitchPicture*, 4> linkPictures_{};
  std::vector<WatchHandle> blockWatches_;
};

}  // namespace brenmar
