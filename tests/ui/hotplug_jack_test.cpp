// Ports that come and go on a real JACK server: brenmar-instrument started and stopped beside
// the program as a MIDI interface would be plugged in and pulled out. Run under with_jack.sh,
// with BRENMAR_INSTRUMENT naming the brenmar-instrument program.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>


#include "core/files/settings.h"
#include "core/editing/session.h"
#include "midi/combined_provider.h"
#include "tests/e2e/jack_server.h"
#include "midi/jack_provider.h"
#include "midi/qt_scheduler.h"
#include "ui/link/midi_setup_window.h"
#include "ui/memory/transfer_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui/widgets/status_panels.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;
using brenmar::testing::JackServer;

namespace {

int IndexContaining(QComboBox* box, const QString& part) {
  for (int i = 0; i < box->count(); ++i) {
    if (box->itemText(i).contains(part)) return i;
  }
  return -1;
}

// brenmar-instrument on JACK under a client name of its own, until it is stopped.
class JackInstrument {
 public:
  explicit JackInstrument(QString client) : client_(std::move(client)) {}
  ~JackInstrument() { Stop(); }

  bool Start() {
    const QByteArray program = qgetenv("BRENMAR_INSTRUMENT");
    if (program.isEmpty()) return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QString::fromLocal8Bit(program), {"--jack", client_});
    if (!process_.waitForStarted(5000)) return false;
    QString output;
    for (int i = 0; i < 100 && !output.contains("ready"); ++i) {
      process_.waitForReadyRead(100);
      output += QString::fromLocal8Bit(process_.readAll());
    }
    return output.contains("ready");
  }
  void Stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    process_.waitForFinished(5000);
  }

 private:
  QString client_;
  QProcess process_;
};

}  // namespace

class HotplugJackTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void portsThatComeAndGoAreListedClosedAndReopened() {
    if (qEnvironmentVariableIsEmpty("BRENMAR_INSTRUMENT")) QSKIP("BRENMAR_INSTRUMENT is not set");
    QTemporaryDir dir;
    Session session;
    LinkStack link{session};
    Settings settings;
    StandardPorts ports = MakeStandardPorts(link.scheduler);
    MessageCatcher messages;
    MainWindow main(session, settings, dir.path().toStdString(), *ports.provider, link.engine, link.hub);
    main.Load();
    main.show();
    MidiSetupWindow* setup = main.MidiSetup();
    setup->show();
    auto* cbi = setup->findChild<QComboBox*>("cbi");
    auto* cbo = setup->findChild<QComboBox*>("cbo");
    const QString client = QString("hotplug%1").arg(QCoreApplication::applicationPid());
    QCOMPARE(IndexContaining(cbo, client), -1);

    // Plugged in while the setup window is open: listed within two seconds.
    JackInstrument instrument(client);
    QVERIFY(instrument.Start());
    QTRY_VERIFY_WITH_TIMEOUT(IndexContaining(cbo, client + ":in") >= 0 && IndexContaining(cbi, client + ":out") >= 0, 2000);

    // Chosen and enabled: the instrument answers.
    cbi->setCurrentIndex(IndexContaining(cbi, client + ":out"));
    cbo->setCurrentIndex(IndexContaining(cbo, client + ":in"));
    QTest::mouseClick(setup->findChild<QPushButton*>("Enable_IO"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(1), QString("ON-LINE"), 5000);

    // Pulled out: closed, OFF-LINE and said.
    instrument.Stop();
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(1), QString("OFF-LINE"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(main.Status().Text(4).contains("has gone"), 3000);
    QVERIFY(setup->Output() == nullptr || setup->Input() == nullptr);

    // Back again: reopened by name and asked who it is, without a click.
    JackInstrument again(client);
    QVERIFY(again.Start());
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(1), QString("ON-LINE"), 5000);
    QVERIFY(setup->Output() != nullptr);
    QVERIFY(setup->Input() != nullptr);
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join("; ")));
  }

  // The server dies in the middle of a receive: the ports close and the status bar says why, the
  // transfer ends with its time-out text, and nothing crashes. Once a server of the same name
  // runs again the lists show its ports, and the instrument that comes back is opened again.
  void aServerThatDiesMidTransferIsSaidAndTheLinkComesBack() {
    if (qEnvironmentVariableIsEmpty("BRENMAR_INSTRUMENT")) QSKIP("BRENMAR_INSTRUMENT is not set");
    if (!JackServer::Available()) QSKIP("not run under with_jack.sh");
    QTemporaryDir dir;
    QtScheduler scheduler;
    StandardPorts ports = MakeStandardPorts(scheduler);
    MessageCatcher messages;
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = false;
    Program program(options, *ports.provider, scheduler);
    QVERIFY(program.Start());
    MainWindow& main = *program.Main();
    MidiSetupWindow* setup = main.MidiSetup();
    auto* cbi = setup->findChild<QComboBox*>("cbi");
    auto* cbo = setup->findChild<QComboBox*>("cbo");
    const QString client = QString("dying%1").arg(QCoreApplication::applicationPid());
    JackInstrument instrument(client);
    QVERIFY(instrument.Start());
    QTRY_VERIFY_WITH_TIMEOUT(IndexContaining(cbo, client + ":in") >= 0 && IndexContaining(cbi, client + ":out") >= 0, 3000);
    cbi->setCurrentIndex(IndexContaining(cbi, client + ":out"));
    cbo->setCurrentIndex(IndexContaining(cbo, client + ":in"));
    QTest::mouseClick(setup->findChild<QPushButton*>("Enable_IO"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(1), QString("ON-LINE"), 5000);

    program.Engine().chain.SetReplyTimeout(Micros{300'000});
    for (QAction* action : main.findChildren<QAction*>()) {
      if (action->text() == "&Receive Data From XV") action->trigger();
    }
    TransferDialog* dialog = program.ReceiveDialog();
    QVERIFY(dialog);
    dialog->Choice(TransferChoice::PatchUserBank)->click();
    dialog->StartButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() >= 2, 10000);

    QVERIFY(JackServer::KillRunning());
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(4), QString(JackPortProvider::kStoppedNotice), 5000);
    QCOMPARE(main.Status().Text(1), QString("OFF-LINE"));
    QVERIFY(setup->Output() == nullptr && setup->Input() == nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->StatusText()->text().startsWith(" No reply to the request for "), 10000);
    QVERIFY(dialog->StatusText()->text().endsWith(" - transfer stopped"));
    QCOMPARE(IndexContaining(cbo, client), -1);
    instrument.Stop();  // it has ended with its server

    JackServer server;
    QVERIFY2(server.Start(), server.Output().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(4), QString(JackPortProvider::kRunningAgainNotice), 10000);
    JackInstrument again(client);
    QVERIFY(again.Start());
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(1), QString("ON-LINE"), 5000);
    QVERIFY(setup->Output() != nullptr && setup->Input() != nullptr);
    QCOMPARE(setup->Output()->Name(), (client + ":in").toStdString());
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join("; ")));
    again.Stop();
    // A server stopped cleanly is said the same way; the program lets go of its client before
    // it ends.
    server.Stop();
    QTRY_COMPARE_WITH_TIMEOUT(main.Status().Text(4), QString(JackPortProvider::kStoppedNotice), 5000);
  }
};

QTEST_MAIN(HotplugJackTest)
#include "hotplug_jack_test.moc"
