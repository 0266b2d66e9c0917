/*
 * ManualScheduler runs timers on a clock that only AdvanceBy and RunUntilIdle move. Tasks wait in
 * a map ordered by due time and then id. RunNext takes the earliest task out before calling it, so
 * a running task may schedule or cancel others.
 */
#include "core/common/scheduler.h"

namespace brenmar {

Scheduler::TimerId ManualScheduler::CallAfter(Micros delay, std::function<void()> task) {
  const TimerId id = nextId_++;
  // A negative delay is clamped to zero, so no task is ever due before the clock.
  tasks_.emplace(std::pair{now_ + (delay.count() < 0 ? Micros{0} : delay), id}, std::move(task));
  return id;
}

void ManualScheduler::Cancel(TimerId id) {
  // The map is keyed by time rather than id, so the search is linear; an unknown or already run id
  // does nothing.
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->first.second == id) {
      tasks_.erase(it);
      return;
    }
  }
}

bool ManualScheduler::RunNext(Micros until) {
  if (tasks_.empty()) return false;
  auto it = tasks_.begin();
  if (it->first.first > until) return false;
  if (it->first.first > now_) now_ = it->first.first;
  auto task = std::move(it->second);
  tasks_.erase(it);
  task();
  return true;
}

void ManualScheduler::AdvanceBy(Micros step) {
  const Micros until = now_ + step;
  while (RunNext(until)) {
  }
  // The clock is set after the loop, so it ends at exactly now plus `step` even when no task was
  // due then.
  now_ = until;
}

std::size_t ManualScheduler::RunUntilIdle(std::size_t limit) {
  std::size_t ran = 0;
  while (ran < limit && RunNext(Micros::max())) ++ran;
  return ran;
}

}  // namespace brenmar
