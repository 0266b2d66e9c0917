#include "ui/effects/effect_window.h"

#include "ui/widgets/edit_menu.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <map>

#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/editing/session.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

ChainMode ReceiveModeOf(ParamGroup group) {
  switch (group) {
    case ParamGroup::Chorus: return ChainMode::EffectChorus;
    case ParamGroup::Reverb: return ChainMode::EffectReverb;
    default: return ChainMode::EffectMfx;
  }
}

}  // namespace

EffectListBox::EffectListBox(Session& session, const ParamKey& key, QWidget* parent) : QComboBox(parent), key_(key) {
  const ParamDef& def = DefOf(key);
  setAccessibleName(QString::fromStdString(def.label));
  setToolTip(QString::fromStdString(def.label));
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The wheel only turns a list that has the focus, as with sliders.
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QComboBox::activated, this, [this, &session](int index) {
    if (following_ || index < 0) return;
    value_ = index;
    SetParam(session, key_, index, ChangeOrigin::User, this);
  });
  watch_ = WatchHandle(session.hub, session.hub.Watch(key, [this](const ParamUpdate& update) {
    if (update.Moves(this)) Show(update.value);
  }));
}

void EffectListBox::SetItems(const QStringList& items) {
  following_ = true;
  clear();
  addItems(items);
  following_ = false;
  Show(value_);
}

void EffectListBox::Show(int value) {
  value_ = value;
  following_ = true;
  // A value without an entry leaves the list without a selection rather than on a wrong one.
  setCurrentIndex(value >= 0 && value < count() ? value : -1);
  following_ = false;
}

EffectWindow::EffectWindow(Session& session, RequestChain* chain, ParamGroup group, QWidget* parent)
    : EditorBody(parent), session_(session), chain_(chain), group_(group) {
  auto& hub = session_.hub;
  // A new type lays out its rows before its values arrive (the type byte comes first).
  // The values already in the image then read by the new type's rows (a type the instrument
  // sent comes alone).
  watches_.emplace_back(hub, hub.Watch({group_, 0, 0}, [this](const ParamUpdate& update) {
    if (ShowType(update.value) && !filling_) {
      filling_ = true;
      FillViews(session_, EditedTarget(session_, group_, 0));
      filling_ = false;
    }
  }));
  watches_.emplace_back(hub, hub.WatchBlocks(group_, [this](const BlockRefresh& refresh) {
    if (BlockRef{refresh.area, refresh.slot, GroupOf(group_).blockCode, 0} == EffectBlockOf(session_, group_)) Fill();
  }));
  // In Performance mode the sources decide whose block this is: a new source, or a part that
  // now plays a rhythm set instead of a patch, shows another block.
  for (int index = kEffectSourceIndex; index < kEffectSourceIndex + 5; ++index) {
    watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformanceCommon, 0, index},
                                         [this](const ParamUpdate&) { FollowSources(); }));
  }
  watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformancePart, kAnyInstance, kPartProgramIndex},
                                       [this](const ParamUpdate&) { FollowSources(); }));
}

void EffectWindow::FollowSources() {
  if (!isVisible()) return;
  if (EffectBlockOf(session_, group_) != shown_) Fill();
}

QWidget* EffectWindow::BuildTopBar(const QString& effectName, int masterIndex, const QString& receiveTip) {
  auto* bar = new QWidget(this);
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(0, 0, 0, 0);
  auto* edit = new QPushButton("&Edit", bar);
  edit->setObjectName("EditButton");
  // The shortcuts work while the window has the focus, over the main window's; the right button
  // opens the same menu.
  editMenu_ = AttachEditMenu(this, {"&Copy " + effectName, "&Paste " + effectName, [this] { Copy(); }, [this] { Paste(); },
                                    [this] { return CanPaste() ? std::optional<QString>(QString()) : std::nullopt; },
                                    false});
  connect(edit, &QPushButton::clicked, this, [this, edit] { editMenu_->popup(edit->mapToGlobal(edit->rect().bottomLeft())); });
  line->addWidget(edit);
  receive_ = new QPushButton("Receive", bar);
  receive_->setObjectName("ReceiveButton");
  receive_->setToolTip(receiveTip);
  connect(receive_, &QPushButton::clicked, this, [this] { Receive(); });
  line->addWidget(receive_);
  line->addStretch(1);
  const ParamRow master = BuildParamRow(bar, session_, ParamKey{ParamGroup::SystemCommon, 0, masterIndex}, "Sys");
  master.picture->setToolTip(effectName + " On/Off");
  master_ = master.picture;
  masterIndex_ = masterIndex;
  line->addWidget(master.caption);
  line->addWidget(master.picture);
  return bar;
}

void EffectWindow::DescribeRow(const ParamRow& controls, const EffectRow& row) {
  const QString caption = QString::fromUtf8(row.caption.data(), static_cast<qsizetype>(row.caption.size()));
  const QString tip = QString::fromStdString(
      RangeText(std::string(row.caption), EffectRowText(row, 0), EffectRowText(row, row.max)));
  controls.caption->setText(caption);
  for (QWidget* widget : {static_cast<QWidget*>(controls.value), static_cast<QWidget*>(controls.slider)}) {
    if (!widget) continue;
    widget->setToolTip(tip);
    widget->setAccessibleName(caption.trimmed());
  }
}

int EffectWindow::ValueWidth(const EffectRow& row, const QFontMetrics& metrics) {
  // Measured once per row and font: a delay row has over 3,000 texts.
  static std::map<std::pair<const EffectRow*, int>, int> measured;
  const auto key = std::make_pair(&row, metrics.height() * 1000 + metrics.averageCharWidth());
  if (const auto it = measured.find(key); it != measured.end()) return it->second;
  int widest = 0;
  for (int v = 0; v <= row.max; ++v) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(EffectRowText(row, v))));
  }
  // The sunken frame and a margin either side.
  const int width = widest + 14;
  measured.emplace(key, width);
  return width;
}

void EffectWindow::Activate() {
  Fill();
  Receive();
}

void EffectWindow::Receive() {
  if (chain_) chain_->Start(ReceiveModeOf(group_), EffectBlockOf(session_, group_));
}

void EffectWindow::Fill() {
  shown_ = EffectBlockOf(session_, group_);
  SetCaption(QString::fromStdString(EffectCaption(session_, group_)));
  // The system's master switch as the image holds it (its own changes reach it through the hub).
  const Bytes master = GetBlockBytes(session_.images, BlockRef{Area::System, 0, kBlockCommon, 0}, masterIndex_, 1);
  if (master_ && !master.empty()) master_->SetValue(master[0]);
  filling_ = true;
  ShowType(EffectTypeIn(session_.images, shown_));
  FillViews(session_, EditedTarget(session_, group_, 0));
  filling_ = false;
}

}  // namespace brenmar
