/*
 * Builds the rhythm navigator strip from five parts. A header holds the name, number and command
 * panels, and a line holds common values. The current key shows with its tone name, audition
 * button and keyboard, above four columns of wave labels and the page panels. Hub watches on the
 * current key's wave parameters redraw the wave that changed, and a change of the current rhythm
 * tone redraws the key. Choosing a key makes it current and starts the chain idle at that key's
 * tone block. Activate fills the common and current-tone views from the image and starts the chain
 * at the common block.
 */
#include "ui/editors/navigators/rhythm_navigator.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/session.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "ui/editors/rhythm/rhythm_keyboard.h"
#include "ui/editors/rhythm/rhythm_tone_windows.h"
#include "ui/widgets/param_widgets.h"
#include "ui/widgets/program_commands.h"

namespace brenmar {

namespace {

// A single row of panels; each code is what the panel's ShowPage carries.
const std::vector<std::vector<NavigatorPage>>& Pages() {
  static const std::vector<std::vector<NavigatorPage>> pages = {{
      {0, "Common", "Rhythm Common Output"},
      {1, "Send Level", "Send levels of the current key's tone"},
      {2, "Tone Param", "Tone Parameters of the current key's tone"},
      {4, "Tone Send/Rec", "Sends and Receive of the current key's tone"},
      {RhythmNavigator::kWmtPage, "Wave TM ", "The four waves of the current key's tone"},
      {40, "Pitch Env", "Pitch Envelope of the current key's tone"},
      {41, "TVF Env", "TVF Envelope of the current key's tone"},
      {42, "TVA Env", "TVA Envelope of the current key's tone"},
  }};
  return pages;
}

// The set's common values as the navigator names them; the catalogue gives their controls,
// texts and ranges.
struct CommonValue {
  int index;
  const char* caption;
};
// Indices in the rhythm common block, listed in display order rather than index order: Tempo (14)
// comes before Clock Source (13).
constexpr CommonValue kCommonValues[] = {
    {12, "Level"}, {14, "Tempo"}, {13, "Clock Source"}, {16, "One Shot"}, {17, "Output->"}};

}  // namespace

RhythmNavigator::RhythmNavigator(Session& session, RequestChain* chain, QWidget* parent)
    : NavigatorBase(session, chain,
                    Naming{"NRhythm", "rhythm set", ParamGroup::RhythmCommon, SelectedProgram::Kind::Rhythm}, parent) {
  setObjectName(kName);
  SetCaption("Rythm Navigator");
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(4);
  layout->addWidget(BuildHeader(content));
  layout->addWidget(BuildCommon(content));
  layout->addWidget(BuildKey(content));
  layout->addWidget(BuildWaves(content));
  layout->addWidget(MakePagePanels(content, Pages()));
  layout->addStretch(1);
  SetStripContent(content);
  // The label index is ignored, so every wave label opens the same WMT page.
  connect(this, &NavigatorBase::WaveClicked, this, [this] { Q_EMIT ShowPage(kWmtPage); });

  auto& hub = session_.hub;
  // The group and the left and right waves of each of the current key's four waves.
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    // RhythmWaveSelectIndex gives the first index of wave w's block, and the indices 5 and 9 past
    // it are watched as well.
    const int select = RhythmWaveSelectIndex(w);
    for (const int index : {select, select + 5, select + 9}) {
      // The instance is kCurrentInstance rather than a key number, so these watches are made once
      // here and not once per key.
      watches_.emplace_back(hub, hub.Watch({ParamGroup::RhythmTone, kCurrentInstance, index},
                                           [this, w](const ParamUpdate&) { ShowWaves(w); }));
    }
  }
  watches_.emplace_back(hub, hub.WatchCurrent([this](const CurrentChange& change) {
    // Only the key display follows here; the waves are redrawn by the wave watches and by
    // Activate.
    if (change.group == ParamGroup::RhythmTone) ShowKey();
  }));
  // Draws the keyboard and key text from the session's current key before any block arrives.
  ShowKey();
}

QWidget* RhythmNavigator::BuildHeader(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  MakeNameWidgets(box);
  line->addWidget(number_);
  line->addWidget(name_);
  line->addStretch(1);
  MakeCommandPanels(box, "Receive the part's rhythm set from the XV");
  line->addWidget(receive_);
  line->addWidget(write_);
  return box;
}

