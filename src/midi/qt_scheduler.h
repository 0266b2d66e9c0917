#pragma once

#include <chrono>
#include <unordered_map>

#include <QObject>

#include "core/common/scheduler.h"

class QTimer;

namespace brenmar {

// The core's timers on the Qt event loop of the thread that made the scheduler (the
// user-interface thread). Each task gets a single-shot precise timer; Now() reads a steady
// clock, so the core's notion of time never jumps with the wall clock.
class QtScheduler : public QObject, public Scheduler {
 public:
  explicit QtScheduler(QObject* parent = nullptr);
  ~QtScheduler() override;

  TimerId CallAfter(Micros delay, std::function<void()> task) override;
  void Cancel(TimerId id) override;
  Micros Now() const override;

  std::size_t PendingCount() const { return timers_.size(); }

 private:
  std::chrono::steady_clock::time_point start_;
  TimerId nextId_ = 1;
  std::unordered_map<TimerId, QTimer*> timers_;
};

}  // namespace brenmar
