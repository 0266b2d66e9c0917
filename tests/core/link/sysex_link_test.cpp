/*
 * Tests SysExLink against a RecordingMidiOutput that keeps every frame it is handed, and tests
 * SentLog on its own. The fixture sets the output and a spy handler before each test, and the spy
 * keeps only the last text it was given. Each test then checks three things for a frame: what
 * reached the port, what went into the sent log, and what the spy was shown. Data sets are logged
 * and shown, requests are logged only, and identity requests are neither.
 */
#include "core/link/sysex_link.h"

#include <gtest/gtest.h>

#include "core/link/recording_port.h"

namespace brenmar {
namespace {

class SysExLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before any send, so every frame in a test goes through the recording port.
    link.SetOutput(&port);
    link.SetSpyHandler([this](const std::string& text) { spy = text; });
  }

  RecordingMidiOutput port;
  SysExLink link;
  std::string spy;
};

TEST_F(SysExLinkTest, SendDT1SendsLogsAndShows) {
  EXPECT_TRUE(link.SendDT1({0x10, 0x00, 0x00, 0x00}, Bytes{0x01}));
  ASSERT_EQ(port.sysEx.size(), 1u);
  // The trailing 6F is the checksum over address and data: 10+00+00+00+01 = 0x11 = 17, and 128 -
  // 17 = 111 = 0x6F.
  EXPECT_EQ(FormatHexSpaced(port.sysEx[0]), "F0 41 10 00 10 12 10 00 00 00 01 6F F7");
  ASSERT_EQ(link.SentLog().Size(), 1u);
  EXPECT_EQ(link.SentLog().At(0), port.sysEx[0]);
  // The shown text drops leading zeros (00 becomes 0) and puts a comma after every byte, including
  // the last one.
  EXPECT_EQ(spy, " Syx: F0,41,10,0,10,12,10,0,0,0,1,6F,F7,");
}

TEST_F(SysExLinkTest, RequestsAreLoggedButNotShown) {
  // SizeDigits(30) asks for 30 bytes; the request reaches the port and the log, and the spy stays
  // empty.
  EXPECT_TRUE(link.SendRQ1({0x00, 0x00, 0x00, 0x00}, SizeDigits(30)));
  EXPECT_EQ(port.sysEx.size(), 1u);
  EXPECT_EQ(link.SentLog().Size(), 1u);
  EXPECT_TRUE(spy.empty());
}

TEST_F(SysExLinkTest, IdentityRequestIsNeitherLoggedNorShown) {
  link.SendIdentityRequest();
  ASSERT_EQ(port.sysEx.size(), 1u);
  EXPECT_EQ(FormatLogLine(port.sysEx[0]), "F0,7E,7F,6,1,F7");
  EXPECT_TRUE(link.SentLog().Empty());
  EXPECT_TRUE(spy.empty());
}

// The device ID is byte 2 of each frame. Frames sent before SetDeviceId keep the old ID, and both
// DT1 and RQ1 frames sent after it carry the new one.
TEST_F(SysExLinkTest, NewDeviceIdRebuildsTheHeaderForEveryLaterFrame) {
  link.SendDT1({0x10, 0, 0, 0}, Bytes{0x01});
  link.SetDeviceId(0x11);
  EXPECT_EQ(link.SysExHeader(), (std::array<Byte, 5>{0xF0, 0x41, 0x11, 0x00, 0x10}));
  link.SendDT1({0x10, 0, 0, 0}, Bytes{0x01});
  link.SendRQ1({0x10, 0, 0, 0}, SizeDigits(53));
  EXPECT_EQ(port.sysEx[0][2], 0x10);
  EXPECT_EQ(port.sysEx[1][2], 0x11);
  EXPECT_EQ(port.sysEx[2][2], 0x11);
  link.SetDeviceId(0x7F);
  link.SendDT1({0x10, 0, 0, 0}, Bytes{0x01});
  EXPECT_EQ(port.sysEx[3][2], 0x7F);
}

// 0x90 has its top bit set. The whole frame is dropped instead of being sent with that bit
// cleared: the port and the log stay empty, RefusedCount grows by one, and the spy gets a "not
// sent" text.
TEST_F(SysExLinkTest, ByteAboveSevenBitsIsRefusedNotMasked) {
  EXPECT_FALSE(link.SendDT1({0x10, 0, 0, 0}, Bytes{0x01, 0x90}));
  EXPECT_TRUE(port.sysEx.empty());
  EXPECT_TRUE(link.SentLog().Empty());
  EXPECT_EQ(link.RefusedCount(), 1u);
  EXPECT_NE(spy.find("not sent"), std::string::npos);
}

TEST_F(SysExLinkTest, ClosedPortStillBuildsAndLogs) {
  port.Close();
  link.SendDT1({0x10, 0, 0, 0}, Bytes{0x01});
  EXPECT_TRUE(port.sysEx.empty());
  EXPECT_EQ(link.SentLog().Size(), 1u);
  // A closed port puts nothing in sysEx but still keeps the last frame in LastSysEx. The frame is
  // built and logged whatever the port's state.
  EXPECT_EQ(port.LastSysEx(), link.SentLog().At(0));  // the port still holds what was set
}

TEST(SentLog, KeepsTheLast250Frames) {
  SentLog log;
  // The second and third bytes hold i as two 7-bit digits, so all 251 frames differ and every byte
  // stays below 0x80.
  for (int i = 0; i < 251; ++i) log.Append(Bytes{0xF0, static_cast<Byte>(i % 128), static_cast<Byte>(i / 128), 0xF7});
  ASSERT_EQ(log.Size(), 250u);
  // Frame 0 fell out when the 251st was appended, so At(0) is the frame for i = 1.
  EXPECT_EQ(log.At(0), (Bytes{0xF0, 1, 0, 0xF7}));    // the first frame is gone
  // i = 250 gives 250 % 128 = 122 and 250 / 128 = 1.
  EXPECT_EQ(log.At(249), (Bytes{0xF0, 122, 1, 0xF7}));  // frame 250 (0-based)
}

TEST(SentLog, TextHasOneLinePerFrameEachEndingCrLf) {
  SentLog log;
  EXPECT_EQ(log.Text(), "");
  for (int i = 0; i < 300; ++i) log.Append(Bytes{0xF0, 0x41, 0x10, 0x00, 0xF7});
  const std::string text = log.Text();
  std::size_t lines = 0;
  // Counts CRLF pairs, stepping 2 past each match; 300 appends still give only the 250 kept lines.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 250u);
  // 18 characters: the first line "F0,41,10,0,F7" plus CRLF makes 15, then "F0," starts the
  // second.
  EXPECT_EQ(text.substr(0, 18), "F0,41,10,0,F7\r\nF0,");
}

}  // namespace
}  // namespace brenmar
