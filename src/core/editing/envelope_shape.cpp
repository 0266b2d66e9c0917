/*
 * Maps the pitch, TVF and TVA envelopes between tone parameter indices and value-space points, and
 * turns pointer and keyboard actions into lists of parameter edits. An EnvelopeLayout from
 * LayoutOf translates between points and indices. EnvelopeValues holds the raw times and levels,
 * which TakeValue fills. PointAt and Polyline place points by summing times from P0, with the
 * fixed sustain inserted before P4. The edit producers clamp to catalogue limits and return only
 * values that differ. Only EnvelopeDrag writes its own edits back into its copy, so later moves
 * start from them.
 */
#include "core/editing/envelope_shape.h"

#include <algorithm>
#include <cmath>

namespace brenmar {

int EnvelopeLayout::TimeIndex(int point) const {
  // P0 has no time, so T1 sits at firstTime. Point 3 gives firstTime + 2.
  return point >= 1 && point <= kEnvelopeTimes ? firstTime + point - 1 : -1;
}

int EnvelopeLayout::LevelIndex(int point) const {
  // Levels count from firstPoint. For the TVA (firstPoint 1, three levels) point 1 gives
  // firstLevel, while points 0 and 4 give -1.
  const int at = point - firstPoint;
  return at >= 0 && at < levels ? firstLevel + at : -1;
}

int EnvelopeLayout::PointOfTime(int index) const {
  const int at = index - firstTime;
  // This is the inverse of TimeIndex: firstTime + 1 gives point 2.
  return at >= 0 && at < kEnvelopeTimes ? at + 1 : -1;
}

int EnvelopeLayout::PointOfLevel(int index) const {
  // This is the inverse of LevelIndex, shifted back by firstPoint.
  const int at = index - firstLevel;
  return at >= 0 && at < levels ? at + firstPoint : -1;
}

bool EnvelopeLayout::Holds(const ParamDef& def) const {
  if (def.group != group) return false;
  switch (kind) {
    // Only the pitch envelope's window omits a non-envelope section. TVF and TVA also take their
    // base sections.
    case EnvelopeKind::Pitch: return def.section == "pitch-env";
    case EnvelopeKind::Tvf: return def.section == "tvf" || def.section == "tvf-env";
    case EnvelopeKind::Tva: return def.section == "tva" || def.section == "tva-env";
  }
  // Reached only for a kind outside the enum.
  return false;
}

EnvelopeLayout LayoutOf(EnvelopeKind kind, ParamGroup group) {
  // Any group other than RhythmTone is laid out as Tone.
  const bool rhythm = group == ParamGroup::RhythmTone;
  const ParamGroup g = rhythm ? ParamGroup::RhythmTone : ParamGroup::Tone;
  switch (kind) {
    case EnvelopeKind::Pitch:
      // The fields in order are kind, group, firstTime, firstLevel, firstPoint, levels, first,
      // last. For the patch tone pitch envelope, T1 is index 63, L0 is 67, and the window spans
      // 58..71.
      return rhythm ? EnvelopeLayout{kind, g, 153, 157, 0, 5, 149, 161} : EnvelopeLayout{kind, g, 63, 67, 0, 5, 58, 71};
    case EnvelopeKind::Tvf:
      return rhythm ? EnvelopeLayout{kind, g, 173, 177, 0, 5, 162, 181} : EnvelopeLayout{kind, g, 85, 89, 0, 5, 72, 93};
    case EnvelopeKind::Tva:
      // The TVA has three levels starting at point 1, so L1 is index 106 for a patch tone and 190
      // for a rhythm tone.
      return rhythm ? EnvelopeLayout{kind, g, 186, 190, 1, 3, 182, 192}
                    : EnvelopeLayout{kind, g, 102, 106, 1, 3, 94, 108};
  }
  // A kind outside the enum gives a default layout.
  return {};
}

bool TakeValue(const EnvelopeLayout& layout, EnvelopeValues& values, int index, int value) {
  // Time points are 1..4, so a positive point means a hit. Level points can be 0, which is why the
  // level check below tests >= 0.
  if (const int point = layout.PointOfTime(index); point > 0) {
    values.times[static_cast<std::size_t>(point - 1)] = value;
    return true;
  }
  if (const int point = layout.PointOfLevel(index); point >= 0) {
    values.levels[static_cast<std::size_t>(point)] = value;
    return true;
  }
  return false;
}

namespace {

// Expects a point 1..4, since times[0] holds T1.
int TimeOf(const EnvelopeValues& values, int point) { return values.times[static_cast<std::size_t>(point - 1)]; }
int LevelOf(const EnvelopeValues& values, int point) { return values.levels[static_cast<std::size_t>(point)]; }

// The x each point's time is counted from: the previous point, or the end of the sustain for
// P4.
double StartOfTime(const EnvelopeValues& values, int point) {
  double x = 0;
  for (int p = 1; p < point; ++p) x += TimeOf(values, p);
  // P4 also waits out the sustain. With T1..T3 = 10, 20, 30, P3 is at 60 and P4's time starts at
  // 160.
  return point == kEnvelopePoints - 1 ? x + kSustainLength : x;
}

int Clamp(const EnvelopeLayout& layout, int index, int value) {
  // Limits come from the catalogue, falling back to 0..kEnvelopeValueMax for an uncatalogued
  // index.
  return std::clamp(value, MinimumOf(layout, index), MaximumOf(layout, index));
}

}  // namespace

EnvelopePoint PointAt(const EnvelopeValues& values, int point) {
  // P0 sits at x 0 at level L0. A negative point is treated as P0.
  if (point <= 0) return {0, static_cast<double>(LevelOf(values, 0))};
  // With T1..T4 = 10, 20, 30, 40, P4 is at x 60 + 100 + 40 = 200.
  return {StartOfTime(values, point) + TimeOf(values, point), static_cast<double>(LevelOf(values, point))};
}

std::vector<EnvelopePoint> Polyline(const EnvelopeValues& values) {
  std::vector<EnvelopePoint> line;
  for (int p = 0; p < 4; ++p) line.push_back(PointAt(values, p));
  // The sustain end repeats P3's level, kSustainLength to its right.
  line.push_back({line.back().x + kSustainLength, line.back().y});
  line.push_back(PointAt(values, 4));
  // The tail ends at kEnvelopeWidth whatever P4's x is.
  line.push_back({kEnvelopeWidth, line.back().y});
  return line;
}

std::vector<EnvelopePoint> ThumbnailPolyline(const EnvelopeLayout& layout, const EnvelopeValues& values) {
  const bool patchPitch = layout.kind == EnvelopeKind::Pitch && layout.group == ParamGroup::Tone;
  const double step = patchPitch ? 4 : 5;
  constexpr double kLeft = 60, kBottom = 790, kLevelStep = 6, kSustain = 470, kRight = 2955;
  std::vector<EnvelopePoint> line;
  double x = kLeft;
  // Levels grow upward: level 0 is at y 790 and level 127 at 790 - 762 = 28.
  auto y = [&](int point) { return kBottom - kLevelStep * LevelOf(values, point); };
  line.push_back({x, y(0)});
  for (int p = 1; p <= 3; ++p) {
    x += step * TimeOf(values, p);
    line.push_back({x, y(p)});
  }
  // Here the sustain is added into the running x, so P4 lands at P3 + 470 + step * T4.
  x += kSustain;
  line.push_back({x, y(3)});
  x += step * TimeOf(values, 4);
  line.push_back({x, y(4)});
  line.push_back({kRight, y(4)});
  return line;
}

int HitPoint(const EnvelopeLayout& layout, const EnvelopeValues& values, double x, double y, double reachX,
             double reachY) {
  int best = -1;
  double bestDistance = 0;
  for (int p = kEnvelopePoints - 1; p >= 0; --p) {
    // The TVA's P0 is skipped. Its P4 can still be grabbed but moves only in time, since it has no
    // level index.
    if (!layout.Movable(p)) continue;
    const EnvelopePoint at = PointAt(values, p);
    // Offsets are scaled by the reach, so a reach-sized box counts as a hit and distances compare
    // in reach units. With reach 5 and the pointer 5 steps right of a point, dx is 1.
    const double dx = (x - at.x) / reachX;
    const double dy = (y - at.y) / reachY;
    if (std::abs(dx) > 1 || std::abs(dy) > 1) continue;
    const double distance = dx * dx + dy * dy;
    // Walking from the last point down, a tie keeps the later point.
    if (best < 0 || distance < bestDistance) {
      best = p;
      bestDistance = distance;
    }
  }
  return best;
}

int MinimumOf(const EnvelopeLayout& layout, int index) {
  const ParamDef* def = FindParam(layout.group, index);
  // A parameter missing from the catalogue gives 0 as its minimum.
  return def ? def->min : 0;
}

int MaximumOf(const EnvelopeLayout& layout, int index) {
  const ParamDef* def = FindParam(layout.group, index);
  // A parameter missing from the catalogue gives kEnvelopeValueMax as its maximum.
  return def ? def->max : kEnvelopeValueMax;
}

EnvelopeDrag::EnvelopeDrag(const EnvelopeLayout& layout, const EnvelopeValues& values, int point, double pressX,
                           double pressY)
    : layout_(layout), values_(values), point_(point) {
  const EnvelopePoint at = PointAt(values, point);
  // Because the press offset is kept, a MoveTo at the press position gives back the point's own
  // values and so no edits.
  grabX_ = pressX - at.x;
  grabY_ = pressY - at.y;
}

std::vector<EnvelopeEdit> EnvelopeDrag::MoveTo(double x, double y) {
  std::vector<EnvelopeEdit> edits;
  // Both values are worked out from the values before this move: the time is counted from the
  // previous point, which this drag never moves.
  const int timeIndex = layout_.TimeIndex(point_);
  const int levelIndex = layout_.LevelIndex(point_);
  if (timeIndex >= 0) {
    // Example: grab offset 2, P2's time starting at T1 = 10, and the pointer at x 37 give a wanted
    // T2 of lround(37 - 2 - 10) = 25.
    const int wanted = static_cast<int>(std::lround(x - grabX_ - StartOfTime(values_, point_)));
    const int value = Clamp(layout_, timeIndex, wanted);
    // Only a changed whole number becomes an edit, so pointer motion within one step sends
    // nothing.
    if (value != TimeOf(values_, point_)) edits.push_back({timeIndex, value});
  }
  if (levelIndex >= 0) {
    // The level is the pointer's y minus the grab offset, clamped to the parameter's limits.
    const int value = Clamp(layout_, levelIndex, static_cast<int>(std::lround(y - grabY_)));
    if (value != LevelOf(values_, point_)) edits.push_back({levelIndex, value});
  }
  // The drag's own copy takes these edits, so the next move compares against them and never
  // repeats a value.
  for (const EnvelopeEdit& e : edits) TakeValue(layout_, values_, e.index, e.value);
  return edits;
}

std::vector<EnvelopeEdit> StepPoint(const EnvelopeLayout& layout, const EnvelopeValues& values, int point,
                                    int timeDelta, int levelDelta) {
  std::vector<EnvelopeEdit> edits;
  // A point the layout cannot move gives no edits, and a zero delta skips its axis.
  if (!layout.Movable(point)) return edits;
  if (const int index = layout.TimeIndex(point); index >= 0 && timeDelta != 0) {
    const int now = TimeOf(values, point);
    // Clamping stops a step at the limit from producing an edit: a time at its maximum plus 1
    // stays at the maximum and equals now.
    const int value = Clamp(layout, index, now + timeDelta);
    if (value != now) edits.push_back({index, value});
  }
  if (const int index = layout.LevelIndex(point); index >= 0 && levelDelta != 0) {
    const int now = LevelOf(values, point);
    const int value = Clamp(layout, index, now + levelDelta);
    if (value != now) edits.push_back({index, value});
  }
  return edits;
}

std::vector<EnvelopeEdit> ShiftAll(const EnvelopeLayout& layout, const EnvelopeValues& pressed,
                                   const EnvelopeValues& now, bool times, int delta) {
  std::vector<EnvelopeEdit> edits;
  for (int p = 0; p < kEnvelopePoints; ++p) {
    // Points with no index on this axis are skipped: P0 for times, and the TVA's L0 and L4 for
    // levels.
    const int index = times ? layout.TimeIndex(p) : layout.LevelIndex(p);
    if (index < 0) continue;
    // Shifting from the values at the press, not the current ones, lets a value pushed against a
    // limit come back as the slider returns. With a maximum of 127, a time of 120 at +20 clamps to
    // 127, and at +0 it returns to 120.
    const int from = times ? TimeOf(pressed, p) : LevelOf(pressed, p);
    const int current = times ? TimeOf(now, p) : LevelOf(now, p);
    const int value = Clamp(layout, index, from + delta);
    // Comparing with `now` means a slider position that is already applied sends nothing.
    if (value != current) edits.push_back({index, value});
  }
  return edits;
}

std::vector<EnvelopeEdit> SetAll(const EnvelopeLayout& layout, const EnvelopeValues& now, bool times, int value) {
  std::vector<EnvelopeEdit> edits;
  for (int p = 0; p < kEnvelopePoints; ++p) {
    const int index = times ? layout.TimeIndex(p) : layout.LevelIndex(p);
    if (index < 0) continue;
    // Each index is clamped to its own range, so one requested value can land differently per
    // point.
    const int taken = Clamp(layout, index, value);
    if (taken != (times ? TimeOf(now, p) : LevelOf(now, p))) edits.push_back({index, taken});
  }
  return edits;
}

}  // namespace brenmar
