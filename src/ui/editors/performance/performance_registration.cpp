#include "ui/editors/performance/performance_registration.h"

#include <QMdiSubWindow>

#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_tools.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

constexpr std::size_t kPerformanceLength = 1581;

}  // namespace

void RegisterPerformanceWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  host.Windows().Define({PerformanceWindow::kName, PerformanceWindow::kCaption, QSize(560, 600), QPoint(0, 0),
                         [owner, &session, chain] {
                           auto* window = new PerformanceWindow(session, chain);
                           window->SetCommands(&owner->Commands());
                           QObject::connect(window, &PerformanceWindow::OpenWindow, owner->Widget(),
                                            [owner](const QString& name) { owner->Windows().Show(name); });
                           QObject::connect(window, &PerformanceWindow::OpenWindowWith, owner->Widget(),
                                            [owner](const QString& name, int argument) {
                                              owner->Windows().Open(name, argument);
                                            });
                           QObject::connect(window, &PerformanceWindow::WriteRequested, owner->Widget(),
                                            [owner] { owner->WriteXV(kPerformanceLength); });
                           return window;
                         }});
  host.Windows().Define({PartListWindow::kName, PartListWindow::kCaption, QSize(700, 600), QPoint(560, 0),
                         [owner, &session, chain] {
                           auto* window = new PartListWindow(session, chain);
                           window->SetCommands(&owner->Commands());
                           QObject::connect(window, &PartListWindow::OpenNavigator, owner->Widget(),
                                            [owner](int kind) { owner->ShowNavigator(kind); });
                           QObject::connect(window, &PartListWindow::OpenProgramSelector, owner->Widget(),
                                            [owner](int) { owner->Windows().Show("B_PatchSel"); });
                           return window;
                         }});
  RegisterPerformanceToolWindows(host, session, chain);
}

}  // namespace brenmar
