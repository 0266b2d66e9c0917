#pragma once

#include <QWidget>

#include <array>
#include <vector>

#include "core/common/bytes.h"
#include "core/editing/wave_selector.h"
#include "ui/widgets/editor_body.h"

class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QSlider;
class QStringListModel;

namespace brenmar {

class ClickLabel;
struct Session;

// The small arrow beside the wave label being edited, painted so it stays sharp when scaled.
class SideMarker : public QWidget {
  Q_OBJECT
 public:
  explicit SideMarker(QWidget* parent = nullptr);
  bool IsOn() const { return on_; }
  void SetOn(bool on);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_ = false;
};

// `W_WaveSel`, "Wave Select": picks the wave of a patch tone, one wave of a rhythm tone or the
// sample of an S-Key from a named list. What it edits is set by the opener in the edit
// context; each activation reads it afresh from the image. Panels, the group id and the side
// change only the working copy; choosing a list entry sends it, once.
class WaveSelectWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "W_WaveSel";
  static constexpr const char* kTitle = "Wave Select";

  explicit WaveSelectWindow(Session& session, QWidget* parent = nullptr);

  void Activate() override;

  const WaveSelection& Selection() const { return selection_; }
  QListView* List() const { return list_; }
  // The list columns the window's width gives room for.
  int Columns() const { return columns_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill();
  void ShowGroup(int group);
  void Choose(int position);
  void ChooseSide(int side);
  void PickTarget(int target);
  void ShowCategory(int category);
  void ScrollToTop(int position);
  void SetGroupIdShown(int id);
  void MarkSide();
  void SelectRow(int position);
  QString EntryText(int position) const;
  void LayoutColumns();

  Session& session_;
  WaveSelection selection_;
  QStringListModel* model_ = nullptr;
  QListView* list_ = nullptr;
  QButtonGroup* groupButtons_ = nullptr;
  std::array<QPushButton*, kWaveGroupCount> groups_{};
  QLabel* idCaption_ = nullptr;
  QSlider* id_ = nullptr;
  QLabel* idValue_ = nullptr;
  QLabel* targetCaption_ = nullptr;
  QButtonGroup* targetButtons_ = nullptr;
  std::array<QPushButton*, 4> targets_{};
  std::array<ClickLabel*, 2> names_{};
  std::array<SideMarker*, 2> markers_{};
  QWidget* categoryBox_ = nullptr;
  std::vector<QPushButton*> categories_;
  QPushButton* audition_ = nullptr;
  int columns_ = 1;
  // Set while the window shows the image: list selections made then are not choices.
  bool filling_ = false;
  // What the last choice handed on since the fill: choosing it again changes nothing.
  Bytes lastChoice_;
};

}  // namespace brenmar
