/*
 * Drives the editor's link against a VirtualInstrument through InstrumentRig and checks that wrong
 * addresses and lengths are refused. Each WrongCase pairs a real block with a function that builds
 * an address a faulty editor might use. One test sends a data set there and expects it counted as
 * refused with memory unchanged, and the other sends a request there and expects no answer. After
 * the mistake, each test repeats the step at ParamAddress with the block's own size and checks
 * that this one is stored or answered.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "core/memory/block_decoder.h"
#include "instrument/memory_map.h"
#include "tests/e2e/instrument_rig.h"

namespace brenmar::testing {
namespace {

// The whole of the instrument's memory, block after block, to see that nothing changed.
Bytes Snapshot(const VirtualInstrument& instrument) {
  // The held blocks are read in HeldBlocks order, so two snapshots compare byte for byte.
  Bytes all;
  for (const HeldBlock& block : HeldBlocks()) {
    const Bytes bytes = instrument.Read(AddressFromLinear(block.start), block.size);
    all.insert(all.end(), bytes.begin(), bytes.end());
  }
  return all;
}

Address WithA3(Address address, int step) {
  // Adds to A3 with no carry; the Byte cast wraps, so a step back from 00 gives FF.
  address[2] = static_cast<Byte>(address[2] + step);
  return address;
}

// Puts an offset inside an area the way a careless editor would: A3 A4 only, the carry into A2
// lost.
Address WithoutCarry(Area area, int slot, int offset) {
  const auto base = AreaBase(area, slot);
  // Only the low 14 bits of the offset are split into A3 and A4. Any offset of 16384 or more loses
  // the bit that belongs in A2.
  return {base[0], base[1], static_cast<Byte>((offset >> 7) & 0x7F), static_cast<Byte>(offset & 0x7F)};
}

Address InArea(Area area, int slot, int offset) {
  const auto base = AreaBase(area, slot);
  // The correct counterpart: the offset is added to the area's linear base, so carries reach A2
  // and A1.
  return AddressFromLinear(LinearAddress({base[0], base[1], 0, 0}) + static_cast<std::uint32_t>(offset));
}

// An address or length the editor might get wrong for a block, next to the block itself.
struct WrongCase {
  const char* name;
  BlockRef ref;
  std::function<Address(const BlockRef&)> address;
  // Bytes added past the block's size, for cases whose address is right but whose length is one
  // too many.
  int extraBytes = 0;
};

const WrongCase kWrongCases[] = {
    {"rhythm tone 57 without the carry into A2", {Area::UserRhythm, 2, kBlockRepeat16, 56},
     [](const BlockRef& ref) { return WithoutCarry(ref.area, ref.slot, BlockStart(Layout::Rhythm, ref.block, ref.index)); }},
    {"patch tone one A3 step on", {Area::UserPatch, 9, kBlockRepeat32, 1},
     [](const BlockRef& ref) { return WithA3(ParamAddress(ref, 0), 1); }},
    {"patch tone one A3 step back", {Area::Patch, 4, kBlockRepeat32, 3},
     [](const BlockRef& ref) { return WithA3(ParamAddress(ref, 0), -1); }},
    {"S-Key with a stride of 10h", {Area::Patch, kPatchModeSlot, kBlockSKey, 5},
     [](const BlockRef& ref) { return InArea(ref.area, ref.slot, 0x1800 + 0x10 * ref.index); }},
    {"scale tunes packed as in the data file", {Area::System, 0, kBlockRepeat16, 3},
     [](const BlockRef& ref) { return InArea(ref.area, ref.slot, 0x800 + 12 * ref.index); }},
    {"part patch with an A2 step of 10h", {Area::Patch, 31, kBlockCommon, 0},
     [](const BlockRef& ref) {
       // Steps A2 by 0x10 per part. Slot 31 gives 18 30, while ParamAddress puts that part's patch
       // at 18 60.
       return Address{static_cast<Byte>(0x11 + ref.slot / 4), static_cast<Byte>((ref.slot % 4) * 0x10), 0, 0};
     }},
    {"performance part one byte too long", {Area::Performance, 0, kBlockRepeat32, 31},
     [](const BlockRef& ref) { return ParamAddress(ref, 0); }, 1},
    {"user rhythm tone one byte too long", {Area::UserRhythm, 3, kBlockRepeat16, 87},
     [](const BlockRef& ref) { return ParamAddress(ref, 0); }, 1},
};

class WrongAddressTest : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongAddressTest, DataSetIsRefusedAndCountedWhileTheRightOneIsStored) {
  const WrongCase& c = GetParam();
  InstrumentRig rig;
  rig.instrument.FillRandom(61);
  const Address right = ParamAddress(c.ref, 0);
  const auto size = static_cast<std::size_t>(BlockOf(c.ref).size);
  const Address wrong = c.address(c.ref);
  // Guards the table: a case must change either the address or the length.
  ASSERT_TRUE(c.extraBytes > 0 || wrong != right) << "the case makes no mistake";
  const Bytes data(size + static_cast<std::size_t>(c.extraBytes), 0x2A);

  const Bytes before = Snapshot(rig.instrument);
  // Sending succeeds because every byte is 7-bit; only the instrument can refuse the frame.
  ASSERT_TRUE(rig.session.link.SendDT1(wrong, data));
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 1u) << FormatHexSpaced(wrong);
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, 0u);
  EXPECT_EQ(Snapshot(rig.instrument), before) << "a refused data set changed the memory";

  // The same data cut to the block's size, at the right address.
  ASSERT_TRUE(rig.session.link.SendDT1(right, ByteView(data).first(size)));
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().dataSets, 1u);
  EXPECT_EQ(rig.instrument.GetCounters().refusedDataSets, 1u);
  EXPECT_EQ(rig.instrument.Read(right, size), Bytes(size, 0x2A)) << DescribeBlock(c.ref);
}

TEST_P(WrongAddressTest, RequestGoesUnansweredWhileTheRightOneComesBack) {
  const WrongCase& c = GetParam();
  InstrumentRig rig;
  rig.instrument.FillRandom(62);
  const Address right = ParamAddress(c.ref, 0);
  const auto size = static_cast<std::size_t>(BlockOf(c.ref).size);
  const Address wrong = c.address(c.ref);

  // The requested size includes extraBytes, so the too-long cases ask past the block's end.
  ASSERT_TRUE(rig.session.link.SendRQ1(wrong, SizeDigits(size + static_cast<std::size_t>(c.extraBytes))));
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().unansweredRequests, 1u) << FormatHexSpaced(wrong);
  EXPECT_EQ(rig.instrument.GetCounters().requests, 0u);
  EXPECT_EQ(rig.instrument.GetCounters().framesSent, 0u);
  EXPECT_TRUE(rig.observer.applied.empty());

  // The same request at the right address is answered, and the answer reaches the editor's image.
  ASSERT_TRUE(rig.session.link.SendRQ1(right, SizeDigits(size)));
  rig.Run();
  EXPECT_EQ(rig.instrument.GetCounters().requests, 1u);
  EXPECT_EQ(rig.instrument.GetCounters().unansweredRequests, 1u);
  // The answer went through the editor's decoder into its images and equals the instrument's
  // block.
  EXPECT_EQ(GetBlock(rig.session.images, c.ref), rig.instrument.Read(right, size)) << DescribeBlock(c.ref);
}

// Test names allow only letters, digits and underscores, so spaces become underscores and other
// characters are dropped.
INSTANTIATE_TEST_SUITE_P(Mistakes, WrongAddressTest, ::testing::ValuesIn(kWrongCases), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      name += ch;
    } else if (ch == ' ') {
      name += '_';
    }
  }
  return name;
});

}  // namespace
}  // namespace brenmar::testing
