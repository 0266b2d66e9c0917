/*
 * Builds and refreshes the "Effects" box. The constructor lays out one grid for the multi-effect,
 * chorus and reverb. Each effect gets a heading row, whose label click starts a request chain for
 * that block, beside the system master switch for it. Value labels follow, two per row.
 * WatchEffectSummaries registers watches whose callbacks run Refresh, which rereads bytes from the
 * session's images through blockOf_.
 */
#include "ui/widgets/effect_summary_panel.h"

#include <QGridLayout>
#include <QLabel>

#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_summary.h"
#include "core/editing/value_tables.h"
#include "core/engine/request_chain.h"
#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

QString TableValue(ValueTable table, int value) { return QString::fromStdString(TableText(table, value)); }

}  // namespace

void WatchEffectSummaries(ObserverHub& hub, std::vector<WatchHandle>& watches, const std::function<void()>& changed) {
  // Type, the levels and the outputs: the fields a summary shows lie at 0..4 of every block.
  for (const ParamGroup group : {ParamGroup::Mfx, ParamGroup::Chorus, ParamGroup::Reverb}) {
    // FindParam skips indices a group does not define, so one index range serves all three groups.
    for (int index = 0; index <= kMfxOutputIndex; ++index) {
      if (!FindParam(group, index)) continue;
      // kAnyInstance makes the watch fire for that index in every program instance. Handles live
      // in the caller's vector, so the watches last as long as it does.
      watches.emplace_back(hub, hub.Watch({group, kAnyInstance, index}, [changed](const ParamUpdate&) { changed(); }));
    }
    // A whole stored block updates no single parameter, so it needs its own watch.
    watches.emplace_back(hub, hub.WatchBlocks(group, [changed](const BlockRefresh&) { changed(); }));
  }
}

EffectSummaryPanel::EffectSummaryPanel(Session& session, RequestChain* chain, const QString& prefix,
                                       std::function<BlockRef(int blockCode)> blockOf, QWidget* parent)
    : QGroupBox("Effects", parent), session_(session), chain_(chain), blockOf_(std::move(blockOf)) {
  setObjectName(prefix + "Effects");
  auto* grid = new QGridLayout(this);
  grid->setVerticalSpacing(2);
  int row = 0;
  // Both lambdas capture row by reference, so every heading and summary call moves the same row
  // counter on.
  auto heading = [&](const QString& text, int masterIndex, int blockCode) {
    auto* caption = new ClickLabel(text, this);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setToolTip(QString("Click: receive the %1 block").arg(text));
    connect(caption, &ClickLabel::Clicked, this, [this, blockCode] {
      // With a null chain_ a heading click does nothing.
      if (chain_) chain_->Start(ChainMode::Idle, blockOf_(blockCode));
    });
    grid->addWidget(caption, row, 0);
    // The three master switches sit at consecutive system-common indices: kMfxMaster, +1 and +2.
    const ParamRow master =
        BuildParamRow(this, session_, ParamKey{ParamGroup::SystemCommon, 0, masterIndex}, prefix + "Sys");
    grid->addWidget(master.caption, row, 2, Qt::AlignRight);
    grid->addWidget(master.picture, row, 3);
    ++row;
  };
  auto summary = [&](QLabel** labels, std::size_t count, const char* const* captions, const QString& name,
                     const QString& window) {
    for (std::size_t i = 0; i < count; ++i) {
      // Even i puts the caption in column 0 and the value in 1; odd i uses columns 2 and 3. For
      // MFX's five labels, i=0,1 share a row, 2,3 the next, and 4 a third.
      grid->addWidget(new QLabel(captions[i], this), row, static_cast<int>(i % 2) * 2);
      ClickLabel* label = MakeValuePanel(this, prefix + name + QString::number(i), 60);
      label->setAccessibleName(name + " " + captions[i]);
      // mid(2) drops the first two characters: "H_MFX" gives "MFX", "H_Revb" gives "Revb".
      label->setToolTip("Click: open the " + window.mid(2) + " window");
      connect(label, &ClickLabel::Clicked, this, [this, window] { Q_EMIT OpenWindow(window); });
      grid->addWidget(label, row, static_cast<int>(i % 2) * 2 + 1);
      labels[i] = label;
      // The row advances after each odd label and after the last one, so an odd count never shares
      // its final row with the next heading.
      if (i % 2 == 1 || i + 1 == count) ++row;
    }
  };
  static const char* const kMfxCaptions[] = {"Type", "Dry Send", "Chorus Send", "Reverb Send", "Output Assign"};
  static const char* const kChorusCaptions[] = {"Type", "Level", "Output Assign", "Output Select"};
  static const char* const kReverbCaptions[] = {"Type", "Level", "Output Assign"};
  heading("MultiFX", kMfxMaster, kBlockMfx);
  summary(mfx_.data(), mfx_.size(), kMfxCaptions, "Mfx", "H_MFX");
  heading("Chorus", kMfxMaster + 1, kBlockChorus);
  summary(chorus_.data(), chorus_.size(), kChorusCaptions, "Chorus", "H_Chorus");
  heading("Reverb", kMfxMaster + 2, kBlockReverb);
  summary(reverb_.data(), reverb_.size(), kReverbCaptions, "Reverb", "H_Revb");
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  // Registered last, once every label exists, so no Refresh from a watch meets a null label.
  WatchEffectSummaries(session_.hub, watches_, [this] { Refresh(); });
}

void EffectSummaryPanel::Refresh() {
  // Bytes 0..4 hold type, the three sends and the output. When fewer than five come back, the MFX
  // labels keep their earlier text.
  const Bytes mfx = GetBlockBytes(session_.images, blockOf_(kBlockMfx), 0, 5);
  if (mfx.size() == 5) {
    mfx_[0]->setText(TableValue(ValueTable::MfxTypeTexts, mfx[0]).trimmed());
    // The three send levels are shown as raw numbers; only type and output go through tables.
    for (std::size_t i = 1; i < 4; ++i) mfx_[i]->setText(QString::number(mfx[i]));
    mfx_[4]->setText(TableValue(ValueTable::EffectOutputTexts, mfx[4]));
  }
  const auto chorus = ChorusSummary(session_.images, blockOf_(kBlockChorus), ValueTable::ChorusOutputTexts);
  // Bounded by both sizes, so a summary shorter than the labels leaves the rest unchanged, and a
  // longer one never writes past the array.
  for (std::size_t i = 0; i < chorus.size() && i < chorus_.size(); ++i) chorus_[i]->setText(QString::fromStdString(chorus[i]));
  const auto reverb = ReverbSummary(session_.images, blockOf_(kBlockReverb));
  for (std::size_t i = 0; i < reverb.size() && i < reverb_.size(); ++i) reverb_[i]->setText(QString::fromStdString(reverb[i]));
}

}  // namespace brenmar
