/*
 * Tests a simulated instrument that answers identity and data requests, stores received data sets
 * only when they fit wholly inside one held block, fills its memory in several ways, and paces
 * replies through a manually driven scheduler. The fixture records every frame the instrument
 * sends and the scheduler time it left. Tests call Send, then Answers, which drains the scheduler
 * first. A second fixture adds a per-test directory for dump and load round trips. Later suites
 * check factory values against the editor's catalogue ranges and the instrument's memory chart
 * against the editor's address map.
 */
#include "instrument/virtual_instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "core/editing/display_rules.h"
#include "core/editing/param_catalogue.h"
#include "core/memory/address_map.h"
#include "core/memory/block_decoder.h"
#include "core/memory/value_codec.h"
#include "instrument/memory_map.h"

namespace brenmar {
namespace {

// Start of the System common block, the base address several tests write to and request from.
const Address kSystemCommon{0x00, 0x00, 0x00, 0x00};
// Copied into Bytes so it can go through Send like any other received frame.
const Bytes kIdentityRequestFrame(kIdentityRequest.begin(), kIdentityRequest.end());

class VirtualInstrumentTest : public ::testing::Test {
 protected:
  // Replacing the instrument gives fresh, zeroed memory and counters, but sent_ and sentAt_ are
  // not cleared, so frames sent by an earlier instrument stay in the lists.
  void Make(VirtualInstrument::Options options = {}) {
    instrument_ = std::make_unique<VirtualInstrument>(scheduler_, options);
    // Each frame is recorded with the scheduler time at the moment it leaves; the pacing tests
    // compare these times.
    instrument_->SetOutput([this](const Bytes& frame) {
      sent_.push_back(frame);
      sentAt_.push_back(scheduler_.Now());
    });
  }
  void SetUp() override { Make(); }

  // Storing a data set happens inside Receive, but a reply only goes out when the scheduler runs,
  // which is why Answers drains it.
  void Send(const Bytes& frame) { instrument_->Receive(frame); }
  // Returns every frame sent since the fixture began, not only the newest, so a test that expects
  // no new reply checks that the count stays the same, and loops clear sent_ themselves.
  std::vector<Bytes> Answers() {
    scheduler_.RunUntilIdle();
    return sent_;
  }
  // The size is passed through SizeDigits before framing, and the dereference assumes the request
  // could be built.
  static Bytes Request(Byte device, const Address& address, std::size_t size) {
    return *BuildRQ1(device, address, SizeDigits(size));
  }

