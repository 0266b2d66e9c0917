#pragma once

#include <string>

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

struct Session;

// A whole patch or rhythm set (the unit's image bytes) put into a temporary slot as one edit:
// each block that differs is written from its first to its last changed byte, kept by the undo
// history as one step called `name`, sent as one data set and shown in every window. Returns
// how many data sets went; 0 when nothing differed or `unit` is not of the slot's size.
std::size_t ChangeUnit(Session& session, Area area, int slot, ByteView unit, const std::string& name);

}  // namespace brenmar
