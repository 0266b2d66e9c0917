/*
 * Registers window factories with the host: the System window and the part scale tune window, each
 * with a caption, default size, default position and a creator. It also installs the callback that
 * runs the expansion boards dialog modally.
 */
#include "ui/editors/system/system_registration.h"

#include <QMdiSubWindow>

#include "ui/banks/expansion_dialog.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/editors/system/system_window.h"
#include "ui/files/data_file_dialogs.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void RegisterSystemWindows(WindowHost& host, Session& session, RequestChain* chain) {
  WindowHost* owner = &host;
  host.Windows().Define({SystemWindow::kName, SystemWindow::kCaption, QSize(820, 480), QPoint(20, 10),
                         [owner, &session, chain] {
                           auto* window = new SystemWindow(session, chain);
                           QObject::connect(window, &SystemWindow::OpenScaleTune, owner->Widget(),
                                            [owner] { owner->Windows().Show(ScaleTuneWindow::kName); });
                           return window;
                         }});
  host.Windows().Define({ScaleTuneWindow::kName, ScaleTuneWindow::kCaption, QSize(1000, 380), QPoint(30, 60),
                         [&session, chain] { return new ScaleTuneWindow(session, chain); }});
}

void RegisterExpansionBoardDialog(WindowHost& host, Session& session, Settings& settings,
                                  const std::filesystem::path& dataFolder) {
  WindowHost* owner = &host;
  // Session and settings are captured by reference, so they must outlive the host's callback.
  // dataFolder is copied. The dialog gets a callback that pauses or resumes host input, and exec
  // blocks until the dialog closes.
  host.SetExpansionBoardDialog([owner, &session, &settings, dataFolder] {
    ExpansionBoardsDialog dialog(session, settings, dataFolder, StandardFileChooser(owner->Widget()),
                                 [owner](bool paused) { owner->PauseInput(paused); }, owner->Widget());
    dialog.exec();
  });
}

}  // namespace brenmar
