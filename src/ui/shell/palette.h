#pragma once

#include <QString>

namespace brenmar {

// "--palette dark" or "light": the Fusion style with a dark or a light palette, whatever the
// desktop uses. Every window draws from the palette, so both must read well. False for any
// other name (nothing changes).
bool ApplyNamedPalette(const QString& name);

// The program's style over the application's current one: a checked push button (the chosen
// tone, wave group, envelope tone) in the palette's highlight, and slider grooves and tick marks
// drawn in the text colour, so that both read on a dark palette as on a light one. Applying a
// named palette installs it too.
void InstallProgramStyle();

}  // namespace brenmar
