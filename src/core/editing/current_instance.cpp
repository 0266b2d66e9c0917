/*
 * Moves the current tone, S-Key or rhythm key: each setter passes its group and session field to
 * one helper that stores the index, tells the hub, then refills the edited target's views.
 */
#include "core/editing/current_instance.h"

#include "core/editing/view_fill.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

bool MakeCurrent(Session& session, ParamGroup group, int instance, int& current) {
  // An out-of-range index returns false before the field, the hub or any view is touched.
  if (instance < 0 || instance >= GroupOf(group).instances) return false;
  current = instance;
  session.hub.NotifyCurrent({group, instance});
  FillViews(session, EditedTarget(session, group, instance));
  return true;
}

}  // namespace

bool SetCurrentTone(Session& session, int tone) {
  return MakeCurrent(session, ParamGroup::Tone, tone, session.edit.CurrentTone);
}

bool SetCurrentSKey(Session& session, int sKey) {
  return MakeCurrent(session, ParamGroup::SKey, sKey, session.edit.CurrentSKey);
}

bool SetCurrentKey(Session& session, int key) {
  return MakeCurrent(session, ParamGroup::RhythmTone, key, session.edit.CurrentKey);
}

}  // namespace brenmar
