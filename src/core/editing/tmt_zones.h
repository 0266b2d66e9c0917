#pragma once

namespace brenmar {

struct Session;

// The eight zone markers of the tone mix table: marker 2t is the lower and 2t + 1 the upper
// bound of tone t.
inline constexpr int kTmtMarkers = 8;
int TmtKeyZoneIndex(int marker);       // 6, 7, 15, 16, 24, 25, 33, 34; -1 outside 0..7
int TmtVelocityZoneIndex(int marker);  // 10, 11, 19, 20, 28, 29, 37, 38

// Moves a zone marker of the edited patch and sends it (SetTmtParam). A move to the value the
// marker already has, past the other bound of its tone, or outside 0..127 is ignored (false).
bool SetTmtKeyZone(Session& session, int marker, int key);
bool SetTmtVelocityZone(Session& session, int marker, int velocity);

}  // namespace brenmar
