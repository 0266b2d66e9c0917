#pragma once

// The JACK server tests/e2e/with_jack.sh started for a test: killed as a crash would end it, and
// a new one started under the same name (which also frees the killed one's slot in libjack's
// shared memory) and stopped cleanly at the end.

#include <signal.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace brenmar::testing {

class JackServer {
 public:
  ~JackServer() { Stop(); }

  // Run under with_jack.sh, which names the server and keeps its pid in a file.
  static bool Available() {
    return !qEnvironmentVariableIsEmpty("JACK_DEFAULT_SERVER") && !qEnvironmentVariableIsEmpty("BRENMAR_JACKD_PIDFILE");
  }
  // SIGKILL to the server running now.
  static bool KillRunning() {
    QFile file(qEnvironmentVariable("BRENMAR_JACKD_PIDFILE"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const pid_t pid = file.readAll().trimmed().toInt();
    return pid > 0 && ::kill(pid, SIGKILL) == 0;
  }
  // A new server of the same name, with the same flags.
  bool Start() {
    QStringList args{"-n", qEnvironmentVariable("JACK_DEFAULT_SERVER")};
    args += qEnvironmentVariable("BRENMAR_JACKD_FLAGS").split(' ', Qt::SkipEmptyParts);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start("jackd", args);
    if (!process_.waitForStarted(5000)) return false;
    // with_jack.sh stops this one too if the test is cut short.
    QFile file(qEnvironmentVariable("BRENMAR_JACKD_PIDFILE"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QByteArray::number(process_.processId()) + "\n");
    return true;
  }
  // SIGTERM, and waits until it has ended.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(10000);
  }

 private:
  QProcess process_;
};

}  // namespace brenmar::testing
