#pragma once

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

// The editor's byte-for-byte copy of the instrument's memory: System and every temporary area
// in BuffImage, user memory in UserImage. Bytes are 7-bit data bytes exactly as they travel.
struct MemoryImages {
  Bytes BuffImage = Bytes(kBuffImageSize, 0);
  Bytes UserImage = Bytes(kUserImageSize, 0);

  Bytes& Of(ImageKind kind) { return kind == ImageKind::Buff ? BuffImage : UserImage; }
  const Bytes& Of(ImageKind kind) const { return kind == ImageKind::Buff ? BuffImage : UserImage; }
  Bytes& Of(Area area) { return Of(ImageFor(area)); }
  const Bytes& Of(Area area) const { return Of(ImageFor(area)); }
};

std::size_t StandardImageSize(ImageKind kind);

// Overwrites bytes from the block's image offset + offset. The image never changes length:
// bytes that would fall past its end are dropped. Returns how many were written.
std::size_t PutBlockBytes(MemoryImages& images, const BlockRef& ref, int offset, ByteView bytes);
// A copy of `length` bytes from there, shorter when the image ends first.
Bytes GetBlockBytes(const MemoryImages& images, const BlockRef& ref, int offset, std::size_t length);
// The whole block instance.
Bytes GetBlock(const MemoryImages& images, const BlockRef& ref);

// Raw slices of an image, clipped to its length.
std::size_t PutImageBytes(Bytes& image, std::size_t offset, ByteView bytes);
Bytes GetImageBytes(const Bytes& image, std::size_t offset, std::size_t length);

}  // namespace brenmar
