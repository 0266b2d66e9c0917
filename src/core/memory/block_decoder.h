#pragma once

#include <optional>
#include <string>

#include "core/common/bytes.h"
#include "core/memory/address_map.h"
#include "core/memory/images.h"

namespace brenmar {

// Stores the data of a received block at the place its address names: the block found from
// the address, from the offset the address points at, never past the end of that block.
// Empty when the address lies in no block (nothing is stored then).
std::optional<ParamLocation> StoreBlock(MemoryImages& images, const Address& address, ByteView data);

// The transfer text shown after a block was stored (" Part: 3 Patch Tone: 2 Received").
// `data` is only read for the Patch-mode patch MFX text, which names the MFX type.
std::string BlockStatusText(const BlockRef& ref, ByteView data);

// A short description of a block for messages: "user patch 5 tone 2", "patch of part 3 common".
std::string DescribeBlock(const BlockRef& ref);
// The unit a block belongs to: "user patch 5", "patch of part 3", "Patch-mode patch".
std::string DescribeUnit(const BlockRef& ref);
// The block within its unit: "tone 2", "common"; empty for a block code the unit lacks.
std::string DescribeBlockInUnit(const BlockRef& ref);

}  // namespace brenmar
