#pragma once

#include <array>
#include <vector>

#include <QString>

#include "core/common/bytes.h"
#include "ui/widgets/program_window.h"

class QPushButton;
class QScrollArea;

namespace brenmar {

class ClickLabel;
class ProgramCommands;

// "PR-A: 001": the bank and number of the program that part `part` (0..31) of the temporary
// performance plays, from its bank select in the image. The bank alone or the number alone
// when only one is known; empty for a part that plays nothing the instrument has.
QString PartProgramText(const Session& session, int part);

// A page panel of a navigator: its caption and what the page it opens shows.
struct NavigatorPage {
  int code;
  const char* caption;
  const char* tip;
};

// What both navigators share: the program's name with its rename box, the number of the
// current part's program, page panels, eight wave labels (two per tone or rhythm wave) and the
// "RECEIVE" and "WRITE" panels. A navigator shows and edits the current part's patch or rhythm
// set; keys play the computer-keyboard piano.
class NavigatorBase : public ProgramWindow {
  Q_OBJECT
 public:
  static constexpr int kWaveLabels = 8;

  // Receive goes through these commands (the Edit menu is the tone's, attached by the owner).
  void UseCommands(ProgramCommands* commands) { commands_ = commands; }

  QLabel* NumberLabel() const { return number_; }
  ClickLabel* WaveLabel(int label) const { return waves_[static_cast<std::size_t>(label)]; }
  QPushButton* PagePanel(int code) const;
  // Every row of the strip: it scrolls sideways when narrow, never up and down, so that a
  // navigator pressed under the performance window still shows all it has.
  QSize minimumSizeHint() const override;

 protected:
  NavigatorBase(Session& session, RequestChain* chain, Naming naming, QWidget* parent);

  // The slot the navigator shows and edits: the current part's in Performance mode.
  int Slot() const;
  // Shows the number of the current part's program.
  void ShowNumber();
  // The strip's rows, in a frameless area that scrolls sideways.
  void SetStripContent(QWidget* content);
  // Receive and Write with the navigator's captions.
  void MakeCommandPanels(QWidget* parent, const QString& receiveTip);
  // One button per page, a line of buttons per row; a hidden panel leaves no gap.
  QWidget* MakePagePanels(QWidget* parent, const std::vector<std::vector<NavigatorPage>>& rows);
  // Wave label `label` (0..7); its click is WaveClicked(label).
  ClickLabel* MakeWaveLabel(QWidget* parent, int label, const QString& tip);
  // Labels 2 * pair and 2 * pair + 1 show the left and right waves of a 13-byte wave block.
  void ShowWavePair(int pair, const Bytes& block);

 Q_SIGNALS:
  void WaveClicked(int label);

 private:
  QScrollArea* scroll_ = nullptr;
  std::array<ClickLabel*, kWaveLabels> waves_{};
  std::vector<std::pair<int, QPushButton*>> pages_;
};

}  // namespace brenmar
