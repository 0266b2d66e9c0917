#pragma once

#include <functional>

#include <QLabel>
#include <QSlider>
#include <QString>
#include <QWidget>

#include "core/editing/observer_hub.h"
#include "core/editing/param_catalogue.h"

class QMenu;
class QPushButton;

namespace brenmar {

struct Session;

// What a control does when the user changes it: the parameter's change operation, which shows,
// stores and sends the value as one data set. `source` is the control, so that every other view
// of the parameter follows and this one is left where the hand put it.
using ChangeFn = std::function<void(int value, const void* source)>;

// The change path of a parameter (SetParam with the user as origin; a current-instance key
// follows CurrentTone, CurrentKey, CurrentSKey or CurrentPart at the time of the change).
ChangeFn ChangeOperation(Session& session, const ParamKey& key);

// Tooltip and accessible name of a control from its catalogue entry.
void DescribeControl(QWidget* widget, const ParamDef& def);

// The catalogue entry of a key; never null for a key the catalogue has (throws otherwise, so a
// window built from a wrong index fails at once rather than showing a dead control).
const ParamDef& DefOf(const ParamKey& key);

// A slider over the entry's range. The user's moves call the change operation; every change
// the hub reports moves it, except its own and any while the user holds it, and a move made by
// the hub sends nothing. The wheel only turns it once it has the focus, so scrolling a window
// never edits a sound. A drag with the mouse is one undo step.
class ParamSlider : public QSlider {
  Q_OBJECT
 public:
  ParamSlider(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent = nullptr);

  const ParamKey& Key() const { return key_; }
  const ParamDef& Def() const { return def_; }

  // Turns a value the user reached into the one to take instead (the same value keeps it); a
  // different value moves the slider there, and that move is what gets sent. `previous` is the
  // value the slider had.
  void SetAdjust(std::function<int(int value, int previous)> adjust) { adjust_ = std::move(adjust); }

 Q_SIGNALS:
  // After the change operation of a user move has run.
  void UserMoved(int value);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void OnValueChanged(int value);

  Session& session_;
  ParamKey key_;
  const ParamDef& def_;
  ChangeFn change_;
  std::function<int(int, int)> adjust_;
  int last_ = 0;
  bool following_ = false;  // the hub is moving it
  WatchHandle watch_;
};

// A label that reports clicks; with the focus, Space and Enter act as a click.
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickLabel(QWidget* parent = nullptr);
  explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

 Q_SIGNALS:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // A label has no focus frame of its own: one in the highlight colour shows where Tab went.
  void paintEvent(QPaintEvent* event) override;
};

// A sunken value panel that reports clicks (and takes Space/Enter with the focus), for values
// a window shows without a catalogue control of its own: names, selections, effect summaries.
ClickLabel* MakeValuePanel(QWidget* parent, const QString& objectName, int minimumWidth);

// The value text of a parameter. A click steps its slider (CycleSliderValue); without a slider
// it opens the pop-up menu of the entry's menu table (the chosen item is the value), and for a
// stepper sets the next value of its range.
class ParamValueLabel : public ClickLabel {
  Q_OBJECT
 public:
  ParamValueLabel(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent = nullptr);

  void SetSlider(QSlider* slider) { slider_ = slider; }
  const ParamDef& Def() const { return def_; }
  // The pop-up menu, null for a slider's label. Its actions carry the value as data.
  QMenu* Menu() const { return menu_; }
  // What a click does instead of stepping, choosing or opening the menu: a window whose value
  // opens another page (the overviews, the Split Key window's sample).
  void SetClickAction(std::function<void()> action) { action_ = std::move(action); }

 private:
  void OnClicked();

  const ParamDef& def_;
  ChangeFn change_;
  std::function<void()> action_;
  QSlider* slider_ = nullptr;
  QMenu* menu_ = nullptr;
  int value_ = 0;
  WatchHandle watch_;
};

// A two-state picture, drawn: 0 off, 1 on. A click offers the flipped value (0 becomes 1,
// anything else 0); whoever owns it decides what the picture then shows.
class SwitchPicture : public QWidget {
  Q_OBJECT
 public:
  // Lamp: the effect master switches, the receive switches and the EQ pair links. Lever: the
  // scale tune switch, patch remain and the EQ switch.
  enum class Style { Lamp, Lever };

  explicit SwitchPicture(Style style, QWidget* parent = nullptr);

  int Value() const { return value_; }
  void SetValue(int value);
  bool IsOn() const { return value_ != 0; }
  QSize sizeHint() const override;

 Q_SIGNALS:
  void Clicked(int flipped);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Style style_;
  int value_ = 0;
  bool pressed_ = false;
};

// A switch parameter: shows the value the hub reports, a click calls the change operation with
// the flipped value.
class ParamSwitch : public SwitchPicture {
  Q_OBJECT
 public:
  ParamSwitch(Session& session, const ParamKey& key, ChangeFn change, Style style, QWidget* parent = nullptr);

 private:
  WatchHandle watch_;
};

// One button per named entry of the entry's table ("GM 1", "GM 2", "GS"); the button of the
// shown value is pressed, the others raised; a value without a button presses none.
class ParamButtons : public QWidget {
  Q_OBJECT
 public:
  ParamButtons(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent = nullptr);

  QPushButton* ButtonFor(int value) const;
  int Pressed() const { return pressed_; }

 private:
  void Show(int value);

  std::vector<std::pair<int, QPushButton*>> buttons_;
  int pressed_ = -1;
  WatchHandle watch_;
};

// The caption of a parameter, from the catalogue.
class ParamCaption : public QLabel {
  Q_OBJECT
 public:
  explicit ParamCaption(const ParamKey& key, QWidget* parent = nullptr);
  ParamCaption(const QString& text, QWidget* parent);
};

// The controls of one parameter as the catalogue describes them. Object names follow the
// control arrays: prefix + "v" (value label), "s" (horizontal slider), "h" (vertical slider),
// "i" (picture), "b" (buttons), "l" (caption), then the parameter index.
struct ParamRow {
  const ParamDef* def = nullptr;
  ParamCaption* caption = nullptr;
  ParamValueLabel* value = nullptr;
  ParamSlider* slider = nullptr;
  ParamSwitch* picture = nullptr;
  ParamButtons* buttons = nullptr;
};

ParamRow BuildParamRow(QWidget* parent, Session& session, const ParamKey& key, const QString& prefix,
                       SwitchPicture::Style switchStyle = SwitchPicture::Style::Lamp);
// The same with a change of the caller's own (the EQ pair links, the scale tune window).
ParamRow BuildParamRow(QWidget* parent, Session& session, const ParamKey& key, const QString& prefix, ChangeFn change,
                       SwitchPicture::Style switchStyle = SwitchPicture::Style::Lamp);

}  // namespace brenmar
