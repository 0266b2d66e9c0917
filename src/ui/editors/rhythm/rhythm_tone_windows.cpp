/*
 * Builds the rhythm tone editor windows: a detail window, a side-by-side wave window, a
 * keyboard-driven tone overview and a common output window, plus the audition button and tone name
 * widget they embed. The tone windows build their rows from the parameter catalogue through shared
 * helpers such as BuildParamRow and BuildSection, keyed on kCurrentInstance, and the session hub
 * pushes value and name updates back into the labels. After a layout is built, wave name labels
 * are found by object name and wired to prepare the wave selector and ask for its page.
 */
#include "ui/editors/rhythm/rhythm_tone_windows.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/view_fill.h"
#include "core/editing/wave_selector.h"
#include "core/engine/request_chain.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/editors/rhythm/rhythm_keyboard.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kWavePage = 51;  // the wave selector opened from the WMT window
// A rhythm tone index is a wave name when it sits at one of these offsets from a wave block's
// base; WaveNameAt and WireWaveNames both depend on them.
constexpr int kWaveLeftOffset = 6;
constexpr int kWaveRightOffset = 10;

// Wave blocks are counted from 0 here but named from 1: wave 0 gives the section "wave1" on the
// rhythm wave page.
ToneSection WaveSection(int wave) { return ToneSection{{"wave" + std::to_string(wave + 1)}, kRhythmWavePage}; }

// Wraps content in a frameless scroll area that resizes it, so a long parameter grid scrolls
// instead of stretching the window.
QScrollArea* Scrolling(QWidget* parent, QWidget* content) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  return scroll;
}

// Reads the name from the stored image of the tone edited at the current key: its first
// kNameLength bytes, decoded and then trimmed.
QString CurrentToneName(const Session& session) {
  const Bytes bytes = GetBlockBytes(session.images,
                                    BlockOfTarget(EditedTarget(session, ParamGroup::RhythmTone, session.edit.CurrentKey)),
                                    0, kNameLength);
  return TrimNameText(QString::fromStdString(DecodeName(bytes)));
}

// Left (0) or right (1) wave of wave block `wave` for a rhythm tone index, -1 for other indexes.
std::pair<int, int> WaveNameAt(int index) {
  // Checks each wave block in order; for example, with base B for block 1, index B+6 gives {1, 0}
  // and B+10 gives {1, 1}.
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    const int base = kRhythmWaveBase + kRhythmWaveStride * w;
    if (index == base + kWaveLeftOffset) return {w, 0};
    if (index == base + kWaveRightOffset) return {w, 1};
  }
  return {-1, -1};
}

// Wires the wave name labels a window built (object names prefix "v" index) to the selector.
void WireWaveNames(QWidget* window, Session& session, const QString& prefix, const std::function<void()>& open) {
  // Labels are looked up by object name (prefix, "v", index); an index whose label the window did
  // not build is skipped.
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    const int base = kRhythmWaveBase + kRhythmWaveStride * w;
    for (int index : {base + kWaveLeftOffset, base + kWaveRightOffset}) {
      auto* label = window->findChild<ParamValueLabel*>(prefix + "v" + QString::number(index));
      if (!label) continue;
      const auto [wave, side] = WaveNameAt(index);
      // The click hint is appended to the label's existing tool tip rather than replacing it.
      label->setToolTip(label->toolTip() + "\nClick: choose the wave");
      label->setCursor(Qt::PointingHandCursor);
      // Wave and side are copied into explicit captures, since structured bindings cannot be
      // captured by name before C++20.
      QObject::connect(label, &ClickLabel::Clicked, window, [&session, open, wave = wave, side = side] {
        // The selector is prepared with this label's side and wave before open() runs, so the page
        // opens on the matching wave.
        PrepareWaveSelect(session.edit, WaveSelectKind::Rhythm, side, wave);
        open();
      });
    }
  }
}

}  // namespace

QPushButton* MakeAuditionButton(Session& session, QWidget* parent, const QString& objectName) {
  auto* button = new QPushButton("Audition", parent);
  button->setObjectName(objectName);
  // Not auto-default, so pressing Enter in the window does not trigger the button.
  button->setAutoDefault(false);
  button->setToolTip("Plays the current rhythm key while held");
  button->setAccessibleName("Audition");
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Press and release each make one call with a different code, so the key is played only while
  // the button is held down.
  QObject::connect(button, &QPushButton::pressed, button, [&session] { AuditionKey(session, 144); });
  QObject::connect(button, &QPushButton::released, button, [&session] { AuditionKey(session, 128); });
  return button;
}

