/*
 * Simulates the instrument on a scheduler. Its parameter memory is one flat byte array; SysEx data
 * sets and requests come in, and replies and panel edits go out after a modelled delay. Each held
 * block owns a fixed slice of memory_, found through storageOffsets_ by the block's position in
 * HeldBlocks. Writes that go through Store also act on selections: a program number written to the
 * System common or to a temporary performance part loads that program into the temporary, part or
 * mode areas. The program is either copied from user memory or rebuilt from initial contents. The
 * Fill and Dump methods convert between this memory and the editor's data files through the
 * editor's own block list.
 */
#include "instrument/virtual_instrument.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <random>

#include "core/banks/program_kinds.h"
#include "core/files/atomic_file.h"
#include "core/files/data_files.h"
#include "core/memory/address_map.h"
#include "core/memory/block_decoder.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "instrument/initial_memory.h"
#include "instrument/program_choice.h"

namespace brenmar {

namespace {

// One byte on a MIDI cable is ten bits at 31,250 baud.
constexpr Micros kWireByteTime{320};

// Where the selections stand: System common bytes, and a performance part's bytes. Each is
// three bytes, bank select MSB, LSB and program number.
constexpr std::uint32_t kSoundModeOffset = 0;
// The performance selection is System common bytes 14..16 and the patch selection bytes 18..20. A
// part's program is bytes 4..6 of its block.
constexpr std::uint32_t kPerformanceSelectOffset = 14;
constexpr std::uint32_t kPatchSelectOffset = 18;
constexpr std::uint32_t kPartProgramOffset = 4;
// Only a write of this third byte triggers a load. A data set that changes just the MSB and LSB
// leaves the programs as they are until a program number follows.
constexpr std::uint32_t kProgramNumberByte = 2;  // within the three
constexpr Byte kPerformanceMode = 0;
constexpr Byte kPatchMode = 1;

// Every block instance the editor's data files hold, with its place in the editor's image.
// Only the conversion between files and addresses uses it; what the instrument holds is its own
// chart's business, so a file block the chart does not know is refused, not quietly stored.
template <typename Visit>
void ForEachFileBlock(Visit visit) {
  // Visits every area, slot, block kind and instance the editor's layouts define, passing each one
  // as a BlockRef together with its definition.
  for (const AreaDef& area : AllAreas()) {
    for (int slot = 0; slot < area.slotCount; ++slot) {
      for (const BlockDef& def : LayoutBlocks(area.layout)) {
        for (int index = 0; index < def.count; ++index) visit(BlockRef{area.area, slot, def.code, index}, def);
      }
    }
  }
}

}  // namespace

// Lays the blocks end to end in address order, so the gaps between chart addresses take no
// storage. storageOffsets_[i] is where HeldBlocks()[i] begins, and memory starts all zero.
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

// Scheduled emissions hold only a weak reference to alive_ and check this flag, so a frame due
// after destruction is dropped.
VirtualInstrument::~VirtualInstrument() { *alive_ = false; }

std::size_t VirtualInstrument::StorageOffset(const HeldBlock& block) const {
  // Indexes by the block's position in the HeldBlocks vector, so `block` must be an element of
  // that vector, as the pointers from BlockHolding and BlocksOf are.
  return storageOffsets_[static_cast<std::size_t>(&block - HeldBlocks().data())];
}

bool VirtualInstrument::Holds(const Address& start, std::size_t size) const {
  return BlockHolding(start, size) != nullptr;
}

Bytes VirtualInstrument::Read(const Address& start, std::size_t size) const {
  const HeldBlock* block = BlockHolding(start, size);
  // A range that is not wholly inside one block, or that is empty, reads as empty.
  if (!block) return {};
  const std::size_t at = StorageOffset(*block) + (LinearAddress(start) - block->start);
  const auto first = memory_.begin() + static_cast<std::ptrdiff_t>(at);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(size));
}

std::size_t VirtualInstrument::Write(const Address& start, ByteView bytes) {
  const HeldBlock* block = BlockHolding(start, bytes.size());
  if (!block) return 0;
  const std::size_t at = StorageOffset(*block) + (LinearAddress(start) - block->start);
  // Each byte is masked to 7 bits. No selection is acted on here; Store adds that.
  for (std::size_t i = 0; i < bytes.size(); ++i) memory_[at + i] = static_cast<Byte>(bytes[i] & 0x7F);
  return bytes.size();
}

void VirtualInstrument::PanelEdit(const Address& start, ByteView bytes) {
  // Only a change the instrument accepted is echoed to the output as a DT1.
  if (!Store(start, bytes)) return;
  if (auto frame = BuildDT1(options_.deviceId, start, bytes)) Emit(std::move(*frame));
}

