/*
 * Registers the factories and openers of the effect editors with the host's child-window table.
 * Each factory builds its window only when that name is first shown. The MFX factory also loads
 * presets into the session and links the Library button to the "Lib_FX" window. The chorus and
 * reverb windows share one paste callback that goes through the block sender. The two openers
 * route an integer argument either to the MFX window's source or to a modal source dialog.
 */
#include "ui/effects/effect_registration.h"

#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>

#include "core/clipboard/effect_paste.h"
#include "core/editing/session.h"
#include "core/files/mfx_preset_file.h"
#include "ui/effects/chorus_reverb_window.h"
#include "ui/effects/effect_source_dialog.h"
#include "ui/effects/mfx_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void RegisterEffectWindows(WindowHost& host, Session& session, RequestChain* chain, BlockSender* sender,
                           const std::filesystem::path& dataFolder) {
  WindowHost* owner = &host;
  ChildWindows& windows = host.Windows();
  // The factory captures the session and the host by reference or pointer, so both must outlive
  // the window table that keeps this lambda.
  windows.Define(WithContents(MfxWindow::kName, QSize(900, 640), [&session, chain, dataFolder, owner] {
    // The presets are read once, when the window is first made.
    const MfxPresetLoad presets = LoadMfxPresetFile(dataFolder);
    session.mfxPresets.records = presets.records;
    if (!presets.message.empty()) {
      session.hub.ShowStatus(presets.status);
      ShowMessage(QString::fromStdString(presets.message));
    }
    auto* window = new MfxWindow(session, chain);
    QObject::connect(window->LibraryButton(), &QPushButton::clicked, window,
                     [owner] { owner->Windows().Show("Lib_FX"); });
    return window;
  }));
  // With no sender the callback returns false before touching the session, so such a window is
  // built normally but paste does nothing.
  const auto paste = [&session, sender](ParamGroup group) {
    return sender != nullptr && PasteEffectBlock(session, *sender, group);
  };
  windows.Define(WithContents(ChorusReverbWindow::kChorusName, QSize(470, 340), [&session, chain, paste] {
    return new ChorusReverbWindow(session, chain, ParamGroup::Chorus, paste);
  }));
  windows.Define(WithContents(ChorusReverbWindow::kReverbName, QSize(470, 380), [&session, chain, paste] {
    return new ChorusReverbWindow(session, chain, ParamGroup::Reverb, paste);
  }));
  windows.DefineOpener(MfxWindow::kName, [owner, &session](int source) {
    // Out-of-range sources are clamped before the window is shown: 5 becomes 2 and -1 becomes 0.
    session.edit.MfxSourceIndex = std::clamp(source, 0, 2);
    // Read before Show, because Show can make the window active and the check needs to know
    // whether it already was.
    const bool wasActive = owner->Windows().WindowState(MfxWindow::kName) == static_cast<int>(WindowStateValue::Active);
    QMdiSubWindow* frame = owner->Windows().Show(MfxWindow::kName);
    // Showing an active window does not activate it again: it is filled for the new source here.
    if (frame && wasActive) {
      if (auto* body = qobject_cast<MfxWindow*>(frame->widget())) body->Activate();
    }
  });
  windows.DefineOpener(EffectSourceDialog::kName, [owner, &session](int kind) {
    // Only the five indices kEffectSourceIndex..kEffectSourceIndex+4 open a dialog; any other
    // argument is ignored. exec blocks until the dialog closes, and the dialog is destroyed when
    // this lambda returns.
    if (kind < kEffectSourceIndex || kind > kEffectSourceIndex + 4) return;
    EffectSourceDialog dialog(session, kind, owner->Widget());
    dialog.exec();
  });
}

}  // namespace brenmar
