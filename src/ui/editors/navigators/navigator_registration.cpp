/*
 * Builds the patch and rhythm navigator window definitions and registers them with the window
 * host. Each definition's factory creates its navigator and passes it to Link. Link sends the
 * navigator's page requests to the host's patch or rhythm page opener. It sends the navigator's
 * Write request to the host's write, with the length of a patch or of a rhythm set. When commands
 * exist, each definition also carries its tone's Edit menu. InstallNavigatorHooks then chains onto
 * the session's structure listener, so that a Performance-mode structure change lays out the patch
 * navigator if its window exists.
 */
#include "ui/editors/navigators/navigator_registration.h"

#include <QMdiSubWindow>

#include "core/editing/session.h"
#include "ui/editors/navigators/patch_navigator.h"
#include "ui/editors/navigators/rhythm_navigator.h"
#include "ui/editors/patch/tone_registration.h"
#include "ui/editors/rhythm/rhythm_registration.h"
#include "ui/widgets/edit_menu.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

// The unit lengths handed to the write hook: the patch navigator's Write passes kPatchLength and
// the rhythm navigator's passes kRhythmSetLength.
constexpr std::size_t kPatchLength = 2004;
constexpr std::size_t kRhythmSetLength = 17282;

// The navigator's pages and Write go where the hooks say.
void Link(NavigatorBase* navigator, std::function<void(int)> showPage, std::function<void(std::size_t)> write,
          std::size_t length, ProgramCommands* commands) {
  navigator->UseCommands(commands);
  // Each hook is moved into its lambda and checked before the call, so an empty hook makes the
  // signal do nothing instead of invoking an empty std::function.
  QObject::connect(navigator, &ProgramWindow::ShowPage, navigator, [showPage = std::move(showPage)](int code) {
    if (showPage) showPage(code);
  });
  QObject::connect(navigator, &ProgramWindow::WriteRequested, navigator, [write = std::move(write), length] {
    if (write) write(length);
  });
}

}  // namespace

std::vector<ChildWindowDef> NavigatorWindowDefs(Session& session, RequestChain* chain, NavigatorHooks hooks) {
  std::vector<ChildWindowDef> defs;
  // The factory captures the session by reference and the hooks by value, so the session must
  // outlive every navigator the factory makes later.
  ChildWindowDef patch = WithContents(PatchNavigator::kName, QSize(960, 230), [&session, chain, hooks] {
    auto* navigator = new PatchNavigator(session, chain);
    Link(navigator, hooks.showPatchPage, hooks.write, kPatchLength, hooks.commands);
    return navigator;
  });
  ChildWindowDef rhythm = WithContents(RhythmNavigator::kName, QSize(960, 290), [&session, chain, hooks] {
    auto* navigator = new RhythmNavigator(session, chain);
    Link(navigator, hooks.showRhythmPage, hooks.write, kRhythmSetLength, hooks.commands);
    return navigator;
  });
  // Without commands no Edit menu is attached, and the navigators also get a null UseCommands, so
  // their receives do nothing.
  if (hooks.commands) {
    patch = WithEditMenu(std::move(patch), ToneEditMenu(*hooks.commands, session));
    rhythm = WithEditMenu(std::move(rhythm), RhythmToneEditMenu(*hooks.commands, session));
  }
  defs.push_back(std::move(patch));
  defs.push_back(std::move(rhythm));
  return defs;
}

void InstallNavigatorHooks(ChildWindows& windows, Session& session) {
  // The earlier listener is moved out and called first from the new one, so every earlier install
  // keeps hearing structure changes.
  auto previous = std::move(session.hub.onStructure);
  session.hub.onStructure = [&windows, previous = std::move(previous)](const StructureChange& change) {
    if (previous) previous(change);
    // The navigator shows the part's patch; a structure of the Patch-mode patch is not its own.
    if (change.mode != Mode::Performance) return;
    // Find gives null when the navigator's window has not been made, and the change is then
    // dropped; PatchNavigator::Activate reads the structure from the image instead.
    if (QMdiSubWindow* frame = windows.Find(PatchNavigator::kName)) {
      if (auto* navigator = qobject_cast<PatchNavigator*>(frame->widget())) navigator->SetNavigatorLayout(change.value);
    }
  };
}

void RegisterNavigators(WindowHost& host, Session& session, RequestChain* chain) {
  // Every hook captures the host by pointer, so the host must outlive the navigators and the
  // session's structure listener.
  WindowHost* owner = &host;
  NavigatorHooks hooks;
  hooks.showPatchPage = [owner](int code) { owner->ShowPatchPage(code); };
  hooks.showRhythmPage = [owner](int code) { owner->ShowRhythmPage(code); };
  hooks.write = [owner](std::size_t length) { owner->WriteXV(length); };
  hooks.commands = &host.Commands();
  for (ChildWindowDef& def : NavigatorWindowDefs(session, chain, hooks)) host.Windows().Define(std::move(def));
  InstallNavigatorHooks(host.Windows(), session);
}

}  // namespace brenmar
