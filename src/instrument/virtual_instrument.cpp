#include "instrument/virtual_instrument.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <random>

#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"
#include "core/memory/block_decoder.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

// One byte on a MIDI cable is ten bits at 31,250 baud.
constexpr Micros kWireByteTime{320};

// Every block instance the editor's data files hold, with its place in the editor's image.
// Only the conversion between files and addresses uses it; what the instrument holds is its own
// chart's business, so a file block the chart does not know is refused, not quietly stored.
template <typename Visit>
void ForEachFileBlock(Visit visit) {
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int index = 0; index < def.count; ++index) visit(BlockRef{area.area, slot, def.code, index}, def);
      }
    }
  }
}

}  // namespace

VirtualInstrument::VirtualInstrument(Scheduler& scheduler, Options options)
    : scheduler_(scheduler), options_(options) {
  const auto& blocks = HeldBlocks();
  storageOffsets_.reserve(blocks.size());
  std::size_t total = 0;
  for (const HeldBlock& block : blocks) {
    storageOffsets_.push_back(total);
    total += block.size;
  }
  memory_.assign(total, 0);
}

VirtualInstrument::~VirtualInstrument() { *alive_ = false; }

std::size_t VirtualInstrument::StorageOffset(const HeldBlock& block) const {
  return storageOffsets_[static_cast<std::size_t>(&block - HeldBlocks().data())];
}

bool VirtualInstrument::Holds(const Address& start, std::size_t size) const {
  return BlockHolding(start, size) != nullptr;
}

Bytes VirtualInstrument::Read(const Address& start, std::size_t size) const {
  const HeldBlock* block = BlockHolding(start, size);
  if (!block) return {};
  const std::size_t at = StorageOffset(*block) + (LinearAddress(start) - block->start);
  const auto first = memory_.begin() + static_cast<std::ptrdiff_t>(at);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(size));
}

std::size_t VirtualInstrument::Write(const Address& start, ByteView bytes) {
  const HeldBlock* block = BlockHolding(start, bytes.size());
  if (!block) return 0;
  const std::size_t at = StorageOffset(*block) + (LinearAddress(start) - block->start);
  for (std::size_t i = 0; i < bytes.size(); ++i) memory_[at + i] = static_cast<Byte>(bytes[i] & 0x7F);
  return bytes.size();
}

void VirtualInstrument::PanelEdit(const Address& start, ByteView bytes) {
  if (Write(start, bytes) == 0) return;
  if (auto frame = BuildDT1(options_.deviceId, start, bytes)) Emit(std::move(*frame));
}

void VirtualInstrument::Emit(Bytes frame) {
  Micros due = options_.replyLatency;
  if (options_.wireSpeed) {
    const Micros start = std::max(scheduler_.Now() + options_.replyLatency, wireFreeAt_);
    wireFreeAt_ = start + kWireByteTime * static_cast<long>(frame.size());
    due = wireFreeAt_ - scheduler_.Now();
  }
  ++counters_.framesSent;
  std::weak_ptr<bool> alive = alive_;
  scheduler_.CallAfter(due, [this, alive, frame = std::move(frame)] {
    if (alive.expired() || !*alive.lock()) return;
    if (output_) output_(frame);
  });
}

bool VirtualInstrument::Lost(std::size_t number, std::size_t everyNth, const std::set<std::size_t>& listed) {
  return (everyNth > 0 && number % everyNth == 0) || listed.count(number) > 0;
}

void VirtualInstrument::Receive(ByteView message) {
  if (message.empty()) return;
  if (message[0] == kSysExStart) {
    HandleSysEx(message);
    return;
  }
  ++counters_.channelMessages;
  channelMessages_.emplace_back(message.begin(), message.end());
}

void VirtualInstrument::HandleSysEx(ByteView frame) {
  // Universal non-real-time identity request: F0 7E dev 06 01 F7, for us or for all.
  if (frame.size() == 6 && frame[1] == 0x7E && frame[3] == 0x06 && frame[4] == 0x01 && frame[5] == kSysExEnd &&
      (frame[2] == 0x7F || frame[2] == options_.deviceId)) {
    ++counters_.identityRequests;
    Bytes reply{0xF0, 0x7E, options_.deviceId, 0x06, 0x02, 0x41, 0x10, 0x01, 0x00, 0x00};
    reply.insert(reply.end(), options_.version.begin(), options_.version.end());
    reply.push_back(kSysExEnd);
    Emit(std::move(reply));
    return;
  }
  if (!options_.receiveExclusive) return;
  const auto parsed = ParseRolandFrame(frame);
  if (!parsed || (parsed->deviceId != options_.deviceId && parsed->deviceId != 0x7F)) return;
  if (!parsed->checksumOk) {
    ++counters_.badChecksums;
    return;
  }
  if (parsed->command == kCommandDT1) {
    ++dataSetsIn_;
    if (Lost(dataSetsIn_, options_.loseEveryNthDataSet, lostDataSets_)) {
      ++counters_.dataSetsLost;
      return;
    }
    // A data set that strays out of its block is refused whole rather than stored in part.
    if (Write(parsed->address, parsed->body) > 0) {
      ++counters_.dataSets;
    } else {
      ++counters_.refusedDataSets;
    }
  } else if (parsed->command == kCommandRQ1 && parsed->body.size() == 4) {
    const auto& s = parsed->body;
    const std::size_t size = (std::size_t{s[0]} << 21) | (std::size_t{s[1]} << 14) | (std::size_t{s[2]} << 7) | s[3];
    if (!Holds(parsed->address, size)) {
      ++counters_.unansweredRequests;  // the real instrument stays silent too
      return;
    }
    ++counters_.requests;
    if (Lost(++repliesMade_, options_.loseEveryNthReply, lostReplies_)) {
      ++counters_.repliesLost;
      return;
    }
    if (auto reply = BuildDT1(options_.deviceId, parsed->address, Read(parsed->address, size))) Emit(std::move(*reply));
  }
}

