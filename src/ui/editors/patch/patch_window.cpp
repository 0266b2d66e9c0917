#include "ui/editors/patch/patch_window.h"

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

#include "core/editing/change_ops.h"
#include "core/editing/system_ops.h"
#include "core/editing/value_tables.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "core/session.h"
#include "ui/editors/patch/patch_common_support.h"
#include "ui/shell/entry_helpers.h"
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
// The common values the window shows, in reading order: the structure heads the list.
constexpr int kCommonIndexes[] = {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                  28, 29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
const char* const kOpensPage = "opensCommonPage";

ClickLabel* SunkenLabel(QWidget* parent, const QString& objectName) { return MakeValuePanel(parent, objectName, 60); }

}  // namespace

PatchWindow::PatchWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain) {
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
  watches_.emplace_back(hub, hub.Watch(PatchCommonKey(0), [this](const ParamUpdate& update) {
    name_->setText(QString::fromStdString(update.text));
  }));
  watches_.emplace_back(hub, hub.Watch(PatchCommonKey(kStructureIndex),
                                       [this](const ParamUpdate& update) { ShowStructure(update.value); }));
  // Effect blocks arrive as blocks of the patch; the summaries read the image.
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::PatchCommon, [this](const BlockRefresh& refresh) {
    if (refresh.block == kBlockMfx || refresh.block == kBlockChorus || refresh.block == kBlockReverb ||
        refresh.block < 0) {
      ShowEffectSummary();
    }
  }));
}

QWidget* PatchWindow::BuildHeader(QWidget* parent) {
  auto* box = new QWidget(parent);
  nameArea_ = box;
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  number_ = SunkenLabel(box, "PatchNumber");
  number_->setFocusPolicy(Qt::NoFocus);
  number_->setAccessibleName("Selected Patch");
  number_->setMinimumWidth(80);
  grid->addWidget(new QLabel("Number", box), 0, 0);
  grid->addWidget(number_, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel("Name", box), 1, 0);
  name_ = SunkenLabel(box, "PatchName");
  name_->setMinimumWidth(140);
  name_->setAccessibleName("Patch Name");
  name_->setToolTip("Patch name: click to rename");
  grid->addWidget(name_, 1, 1);
  rename_ = new QLineEdit(box);
  rename_->setObjectName("PatchRename");
  rename_->setAccessibleName("Patch Name");
  rename_->setMaxLength(static_cast<int>(kNameLength));
  rename_->hide();
  EndRenameOnEnterOrFocusLoss(this, rename_);
  connect(rename_, &QLineEdit::textEdited, this,
          [this](const QString& text) { SetPatchName(session_, FitNameField(text)); });
  connect(name_, &ClickLabel::Clicked, this, [this] { BeginRename(); });
  const ParamRow category = BuildParamRow(box, session_, PatchCommonKey(12), "Patch");
  category.value->setMinimumWidth(110);
  grid->addWidget(category.caption, 1, 2);
  grid->addWidget(category.value, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return box;
}

QWidget* PatchWindow::BuildCommon(QWidget* parent) {
  auto* group = new QGroupBox("Common", parent);
  group->setObjectName("PatchCommon");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  constexpr int kRows = (std::size(kCommonIndexes) + 1) / 2;
  int n = 0;
  for (int index : kCommonIndexes) {
    // The window shows values only; sliders live on the common output page, which a click on
    // any caption or value that is not a menu or switch opens.
    const ParamRow r = BuildParamRow(group, session_, PatchCommonKey(index), "Patch");
    const int row = n % kRows;
    const int column = 2 * (n / kRows);
    ++n;
    r.caption->setProperty(kOpensPage, true);
    r.caption->installEventFilter(this);
    grid->addWidget(r.caption, row, column);
    if (r.slider) {
      r.value->SetSlider(nullptr);
      delete r.slider;
      connect(r.value, &ClickLabel::Clicked, this, [this] { Q_EMIT ShowPage(kPageCommon); });
      grid->addWidget(r.value, row, column + 1);
    } else if (r.picture) {
      grid->addWidget(r.picture, row, column + 1, Qt::AlignCenter);
    } else {
      grid->addWidget(r.value, row, column + 1);
    }
    if (index == kStructureIndex) structureLabel_ = r.value;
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
  receive_ = new QPushButton("Receive", box);
  receive_->setObjectName("PatchReceive");
  receive_->setToolTip("Receive the patch from the XV");
  connect(receive_, &QPushButton::clicked, this, [this] { ReceivePatch(); });
  write_ = new QPushButton("Write", box);
  write_->setObjectName("PatchWrite");
  write_->setToolTip("Write the patch to user memory");
  connect(write_, &QPushButton::clicked, this, [this] { Q_EMIT WriteRequested(); });
  line->addWidget(receive_);
  line->addWidget(write_);
  const std::pair<int, const char*> pages[] = {
      {kPageCommon, "Common"}, {kPageMatrix, "Matrix"}, {kPageTmt, "TMT"}};
  for (const auto& [code, text] : pages) {
    auto* button = new QPushButton(text, box);
    button->setObjectName(QString("PatchPage%1").arg(code));
    connect(button, &QPushButton::clicked, this, [this, code = code] { Q_EMIT ShowPage(code); });
    pages_.emplace_back(code, button);
    line->addWidget(button);
  }
  PageButton(kPageCommon)->setToolTip("Patch Common Output");
  PageButton(kPageMatrix)->setToolTip("Patch Matrix Control");
  PageButton(kPageTmt)->setToolTip("Tone Mix Table");
  line->addStretch(1);
  select_ = new QPushButton("SELECT", box);
  select_->setObjectName("PatchSelect");
  select_->setToolTip("Choose a patch from the bank list; click again to edit");
  connect(select_, &QPushButton::clicked, this, [this] { ToggleSelect(); });
  line->addWidget(select_);
  return box;
}

QPushButton* PatchWindow::PageButton(int code) const {
  for (const auto& [c, button] : pages_) {
    if (c == code) return button;
  }
  return nullptr;
}

bool PatchWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && watched->property(kOpensPage).toBool() &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !selecting_) {
    Q_EMIT ShowPage(kPageCommon);
    return true;
  }
  return EditorBody::eventFilter(watched, event);
}

