#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace brenmar {

// Runs a function on the thread that made the signal (it needs a Qt event loop) when any thread
// raises it. Raising is fit for a real-time thread: no lock, no allocation, and a system call
// only when the signal goes from clear to raised, so a burst of raisings before the owner gets
// round to it costs one write of eight bytes to a non-blocking descriptor (an eventfd on Linux,
// a pipe on other Unixes). Without a descriptor a queued call takes its place; that allocates.
// Whoever raises the signal must have stopped before it is destroyed.
class WakeSignal {
 public:
  enum class Channel { Descriptor, QueuedCall };

  explicit WakeSignal(std::function<void()> onWake, Channel channel = Channel::Descriptor);
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Any thread, also from inside a signal handler.
  void Raise() noexcept;

  // Descriptor only when one could be made.
  Channel InUse() const { return writeFd_ >= 0 ? Channel::Descriptor : Channel::QueuedCall; }

 private:
  bool OpenDescriptor();
  void Run();

  std::function<void()> onWake_;
  std::atomic<bool> pending_{false};
  int readFd_ = -1;
  int writeFd_ = -1;  // the same as readFd_ for an eventfd
  QObject context_;   // queued calls die with it
  std::unique_ptr<QSocketNotifier> notifier_;

  static_assert(std::atomic<bool>::is_always_lock_free);
};

}  // namespace brenmar