bool VirtualInstrument::SelectOnPanel(Byte msb, Byte lsb, Byte program) {
  const bool performance = msb == kPerformanceBankMsb;
  const bool named = performance ? ChoosePerformance(msb, lsb, program).has_value()
                                 : ChooseProgram(msb, lsb, program).has_value();
  // Bytes that name no program change nothing and send nothing.
  if (!named) return false;
  // The System's common block is its first.
  const HeldBlock* common = BlocksOf(*FindArea(MemoryAreaKind::System, MemoryAreaPlace::System)).front();
  const std::uint32_t offset = performance ? kPerformanceSelectOffset : kPatchSelectOffset;
  // Going through PanelEdit loads the selection via Store and SelectWritten, just as a received
  // data set would. It also sends the three bytes as a DT1 at the System common's start plus 14 or
  // 18.
  PanelEdit(AddressFromLinear(common->start + offset), Bytes{msb, lsb, program});
  return true;
}

bool VirtualInstrument::Store(const Address& start, ByteView bytes) {
  // Write returns 0 for both a refused range and an empty one, so neither reaches SelectWritten.
  if (Write(start, bytes) == 0) return false;
  SelectWritten(start, bytes.size());
  return true;
}

std::array<Byte, 3> VirtualInstrument::SelectionAt(std::uint32_t linear) const {
  const Bytes bytes = Read(AddressFromLinear(linear), 3);
  // at throws if the three bytes are not held. The offsets used here lie inside System common's 30
  // bytes and a part's 33.
  return {bytes.at(0), bytes.at(1), bytes.at(2)};
}

void VirtualInstrument::SelectWritten(const Address& start, std::size_t size) {
  const HeldBlock* block = BlockHolding(start, size);
  if (!block) return;
  const std::uint32_t first = LinearAddress(start) - block->start;
  // writes(o) holds when offset o of the block lies in the written range. A 3-byte write at offset
  // 16 covers 16..18, which sets the performance program byte and the patch MSB, so only the
  // performance loads.
  const auto writes = [&](std::uint32_t offset) { return offset >= first && offset - first < size; };
  const MemoryAreaPlace place = block->area->place;
  const std::string_view run = block->run->name;
  if (place == MemoryAreaPlace::System && run == "common") {
    const struct {
      SelectionSlot slot;
      std::uint32_t offset;
      Byte mode;
    } selections[] = {{SelectionSlot::Performance, kPerformanceSelectOffset, kPerformanceMode},
                      {SelectionSlot::Patch, kPatchSelectOffset, kPatchMode}};
    for (const auto& s : selections) {
      if (!writes(s.offset + kProgramNumberByte)) continue;
      const auto [msb, lsb, program] = SelectionAt(block->start + s.offset);
      // The sound mode follows the loaded selection unless the same write set byte 0 itself. It
      // uses Write, not Store, so changing the mode starts no further load. When one write covers
      // both program bytes, both load and patch mode, set last, wins.
      if (LoadSelection(s.slot, 0, msb, lsb, program) && !writes(kSoundModeOffset)) {
        Write(AddressFromLinear(block->start + kSoundModeOffset), Bytes{s.mode});
      }
    }
  } else if (place == MemoryAreaPlace::Temporary && run == "part" && writes(kPartProgramOffset + kProgramNumberByte)) {
    const auto [msb, lsb, program] = SelectionAt(block->start + kPartProgramOffset);
    LoadSelection(SelectionSlot::Part, static_cast<int>(block->index), msb, lsb, program);
  }
}

bool VirtualInstrument::LoadSelection(SelectionSlot slot, int part, Byte msb, Byte lsb, Byte program) {
  if (slot == SelectionSlot::Performance) {
    const auto choice = ChoosePerformance(msb, lsb, program);
    const MemoryArea* temporary = FindArea(MemoryAreaKind::Performance, MemoryAreaPlace::Temporary);
    if (!choice || !temporary) return false;
    // LoadArea copies bytes directly, bypassing SelectWritten, so the parts are walked here
    // instead. Each part block's selection loads into that part's patch or rhythm set. A part
    // whose bytes name nothing leaves its area as it was and does not fail the performance load.
    LoadArea(*temporary, choice->user, choice->name);
    // The performance's parts play their own programs: each loads as a part selection does.
    for (const HeldBlock* block : BlocksOf(*temporary)) {
      if (block->run->name != "part") continue;
      const auto [partMsb, partLsb, partProgram] = SelectionAt(block->start + kPartProgramOffset);
      LoadSelection(SelectionSlot::Part, static_cast<int>(block->index), partMsb, partLsb, partProgram);
    }
    return true;
  }
  const auto choice = ChooseProgram(msb, lsb, program);
  if (!choice) return false;
  // Patch-mode and Rhythm-mode selections arrive with part 0, the number the mode areas carry. The
  // choice's kind picks either the patch or the rhythm set at that place.
  const MemoryAreaPlace place = slot == SelectionSlot::Part ? MemoryAreaPlace::Part : MemoryAreaPlace::Mode;
  const MemoryArea* into = FindArea(choice->kind, place, part);
  if (!into) return false;
  LoadArea(*into, choice->user, choice->name);
  return true;
}

