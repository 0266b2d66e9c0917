#include "ui/editors/patch/tone_windows.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "core/editing/current_instance.h"
#include "core/editing/envelope_shape.h"
#include "core/editing/view_fill.h"
#include "core/editing/wave_selector.h"
#include "core/engine/request_chain.h"
#include "core/link/note_names.h"
#include "core/editing/session.h"
#include "ui/editors/patch/envelope_window.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kTones = 4;
constexpr const char* kPageProperty = "tonePage";
// Which wave (0 left, 1 right) a wave label's click hands to the wave selector.
constexpr const char* kWaveSideProperty = "waveSide";
int WaveSideOf(int index) { return index == 44 ? 0 : index == 48 ? 1 : -1; }


// The pages of the main window's ShowPatchPage that the sections' captions and values open.
constexpr int kTonePage = 12;
constexpr int kSendPage = 20;
constexpr int kReceivePage = 21;
constexpr int kSwitchPage = 22;
constexpr int kLfo1Page = 30;
constexpr int kLfo2Page = 31;
constexpr int kPitchEnvPage = 40;
constexpr int kTvfEnvPage = 41;
constexpr int kTvaEnvPage = 42;
constexpr int kToneWavePage = 50;
constexpr int kRhythmAssignTypeIndex = 12;

// The overview's groups; the detail windows reuse them.
const ToneSection kToneSection{{"tone", "output"}, kTonePage};
const ToneSection kWaveSection{{"wave"}, kTonePage};
const ToneSection kSendSection{{"send"}, kSendPage};
const ToneSection kReceiveSection{{"receive"}, kReceivePage};
const ToneSection kSwitchSection{{"control"}, kSwitchPage};
const ToneSection kLfo1Section{{"lfo1"}, kLfo1Page};
const ToneSection kLfo2Section{{"lfo2"}, kLfo2Page};

// The envelopes have their own windows; the overview links to them.
struct EnvelopeLink {
  const char* title;
  int page;
  EnvelopeKind kind;
};
constexpr EnvelopeLink kEnvelopeLinks[] = {
    {"Pitch Envelope", 40, EnvelopeKind::Pitch}, {"TVF Envelope", 41, EnvelopeKind::Tvf}, {"TVA Envelope", 42, EnvelopeKind::Tva}};

ToneSection ControlSection(int control) { return ToneSection{{"control" + std::to_string(control + 1)}, kSwitchPage}; }

// The envelope pages by the envelope's sections, shared by patch and rhythm tones.
int EnvelopePageOf(const ParamDef& def) {
  if (def.section == "pitch-env") return kPitchEnvPage;
  if (def.section == "tvf" || def.section == "tvf-env") return kTvfEnvPage;
  if (def.section == "tva" || def.section == "tva-env") return kTvaEnvPage;
  return -1;
}

// A group of the overview whose title opens the group's page.
class SectionBox : public QGroupBox {
 public:
  SectionBox(const QString& title, std::function<void()> open) : QGroupBox(title), open_(std::move(open)) {
    setMouseTracking(true);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && OnTitle(event->position().toPoint())) {
      open_();
      event->accept();
      return;
    }
    QGroupBox::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    setCursor(OnTitle(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QGroupBox::mouseMoveEvent(event);
  }

 private:
  bool OnTitle(const QPoint& point) const {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this).contains(point);
  }

  std::function<void()> open_;
};

}  // namespace

int PageOfToneIndex(int index) {
  const ParamDef* def = FindParam(ParamGroup::Tone, index);
  if (!def) return -1;
  // The wave names open the wave selector; the rest of the wave selection opens nothing.
  if (def->control == ControlKind::WaveSelect) return WaveSideOf(index) >= 0 ? kToneWavePage : -1;
  // The tone's and the wave's settings open the tone page; the output assign opens its menu.
  if (def->section == "tone" || def->section == "wave") return kTonePage;
  for (const ToneSection* s : {&kSendSection, &kReceiveSection, &kSwitchSection, &kLfo1Section, &kLfo2Section}) {
    if (s->Holds(*def)) return s->page;
  }
  return EnvelopePageOf(*def);
}

