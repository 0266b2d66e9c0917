/*
 * Tests the value codec, which turns a parameter value into the 7-bit bytes of its encoding and
 * back. Each ValueEncoding has a fixed width; out-of-range values are clamped so every byte stays
 * below 0x80. Besides these, the tests cover the three-byte program select and the 12-byte name.
 */
#include "core/memory/value_codec.h"

#include <gtest/gtest.h>

namespace brenmar {
namespace {

TEST(ValueCodec, EncodingsAndTheirRoundTrip) {
  struct Case {
    ValueEncoding encoding;
    int value;
    Bytes bytes;
  };
  // Trace: TwoDigit splits 120 = 0x78 into the nibbles 07 08; FourDigit gives 1234 = 0x4D2 as 00
  // 04 0D 02. ProgramSelect packs bank MSB, bank LSB and program as 7-bit digits, value = msb *
  // 16384 + lsb * 128 + program.
  const Case cases[] = {
      {ValueEncoding::Plain, 0, {0x00}},
      {ValueEncoding::Plain, 127, {0x7F}},
      {ValueEncoding::TwoDigit, 0, {0x00, 0x00}},
      {ValueEncoding::TwoDigit, 120, {0x07, 0x08}},
      {ValueEncoding::TwoDigit, 255, {0x0F, 0x0F}},
      {ValueEncoding::FourDigit, 1234, {0x00, 0x04, 0x0D, 0x02}},
      {ValueEncoding::FourDigit, 65535, {0x0F, 0x0F, 0x0F, 0x0F}},
      {ValueEncoding::SystemFourDigit, 1024, {0x00, 0x04, 0x00, 0x00}},
      {ValueEncoding::SystemFourDigit, 2047, {0x00, 0x07, 0x0F, 0x0F}},
      {ValueEncoding::ProgramSelect, 87 * 16384 + 64 * 128 + 5, {87, 64, 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeValue(c.encoding, c.value), c.bytes) << c.value;
    EXPECT_EQ(EncodedWidth(c.encoding), c.bytes.size());
    EXPECT_EQ(DecodeValue(c.encoding, c.bytes), c.value) << c.value;
  }
}

TEST(ValueCodec, OutOfRangeValuesStaySevenBit) {
  for (ValueEncoding e : {ValueEncoding::Plain, ValueEncoding::TwoDigit, ValueEncoding::FourDigit,
                          ValueEncoding::SystemFourDigit, ValueEncoding::ProgramSelect, ValueEncoding::EffectNibbles}) {
    // Negative, large and huge values are clamped into range, never wrapped into a top bit.
    for (int value : {-5, 200, 70000, 1 << 30}) EXPECT_TRUE(AllSevenBit(EncodeValue(e, value))) << value;
  }
  EXPECT_EQ(EncodeValue(ValueEncoding::Plain, 200), Bytes{0x7F});
  EXPECT_EQ(EncodeValue(ValueEncoding::TwoDigit, -1), (Bytes{0, 0}));
}

// Only the last three nibbles count, so a first byte of 05 still decodes to 0x400 = 1024.
TEST(ValueCodec, SystemFourDigitIgnoresTheFirstByte) {
  EXPECT_EQ(DecodeValue(ValueEncoding::SystemFourDigit, Bytes{0x05, 0x04, 0x00, 0x00}), 1024);
}

TEST(ValueCodec, EffectNibblesSetTheTopBitOfTheFirstDigit) {
  struct Case {
    int value;
    Bytes bytes;
  };
  // The bytes are value + 0x8000 split into four nibbles, with the value clamped to 0..32767: 0
  // gives 08 00 00 00, 3022 = 0xBCE gives 08 0B 0C 0E, 4096 gives 09 00 00 00, and 40000 gives FF
  // FF.
  const Case cases[] = {
      {0, {0x08, 0x00, 0x00, 0x00}},    {1, {0x08, 0x00, 0x00, 0x01}},    {127, {0x08, 0x00, 0x07, 0x0F}},
      {3022, {0x08, 0x0B, 0x0C, 0x0E}}, {4095, {0x08, 0x0F, 0x0F, 0x0F}}, {4096, {0x09, 0x00, 0x00, 0x00}},
      {32767, {0x0F, 0x0F, 0x0F, 0x0F}}, {40000, {0x0F, 0x0F, 0x0F, 0x0F}}, {-3, {0x08, 0x00, 0x00, 0x00}},
  };
  EXPECT_EQ(EncodedWidth(ValueEncoding::EffectNibbles), 4u);
  for (const Case& c : cases) EXPECT_EQ(EncodeValue(ValueEncoding::EffectNibbles, c.value), c.bytes) << c.value;
  // Only values up to 4095 come back unchanged, since decoding reads the last three nibbles only.
  for (int value : {0, 1, 127, 1015, 3022, 4095}) {
    EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, EncodeValue(ValueEncoding::EffectNibbles, value)), value);
  }
}

TEST(ValueCodec, EffectNibblesAreReadWithoutTheFirstByte) {
  EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, Bytes{0x08, 0x0B, 0x0C, 0x0E}), 3022);
  EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, Bytes{0x00, 0x0B, 0x0C, 0x0E}), 3022);
  EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, Bytes{0x0F, 0x01, 0x02, 0x03}), 0x123);
  // The first nibble is dropped, so 4096's encoding decodes to 0.
  EXPECT_EQ(DecodeValue(ValueEncoding::EffectNibbles, Bytes{0x09, 0x00, 0x00, 0x00}), 0);
}

TEST(ProgramSelectCodec, ThreePlainBytes) {
  const auto bytes = EncodeProgramSelect({87, 64, 127});
  EXPECT_EQ(bytes, (std::array<Byte, 3>{87, 64, 127}));
  const ProgramSelect back = DecodeProgramSelect(bytes);
  EXPECT_EQ(back.bankMsb, 87);
  EXPECT_EQ(back.bankLsb, 64);
  EXPECT_EQ(back.program, 127);
}

TEST(NameCodec, PadsCutsAndKeepsSevenBits) {
  const auto padded = EncodeName("Piano");
  EXPECT_EQ(std::string(padded.begin(), padded.end()), "Piano       ");
  const auto cut = EncodeName("A very long patch name");
  EXPECT_EQ(std::string(cut.begin(), cut.end()), "A very long ");
  const auto accented = EncodeName("Caf\xC3\xA9");
  EXPECT_TRUE(AllSevenBit(accented));
  EXPECT_EQ(DecodeName(padded), "Piano       ");
  // Bytes 0x00 and 0x7F each decode to a space, and nothing is trimmed.
  EXPECT_EQ(DecodeName(Bytes{'A', 0x00, 'B', 0x7F}), "A B ");
}

}  // namespace
}  // namespace brenmar
