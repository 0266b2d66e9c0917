#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "core/editing/observer_hub.h"
#include "core/editing/part_zones.h"
#include "ui/widgets/editor_body.h"

class QAbstractButton;
class QLabel;

namespace brenmar {

class SwitchPicture;
struct Session;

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

// One part's keyboard range drawn over the keys: the zone bar between its lower and upper limit
// markers. A marker is dragged with the mouse, or moved from the keyboard while the row has the
// focus. Every edit goes out through `apply`, which is the change path; the row shows the zone
// the hub reports.
class ZoneRow : public QWidget {
  Q_OBJECT
 public:
  ZoneRow(const int& guideKey, QWidget* parent = nullptr);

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

 private:
  double Reach() const;
  void Hover(double x);
  void Step(int delta);
  QString HoverText() const;
  QString LimitText(ZoneLimit limit, int key) const;
  void ShowStatus(const QString& text);

  const int& guideKey_;
  int part_ = 0;
  PartZone zone_;
  ZoneLimit keyLimit_ = ZoneLimit::Lower;
  std::optional<ZoneDrag> drag_;
};

// The body of "Performance Keyboard Zones" (`D_KeyZone`): the keyboard range and receive switch
// of 16 parts at a time, over a 128-key piano keyboard, with page buttons for parts 1 to 16 and
// 17 to 32.
class KeyZoneWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "D_KeyZone";
  static constexpr const char* kCaption = "Performance Keyboard Zones";

  // `page` is kept by whoever creates the window, so that the page chosen last is shown again
  // when the window is made anew.
  KeyZoneWindow(Session& session, std::shared_ptr<int> page, QWidget* parent = nullptr);

  // Shows the remembered page from the image.
  void Activate() override;
  // Page 0: parts 1 to 16, page 1: parts 17 to 32.
  void ShowPage(int page);
  int Page() const { return *page_; }

  QAbstractButton* PageButton(int page) const { return pageButtons_[static_cast<std::size_t>(page)]; }
  ZoneRow* Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  SwitchPicture* ReceiveSwitch(int row) const { return switches_[static_cast<std::size_t>(row)]; }
  ZoneKeyboard* Keyboard() const { return keyboard_; }
  QLabel* Status() const { return status_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildZones();
  void OnPartChanged(int index, const ParamUpdate& update);
  void ShowRowFromImage(int row);
  bool Apply(int row, const ZoneEdit& edit);
  void FlipReceive(int row, int flipped);
  void SetGuide(int key);
  void ShowStatus(const QString& text);
  int RowOfPart(int part) const;

  Session& session_;
  std::shared_ptr<int> page_;
  int guideKey_ = -1;
  std::array<QAbstractButton*, kZonePages> pageButtons_{};
  std::array<QLabel*, kZonePageParts> partLabels_{};
  std::array<SwitchPicture*, kZonePageParts> switches_{};
  std::array<QLabel*, kZonePageParts> lowerLabels_{};
  std::array<ZoneRow*, kZonePageParts> rows_{};
  std::array<QLabel*, kZonePageParts> upperLabels_{};
  ZoneKeyboard* keyboard_ = nullptr;
  QLabel* status_ = nullptr;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