int PageOfRhythmToneIndex(int index) {
  const ParamDef* def = FindParam(ParamGroup::RhythmTone, index);
  if (!def || def->IsName()) return -1;
  // The assign type and the output assign open their menus instead.
  if (index == kRhythmAssignTypeIndex || def->section == "output") return -1;
  if (def->section == "tone") return kRhythmTonePage;
  if (def->section == "send") return kRhythmSendPage;
  if (def->section == "receive") return kRhythmReceivePage;
  if (SectionFamily(def->section) == "wave") return kRhythmWavePage;
  return EnvelopePageOf(*def);
}

QString ToneSection::Title() const {
  return sections.empty() ? QString() : QString::fromStdString(SectionTitle(sections.front()));
}

bool ToneSection::Holds(const ParamDef& def) const {
  if (def.IsName()) return false;
  return std::any_of(sections.begin(), sections.end(), [&def](const std::string& s) { return InSection(def, s); });
}

const std::vector<ToneDetailLayout>& ToneDetailLayouts() {
  // The detail windows leave the wave selection to the wave selector.
  static const std::vector<ToneDetailLayout> layouts = {
      {"E_TonePar", "Patch Tone Parameters", {kToneSection, kWaveSection}, 1},
      {"E_Send", "Sends and Receive", {kSendSection, kReceiveSection}, 1},
      {"E_CntSw", "Control Switches", {ControlSection(0), ControlSection(1), ControlSection(2), ControlSection(3)}, 1},
      {"E_LFO", "LFO ", {kLfo1Section, kLfo2Section}, 1},
  };
  return layouts;
}

// ---------------------------------------------------------------------------------------------

ToneButtons::ToneButtons(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (int t = 0; t < kTones; ++t) {
    auto* button = new QPushButton(QString::number(t + 1), this);
    button->setObjectName(QString("SSTONE%1").arg(t));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setToolTip(QString("Tone %1").arg(t + 1));
    button->setAccessibleName(QString("Tone %1").arg(t + 1));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance("0000"));
    group->addButton(button, t);
    layout->addWidget(button);
    buttons_[static_cast<std::size_t>(t)] = button;
  }
  layout->addStretch(1);
  connect(group, &QButtonGroup::idClicked, this, [this](int tone) { Q_EMIT Picked(tone); });
}

void ToneButtons::Show(int tone) {
  if (tone < 0 || tone >= kTones) return;
  buttons_[static_cast<std::size_t>(tone)]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------

ToneWindowBase::ToneWindowBase(Session& session, RequestChain* chain, QString title, QWidget* parent, ParamGroup group)
    : EditorBody(parent), session_(session), chain_(chain), title_(std::move(title)), group_(group) {
  if (group_ == ParamGroup::Tone) {
    buttons_ = new ToneButtons(this);
    buttons_->Show(session_.edit.CurrentTone);
    connect(buttons_, &ToneButtons::Picked, this, [this](int tone) { PickTone(tone); });
  }
  currentWatch_ = WatchHandle(session_.hub, session_.hub.WatchCurrent([this](const CurrentChange& change) {
    if (change.group != group_) return;
    if (buttons_) buttons_->Show(change.instance);
    UpdateCaption();
  }));
}

int ToneWindowBase::CurrentInstance() const { return InstanceOf(session_, ParamKey{group_, kCurrentInstance, 0}); }

int ToneWindowBase::PageOf(int index) const {
  return group_ == ParamGroup::Tone ? PageOfToneIndex(index) : PageOfRhythmToneIndex(index);
}

void ToneWindowBase::Activate() {
  if (buttons_) buttons_->Show(session_.edit.CurrentTone);
  UpdateCaption();
  FillViews(session_, EditedTarget(session_, group_, CurrentInstance()));
  RequestTone();
}

void ToneWindowBase::PickTone(int tone) {
  // Every window of the current tone refills and retitles; this one also asks for the tone.
  if (SetCurrentTone(session_, tone)) RequestTone();
}

bool ToneWindowBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    bool ok = false;
    const int page = watched->property(kPageProperty).toInt(&ok);
    if (ok && page >= 0) {
      const QVariant side = watched->property(kWaveSideProperty);
      if (side.isValid()) PrepareWaveSelect(session_.edit, WaveSelectKind::Tone, side.toInt());
      Q_EMIT OpenPage(page);
      return true;
    }
  }
  return EditorBody::eventFilter(watched, event);
}

