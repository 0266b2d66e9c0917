#pragma once

#include <optional>

namespace brenmar {

struct Session;

// The keyboard ranges of the performance parts as the key zone window draws and edits them:
// where each key lies along a zone row, which limit marker a point grabs, and the edits a drag
// or a key press makes. No widget in here, so every rule is tested without one.

inline constexpr int kZoneKeyCount = 128;
inline constexpr int kZoneWhiteKeys = 75;  // white keys among the 128
inline constexpr int kZonePageParts = 16;
inline constexpr int kZonePages = 2;

bool IsBlackKey(int key);
// White keys below `key` (0 for key 0, 75 for key 128).
int WhiteKeysBelow(int key);

// Where the keys lie along x: key 0's left edge, the width of a white key, and of a black one,
// which sits centred on the edge between its two white neighbours.
struct KeyGeometry {
  double left = 0;
  double whiteWidth = 12;
  double blackWidth = 8;

  // The keys spread over `width` from `left`; a black key two thirds of a white one, which
  // leaves every white key a stretch of its own around its middle.
  static KeyGeometry Fitting(double left, double width);
  double Right() const { return left + kZoneWhiteKeys * whiteWidth; }
};

struct KeySpan {
  double from = 0;
  double to = 0;
  double Middle() const { return (from + to) / 2; }
  bool operator==(const KeySpan&) const = default;
};

// A key's picture along x: a white key its whole width, a black key its own (lying over its
// white neighbours).
KeySpan PictureOf(const KeyGeometry& geometry, int key);
// The stretch of a zone row that belongs to a key, as seen from above: a black key its picture,
// a white key what its black neighbours leave of it. The stretches of the 128 keys follow each
// other without gap or overlap.
KeySpan SpanOf(const KeyGeometry& geometry, int key);
// The key whose stretch holds x; left of the first key gives 0, past the last key 127.
int KeyAt(const KeyGeometry& geometry, double x);

enum class ZoneLimit { None, Lower, Upper };
// The part offset a limit is stored at: 23 lower, 24 upper; -1 for none.
int LimitIndex(ZoneLimit limit);
ZoneLimit Other(ZoneLimit limit);

struct PartZone {
  int lower = 0;
  int upper = 127;
  int Of(ZoneLimit limit) const { return limit == ZoneLimit::Upper ? upper : lower; }
  bool operator==(const PartZone&) const = default;
};

// The zone bar runs from the left end of the lower key's stretch to the right end of the upper
// key's, so it covers exactly the keys the part plays; the markers sit at those two ends.
double MarkerX(const KeyGeometry& geometry, const PartZone& zone, ZoneLimit limit);
// The marker within `reach` of x, the nearer one when both are; when they are equally near (a
// one-key zone seen from its middle) the side of x decides.
ZoneLimit HitMarker(const KeyGeometry& geometry, const PartZone& zone, double x, double reach);

// One change of a part's keyboard range: part 0..31, part offset 23 or 24, key 0..127.
struct ZoneEdit {
  int part = 0;
  int index = 0;
  int key = 0;
  bool operator==(const ZoneEdit&) const = default;
};

// Whether a limit may take `key`: in 0..127 and not past the other limit.
bool LimitAllows(const PartZone& zone, ZoneLimit limit, int key);

// A drag of one limit marker, from the press that picked it to the release. The marker keeps
// the distance the press had from the middle of its key, so pressing anywhere on the handle
// changes nothing and the limit moves a key when the pointer has moved about a key. It offers
// an edit only when the key pointed at differs from the limit's key and keeps the lower limit
// at or below the upper one; everything in between (pixel moves within a key, moves past the
// other limit) offers nothing, so a drag sends one value per key it actually changes.
class ZoneDrag {
 public:
  ZoneDrag(int part, ZoneLimit limit, const PartZone& zone, const KeyGeometry& geometry, double pressX);

  std::optional<ZoneEdit> MoveTo(const KeyGeometry& geometry, double x);
  // The zone changed by other means (the instrument, or an edit the change path refused).
  void Follow(const PartZone& zone) { zone_ = zone; }

  int Part() const { return part_; }
  ZoneLimit Limit() const { return limit_; }
  const PartZone& Zone() const { return zone_; }
  // The key the pointer stands for at the last move, taken or not; the limit's own key before
  // the first move.
  int KeyUnderPointer() const { return pointerKey_; }

 private:
  int part_;
  ZoneLimit limit_;
  PartZone zone_;
  double grab_;  // press x less the middle of the limit's key
  int pointerKey_;
};

// A limit moved from the keyboard by `delta` keys, held at the other limit and inside 0..127;
// nothing when it cannot move that way.
std::optional<ZoneEdit> StepLimit(int part, ZoneLimit limit, const PartZone& zone, int delta);

// The part shown in row 0..15 of page 0 (parts 1 to 16) or page 1 (17 to 32); -1 outside.
int PagePart(int page, int row);
int PageOfPart(int part);

// What the temporary performance in BuffImage holds for a part.
PartZone ZoneOfPart(const Session& session, int part);
int ReceiveSwitchOfPart(const Session& session, int part);

}  // namespace brenmar