void VirtualInstrument::LoadArea(const MemoryArea& into, const MemoryArea* from, const std::string& name) {
  const std::vector<const HeldBlock*> targets = BlocksOf(into);
  // Both areas are of one kind and share a run table, so BlocksOf lists them alike: targets[i] and
  // sources[i] are the same block of the same run and have the same size.
  const std::vector<const HeldBlock*> sources = from ? BlocksOf(*from) : std::vector<const HeldBlock*>{};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const HeldBlock& target = *targets[i];
    const auto out = std::span<Byte>(memory_).subspan(StorageOffset(target), target.size);
    if (from) {
      const auto in = memory_.begin() + static_cast<std::ptrdiff_t>(StorageOffset(*sources[i]));
      std::copy_n(in, target.size, out.begin());
    } else {
      InitialBlock(target, out);
    }
  }
  if (from) return;
  // Every performance, patch and rhythm set begins with its name, in its first block.
  const auto text = EncodeName(name);
  Write(into.start, Bytes(text.begin(), text.end()));
}

void VirtualInstrument::Emit(Bytes frame) {
  // Without wireSpeed, each frame is due after replyLatency alone. With it, frames queue on one
  // cable: a frame starts once the latency has passed and the previous frame has finished, and it
  // is delivered when its last byte has gone. Example: two 100-byte frames sent together with
  // latency L are due at L + 32 ms and L + 64 ms.
  Micros due = options_.replyLatency;
  if (options_.wireSpeed) {
    const Micros start = std::max(scheduler_.Now() + options_.replyLatency, wireFreeAt_);
    wireFreeAt_ = start + kWireByteTime * static_cast<long>(frame.size());
    due = wireFreeAt_ - scheduler_.Now();
  }
  // Counted when scheduled, so a frame counts even if no output is set when it falls due.
  ++counters_.framesSent;
  std::weak_ptr<bool> alive = alive_;
  scheduler_.CallAfter(due, [this, alive, frame = std::move(frame)] {
    if (alive.expired() || !*alive.lock()) return;
    if (output_) output_(frame);
  });
}

bool VirtualInstrument::Lost(std::size_t number, std::size_t everyNth, const std::set<std::size_t>& listed) {
  // `number` counts from 1, so an everyNth of 3 loses the third, sixth and so on, and 0 turns
  // periodic loss off. Numbers in `listed` are lost as well.
  return (everyNth > 0 && number % everyNth == 0) || listed.count(number) > 0;
}

void VirtualInstrument::Receive(ByteView message) {
  if (message.empty()) return;
  if (message[0] == kSysExStart) {
    HandleSysEx(message);
    return;
  }
  ++counters_.channelMessages;
  // Non-SysEx messages are only counted and recorded, each as its own copy of the bytes.
  channelMessages_.emplace_back(message.begin(), message.end());
}