void VirtualInstrument::FillZero() { std::fill(memory_.begin(), memory_.end(), Byte{0}); }

void VirtualInstrument::FillFactory() {
  FillZero();
  const auto set = [this](const Address& at, std::initializer_list<Byte> bytes) { Write(at, Bytes(bytes)); };
  // System common
  set({0x00, 0x00, 0x00, 0x01}, {0x00, 0x04, 0x00, 0x00});          // master tune 1024: 440.0 Hz
  set({0x00, 0x00, 0x00, 0x05}, {64, 127, 1, 0, 0, 1, 1, 1});        // key shift 0, level, scale tune on, effects on
  set({0x00, 0x00, 0x00, 0x0D}, {15, 85, 64, 0, 0, 87, 64, 0, 0});  // control channel, PR-A 001 selections
  set({0x00, 0x00, 0x00, 0x16}, {120 / 16, 120 % 16});               // tempo 120
  set({0x00, 0x00, 0x00, 0x1C}, {1, 1});                             // receive program change and bank select
  // EQ: every band at 0 dB
  for (Byte band = 0; band < 8; ++band) set({0x00, 0x00, 0x02, static_cast<Byte>(4 * band + 1)}, {0, 15, 0, 15});
  // Scale tunes, centred
  for (Byte part = 0; part < 32; ++part) Write({0x00, 0x00, static_cast<Byte>(0x10 + part), 0x00}, Bytes(12, 64));
  // Performances: 16 parts playing on channels 1..16 (a drum kit on 10), 16 more waiting on the
  // same channels with their receive switch off; every MIDI message kind received.
  static constexpr Byte kPrograms[16][3] = {
      {87, 64, 0},  {87, 64, 17}, {87, 65, 4},  {87, 64, 40}, {87, 66, 9},  {87, 65, 60}, {87, 67, 2},  {87, 64, 90},
      {87, 68, 12}, {86, 64, 0},  {87, 66, 33}, {87, 69, 5},  {87, 67, 70}, {87, 70, 1},  {87, 68, 100}, {87, 65, 20}};
  const auto fillPerformance = [&](Byte a1, Byte a2) {
    set({a1, a2, 0x00, 0x0D}, {16});  // MFX control channel off
    for (Byte channel = 0; channel < 16; ++channel) {
      Write({a1, a2, static_cast<Byte>(0x10 + channel), 0}, Bytes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1});
    }
    for (int part = 0; part < 32; ++part) {
      const Byte* program = kPrograms[part % 16];
      const Bytes block = {static_cast<Byte>(part % 16), static_cast<Byte>(part < 16 ? 1 : 0), 1, 1,
                           program[0], program[1], program[2], 100, 64, 64, 64, 2, 2, 25, 2, 8, 0,
                           64, 64, 64, 64, 64, 64, 0, 127, 0, 0, 0, 127, 0, 40, 13, 0};
      Write({a1, a2, static_cast<Byte>(0x20 + part), 0}, block);
    }
  };
  fillPerformance(0x10, 0x00);
  for (Byte u = 0; u < 64; ++u) fillPerformance(0x20, u);
  for (const MemoryArea& area : MemoryAreas()) {
    const char* name = nullptr;
    switch (area.kind) {
      case MemoryAreaKind::System: continue;
      case MemoryAreaKind::Performance: name = "INIT PERFORM"; break;
      case MemoryAreaKind::Patch: name = "INIT PATCH"; break;
      case MemoryAreaKind::RhythmSet: name = "INIT RHYTHM"; break;
    }
    const auto encoded = EncodeName(name);
    Write(area.start, Bytes(encoded.begin(), encoded.end()));
    if (area.kind == MemoryAreaKind::Patch) FillInitPatch(area.start);
  }
}

