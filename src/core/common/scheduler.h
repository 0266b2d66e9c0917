#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace brenmar {

using Millis = std::chrono::milliseconds;
using Micros = std::chrono::microseconds;

// The core never sleeps and never reads a clock: its timers run here. The program uses a
// QTimer-based scheduler on the user-interface thread; tests use ManualScheduler.
class Scheduler {
 public:
  using TimerId = std::uint64_t;

  virtual ~Scheduler() = default;

  // Runs `task` once, `delay` from now, on the scheduler's thread. Returns a non-zero id.
  virtual TimerId CallAfter(Micros delay, std::function<void()> task) = 0;
  virtual void Cancel(TimerId id) = 0;
  // Time since an arbitrary start.
  virtual Micros Now() const = 0;
};

// A clock that moves only when told to. Tasks due at the same time run in the order they were
// scheduled; tasks scheduled while running run too if they fall due.
class ManualScheduler : public Scheduler {
 public:
  TimerId CallAfter(Micros delay, std::function<void()> task) override;
  void Cancel(TimerId id) override;
  Micros Now() const override { return now_; }

  // Moves the clock forward by `step`, running every task that falls due on the way.
  void AdvanceBy(Micros step);
  // Runs tasks in time order, moving the clock, until none is left or `limit` tasks ran.
  // Returns how many ran.
  std::size_t RunUntilIdle(std::size_t limit = 100'000'000);
  std::size_t PendingCount() const { return tasks_.size(); }

 private:
  bool RunNext(Micros until);

  Micros now_{0};
  TimerId nextId_ = 1;
  // Keyed by (due time, id) so equal times keep their order.
  std::map<std::pair<Micros, TimerId>, std::function<void()>> tasks_;
};

}  // namespace brenmar