void PatchWindow::BeginRename() {
  if (selecting_) return;
  BeginLabelRename(this, name_, rename_);
}

void PatchWindow::ShowStructure(int value) {
  // A multi-partial patch plays S-Keys, not tones: the tone switches and the mix table say
  // nothing about it.
  const bool tones = value != 1;
  tonesBox_->setVisible(tones);
  PageButton(kPageTmt)->setVisible(tones);
}

void PatchWindow::ShowEffectSummary() { effects_->Refresh(); }

void PatchWindow::ShowSelected(const SelectedProgram& selected) {
  if (selected.kind != SelectedProgram::Kind::Patch) return;
  number_->setText(QString::fromStdString(selected.numberText));
  if (!selected.name.empty()) name_->setText(QString::fromStdString(selected.name));
}

void PatchWindow::ToggleSelect() {
  selecting_ = !selecting_;
  select_->setText(selecting_ ? "EDIT" : "SELECT");
  for (const auto& [code, button] : pages_) button->setEnabled(!selecting_);
  receive_->setEnabled(!selecting_);
  write_->setEnabled(!selecting_);
  nameArea_->setEnabled(!selecting_);
  // Choosing a patch in the list replaces the structure as well; changing it meanwhile would be
  // lost at once.
  structureLabel_->setEnabled(!selecting_);
  Q_EMIT SelectChanged(selecting_);
}

void PatchWindow::ReceivePatch() {
  if (!chain_) return;
  const bool patchMode = session_.edit.EditMode != Mode::Performance;
  chain_->Start(patchMode ? ChainMode::ModePatch : ChainMode::OneUnit, EditedPatchBlock(session_, kBlockCommon));
}

void PatchWindow::Activate() {
  FillViews(session_, EditedTarget(session_, ParamGroup::Tmt, 0));
  ShowSystemCommon(session_);
  ShowEffectSummary();
  FillAndRequest(session_, chain_, ParamGroup::PatchCommon, kBlockCommon);
}

}  // namespace brenmar
