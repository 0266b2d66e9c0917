#include "midi/wake_signal.h"

#include <cstdint>

#include <QMetaObject>
#include <QSocketNotifier>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define BRENMAR_WAKE_PIPE 1
#endif
#if defined(__linux__)
#include <sys/eventfd.h>
#endif

namespace brenmar {

WakeSignal::WakeSignal(std::function<void()> onWake, Channel channel) : onWake_(std::move(onWake)) {
  if (channel != Channel::Descriptor || !OpenDescriptor()) return;
  notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] { Run(); });
}

WakeSignal::~WakeSignal() {
  notifier_.reset();
#ifdef BRENMAR_WAKE_PIPE
  if (readFd_ >= 0) ::close(readFd_);
  if (writeFd_ >= 0 && writeFd_ != readFd_) ::close(writeFd_);
#endif
}

bool WakeSignal::OpenDescriptor() {
#if defined(__linux__)
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd >= 0) {
    readFd_ = writeFd_ = fd;
    return true;
  }
#endif
#ifdef BRENMAR_WAKE_PIPE
  int ends[2];
  if (::pipe(ends) == 0) {
    for (const int fd : ends) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
      ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    readFd_ = ends[0];
    writeFd_ = ends[1];
    return true;
  }
#endif
  return false;
}

void WakeSignal::Raise() noexcept {
  // An exchange rather than a cheaper load first: a plain load could be answered before the
  // caller's own writes (a ring's new records) are visible, and so miss that the owner has just
  // cleared the flag and looked.
  if (pending_.exchange(true, std::memory_order_acq_rel)) return;
#ifdef BRENMAR_WAKE_PIPE
  if (writeFd_ >= 0) {
    // An eventfd takes exactly eight bytes. Only one write is outstanding at a time, so neither
    // an eventfd's counter nor a pipe can fill up and refuse it.
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(writeFd_, &one, sizeof one);
    return;
  }
#endif
  QMetaObject::invokeMethod(&context_, [this] { Run(); }, Qt::QueuedConnection);
}

void WakeSignal::Run() {
#ifdef BRENMAR_WAKE_PIPE
  if (readFd_ >= 0) {
    std::uint64_t scratch[8];
    while (::read(readFd_, scratch, sizeof scratch) > 0) {
    }
  }
#endif
  // Emptied before cleared, and cleared before onWake_ looks: whatever is raised from here on
  // writes again, and what was raised before is seen by onWake_. The exchange (not a plain store)
  // orders the clearing before onWake_'s reads.
  pending_.exchange(false, std::memory_order_acq_rel);
  onWake_();
}

}  // namespace brenmar
