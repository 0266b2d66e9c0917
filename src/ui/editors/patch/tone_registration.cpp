/*
 * Builds the patch tone editor's child window definitions and defines them in a window host.
 * ToneWindowDefs makes one factory each for the overview, each detail layout, the partial window
 * and the split key window; every factory creates its window through Linked, which forwards the
 * window's OpenPage signal to one callback. RegisterToneWindows passes a callback that calls the
 * host's ShowPatchPage and gives the Edit menu to the overview alone.
 */
#include "ui/editors/patch/tone_registration.h"

#include "core/editing/session.h"
#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"

#include <QObject>

#include "ui/editors/patch/s_key_windows.h"
#include "ui/editors/patch/tone_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

// The body of a window with its page links wired to `openPage`.
template <typename Window>
Window* Linked(Window* window, const OpenPatchPage& openPage) {
  // The window is the connection's context, so the link ends with the window; an empty openPage
  // turns page clicks into no-ops.
  QObject::connect(window, &Window::OpenPage, window, [openPage](int code) {
    if (openPage) openPage(code);
  });
  return window;
}

}  // namespace

std::vector<ChildWindowDef> ToneWindowDefs(Session& session, RequestChain* chain, OpenPatchPage openPage) {
  std::vector<ChildWindowDef> defs;
  // The standard sizes stand.
  auto define = [&](const QString& name, std::function<QWidget*()> contents) {
    defs.push_back(WithContents(name, QSize(), std::move(contents)));
  };
  // The factories hold `session` by reference, so the session must outlive every window they
  // create.
  define(ToneOverviewWindow::kName,
         [&session, chain, openPage] { return Linked(new ToneOverviewWindow(session, chain), openPage); });
  for (const ToneDetailLayout& layout : ToneDetailLayouts()) {
    // Capturing `layout` by reference holds because it points into the static vector from
    // ToneDetailLayouts.
    define(layout.name, [&session, chain, openPage, &layout] {
      return Linked(new ToneDetailWindow(session, chain, layout.name, layout.title, layout.sections, layout.columns),
                    openPage);
    });
  }
  define(PartialWindow::kName, [&session, chain, openPage] { return Linked(new PartialWindow(session, chain), openPage); });
  define(SplitKeyWindow::kName,
         [&session, chain, openPage] { return Linked(new SplitKeyWindow(session, chain), openPage); });
  return defs;
}

EditMenuItems ToneEditMenu(ProgramCommands& commands, Session& session) {
  ProgramCommands* on = &commands;
  const ClipboardSlot tone{ProgramFamily::Patch, kBlockRepeat32};
  // The current tone is read when the item is chosen, not when the menu is built.
  return {"&Copy Tone", "&Paste Tone", [on, &session, tone] { on->CopyBlock(tone, session.edit.CurrentTone); },
          [on, &session, tone] { on->PasteBlock(tone, session.edit.CurrentTone); },
          [on, tone] { return on->RecordName(tone); }};
}

void RegisterToneWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  ProgramCommands* commands = &host.Commands();
  for (ChildWindowDef& def : ToneWindowDefs(session, chain, [owner](int code) { owner->ShowPatchPage(code); })) {
    if (def.name == ToneOverviewWindow::kName) def = WithEditMenu(std::move(def), ToneEditMenu(*commands, session));
    host.Windows().Define(std::move(def));
  }
}

}  // namespace brenmar
