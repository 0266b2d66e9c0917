#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "core/editing/part_zones.h"

namespace brenmar {

// Where the keys of a zone drawing lie: the same in every row and in the keyboard below them,
// which share one column of the window and so one width.
KeyGeometry ZoneGeometry(const QWidget& widget);

// The piano keyboard under the zone rows, with the guide line of a drag.
class ZoneKeyboard : public QWidget {
  Q_OBJECT
 public:
  // `guideKey` is the key the guide line goes through, -1 while none is shown.
  ZoneKeyboard(const int& guideKey, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  std::function<void()> onHover;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  const int& guideKey_;
};

// One keyboard range drawn over the keys (a performance part's, a patch tone's): the zone bar
// between its lower and upper limit markers. A marker is dragged with the mouse, or moved from
// the keyboard while the row has the focus. Every edit goes out through `apply`, which is the
// change path; the row shows the zone the hub reports. "Part" is the unit the row stands for
// (a part, a tone), as the zone model names it. Its owner makes a drag one undo step
// (GroupDragEdits), as the row knows nothing of the history.
class ZoneRow : public QWidget {
  Q_OBJECT
 public:
  // `unit` names what the row stands for in its texts ("Part", "Tone"); `keysHelp` lists the
  // keys the row takes, for its tooltip.
  ZoneRow(const int& guideKey, QString unit, QString keysHelp, QWidget* parent = nullptr);

  void SetPart(int part);
  int Part() const { return part_; }
  void SetZone(const PartZone& zone);
  const PartZone& Zone() const { return zone_; }
  // The limit the arrow keys move; Enter picks the other one.
  ZoneLimit KeyLimit() const { return keyLimit_; }
  bool Dragging() const { return drag_.has_value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // Makes an edit through the change path; false when it was refused.
  std::function<bool(const ZoneEdit&)> apply;
  std::function<void(const QString&)> onStatus;
  // Shows the guide line through a key, -1 hides it.
  std::function<void(int key)> onGuide;
  // Up and Down: the row above or below should take the focus.
  std::function<void(int delta)> onStepRow;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  double Reach() const;
  // A drag whose release will go elsewhere: the marker stops following the pointer.
  void DropDrag();
  void Hover(double x);
  void Step(int delta);
  QString HoverText() const;
  QString LimitText(ZoneLimit limit, int key) const;
  void ShowStatus(const QString& text);

  const int& guideKey_;
  QString unit_;
  QString keysHelp_;
  int part_ = -1;
  PartZone zone_;
  ZoneLimit keyLimit_ = ZoneLimit::Lower;
  std::optional<ZoneDrag> drag_;
};

}  // namespace brenmar
