#include "core/editing/tmt_zones.h"

#include <gtest/gtest.h>

#include "editing_fixture.h"

namespace brenmar {
namespace {

class TmtZonesTest : public testing::Test, public EditingSession {
 protected:
  void SetUp() override { s().edit.EditMode = Mode::Patch; }
  int Tmt(int index) const { return session->images.BuffImage[2028 + 2004 * 32 + 359 + static_cast<std::size_t>(index)]; }
};

TEST_F(TmtZonesTest, MarkerIndexes) {
  const int keys[] = {6, 7, 15, 16, 24, 25, 33, 34};
  const int velocities[] = {10, 11, 19, 20, 28, 29, 37, 38};
  for (int m = 0; m < kTmtMarkers; ++m) {
    EXPECT_EQ(TmtKeyZoneIndex(m), keys[m]);
    EXPECT_EQ(TmtVelocityZoneIndex(m), velocities[m]);
  }
  EXPECT_EQ(TmtKeyZoneIndex(8), -1);
  EXPECT_EQ(TmtVelocityZoneIndex(-1), -1);
}

TEST_F(TmtZonesTest, MarkersNeverCrossAndUnchangedMovesSendNothing) {
  EXPECT_TRUE(SetTmtKeyZone(s(), 1, 100));    // tone 1 upper
  EXPECT_FALSE(SetTmtKeyZone(s(), 0, 101));   // lower past upper
  EXPECT_TRUE(SetTmtKeyZone(s(), 0, 60));
  EXPECT_FALSE(SetTmtKeyZone(s(), 0, 60));    // same key
  EXPECT_FALSE(SetTmtKeyZone(s(), 1, 59));    // upper below lower
  EXPECT_FALSE(SetTmtKeyZone(s(), 1, 128));
  EXPECT_TRUE(SetTmtVelocityZone(s(), 7, 127));  // tone 4 velocity upper
  EXPECT_EQ(Tmt(6), 60);
  EXPECT_EQ(Tmt(7), 100);
  EXPECT_EQ(Tmt(38), 127);
  ASSERT_EQ(wire.sysEx.size(), 3u);
  EXPECT_EQ(AddressOf(wire.sysEx[0]), (Address{0x1F, 0x00, 0x10, 0x07}));
  EXPECT_EQ(AddressOf(wire.sysEx[2]), (Address{0x1F, 0x00, 0x10, 0x26}));
}

// The velocity column: every velocity a band of equal height, 127 at the top; a point in a band
// stands for its velocity, and points above or below the column hold at the ends.
TEST(TmtVelocityColumn, BandsAndPoints) {
  const double h = 256;  // two pixels a velocity
  EXPECT_DOUBLE_EQ(TmtVelocityTop(h, 127), 0);
  EXPECT_DOUBLE_EQ(TmtVelocityBottom(h, 0), h);
  EXPECT_DOUBLE_EQ(TmtVelocityBottom(h, 64), TmtVelocityTop(h, 63));
  const struct {
    double y;
    int velocity;
  } points[] = {{-40, 127}, {0.5, 127}, {1.9, 127}, {2.1, 126}, {128.5, 63}, {255.5, 0}, {400, 0}};
  for (const auto& p : points) EXPECT_EQ(TmtVelocityAt(h, p.y), p.velocity) << "y " << p.y;
  for (int v = 0; v <= 127; ++v) EXPECT_EQ(TmtVelocityAt(h, TmtVelocityTop(h, v) + 1), v);
  EXPECT_EQ(TmtVelocityAt(0, 10), 0);
}

TEST(TmtVelocityColumn, APressGrabsTheMarkerInReach) {
  const double h = 128;
  const struct {
    int lower, upper;
    double y;
    int marker;
  } presses[] = {
      {0, 127, 2, 1},      // the upper marker sits at the top
      {0, 127, 126, 0},    // the lower at the bottom
      {0, 127, 64, -1},    // the middle of the bar grabs nothing
      {60, 60, 67.5, 1},   // a one-velocity zone: the upper wins where both are in reach
      {60, 60, 70.5, 0},   // below it only the lower is in reach
  };
  for (const auto& p : presses) {
    EXPECT_EQ(TmtVelocityMarkerAt(h, p.lower, p.upper, p.y, 3), p.marker) << p.lower << ".." << p.upper << " y " << p.y;
  }
}

}  // namespace
}  // namespace brenmar