  // Time moves only when a test advances or runs this scheduler, so reply times are exact.
  ManualScheduler scheduler_;
  std::unique_ptr<VirtualInstrument> instrument_;
  std::vector<Bytes> sent_;
  std::vector<Micros> sentAt_;
};

// The default device id is 0x10, and it is what the expected reply carries at byte 2.
TEST_F(VirtualInstrumentTest, AnswersIdentityRequestWithRolandXv5080Reply) {
  Send(kIdentityRequestFrame);
  const Bytes expected{0xF0, 0x7E, 0x10, 0x06, 0x02, 0x41, 0x10, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xF7};
  ASSERT_EQ(Answers(), std::vector<Bytes>{expected});
  EXPECT_EQ(instrument_->GetCounters().identityRequests, 1u);
}

TEST_F(VirtualInstrumentTest, IdentityRequestForAnotherDeviceIsIgnored) {
  // With device id 0x11, a request sent to 0x12 goes unanswered and one sent to 0x11 is answered,
  // and the reply carries 0x11 at byte 2.
  Make({.deviceId = 0x11});
  Send({0xF0, 0x7E, 0x12, 0x06, 0x01, 0xF7});
  EXPECT_TRUE(Answers().empty());
  Send({0xF0, 0x7E, 0x11, 0x06, 0x01, 0xF7});
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(sent_[0][2], 0x11);
}

// Ten bytes 1..10 are written from offset 0. A request for 5 bytes from offset 2 must return bytes
// 3, 4, 5, 6 and 7, at the requested address.
TEST_F(VirtualInstrumentTest, DataRequestIsAnsweredWithExactlyTheRequestedRange) {
  const Bytes memory{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_EQ(instrument_->Write(kSystemCommon, memory), memory.size());
  const Address from{0x00, 0x00, 0x00, 0x02};
  Send(Request(0x10, from, 5));
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(sent_[0], *BuildDT1(0x10, from, Bytes{3, 4, 5, 6, 7}));
  // This counter counts answered requests only; refused ones are counted apart in the test below.
  EXPECT_EQ(instrument_->GetCounters().requests, 1u);
}

TEST_F(VirtualInstrumentTest, DataRequestForWholeBlockMatchesBlockSize) {
  const BlockRef patchCommon{Area::Patch, kPatchModeSlot, kBlockCommon, 0};
  const int size = BlockOf(patchCommon).size;
  instrument_->FillRandom(3);
  Send(Request(0x10, ParamAddress(patchCommon, 0), static_cast<std::size_t>(size)));
  ASSERT_EQ(Answers().size(), 1u);
  // The reply is exactly the block's bytes plus the fixed framing overhead, so a whole block fits
  // in one frame.
  EXPECT_EQ(sent_[0].size(), kDT1Overhead + static_cast<std::size_t>(size));
  EXPECT_EQ(sent_[0], *BuildDT1(0x10, ParamAddress(patchCommon, 0),
                                instrument_->Read(ParamAddress(patchCommon, 0), static_cast<std::size_t>(size))));
}

// Neither an address outside every block nor a range one byte longer than System common gets a
// reply. Both count as unanswered, and the answered count stays zero.
TEST_F(VirtualInstrumentTest, DataRequestOutsideHeldMemoryGetsNoAnswer) {
  const BlockRef systemCommon{Area::System, 0, kBlockCommon, 0};
  const std::size_t size = static_cast<std::size_t>(BlockOf(systemCommon).size);
  const struct {
    const char* what;
    Address address;
    std::size_t size;
  } cases[] = {
      {"address in no block", {0x7F, 0x7F, 0x00, 0x00}, 4},
      {"range running past the block's end", kSystemCommon, size + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers is cumulative, so each case starts from an empty list.
    sent_.clear();
    Send(Request(0x10, c.address, c.size));
    EXPECT_TRUE(Answers().empty());
  }
  EXPECT_EQ(instrument_->GetCounters().unansweredRequests, 2u);
  EXPECT_EQ(instrument_->GetCounters().requests, 0u);
}

// Each frame runs past the end of its block or starts in a gap. For example, System common is 30
// bytes, so 3 bytes from offset 0x1C reach offset 30, one past the end. The whole frame is
// dropped, and nothing inside the block is written.
TEST_F(VirtualInstrumentTest, DataSetStrayingOutOfItsBlockIsRefusedWhole) {
  const struct {
    const char* what;
    Address address;
    std::size_t size;
  } cases[] = {
      {"one byte past the end of System common", {0x00, 0x00, 0x00, 0x1C}, 3},
      {"a whole rhythm tone and one more byte", {0x40, 0x31, 0x3E, 0x00}, 194},
      {"from one S-Key across the gap into the next", {0x30, 0x00, 0x30, 0x00}, 0x20 + 12},
      {"from the last tone of a patch into its S-Keys", {0x1F, 0x00, 0x26, 0x00}, 0x1800 - 0x1300 + 1},
      {"beginning in the gap after a block", {0x30, 0x00, 0x30, 0x0C}, 1},
  };
  instrument_->FillRandom(5);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    // The part of the range that does lie in a block stays as it was.
    const Bytes before = instrument_->Read(c.address, 1);
    Send(*BuildDT1(0x10, c.address, Bytes(c.size, 0x55)));
    EXPECT_EQ(instrument_->Read(c.address, 1), before);
    // Each refused frame raises the refused count by exactly one.
    EXPECT_EQ(instrument_->GetCounters().refusedDataSets, i + 1);
  }
  EXPECT_EQ(instrument_->GetCounters().dataSets, 0u);
  // One byte less, and the first three fit.
  Send(*BuildDT1(0x10, cases[0].address, Bytes(2, 0x55)));
  // A rhythm tone is 193 bytes, so 193 from its start fits where 194 did not.
  Send(*BuildDT1(0x10, cases[1].address, Bytes(193, 0x55)));
  Send(*BuildDT1(0x10, cases[2].address, Bytes(12, 0x55)));
  EXPECT_EQ(instrument_->GetCounters().dataSets, 3u);
  // The whole accepted range was written, not only its first byte.
  EXPECT_EQ(instrument_->Read(cases[1].address, 193), Bytes(193, 0x55));
  // Accepted and refused data sets alike draw no reply.
  EXPECT_TRUE(Answers().empty());
}

TEST_F(VirtualInstrumentTest, WriteStoresAllOrNothing) {
  // Write returns how many bytes it stored. 3 bytes from 0x1C would end past the 30-byte block, so
  // nothing is stored. The 2-byte write ends exactly at the block's end and is stored. An empty
  // write stores nothing and reports 0.
  EXPECT_EQ(instrument_->Write({0x00, 0x00, 0x00, 0x1C}, Bytes{1, 2, 3}), 0u);
  EXPECT_EQ(instrument_->Read({0x00, 0x00, 0x00, 0x1C}, 2), (Bytes{0, 0}));
  EXPECT_EQ(instrument_->Write({0x00, 0x00, 0x00, 0x1C}, Bytes{1, 2}), 2u);
  EXPECT_EQ(instrument_->Read({0x00, 0x00, 0x00, 0x1C}, 2), (Bytes{1, 2}));
  EXPECT_EQ(instrument_->Write({0x00, 0x00, 0x00, 0x1C}, Bytes{}), 0u);
  EXPECT_EQ(instrument_->GetCounters().refusedDataSets, 0u) << "a direct write is no received data set";
}

TEST_F(VirtualInstrumentTest, DataSetIsStoredWithoutAnswer) {
  const Address at{0x00, 0x00, 0x00, 0x04};
  Send(*BuildDT1(0x10, at, Bytes{0x11, 0x22, 0x33}));
  EXPECT_EQ(instrument_->Read(at, 3), (Bytes{0x11, 0x22, 0x33}));
  EXPECT_EQ(instrument_->GetCounters().dataSets, 1u);
  EXPECT_TRUE(Answers().empty());
}

TEST_F(VirtualInstrumentTest, RefusedFramesChangeNothing) {
  const Address at{0x00, 0x00, 0x00, 0x04};
  Bytes badSum = *BuildDT1(0x10, at, Bytes{0x55});
  // Flips the low bit of the byte just before the end marker, which is the checksum byte.
  badSum[badSum.size() - 2] ^= 0x01;
  const struct {
    const char* what;
    VirtualInstrument::Options options;
    Bytes frame;
  } cases[] = {
      {"wrong checksum", {}, badSum},
      {"other device id", {}, *BuildDT1(0x11, at, Bytes{0x55})},
      {"receive exclusive off", {.receiveExclusive = false}, *BuildDT1(0x10, at, Bytes{0x55})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh instrument per case, so a zero at the address proves the frame stored nothing.
    Make(c.options);
    Send(c.frame);
    EXPECT_EQ(instrument_->Read(at, 1), Bytes{0x00});
    EXPECT_EQ(instrument_->GetCounters().dataSets, 0u);
  }
  EXPECT_EQ(instrument_->GetCounters().badChecksums, 0u);  // the last instrument never looked
  Make();
  // A default instrument counts the bad checksum, so the zero above comes from the
  // receive-exclusive check coming first, not from a missing count.
  Send(badSum);
  EXPECT_EQ(instrument_->GetCounters().badChecksums, 1u);
}

TEST_F(VirtualInstrumentTest, ReceiveExclusiveOffIgnoresRequestsButAnswersIdentity) {
  // With receive exclusive off, data requests are dropped, but identity requests are still
  // answered.
  Make({.receiveExclusive = false});
  Send(Request(0x10, kSystemCommon, 4));
  EXPECT_TRUE(Answers().empty());
  Send(kIdentityRequestFrame);
  EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(VirtualInstrumentTest, DeviceIdChangesRepliesAndAcceptedFrames) {
  // Device id 0x7E: a request to 0x7E is answered with 0x7E at byte 2. After SetDeviceId(0x05),
  // the same request is ignored, so the cumulative count stays at one.
  Make({.deviceId = 0x7F - 1});
  Send(Request(0x7E, kSystemCommon, 2));
  ASSERT_EQ(Answers().size(), 1u);
  EXPECT_EQ(sent_[0][2], 0x7E);
  instrument_->SetDeviceId(0x05);
  Send(Request(0x7E, kSystemCommon, 2));
  EXPECT_EQ(Answers().size(), 1u);
}

TEST_F(VirtualInstrumentTest, WireSpeedPacesFramesAtTheCableRate) {
  // 15-byte identity reply: 15 x 320 us; the second one queues behind the first.
  Make({.replyLatency = Micros{1000}, .wireSpeed = true});
  Send(kIdentityRequestFrame);
  Send(kIdentityRequestFrame);
  // At 5799 us nothing has left: 1000 us latency plus 4800 us on the wire puts the first reply at
  // 5800.
  scheduler_.AdvanceBy(Micros{1000 + 4800 - 1});
  EXPECT_TRUE(sent_.empty());
  scheduler_.AdvanceBy(Micros{1});
  EXPECT_EQ(sent_.size(), 1u);
  scheduler_.RunUntilIdle();
  ASSERT_EQ(sentAt_.size(), 2u);
  EXPECT_EQ(sentAt_[0], Micros{5800});
  // The second reply starts only when the first has finished, 5800 + 4800 = 10600.
  EXPECT_EQ(sentAt_[1], Micros{10600});
}

// Without wire speed, both replies leave at the latency alone, 2500 us, with no queuing by frame
// length.
TEST_F(VirtualInstrumentTest, WithoutWireSpeedRepliesComeAfterTheLatencyOnly) {
  Make({.replyLatency = Micros{2500}});
  Send(kIdentityRequestFrame);
  Send(kIdentityRequestFrame);
  scheduler_.RunUntilIdle();
  EXPECT_EQ(sentAt_, (std::vector<Micros>{Micros{2500}, Micros{2500}}));
}

// A panel edit writes the memory and also sends it out as a data set under the instrument's device
// id.
TEST_F(VirtualInstrumentTest, PanelEditStoresAndSendsDataSet) {
  const Address at{0x00, 0x00, 0x00, 0x01};
  instrument_->PanelEdit(at, Bytes{0x40});
  EXPECT_EQ(instrument_->Read(at, 1), Bytes{0x40});
  EXPECT_EQ(Answers(), std::vector<Bytes>{*BuildDT1(0x10, at, Bytes{0x40})});
}

// FillRandom depends on the seed alone: zeroing and refilling with 42 gives the same bytes, every
// byte has its top bit clear, and seed 43 gives different bytes.
TEST_F(VirtualInstrumentTest, FillRandomIsDeterministicAndSevenBit) {
  const BlockRef block{Area::UserPatch, 7, kBlockRepeat32, 2};
  const Address at = ParamAddress(block, 0);
  const auto size = static_cast<std::size_t>(BlockOf(block).size);
  instrument_->FillRandom(42);
  const Bytes first = instrument_->Read(at, size);
  instrument_->FillZero();
  instrument_->FillRandom(42);
  EXPECT_EQ(instrument_->Read(at, size), first);
  EXPECT_TRUE(AllSevenBit(first));
  instrument_->FillRandom(43);
  EXPECT_NE(instrument_->Read(at, size), first);
}

// The directory name holds the process id and the test name, so parallel runs and tests never
// share files. TearDown removes the directory.
class VirtualInstrumentFileTest : public VirtualInstrumentTest {
 protected:
  void SetUp() override {
    VirtualInstrumentTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("brenmar-vi-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file, byte for byte, with no text translation.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_;
};

// Each dump must succeed and have the image's exact length. A second instrument with its own
// scheduler loads the file, a probe block must match, and dumping again must give identical bytes.
TEST_F(VirtualInstrumentFileTest, UserDataAndBufferRoundTripThroughFiles) {
  const struct {
    const char* what;
    BlockRef probe;
    std::size_t length;
    // A pointer to the dump member lets one loop exercise both dump kinds.
    std::string (VirtualInstrument::*dump)(const std::filesystem::path&) const;
  } cases[] = {
      {"user", {Area::UserRhythm, 3, kBlockRepeat16, 87}, kUserImageSize, &VirtualInstrument::DumpUserData},
      {"buffer", {Area::Patch, 31, kBlockRepeat32, 3}, kBuffImageSize, &VirtualInstrument::DumpBuffer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir_ / (std::string(c.what) + ".dat");
    instrument_->FillRandom(7);
    // An empty string means success; any failure comes back as message text.
    ASSERT_EQ(((*instrument_).*c.dump)(path), "");
    const Bytes written = FileBytes(path);
    ASSERT_EQ(written.size(), c.length);

    ManualScheduler otherClock;
    VirtualInstrument other(otherClock, {});
    ASSERT_EQ(other.FillFromFile(path), "");
    const Address at = ParamAddress(c.probe, 0);
    const auto size = static_cast<std::size_t>(BlockOf(c.probe).size);
    EXPECT_EQ(other.Read(at, size), instrument_->Read(at, size));
    const auto again = dir_ / (std::string(c.what) + "-again.dat");
    ASSERT_EQ((other.*c.dump)(again), "");
    EXPECT_EQ(FileBytes(again), written);
  }
}

// A file whose length matches no image is refused with a message and leaves memory as it was. A
// missing file is refused too.
TEST_F(VirtualInstrumentFileTest, FileOfUnknownLengthIsRefusedAndChangesNothing) {
  const auto path = dir_ / "short.dat";
  std::ofstream(path, std::ios::binary) << "not a data file";
  instrument_->FillRandom(9);
  const Bytes before = instrument_->Read(kSystemCommon, 8);
  EXPECT_NE(instrument_->FillFromFile(path), "");
  EXPECT_EQ(instrument_->Read(kSystemCommon, 8), before);
  EXPECT_NE(instrument_->FillFromFile(dir_ / "missing.dat"), "");
}

}  // namespace
}  // namespace brenmar

namespace brenmar {
namespace {

TEST(VirtualInstrumentFill, FactoryMemoryLooksLikeAFreshInstrument) {
  ManualScheduler scheduler;
  VirtualInstrument instrument(scheduler, {});
  // Filling with random data first shows that the factory fill overwrites what was there.
  instrument.FillRandom(3);
  ASSERT_EQ(instrument.Fill("factory"), "");
  const Bytes common = instrument.Read({0x00, 0x00, 0x00, 0x00}, 30);
  // The master tune is the four bytes after byte 0, decoded with the System four-digit encoding.
  EXPECT_EQ(MasterTuneText(DecodeValue(ValueEncoding::SystemFourDigit, ByteView(common).subspan(1, 4))), "440.0 Hz");
  EXPECT_EQ(common[5], 64);   // no key shift
  EXPECT_EQ(common[6], 127);  // full level
  EXPECT_EQ(DecodeValue(ValueEncoding::TwoDigit, ByteView(common).subspan(22, 2)), 120);
  EXPECT_EQ(instrument.Read({0x00, 0x00, 0x02, 0x02}, 1), Bytes{15});  // EQ 1 low gain 0 dB
  EXPECT_EQ(instrument.Read({0x00, 0x00, 0x2F, 0x0B}, 1), Bytes{64});  // part 32, B: centred
  // Names are 12 bytes, padded with spaces.
  EXPECT_EQ(DecodeName(instrument.Read(ParamAddress({Area::UserPatch, 127, kBlockCommon, 0}, 0), 12)), "INIT PATCH  ");
  EXPECT_EQ(DecodeName(instrument.Read(ParamAddress({Area::Rhythm, 5, kBlockCommon, 0}, 0), 12)), "INIT RHYTHM ");
  // A playable start: every patch with tone 1 on over the whole keyboard and its tones at full
  // level, every performance with 16 parts on channels 1..16 and a drum kit on 10.
  const BlockRef tmt{Area::UserPatch, 3, kBlockRepeat16, 0};
  EXPECT_EQ(instrument.Read(ParamAddress(tmt, 5), 9), (Bytes{1, 0, 127, 1, 1, 1, 127, 1, 1}));
  EXPECT_EQ(instrument.Read(ParamAddress(tmt, 14), 1), Bytes{0});
  EXPECT_EQ(instrument.Read(ParamAddress({Area::UserPatch, 3, kBlockRepeat32, 2}, 0), 2), (Bytes{127, 64}));
  EXPECT_EQ(instrument.Read(ParamAddress({Area::Performance, 0, kBlockRepeat32, 9}, 0), 7),
            (Bytes{9, 1, 1, 1, 86, 64, 0}));
  EXPECT_EQ(instrument.Read(ParamAddress({Area::UserPerformance, 63, kBlockRepeat32, 20}, 0), 2), (Bytes{4, 0}));
  // Rhythm sets and their tones are initialised too: full level, 120 BPM, a tone on C4.
  const Bytes rhythm = instrument.Read(ParamAddress({Area::Rhythm, 5, kBlockCommon, 0}, 0), 18);
  EXPECT_EQ(rhythm[12], 127);
  EXPECT_EQ(DecodeValue(ValueEncoding::TwoDigit, ByteView(rhythm).subspan(14, 2)), 120);
  const Bytes tone = instrument.Read(ParamAddress({Area::Rhythm, 5, kBlockRepeat16, 2}, 0), 193);
  EXPECT_EQ(DecodeName(ByteView(tone).first(12)), "INIT TONE   ");
  EXPECT_EQ(tone[14], 127);
  EXPECT_EQ(tone[15], 60);
  // The performance's effects are through and off, their controls centred.
  const Bytes mfx = instrument.Read(ParamAddress({Area::Performance, 0, kBlockMfx, 0}, 0), 145);
  EXPECT_EQ(Bytes(mfx.begin(), mfx.begin() + 7), (Bytes{0, 127, 0, 0, 0, 0, 64}));
  EXPECT_EQ(Bytes(mfx.begin() + 17, mfx.begin() + 21), (Bytes{8, 0, 0, 0}));
}

// The built-in instrument's first memory read through the editor's parameter catalogue: every
// value of every System, performance, patch and rhythm block lies in the range the editor
// shows, and every name is printable. A value outside would show as nothing in a window and
// be clamped by the first slider that touched it.
TEST(VirtualInstrumentFill, EveryParameterOfTheFactoryMemoryIsInItsRange) {
  ManualScheduler scheduler;
  VirtualInstrument instrument(scheduler, {});
  // The random fill first means any byte the factory fill leaves alone holds a random value rather
  // than zero, so missed bytes are likely to fall out of range.
  instrument.FillRandom(7);
  instrument.FillFactory();
  std::vector<std::string> outside;
  std::size_t checked = 0;
  for (const ParamGroup group : kAllParamGroups) {
    const GroupInfo& info = GroupOf(group);
    for (const AreaDef& area : AllAreas()) {
      // Only areas whose layout matches the group's layout hold blocks of that group.
      if (area.layout != info.layout) continue;
      for (int slot = 0; slot < area.slotCount; ++slot) {
        for (int instance = 0; instance < info.instances; ++instance) {
          const BlockRef ref{area.area, slot, info.blockCode, instance};
          const Bytes block = instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(info.size));
          // A full-length read shows every block the catalogue expects is held.
          ASSERT_EQ(block.size(), static_cast<std::size_t>(info.size)) << DescribeBlock(ref);
          for (const ParamDef& def : Catalogue(group)) {
            const ByteView bytes = ByteView(block).subspan(static_cast<std::size_t>(def.index),
                                                           static_cast<std::size_t>(def.width));
            ++checked;
            // Names are not range-checked; each byte must instead be printable ASCII, 32 to 126.
            if (def.IsName()) {
              if (std::any_of(bytes.begin(), bytes.end(), [](Byte c) { return c < 32 || c > 126; })) {
                outside.push_back(DescribeBlock(ref) + " name");
              }
              continue;
            }
            const int value = DecodeValue(def.encoding, bytes);
            // The bounds are inclusive, so a value equal to min or max passes.
            if (value < def.min || value > def.max) {
              outside.push_back(DescribeBlock(ref) + " " + std::to_string(def.index) + " \"" + def.label +
                                "\" = " + std::to_string(value));
            }
          }
        }
      }
    }
  }
  // Counts parameters rather than blocks; the lower bound catches loops that silently visit
  // nothing.
  EXPECT_GT(checked, 700'000u);  // every block of every area
  // Reports how many values failed and the first two, so one run shows where a fault lies.
  EXPECT_TRUE(outside.empty()) << outside.size() << " outside, the first: "
                               << (outside.empty() ? std::string() : outside.front()) << "; "
                               << (outside.size() > 1 ? outside[1] : std::string());
}

TEST(VirtualInstrumentFill, FillTakesTheProgramsOptionWords) {
  ManualScheduler scheduler;
  VirtualInstrument a(scheduler, {}), b(scheduler, {});
  // "random:9" must give the same memory as FillRandom(9).
  EXPECT_EQ(a.Fill("random:9"), "");
  b.FillRandom(9);
  const Address patch = ParamAddress({Area::UserPatch, 9, kBlockCommon, 0}, 0);
  EXPECT_EQ(a.Read(patch, 79), b.Read(patch, 79));
  EXPECT_EQ(a.Fill("zero"), "");
  EXPECT_EQ(a.Read(patch, 79), Bytes(79, 0));
  // A seed that is not a number is refused, and the message mentions decimal. A path to a missing
  // file is refused too.
  EXPECT_NE(a.Fill("random:x").find("decimal"), std::string::npos);
  EXPECT_NE(a.Fill("/no/such/file.xv5"), "");
}

}  // namespace
}  // namespace brenmar

namespace brenmar {
namespace {

// What the instrument's chart says, checked at its corners: numbering from one, as the panel
// does, and the carry into A2 that rhythm tones 57 and on need.
TEST(InstrumentMemoryMap, BlocksLieWhereTheChartPutsThem) {
  // Each case needs a held block that starts exactly at the address and has exactly that size. One
  // byte more must match no block, and the description must read the name, the spaced hex address
  // and the size.
  const struct {
    Address start;
    std::size_t size;
    const char* name;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, 30, "system common"},
      {{0x00, 0x00, 0x02, 0x00}, 33, "system EQ"},
      {{0x00, 0x00, 0x2F, 0x00}, 12, "system part scale tune 32"},
      {{0x10, 0x00, 0x06, 0x00}, 83, "temporary performance reverb"},
      {{0x10, 0x00, 0x1F, 0x00}, 12, "temporary performance MIDI 16"},
      {{0x10, 0x00, 0x3F, 0x00}, 33, "temporary performance part 32"},
      {{0x11, 0x00, 0x00, 0x00}, 79, "part 1 patch common"},
      {{0x12, 0x30, 0x00, 0x00}, 18, "part 6 rhythm set common"},
      {{0x18, 0x60, 0x26, 0x00}, 137, "part 32 patch tone 4"},
      {{0x18, 0x70, 0x10, 0x00}, 193, "part 32 rhythm set tone 1"},
      {{0x1F, 0x00, 0x10, 0x00}, 41, "Patch-mode patch tone mix table"},
      {{0x1F, 0x00, 0x30, 0x60}, 12, "Patch-mode patch S-Key 4"},
      {{0x1F, 0x00, 0x31, 0x00}, 12, "Patch-mode patch S-Key 5"},
      {{0x1F, 0x00, 0x45, 0x60}, 12, "Patch-mode patch S-Key 88"},
      {{0x1F, 0x11, 0x3E, 0x00}, 193, "Rhythm-mode rhythm set tone 88"},
      {{0x20, 0x3F, 0x20, 0x00}, 33, "user performance 64 part 1"},
      {{0x30, 0x7F, 0x02, 0x00}, 145, "user patch 128 MFX"},
      {{0x40, 0x00, 0x7E, 0x00}, 193, "user rhythm set 1 tone 56"},
      {{0x40, 0x01, 0x00, 0x00}, 193, "user rhythm set 1 tone 57"},
      {{0x40, 0x30, 0x04, 0x00}, 52, "user rhythm set 4 chorus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldBlock* block = BlockHolding(c.start, c.size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->start, LinearAddress(c.start));
    EXPECT_EQ(block->size, c.size);
    // A range one byte longer must not be held, so the block ends exactly where the chart says.
    EXPECT_EQ(BlockHolding(c.start, c.size + 1), nullptr);
    EXPECT_EQ(DescribeHeldBlock(*block), std::string(c.name) + " (" + FormatHexSpaced(c.start) + ", " +
                                             std::to_string(c.size) + " bytes)");
  }
}

// For example, System common is 30 bytes, so its first gap begins at offset 0x1E. A 193-byte
// rhythm tone at 3F 11 3E 00 runs through 3E 7F, then 65 more bytes to 3F 40, so 3F 41 is the
// first address not held.
TEST(InstrumentMemoryMap, GapsAndMissingAreasAreNotHeld) {
  const struct {
    const char* what;
    Address address;
  } cases[] = {
      {"after System common", {0x00, 0x00, 0x00, 0x1E}},
      {"after performance part 32", {0x10, 0x00, 0x40, 0x00}},
      {"after rhythm tone 56, before the carry", {0x40, 0x00, 0x7F, 0x41}},
      {"after rhythm tone 88", {0x1F, 0x11, 0x3F, 0x41}},
      {"between two S-Keys", {0x30, 0x00, 0x30, 0x0C}},
      {"a ninth temporary A1", {0x19, 0x00, 0x00, 0x00}},
      {"between a part's patch and rhythm set", {0x11, 0x02, 0x00, 0x00}},
      {"user performance 65", {0x20, 0x40, 0x00, 0x00}},
      {"user rhythm set 5", {0x40, 0x40, 0x00, 0x00}},
      {"an address byte above 7F", {0x00, 0x00, 0x00, 0x80}},
  };
  for (const auto& c : cases) EXPECT_EQ(BlockHolding(c.address, 1), nullptr) << c.what;
  // The byte before each gap is still held, so the gaps are where the blocks end.
  EXPECT_NE(BlockHolding({0x00, 0x00, 0x00, 0x1D}, 1), nullptr);
  EXPECT_NE(BlockHolding({0x40, 0x00, 0x7F, 0x40}, 1), nullptr);
  EXPECT_NE(BlockHolding({0x1F, 0x11, 0x3F, 0x40}, 1), nullptr);
  // An empty range is held by no block.
  EXPECT_EQ(BlockHolding({0x00, 0x00, 0x00, 0x00}, 0), nullptr) << "an empty range";
}

// The instrument's chart and the editor's address map are written apart; they must describe
// the same memory, block for block.
TEST(InstrumentMemoryMap, AgreesWithTheEditorsAddressMap) {
  // For every block the editor's address map defines, a held block must start at the same address
  // with the same size. Holds must agree, and no held block may match two editor blocks. Equal
  // block and byte totals then rule out held blocks the editor does not know.
  ManualScheduler scheduler;
  VirtualInstrument instrument(scheduler, {});
  std::set<const HeldBlock*> matched;
  std::size_t editorBlocks = 0;
  std::size_t editorBytes = 0;
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int index = 0; index < def.count; ++index) {
          const BlockRef ref{area.area, slot, def.code, index};
          const Address start = ParamAddress(ref, 0);
          const auto size = static_cast<std::size_t>(BlockOf(ref).size);
          ++editorBlocks;
          editorBytes += size;
          const HeldBlock* block = BlockHolding(start, size);
          ASSERT_NE(block, nullptr) << area.name << " " << slot << " " << def.name << " " << index << " at "
                                    << FormatHexSpaced(start);
          ASSERT_EQ(block->start, LinearAddress(start)) << DescribeHeldBlock(*block);
          ASSERT_TRUE(instrument.Holds(start, size)) << DescribeHeldBlock(*block);
          ASSERT_FALSE(instrument.Holds(start, size + 1)) << DescribeHeldBlock(*block);
          // A failed insert means an earlier editor block already matched this held block.
          ASSERT_TRUE(matched.insert(block).second) << "two editor blocks at " << DescribeHeldBlock(*block);
        }
      }
    }
  }
  std::size_t heldBytes = 0;
  for (const HeldBlock& block : HeldBlocks()) heldBytes += block.size;
  EXPECT_EQ(HeldBlocks().size(), editorBlocks);
  EXPECT_EQ(matched.size(), editorBlocks);
  // Equal byte totals, together with the one-to-one match, show that every held byte belongs to an
  // editor block.
  EXPECT_EQ(heldBytes, editorBytes);
}

}  // namespace
}  // namespace brenmar