// ---------------------------------------------------------------------------------------------

RhythmToneName::RhythmToneName(Session& session, const QString& objectName, QWidget* parent)
    : QWidget(parent), session_(session) {
  // The line edit starts hidden next to the panel; BeginLabelRename and
  // EndRenameOnEnterOrFocusLoss handle starting and ending an edit.
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  label_ = MakeValuePanel(this, objectName, 140);
  label_->setAccessibleName("Rhythm Tone Name");
  label_->setToolTip("Rhythm tone name: click to rename");
  line->addWidget(label_, 1);
  rename_ = new QLineEdit(this);
  rename_->setObjectName(objectName + "Rename");
  rename_->setAccessibleName("Rhythm Tone Name");
  // The limit matches kNameLength, the same byte count CurrentToneName reads back from the image.
  rename_->setMaxLength(static_cast<int>(kNameLength));
  rename_->hide();
  EndRenameOnEnterOrFocusLoss(this, rename_, &session_);
  // Index 0 on the current instance is the key the name is both set through and watched on.
  const ParamKey key{ParamGroup::RhythmTone, kCurrentInstance, 0};
  connect(rename_, &QLineEdit::textEdited, this,
          [this, key](const QString& text) { SetParamName(session_, key, FitNameField(text), ChangeOrigin::User, rename_); });
  connect(label_, &ClickLabel::Clicked, this, [this] { BeginRename(); });
  // Any update the hub pushes for the name key, including one caused by this widget's own edits,
  // overwrites the label text.
  watch_ = WatchHandle(session_.hub, session_.hub.Watch(key, [this](const ParamUpdate& update) {
    label_->setText(QString::fromStdString(update.text));
  }));
  // The label is filled from the image now; the watch covers changes made after this.
  label_->setText(CurrentToneName(session_));
}

void RhythmToneName::BeginRename() { BeginLabelRename(window(), label_, rename_); }

// ---------------------------------------------------------------------------------------------

const std::vector<RhythmDetailLayout>& RhythmDetailLayouts() {
  // Built once on first call and never changed; callers keep references to its entries. R_TonePar
  // shows tone and output together, R_Send shows two sections.
  static const std::vector<RhythmDetailLayout> layouts = {
      {"R_TonePar", "Rhythm Tone Parameters", {ToneSection{{"tone", "output"}, kRhythmTonePage}}},
      {"R_Send", "Sends and Receive", {ToneSection{{"send"}, kRhythmSendPage}, ToneSection{{"receive"}, kRhythmReceivePage}}},
  };
  return layouts;
}

RhythmDetailWindow::RhythmDetailWindow(Session& session, RequestChain* chain, const QString& name, const QString& title,
                                       const std::vector<ToneSection>& sections, QWidget* parent)
    : ToneDetailWindow(session, chain, name, title, sections, 1, parent, ParamGroup::RhythmTone) {
  audition_ = MakeAuditionButton(session_, this, name + "_audition");
  // The button is placed at the top only when the base class's layout is a vertical box.
  if (auto* box = qobject_cast<QVBoxLayout*>(layout())) box->insertWidget(0, audition_);
}

// ---------------------------------------------------------------------------------------------

