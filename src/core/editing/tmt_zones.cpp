#include "core/editing/tmt_zones.h"

#include "core/editing/change_ops.h"
#include "core/memory/images.h"
#include "core/session.h"

namespace brenmar {

namespace {

int ZoneIndex(int marker, int first) {
  if (marker < 0 || marker >= kTmtMarkers) return -1;
  return first + 9 * (marker / 2) + marker % 2;
}

bool MoveMarker(Session& session, int marker, int first, int value) {
  const int index = ZoneIndex(marker, first);
  if (index < 0 || value < 0 || value > 127) return false;
  const BlockRef tmt = BlockOfTarget(EditedTarget(session, ParamGroup::Tmt, 0));
  const Bytes pair = GetBlockBytes(session.images, tmt, ZoneIndex(marker & ~1, first), 2);
  if (pair.size() < 2) return false;
  const int lower = pair[0];
  const int upper = pair[1];
  const bool isLower = marker % 2 == 0;
  const int current = isLower ? lower : upper;
  if (value == current) return false;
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

}  // namespace brenmar
