/*
 * Turns the bytes of a .syx file into DT1 data sets and stores them in the memory images, and
 * builds .syx files from a slice of the images. ReadSyx scans for frames from F0 to F7 and sorts
 * each one into a data set or a counter. ApplySyx resolves every address before it stores
 * anything, then records where each stored set went. Saving runs DataFileBytes, then
 * DataSetsOfKind, then SyxFramesOfKind, then WriteFileAtomically. HomeOf ties each file kind to
 * the image, and the byte in it, where the file's first byte belongs.
 */
#include "core/files/syx_files.h"

#include <algorithm>
#include <cctype>

#include "core/files/atomic_file.h"
#include "core/memory/address_map.h"
#include "core/memory/block_decoder.h"

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// Count(1, "data set", "data sets") gives "1 data set"; 0 gives "0 data sets".
std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Where a kind's bytes lie in the images when they are addressed: the file's first byte is
// image byte `offset`. Single patches and rhythm sets go to the Patch-mode ones.
struct KindHome {
  ImageKind image;
  // A byte offset into that image.
  std::size_t offset;
};

// Banks start at the first slot of their user area. A single patch or rhythm set goes to
// kPatchModeSlot, and a single performance to the first performance slot. The last return is
// reached only for a value that is not among the cases.
KindHome HomeOf(FileKindId id) {
  switch (id) {
    case FileKindId::UserData: return {ImageKind::User, 0};
    case FileKindId::Buffer: return {ImageKind::Buff, 0};
    case FileKindId::PerformanceBank: return {ImageKind::User, SlotImageOffset(Area::UserPerformance, 0)};
    case FileKindId::PatchBank: return {ImageKind::User, SlotImageOffset(Area::UserPatch, 0)};
    case FileKindId::RhythmBank: return {ImageKind::User, SlotImageOffset(Area::UserRhythm, 0)};
    case FileKindId::SinglePerformance: return {ImageKind::Buff, SlotImageOffset(Area::Performance, 0)};
    case FileKindId::SinglePatch: return {ImageKind::Buff, SlotImageOffset(Area::Patch, kPatchModeSlot)};
    case FileKindId::SingleRhythm: return {ImageKind::Buff, SlotImageOffset(Area::Rhythm, kPatchModeSlot)};
    case FileKindId::System: return {ImageKind::Buff, 0};
  }
  return {ImageKind::Buff, 0};
}

}  // namespace

// ".SYX" and ".Syx" match. "a.syx.bak" does not match, because its extension is ".bak", and a name
// with no extension gives "" and does not match either.
bool IsSyxPath(const fs::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".syx";
}

// Each frame kept or counted runs from F0 to F7, both included. Bytes before an F0 count as stray
// bytes, one by one.
SyxContents ReadSyx(ByteView bytes) {
  SyxContents contents;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kSysExStart) {
      ++contents.strayBytes;
      ++i;
      continue;
    }
    // A frame ends at F7; another F0 or the end of the file first means it was cut short.
    std::size_t end = i + 1;
    while (end < bytes.size() && bytes[end] != kSysExEnd && bytes[end] != kSysExStart) ++end;
    if (end >= bytes.size() || bytes[end] == kSysExStart) {
      ++contents.truncated;
      // i stops at the F0 that ended the search, so that F0 starts the next frame. At the end of
      // the file, i equals the size and the loop stops.
      i = end;
      continue;
    }
    const ByteView frame = bytes.subspan(i, end - i + 1);
    i = end + 1;
    const auto parsed = ParseRolandFrame(frame);
    // Frames that fail to parse and frames with another command are counted together.
    if (!parsed || parsed->command != kCommandDT1) {
      ++contents.otherFrames;
      continue;
    }
    if (!parsed->checksumOk) {
      ++contents.badChecksum;
      continue;
    }
    contents.dataSets.push_back(SyxDataSet{parsed->address, Bytes(parsed->body.begin(), parsed->body.end())});
  }
  return contents;
}

// With 5 stored, 2 other frames and 1 unplaced set, this gives "5 data sets stored; 3 messages
// left out (2 of another instrument or kind, 1 at an address outside the memory)". Stray bytes are
// not reported.
std::string SyxLoadResult::Summary() const {
  std::string text = Count(stored, "data set", "data sets") + " stored";
  std::vector<std::string> skipped;
  if (contents.otherFrames > 0) skipped.push_back(std::to_string(contents.otherFrames) + " of another instrument or kind");
  if (contents.badChecksum > 0) skipped.push_back(std::to_string(contents.badChecksum) + " with a bad checksum");
  if (contents.truncated > 0) skipped.push_back(std::to_string(contents.truncated) + " cut short");
  if (unplaced > 0) skipped.push_back(std::to_string(unplaced) + " at an address outside the memory");
  if (!skipped.empty()) {
    const int total = contents.otherFrames + contents.badChecksum + contents.truncated + unplaced;
    text += "; " + Count(total, "message", "messages") + " left out (";
    for (std::size_t i = 0; i < skipped.size(); ++i) text += (i ? ", " : "") + skipped[i];
    text += ")";
  }
  return text;
}

