#include "ui/editors/patch/patch_window.h"

#include "ui/widgets/program_commands.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

#include "core/editing/change_ops.h"
#include "core/editing/system_ops.h"
#include "core/editing/value_tables.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/effect_summary_panel.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kStructureIndex = 13;
constexpr int kToneSwitchFirst = 5;
constexpr int kToneStride = 9;
constexpr int kPageCommon = 0;
constexpr int kPageMatrix = 1;
constexpr int kPageTmt = 13;
// The common values the window shows, in catalogue order (the structure heads the list):
// every section but the name and category, which the header shows, and the matrix, which
// has a page of its own.
std::vector<int> CommonIndexes() {
  std::vector<int> indexes;
  for (const ParamDef& def : Catalogue(ParamGroup::PatchCommon)) {
    if (def.section != "patch" && SectionFamily(def.section) != "matrix") indexes.push_back(def.index);
  }
  return indexes;
}

}  // namespace

PatchWindow::PatchWindow(Session& session, RequestChain* chain, QWidget* parent)
    : ProgramWindow(session, chain, Naming{"Patch", "patch", ParamGroup::PatchCommon, SelectedProgram::Kind::Patch}, parent) {
  setObjectName("PatchBody");
  SetCaption(kCaption);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addWidget(BuildHeader(content));
  layout->addWidget(BuildCommon(content));
  layout->addWidget(BuildTones(content));
  layout->addWidget(BuildEffects(content));
  layout->addWidget(BuildButtons(content));
  layout->addStretch(1);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto& hub = session_.hub;
  watches_.emplace_back(hub, hub.Watch(PatchCommonKey(kStructureIndex),
                                       [this](const ParamUpdate& update) { ShowStructure(update.value); }));
  // The summary panel follows the effect blocks itself; a whole common block stored names
  // another patch, whose effects it reads again.
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::PatchCommon, [this](const BlockRefresh&) { ShowEffectSummary(); }));
}

QWidget* PatchWindow::BuildHeader(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  MakeNameWidgets(box);
  grid->addWidget(new QLabel("Number", box), 0, 0);
  grid->addWidget(number_, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel("Name", box), 1, 0);
  grid->addWidget(name_, 1, 1);
  const ParamRow category = BuildParamRow(box, session_, PatchCommonKey(12), "Patch");
  category.value->setMinimumWidth(110);
  grid->addWidget(category.caption, 1, 2);
  grid->addWidget(category.value, 1, 3);
  LockWhileSelecting(category.value);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return box;
}

QWidget* PatchWindow::BuildCommon(QWidget* parent) {
  auto* group = new QGroupBox("Common", parent);
  group->setObjectName("PatchCommon");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  const std::vector<int> indexes = CommonIndexes();
  const int rows = (static_cast<int>(indexes.size()) + 1) / 2;
  int n = 0;
  for (int index : indexes) {
    // The window shows values only; sliders live on the common output page, which a click on
    // any caption or value that is not a menu or switch opens.
    const ParamRow r = BuildValueRow(group, index);
    const int row = n % rows;
    const int column = 2 * (n / rows);
    ++n;
    grid->addWidget(r.caption, row, column);
    if (r.picture) {
      grid->addWidget(r.picture, row, column + 1, Qt::AlignCenter);
    } else {
      grid->addWidget(r.value, row, column + 1);
    }
    // Choosing a patch in the list replaces the structure as well; changing it meanwhile would be
    // lost at once.
    if (index == kStructureIndex) LockWhileSelecting(r.value);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return group;
}

QWidget* PatchWindow::BuildTones(QWidget* parent) {
  auto* group = new QGroupBox("Tones", parent);
  group->setObjectName("PatchTones");
  tonesBox_ = group;
  auto* line = new QHBoxLayout(group);
  for (int t = 0; t < 4; ++t) {
    const ParamRow r = BuildParamRow(group, session_, TmtKey(kToneSwitchFirst + kToneStride * t), "PatchTone");
    // "Tone 1" from "Tone 1 Switch": the box says what the pictures switch.
    r.caption->setText(QString::fromStdString(r.def->label).section(' ', 0, 1));
    toneSwitches_[static_cast<std::size_t>(t)] = r.picture;
    line->addWidget(r.caption);
    line->addWidget(r.picture);
    line->addSpacing(8);
  }
  line->addStretch(1);
  return group;
}

QWidget* PatchWindow::BuildEffects(QWidget* parent) {
  effects_ = new EffectSummaryPanel(
      session_, chain_, "Patch", [this](int blockCode) { return EditedPatchBlock(session_, blockCode); }, parent);
  connect(effects_, &EffectSummaryPanel::OpenWindow, this, &PatchWindow::OpenWindow);
  return effects_;
}

QWidget* PatchWindow::BuildButtons(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  MakeReceiveWrite(box);
  line->addWidget(receive_);
  line->addWidget(write_);
  const std::pair<int, const char*> pages[] = {
      {kPageCommon, "Common"}, {kPageMatrix, "Matrix"}, {kPageTmt, "TMT"}};
  for (const auto& [code, text] : pages) {
    auto* button = new QPushButton(text, box);
    button->setObjectName(QString("PatchPage%1").arg(code));
    connect(button, &QPushButton::clicked, this, [this, code = code] { Q_EMIT ShowPage(code); });
    pages_.emplace_back(code, button);
    LockWhileSelecting(button);
    line->addWidget(button);
  }
  PageButton(kPageCommon)->setToolTip("Patch Common Output");
  PageButton(kPageMatrix)->setToolTip("Patch Matrix Control");
  PageButton(kPageTmt)->setToolTip("Tone Mix Table");
  line->addStretch(1);
  line->addWidget(MakeSelectButton(box));
  return box;
}

QPushButton* PatchWindow::PageButton(int code) const {
  for (const auto& [c, button] : pages_) {
    if (c == code) return button;
  }
  return nullptr;
}

void PatchWindow::ShowStructure(int value) {
  // A multi-partial patch plays S-Keys, not tones: the tone switches and the mix table say
  // nothing about it.
  const bool tones = value != 1;
  tonesBox_->setVisible(tones);
  PageButton(kPageTmt)->setVisible(tones);
}

void PatchWindow::ShowEffectSummary() { effects_->Refresh(); }

void PatchWindow::ReceivePatch() {
  if (commands_) commands_->Receive(session_.edit.EditMode == Mode::Performance ? "RAPTCP" : "RAPTCM");
}

void PatchWindow::Activate() {
  FillViews(session_, EditedTarget(session_, ParamGroup::Tmt, 0));
  ShowSystemCommon(session_);
  ShowEffectSummary();
  FillAndRequest(session_, chain_, ParamGroup::PatchCommon, kBlockCommon);
}

}  // namespace brenmar
