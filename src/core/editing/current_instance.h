#pragma once

namespace brenmar {

struct Session;

// Makes another tone (0..3), S-Key (0..87) or rhythm key (0..87) the one the current-instance views show: the
// windows that name it hear of it first (captions, tone buttons), then every view of the
// group's current instance is refilled from the edited slot's image. Nothing is sent and
// nothing is requested; a window asks the instrument itself when it is activated. False for an
// instance out of range, which changes nothing.
bool SetCurrentTone(Session& session, int tone);
bool SetCurrentSKey(Session& session, int sKey);
// The same for the rhythm key (0..87, key number = index + 21).
bool SetCurrentKey(Session& session, int key);

}  // namespace brenmar
