#include "core/editing/envelope_shape.h"

#include <gtest/gtest.h>

#include <string>

namespace brenmar {
namespace {

using Edits = std::vector<EnvelopeEdit>;

constexpr EnvelopeKind kKinds[] = {EnvelopeKind::Pitch, EnvelopeKind::Tvf, EnvelopeKind::Tva};
constexpr ParamGroup kSides[] = {ParamGroup::Tone, ParamGroup::RhythmTone};

EnvelopeValues Values(std::array<int, 4> times, std::array<int, 5> levels) { return {times, levels}; }

// Every time and level index is the catalogue row of that time or level, and the three
// windows of a side share out the envelope rows of the tone between them without a gap.
TEST(EnvelopeShape, LayoutsNameTheCatalogueRows) {
  for (const ParamGroup side : kSides) {
    int next = side == ParamGroup::Tone ? 58 : 149;
    for (const EnvelopeKind kind : kKinds) {
      const EnvelopeLayout layout = LayoutOf(kind, side);
      SCOPED_TRACE(layout.first);
      EXPECT_EQ(layout.first, next);
      next = layout.last + 1;
      for (int p = 1; p <= 4; ++p) {
        const ParamDef* def = FindParam(side, layout.TimeIndex(p));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->label, "Tm " + std::to_string(p));
        EXPECT_EQ(layout.PointOfTime(def->index), p);
      }
      int levels = 0;
      for (int p = 0; p < kEnvelopePoints; ++p) {
        const int index = layout.LevelIndex(p);
        if (index < 0) continue;
        ++levels;
        const ParamDef* def = FindParam(side, index);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->label, "Lv " + std::to_string(p));
        EXPECT_EQ(def->control, ControlKind::VSlider);
        EXPECT_EQ(layout.PointOfLevel(index), p);
        EXPECT_TRUE(layout.Movable(p));
      }
      EXPECT_EQ(levels, kind == EnvelopeKind::Tva ? 3 : 5);
      EXPECT_EQ(layout.Movable(0), kind != EnvelopeKind::Tva);
      EXPECT_GE(layout.last, layout.LevelIndex(kind == EnvelopeKind::Tva ? 3 : 4));
    }
    EXPECT_EQ(next, side == ParamGroup::Tone ? 109 : 193);
  }
}

// A window shows the parameters of its envelope's sections: exactly those of its index range,
// and none of the other side's.
TEST(EnvelopeShape, LayoutsHoldTheirSections) {
  for (const ParamGroup side : kSides) {
    for (const EnvelopeKind kind : kKinds) {
      const EnvelopeLayout layout = LayoutOf(kind, side);
      int held = 0;
      for (const ParamDef& def : Catalogue(side)) {
        EXPECT_EQ(layout.Holds(def), def.index >= layout.first && def.index <= layout.last) << def.label << " " << def.index;
        held += layout.Holds(def) ? 1 : 0;
      }
      EXPECT_GT(held, kind == EnvelopeKind::Tva ? 8 : 10);
      const ParamGroup other = side == ParamGroup::Tone ? ParamGroup::RhythmTone : ParamGroup::Tone;
      for (const ParamDef& def : Catalogue(other)) EXPECT_FALSE(layout.Holds(def)) << def.label;
    }
  }
}

TEST(EnvelopeShape, TopLevelsWithoutTimesDrawAFlatLineAtTheTop) {
  const auto line = Polyline(Values({0, 0, 0, 0}, {127, 127, 127, 127, 127}));
  ASSERT_EQ(line.size(), 7u);
  for (const EnvelopePoint& p : line) EXPECT_EQ(p.y, 127);
  EXPECT_EQ(line[3].x, 0);
  EXPECT_EQ(line[4].x, kSustainLength);
  EXPECT_EQ(line[5].x, kSustainLength);
  EXPECT_EQ(line[6].x, kEnvelopeWidth);
}

TEST(EnvelopeShape, EachTimeCountsFromThePreviousPointAndTheReleaseFromTheSustain) {
  const auto line = Polyline(Values({10, 20, 30, 40}, {1, 2, 3, 4, 5}));
  const std::vector<EnvelopePoint> expected = {{0, 1}, {10, 2}, {30, 3}, {60, 4}, {160, 4}, {200, 5},
                                               {kEnvelopeWidth, 5}};
  EXPECT_EQ(line, expected);
  EXPECT_EQ(PointAt(Values({10, 20, 30, 40}, {1, 2, 3, 4, 5}), 4), (EnvelopePoint{200, 5}));
}

TEST(EnvelopeShape, TheTvaStartsAndEndsOnTheBottomLine) {
  const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
  EnvelopeValues values;
  for (int index = tva.first; index <= tva.last; ++index) TakeValue(tva, values, index, 100);
  EXPECT_EQ(values.times, (std::array<int, 4>{100, 100, 100, 100}));
  EXPECT_EQ(values.levels, (std::array<int, 5>{0, 100, 100, 100, 0}));
  const auto line = Polyline(values);
  EXPECT_EQ(line.front().y, 0);
  EXPECT_EQ(line.back().y, 0);
  // The bias and velocity rows of the window are not points of the curve.
  EXPECT_FALSE(TakeValue(tva, values, 94, 5));
}