RhythmWmtWindow::RhythmWmtWindow(Session& session, RequestChain* chain, QWidget* parent)
    : ToneWindowBase(session, chain, "Rhythm WMT", parent, ParamGroup::RhythmTone) {
  // The object name is set before the prefix is taken from it, so every row widget's name begins
  // with "R_WMT_".
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  auto* top = new QHBoxLayout;
  audition_ = MakeAuditionButton(session_, this, "R_WMT_audition");
  top->addWidget(audition_);
  top->addWidget(new QLabel("Name", this));
  // In Performance mode the overview steps aside; the name of the part's rhythm tone is renamed here.
  top->addWidget(new RhythmToneName(session_, "R_WMT_name", this), 1);
  layout->addLayout(top);

  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  const QString prefix = objectName() + "_";
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    // Each wave's heading spans two grid columns, slider and value, at 1+2w and 2+2w, while column
    // 0 holds the row labels; wave 1 sits in columns 3 and 4.
    auto* heading = new QLabel(WaveSection(w).Title(), content);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    grid->addWidget(heading, 0, 1 + 2 * w, 1, 2, Qt::AlignHCenter);
  }
  int row = 1;
  const ToneSection firstWave = WaveSection(0);
  // Only wave 1's parameters make rows; each other wave's parameter is reached by adding
  // kRhythmWaveStride times the wave number to wave 1's index.
  for (const ParamDef& first : Catalogue(ParamGroup::RhythmTone)) {
    if (!firstWave.Holds(first)) continue;
    // "Wave 1 Coarse Tune" names the row "Coarse Tune"; the columns say which wave.
    grid->addWidget(new QLabel(LabelTail(first, 2), content), row, 0);
    for (int w = 0; w < kRhythmWaveCount; ++w) {
      const ParamRow r = BuildParamRow(content, session_,
                                       ParamKey{ParamGroup::RhythmTone, kCurrentInstance, first.index + kRhythmWaveStride * w},
                                       prefix);
      // The caption is hidden because the shared row label in column 0 already names the
      // parameter.
      r.caption->hide();
      const int column = 1 + 2 * w;
      if (r.slider) {
        // Vertical sliders are turned horizontal to fit the grid cell.
        if (r.def->control == ControlKind::VSlider) r.slider->setOrientation(Qt::Horizontal);
        r.slider->setMinimumWidth(70);
        grid->addWidget(r.slider, row, column);
        grid->addWidget(r.value, row, column + 1);
      } else if (r.picture) {
        // A picture control takes both of its wave's columns, centred.
        grid->addWidget(r.picture, row, column, 1, 2, Qt::AlignCenter);
      } else if (r.value) {
        if (r.def->rule == DisplayRule::WaveNumber) {
          // Wave number values get a width sample covering a number and a name, so the column does
          // not resize as names change.
          r.value->setMinimumWidth(r.value->fontMetrics().horizontalAdvance("0000 WWWWWWWWWW"));
        }
        grid->addWidget(r.value, row, column, 1, 2);
      }
    }
    ++row;
  }
  // Only slider columns stretch, and the stretch on the row after the last keeps the rows packed
  // at the top.
  for (int w = 0; w < kRhythmWaveCount; ++w) grid->setColumnStretch(1 + 2 * w, 1);
  grid->setRowStretch(row, 1);
  layout->addWidget(Scrolling(this, content), 1);
  // Wiring runs after the grid exists, because WireWaveNames finds the labels among this window's
  // children.
  WireWaveNames(this, session_, prefix, [this] { Q_EMIT OpenPage(kWavePage); });
  // The caption carries the tone name, so it is rebuilt on each name update.
  nameWatch_ = WatchHandle(session_.hub, session_.hub.Watch(ParamKey{ParamGroup::RhythmTone, kCurrentInstance, 0},
                                                            [this](const ParamUpdate&) { UpdateCaption(); }));
  UpdateCaption();
}

void RhythmWmtWindow::UpdateCaption() {
  // "RT:C#2 - Kick 1 [Part 10] Rhythm WMT": the note, then the tone's name.
  const QString note = QString::fromStdString(NoteName(session_.edit.CurrentKey + 21));
  const QString part =
      session_.edit.EditMode == Mode::Performance ? QString(" [Part %1]").arg(session_.edit.CurrentPart + 1) : QString();
  SetCaption(QString("RT:%1 - %2%3 %4").arg(note, CurrentToneName(session_), part, title_));
}

// ---------------------------------------------------------------------------------------------