QWidget* RhythmNavigator::BuildCommon(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  for (const CommonValue& value : kCommonValues) {
    // Values without their sliders: a click on a level or tempo opens the common page, a menu
    // opens, the one-shot switch flips.
    const ParamRow r = BuildValueRow(box, value.index);
    // The navigator's own short caption replaces the catalogue's.
    r.caption->setText(value.caption);
    line->addWidget(r.caption);
    // When a row has a picture (the switch), the picture takes the value label's place.
    line->addWidget(r.picture ? static_cast<QWidget*>(r.picture) : r.value);
    line->addSpacing(8);
  }
  line->addStretch(1);
  return box;
}

QWidget* RhythmNavigator::BuildKey(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel("Key No.", box));
  keyLabel_ = new QLabel(box);
  keyLabel_->setObjectName("NRhythmKey");
  QFont bold = keyLabel_->font();
  bold.setBold(true);
  keyLabel_->setFont(bold);
  // The minimum width is measured on a sample of the widest key text, so the line does not shift
  // as the key changes.
  keyLabel_->setMinimumWidth(keyLabel_->fontMetrics().horizontalAdvance("000:  C#-1 "));
  line->addWidget(keyLabel_);
  toneName_ = new RhythmToneName(session_, "NRhythmToneName", box);
  line->addWidget(toneName_, 1);
  audition_ = MakeAuditionButton(session_, box, "NRhythmAudition");
  line->addWidget(audition_);
  column->addLayout(line);
  keyboard_ = new RhythmKeyboard(box);
  keyboard_->setObjectName("NRhythmKeyboard");
  // KeyChosen goes straight to ChooseKey.
  connect(keyboard_, &RhythmKeyboard::KeyChosen, this, &RhythmNavigator::ChooseKey);
  column->addWidget(keyboard_);
  return box;
}

QWidget* RhythmNavigator::BuildWaves(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  for (int w = 0; w < kRhythmWaveCount; ++w) {
    grid->addWidget(new QLabel(QString(" Wave %1").arg(w + 1), box), 0, w);
    for (int side = 0; side < 2; ++side) {
      const QString tip = QString("Wave %1 %2: click to open the WMT window").arg(w + 1).arg(side ? "Right" : "Left");
      // Wave w's left label is 2*w and its right label is 2*w+1, matching ShowWavePair's pair
      // numbering; wave 3 (w = 2), for example, uses labels 4 and 5.
      grid->addWidget(MakeWaveLabel(box, 2 * w + side, tip), side + 1, w);
    }
    grid->setColumnStretch(w, 1);
  }
  return box;
}

void RhythmNavigator::ShowKey() {
  const int key = session_.edit.CurrentKey;
  // The keyboard highlight and the label text both come from session_.edit.CurrentKey.
  keyboard_->Show(key);
  keyLabel_->setText(RhythmKeyboard::KeyText(key));
}

void RhythmNavigator::ShowWaves(int wave) {
  // The tone block is the kBlockRepeat16 instance of the current key, not of a key passed in, so
  // ShowWaves always draws the current key's waves.
  const BlockRef tone{Area::Rhythm, Slot(), kBlockRepeat16, session_.edit.CurrentKey};
  ShowWavePair(wave, GetBlockBytes(session_.images, tone, RhythmWaveSelectIndex(wave), kWaveBlockLength));
}

void RhythmNavigator::ChooseKey(int key) {
  // The rename box is hidden even when the key is refused, so an open box does not stay over
  // another key's tone.
  toneName_->RenameBox()->hide();
  // When SetCurrentKey refuses the key, nothing else happens: there is no redraw and no request.
  if (!SetCurrentKey(session_, key)) return;
  ShowKey();
  // The tone's name and waves follow when its block arrives.
  if (chain_) chain_->Start(ChainMode::Idle, BlockRef{Area::Rhythm, Slot(), kBlockRepeat16, key});
}

void RhythmNavigator::ReceiveRhythm() {
  if (commands_) commands_->Receive("RARMC");
}

void RhythmNavigator::Activate() {
  ShowNumber();
  FillViews(session_, EditedTarget(session_, ParamGroup::RhythmCommon, 0));
  // The current key's tone is filled along with the common block, so both show the image before
  // the chain's replies arrive.
  FillViews(session_, EditedTarget(session_, ParamGroup::RhythmTone, session_.edit.CurrentKey));
  ShowKey();
  for (int w = 0; w < kRhythmWaveCount; ++w) ShowWaves(w);
  // The chain starts in Idle mode at the common block, as ChooseKey starts it in Idle mode at a
  // tone block.
  if (chain_) chain_->Start(ChainMode::Idle, BlockRef{Area::Rhythm, Slot(), kBlockCommon, 0});
}

}  // namespace brenmar
