#include "midi/qt_scheduler.h"

#include <algorithm>
#include <limits>

#include <QTimer>

namespace brenmar {

QtScheduler::QtScheduler(QObject* parent) : QObject(parent), start_(std::chrono::steady_clock::now()) {}

QtScheduler::~QtScheduler() {
  for (auto& [id, timer] : timers_) delete timer;
}

Scheduler::TimerId QtScheduler::CallAfter(Micros delay, std::function<void()> task) {
  const TimerId id = nextId_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // QTimer counts whole milliseconds; rounding up keeps a task from running before it is due.
  const auto millis = std::chrono::ceil<std::chrono::milliseconds>(delay.count() > 0 ? delay : Micros{0});
  timer->setInterval(static_cast<int>(std::min<long long>(millis.count(), std::numeric_limits<int>::max())));
  connect(timer, &QTimer::timeout, this, [this, id, task = std::move(task)] {
    // Forget the timer before running: the task may schedule or cancel others.
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->deleteLater();
    timers_.erase(it);
    task();
  });
  timers_.emplace(id, timer);
  timer->start();
  return id;
}

void QtScheduler::Cancel(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

Micros QtScheduler::Now() const {
  return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - start_);
}

}  // namespace brenmar