// An initialised patch: tone 1 on over the whole keyboard, centred tunings and pans, the
// filter open, a plain organ-like amplitude envelope.
void VirtualInstrument::FillInitPatch(const Address& start) {
  const auto at = [&start](int block, int offset) {
    // Blocks are addressed by A3 (block) and A4 (offset) below the area's A1 A2.
    return Address{start[0], start[1], static_cast<Byte>(block), static_cast<Byte>(offset)};
  };
  Write(at(0x00, 14), Bytes{127, 64, 0, 64, 64, 64, 0, 0, 1});        // level, pan, priority, tunings, mono/poly
  Write(at(0x00, 31), Bytes{120 / 16, 120 % 16, 0, 64, 64, 64, 64, 64});  // tempo, offsets
  Write(at(0x00, 41), Bytes{2, 2});                                    // bend range
  for (int t = 0; t < 4; ++t) {
    const int base = 5 + 9 * t;
    Write(at(0x10, base), Bytes{static_cast<Byte>(t == 0 ? 1 : 0), 0, 127, 0, 0, 1, 127, 0, 0});
    const int tone = 0x20 + 2 * t;
    Write(at(tone, 0), Bytes{127, 64, 64, 0, 64, 64, 0, 64});          // level, tunings, pans
    Write(at(tone, 57), Bytes{74, 64, 64, 64, 64, 64, 0, 0, 0, 0, 64, 64, 64, 64, 64});  // pitch envelope
    Write(at(tone, 72), Bytes{1, 127, 64, 1, 64, 0, 64, 64, 1, 64, 64, 64, 64});       // filter
    Write(at(tone, 85), Bytes{0, 40, 60, 40, 0, 127, 100, 80, 0});     // filter envelope
    Write(at(tone, 94), Bytes{64, 64, 0, 1, 64, 64, 64, 64});          // bias, velocity
    Write(at(tone, 102), Bytes{0, 30, 60, 40, 127, 110, 100});         // amplitude envelope
  }
}

std::string VirtualInstrument::Fill(const std::string& how) {
  if (how == "zero") {
    FillZero();
    return {};
  }
  if (how == "factory") {
    FillFactory();
    return {};
  }
  if (how == "random" || how.starts_with("random:")) {
    std::uint32_t seed = 1;
    if (how.size() > 7) {
      const std::string_view text = std::string_view(how).substr(7);
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      if (ec != std::errc() || end != text.data() + text.size()) return "the seed in " + how + " must be a decimal number";
    }
    FillRandom(seed);
    return {};
  }
  return FillFromFile(how);
}

void VirtualInstrument::FillRandom(std::uint32_t seed) {
  std::mt19937 random(seed);
  for (Byte& b : memory_) b = static_cast<Byte>(random() & 0x7F);
}

std::string VirtualInstrument::FillFromFile(const std::filesystem::path& path) {
  MemoryImages images;
  images.BuffImage.assign(kBuffImageSize, 0);
  images.UserImage.assign(kUserImageSize, 0);
  EditContext context;
  context.EditMode = Mode::Patch;
  const ReadResult read = ReadWholeFile(path, kBuffImageSize);
  if (!read.bytes) return path.string() + ": " + read.error;
  const FileKind* kind = FileKindByLength(read.bytes->size());
  if (kind && kind->id == FileKindId::SingleRhythm) context.EditMode = Mode::Rhythm;
  const LoadResult load = ApplyDataFile(*read.bytes, images, context);
  if (!load.loaded) return path.string() + ": " + load.error;
  const auto slice = SliceFor(*load.kind, context);
  std::vector<std::pair<Address, Bytes>> writes;
  std::string refused;
  ForEachFileBlock([&](const BlockRef& ref, const BlockDef& def) {
    if (ImageFor(ref.area) != slice->image) return;
    const std::size_t at = ImageOffset(ref, 0);
    if (at < slice->offset || at + static_cast<std::size_t>(def.size) > slice->offset + slice->length) return;
    Bytes bytes = GetBlock(images, ref);
    const Address address = ParamAddress(ref, 0);
    if (!Holds(address, bytes.size()) && refused.empty()) {
      refused = DescribeBlock(ref) + " at " + FormatHexSpaced(address) + " is not a block of the instrument's memory";
    }
    writes.emplace_back(address, std::move(bytes));
  });
  if (!refused.empty()) return path.string() + ": " + refused;
  for (const auto& [address, bytes] : writes) Write(address, bytes);
  return {};
}

namespace {

std::string DumpImage(const VirtualInstrument& instrument, ImageKind kind, const std::filesystem::path& path) {
  MemoryImages images;
  std::string missing;
  ForEachFileBlock([&](const BlockRef& ref, const BlockDef& def) {
    if (ImageFor(ref.area) != kind || !missing.empty()) return;
    const Address address = ParamAddress(ref, 0);
    const auto size = static_cast<std::size_t>(def.size);
    if (!instrument.Holds(address, size)) {
      missing = DescribeBlock(ref) + " at " + FormatHexSpaced(address) + " is not a block of the instrument's memory";
      return;
    }
    PutBlockBytes(images, ref, 0, instrument.Read(address, size));
  });
  if (!missing.empty()) return missing;
  return WriteFileAtomically(path, images.Of(kind));
}

}  // namespace

std::string VirtualInstrument::DumpUserData(const std::filesystem::path& path) const {
  return DumpImage(*this, ImageKind::User, path);
}

std::string VirtualInstrument::DumpBuffer(const std::filesystem::path& path) const {
  return DumpImage(*this, ImageKind::Buff, path);
}

}  // namespace brenmar
