/*
 * Builds the rhythm editor's child window definitions and registers them with the window host.
 * RegisterRhythmWindows fills a RhythmWindowHooks with callbacks into the host and passes it to
 * RhythmWindowDefs. Each factory there connects the signals of the window it creates to those
 * hooks or to the ChildWindows collection, and every returned def is then defined with the host.
 * InstallRhythmViewHooks runs last and chains onto the session hub's program-selected callback, so
 * the rhythm window, when loaded, shows each selection.
 */
#include "ui/editors/rhythm/rhythm_registration.h"

#include "ui/editors/patch/vary_dialog.h"

#include <QMdiSubWindow>

#include "core/editing/session.h"
#include "ui/editors/rhythm/rhythm_mix_window.h"
#include "ui/editors/rhythm/rhythm_tone_windows.h"
#include "ui/editors/rhythm/rhythm_window.h"
#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

constexpr std::size_t kRhythmSetLength = 17282;
constexpr const char* kRhythmBanks = "Bn_RHYTHM";
constexpr const char* kSendWindow = "R_Send";

// Connects a tone window's OpenPage signal to the showPage hook and hands back the same pointer,
// so a factory can build and wire a window in one expression; without a showPage hook the signal
// does nothing.
template <typename Window>
Window* Linked(Window* window, const RhythmWindowHooks& hooks) {
  // The hook is copied into the lambda by the init capture, so windows already built keep the
  // callback they were created with.
  QObject::connect(window, &Window::OpenPage, window, [showPage = hooks.showPage](int code) {
    if (showPage) showPage(code);
  });
  return window;
}

}  // namespace

EditMenuItems RhythmToneEditMenu(ProgramCommands& commands, Session& session) {
  // The paste entry names the tone it brings.
  ProgramCommands* on = &commands;
  // One slot value is shared by copy, paste and the paste entry's name, so all three refer to the
  // same stored block.
  const ClipboardSlot tone{ProgramFamily::Rhythm, kBlockRepeat16};
  // The actions read session.edit.CurrentKey when they run, not when the menu is built, so they
  // act on whichever key is current at that moment.
  return {"&Copy Tone Key", "&Paste Tone Key", [on, &session, tone] { on->CopyBlock(tone, session.edit.CurrentKey); },
          [on, &session, tone] { on->PasteBlock(tone, session.edit.CurrentKey); },
          [on, tone] { return on->RecordName(tone); }};
}

std::vector<ChildWindowDef> RhythmWindowDefs(Session& session, RequestChain* chain, ChildWindows& windows,
                                             RhythmWindowHooks hooks) {
  std::vector<ChildWindowDef> defs;
  // The factories are stored in the defs and run later, so the session and the window collection
  // they reach through these captures must outlive the definitions.
  ChildWindows* all = &windows;
  defs.push_back(WithContents(RhythmWindow::kName, QSize(820, 640), [&session, chain, all, hooks] {
    auto* window = new RhythmWindow(session, chain);
    window->SetCommands(hooks.commands);
    window->SetHistory(hooks.history);
    QObject::connect(window, &RhythmWindow::VaryRequested, window, [&session, window] {
      OpenVaryDialog(session, ProgramFamily::Rhythm, window->window());
    });
    QObject::connect(window, &RhythmWindow::ShowPage, window, [hooks](int code) {
      if (hooks.showPage) hooks.showPage(code);
    });
    QObject::connect(window, &RhythmWindow::OpenWindow, window, [all](const QString& name) { all->Show(name); });
    QObject::connect(window, &RhythmWindow::WriteRequested, window, [hooks] {
      if (hooks.write) hooks.write();
    });
    // Entering select mode swaps the tone overview for the bank list, and leaving it swaps them
    // back; the window going away is hidden through HideIfLoaded while the other is shown by name.
    QObject::connect(window, &RhythmWindow::SelectChanged, window, [all](bool selecting) {
      if (selecting) {
        all->HideIfLoaded(RhythmToneOverview::kName);
        all->Show(kRhythmBanks);
      } else {
        all->HideIfLoaded(kRhythmBanks);
        all->Show(RhythmToneOverview::kName);
      }
    });
    return window;
  }));
  defs.push_back(WithContents(RhythmCommonOutputWindow::kName, QSize(560, 320),
                              [&session] { return new RhythmCommonOutputWindow(session); }));
  defs.push_back(WithContents(RhythmToneOverview::kName, QSize(760, 680), [&session, chain, hooks] {
    return Linked(new RhythmToneOverview(session, chain), hooks);
  }));
  // One detail window per layout; capturing the layout by reference holds because
  // RhythmDetailLayouts returns entries of a function-local static vector.
  for (const RhythmDetailLayout& layout : RhythmDetailLayouts()) {
    ChildWindowDef def = WithContents(layout.name, QSize(520, 520), [&session, chain, hooks, &layout] {
      return Linked(new RhythmDetailWindow(session, chain, layout.name, layout.title, layout.sections), hooks);
    });
    // Only the window named R_Send gets the tone Edit menu, and only when a ProgramCommands
    // exists, since the menu's actions call into it.
    if (def.name == kSendWindow && hooks.commands) def = WithEditMenu(std::move(def), RhythmToneEditMenu(*hooks.commands, session));
    defs.push_back(std::move(def));
  }
  defs.push_back(WithContents(RhythmWmtWindow::kName, QSize(1100, 700), [&session, chain, hooks] {
    return Linked(new RhythmWmtWindow(session, chain), hooks);
  }));
  // The mix window is built from the session alone; it gets no chain and no hook connections.
  defs.push_back(WithContents(RhythmMixWindow::kName, QSize(760, 560), [&session] { return new RhythmMixWindow(session); }));
  return defs;
}

void InstallRhythmViewHooks(ChildWindows& windows, Session& session) {
  // The earlier handler is moved out and then called first inside the new one, so any handler
  // installed before keeps running; installing twice chains two rhythm handlers.
  auto previous = std::move(session.hub.onProgramSelected);
  session.hub.onProgramSelected = [&windows, previous = std::move(previous)](const SelectedProgram& selected) {
    if (previous) previous(selected);
    // Selecting never loads the window; it shows the number when it is opened next.
    if (QMdiSubWindow* frame = windows.Find(RhythmWindow::kName)) {
      // qobject_cast yields null when the frame holds some other widget type, and then the number
      // is not shown.
      if (auto* window = qobject_cast<RhythmWindow*>(frame->widget())) window->ShowSelected(selected);
    }
  };
}

void RegisterRhythmWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  RhythmWindowHooks hooks;
  // Both hooks capture the host by pointer, so they are valid only while the host lives.
  hooks.showPage = [owner](int code) { owner->ShowRhythmPage(code); };
  hooks.write = [owner] { owner->WriteXV(kRhythmSetLength); };
  // Commands are always set here, so the R_Send Edit menu is added in this path.
  hooks.commands = &host.Commands();
  hooks.history = host.History();
  // Each definition is moved into the host's window collection, the same collection the view hook
  // searches by RhythmWindow::kName.
  for (ChildWindowDef& def : RhythmWindowDefs(session, chain, host.Windows(), hooks)) host.Windows().Define(std::move(def));
  InstallRhythmViewHooks(host.Windows(), session);
}

}  // namespace brenmar
