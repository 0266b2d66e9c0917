#include "ui/editors/system/system_registration.h"

#include <QMdiSubWindow>

#include "ui/banks/expansion_dialog.h"
#include "ui/editors/system/scale_tune_window.h"
#include "ui/editors/system/system_window.h"
#include "ui/files/data_file_dialogs.h"
#include "ui/link/midi_setup_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/shell/main_window.h"

namespace brenmar {

void RegisterSystemWindows(MainWindow& main, Session& session, RequestChain* chain) {
  MainWindow* owner = &main;
  main.Windows().Define({SystemWindow::kName, SystemWindow::kCaption, QSize(820, 480), QPoint(20, 10),
                         [owner, &session, chain] {
                           auto* window = new SystemWindow(session, chain);
                           QObject::connect(window, &SystemWindow::OpenScaleTune, owner,
                                            [owner] { owner->Windows().Show(ScaleTuneWindow::kName); });
                           return window;
                         }});
  main.Windows().Define({ScaleTuneWindow::kName, ScaleTuneWindow::kCaption, QSize(1000, 380), QPoint(30, 60),
                         [&session, chain] { return new ScaleTuneWindow(session, chain); }});
}

void RegisterExpansionBoardDialog(MainWindow& main, Session& session, Settings& settings,
                                  const std::filesystem::path& dataFolder) {
  MainWindow* owner = &main;
  main.SetExpansionBoardDialog([owner, &session, &settings, dataFolder] {
    ExpansionBoardsDialog dialog(session, settings, dataFolder, StandardFileChooser(owner),
                                 [owner](bool paused) {
                                   if (MidiSetupWindow* setup = owner->MidiSetup()) setup->PauseInput(paused);
                                 },
                                 owner);
    dialog.exec();
  });
}

}  // namespace brenmar
