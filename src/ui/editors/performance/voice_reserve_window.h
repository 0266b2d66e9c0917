#pragma once

#include <array>
#include <vector>

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QSlider;
class QTableWidget;

namespace brenmar {

struct Session;

// The body of "Voice Reserve" (`D_Voices`): the voices each of the 32 parts keeps for itself, in
// a grid, edited one row at a time with one slider, and the voices left for the others in the
// caption.
class VoiceReserveWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "D_Voices";
  static constexpr const char* kCaption = "Voice Reserve";
  static constexpr int kParts = 32;
  // All of the instrument's voices; a part that reserves them all shows "FULL".
  static constexpr int kVoices = 64;

  explicit VoiceReserveWindow(Session& session, QWidget* parent = nullptr);

  // Shows the 32 reserves and the caption from the image.
  void Activate() override;

  QTableWidget* Grid() const { return grid_; }
  QSlider* Slider() const { return slider_; }
  // The part (0..31) of the selected row, -1 for none.
  int SelectedPart() const;

 private:
  void ShowReserve(int part, const ParamUpdate& update);
  void OnRowEntered(int row);
  void OnSliderMoved(int value);
  void FitSlider();
  void ShowCaption();
  int Rest() const;

  Session& session_;
  QTableWidget* grid_ = nullptr;
  QLabel* desc_ = nullptr;
  QLabel* valueLabel_ = nullptr;
  QSlider* slider_ = nullptr;
  bool following_ = false;  // the window itself is putting a value on the slider
  std::array<int, kParts> reserves_{};
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
