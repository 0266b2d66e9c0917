/*
 * Forwards gesture and settle calls to the session's recorder when one is set, and does nothing
 * otherwise; EditStepScope pairs BeginEditStep and EndEditStep over a scope.
 */
#include "core/editing/edit_recorder.h"

#include "core/editing/session.h"

namespace brenmar {

void BeginEditStep(Session& session, const std::string& text) {
  if (session.recorder) session.recorder->BeginStep(text);
}

void EndEditStep(Session& session) {
  if (session.recorder) session.recorder->EndStep();
}

void SettleEdits(Session& session) {
  if (session.recorder) session.recorder->Settle();
}

EditStepScope::EditStepScope(Session& session, const std::string& text) : session_(session) {
  BeginEditStep(session_, text);
}

// Ending in the destructor closes the step even when the scope is left by an exception.
EditStepScope::~EditStepScope() { EndEditStep(session_); }

}  // namespace brenmar
