/*
 * Tests the free functions that build, format and parse Roland exclusive frames. RolandSum gives
 * the checksum. BuildDT1 and BuildRQ1 wrap an address and a body or size into a complete frame,
 * and SizeDigits splits a length into four 7-bit digits. FormatSysExHex and FormatLogLine produce
 * the two text forms. ParseRolandFrame reverses the build, splits out the header, address and
 * body, and reports whether the checksum matches.
 */
#include "core/link/sysex.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(RolandSum, FoldsAMultipleOf128ToZero) {
  struct Case {
    Bytes bytes;
    Byte sum;
  };
  // The sum is (128 - total mod 128) mod 128. A total of 128 gives 0, not 128, and 0x7F gives 128
  // - 127 = 1.
  const Case cases[] = {
      {{0x10, 0x00, 0x00, 0x00, 0x01}, 0x6F},  // 17 -> 111
      {{0x40, 0x00, 0x00, 0x00, 0x40, 0x00}, 0x00},  // 128 -> 0, not 128
      {{0x00}, 0x00},
      {{0x7F}, 0x01},
      {{0x7F, 0x7F, 0x7F}, 0x03},  // 381 mod 128 = 125
  };
  for (const Case& c : cases) EXPECT_EQ(RolandSum(c.bytes), c.sum) << FormatHexSpaced(c.bytes);
}

TEST(BuildDT1, FrameLayoutAndLengths) {
  const auto frame = BuildDT1(0x10, {0x10, 0x00, 0x00, 0x00}, Bytes{0x01});
  ASSERT_TRUE(frame);
  EXPECT_EQ(FormatHexSpaced(*frame), "F0 41 10 00 10 12 10 00 00 00 01 6F F7");
  for (std::size_t n : {1u, 52u, 145u}) {
    const auto long_frame = BuildDT1(0x10, {0x1F, 0x00, 0x02, 0x00}, Bytes(n, 0x11));
    ASSERT_TRUE(long_frame);
    // Besides the body there are 12 fixed bytes: F0, 41, device, 00, 10, command, four address
    // bytes, the sum and F7.
    EXPECT_EQ(long_frame->size(), 12 + n);
    EXPECT_EQ(long_frame->back(), 0xF7);
  }
}

TEST(BuildDT1, RefusesBytesAboveSevenBits) {
  EXPECT_FALSE(BuildDT1(0x10, {0x10, 0, 0, 0}, Bytes{0x80}));
  EXPECT_FALSE(BuildDT1(0x10, {0x80, 0, 0, 0}, Bytes{0x01}));
  EXPECT_FALSE(BuildDT1(0x80, {0x10, 0, 0, 0}, Bytes{0x01}));
  // Any byte of 0x80 or more in the body, address or device refuses the whole frame, and so does
  // an empty body.
  EXPECT_FALSE(BuildDT1(0x10, {0x10, 0, 0, 0}, Bytes{}));
}

TEST(BuildRQ1, SixteenBytesWithSizeDigits) {
  const auto frame = BuildRQ1(0x10, {0x1F, 0x00, 0x02, 0x00}, SizeDigits(145));
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->size(), kRQ1Length);
  // Trace: 1F + 00 + 02 + 00 + 00 + 00 + 01 + 11 = 51, and 128 - 51 = 77 = 0x4D.
  EXPECT_EQ(FormatHexSpaced(*frame), "F0 41 10 00 10 11 1F 00 02 00 00 00 01 11 4D F7");
}

TEST(SizeDigits, SplitsIntoSevenBitDigits) {
  EXPECT_EQ(SizeDigits(145), (std::array<Byte, 4>{0, 0, 1, 0x11}));
  // 17282 = 1 * 16384 + 7 * 128 + 2, which gives the digits 0, 1, 7, 2.
  EXPECT_EQ(SizeDigits(17282), (std::array<Byte, 4>{0, 1, 0x07, 0x02}));
}

TEST(FormatSysExHex, ShortFramesByteByByteLongOnesByLength) {
  const Bytes frame{0xF0, 0x41, 0x10, 0x00, 0x10, 0x12, 0x10, 0x00, 0x00, 0x00, 0x01, 0x6F, 0xF7};
  EXPECT_EQ(FormatSysExHex(frame), " Syx: F0,41,10,0,10,12,10,0,0,0,1,6F,F7,");
  Bytes exactly200(200, 0x0E);
  // 200 bytes is the largest frame still listed byte by byte; 0x0E is shown as "E".
  EXPECT_EQ(FormatSysExHex(exactly200).substr(0, 12), " Syx: E,E,E,");
  // From 201 bytes on, only the length is given.
  EXPECT_EQ(FormatSysExHex(Bytes(201, 0)), " Message: 201 Bytes");
  EXPECT_EQ(FormatSysExHex(Bytes(250, 0)), " Message: 250 Bytes");
}

TEST(FormatLogLine, NoTrailingComma) {
  EXPECT_EQ(FormatLogLine(kIdentityRequest), "F0,7E,7F,6,1,F7");
  // An empty frame gives an empty string, with no stray comma.
  EXPECT_EQ(FormatLogLine(Bytes{}), "");
}

TEST(ParseRolandFrame, SplitsAndChecksTheSum) {
  const auto frame = *BuildDT1(0x11, {0x12, 0x40, 0x24, 0x04}, Bytes{0x05, 0x06});
  const auto parsed = ParseRolandFrame(frame);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->deviceId, 0x11);
  EXPECT_EQ(parsed->command, kCommandDT1);
  EXPECT_EQ(parsed->address, (Address{0x12, 0x40, 0x24, 0x04}));
  EXPECT_EQ(Bytes(parsed->body.begin(), parsed->body.end()), (Bytes{0x05, 0x06}));
  EXPECT_TRUE(parsed->checksumOk);

  Bytes corrupted = frame;
  // Index 10 is the first body byte, 0x05. Flipping its low bit keeps it 7-bit, so the frame still
  // parses but its sum no longer matches.
  corrupted[10] ^= 0x01;
  ASSERT_TRUE(ParseRolandFrame(corrupted));
  EXPECT_FALSE(ParseRolandFrame(corrupted)->checksumOk);

  // Maker byte 0x42 instead of 0x41, so the frame is not taken as Roland.
  const Bytes notRoland{0xF0, 0x42, 0x10, 0x00, 0x10, 0x12, 0, 0, 0, 0, 0, 0xF7};
  EXPECT_FALSE(ParseRolandFrame(notRoland));
  EXPECT_FALSE(ParseRolandFrame(Bytes(kIdentityRequest.begin(), kIdentityRequest.end())));
  EXPECT_FALSE(ParseRolandFrame(Bytes(frame.begin(), frame.end() - 1)));  // no F7
}

}  // namespace
}  // namespace brenmar
