/*
 * Reads and writes slices of the two memory images and clips every access to the image's length,
 * so an image never grows or shrinks. The block calls choose the image by area and turn a block
 * reference and offset into an image offset through ImageOffset. They then use the raw slice
 * functions.
 */
#include "core/memory/images.h"

#include <algorithm>

namespace brenmar {

std::size_t StandardImageSize(ImageKind kind) {
  return kind == ImageKind::Buff ? kBuffImageSize : kUserImageSize;
}

std::size_t PutImageBytes(Bytes& image, std::size_t offset, ByteView bytes) {
  // An offset at or past the end writes nothing and returns 0.
  if (offset >= image.size()) return 0;
  // For an image of 100 bytes, offset 98 and 5 bytes, 2 are written.
  const std::size_t count = std::min(bytes.size(), image.size() - offset);
  std::copy_n(bytes.begin(), count, image.begin() + static_cast<std::ptrdiff_t>(offset));
  return count;
}

Bytes GetImageBytes(const Bytes& image, std::size_t offset, std::size_t length) {
  if (offset >= image.size()) return {};
  const std::size_t count = std::min(length, image.size() - offset);
  const auto first = image.begin() + static_cast<std::ptrdiff_t>(offset);
  return Bytes(first, first + static_cast<std::ptrdiff_t>(count));
}

std::size_t PutBlockBytes(MemoryImages& images, const BlockRef& ref, int offset, ByteView bytes) {
  return PutImageBytes(images.Of(ref.area), ImageOffset(ref, offset), bytes);
}

Bytes GetBlockBytes(const MemoryImages& images, const BlockRef& ref, int offset, std::size_t length) {
  return GetImageBytes(images.Of(ref.area), ImageOffset(ref, offset), length);
}

Bytes GetBlock(const MemoryImages& images, const BlockRef& ref) {
  // The length comes from the block definition; BlockOf throws for an unknown block code.
  return GetBlockBytes(images, ref, 0, static_cast<std::size_t>(BlockOf(ref).size));
}

}  // namespace brenmar
