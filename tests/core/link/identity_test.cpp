/*
 * Checks the parsing of identity replies: each reply frame goes through both ReadIdentityReply and
 * IdentityCaption, which must agree on the caption, while the read yields a device id only when
 * the frame passes every check. The table of cases shows the caption stopping early, after "MIDI
 * OK - " or "MIDI OK - Roland ", as soon as the maker, model or version part fails. Two plain
 * tests cover the frame-type checks on their own.
 */
#include "core/link/identity.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

// Builds a complete reply: the universal header with the given device byte, then sub-ids, maker,
// family, fixed bytes, the four version bytes and the closing 0xF7, 15 bytes in all.
Bytes Reply(Byte device, Byte maker, Byte family, Bytes version) {
  Bytes frame{0xF0, 0x7E, device, 0x06, 0x02, maker, family, 0x01, 0x00, 0x00};
  frame.insert(frame.end(), version.begin(), version.end());
  frame.push_back(0xF7);
  return frame;
}

struct CaptionCase {
  const char* what;
  Bytes reply;
  std::string caption;
  std::optional<Byte> deviceId;
};

class IdentityCaptionTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(IdentityCaptionTest, CaptionAndDeviceId) {
  const CaptionCase& c = GetParam();
  const IdentityReply read = ReadIdentityReply(c.reply);
  EXPECT_EQ(read.caption, c.caption);
  EXPECT_EQ(read.deviceId, c.deviceId);
  EXPECT_EQ(IdentityCaption(c.reply), c.caption);
}

// The caption shows the device byte plus one: 0x10 gives 17 and 0x7F gives 128. A 0xF7 among the
// version bytes, or a frame ending before them, drops the device id and cuts the caption after the
// maker name.
INSTANTIATE_TEST_SUITE_P(
    Replies, IdentityCaptionTest,
    ::testing::Values(
        CaptionCase{"xv5080", Reply(0x10, 0x41, 0x10, {0x00, 0x01, 0x00, 0x00}),
                    "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 17", 0x10},
        CaptionCase{"device 7F", Reply(0x7F, 0x41, 0x10, {0x00, 0x01, 0x00, 0x00}),
                    "MIDI OK - Roland XV-5080, Soft Ver.01.00 *** Dev. ID: 128", 0x7F},
        // Decimal numbers run together: 1, 12, 3, 0 -> "112.30".
        CaptionCase{"digits unpadded", Reply(0x11, 0x41, 0x10, {0x01, 0x0C, 0x03, 0x00}),
                    "MIDI OK - Roland XV-5080, Soft Ver.112.30 *** Dev. ID: 18", 0x11},
        CaptionCase{"other maker", Reply(0x10, 0x43, 0x10, {0x00, 0x01, 0x00, 0x00}), "MIDI OK - ", std::nullopt},
        CaptionCase{"other Roland", Reply(0x10, 0x41, 0x16, {0x00, 0x01, 0x00, 0x00}), "MIDI OK - Roland ",
                    std::nullopt},
        CaptionCase{"too short for a maker", Bytes{0xF0, 0x7E, 0x10, 0x06, 0xF7}, "MIDI OK - ", std::nullopt},
        CaptionCase{"version cut off", Bytes{0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x10, 0x01, 0x00, 0x00, 0x00, 0xF7},
                    "MIDI OK - Roland ", std::nullopt},
        CaptionCase{"status byte inside", Reply(0x10, 0x41, 0x10, {0x00, 0xF7, 0x00, 0x00}), "MIDI OK - Roland ",
                    std::nullopt}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in parameter names, so each other
      // character of the description becomes '_'.
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(IdentityTest, UniversalNonRealTimeIsKnownBySecondByte) {
  EXPECT_TRUE(IsUniversalNonRealTime(Bytes{0xF0, 0x7E, 0x10}));
  EXPECT_FALSE(IsUniversalNonRealTime(Bytes{0xF0, 0x41, 0x10}));
  // A one-byte frame has no second byte to test, so it is not taken as universal non-real-time.
  EXPECT_FALSE(IsUniversalNonRealTime(Bytes{0xF0}));
}

TEST(IdentityTest, OnlyTheReplyIsAnIdentityReply) {
  EXPECT_TRUE(IsIdentityReply(Reply(0x10, 0x41, 0x10, {0, 1, 0, 0})));
  EXPECT_FALSE(IsIdentityReply(Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));  // our own request
  // A frame ending right after 0x06 has no reply sub-id, so it is not a reply either.
  EXPECT_FALSE(IsIdentityReply(Bytes{0xF0, 0x7E, 0x7F, 0x06, 0xF7}));
}

}  // namespace
}  // namespace brenmar
