/*
 * Builds the patch navigator strip from three parts: a header with the name, number, category and
 * structure, a row of four exclusive tone buttons with two wave labels under each, and the page
 * panels. Hub watches on each tone's wave parameters redraw that tone's waves, and a change of the
 * current tone checks that tone's button. Activate fills the views from the image and lays the
 * strip out for the stored structure. It then draws every wave and starts the request chain at the
 * patch common block. A wave click makes its tone current, prepares the wave selector for that
 * side and asks for the wave page.
 */
#include "ui/editors/navigators/patch_navigator.h"

#include <QButtonGroup>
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
#include "core/editing/wave_selector.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/widgets/program_commands.h"

namespace brenmar {

namespace {

// Indices in the patch common block; the byte at kStructureIndex is also what Activate reads to
// choose the layout.
constexpr int kCategoryIndex = 12;
constexpr int kStructureIndex = 13;
constexpr int kTones = 4;

// The patch's own pages, then those of the selected tone.
const std::vector<std::vector<NavigatorPage>>& Pages() {
  // Built once on first call; each code is what the panel's ShowPage carries. Each code in
  // kTonePages and kKeySplitPage must appear here, because SetNavigatorLayout uses PagePanel's
  // result without a check.
  static const std::vector<std::vector<NavigatorPage>> pages = {
      {
          {0, "Common", "Patch Common Output"},
          {1, "Matrix Controls", "Patch Matrix Control"},
          {13, "Tone Mix Table", "Tone Mix Table"},
          {PatchNavigator::kKeySplitPage, "Key Split", "The S-Keys of the multi-partial patch"},
      },
      {
          {12, "Tone Param", "Tone Parameters of the selected tone"},
          {20, "Tone Send/Rec", "Sends and Receive of the selected tone"},
          {22, "Control Switch", "Control Switches of the selected tone"},
          {30, "LFO", "LFO of the selected tone"},
          {40, "Pitch Env", "Pitch Envelope of the selected tone"},
          {41, "TVF Env", "TVF Envelope of the selected tone"},
          {42, "TVA Env", "TVA Envelope of the selected tone"},
      },
  };
  return pages;
}

// The pages of a patch made of four tones; a multi-partial patch hides them.
constexpr int kTonePages[] = {1, 12, 13, 20, 22, 30, 40, 41, 42};

}  // namespace

PatchNavigator::PatchNavigator(Session& session, RequestChain* chain, QWidget* parent)
    : NavigatorBase(session, chain, Naming{"NPatch", "patch", ParamGroup::PatchCommon, SelectedProgram::Kind::Patch},
                    parent) {
  setObjectName(kName);
  SetCaption("Patch Navigator");
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(4);
  layout->addWidget(BuildHeader(content));
  layout->addWidget(BuildTones(content));
  layout->addWidget(MakePagePanels(content, Pages()));
  layout->addStretch(1);
  SetStripContent(content);
  // WaveClicked carries the label index 0..7, and PickWave splits it into tone and side.
  connect(this, &NavigatorBase::WaveClicked, this, &PatchNavigator::PickWave);

  auto& hub = session_.hub;
  // The wave block of each tone: its group and the left and right waves.
  for (int t = 0; t < kTones; ++t) {
    // A change to any of the three indices redraws the whole pair of that tone. For example, a
    // change to tone 2 calls ShowWaves(2), which redraws labels 4 and 5.
    for (const int index : {kToneWaveIndex, kToneWaveIndex + 5, kToneWaveIndex + 9}) {
      watches_.emplace_back(hub, hub.Watch({ParamGroup::Tone, t, index}, [this, t](const ParamUpdate&) { ShowWaves(t); }));
    }
  }
  // Only changes of the current tone matter here; current-instance changes of other groups are
  // ignored.
  watches_.emplace_back(hub, hub.WatchCurrent([this](const CurrentChange& change) {
    if (change.group == ParamGroup::Tone) ShowTone(change.instance);
  }));
  // Checks the current tone's button at once, without waiting for a change.
  ShowTone(session_.edit.CurrentTone);
}

QWidget* PatchNavigator::BuildHeader(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  MakeNameWidgets(box);
  line->addWidget(number_);
  line->addWidget(name_);
  // Both rows go into the same line, and the ternary stores each value widget in category_ or
  // structure_ by its index.
  for (const int index : {kCategoryIndex, kStructureIndex}) {
    const ParamRow r = BuildParamRow(box, session_, PatchCommonKey(index), naming_.prefix);
    line->addSpacing(6);
    line->addWidget(r.caption);
    line->addWidget(r.value);
    (index == kCategoryIndex ? category_ : structure_) = r.value;
  }
  line->addStretch(1);
  // MakeCommandPanels creates receive_ and write_, so it must run before the two widgets are added
  // to the line.
  MakeCommandPanels(box, "Receive Patch Common + 4 Tones");
  line->addWidget(receive_);
  line->addWidget(write_);
  return box;
}

QWidget* PatchNavigator::BuildTones(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel("Tone Select", box), 0, 0);
  sideCaptions_ = {new QLabel("Wave L", box), new QLabel("Wave R", box)};
  grid->addWidget(sideCaptions_[0], 1, 0);
  grid->addWidget(sideCaptions_[1], 2, 0);
  // The group belongs to the navigator rather than to box. Exclusive checking means that checking
  // one button unchecks the others, so ShowTone only has to check one. Button IDs equal the tone
  // numbers 0..3.
  toneGroup_ = new QButtonGroup(this);
  toneGroup_->setExclusive(true);
  for (int t = 0; t < kTones; ++t) {
    auto* button = new QPushButton(QString("Tone %1").arg(t + 1), box);
    button->setObjectName(QString("NPatchTone%1").arg(t));
    button->setCheckable(true);
    button->setAutoDefault(false);
    button->setToolTip(QString("Tone %1: the tone the tone pages edit").arg(t + 1));
    button->setAccessibleName(QString("Tone %1").arg(t + 1));
    toneGroup_->addButton(button, t);
    tones_[static_cast<std::size_t>(t)] = button;
    grid->addWidget(button, 0, t + 1);
    for (int side = 0; side < 2; ++side) {
      const QString tip = QString("Tone %1 Wave %2: click to choose it in the wave selector").arg(t + 1).arg(side ? "R" : "L");
      grid->addWidget(MakeWaveLabel(box, 2 * t + side, tip), side + 1, t + 1);
    }
    grid->setColumnStretch(t + 1, 1);
  }
  // A click only sets the session's current tone; the buttons follow through ShowTone.
  connect(toneGroup_, &QButtonGroup::idClicked, this, [this](int tone) { SetCurrentTone(session_, tone); });
  return box;
}

