/*
 * Turns the tone mix table's eight zone markers into TMT byte indices and moves a marker of the
 * edited patch only if its tone's lower bound stays at or below the upper. It also converts
 * between velocities and positions in a velocity column.
 */
#include "core/editing/tmt_zones.h"

#include <algorithm>
#include <cmath>

#include "core/editing/change_ops.h"
#include "core/memory/images.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Each tone's bounds sit nine bytes after the previous tone's, lower then upper: marker 3 with
// first 6 gives 6 + 9 + 1 = 16.
int ZoneIndex(int marker, int first) {
  if (marker < 0 || marker >= kTmtMarkers) return -1;
  return first + 9 * (marker / 2) + marker % 2;
}

bool MoveMarker(Session& session, int marker, int first, int value) {
  const int index = ZoneIndex(marker, first);
  if (index < 0 || value < 0 || value > 127) return false;
  const BlockRef tmt = BlockOfTarget(EditedTarget(session, ParamGroup::Tmt, 0));
  // marker & ~1 is the tone's lower marker, so both bounds come from one two-byte read.
  const Bytes pair = GetBlockBytes(session.images, tmt, ZoneIndex(marker & ~1, first), 2);
  if (pair.size() < 2) return false;
  const int lower = pair[0];
  const int upper = pair[1];
  const bool isLower = marker % 2 == 0;
  const int current = isLower ? lower : upper;
  if (value == current) return false;
  // Equal bounds stay allowed: with lower 40 and upper 60, the lower marker may go to 60 but not
  // to 61.
  if (isLower ? value > upper : value < lower) return false;
  return SetTmtParam(session, index, value);
}

}  // namespace

int TmtKeyZoneIndex(int marker) { return ZoneIndex(marker, 6); }
int TmtVelocityZoneIndex(int marker) { return ZoneIndex(marker, 10); }

bool SetTmtKeyZone(Session& session, int marker, int key) { return MoveMarker(session, marker, 6, key); }

bool SetTmtVelocityZone(Session& session, int marker, int velocity) {
  return MoveMarker(session, marker, 10, velocity);
}

double TmtVelocityTop(double height, int velocity) { return height / 128.0 * (127 - velocity); }

double TmtVelocityBottom(double height, int velocity) { return TmtVelocityTop(height, velocity) + height / 128.0; }

int TmtVelocityAt(double height, double y) {
  if (height <= 0) return 0;
  const double scale = height / 128.0;
  // Band centres map exactly: with height 128, y 0.5 gives 127 and y 127.5 gives 0.
  return std::clamp(static_cast<int>(std::lround(127.0 - (y - scale / 2) / scale)), 0, 127);
}

int TmtVelocityMarkerAt(double height, int lower, int upper, double y, double reach) {
  // The upper marker wins where both are in reach, as a press on a one-velocity zone should
  // still be able to raise it.
  if (std::abs(y - TmtVelocityTop(height, upper)) <= reach) return 1;
  if (std::abs(y - TmtVelocityBottom(height, lower)) <= reach) return 0;
  return -1;
}

}  // namespace brenmar