TEST(EnvelopeShape, ThumbnailsSqueezeThePatchPitchEnvelopeOnly) {
  const EnvelopeValues values = Values({10, 10, 10, 10}, {0, 127, 64, 64, 0});
  const auto pitch = ThumbnailPolyline(LayoutOf(EnvelopeKind::Pitch, ParamGroup::Tone), values);
  const std::vector<EnvelopePoint> expected = {{60, 790},       {100, 790 - 762}, {140, 790 - 384}, {180, 790 - 384},
                                               {650, 790 - 384}, {690, 790},      {2955, 790}};
  EXPECT_EQ(pitch, expected);
  for (const ParamGroup side : kSides) {
    for (const EnvelopeKind kind : kKinds) {
      if (kind == EnvelopeKind::Pitch && side == ParamGroup::Tone) continue;
      const auto line = ThumbnailPolyline(LayoutOf(kind, side), values);
      EXPECT_EQ(line[1].x, 110);
      EXPECT_EQ(line[5].x, 60 + 150 + 470 + 50);
    }
  }
}

TEST(EnvelopeShape, HitTestFindsTheNearestMovablePoint) {
  const EnvelopeLayout pitch = LayoutOf(EnvelopeKind::Pitch, ParamGroup::Tone);
  const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
  const EnvelopeValues spread = Values({20, 20, 20, 20}, {0, 100, 50, 60, 0});
  const EnvelopeValues stacked = Values({0, 0, 0, 30}, {64, 64, 64, 64, 64});
  const struct {
    const EnvelopeLayout* layout;
    const EnvelopeValues* values;
    double x, y;
    int point;
  } cases[] = {
      {&pitch, &spread, 20, 100, 1},     // on P1
      {&pitch, &spread, 43, 53, 2},      // within reach of P2
      {&pitch, &spread, 30, 75, -1},     // between P1 and P2, near neither
      {&pitch, &spread, 2, 2, 0},        // P0
      {&tva, &spread, 2, 2, -1},         // the TVA has no P0 to grab
      {&pitch, &spread, 180, 1, 4},      // P4, after the sustain
      {&pitch, &stacked, 0, 64, 3},      // P0..P3 on one spot: the last of them
      {&pitch, &stacked, 128, 64, 4},    // P4 apart from them
      {&pitch, &spread, 58, 58, 3},      // P3 nearer than P2
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitPoint(*c.layout, *c.values, c.x, c.y, 5, 5), c.point) << c.x << "," << c.y;
  }
}

TEST(EnvelopeShape, PressingOnAHandleChangesNothingUntilAValueDoes) {
  const EnvelopeLayout tvf = LayoutOf(EnvelopeKind::Tvf, ParamGroup::Tone);
  const EnvelopeValues values = Values({10, 20, 30, 40}, {0, 100, 50, 60, 0});
  EnvelopeDrag drag(tvf, values, 2, 32.4, 48.6);  // 2.4 right of and 1.4 below P2 at (30, 50)
  EXPECT_EQ(drag.MoveTo(32.4, 48.6), Edits{});
  EXPECT_EQ(drag.MoveTo(32.8, 48.2), Edits{});  // within the same whole step
  // Each whole step of time and level goes out once, time before level.
  EXPECT_EQ(drag.MoveTo(33.5, 49.2), (Edits{{86, 21}, {91, 51}}));
  EXPECT_EQ(drag.MoveTo(33.6, 49.3), Edits{});
  EXPECT_EQ(drag.MoveTo(33.6, 52.0), (Edits{{91, 53}}));
  EXPECT_EQ(drag.Values().times[1], 21);
  EXPECT_EQ(drag.Values().levels[2], 53);
}

TEST(EnvelopeShape, ADragIsHeldInsideTheRanges) {
  const EnvelopeValues values = Values({10, 20, 30, 40}, {64, 100, 50, 60, 64});
  const struct {
    EnvelopeKind kind;
    ParamGroup side;
    int point;
    double x, y;
    Edits edits;
  } cases[] = {
      // P2 left of P1: T2 = 0; far right: 127.
      {EnvelopeKind::Tvf, ParamGroup::Tone, 2, 0, 50, {{86, 0}}},
      {EnvelopeKind::Tvf, ParamGroup::Tone, 2, 10 + 200, 50, {{86, 127}}},
      // Above the area 127, below it the lowest level: 0, but 1 for the pitch.
      {EnvelopeKind::Tvf, ParamGroup::RhythmTone, 1, 10, 300, {{178, 127}}},
      {EnvelopeKind::Tvf, ParamGroup::Tone, 1, 10, -40, {{90, 0}}},
      {EnvelopeKind::Pitch, ParamGroup::Tone, 1, 10, -40, {{68, 1}}},
      {EnvelopeKind::Pitch, ParamGroup::RhythmTone, 0, 90, 0, {{157, 1}}},  // P0 has no time
      // The TVA's P4 moves only its time.
      {EnvelopeKind::Tva, ParamGroup::Tone, 4, 60 + 100 + 45, 90, {{105, 45}}},
      {EnvelopeKind::Tva, ParamGroup::RhythmTone, 3, 61, 127, {{188, 31}, {192, 127}}},
  };
  for (const auto& c : cases) {
    const EnvelopeLayout layout = LayoutOf(c.kind, c.side);
    EnvelopeValues start = values;
    if (c.kind == EnvelopeKind::Tva) start.levels[0] = start.levels[4] = 0;
    const EnvelopePoint at = PointAt(start, c.point);
    EnvelopeDrag drag(layout, start, c.point, at.x, at.y);
    EXPECT_EQ(drag.MoveTo(c.x, c.y), c.edits) << layout.first << " P" << c.point;
  }
}