void ToneWindowBase::RequestTone() {
  if (!chain_) return;
  chain_->Start(ChainMode::Idle, BlockOfTarget(EditedTarget(session_, group_, CurrentInstance())));
}

QString ToneWindowBase::CaptionText() const {
  // "T:2" for a tone, "RT:C#2" for the rhythm tone of that key.
  const QString which = group_ == ParamGroup::Tone
                            ? QString("T:%1").arg(session_.edit.CurrentTone + 1)
                            : QString("RT:%1").arg(QString::fromStdString(NoteName(session_.edit.CurrentKey + 21)));
  if (session_.edit.EditMode == Mode::Performance) {
    return QString("%1 [Part %2] %3").arg(which).arg(session_.edit.CurrentPart + 1).arg(title_);
  }
  return QString("%1 %2").arg(which, title_);
}

void ToneWindowBase::UpdateCaption() { SetCaption(CaptionText()); }

QWidget* ToneWindowBase::BuildSection(const ToneSection& section, bool withSliders) {
  QGroupBox* box = nullptr;
  const QString title = section.Title();
  if (!withSliders && section.page >= 0) {
    const int page = section.page;
    box = new SectionBox(title, [this, page] { Q_EMIT OpenPage(page); });
    box->setToolTip(QString("Click the title %1 to open its page").arg(title));
  } else {
    box = new QGroupBox(title);
  }
  auto* grid = new QGridLayout(box);
  grid->setVerticalSpacing(2);
  int row = 0;
  const QString prefix = objectName() + "_";
  for (const ParamDef& def : Catalogue(group_)) {
    if (!section.Holds(def)) continue;
    // The wave selection is chosen in the wave selector; the detail windows leave it out.
    if (withSliders && def.control == ControlKind::WaveSelect) continue;
    ParamRow r = BuildParamRow(box, session_, ParamKey{group_, kCurrentInstance, def.index}, prefix);
    grid->addWidget(r.caption, row, 0);
    if (r.slider && !withSliders) {
      // The overview shows values only; its labels open the detail pages instead.
      delete r.slider;
      r.slider = nullptr;
      r.value->SetSlider(nullptr);
    }
    if (r.slider) {
      if (def.control == ControlKind::VSlider) r.slider->setOrientation(Qt::Horizontal);
      r.slider->setMinimumWidth(120);
      grid->addWidget(r.slider, row, 1);
      grid->addWidget(r.value, row, 2);
    } else if (r.picture) {
      // A switch flips where it is, in the overview too (a rhythm tone's receive and wave switches).
      grid->addWidget(r.picture, row, withSliders ? 2 : 1, Qt::AlignLeft);
      if (const int page = PageOf(def.index); !withSliders && page >= 0) {
        r.caption->setProperty(kPageProperty, page);
        r.caption->installEventFilter(this);
      }
    } else if (r.value) {
      // Wave names are long; they get the room a name needs.
      if (def.control == ControlKind::WaveSelect) r.value->setMinimumWidth(r.value->fontMetrics().horizontalAdvance("0000 WWWWWWWWWWWW"));
      grid->addWidget(r.value, row, withSliders ? 2 : 1);
      const int page = PageOf(def.index);
      if (!withSliders && page >= 0) {
        // The overview's captions open the page as their values do; a menu's value opens its menu.
        r.caption->setProperty(kPageProperty, page);
        const int side = group_ == ParamGroup::Tone ? WaveSideOf(def.index) : -1;
        if (side >= 0) r.caption->setProperty(kWaveSideProperty, side);
        r.caption->installEventFilter(this);
        // A rhythm wave's name opens the wave selector for that wave instead; its window wires it.
        // A menu whose page holds it (the delay mode, the LFO waveforms) opens the page too; a
        // value without a page (the output assign) keeps its menu.
        const bool rhythmWaveName = group_ == ParamGroup::RhythmTone && def.rule == DisplayRule::WaveNumber;
        if (!rhythmWaveName) {
          r.value->SetClickAction([this, page, side] {
            if (side >= 0) PrepareWaveSelect(session_.edit, WaveSelectKind::Tone, side);
            Q_EMIT OpenPage(page);
          });
        }
      }
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return box;
}

QGroupBox* ToneWindowBase::BuildEnvelopeLinks(QWidget* parent) {
  auto* envelopes = new QGroupBox("Envelopes", parent);
  auto* links = new QGridLayout(envelopes);
  int linkColumn = 0;
  for (const EnvelopeLink& link : kEnvelopeLinks) {
    auto* label = new ClickLabel(link.title, envelopes);
    label->setObjectName(QString("%1_page%2").arg(objectName()).arg(link.page));
    label->setAccessibleName(link.title);
    label->setToolTip(QString("Open the %1").arg(link.title));
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::StrongFocus);
    QFont underline = label->font();
    underline.setUnderline(true);
    label->setFont(underline);
    label->setForegroundRole(QPalette::Link);
    const int page = link.page;
    connect(label, &ClickLabel::Clicked, this, [this, page] { Q_EMIT OpenPage(page); });
    links->addWidget(label, 0, linkColumn);
    // The envelope's picture follows the current tone or key as its window does; a click opens it.
    auto* thumbnail = new EnvelopeThumbnail(session_, LayoutOf(link.kind, group_), envelopes);
    thumbnail->setObjectName(QString("%1_thumb%2").arg(objectName()).arg(link.page));
    thumbnail->setToolTip(QString("Open the %1").arg(link.title));
    thumbnail->setCursor(Qt::PointingHandCursor);
    thumbnail->setProperty(kPageProperty, page);
    thumbnail->installEventFilter(this);
    thumbnail->Load();
    links->addWidget(thumbnail, 1, linkColumn);
    ++linkColumn;
  }
  return envelopes;
}

// ---------------------------------------------------------------------------------------------

ToneDetailWindow::ToneDetailWindow(Session& session, RequestChain* chain, const QString& name, const QString& title,
                                   const std::vector<ToneSection>& sections, int columns, QWidget* parent,
                                   ParamGroup group)
    : ToneWindowBase(session, chain, title, parent, group) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  if (buttons_) layout->addWidget(buttons_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const int at = static_cast<int>(i);
    grid->addWidget(BuildSection(sections[i], true), at / columns, at % columns, Qt::AlignTop);
  }
  grid->setRowStretch(grid->rowCount(), 1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);
  UpdateCaption();
}

