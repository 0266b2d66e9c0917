#pragma once

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QSlider;
class QTableView;

namespace brenmar {

class ClickLabel;
class RequestChain;
class SKeyModel;
struct Session;

// The 88 keys of the S-Keys, drawn; the current one is filled in the highlight colour. A click
// or the arrow keys (Home/End for the ends) pick a key.
class SKeyKeyboard : public QWidget {
  Q_OBJECT
 public:
  explicit SKeyKeyboard(QWidget* parent = nullptr);

  void SetCurrent(int sKey);
  int Current() const { return current_; }
  // The S-Key under a point, -1 for none.
  int SKeyAt(const QPoint& point) const;
  // The middle of an S-Key's visible part, where a click picks it.
  QPoint CentreOf(int sKey) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  void Picked(int sKey);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int BlackHeight() const { return height() * 3 / 5; }

  int current_ = 0;
};

// `G_Partial`: the key list of a multi-partial patch. Entering a row makes its S-Key current
// and asks the instrument for it; the cells edit the S-Keys in place; the last column plays
// the row's key on the play channel while the mouse button is held on it.
class PartialWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "G_Partial";

  PartialWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Refills every row from the image, then asks for the current S-Key.
  void Activate() override;
  // Makes `sKey` current, shows it in the key label and requests it.
  void SelectSKey(int sKey);

  SKeyModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  SKeyKeyboard* Keyboard() const { return keyboard_; }

 Q_SIGNALS:
  // A patch page by its ShowPatchPage code (the Split Key window).
  void OpenPage(int code);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowKey(int sKey);
  void RequestSKey();

  Session& session_;
  RequestChain* chain_;
  SKeyModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  SKeyKeyboard* keyboard_ = nullptr;
  ClickLabel* keyLabel_ = nullptr;
  bool following_ = false;
  int auditioned_ = -1;  // the note the audition column plays while the button is held
  WatchHandle currentWatch_;
};

// `G_Split`, "Split Key": the current S-Key's parameters from the catalogue, with the name of
// its sample.
class SplitKeyWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "G_Split";

  SplitKeyWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  void Activate() override;

 Q_SIGNALS:
  void OpenPage(int code);

 private:
  void UpdateCaption();

  Session& session_;
  RequestChain* chain_;
  QLabel* keyLabel_ = nullptr;
  QSlider* sampleSlider_ = nullptr;
  ClickLabel* sampleName_ = nullptr;
  WatchHandle currentWatch_;
  WatchHandle sampleWatch_;
};

}  // namespace brenmar
