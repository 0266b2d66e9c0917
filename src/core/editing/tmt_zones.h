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

// The velocity column of a tone, `height` tall: velocity 127 at the top, 0 at the bottom, each
// velocity a band of height / 128. A zone from 0 to 127 fills the whole column.
double TmtVelocityTop(double height, int velocity);     // upper edge of the velocity's band
double TmtVelocityBottom(double height, int velocity);  // lower edge
// The velocity a point at `y` stands for: the nearest band, held inside 0..127.
int TmtVelocityAt(double height, double y);
// The marker a press at `y` grabs in a column showing lower..upper: 1 the upper (its top edge),
// else 0 the lower (its bottom edge), each within `reach`; -1 neither.
int TmtVelocityMarkerAt(double height, int lower, int upper, double y, double reach);

}  // namespace brenmar