// ---------------------------------------------------------------------------------------------

ToneOverviewWindow::ToneOverviewWindow(Session& session, RequestChain* chain, QWidget* parent)
    : ToneWindowBase(session, chain, "Patch Tone", parent) {
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  auto* top = new QHBoxLayout;
  toneLabel_ = new QLabel(this);
  toneLabel_->setObjectName("E_Tone_number");
  QFont bold = toneLabel_->font();
  bold.setBold(true);
  toneLabel_->setFont(bold);
  top->addWidget(toneLabel_);
  top->addWidget(buttons_, 1);
  layout->addLayout(top);

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* content = new QWidget;
  // One column: wave names and captions keep their full width at any window size.
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  for (const ToneSection* s : {&kToneSection, &kWaveSection, &kSendSection, &kReceiveSection, &kSwitchSection,
                               &kLfo1Section, &kLfo2Section}) {
    column->addWidget(BuildSection(*s, false));
  }
  column->addWidget(BuildEnvelopeLinks(content));
  column->addStretch(1);
  scroll->setWidget(content);
  layout->addWidget(scroll, 1);
  UpdateCaption();
}

void ToneOverviewWindow::Activate() {
  // A rhythm set has no patch tones: the overview steps aside until the next patch.
  if (session_.edit.EditMode == Mode::Rhythm) {
    // After the activation under way has finished, which would otherwise show it again.
    QMetaObject::invokeMethod(this, [this] { HideWindow(); }, Qt::QueuedConnection);
    return;
  }
  ToneWindowBase::Activate();
}

void ToneOverviewWindow::UpdateCaption() {
  // The overview's own caption stays; the tone it shows is named inside it.
  toneLabel_->setText(QString("TONE %1").arg(session_.edit.CurrentTone + 1));
  SetCaption(title_);
}

}  // namespace brenmar
