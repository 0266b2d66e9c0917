#pragma once

#include <optional>
#include <vector>

#include <QFrame>

#include "core/editing/mixer_rows.h"

class QLabel;
class QListWidget;
class QSlider;

namespace brenmar {

struct Session;
enum class Mode : int;
class GroupSlider;

// One mixer: the list of parameters on the left, one vertical slider per unit beside it (with
// its value label and number), and for tones and waves a group slider that moves all four.
// Choosing a row puts every unit of that parameter on the sliders from the image; a slider
// moved by the user is a change of its unit through the one change path; every change made
// elsewhere moves the slider, except while the user holds it.
class MixerStrip : public QFrame {
  Q_OBJECT
 public:
  MixerStrip(Session& session, MixerKind kind, QWidget* parent = nullptr);

  MixerKind Kind() const { return kind_; }
  QListWidget* Rows() const { return rows_; }
  // -1 while no row is chosen: the sliders are then disabled.
  int ChosenRow() const { return row_; }
  void ChooseRow(int row);
  // Shows the chosen row again from the image (the edited slot may be another one now).
  void Reload();

  QSlider* Slider(int unit) const { return units_[static_cast<std::size_t>(unit)].slider; }
  QLabel* ValueLabel(int unit) const { return units_[static_cast<std::size_t>(unit)].value; }
  // Null for the part mixer.
  QSlider* Group() const;

 private:
  struct Unit {
    QWidget* column = nullptr;
    QSlider* slider = nullptr;
    QLabel* value = nullptr;
  };
  void BuildUnits(QWidget* strip);
  void PutControls(int unit, QSlider* slider, QLabel* value);
  QString UnitName(int unit) const;
  void BeginGroupMove();
  void OnGroupMoved(int value);
  void PutOnUnits(const std::vector<int>& values);

  Session& session_;
  MixerKind kind_;
  QListWidget* rows_ = nullptr;
  std::vector<Unit> units_;
  GroupSlider* group_ = nullptr;
  std::optional<GroupMove> groupMove_;
  int groupLast_ = 0;
  int row_ = -1;
};

// The main window's mixer panel: the part, tone or rhythm mixer, whichever the editing mode
// calls for.
class MixerPanel : public QFrame {
  Q_OBJECT
 public:
  explicit MixerPanel(Session& session, QWidget* parent = nullptr);

  // Shows the mixer of a mode and refreshes its chosen row.
  void ShowFor(Mode mode);
  // Makes the strips when none is made yet.
  MixerStrip* Strip(MixerKind kind);

 private:
  void BuildStrips();

  Session& session_;
  MixerStrip* strips_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace brenmar
