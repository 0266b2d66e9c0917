#include "ui/widgets/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace brenmar {

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// Watches every widget's events for the first paint inside the window. The paint and the flush
// to the display happen in one go, so a call queued from the paint event runs after both.
class FirstPaintWatch : public QObject {
 public:
  explicit FirstPaintWatch(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
      reported_ = true;
      QTimer::singleShot(0, this, [] { Report(); });
    }
    return false;
  }

 private:
  static void Report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long nanoseconds = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    std::printf("first-paint %lld rss-kb %ld\n", nanoseconds, ResidentKilobytes());
    std::fflush(stdout);
    std::_Exit(0);
  }

  QPointer<QWidget> window_;
  bool reported_ = false;
};

}  // namespace

bool QuitAfterFirstPaintWanted() { return !qEnvironmentVariableIsEmpty(kQuitAfterFirstPaintVariable); }

void QuitAfterFirstPaint(QWidget* window) { qApp->installEventFilter(new FirstPaintWatch(window)); }

}  // namespace brenmar
