/*
 * Maps the 128 keys of a zone row to x positions and back, and turns marker drags and key steps
 * into edits of a part's lower or upper key. KeyGeometry sets the widths, PictureOf gives the
 * drawn key, SpanOf trims white keys so the stretches tile the row, and KeyAt inverts SpanOf.
 * MarkerX and HitMarker place and pick the limit markers on those stretches. A ZoneDrag is built
 * at the press and then fed pointer positions through MoveTo; it keeps its own copy of the zone,
 * so each move is compared with the limit it last offered. ZoneOfPart and ReceiveSwitchOfPart read
 * part bytes from the session's images.
 */
#include "core/editing/part_zones.h"

#include <algorithm>
#include <cmath>

#include "core/editing/param_catalogue.h"
#include "core/memory/images.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

constexpr int kLastKey = kZoneKeyCount - 1;

BlockRef PartBlock(int part) { return BlockRef{Area::Performance, 0, kBlockRepeat32, part}; }

bool ValidPart(int part) { return part >= 0 && part < kPartCount; }

}  // namespace

bool IsBlackKey(int key) {
  // The double modulo keeps negative keys in 0..11: -1 % 12 is -1, plus 12 is 11, so key -1 counts
  // as white.
  switch (((key % 12) + 12) % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

int WhiteKeysBelow(int key) {
  // White keys below each semitone of an octave. Key 61 gives 5 * 7 + 1 = 36; key 128 gives 70 + 5
  // = 75, the header's total.
  static constexpr int kInOctave[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
  return (key / 12) * 7 + kInOctave[key % 12];
}

KeyGeometry KeyGeometry::Fitting(double left, double width) {
  KeyGeometry g;
  g.left = left;
  // The floor of 1.0 keeps whiteWidth positive for a zero or negative width, so KeyAt never
  // divides by zero. A width of 750 gives white keys of 10 and black keys of about 6.67.
  g.whiteWidth = std::max(width, 1.0) / kZoneWhiteKeys;
  g.blackWidth = g.whiteWidth * 2 / 3;
  return g;
}

namespace {

// The left edge of the white key numbered `white` from the left. Every end of a stretch is
// computed through here, so neighbouring stretches meet exactly.
double WhiteEdge(const KeyGeometry& g, int white) { return g.left + white * g.whiteWidth; }

}  // namespace

KeySpan PictureOf(const KeyGeometry& g, int key) {
  const int white = WhiteKeysBelow(key);
  // A black key's white count is the index of the white key to its right, so its picture is
  // centred on that key's left edge: key 1 sits on the edge at left + whiteWidth.
  if (IsBlackKey(key)) return {WhiteEdge(g, white) - g.blackWidth / 2, WhiteEdge(g, white) + g.blackWidth / 2};
  return {WhiteEdge(g, white), WhiteEdge(g, white + 1)};
}

KeySpan SpanOf(const KeyGeometry& g, int key) {
  KeySpan span = PictureOf(g, key);
  if (IsBlackKey(key)) return span;
  // With left 0, white 12 and black 8, key 2's picture is [12,24]; black key 1 covers [8,16] and
  // black key 3 covers [20,28], so key 2 keeps [16,20]. The key 0 and kLastKey tests keep
  // neighbours inside the row.
  if (key > 0 && IsBlackKey(key - 1)) span.from = PictureOf(g, key - 1).to;
  if (key < kLastKey && IsBlackKey(key + 1)) span.to = PictureOf(g, key + 1).from;
  return span;
}

int KeyAt(const KeyGeometry& g, double x) {
  if (x < g.left) return 0;
  // The white key counted from the left narrows the search to it and its two black neighbours.
  const int white = static_cast<int>(std::floor((x - g.left) / g.whiteWidth));
  // Any x at or beyond Right() lands here, so the right end itself gives the last key.
  if (white >= kZoneWhiteKeys) return kLastKey;
  static constexpr int kWhiteInOctave[7] = {0, 2, 4, 5, 7, 9, 11};
  const int near = (white / 7) * 12 + kWhiteInOctave[white % 7];
  for (int key = std::max(0, near - 1); key <= std::min(kLastKey, near + 1); ++key) {
    const KeySpan span = SpanOf(g, key);
    if (x >= span.from && x < span.to) return key;
  }
  // Rounding at a stretch's end can put x just outside the three: look at every key.
  for (int key = 0; key <= kLastKey; ++key) {
    const KeySpan span = SpanOf(g, key);
    if (x >= span.from && x < span.to) return key;
  }
  // Reached only when no stretch holds x.
  return kLastKey;
}

int LimitIndex(ZoneLimit limit) {
  switch (limit) {
    case ZoneLimit::Lower: return kPartKeyLowerIndex;
    case ZoneLimit::Upper: return kPartKeyUpperIndex;
    case ZoneLimit::None: break;
  }
  return -1;
}

ZoneLimit Other(ZoneLimit limit) {
  switch (limit) {
    case ZoneLimit::Lower: return ZoneLimit::Upper;
    case ZoneLimit::Upper: return ZoneLimit::Lower;
    case ZoneLimit::None: break;
  }
  return ZoneLimit::None;
}

double MarkerX(const KeyGeometry& g, const PartZone& zone, ZoneLimit limit) {
  // Clamping lets a stored key outside 0..127 still give a marker at the row's end. The lower
  // marker is its key's left end, the upper its key's right end.
  if (limit == ZoneLimit::Upper) return SpanOf(g, std::clamp(zone.upper, 0, kLastKey)).to;
  return SpanOf(g, std::clamp(zone.lower, 0, kLastKey)).from;
}

ZoneLimit HitMarker(const KeyGeometry& g, const PartZone& zone, double x, double reach) {
  const double lowerX = MarkerX(g, zone, ZoneLimit::Lower);
  const double upperX = MarkerX(g, zone, ZoneLimit::Upper);
  const double toLower = std::abs(x - lowerX);
  const double toUpper = std::abs(x - upperX);
  if (toLower > reach && toUpper > reach) return ZoneLimit::None;
  if (toLower < toUpper) return ZoneLimit::Lower;
  if (toUpper < toLower) return ZoneLimit::Upper;
  // Tie case: a one-key zone on key 4 (stretch [28,36]) puts the markers at 28 and 36. At x = 32
  // both are 4 away and the midpoint is 32, so 32 gives Upper and 31.9 Lower.
  return x < (lowerX + upperX) / 2 ? ZoneLimit::Lower : ZoneLimit::Upper;
}

bool LimitAllows(const PartZone& zone, ZoneLimit limit, int key) {
  if (key < 0 || key > kLastKey) return false;
  switch (limit) {
    case ZoneLimit::Lower: return key <= zone.upper;
    case ZoneLimit::Upper: return key >= zone.lower;
    case ZoneLimit::None: break;
  }
  return false;
}

// grab_ makes a move back to pressX fall on the middle of the limit's key, so the first MoveTo
// there gives the same key and no edit.
ZoneDrag::ZoneDrag(int part, ZoneLimit limit, const PartZone& zone, const KeyGeometry& geometry, double pressX)
    : part_(part),
      limit_(limit),
      zone_(zone),
      grab_(pressX - SpanOf(geometry, std::clamp(zone.Of(limit), 0, kLastKey)).Middle()),
      pointerKey_(std::clamp(zone.Of(limit), 0, kLastKey)) {}

std::optional<ZoneEdit> ZoneDrag::MoveTo(const KeyGeometry& geometry, double x) {
  // Updated before the checks, so KeyUnderPointer shows a refused key as well.
  pointerKey_ = KeyAt(geometry, x - grab_);
  if (limit_ == ZoneLimit::None || pointerKey_ == zone_.Of(limit_)) return std::nullopt;
  if (!LimitAllows(zone_, limit_, pointerKey_)) return std::nullopt;
  (limit_ == ZoneLimit::Lower ? zone_.lower : zone_.upper) = pointerKey_;
  return ZoneEdit{part_, LimitIndex(limit_), pointerKey_};
}

std::optional<ZoneEdit> StepLimit(int part, ZoneLimit limit, const PartZone& zone, int delta) {
  if (limit == ZoneLimit::None || delta == 0) return std::nullopt;
  const int from = zone.Of(limit);
  int low = 0;
  int high = kLastKey;
  // Each limit is bounded by the other, as in LimitAllows, and by 0..127.
  if (limit == ZoneLimit::Lower) high = std::min(high, zone.upper);
  if (limit == ZoneLimit::Upper) low = std::max(low, zone.lower);
  // Only possible when a stored key lies outside 0..127, e.g. a lower key of 130 moving as Upper's
  // bound.
  if (low > high) return std::nullopt;
  // Lower 60, upper 64, delta +10: clamp(70, 0, 64) gives 64. With lower 70 and upper 60, +1
  // clamps to 60, below 70, and is dropped below; -1 also gives 60, which is taken.
  const int to = std::clamp(from + delta, low, high);
  // A limit already past the other one (as the instrument may report it) only moves back.
  if (to == from || (delta > 0 ? to < from : to > from)) return std::nullopt;
  return ZoneEdit{part, LimitIndex(limit), to};
}

int PagePart(int page, int row) {
  if (page < 0 || page >= kZonePages || row < 0 || row >= kZonePageParts) return -1;
  // Page 1, row 3 gives part 19.
  return page * kZonePageParts + row;
}

int PageOfPart(int part) { return ValidPart(part) ? part / kZonePageParts : -1; }

PartZone ZoneOfPart(const Session& session, int part) {
  if (!ValidPart(part)) return {};
  // Two bytes from the lower index, so the upper key is read at the next offset. A short read
  // gives PartZone's default 0..127.
  const Bytes range = GetBlockBytes(session.images, PartBlock(part), kPartKeyLowerIndex, 2);
  if (range.size() < 2) return {};
  return {range[0], range[1]};
}

int ReceiveSwitchOfPart(const Session& session, int part) {
  if (!ValidPart(part)) return 0;
  const Bytes value = GetBlockBytes(session.images, PartBlock(part), kPartReceiveSwitchIndex, 1);
  // An invalid part or an empty read gives 0.
  return value.empty() ? 0 : value[0];
}

}  // namespace brenmar
