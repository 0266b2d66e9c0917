#pragma once

#include <functional>

#include <QWidget>

class QTimer;

namespace brenmar {

// The start-up window: no caption bar, centred, the version. It stays 1.5 seconds; clicks and
// keys change nothing. When the time is up it calls onTimeUp once.
class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* parent = nullptr);
  void Start(std::function<void()> onTimeUp);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QTimer* timer_;
  std::function<void()> onTimeUp_;
};

}  // namespace brenmar
