/*
 * Turns the caught signals into an event-loop call. The handler writes one byte into a
 * non-blocking pipe held at file scope. A socket notifier on the pipe's read end drains it, sets
 * the interrupted flag and runs the callback. The destructor restores each saved disposition
 * before it closes the pipe, so no handler is left writing into a closed descriptor.
 */
#include "app/interrupt_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>

namespace brenmar {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void OnSignal(int) {
  const char byte = 's';
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

InterruptWatch::InterruptWatch(std::vector<int> caught, std::function<void()> onSignal)
    : onSignal_(std::move(onSignal)) {
  // If the pipe cannot be made, no handler is installed and no notifier exists, so Interrupted()
  // stays false.
  if (::pipe2(signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) return;
  for (const int number : caught) {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction previous {};
    // Only signals whose handler was installed are recorded, so the destructor restores only
    // those.
    if (::sigaction(number, &action, &previous) == 0) previous_.emplace_back(number, previous);
  }
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char scratch[16];
    // Reads until the pipe is empty, so several signals that arrive before the loop runs give one
    // callback.
    while (::read(signalPipe[0], scratch, sizeof scratch) > 0) {
    }
    interrupted_ = true;
    onSignal_();
  });
}

InterruptWatch::~InterruptWatch() {
  for (const auto& [number, previous] : previous_) ::sigaction(number, &previous, nullptr);
  notifier_.reset();
  for (int& fd : signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace brenmar
