/*
 * Maps System common, System EQ and part scale tune edits onto SetParam with a ParamTarget of the
 * matching group, and refills the windows for those groups from the image through FillViews.
 */
#include "core/editing/system_ops.h"

#include "core/editing/view_fill.h"
#include "core/editing/session.h"

namespace brenmar {

bool SetSystemCommon(Session& session, int offset, int value) {
  return SetParam(session, {ParamGroup::SystemCommon, 0, offset}, value);
}

bool SetSystemEq(Session& session, int offset, int value) {
  return SetParam(session, {ParamGroup::SystemEq, 0, offset}, value);
}

// The effect switches live at System common offsets, so one SetSystemCommon target reaches every
// window registered for them.
bool SetSystemSwitch(Session& session, int offset, int value) { return SetSystemCommon(session, offset, value); }

bool SetScaleTune(Session& session, int part, int key, int value) {
  return SetParam(session, {ParamGroup::ScaleTune, part, key}, value);
}

void ShowSystemCommon(Session& session) { FillViews(session, ParamTarget{ParamGroup::SystemCommon, 0, 0, true}); }

void ShowSystemEq(Session& session) { FillViews(session, ParamTarget{ParamGroup::SystemEq, 0, 0, true}); }

void ShowScaleTune(Session& session, int part) {
  FillViews(session, ParamTarget{ParamGroup::ScaleTune, 0, part, true});
}

}  // namespace brenmar
