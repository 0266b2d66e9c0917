#pragma once

#include <array>

#include <QLabel>
#include <QString>

class QStatusBar;

namespace brenmar {

// The four panels of the main status bar: 1 link state, 2 last channel message from the
// instrument, 3 what the keyboards play, 4 the result of the last action.
class StatusPanels {
 public:
  explicit StatusPanels(QStatusBar* bar);

  void Set(int panel, const QString& text);  // panel 1..4
  QString Text(int panel) const;
  QLabel* Label(int panel) const;

 private:
  std::array<QLabel*, 4> labels_{};
};

}  // namespace brenmar
