#pragma once

#include <vector>

#include "core/editing/effect_catalogue.h"

namespace brenmar {

// The pages of the MFX types 0..90, indexed by type; the catalogue builds them once.
std::vector<MfxPage> BuildMfxPages();

}  // namespace brenmar
