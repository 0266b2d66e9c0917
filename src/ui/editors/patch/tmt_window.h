#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/part_zones.h"
#include "ui/widgets/editor_body.h"
#include "ui/widgets/zone_row.h"

class QLabel;

namespace brenmar {

class RequestChain;
class StructureDiagram;
struct Session;

inline constexpr int kTmtTones = 4;

// The velocity zones of the four tones, one column each, 127 at the top: the markers are
// dragged up and down, or moved from the keyboard (Left/Right another tone, Up/Down one step,
// PageUp/PageDown ten, Home/End as far as it goes, Enter the other marker).
class TmtVelocityPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TmtVelocityPanel(QWidget* parent = nullptr);

  void SetZone(int tone, const PartZone& zone);
  const PartZone& Zone(int tone) const { return zones_[static_cast<std::size_t>(tone)]; }
  // The column of a tone and the height its velocities share.
  QRectF Column(int tone) const;
  double ScaleHeight() const;
  int FocusTone() const { return focusTone_; }
  int FocusMarker() const { return focusMarker_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // tone, marker 0 lower / 1 upper, velocity; false when refused.
  std::function<bool(int tone, int marker, int velocity)> apply;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A drag whose release will go elsewhere is over.
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void EndDrag();
  int ToneAt(double x) const;
  void Step(int delta);

  std::array<PartZone, kTmtTones> zones_{};
  int dragTone_ = -1;
  int dragMarker_ = -1;
  int pointerVelocity_ = -1;
  int focusTone_ = 0;
  int focusMarker_ = 1;
};

// "Tone Mix Table" (`F_TMT`): the two structure types with their diagrams and boosters, the
// velocity control, the tone switches, the key and velocity zones of the four tones drawn over a
// keyboard and a velocity panel, and the fade widths.
class TmtWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_TMT";
  static constexpr const char* kCaption = "Tone Mix Table";

  TmtWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);
  void Activate() override;

  ZoneRow* KeyRow(int tone) const { return keyRows_[static_cast<std::size_t>(tone)]; }
  TmtVelocityPanel* VelocityPanel() const { return velocity_; }
  StructureDiagram* Diagram(int pair) const { return diagrams_[static_cast<std::size_t>(pair)]; }
  ZoneKeyboard* Keyboard() const { return keyboard_; }

 private:
  QWidget* BuildStructure(QWidget* parent);
  QWidget* BuildZones(QWidget* parent);
  QWidget* BuildFades(QWidget* parent);
  void SetGuide(int key);

  Session& session_;
  RequestChain* chain_;
  int guideKey_ = -1;
  std::array<ZoneRow*, kTmtTones> keyRows_{};
  std::array<StructureDiagram*, 2> diagrams_{};
  TmtVelocityPanel* velocity_ = nullptr;
  ZoneKeyboard* keyboard_ = nullptr;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
