#pragma once

#include <vector>

#include <QString>

#include "core/editing/observer_hub.h"
#include "ui/editors/patch/tone_windows.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace brenmar {

class ClickLabel;
class ParamValueLabel;
class RhythmKeyboard;

// A button that plays the current rhythm key while it is held (note on at press, off at release).
QPushButton* MakeAuditionButton(Session& session, QWidget* parent, const QString& objectName);

// The current rhythm tone's name: a panel that shows it, and a click renames it (twelve
// characters, sent as one data set to the edited rhythm set).
class RhythmToneName : public QWidget {
  Q_OBJECT
 public:
  RhythmToneName(Session& session, const QString& objectName, QWidget* parent = nullptr);
  void BeginRename();
  ClickLabel* Label() const { return label_; }
  QLineEdit* RenameBox() const { return rename_; }

 private:
  Session& session_;
  ClickLabel* label_ = nullptr;
  QLineEdit* rename_ = nullptr;
  WatchHandle watch_;
};

// A rhythm tone detail window (`R_TonePar`, `R_Send`): the patch tone detail window on the
// current rhythm key, with an audition button.
class RhythmDetailWindow : public ToneDetailWindow {
  Q_OBJECT
 public:
  RhythmDetailWindow(Session& session, RequestChain* chain, const QString& name, const QString& title,
                     const std::vector<ToneSection>& sections, QWidget* parent = nullptr);
  QPushButton* AuditionButton() const { return audition_; }

 private:
  QPushButton* audition_ = nullptr;
};

struct RhythmDetailLayout {
  const char* name;
  const char* title;
  std::vector<ToneSection> sections;
};
const std::vector<RhythmDetailLayout>& RhythmDetailLayouts();

// `R_WMT`: the four waves of the current rhythm tone side by side, one row per wave parameter.
class RhythmWmtWindow : public ToneWindowBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "R_WMT";
  RhythmWmtWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);
  QPushButton* AuditionButton() const { return audition_; }

 protected:
  void UpdateCaption() override;

 private:
  QPushButton* audition_ = nullptr;
  WatchHandle nameWatch_;
};

// `R_Tone`, the rhythm tone overview (Rhythm mode): a keyboard that chooses the key, the tone
// name and every tone parameter as a value label; a click opens the parameter's page.
class RhythmToneOverview : public ToneWindowBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "R_Tone";
  RhythmToneOverview(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  void Activate() override;
  RhythmKeyboard* Keyboard() const { return keyboard_; }
  RhythmToneName* Name() const { return name_; }
  // Makes key index `key` current and asks the instrument for its tone.
  void ChooseKey(int key);

 protected:
  void UpdateCaption() override;

 private:
  RhythmKeyboard* keyboard_ = nullptr;
  QLabel* keyLabel_ = nullptr;
  RhythmToneName* name_ = nullptr;
};

// `RR_ComOut`, "Rhythm Common Output": the common values of the edited rhythm set.
class RhythmCommonOutputWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "RR_ComOut";
  RhythmCommonOutputWindow(Session& session, QWidget* parent = nullptr);
  void Activate() override;
  QPushButton* AuditionButton() const { return audition_; }

 private:
  Session& session_;
  QPushButton* audition_ = nullptr;
};

}  // namespace brenmar
