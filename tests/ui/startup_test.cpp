// What start-up prepares before the user opens any window. A process of its own: the tables it
// looks at are built once per process.
#include <QTemporaryDir>
#include <QTest>

#include "core/editing/value_tables.h"
#include "midi/qt_scheduler.h"
#include "midi/virtual_port.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program.h"
#include "ui_test_support.h"

using namespace brenmar;
using namespace brenmar::test;

class StartupTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The value tables are built while the start-up window shows, before the main window and
  // any editor: nothing the user opens waits for them.
  void theStartUpWindowBuildsTheValueTables() {
    QVERIFY(!ValueTablesLoaded());
    QTemporaryDir dir;
    QtScheduler scheduler;
    VirtualPortProvider ports{scheduler, VirtualInstrument::Options{}};
    MessageCatcher messages;
    StartupOptions options;
    options.home = dir.path().toStdString();
    options.splash = true;
    Program program(options, ports, scheduler);
    QVERIFY(program.Start());
    QVERIFY(!program.Main());
    QVERIFY(ValueTablesLoaded());
    QTRY_VERIFY(program.Main() && program.Main()->isVisible());
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
