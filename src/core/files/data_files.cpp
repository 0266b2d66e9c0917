/*
 * Recognises, loads and saves the instrument's data files, each kind told apart only by its exact
 * length, and the two image copies kept between runs. A file's kind picks a slice of the User or
 * Buff image through SliceFor; loading copies the file's bytes into that slice and lists every
 * block lying wholly inside it as stored, while saving writes that slice out through
 * WriteFileAtomically. The start-up images are read into their own storage and replaced by zeroed
 * images when broken, with the broken file set aside. DataFileProgramNames reads names straight
 * from a file's bytes without touching any image.
 */
#include "core/files/data_files.h"

#include <algorithm>
#include <cctype>

#include "core/files/atomic_file.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace fs = std::filesystem;

namespace {

// FileKindInfo indexes this table by the id's value, so the rows follow FileKindId's order.
// FileKindByLength returns the first row of a length, so a second row with the same length could
// never be found by length.
constexpr FileKind kKinds[] = {
    {FileKindId::UserData, "XV User Data", "xv5", kUserImageSize, " Data"},
    {FileKindId::Buffer, "XV Buffer", "xvb", kBuffImageSize, " Buffer Data File"},
    {FileKindId::PerformanceBank, "Performance Bank", "xbp", 101184, " Performance User Bank Data File"},
    {FileKindId::PatchBank, "Patch Bank", "xbt", 256512, " Patch User Bank Data File"},
    {FileKindId::RhythmBank, "Rhythm Bank", "xbr", 69128, " Rhythm User Bank Data File"},
    {FileKindId::SinglePerformance, "Single Performance", "xvp", 1581, " Single Performance File"},
    {FileKindId::SinglePatch, "Single Patch", "xvt", 2004, " Single Patch File"},
    {FileKindId::SingleRhythm, "Single Rhythm", "xvr", 17282, " Single Rhythm File"},
    {FileKindId::System, "XV System", "xvs", 447, " System Data File"},
};

std::size_t MaxKindLength() {
  std::size_t longest = 0;
  for (const FileKind& kind : kKinds) longest = std::max(longest, kind.length);
  return longest;
}

}  // namespace

std::span<const FileKind> FileKinds() { return kKinds; }

// This longest length is also the read limit LoadDataFile passes to ReadWholeFile.
std::size_t LongestDataFile() { return MaxKindLength(); }

// Single patch and single rhythm files set the edit mode that SliceFor checks; every other kind
// keeps the default context.
EditContext StandaloneContext(FileKindId id) {
  EditContext context;
  if (id == FileKindId::SinglePatch) context.EditMode = Mode::Patch;
  if (id == FileKindId::SingleRhythm) context.EditMode = Mode::Rhythm;
  return context;
}

const FileKind& FileKindInfo(FileKindId id) { return kKinds[static_cast<int>(id)]; }

const FileKind* FileKindByLength(std::size_t length) {
  for (const FileKind& kind : kKinds) {
    if (kind.length == length) return &kind;
  }
  return nullptr;
}

