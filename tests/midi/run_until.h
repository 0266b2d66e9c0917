#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace brenmar::testing {

// Runs the event loop until `done` or a generous guard runs out (a hang must fail, not block).
inline bool RunUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(10'000);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(1);
  if (!done()) loop.exec();
  return done();
}

}  // namespace brenmar::testing
