#pragma once

#include <QString>

namespace brenmar {

// "--palette dark" or "light": the Fusion style with a dark or a light palette, whatever the
// desktop uses. Every window draws from the palette, so both must read well. False for any
// other name (nothing changes).
bool ApplyNamedPalette(const QString& name);

}  // namespace brenmar
