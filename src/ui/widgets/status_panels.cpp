/*
 * Builds the four framed labels of a status bar and sets their texts by panel number from 1 to 4.
 * The first three have fixed widths and the fourth takes the rest of the bar. The fourth also logs
 * its texts into its tooltip.
 */
#include "ui/widgets/status_panels.h"

#include <QStatusBar>
#include <QStringList>

namespace brenmar {

StatusPanels::StatusPanels(QStatusBar* bar) {
  constexpr int kWidths[3] = {106, 169, 259};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(bar);
    label->setObjectName(QString("StatusPanel%1").arg(i + 1));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (i < 3) {
      label->setFixedWidth(kWidths[i]);
      bar->addWidget(label);
    } else {
      label->setMinimumWidth(169);
      bar->addWidget(label, 1);
    }
    labels_[static_cast<std::size_t>(i)] = label;
  }
}

void StatusPanels::Set(int panel, const QString& text) {
  QLabel* label = Label(panel);
  if (!label) return;
  label->setText(text);
  if (panel != 4 || text.isEmpty()) return;
  // A text equal to the last logged line is not logged again. Past kLogLines, the oldest line is
  // dropped, so the 13th result pushes out the first.
  if (!log_.empty() && log_.back() == text) return;
  log_.push_back(text);
  if (log_.size() > kLogLines) log_.pop_front();
  QStringList lines(log_.begin(), log_.end());
  label->setToolTip(lines.join('\n'));
}

QString StatusPanels::Text(int panel) const {
  QLabel* label = Label(panel);
  return label ? label->text() : QString();
}

QLabel* StatusPanels::Label(int panel) const {
  // Numbers outside 1..4 give null, which Set ignores and for which Text returns an empty string.
  return panel >= 1 && panel <= 4 ? labels_[static_cast<std::size_t>(panel - 1)] : nullptr;
}

}  // namespace brenmar
