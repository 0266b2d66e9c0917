#pragma once

// The JACK server tests/e2e/with_jack.sh started for a test: killed as a crash would end it, and
// a new one started under the same name (which also frees the killed one's slot in libjack's
// shared memory) and stopped cleanly at the end.

#include <signal.h>

#include <string>

#include <QByteArray>
#include <QElapsedTimer>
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
  // A new server of the same name, with the same flags, once it answers. A server just killed
  // counts as running until its parent has reaped it (jackd says "server already active" and
  // ends), so a start that ends at once is tried again, for ten seconds in all. False when none
  // came up; Output() then holds what the last jackd said.
  bool Start() {
    QStringList args{"-n", qEnvironmentVariable("JACK_DEFAULT_SERVER")};
    args += qEnvironmentVariable("BRENMAR_JACKD_FLAGS").split(' ', Qt::SkipEmptyParts);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kStartMs) {
      process_.setProcessChannelMode(QProcess::MergedChannels);
      process_.start("jackd", args);
      if (!process_.waitForStarted(5000)) {
        output_ = "jackd did not start: " + process_.errorString().toStdString();
        return false;
      }
      // with_jack.sh stops this one too if the test is cut short.
      QFile file(qEnvironmentVariable("BRENMAR_JACKD_PIDFILE"));
      if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QByteArray::number(process_.processId()) + "\n");
      while (waited.elapsed() < kStartMs && !process_.waitForFinished(100)) {
        if (Answers()) return true;
      }
      output_ = process_.readAll().toStdString();
      if (process_.state() != QProcess::NotRunning) return false;
    }
    return false;
  }
  const std::string& Output() const { return output_; }
  // SIGTERM, and waits until it has ended.
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(10000);
  }

 private:
  static constexpr qint64 kStartMs = 10000;

  // Whether the server of JACK_DEFAULT_SERVER takes a client, as jack_lsp finds.
  static bool Answers() {
    QProcess lsp;
    lsp.setStandardOutputFile(QProcess::nullDevice());
    lsp.setStandardErrorFile(QProcess::nullDevice());
    lsp.start("jack_lsp", {});
    return lsp.waitForFinished(5000) && lsp.exitStatus() == QProcess::NormalExit && lsp.exitCode() == 0;
  }

  QProcess process_;
  std::string output_;
};

}  // namespace brenmar::testing
