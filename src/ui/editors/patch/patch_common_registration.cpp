/*
 * Registers the four patch common windows with a window host and ties the patch window's signals
 * to host actions. Each Define hands the host a size and a factory lambda. The patch window's
 * factory also gives it the host's commands and history and connects its vary, page, open-window,
 * write and select signals, so every patch window it builds is wired the same way. The TMT window
 * is wrapped in an edit menu whose copy and paste act on the kBlockRepeat16 slot of the patch
 * family. Last, the hub's structure and program-selected callbacks are chained so that the tone
 * side and the patch number follow the core.
 */
#include "ui/editors/patch/patch_common_registration.h"

#include "ui/editors/patch/vary_dialog.h"

#include "ui/widgets/edit_menu.h"
#include "ui/widgets/program_commands.h"

#include <QMdiSubWindow>

#include "core/memory/images.h"
#include "core/editing/session.h"
#include "ui/editors/patch/common_pages.h"
#include "ui/editors/patch/patch_window.h"
#include "ui/editors/patch/tmt_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

namespace {

constexpr std::size_t kPatchLength = 2004;
constexpr const char* kToneWindow = "E_Tone";
constexpr const char* kPartialWindow = "G_Partial";
constexpr const char* kPatchBanks = "Bn_PATCH";

// Switches the tone side of the Patch view between the tone window (four tones) and the S-Key
// list (multi-partial). Only the windows change: the tone and S-Key blocks stay in the image,
// so switching back and forth loses nothing.
void SwitchToneSide(ChildWindows& windows, Session& session, const StructureChange& change) {
  // Acts only in Patch mode, only when the change asks for windows to be shown, and only while the
  // patch window is loaded; a structure value other than 0 or 1 changes nothing.
  if (change.mode != Mode::Patch || !change.showWindows || !windows.IsLoaded(PatchWindow::kName)) return;
  if (change.value == 1) {
    windows.HideIfLoaded(kToneWindow);
    windows.Show(kPartialWindow);
  } else if (change.value == 0) {
    windows.HideIfLoaded(kPartialWindow);
    // Back in four-tone mode the tone window opens on the first tone, index 0.
    session.edit.CurrentTone = 0;
    windows.Show(kToneWindow);
  }
}

}  // namespace

void RegisterPatchCommonWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  // The lambda holds the host by pointer and the session by reference, so both must outlive every
  // window it builds.
  host.Windows().Define(WithContents(PatchWindow::kName, QSize(580, 740), [owner, &session, chain] {
    auto* window = new PatchWindow(session, chain);
    window->SetCommands(&owner->Commands());
    window->SetHistory(owner->History());
    QObject::connect(window, &PatchWindow::VaryRequested, owner->Widget(), [owner, &session] {
      OpenVaryDialog(session, ProgramFamily::Patch, owner->Widget());
    });
    QObject::connect(window, &PatchWindow::ShowPage, owner->Widget(),
                     [owner](int code) { owner->ShowPatchPage(code); });
    QObject::connect(window, &PatchWindow::OpenWindow, owner->Widget(),
                     [owner](const QString& name) { owner->Windows().Show(name); });
    // Write sends kPatchLength bytes through the host.
    QObject::connect(window, &PatchWindow::WriteRequested, owner->Widget(), [owner] { owner->WriteXV(kPatchLength); });
    QObject::connect(window, &PatchWindow::SelectChanged, owner->Widget(), [owner, &session](bool selecting) {
      ChildWindows& windows = owner->Windows();
      // Reads the structure straight from the image: the byte at offset 13 of the edited slot's
      // common block, where 1 is the value SwitchToneSide treats as multi-partial.
      const bool multiPartial =
          GetBlockBytes(session.images, BlockRef{Area::Patch, session.edit.EditSlot(), kBlockCommon, 0}, 13, 1) ==
          Bytes{1};
      const char* toneSide = multiPartial ? kPartialWindow : kToneWindow;
      // While selecting, the bank list takes the place of whichever tone side the structure calls
      // for; leaving selection swaps them back.
      if (selecting) {
        windows.HideIfLoaded(toneSide);
        windows.Show(kPatchBanks);
      } else {
        windows.HideIfLoaded(kPatchBanks);
        windows.Show(toneSide);
      }
    });
    return window;
  }));
  host.Windows().Define(
      WithContents(CommonOutputWindow::kName, QSize(720, 560), [&session, chain] { return new CommonOutputWindow(session, chain); }));
  host.Windows().Define(
      WithContents(MatrixWindow::kName, QSize(720, 560), [&session, chain] { return new MatrixWindow(session, chain); }));
  ProgramCommands* commands = &host.Commands();
  const ClipboardSlot tmt{ProgramFamily::Patch, kBlockRepeat16};
  // Only the TMT window gets an edit menu; its copy, paste and record-name actions all address
  // kBlockRepeat16 of the patch family at index 0.
  host.Windows().Define(WithEditMenu(
      WithContents(TmtWindow::kName, QSize(1200, 680), [&session, chain] { return new TmtWindow(session, chain); }),
      {"&Copy TMT", "&Paste TMT", [commands, tmt] { commands->CopyBlock(tmt, 0); },
       [commands, tmt] { commands->PasteBlock(tmt, 0); }, [commands, tmt] { return commands->RecordName(tmt); }}));

  // The hooks are installed once per registration, after the windows are defined.
  InstallPatchViewHooks(host.Windows(), session);
}

void InstallPatchViewHooks(ChildWindows& windows, Session& session) {
  // Takes the earlier handler out and calls it first inside the new one, so earlier listeners keep
  // hearing every change; each call adds one more link to the chain.
  auto previous = std::move(session.hub.onStructure);
  session.hub.onStructure = [&windows, &session, previous = std::move(previous)](const StructureChange& change) {
    if (previous) previous(change);
    SwitchToneSide(windows, session, change);
  };
  auto previousSelected = std::move(session.hub.onProgramSelected);
  session.hub.onProgramSelected = [&windows, previousSelected = std::move(previousSelected)](
                                      const SelectedProgram& selected) {
    if (previousSelected) previousSelected(selected);
    // Selecting never loads the window; it shows the number when it is opened next.
    if (QMdiSubWindow* frame = windows.Find(PatchWindow::kName)) {
      if (auto* window = qobject_cast<PatchWindow*>(frame->widget())) window->ShowSelected(selected);
    }
  };
}

}  // namespace brenmar
