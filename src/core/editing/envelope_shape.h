#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/editing/param_catalogue.h"

namespace brenmar {

// The pitch, TVF and TVA envelopes of a patch tone or rhythm tone as the envelope windows draw
// and edit them: the points of the curve, which point a pointer grabs, and the edits a drag or
// a key press makes. No widget in here, so every rule is tested without one.
//
// Value space: x counts time steps from the start of the note, y is the level (0 at the
// bottom, 127 at the top). The drawing maps it onto its own pixels.

enum class EnvelopeKind { Pitch, Tvf, Tva };

inline constexpr int kEnvelopeTimes = 4;   // T1..T4
inline constexpr int kEnvelopePoints = 5;  // P0..P4, levels L0..L4
inline constexpr int kEnvelopeValueMax = 127;
// The sustain stretch has no time of its own; it is drawn this long so that the release reads
// as something that follows the held note.
inline constexpr double kSustainLength = 100;
// Room after the release, so that P4 can still be grabbed with every time at its maximum.
inline constexpr double kEnvelopeTail = 40;
inline constexpr double kEnvelopeWidth = kEnvelopeTimes * kEnvelopeValueMax + kSustainLength + kEnvelopeTail;

// Where one envelope lies in its tone block.
struct EnvelopeLayout {
  EnvelopeKind kind = EnvelopeKind::Pitch;
  ParamGroup group = ParamGroup::Tone;  // Tone or RhythmTone
  int firstTime = 0;   // index of T1
  int firstLevel = 0;  // index of the first level parameter
  int firstPoint = 0;  // the point that level belongs to: 1 for the TVA, whose L0 and L4 are 0
  int levels = 0;      // level parameters: 5, or 3 for the TVA
  int first = 0;       // every parameter of the envelope's window, first and last index
  int last = 0;

  // The tone index of T(point) for points 1..4, -1 for P0.
  int TimeIndex(int point) const;
  // The tone index of L(point), -1 where the envelope has no such level (TVA L0, L4).
  int LevelIndex(int point) const;
  // The point a time or level index moves, -1 for another index.
  int PointOfTime(int index) const;
  int PointOfLevel(int index) const;
  // Whether a point can be grabbed (the TVA has no P0).
  bool Movable(int point) const { return point >= firstPoint && point < kEnvelopePoints; }
  // Whether the envelope's window shows a parameter: those of its sections ("tvf" and
  // "tvf-env" for the TVF).
  bool Holds(const ParamDef& def) const;
};

EnvelopeLayout LayoutOf(EnvelopeKind kind, ParamGroup group);

// Raw values: times T1..T4 and levels L0..L4 (the TVA's L0 and L4 stay 0).
struct EnvelopeValues {
  std::array<int, kEnvelopeTimes> times{};
  std::array<int, kEnvelopePoints> levels{};
  bool operator==(const EnvelopeValues&) const = default;
};

// Takes a value the hub reported; false when the index is none of the envelope's times and
// levels.
bool TakeValue(const EnvelopeLayout& layout, EnvelopeValues& values, int index, int value);

struct EnvelopePoint {
  double x = 0;
  double y = 0;
  bool operator==(const EnvelopePoint&) const = default;
};

// The corners of the curve: P0, P1, P2, P3, the end of the sustain, P4, and the end of the
// tail at kEnvelopeWidth (level of P4).
std::vector<EnvelopePoint> Polyline(const EnvelopeValues& values);
// Where handle `point` (0..4) sits.
EnvelopePoint PointAt(const EnvelopeValues& values, int point);

// The overview's thumbnail in its own units: x from 60, each time step 4 units for the patch
// pitch envelope and 5 for every other, y = 790 - 6 * level, the sustain 470 units, the tail to
// x 2955. Same seven corners as Polyline.
std::vector<EnvelopePoint> ThumbnailPolyline(const EnvelopeLayout& layout, const EnvelopeValues& values);

// The movable point within reach of (x, y), reach given per axis in value units; the nearest
// when several are. Points drawn on top of one another (times of 0) give the later one, which
// is the one that can be pulled away to the right. -1 for none.
int HitPoint(const EnvelopeLayout& layout, const EnvelopeValues& values, double x, double y, double reachX,
             double reachY);

// One change of an envelope parameter.
struct EnvelopeEdit {
  int index = 0;
  int value = 0;
  bool operator==(const EnvelopeEdit&) const = default;
};

// The limits of a parameter from the catalogue.
int MinimumOf(const EnvelopeLayout& layout, int index);
int MaximumOf(const EnvelopeLayout& layout, int index);

// A drag of one point, from the press that picked it to the release. The point keeps the
// offset the press had from it, so pressing anywhere on the handle changes nothing. The time
// is measured from the previous point (P4's from the end of the sustain). A move offers only
// the values whose whole number changed, each once, so a drag sends one value per step it
// actually takes, never one per pixel.
class EnvelopeDrag {
 public:
  EnvelopeDrag(const EnvelopeLayout& layout, const EnvelopeValues& values, int point, double pressX, double pressY);

  std::vector<EnvelopeEdit> MoveTo(double x, double y);
  // The envelope changed by other means (the instrument, or an edit the change path refused).
  void Follow(const EnvelopeValues& values) { values_ = values; }

  int Point() const { return point_; }
  const EnvelopeValues& Values() const { return values_; }

 private:
  EnvelopeLayout layout_;
  EnvelopeValues values_;
  int point_;
  double grabX_;
  double grabY_;
};

// A point moved from the keyboard: `timeDelta` steps of its time, `levelDelta` of its level,
// held inside the parameters' ranges. The values that actually change.
std::vector<EnvelopeEdit> StepPoint(const EnvelopeLayout& layout, const EnvelopeValues& values, int point,
                                    int timeDelta, int levelDelta);

// The group sliders: every time (or level) moved by `delta` from where it was when the slider
// was pressed, held inside its range; the values that differ from `now`.
std::vector<EnvelopeEdit> ShiftAll(const EnvelopeLayout& layout, const EnvelopeValues& pressed,
                                   const EnvelopeValues& now, bool times, int delta);
// The group sliders' right button: every time (or level) set to `value`, held inside its range;
// the values that differ from `now`.
std::vector<EnvelopeEdit> SetAll(const EnvelopeLayout& layout, const EnvelopeValues& now, bool times, int value);

}  // namespace brenmar
