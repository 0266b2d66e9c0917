#pragma once

#include <array>
#include <deque>

#include <QLabel>
#include <QString>

class QStatusBar;

namespace brenmar {

// The four panels of the main status bar: 1 link state, 2 last channel message from the
// instrument, 3 what the keyboards play, 4 the result of the last action. Results follow each
// other quickly (a file loaded, then the instrument's answer): panel 4 keeps the last ones in its
// log, shown whole in its tooltip, so a line overwritten at once can still be read.
class StatusPanels {
 public:
  static constexpr std::size_t kLogLines = 12;

  explicit StatusPanels(QStatusBar* bar);

  void Set(int panel, const QString& text);  // panel 1..4
  QString Text(int panel) const;
  QLabel* Label(int panel) const;
  // Panel 4's last results, oldest first.
  const std::deque<QString>& Log() const { return log_; }

 private:
  std::array<QLabel*, 4> labels_{};
  std::deque<QString> log_;
};

}  // namespace brenmar
