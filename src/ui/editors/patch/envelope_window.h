#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include <QSlider>
#include <QWidget>

#include "core/editing/envelope_shape.h"
#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QAbstractButton;
class QPushButton;

namespace brenmar {

class RequestChain;
struct Session;

// The envelope of the current tone (or rhythm key) as the hub reports it: every time and level
// parameter is watched, so the drawing follows slider moves, panel edits and received blocks.
class EnvelopeFollower {
 public:
  EnvelopeFollower(Session& session, const EnvelopeLayout& layout, std::function<void()> changed);

  const EnvelopeValues& Values() const { return values_; }
  const EnvelopeLayout& Layout() const { return layout_; }
  // Reads the values of the edited tone from the image (views are filled separately).
  void Load();

 private:
  Session& session_;
  EnvelopeLayout layout_;
  EnvelopeValues values_;
  std::function<void()> changed_;
  std::vector<WatchHandle> watches_;
};

// The envelope drawn as a polyline with a handle on each movable point. A handle is dragged
// with the mouse, or moved from the keyboard while the drawing has the focus (Enter picks the
// next point, the arrows move it). Every change goes through the change path with the drawing
// as its source: one data set per value that changes, never one per pixel. A drag is one undo
// step; hidden or left without the focus mid-drag, the drag is over.
class EnvelopeView : public QWidget {
  Q_OBJECT
 public:
  EnvelopeView(Session& session, const EnvelopeLayout& layout, QWidget* parent = nullptr);

  const EnvelopeValues& Values() const { return follower_.Values(); }
  const EnvelopeLayout& Layout() const { return follower_.Layout(); }
  void Load() { follower_.Load(); }
  // The point the keys move.
  int KeyPoint() const { return keyPoint_; }
  bool Dragging() const { return drag_.has_value(); }
  // Where a point is drawn, in the widget's own coordinates (tests press there).
  QPointF HandleCentre(int point) const;
  // The value under the pointer while dragging ("Tm 2: 45  Lv 2: +12"), empty otherwise.
  QString DragText() const;
  // Where the values are drawn: level 127 at the top, time 0 at the left.
  QRectF Plot() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  std::function<void(const QString&)> onStatus;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QPointF ToWidget(const EnvelopePoint& point) const;
  EnvelopePoint ToValues(const QPointF& point) const;
  void Apply(const std::vector<EnvelopeEdit>& edits);
  void Step(int timeDelta, int levelDelta);
  QString PointText(int point) const;
  void ShowStatus(const QString& text);

  Session& session_;
  EnvelopeFollower follower_;
  int keyPoint_ = 1;
  int hover_ = -1;
  std::optional<EnvelopeDrag> drag_;
};

// A small picture of an envelope, as the tone overviews show it; it follows the same values.
class EnvelopeThumbnail : public QWidget {
  Q_OBJECT
 public:
  EnvelopeThumbnail(Session& session, const EnvelopeLayout& layout, QWidget* parent = nullptr);
  void Load() { follower_.Load(); }
  const EnvelopeValues& Values() const { return follower_.Values(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  EnvelopeFollower follower_;
};

// "Group Time Slider" and "Group Level Slider": every time or level moved together by the
// distance the slider travels from where it was pressed. The slider rests in the middle. The
// right button sets every time or level to the value under the pointer, read on the times' and
// levels' own 0..127 from the left (bottom) end of the groove to the right (top) end. A drag,
// a key press and a right click are each one undo step.
class EnvelopeGroupSlider : public QSlider {
  Q_OBJECT
 public:
  EnvelopeGroupSlider(Session& session, EnvelopeView& view, bool times, QWidget* parent = nullptr);

 protected:
  // Only with the focus, so that scrolling the window never edits the sound.
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnMoved(int value);
  // The value 0..127 a point of the groove stands for.
  int ValueAt(const QPoint& point) const;

  Session& session_;
  EnvelopeView& view_;
  bool times_;
  std::optional<EnvelopeValues> pressed_;
  int last_ = 0;
  bool resetting_ = false;
};

// The body of the six envelope windows: E_PIT, E_TVF, E_TVA for the current patch tone and
// R_PIT, R_TVF, R_TVA for the current rhythm key.
class EnvelopeWindow : public EditorBody {
  Q_OBJECT
 public:
  EnvelopeWindow(Session& session, RequestChain* chain, EnvelopeKind kind, ParamGroup group,
                 QWidget* parent = nullptr);

  static QString NameOf(EnvelopeKind kind, ParamGroup group);
  static QString TitleOf(EnvelopeKind kind);

  // Shows the edited tone from the image, then asks the instrument for its block.
  void Activate() override;
  // Shows the tone CurrentTone (or CurrentKey) names now, from the image; nothing is sent.
  void Refill();
  // Redraws the curve.
  void DrawEnv();

  EnvelopeView* View() const { return view_; }
  QAbstractButton* ToneButton(int tone) const;
  QPushButton* AuditionButton() const { return audition_; }
  QSlider* GroupSlider(bool times) const { return times ? groupTime_ : groupLevel_; }

 private:
  QWidget* BuildBody();
  QString MakeCaption() const;

  Session& session_;
  RequestChain* chain_;
  EnvelopeLayout layout_;
  EnvelopeView* view_ = nullptr;
  EnvelopeGroupSlider* groupTime_ = nullptr;
  EnvelopeGroupSlider* groupLevel_ = nullptr;
  std::array<QAbstractButton*, 4> toneButtons_{};
  QPushButton* audition_ = nullptr;
  WatchHandle currentWatch_;
};

}  // namespace brenmar
