/*
 * Defines the performance window and the part list window in the host's child window list, each
 * with a factory that builds the body and connects its signals to the host. It then registers the
 * performance tool windows and chains a performance-selection hook. The performance window's
 * SELECT switch drives SwitchPartListAndBanks, which swaps the part list for the bank list window
 * and back. The factories capture the host as a pointer and the session by reference, so both must
 * outlive every window the factories create.
 */
#include "ui/editors/performance/performance_registration.h"

#include <QMdiSubWindow>

#include "core/editing/session.h"
#include "ui/editors/performance/part_list_window.h"
#include "ui/editors/performance/performance_tools.h"
#include "ui/editors/performance/performance_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/program_commands.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

// The length passed to WriteXV when the performance window asks for a write.
constexpr std::size_t kPerformanceLength = 1581;
constexpr const char* kSelector = "B_PatchSel";
constexpr const char* kBanks = "Bn_PERF";

// The performance window's switch: the bank list in the part list's place, or the part list
// back, its parts received again.
void SwitchPartListAndBanks(WindowHost& host, bool selecting) {
  // Selecting reads the part list's geometry before hiding it, then loads the bank list and places
  // it at the performance window's right edge, at the same top.
  ChildWindows& windows = host.Windows();
  QMdiSubWindow* perform = windows.Find(PerformanceWindow::kName);
  if (selecting) {
    QMdiSubWindow* list = windows.Find(PartListWindow::kName);
    // An invalid rectangle when the part list is not found; that skips the resize below.
    const QRect place = list ? list->geometry() : QRect();
    windows.HideIfLoaded(PartListWindow::kName);
    QMdiSubWindow* banks = windows.Load(kBanks);
    banks->showNormal();
    if (perform) banks->move(perform->x() + perform->width(), perform->y());
    // The bank list takes the part list's height and the larger of the two widths. Example: a
    // 300-wide bank list and a 700x600 part list give 700x600.
    if (place.isValid()) banks->resize(banks->width() > place.width() ? banks->width() : place.width(), place.height());
    windows.Show(kBanks);
    return;
  }
  // Leaving selection hides the bank list if it is loaded, shows the part list and asks the
  // commands to receive the parts again.
  windows.HideIfLoaded(kBanks);
  windows.Show(PartListWindow::kName);
  host.Commands().Receive("RAPR");
}

}  // namespace

void RegisterPerformanceWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  // The performance window opens at the origin, 560 wide, and the part list beside it at x 560.
  host.Windows().Define({PerformanceWindow::kName, PerformanceWindow::kCaption, QSize(560, 600), QPoint(0, 0),
                         [owner, &session, chain] {
                           auto* window = new PerformanceWindow(session, chain);
                           // Commands and history are attached before any signal can fire, so the
                           // Edit menu and Compare button exist from the start.
                           window->SetCommands(&owner->Commands());
                           window->SetHistory(owner->History());
                           QObject::connect(window, &PerformanceWindow::OpenWindow, owner->Widget(),
                                            [owner](const QString& name) { owner->Windows().Show(name); });
                           QObject::connect(window, &PerformanceWindow::OpenWindowWith, owner->Widget(),
                                            [owner](const QString& name, int argument) {
                                              owner->Windows().Open(name, argument);
                                            });
                           QObject::connect(window, &PerformanceWindow::WriteRequested, owner->Widget(),
                                            [owner] { owner->WriteXV(kPerformanceLength); });
                           QObject::connect(window, &PerformanceWindow::SelectChanged, owner->Widget(),
                                            [owner](bool selecting) { SwitchPartListAndBanks(*owner, selecting); });
                           return window;
                         }});
  host.Windows().Define({PartListWindow::kName, PartListWindow::kCaption, QSize(700, 600), QPoint(560, 0),
                         [owner, &session, chain] {
                           auto* window = new PartListWindow(session, chain);
                           window->SetCommands(&owner->Commands());
                           QObject::connect(window, &PartListWindow::OpenNavigator, owner->Widget(),
                                            [owner](int kind) { owner->ShowNavigator(kind); });
                           QObject::connect(window, &PartListWindow::OpenProgramSelector, owner->Widget(),
                                            [owner, &session](int part) {
                                              // The selector names and marks the part it was
                                              // opened for, also when it is already open.
                                              session.edit.CurrentPart = part;
                                              // Show may return null; when the frame holds an
                                              // EditorBody, Activate reruns so an already open
                                              // selector refreshes for the new part.
                                              QMdiSubWindow* frame = owner->Windows().Show(kSelector);
                                              if (auto* body = frame ? qobject_cast<EditorBody*>(frame->widget()) : nullptr) {
                                                body->Activate();
                                              }
                                            });
                           return window;
                         }});
  // The tool windows and the selection hook are installed after both main definitions.
  RegisterPerformanceToolWindows(host, session, chain);
  InstallPerformanceViewHooks(host.Windows(), session);
}

void InstallPerformanceViewHooks(ChildWindows& windows, Session& session) {
  // The old handler is moved into the new one and runs first, so repeated installs form a chain in
  // install order; windows is captured by reference and must outlive the hook.
  auto previous = std::move(session.hub.onPerformanceSelected);
  session.hub.onPerformanceSelected = [&windows, previous = std::move(previous)](const SelectedPerformance& selected) {
    if (previous) previous(selected);
    // Selecting never loads the window; it shows the number when it is opened next.
    if (QMdiSubWindow* frame = windows.Find(PerformanceWindow::kName)) {
      // Only a performance window that is already loaded is updated.
      if (auto* window = qobject_cast<PerformanceWindow*>(frame->widget())) window->ShowSelected(selected);
    }
  };
}

}  // namespace brenmar
