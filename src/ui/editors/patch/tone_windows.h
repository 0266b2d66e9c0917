#pragma once

#include <array>
#include <string>
#include <vector>

#include <QString>

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;

namespace brenmar {

class RequestChain;
struct Session;

// The page a click on a tone parameter of the overview opens (the codes of the main window's
// ShowPatchPage), -1 for a parameter that opens nothing there.
int PageOfToneIndex(int index);
// The same for a rhythm tone parameter (the codes of ShowRhythmPage).
int PageOfRhythmToneIndex(int index);
// The rhythm pages the rhythm tone windows' sections open.
inline constexpr int kRhythmTonePage = 2;
inline constexpr int kRhythmReceivePage = 3;
inline constexpr int kRhythmSendPage = 4;
inline constexpr int kRhythmWavePage = 10;

// A group box of tone parameters: the catalogue sections (or section families) it shows, the
// first of which gives its caption. Names have their own rename box and are never in one.
struct ToneSection {
  std::vector<std::string> sections;
  int page = -1;  // what a click on the overview's group caption opens

  QString Title() const;
  bool Holds(const ParamDef& def) const;
};

// The four buttons that pick the tone a window shows; the current one stays pressed.
class ToneButtons : public QWidget {
  Q_OBJECT
 public:
  explicit ToneButtons(QWidget* parent = nullptr);
  void Show(int tone);
  QPushButton* Button(int tone) const { return buttons_[static_cast<std::size_t>(tone)]; }

 Q_SIGNALS:
  void Picked(int tone);

 private:
  std::array<QPushButton*, 4> buttons_{};
};

// What every tone window shares: its tone buttons, a caption that names the tone (and the part
// in Performance mode), and activation: show the current tone from the image, then ask the
// instrument for that tone of the edited slot. A rhythm tone window is the same with the
// current rhythm key in place of the tone (and no tone buttons: the key is chosen elsewhere).
class ToneWindowBase : public EditorBody {
  Q_OBJECT
 public:
  ToneWindowBase(Session& session, RequestChain* chain, QString title, QWidget* parent = nullptr,
                 ParamGroup group = ParamGroup::Tone);

  void Activate() override;
  // Null for a rhythm tone window.
  ToneButtons* Buttons() const { return buttons_; }
  ParamGroup Group() const { return group_; }

 Q_SIGNALS:
  // A patch page by its ShowPatchPage code.
  void OpenPage(int code);

 protected:
  // Makes `tone` current (every current-tone view refills) and activates this window.
  virtual void PickTone(int tone);
  void RequestTone();
  QString CaptionText() const;
  virtual void UpdateCaption();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A group box with one row of catalogue controls per parameter of the section.
  QWidget* BuildSection(const ToneSection& section, bool withSliders);
  // The links to the three envelope windows, each with a picture of its envelope.
  QGroupBox* BuildEnvelopeLinks(QWidget* parent);
  // The page a click on a parameter of the overview opens, -1 none.
  int PageOf(int index) const;
  int CurrentInstance() const;

  Session& session_;
  RequestChain* chain_;
  QString title_;
  ParamGroup group_;
  ToneButtons* buttons_ = nullptr;

 private:
  WatchHandle currentWatch_;
};

// The detail windows: `E_TonePar`, `E_Send`, `E_CntSw` and `E_LFO`, each a set of sections.
class ToneDetailWindow : public ToneWindowBase {
  Q_OBJECT
 public:
  ToneDetailWindow(Session& session, RequestChain* chain, const QString& name, const QString& title,
                   const std::vector<ToneSection>& sections, int columns, QWidget* parent = nullptr,
                   ParamGroup group = ParamGroup::Tone);
};

// `E_Tone`, "Patch Tone": every tone parameter as a value label, grouped; a click opens the
// parameter's page.
class ToneOverviewWindow : public ToneWindowBase {
  Q_OBJECT
 public:
  static constexpr const char* kName = "E_Tone";
  ToneOverviewWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  void Activate() override;

 protected:
  void UpdateCaption() override;

 private:
  QLabel* toneLabel_ = nullptr;
};

// The layouts of the detail windows.
struct ToneDetailLayout {
  const char* name;
  const char* title;
  std::vector<ToneSection> sections;
  int columns;
};
const std::vector<ToneDetailLayout>& ToneDetailLayouts();

}  // namespace brenmar
