/*
 * Provides the parts that navigator windows share: a label with the current part's program, a
 * scrolling strip, RECEIVE and WRITE buttons, page buttons and wave labels. The constructor
 * registers two hub watches that refresh the program label when the current part's program
 * parameter changes or its PerformancePart block is refreshed. A derived window builds its content
 * and passes it to SetStripContent. Page buttons are recorded in pages_ so PagePanel can find them
 * by code, and wave labels are stored in waves_ by label number and filled two at a time by
 * ShowWavePair.
 */
#include "ui/editors/navigators/navigator_base.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "core/banks/program_kinds.h"
#include "core/editing/change_ops.h"
#include "core/editing/session.h"
#include "core/editing/wave_selector.h"
#include "core/memory/images.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

// A usual wave name; a longer one widens its label.
constexpr const char* kUsualWave = "SRX: 0000 StGrand pA L";

}  // namespace

// Reads three bytes at kPartProgramIndex from the part's block in the performance area; fewer than
// three bytes, or a decoded kind of None, gives an empty string.
QString PartProgramText(const Session& session, int part) {
  const Bytes select =
      GetBlockBytes(session.images, BlockRef{Area::Performance, 0, kBlockRepeat32, part}, kPartProgramIndex, 3);
  if (select.size() < 3) return {};
  const DecodedProgram decoded = DecodeProgram(session.banks, select[0], select[1], select[2]);
  if (decoded.kind == ProgramKind::None) return {};
  const QString bank = QString::fromStdString(decoded.bankText);
  const QString number = QString::fromStdString(decoded.programText);
  // The bank and number are joined with ": " only when both are present; bank "A" and number "12"
  // give "A: 12", while an empty number gives just "A".
  if (bank.isEmpty() || number.isEmpty()) return bank + number;
  return bank + ": " + number;
}

NavigatorBase::NavigatorBase(Session& session, RequestChain* chain, Naming naming, QWidget* parent)
    : ProgramWindow(session, chain, std::move(naming), parent) {
  auto& hub = session_.hub;
  // The part's program changes from the part list, the bank selector or the instrument.
  watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformancePart, kAnyInstance, kPartProgramIndex},
                                       [this](const ParamUpdate& update) {
                                         // Updates for parts other than the current one are
                                         // ignored.
                                         if (update.instance == session_.edit.CurrentPart) ShowNumber();
                                       }));
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::PerformancePart, [this](const BlockRefresh& refresh) {
    if (refresh.instance == session_.edit.CurrentPart) ShowNumber();
  }));
}

// The slot comes from the edited target of the first common name in naming_.
int NavigatorBase::Slot() const { return EditedTarget(session_, naming_.common, 0).slot; }

void NavigatorBase::ShowNumber() {
  // number_ stays null until the derived window creates it, so early updates are skipped.
  if (number_) number_->setText(PartProgramText(session_, session_.edit.CurrentPart));
}

void NavigatorBase::SetStripContent(QWidget* content) {
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // With the vertical bar off, minimumSizeHint asks for the content's full height so rows are
  // never clipped.
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
}

QSize NavigatorBase::minimumSizeHint() const {
  const QSize least = ProgramWindow::minimumSizeHint();
  if (!scroll_ || !scroll_->widget()) return least;
  const int rows = scroll_->widget()->minimumSizeHint().height();
  // For example, content 200 pixels high and a horizontal bar hint of 16 give a minimum height of
  // at least 216, with the width taken from the base class.
  return {least.width(), std::max(least.height(), rows + scroll_->horizontalScrollBar()->sizeHint().height())};
}

void NavigatorBase::MakeCommandPanels(QWidget* parent, const QString& receiveTip) {
  // MakeReceiveWrite creates receive_ and write_, which are then relabelled here.
  MakeReceiveWrite(parent);
  receive_->setText("RECEIVE");
  receive_->setToolTip(receiveTip);
  write_->setText("WRITE");
  for (QPushButton* button : {receive_, write_}) button->setAutoDefault(false);
}

QWidget* NavigatorBase::MakePagePanels(QWidget* parent, const std::vector<std::vector<NavigatorPage>>& rows) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (const std::vector<NavigatorPage>& row : rows) {
    auto* line = new QHBoxLayout;
    line->setSpacing(2);
    for (const NavigatorPage& page : row) {
      auto* button = new QPushButton(page.caption, box);
      // The object name is the prefix, "Page" and the code; code 3 gives the prefix followed by
      // "Page3".
      button->setObjectName(naming_.prefix + "Page" + QString::number(page.code));
      button->setToolTip(page.tip);
      // Trimmed so any padding spaces in the caption are not part of the spoken name.
      button->setAccessibleName(QString(page.caption).trimmed());
      button->setAutoDefault(false);
      connect(button, &QPushButton::clicked, this, [this, code = page.code] { Q_EMIT ShowPage(code); });
      line->addWidget(button);
      // Kept in row order; for a repeated code, PagePanel returns the first button.
      pages_.emplace_back(page.code, button);
    }
    // The stretch keeps each row's buttons packed to the left.
    line->addStretch(1);
    column->addLayout(line);
  }
  return box;
}

QPushButton* NavigatorBase::PagePanel(int code) const {
  for (const auto& [c, button] : pages_) {
    if (c == code) return button;
  }
  return nullptr;
}

ClickLabel* NavigatorBase::MakeWaveLabel(QWidget* parent, int label, const QString& tip) {
  ClickLabel* wave = MakeValuePanel(parent, naming_.prefix + "Wave" + QString::number(label), 0);
  // The label is as wide as kUsualWave plus 12 pixels, so typical names fit without the layout
  // shifting.
  wave->setMinimumWidth(wave->fontMetrics().horizontalAdvance(kUsualWave) + 12);
  wave->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  wave->setToolTip(tip);
  // The accessible name is the tip text before its first colon; "Wave 1: choose" gives "Wave 1".
  wave->setAccessibleName(tip.section(':', 0, 0));
  wave->setCursor(Qt::PointingHandCursor);
  connect(wave, &ClickLabel::Clicked, this, [this, label] { Q_EMIT WaveClicked(label); });
  // Stored by label number so ShowWavePair can reach the label through WaveLabel.
  waves_[static_cast<std::size_t>(label)] = wave;
  return wave;
}

void NavigatorBase::ShowWavePair(int pair, const Bytes& block) {
  // A short block is ignored, and the labels keep their previous text.
  if (block.size() < static_cast<std::size_t>(kWaveBlockLength)) return;
  const WaveChoice choice = DecodeWaveChoice(block);
  // Pair p fills label 2p with the left wave and 2p+1 with the right, so pair 1 fills labels 2 and
  // 3.
  WaveLabel(2 * pair)->setText(QString::fromStdString(ShortWaveText(session_, choice.groupType, choice.left)));
  WaveLabel(2 * pair + 1)->setText(QString::fromStdString(ShortWaveText(session_, choice.groupType, choice.right)));
}

}  // namespace brenmar
