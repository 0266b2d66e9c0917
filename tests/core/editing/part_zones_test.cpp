#include "core/editing/part_zones.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory/images.h"
#include "editing_fixture.h"

namespace brenmar {
namespace {

// Key 0 starts at x 10, white keys 12 wide, black ones 8: C [10, 18), C# [18, 26), D [26, 30).
const KeyGeometry kGeometry{10, 12, 8};

TEST(PartZonesTest, KeyUnderAPosition) {
  const struct {
    double x;
    int key;
  } cases[] = {
      {-100, 0}, {9.9, 0},   {10, 0},   {17.9, 0},  {18, 1},     {25.9, 1},   {26, 2},     {30, 3},
      {38, 4},   {46, 5},    {53.9, 5}, {54, 6},    {430, 60},   {437.9, 60}, {438, 61},   {901.9, 126},
      {902, 127}, {909.9, 127}, {910, 127}, {5000, 127},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyAt(kGeometry, c.x), c.key) << "x " << c.x;
}

TEST(PartZonesTest, KeyStretchesTileTheRowAndHoldTheirOwnMiddle) {
  for (const KeyGeometry& g : {kGeometry, KeyGeometry::Fitting(3, 1000), KeyGeometry::Fitting(0, 677.5)}) {
    EXPECT_DOUBLE_EQ(SpanOf(g, 0).from, g.left);
    EXPECT_DOUBLE_EQ(SpanOf(g, 127).to, g.Right());
    for (int key = 0; key < kZoneKeyCount; ++key) {
      const KeySpan span = SpanOf(g, key);
      EXPECT_LT(span.from, span.to) << key;
      EXPECT_EQ(KeyAt(g, span.Middle()), key) << key;
      EXPECT_EQ(KeyAt(g, span.from), key) << key;
      if (key < 127) {
        EXPECT_EQ(span.to, SpanOf(g, key + 1).from) << key;
      }
      // A white key's stretch lies inside its picture, a black key's is its picture.
      const KeySpan picture = PictureOf(g, key);
      EXPECT_GE(span.from, picture.from) << key;
      EXPECT_LE(span.to, picture.to) << key;
      if (IsBlackKey(key)) {
        EXPECT_EQ(span, picture) << key;
      }
    }
  }
}

TEST(PartZonesTest, MarkerHitTest) {
  // C4..E4: the lower marker at C4's left end (430), the upper at E4's right end (466).
  const PartZone zone{60, 64};
  ASSERT_DOUBLE_EQ(MarkerX(kGeometry, zone, ZoneLimit::Lower), 430);
  ASSERT_DOUBLE_EQ(MarkerX(kGeometry, zone, ZoneLimit::Upper), 466);
  // One key, C4: markers at 430 and 438, the middle 434.
  const PartZone single{60, 60};
  const struct {
    PartZone zone;
    double x;
    ZoneLimit hit;
  } cases[] = {
      {zone, 430, ZoneLimit::Lower},   {zone, 425, ZoneLimit::Lower},   {zone, 435, ZoneLimit::Lower},
      {zone, 424.9, ZoneLimit::None},  {zone, 448, ZoneLimit::None},    {zone, 466, ZoneLimit::Upper},
      {zone, 471, ZoneLimit::Upper},   {zone, 471.1, ZoneLimit::None},  {single, 433.9, ZoneLimit::Lower},
      {single, 434, ZoneLimit::Upper}, {single, 427, ZoneLimit::Lower}, {single, 441, ZoneLimit::Upper},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitMarker(kGeometry, c.zone, c.x, 5), c.hit) << c.zone.lower << ".." << c.zone.upper << " x " << c.x;
  }
}

double MiddleOf(int key) { return SpanOf(kGeometry, key).Middle(); }

TEST(PartZonesTest, DragOffersOneEditPerChangedKeyAndNeverCrossesTheOtherLimit) {
  // Part 18's upper limit, zone C3..C5, grabbed at its marker: the right end of C5, 4 right of
  // the key's middle. Each position below is where the pointer stands for a key's middle.
  const double press = MarkerX(kGeometry, PartZone{48, 72}, ZoneLimit::Upper);
  ASSERT_DOUBLE_EQ(press - MiddleOf(72), 4);
  auto at = [&](int key) { return MiddleOf(key) + 4; };
  ZoneDrag drag(17, ZoneLimit::Upper, PartZone{48, 72}, kGeometry, press);
  EXPECT_EQ(drag.KeyUnderPointer(), 72);
  const struct {
    double x;
    std::optional<ZoneEdit> edit;
    int pointer;
  } steps[] = {
      {press + 0.5, std::nullopt, 72},  // a pixel past the marker is still its own key
      {press - 3, std::nullopt, 72},
      {at(71), ZoneEdit{17, 24, 71}, 71},
      {at(71) + 1, std::nullopt, 71},
      {at(69), ZoneEdit{17, 24, 69}, 69},  // a fast move: one edit, not one per key passed
      {at(47), std::nullopt, 47},          // below the lower limit
      {at(20), std::nullopt, 20},
      {at(48), ZoneEdit{17, 24, 48}, 48},  // onto the lower limit is allowed
      {-50, std::nullopt, 0},
      {at(60), ZoneEdit{17, 24, 60}, 60},
      {5000, ZoneEdit{17, 24, 127}, 127},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(drag.MoveTo(kGeometry, s.x), s.edit) << "x " << s.x;
    EXPECT_EQ(drag.KeyUnderPointer(), s.pointer) << "x " << s.x;
  }
  EXPECT_EQ(drag.Zone(), (PartZone{48, 127}));

  // A lower limit grabbed right on its key's middle.
  ZoneDrag lower(3, ZoneLimit::Lower, PartZone{48, 72}, kGeometry, MiddleOf(48));
  EXPECT_EQ(lower.MoveTo(kGeometry, MiddleOf(73)), std::nullopt);
  EXPECT_EQ(lower.MoveTo(kGeometry, MiddleOf(72)), (ZoneEdit{3, 23, 72}));
  EXPECT_EQ(lower.MoveTo(kGeometry, -5), (ZoneEdit{3, 23, 0}));
  // The upper limit moved elsewhere meanwhile: the drag keeps to the new one.
  lower.Follow(PartZone{0, 10});
  EXPECT_EQ(lower.MoveTo(kGeometry, MiddleOf(11)), std::nullopt);
  EXPECT_EQ(lower.MoveTo(kGeometry, MiddleOf(10)), (ZoneEdit{3, 23, 10}));
}

TEST(PartZonesTest, KeyboardStepsStopAtTheOtherLimitAndTheEnds) {
  const struct {
    ZoneLimit limit;
    PartZone zone;
    int delta;
    std::optional<int> key;
  } cases[] = {
      {ZoneLimit::Lower, {60, 64}, 1, 61},       {ZoneLimit::Lower, {60, 64}, 12, 64},
      {ZoneLimit::Lower, {64, 64}, 1, {}},       {ZoneLimit::Lower, {0, 10}, -1, {}},
      {ZoneLimit::Lower, {60, 70}, -128, 0},     {ZoneLimit::Upper, {60, 127}, 1, {}},
      {ZoneLimit::Upper, {60, 70}, -128, 60},    {ZoneLimit::Upper, {60, 70}, 128, 127},
      {ZoneLimit::Upper, {60, 70}, -1, 69},      {ZoneLimit::None, {60, 70}, 1, {}},
      // Inside out as the instrument reported it: the limit can only come back.
      {ZoneLimit::Lower, {70, 60}, 1, {}},       {ZoneLimit::Lower, {70, 60}, -1, 60},
  };
  for (const auto& c : cases) {
    const auto edit = StepLimit(5, c.limit, c.zone, c.delta);
    ASSERT_EQ(edit.has_value(), c.key.has_value()) << c.zone.lower << ".." << c.zone.upper << " by " << c.delta;
    if (!edit) continue;
    EXPECT_EQ(*edit, (ZoneEdit{5, LimitIndex(c.limit), *c.key}));
  }
}

TEST(PartZonesTest, PagesHoldSixteenParts) {
  const struct {
    int page;
    int row;
    int part;
  } cases[] = {{0, 0, 0}, {0, 15, 15}, {1, 0, 16}, {1, 15, 31}, {2, 0, -1}, {0, 16, -1}, {-1, 3, -1}};
  for (const auto& c : cases) EXPECT_EQ(PagePart(c.page, c.row), c.part) << c.page << "/" << c.row;
  EXPECT_EQ(PageOfPart(17), 1);
  EXPECT_EQ(PageOfPart(15), 0);
  EXPECT_EQ(PageOfPart(32), -1);
}

class PartZonesImageTest : public testing::Test, public EditingSession {};

TEST_F(PartZonesImageTest, ZoneAndReceiveSwitchComeFromThePartBlock) {
  auto& image = s().images.BuffImage;
  const std::size_t part18 = 972 + 33 * 17;
  image[part18 + 1] = 1;
  image[part18 + 23] = 40;
  image[part18 + 24] = 90;
  image[part18 + 33 + 23] = 7;  // part 19's lower limit is no business of part 18
  EXPECT_EQ(ZoneOfPart(s(), 17), (PartZone{40, 90}));
  EXPECT_EQ(ReceiveSwitchOfPart(s(), 17), 1);
  EXPECT_EQ(ReceiveSwitchOfPart(s(), 16), 0);
  EXPECT_EQ(ZoneOfPart(s(), 18).lower, 7);
  EXPECT_EQ(ZoneOfPart(s(), 32), PartZone{});
}

}  // namespace
}  // namespace brenmar
