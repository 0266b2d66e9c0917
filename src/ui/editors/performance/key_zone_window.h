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
#include "ui/widgets/zone_row.h"

class QAbstractButton;
class QLabel;

namespace brenmar {

class SwitchPicture;
struct Session;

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