SyxLoadResult ApplySyx(ByteView bytes, MemoryImages& images) {
  SyxLoadResult result;
  result.contents = ReadSyx(bytes);
  // Everything is checked before anything is stored, so a file with nothing usable changes
  // nothing.
  std::vector<const SyxDataSet*> placed;
  // placed points into result.contents.dataSets. That vector is not changed after this, so the
  // pointers stay valid through the storing loop.
  for (const SyxDataSet& set : result.contents.dataSets) {
    if (ResolveAddress(set.address)) {
      placed.push_back(&set);
    } else {
      ++result.unplaced;
    }
  }
  if (placed.empty()) {
    result.error = "no XV-5080 data in the file (" + result.Summary() + ")";
    return result;
  }
  for (const SyxDataSet* set : placed) {
    // A set that StoreBlock does not take is counted neither as stored nor as unplaced.
    if (const auto at = StoreBlock(images, set->address, set->data)) {
      ++result.stored;
      // The range is cut at the block's end. For a block of 0x50 bytes, an offset of 0x40 and 32
      // bytes of data, room is 16 and the range is 16 long.
      const std::size_t room = static_cast<std::size_t>(BlockOf(at->ref).size - at->offset);
      result.ranges.push_back(StoredRange{at->ref, at->offset, std::min(room, set->data.size())});
    }
  }
  // Set once any set resolved, even if StoreBlock stored none of them.
  result.loaded = true;
  return result;
}

SyxLoadResult LoadSyxFile(const fs::path& path, MemoryImages& images) {
  const ReadResult read = ReadWholeFile(path, kMaxSyxLength);
  // A read failure passes its reason on, and loaded stays false.
  if (!read.bytes) {
    SyxLoadResult result;
    result.error = read.error;
    return result;
  }
  return ApplySyx(*read.bytes, images);
}

std::vector<SyxDataSet> DataSetsOfKind(FileKindId id, ByteView bytes) {
  std::vector<SyxDataSet> sets;
  const KindHome home = HomeOf(id);
  // at is where the block starts, counted from the file's first byte. The copy takes at..at+size
  // from bytes without a check, so each block that BlocksInSlice returns must fit within the
  // file's length.
  for (const BlockRef& ref : BlocksInSlice(home.image, home.offset, bytes.size())) {
    const std::size_t at = ImageOffset(ref, 0) - home.offset;
    const auto size = static_cast<std::size_t>(BlockOf(ref).size);
    sets.push_back(SyxDataSet{ParamAddress(ref, 0), Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                          bytes.begin() + static_cast<std::ptrdiff_t>(at + size))});
  }
  return sets;
}

std::optional<std::vector<Bytes>> SyxFramesOfKind(FileKindId id, ByteView bytes, Byte deviceId) {
  std::vector<Bytes> frames;
  for (const SyxDataSet& set : DataSetsOfKind(id, bytes)) {
    auto frame = BuildDT1(deviceId, set.address, set.data);
    // One byte that does not fit fails the whole kind, and no frames are returned.
    if (!frame) return std::nullopt;
    frames.push_back(std::move(*frame));
  }
  return frames;
}

std::optional<Bytes> DataFileBytes(FileKindId id, const MemoryImages& images, const EditContext& context) {
  const auto slice = SliceFor(id, context);
  if (!slice) return std::nullopt;
  const Bytes& image = images.Of(slice->image);
  // No bytes when the view has no such unit or the slice runs past the image's end.
  if (slice->offset + slice->length > image.size()) return std::nullopt;
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(slice->offset);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(slice->length));
}

std::string SaveSyxFile(const fs::path& path, FileKindId id, const MemoryImages& images, const EditContext& context,
                        Byte deviceId) {
  const FileKind& kind = FileKindInfo(id);
  const auto bytes = DataFileBytes(id, images, context);
  if (!bytes) return "there is no " + std::string(kind.name) + " in this view";
  const auto frames = SyxFramesOfKind(id, *bytes, deviceId);
  if (!frames) return "the " + std::string(kind.name) + " holds a byte above 127";
  Bytes file;
  // Frames are joined with nothing between them. Nothing is written when an earlier step fails.
  for (const Bytes& frame : *frames) file.insert(file.end(), frame.begin(), frame.end());
  return WriteFileAtomically(path, file);
}

}  // namespace brenmar