TEST(EnvelopeShape, ADragFollowsValuesChangedElsewhere) {
  const EnvelopeLayout pitch = LayoutOf(EnvelopeKind::Pitch, ParamGroup::Tone);
  EnvelopeValues values = Values({10, 20, 30, 40}, {64, 64, 64, 64, 64});
  EnvelopeDrag drag(pitch, values, 1, 10, 64);
  EXPECT_EQ(drag.MoveTo(10, 70), (Edits{{68, 70}}));
  values.levels[1] = 64;  // the change path refused it; the window shows 64 again
  drag.Follow(values);
  EXPECT_EQ(drag.MoveTo(10, 70), (Edits{{68, 70}}));
}

TEST(EnvelopeShape, KeyStepsStopAtTheLimits) {
  const EnvelopeLayout pitch = LayoutOf(EnvelopeKind::Pitch, ParamGroup::RhythmTone);
  const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
  const EnvelopeValues values = Values({0, 126, 30, 127}, {1, 127, 50, 60, 0});
  const struct {
    const EnvelopeLayout* layout;
    int point, dt, dl;
    Edits edits;
  } cases[] = {
      {&pitch, 1, -1, 1, {}},                     // T1 at 0, L1 at 127
      {&pitch, 2, 10, -10, {{154, 127}, {159, 40}}},
      {&pitch, 0, 5, -1, {}},                     // L0 at the pitch's lowest level; P0 has no time
      {&pitch, 0, 0, 5, {{157, 6}}},
      {&tva, 4, -1, 5, {{105, 126}}},             // the TVA's P4 has no level
      {&tva, 0, 1, 1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StepPoint(*c.layout, values, c.point, c.dt, c.dl), c.edits) << c.layout->first << " P" << c.point;
  }
}

TEST(EnvelopeShape, GroupShiftsMoveEveryValueFromWhereItWasPressed) {
  const EnvelopeLayout tvf = LayoutOf(EnvelopeKind::Tvf, ParamGroup::Tone);
  const EnvelopeValues pressed = Values({0, 120, 30, 127}, {0, 5, 50, 60, 127});
  EXPECT_EQ(ShiftAll(tvf, pressed, pressed, true, 10), (Edits{{85, 10}, {86, 127}, {87, 40}}));
  EnvelopeValues now = pressed;
  now.times = {10, 127, 40, 127};
  EXPECT_EQ(ShiftAll(tvf, pressed, now, true, 4), (Edits{{85, 4}, {86, 124}, {87, 34}}));
  EXPECT_EQ(ShiftAll(tvf, pressed, pressed, false, -6), (Edits{{90, 0}, {91, 44}, {92, 54}, {93, 121}}));
  const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::RhythmTone);
  EXPECT_EQ(ShiftAll(tva, pressed, pressed, false, 1), (Edits{{190, 6}, {191, 51}, {192, 61}}));
}

TEST(EnvelopeShape, TheGroupsRightButtonSetsEveryValueWithinItsRange) {
  const EnvelopeLayout tvf = LayoutOf(EnvelopeKind::Tvf, ParamGroup::Tone);
  const EnvelopeValues now = Values({0, 120, 30, 127}, {0, 5, 50, 60, 127});
  EXPECT_EQ(SetAll(tvf, now, true, 120), (Edits{{85, 120}, {87, 120}, {88, 120}}));
  EXPECT_EQ(SetAll(tvf, now, false, 50), (Edits{{89, 50}, {90, 50}, {92, 50}, {93, 50}}));
  // The pitch levels start at 1; the TVA has three levels only.
  const EnvelopeLayout pitch = LayoutOf(EnvelopeKind::Pitch, ParamGroup::RhythmTone);
  EXPECT_EQ(SetAll(pitch, now, false, 0), (Edits{{157, 1}, {158, 1}, {159, 1}, {160, 1}, {161, 1}}));
  const EnvelopeLayout tva = LayoutOf(EnvelopeKind::Tva, ParamGroup::Tone);
  EXPECT_EQ(SetAll(tva, now, false, 127), (Edits{{106, 127}, {107, 127}, {108, 127}}));
}

}  // namespace
}  // namespace brenmar
