#pragma once

#include <vector>

#include "ui/widgets/editor_body.h"

#include "core/editing/observer_hub.h"

class QLabel;
class QMdiSubWindow;
class QPushButton;
class QSlider;
class QTableWidget;

namespace brenmar {

class RequestChain;
class SwitchPicture;
struct Session;

// The body of the part scale tune window ("Part Scale Tune"): the twelve scale tune values of
// the 32 parts in one grid (a column per part, a row per note), edited one cell at a time with
// one slider. The grid and the slider are views of the image; every change is stored and sent.
class ScaleTuneWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "A_ScaleTune";
  static constexpr const char* kCaption = "Part Scale Tune";
  static constexpr int kParts = 32;
  static constexpr int kNotes = 12;

  ScaleTuneWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Activation: the grid from the image, the switch as the System window shows it, then the
  // scale tune blocks of all parts from the instrument.
  void Activate() override;
  // The "Receive" button: part 0's block, the chain asks for the rest.
  void RequestScaleTunes();

  // The part (0..31) and note (0..11) of the selected cell, -1 when none.
  int SelectedPart() const;
  int SelectedNote() const;

  QTableWidget* Grid() const { return grid_; }

 private:
  void OnCellEntered(int row, int column);
  void OnSliderMoved(int value);
  void ShowCell(int part, int note, const ParamUpdate& update);
  void ShowSwitchFromImage();

  Session& session_;
  RequestChain* chain_;
  QLabel* desc_ = nullptr;
  QLabel* valueLabel_ = nullptr;
  QSlider* slider_ = nullptr;
  SwitchPicture* switch_ = nullptr;
  QPushButton* receive_ = nullptr;
  QTableWidget* grid_ = nullptr;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
