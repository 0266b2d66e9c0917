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

}  // namespace
}  // namespace brenmar
