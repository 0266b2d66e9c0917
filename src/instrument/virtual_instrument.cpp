#include "instrument/virtual_instrument.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <random>

#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

constexpr std::uint32_t kPageBits = 14;
constexpr std::uint32_t kPageSize = 1u << kPageBits;
// One byte on a MIDI cable is ten bits at 31,250 baud.
constexpr Micros kWireByteTime{320};

// Every block instance of every area, with its place in the editor's image: the instrument
// holds exactly these bytes, and data files map onto them.
template <typename Visit>
void ForEachBlock(Visit visit) {
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int index = 0; index < def.count; ++index) visit(BlockRef{area.area, slot, def.code, index}, def);
      }
    }
  }
}

}  // namespace

std::uint32_t LinearAddress(const Address& a) {
  return (std::uint32_t{a[0]} << 21) | (std::uint32_t{a[1]} << 14) | (std::uint32_t{a[2]} << 7) | a[3];
}

Address AddressFromLinear(std::uint32_t linear) {
  return {static_cast<Byte>((linear >> 21) & 0x7F), static_cast<Byte>((linear >> 14) & 0x7F),
          static_cast<Byte>((linear >> 7) & 0x7F), static_cast<Byte>(linear & 0x7F)};
}

VirtualInstrument::VirtualInstrument(Scheduler& scheduler, Options options)
    : scheduler_(scheduler), options_(options) {
  BuildMemoryMap();
}

VirtualInstrument::~VirtualInstrument() { *alive_ = false; }

void VirtualInstrument::BuildMemoryMap() {
  ForEachBlock([&](const BlockRef& ref, const BlockDef& def) {
    const std::uint32_t start = LinearAddress(ParamAddress(ref, 0));
    blocks_.push_back({start, static_cast<std::uint32_t>(def.size)});
    pages_.try_emplace(start >> kPageBits, Bytes(kPageSize, 0));
  });
  std::sort(blocks_.begin(), blocks_.end(), [](const Block& a, const Block& b) { return a.start < b.start; });
}

const VirtualInstrument::Block* VirtualInstrument::FindBlock(std::uint32_t linear) const {
  auto it = std::upper_bound(blocks_.begin(), blocks_.end(), linear,
                             [](std::uint32_t value, const Block& block) { return value < block.start; });
  if (it == blocks_.begin()) return nullptr;
  --it;
  return linear < it->start + it->size ? &*it : nullptr;
}

bool VirtualInstrument::Holds(const Address& start, std::size_t size) const {
  if (size == 0 || !AllSevenBit(start)) return false;
  const std::uint32_t linear = LinearAddress(start);
  const Block* block = FindBlock(linear);
  return block && linear + size <= block->start + block->size;
}

Bytes VirtualInstrument::Read(const Address& start, std::size_t size) const {
  if (!Holds(start, size)) return {};
  const std::uint32_t linear = LinearAddress(start);
  const Bytes& page = pages_.at(linear >> kPageBits);
  const auto first = page.begin() + (linear & (kPageSize - 1));
  return Bytes(first, first + static_cast<std::ptrdiff_t>(size));
}

std::size_t VirtualInstrument::Write(const Address& start, ByteView bytes) {
  std::size_t stored = 0;
  const std::uint32_t linear = LinearAddress(start);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint32_t at = linear + static_cast<std::uint32_t>(i);
    if (!FindBlock(at)) continue;
    pages_.at(at >> kPageBits)[at & (kPageSize - 1)] = static_cast<Byte>(bytes[i] & 0x7F);
    ++stored;
  }
  return stored;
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
    if (Write(parsed->address, parsed->body) > 0) ++counters_.dataSets;
  } else if (parsed->command == kCommandRQ1 && parsed->body.size() == 4) {
    const auto& s = parsed->body;
    const std::size_t size = (std::size_t{s[0]} << 21) | (std::size_t{s[1]} << 14) | (std::size_t{s[2]} << 7) | s[3];
    if (!Holds(parsed->address, size)) {
      ++counters_.unansweredRequests;  // the real instrument stays silent too
      return;
    }
    ++counters_.requests;
    if (auto reply = BuildDT1(options_.deviceId, parsed->address, Read(parsed->address, size))) Emit(std::move(*reply));
  }
}

void VirtualInstrument::FillZero() {
  for (auto& [key, page] : pages_) std::fill(page.begin(), page.end(), Byte{0});
}

void VirtualInstrument::FillFactory() {
  FillZero();
  const auto set = [this](const BlockRef& ref, int offset, std::initializer_list<Byte> bytes) {
    Write(ParamAddress(ref, offset), Bytes(bytes));
  };
  const BlockRef common{Area::System, 0, kBlockCommon, 0};
  set(common, 1, {0x00, 0x04, 0x00, 0x00});  // master tune 1024: 440.0 Hz
  set(common, 5, {64, 127, 1, 0, 0, 1, 1, 1});  // key shift 0, level, scale tune on, effects on
  set(common, 13, {15, 85, 64, 0, 0, 87, 64, 0, 0});  // control channel, PR-A 001 selections
  set(common, 22, {120 / 16, 120 % 16});        // tempo 120
  set(common, 28, {1, 1});                      // receive program change and bank select
  const BlockRef eq{Area::System, 0, kBlockMfx, 0};
  for (int k = 0; k < 8; ++k) set(eq, 4 * k + 1, {0, 15, 0, 15});  // 0 dB
  for (int part = 0; part < 32; ++part) {
    const auto centre = Bytes(12, 64);
    Write(ParamAddress({Area::System, 0, kBlockRepeat16, part}, 0), centre);
  }
  const std::pair<Layout, const char*> kNames[] = {
      {Layout::Performance, "INIT PERFORM"}, {Layout::Patch, "INIT PATCH"}, {Layout::Rhythm, "INIT RHYTHM"}};
  for (const AreaDef& area : AllAreas()) {
    for (const auto& [layout, name] : kNames) {
      if (area.layout != layout) continue;
      const auto encoded = EncodeName(name);
      for (int slot = 0; slot < area.slotCount; ++slot) {
        Write(ParamAddress({area.area, slot, kBlockCommon, 0}, 0), Bytes(encoded.begin(), encoded.end()));
      }
    }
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
  for (const Block& block : blocks_) {
    Bytes& page = pages_.at(block.start >> kPageBits);
    for (std::uint32_t i = 0; i < block.size; ++i) page[(block.start + i) & (kPageSize - 1)] = static_cast<Byte>(random() & 0x7F);
  }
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
  ForEachBlock([&](const BlockRef& ref, const BlockDef& def) {
    if (ImageFor(ref.area) != slice->image) return;
    const std::size_t at = ImageOffset(ref, 0);
    if (at < slice->offset || at + static_cast<std::size_t>(def.size) > slice->offset + slice->length) return;
    Write(ParamAddress(ref, 0), GetBlock(images, ref));
  });
  return {};
}

namespace {

std::string DumpImage(const VirtualInstrument& instrument, ImageKind kind, const std::filesystem::path& path) {
  MemoryImages images;
  ForEachBlock([&](const BlockRef& ref, const BlockDef& def) {
    if (ImageFor(ref.area) != kind) return;
    PutBlockBytes(images, ref, 0, instrument.Read(ParamAddress(ref, 0), static_cast<std::size_t>(def.size)));
  });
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
