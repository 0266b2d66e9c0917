#pragma once

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace brenmar {

// Catches signals (SIGINT for Ctrl-C, SIGTERM for a kill or a logout) for its lifetime and puts
// their previous dispositions back afterwards, so that a command run inside a bigger program
// (the tests) leaves no trace. The handler only writes a byte into a pipe, the one thing it may
// safely do; `onSignal` runs from the event loop, between two of its events. One watch at a
// time per process.
class InterruptWatch {
 public:
  explicit InterruptWatch(std::function<void()> onSignal) : InterruptWatch({SIGINT}, std::move(onSignal)) {}
  InterruptWatch(std::vector<int> caught, std::function<void()> onSignal);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool Interrupted() const { return interrupted_; }

 private:
  std::function<void()> onSignal_;
  std::vector<std::pair<int, struct sigaction>> previous_;
  bool interrupted_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace brenmar