RhythmToneOverview::RhythmToneOverview(Session& session, RequestChain* chain, QWidget* parent)
    : ToneWindowBase(session, chain, "Rhythm Tone", parent, ParamGroup::RhythmTone) {
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  keyboard_ = new RhythmKeyboard(this);
  keyboard_->setObjectName("R_Tone_keyboard");
  // The keyboard shows the current key at once; ChooseKey and UpdateCaption keep it in step
  // afterwards.
  keyboard_->Show(session_.edit.CurrentKey);
  connect(keyboard_, &RhythmKeyboard::KeyChosen, this, [this](int key) { ChooseKey(key); });
  layout->addWidget(keyboard_);
  auto* top = new QHBoxLayout;
  keyLabel_ = new QLabel(this);
  keyLabel_->setObjectName("R_Tone_key");
  QFont bold = keyLabel_->font();
  bold.setBold(true);
  keyLabel_->setFont(bold);
  keyLabel_->setMinimumWidth(keyLabel_->fontMetrics().horizontalAdvance("000:  C#-1 "));
  top->addWidget(keyLabel_);
  name_ = new RhythmToneName(session_, "R_Tone_name", this);
  top->addWidget(name_, 1);
  layout->addLayout(top);

  auto* content = new QWidget;
  auto* columns = new QHBoxLayout(content);
  columns->setContentsMargins(0, 0, 0, 0);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  left->addWidget(BuildSection(ToneSection{{"tone"}, kRhythmTonePage}, false));
  // The output assign stands with the sends here, with the tone in the detail window.
  left->addWidget(BuildSection(ToneSection{{"send", "output"}, kRhythmSendPage}, false));
  left->addWidget(BuildSection(ToneSection{{"receive"}, kRhythmReceivePage}, false));
  left->addWidget(BuildEnvelopeLinks(content));
  left->addStretch(1);
  // The right column stacks one section per wave, in wave order.
  for (int w = 0; w < kRhythmWaveCount; ++w) right->addWidget(BuildSection(WaveSection(w), false));
  right->addStretch(1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  layout->addWidget(Scrolling(this, content), 1);
  // Wired the same way as the WMT window, with names prefixed "R_Tone_".
  WireWaveNames(this, session_, objectName() + "_", [this] { Q_EMIT OpenPage(kWavePage); });
  UpdateCaption();
}

void RhythmToneOverview::ChooseKey(int key) {
  // A rename in progress is hidden first, so further typing cannot rename the tone of the newly
  // chosen key.
  name_->RenameBox()->hide();
  SetCurrentKey(session_, key);
  // The keyboard is set from the session's CurrentKey rather than from `key`, so it shows the key
  // SetCurrentKey actually kept.
  keyboard_->Show(session_.edit.CurrentKey);
  // The key list and every current-key view follow through the hub; the tone comes next.
  RequestTone();
}

void RhythmToneOverview::Activate() {
  // A rhythm tone overview belongs to the Rhythm view; the part's rhythm set is edited in the
  // detail windows.
  if (session_.edit.EditMode != Mode::Rhythm) {
    // Hiding is queued, so it runs after Activate returns rather than while the window is still
    // being activated.
    QMetaObject::invokeMethod(this, [this] { HideWindow(); }, Qt::QueuedConnection);
    return;
  }
  ToneWindowBase::Activate();
}

void RhythmToneOverview::UpdateCaption() {
  const int key = session_.edit.CurrentKey;
  keyboard_->Show(key);
  keyLabel_->setText(RhythmKeyboard::KeyText(key));
  SetCaption(title_);
}

// ---------------------------------------------------------------------------------------------

RhythmCommonOutputWindow::RhythmCommonOutputWindow(Session& session, QWidget* parent)
    : EditorBody(parent), session_(session) {
  setObjectName(kName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  audition_ = MakeAuditionButton(session_, this, "RR_ComOut_audition");
  layout->addWidget(audition_);
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Each parameter of the common group except the name gets one row of caption, slider and value,
  // built on instance 0.
  for (const ParamDef& def : Catalogue(ParamGroup::RhythmCommon)) {
    if (def.IsName()) continue;
    const ParamRow r = BuildParamRow(content, session_, ParamKey{ParamGroup::RhythmCommon, 0, def.index}, "RR_ComOut_");
    grid->addWidget(r.caption, row, 0);
    if (r.slider) {
      // Vertical sliders are laid horizontally to fit the grid row.
      if (def.control == ControlKind::VSlider) r.slider->setOrientation(Qt::Horizontal);
      r.slider->setMinimumWidth(160);
      grid->addWidget(r.slider, row, 1);
      grid->addWidget(r.value, row, 2);
    } else if (r.picture) {
      // A picture sits in the value column, leaving the slider column empty.
      grid->addWidget(r.picture, row, 2, Qt::AlignLeft);
    } else if (r.value) {
      grid->addWidget(r.value, row, 2);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  layout->addWidget(Scrolling(this, content), 1);
}

void RhythmCommonOutputWindow::Activate() {
  // The caption depends on the mode at the moment of activation, so it is set here rather than in
  // the constructor.
  SetCaption(session_.edit.EditMode == Mode::Performance ? QString("RT [Part %1] Common").arg(session_.edit.CurrentPart + 1)
                                                          : QString("RT Common"));
  // Values are refilled on each activation from the target EditedTarget gives at that moment.
  FillViews(session_, EditedTarget(session_, ParamGroup::RhythmCommon, 0));
}

}  // namespace brenmar