const FileKind* FileKindByExtension(std::string_view extension) {
  if (extension.starts_with('.')) extension.remove_prefix(1);
  for (const FileKind& kind : kKinds) {
    // Only the given extension is lowered, and the table's extensions are compared as they stand,
    // so "XVT" and ".xvt" both find Single Patch.
    if (std::equal(extension.begin(), extension.end(), kind.extension.begin(), kind.extension.end(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
      return &kind;
    }
  }
  return nullptr;
}

std::string DataFileTitle(FileKindId id, std::string_view verb) {
  const FileKind& kind = FileKindInfo(id);
  std::string title(verb);
  // DataFileTitle(UserData, "Save") gives "Save All User XV-5080 Data"; (SinglePatch, "Load")
  // gives "Load XV-5080 Single Patch File".
  title += id == FileKindId::UserData ? " All User " : " ";
  title += "XV-5080";
  title += kind.titleTail;
  return title;
}

std::string DataFileFilter(FileKindId id) {
  const FileKind& kind = FileKindInfo(id);
  const std::string ext(kind.extension);
  // For a patch bank this gives "Patch Bank (*.xbt)|*.xbt|".
  return std::string(kind.name) + " (*." + ext + ")|*." + ext + "|";
}

std::optional<ImageSlice> SliceFor(FileKindId id, const EditContext& context) {
  const std::size_t length = FileKindInfo(id).length;
  switch (id) {
    case FileKindId::UserData: return ImageSlice{ImageKind::User, 0, length};
    case FileKindId::Buffer: return ImageSlice{ImageKind::Buff, 0, length};
    case FileKindId::PerformanceBank: return ImageSlice{ImageKind::User, SlotImageOffset(Area::UserPerformance, 0), length};
    case FileKindId::PatchBank: return ImageSlice{ImageKind::User, SlotImageOffset(Area::UserPatch, 0), length};
    case FileKindId::RhythmBank: return ImageSlice{ImageKind::User, SlotImageOffset(Area::UserRhythm, 0), length};
    case FileKindId::SinglePerformance: return ImageSlice{ImageKind::Buff, SlotImageOffset(Area::Performance, 0), length};
    case FileKindId::SinglePatch:
      // In rhythm mode there is no edited patch slot to take the file, so there is no slice; the
      // rhythm case below refuses patch mode the same way.
      if (context.EditMode == Mode::Rhythm) return std::nullopt;
      return ImageSlice{ImageKind::Buff, SlotImageOffset(Area::Patch, context.EditSlot()), length};
    case FileKindId::SingleRhythm:
      if (context.EditMode == Mode::Patch) return std::nullopt;
      return ImageSlice{ImageKind::Buff, SlotImageOffset(Area::Rhythm, context.EditSlot()), length};
    case FileKindId::System: return ImageSlice{ImageKind::Buff, 0, length};
  }
  return std::nullopt;
}

std::vector<BlockRef> BlocksInSlice(ImageKind image, std::size_t offset, std::size_t length) {
  std::vector<BlockRef> blocks;
  for (const AreaDef& area : AllAreas()) {
    if (area.image != image) continue;
    const std::size_t slotSize = LayoutSize(area.layout);
    for (int slot = 0; slot < area.slotCount; ++slot) {
      const std::size_t start = SlotImageOffset(area.area, slot);
      // Only slots lying wholly inside the slice count; for each, every block of the layout is
      // listed with every index up to its count.
      if (start < offset || start + slotSize > offset + length) continue;
      for (const BlockDef& block : LayoutBlocks(area.layout)) {
        for (int index = 0; index < block.count; ++index) blocks.push_back(BlockRef{area.area, slot, block.code, index});
      }
    }
  }
  return blocks;
}

LoadResult ApplyDataFile(ByteView bytes, MemoryImages& images, const EditContext& context) {
  LoadResult result;
  const FileKind* kind = FileKindByLength(bytes.size());
  // The length alone decides the kind; the file's extension is not looked at.
  if (!kind) {
    result.error = "a file of " + std::to_string(bytes.size()) + " bytes is no XV data file";
    return result;
  }
  result.kind = kind->id;
  // Every byte must fit in seven bits; the error names the first one that does not, so byte 5
  // holding 0x80 gives "byte 5 is above 127".
  const auto bad = std::find_if(bytes.begin(), bytes.end(), [](Byte b) { return b > 0x7F; });
  if (bad != bytes.end()) {
    result.error = "byte " + std::to_string(bad - bytes.begin()) + " is above 127: this is no XV data file";
    return result;
  }
  const auto slice = SliceFor(kind->id, context);
  if (!slice) {
    result.error = std::string("a ") + std::string(kind->name) + " file needs the " +
                   (kind->id == FileKindId::SinglePatch ? "Performance or Patch" : "Performance or Rhythm") + " view";
    return result;
  }
  Bytes& image = images.Of(slice->image);
  // Every check comes before PutImageBytes, so a refused file leaves the image as it was.
  if (slice->offset + slice->length > image.size()) {
    result.error = "the image is too short for a " + std::string(kind->name) + " file";
    return result;
  }
  PutImageBytes(image, slice->offset, bytes);
  for (const BlockRef& ref : BlocksInSlice(slice->image, slice->offset, slice->length)) {
    // Each block is recorded as stored from offset 0 over its full size.
    result.stored.push_back(StoredRange{ref, 0, static_cast<std::size_t>(BlockOf(ref).size)});
  }
  result.loaded = true;
  return result;
}

LoadResult LoadDataFile(const fs::path& path, MemoryImages& images, const EditContext& context) {
  // A file longer than the longest kind is refused unread; any other unknown length is refused by
  // ApplyDataFile.
  const ReadResult read = ReadWholeFile(path, MaxKindLength());
  if (!read.bytes) {
    LoadResult result;
    result.error = read.error;
    return result;
  }
  return ApplyDataFile(*read.bytes, images, context);
}

std::string SaveDataFile(const fs::path& path, FileKindId id, const MemoryImages& images, const EditContext& context) {
  const auto slice = SliceFor(id, context);
  const FileKind& kind = FileKindInfo(id);
  if (!slice) return "there is no " + std::string(kind.name) + " in this view";
  const Bytes& image = images.Of(slice->image);
  if (slice->offset + slice->length > image.size()) return "the image is too short for a " + std::string(kind.name);
  // Only the slice's bytes are written; the image itself is not changed.
  return WriteFileAtomically(path, ByteView(image).subspan(slice->offset, slice->length));
}

namespace {

std::string LoadOneImage(const fs::path& path, Bytes& image, ImageKind kind) {
  const std::size_t standard = StandardImageSize(kind);
  // The copy is read into the image's own storage: at start-up it is allocated already, and a
  // second megabyte to allocate and clear costs more than the reading.
  image.resize(standard);
  ReadResult read = ReadWholeFile(path, standard, image);
  // A file is taken only when it has exactly the standard size and holds only seven-bit bytes; a
  // longer one was already refused by ReadWholeFile, so a shorter one ends up here.
  if (read.bytes && read.bytes->size() == standard && AllSevenBit(*read.bytes)) {
    image = std::move(*read.bytes);
    return {};
  }
  // Every other outcome starts from a zeroed image of the standard size; a missing file gives no
  // warning.
  image.assign(standard, 0);
  if (read.missing) return {};
  std::string reason;
  if (!read.bytes) {
    reason = read.error;
  } else if (read.bytes->size() != standard) {
    reason = "it has " + std::to_string(read.bytes->size()) + " bytes, not " + std::to_string(standard);
  } else {
    reason = "it holds bytes above 127";
  }
  // The broken file is kept under a .bad name instead of being overwritten by the next save.
  const fs::path aside = SetFileAside(path);
  std::string text = path.filename().string() + " could not be used (" + reason + "); the program starts with an empty image";
  text += aside.empty() ? "." : " and the file was kept as " + aside.filename().string() + ".";
  return text;
}

}  // namespace

StartupImages LoadStartupImages(const fs::path& folder, MemoryImages& images) {
  StartupImages result;
  // Buff is loaded before User; the warnings of both are joined by a newline.
  for (const auto& [name, kind] : {std::pair{kBuffImageFile, ImageKind::Buff}, std::pair{kUserImageFile, ImageKind::User}}) {
    const std::string warning = LoadOneImage(folder / name, images.Of(kind), kind);
    if (warning.empty()) continue;
    if (!result.warning.empty()) result.warning += "\n";
    result.warning += warning;
  }
  return result;
}

std::string SaveExitImages(const fs::path& folder, const MemoryImages& images) {
  std::string errors;
  // One failed write does not stop the other; each error is prefixed with its file name.
  for (const auto& [name, kind] : {std::pair{kUserImageFile, ImageKind::User}, std::pair{kBuffImageFile, ImageKind::Buff}}) {
    const Bytes& image = images.Of(kind);
    // An empty image is not written, and its file on disk stays as it was.
    if (image.empty()) continue;
    const std::string error = WriteFileAtomically(folder / name, image);
    if (!error.empty()) errors += (errors.empty() ? "" : "\n") + std::string(name) + ": " + error;
  }
  return errors;
}

}  // namespace brenmar

namespace brenmar {

namespace {

// Names of `count` consecutive blocks of one layout, each name the first 12 bytes.
ProgramNameGroup NamesOf(std::string title, ByteView bytes, std::size_t start, Layout layout, int count) {
  ProgramNameGroup group{std::move(title), {}};
  const std::size_t stride = LayoutSize(layout);
  for (int i = 0; i < count; ++i) {
    const std::size_t at = start + stride * static_cast<std::size_t>(i);
    // Reading stops at the first name that would run past the end, so a short byte view gives
    // fewer names.
    if (at + kNameLength > bytes.size()) break;
    group.names.push_back(DecodeName(bytes.subspan(at, kNameLength)));
  }
  return group;
}

}  // namespace

std::vector<ProgramNameGroup> DataFileProgramNames(FileKindId id, ByteView bytes) {
  // User and buffer files hold whole images, so names are read at the areas' offsets within those
  // images.
  const auto offsetIn = [](Area area) { return SlotImageOffset(area, 0); };
  switch (id) {
    case FileKindId::UserData:
      return {NamesOf("Performances", bytes, offsetIn(Area::UserPerformance), Layout::Performance, 64),
              NamesOf("Patches", bytes, offsetIn(Area::UserPatch), Layout::Patch, 128),
              NamesOf("Rhythm Sets", bytes, offsetIn(Area::UserRhythm), Layout::Rhythm, 4)};
    case FileKindId::Buffer:
      return {NamesOf("Performance", bytes, offsetIn(Area::Performance), Layout::Performance, 1),
              NamesOf("Patches", bytes, offsetIn(Area::Patch), Layout::Patch, 33),
              NamesOf("Rhythm Sets", bytes, offsetIn(Area::Rhythm), Layout::Rhythm, 33)};
    // Bank and single files begin with their first unit, so their names start at offset 0.
    case FileKindId::PerformanceBank: return {NamesOf("Performances", bytes, 0, Layout::Performance, 64)};
    case FileKindId::PatchBank: return {NamesOf("Patches", bytes, 0, Layout::Patch, 128)};
    case FileKindId::RhythmBank: return {NamesOf("Rhythm Sets", bytes, 0, Layout::Rhythm, 4)};
    case FileKindId::SinglePerformance: return {NamesOf("Performance", bytes, 0, Layout::Performance, 1)};
    case FileKindId::SinglePatch: return {NamesOf("Patch", bytes, 0, Layout::Patch, 1)};
    case FileKindId::SingleRhythm: return {NamesOf("Rhythm Set", bytes, 0, Layout::Rhythm, 1)};
    // A system file holds no program names.
    case FileKindId::System: return {};
  }
  return {};
}

}  // namespace brenmar