void PatchNavigator::ShowTone(int tone) {
  // A negative tone or one above 3 changes nothing, and the buttons keep their state.
  if (tone >= 0 && tone < kTones) tones_[static_cast<std::size_t>(tone)]->setChecked(true);
}

void PatchNavigator::ShowWaves(int tone) {
  // Reads kWaveBlockLength bytes from kToneWaveIndex in the tone's repeated block (kBlockRepeat32,
  // instance `tone`) of the current slot. Pair `tone` fills labels 2*tone and 2*tone+1.
  ShowWavePair(tone, GetBlockBytes(session_.images, BlockRef{Area::Patch, Slot(), kBlockRepeat32, tone}, kToneWaveIndex,
                                   kWaveBlockLength));
}

void PatchNavigator::PickWave(int label) {
  // Label 5, for example, gives tone 2 (5 / 2) and side 1 (5 % 2), the right wave.
  SetCurrentTone(session_, label / 2);
  PrepareWaveSelect(session_.edit, WaveSelectKind::Tone, label % 2);
  Q_EMIT ShowPage(kWavePage);
}

void PatchNavigator::SetNavigatorLayout(int structure) {
  // Only 0 and 1 are layouts; any other value keeps the present visibility.
  if (structure != 0 && structure != 1) return;
  const bool tones = structure == 0;
  for (int label = 0; label < kWaveLabels; ++label) WaveLabel(label)->setVisible(tones);
  for (QLabel* caption : sideCaptions_) caption->setVisible(tones);
  for (const int code : kTonePages) PagePanel(code)->setVisible(tones);
  PagePanel(kKeySplitPage)->setVisible(!tones);
}

void PatchNavigator::ReceivePatch() {
  if (commands_) commands_->Receive("RAPTCP");
}

void PatchNavigator::Activate() {
  ShowNumber();
  FillViews(session_, EditedTarget(session_, ParamGroup::PatchCommon, 0));
  const BlockRef common{Area::Patch, Slot(), kBlockCommon, 0};
  // An empty read leaves the layout as it was; the waves and tone are still shown.
  const Bytes structure = GetBlockBytes(session_.images, common, kStructureIndex, 1);
  if (!structure.empty()) SetNavigatorLayout(structure[0]);
  for (int t = 0; t < kTones; ++t) ShowWaves(t);
  ShowTone(session_.edit.CurrentTone);
  // The common block first; the chain goes on through the effects and the tones or S-Keys.
  if (chain_) chain_->Start(ChainMode::OneUnit, common);
}

}  // namespace brenmar
