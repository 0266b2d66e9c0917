// The program as a user starts it, ended by the signals of a logout (SIGTERM) or of Ctrl-C in
// its terminal (SIGINT): it saves what File > Exit saves and ends without asking anything.
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray Pattern(int length, int start) {
  QByteArray bytes(length, 0);
  for (int i = 0; i < length; ++i) bytes[i] = static_cast<char>((start + i) & 0x7F);
  return bytes;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class SignalTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void aSignalEndsTheProgramAsExitDoes_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("refused");  // the file is refused: start-up waits on its message
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGTERM over a start-up message") << SIGTERM << true;
  }

  void aSignalEndsTheProgramAsExitDoes() {
    QFETCH(int, signal);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    const QString runtime = dir.filePath("run");
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A performance to load on the command line: the session changes the buffer image.
    const QString performance = dir.filePath("song.xvp");
    const QByteArray song = Pattern(refused ? 1580 : 1581, 7);
    {
      QFile file(performance);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(song);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"XDG_DATA_HOME", "BRENMAR_HOME", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(BRENMAR_BINARY, {"--no-splash", performance});
    QVERIFY(program.waitForStarted(10000));

    // The command line's file is loaded and remembered once the main window is there; from then
    // on the program is in normal use. A refused file is said in a message that waits for an
    // answer nobody gives; the settings file written at start-up says the signal is watched.
    const QString folder = home + "/.local/share/brenmar";
    if (refused) {
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder + "/brenmar.ini"), 20000);
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(ReadFile(folder + "/recent.txt").contains("song.xvp"), 20000);
    }
    QVERIFY(!QFile::exists(folder + "/buffxv5.dat"));

    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    const QByteArray buffer = ReadFile(folder + "/buffxv5.dat");
    QCOMPARE(buffer.size(), 638467);
    if (!refused) QCOMPARE(buffer.mid(447, 1581), song);
    QCOMPARE(QFileInfo(folder + "/userxv5.dat").size(), qint64{426825});
    QVERIFY(QFile::exists(folder + "/brenmar.ini"));
    QVERIFY(QFile::exists(folder + "/brenmar-ports.ini"));
  }
};

QTEST_GUILESS_MAIN(SignalTest)
#include "signal_test.moc"
