/*
 * Defines in the host's child window list a factory for each bank window and for the part's
 * program selector, so each window is built only when first opened. Performance and rhythm windows
 * open at their own sizes. After that, InstallBankHooks chains the session's selection callbacks
 * so a selection marks the program in whichever bank window is loaded. Each new hook first calls
 * the callback it replaced, so earlier listeners keep working.
 */
#include "ui/banks/bank_registration.h"

#include <QMdiSubWindow>

#include "core/editing/session.h"
#include "ui/banks/bank_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

BankWindow* Loaded(ChildWindows& windows, const char* name) {
  QMdiSubWindow* frame = windows.Find(name);
  // Null when that window has not been opened yet, or holds no BankWindow.
  return frame ? qobject_cast<BankWindow*>(frame->widget()) : nullptr;
}

}  // namespace

void RegisterBankWindows(WindowHost& host, Session& session, RequestChain* chain,
                         std::function<void(SoundKind kind, const Bytes& unit, int userProgram)> dropWrite) {
  // Captured by value into factories that run later, so the host must still exist whenever a
  // window is built.
  WindowHost* owner = &host;
  const QSize size(470, 560);
  const std::pair<const char*, BankWindow::Role> banks[] = {
      {BankWindow::kPerformanceName, BankWindow::Role::Performance},
      {BankWindow::kPatchName, BankWindow::Role::Patch},
      {BankWindow::kRhythmName, BankWindow::Role::Rhythm},
  };
  for (const auto& [name, role] : banks) {
    // Beside its editor: the rhythm window is the widest, and its list the narrowest.
    const QSize opening = role == BankWindow::Role::Performance ? QSize(720, 460)
                          : role == BankWindow::Role::Rhythm    ? QSize(350, 560)
                                                                : size;
    // dropWrite is copied into each factory. A window built without one accepts no drops.
    host.Windows().Define(WithContents(name, opening, [owner, &session, chain, role, dropWrite] {
      auto* window = new BankWindow(session, chain, &owner->Commands(), role);
      if (dropWrite) window->SetDropWrite(dropWrite);
      return window;
    }));
  }
  host.Windows().Define(WithContents(BankWindow::kSelectorName, size, [owner, &session, chain, dropWrite] {
    auto* window = new BankWindow(session, chain, &owner->Commands(), BankWindow::Role::PartSelector);
    if (dropWrite) window->SetDropWrite(dropWrite);
    // Picking a program for a part hides any loaded patch and rhythm navigators. OpenNavigator
    // then shows the one matching the kind when Auto Dp is on.
    QObject::connect(window, &BankWindow::HideNavigators, window, [owner] {
      owner->Windows().HideIfLoaded("N_Patch");
      owner->Windows().HideIfLoaded("N_Rhythm");
    });
    QObject::connect(window, &BankWindow::OpenNavigator, window, [owner](int kind) { owner->ShowNavigator(kind); });
    return window;
  }));
  InstallBankHooks(host.Windows(), session);
}

void InstallBankHooks(ChildWindows& windows, Session& session) {
  // The current callback is moved into the new one and called first, so installing the hooks twice
  // calls both in order.
  auto previous = std::move(session.hub.onProgramSelected);
  session.hub.onProgramSelected = [&windows, previous = std::move(previous)](const SelectedProgram& selected) {
    if (previous) previous(selected);
    const char* name = selected.kind == ProgramKind::Patch    ? BankWindow::kPatchName
                       : selected.kind == ProgramKind::Rhythm ? BankWindow::kRhythmName
                                                              : nullptr;
    // Performances go through the other hook. A selection with no bank label has no place in a
    // list, so nothing is marked.
    if (!name || selected.bankLabel.empty()) return;
    if (BankWindow* window = Loaded(windows, name)) window->MarkSelected(selected.group, selected.index);
  };
  auto previousPerformance = std::move(session.hub.onPerformanceSelected);
  session.hub.onPerformanceSelected = [&windows, previous = std::move(previousPerformance)](
                                          const SelectedPerformance& selected) {
    if (previous) previous(selected);
    // An unknown performance has no place in the list to mark.
    if (!selected.known) return;
    if (BankWindow* window = Loaded(windows, BankWindow::kPerformanceName)) {
      window->MarkSelected(selected.group, selected.index);
    }
  };
}

}  // namespace brenmar