void VirtualInstrument::HandleSysEx(ByteView frame) {
  // Universal non-real-time identity request: F0 7E dev 06 01 F7, for us or for all.
  if (frame.size() == 6 && frame[1] == 0x7E && frame[3] == 0x06 && frame[4] == 0x01 && frame[5] == kSysExEnd &&
      (frame[2] == 0x7F || frame[2] == options_.deviceId)) {
    // Answered before the receiveExclusive check, so identity requests still work with exclusive
    // reception off. The reply puts the configured version bytes between the fixed header and F7.
    ++counters_.identityRequests;
    Bytes reply{0xF0, 0x7E, options_.deviceId, 0x06, 0x02, 0x41, 0x10, 0x01, 0x00, 0x00};
    reply.insert(reply.end(), options_.version.begin(), options_.version.end());
    reply.push_back(kSysExEnd);
    Emit(std::move(reply));
    return;
  }
  if (!options_.receiveExclusive) return;
  const auto parsed = ParseRolandFrame(frame);
  // Frames for another device id are ignored without being counted; 7Fh addresses every device.
  if (!parsed || (parsed->deviceId != options_.deviceId && parsed->deviceId != 0x7F)) return;
  if (!parsed->checksumOk) {
    ++counters_.badChecksums;
    return;
  }
  if (parsed->command == kCommandDT1) {
    // Every well-formed DT1 is numbered, lost ones included, so loseEveryNthDataSet and
    // lostDataSets_ count data sets in the order they were sent.
    ++dataSetsIn_;
    if (Lost(dataSetsIn_, options_.loseEveryNthDataSet, lostDataSets_)) {
      ++counters_.dataSetsLost;
      return;
    }
    // A data set that strays out of its block is refused whole rather than stored in part.
    if (Store(parsed->address, parsed->body)) {
      ++counters_.dataSets;
    } else {
      ++counters_.refusedDataSets;
    }
  } else if (parsed->command == kCommandRQ1 && parsed->body.size() == 4) {
    const auto& s = parsed->body;
    // The four size bytes form one 28-bit number, as addresses do: 00 00 01 09 asks for 137 bytes.
    const std::size_t size = (std::size_t{s[0]} << 21) | (std::size_t{s[1]} << 14) | (std::size_t{s[2]} << 7) | s[3];
    if (!Holds(parsed->address, size)) {
      ++counters_.unansweredRequests;  // the real instrument stays silent too
      return;
    }
    ++counters_.requests;
    // repliesMade_ counts only requests that would be answered, so reply losses are numbered among
    // those alone.
    if (Lost(++repliesMade_, options_.loseEveryNthReply, lostReplies_)) {
      ++counters_.repliesLost;
      return;
    }
    // The reply carries the whole requested range in one DT1 from the requested address, and is
    // sent only when BuildDT1 yields a frame.
    if (auto reply = BuildDT1(options_.deviceId, parsed->address, Read(parsed->address, size))) Emit(std::move(*reply));
  }
}

void VirtualInstrument::FillZero() { std::fill(memory_.begin(), memory_.end(), Byte{0}); }

void VirtualInstrument::FillFactory() {
  const auto& blocks = HeldBlocks();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // Each block gets its template, including names such as INIT PATCH. No selection is loaded, so
    // the temporary areas hold templates rather than the programs their selections name.
    InitialBlock(blocks[i], std::span<Byte>(memory_).subspan(storageOffsets_[i], blocks[i].size));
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
    // Both "random" and "random:" keep seed 1. from_chars must consume the whole rest, so
    // "random:12x" or a seed that does not fit 32 bits is refused.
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
  // mt19937 with a given seed yields the same bytes on every run, so "random:N" always reproduces
  // one memory.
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
  // The file kind is judged by length. The edit mode handed to ApplyDataFile and SliceFor is
  // Rhythm for a single rhythm set file and Patch for any other.
  if (kind && kind->id == FileKindId::SingleRhythm) context.EditMode = Mode::Rhythm;
  const LoadResult load = ApplyDataFile(*read.bytes, images, context);
  if (!load.loaded) return path.string() + ": " + load.error;
  const auto slice = SliceFor(*load.kind, context);
  std::vector<std::pair<Address, Bytes>> writes;
  std::string refused;
  ForEachFileBlock([&](const BlockRef& ref, const BlockDef& def) {
    // Only blocks inside the image and byte range the loaded file covers are taken; memory outside
    // them keeps its bytes.
    if (ImageFor(ref.area) != slice->image) return;
    const std::size_t at = ImageOffset(ref, 0);
    if (at < slice->offset || at + static_cast<std::size_t>(def.size) > slice->offset + slice->length) return;
    Bytes bytes = GetBlock(images, ref);
    const Address address = ParamAddress(ref, 0);
    // Only the first unheld block is described, but every block is checked before anything is
    // written, so either the whole file lands or nothing does.
    if (!Holds(address, bytes.size()) && refused.empty()) {
      refused = DescribeBlock(ref) + " at " + FormatHexSpaced(address) + " is not a block of the instrument's memory";
    }
    writes.emplace_back(address, std::move(bytes));
  });
  if (!refused.empty()) return path.string() + ": " + refused;
  // Uses Write, not Store, so loading a file sets bytes but loads no selection.
  for (const auto& [address, bytes] : writes) Write(address, bytes);
  return {};
}

namespace {

// Copies each file block of one image out of the instrument into a fresh image set and writes that
// set to disk. The first block the chart does not hold stops the dump, and no file is written.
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
  // Returns WriteFileAtomically's result as it is.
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
