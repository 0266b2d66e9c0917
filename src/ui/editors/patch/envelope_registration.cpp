#include "ui/editors/patch/envelope_registration.h"

#include "ui/editors/patch/envelope_window.h"
#include "ui/widgets/child_windows.h"
#include "ui/widgets/window_host.h"

namespace brenmar {

void DefineEnvelopeWindows(ChildWindows& windows, Session& session, RequestChain* chain) {
  // Cascaded, never exactly on top of one another; the rhythm twins open where the patch ones
  // do, since only one view's windows show at a time.
  int step = 0;
  for (const EnvelopeKind kind : {EnvelopeKind::Pitch, EnvelopeKind::Tvf, EnvelopeKind::Tva}) {
    for (const ParamGroup group : {ParamGroup::Tone, ParamGroup::RhythmTone}) {
      const QPoint at(480 + 24 * step, 30 + 24 * step);
      windows.Define({EnvelopeWindow::NameOf(kind, group), EnvelopeWindow::TitleOf(kind), QSize(720, 640), at,
                      [&session, chain, kind, group] { return new EnvelopeWindow(session, chain, kind, group); }});
    }
    ++step;
  }
}

void RegisterEnvelopeWindows(WindowHost& host, Session& session, RequestChain* chain) {
  DefineEnvelopeWindows(host.Windows(), session, chain);
}

}  // namespace brenmar
