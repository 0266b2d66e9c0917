#pragma once

class QWidget;

namespace brenmar {

// For start-up measurements (bench/startup_bench.cpp). Set in the environment, this variable
// makes the program end as soon as its main window has first been painted, printing that moment
// and writing nothing: no settings, no images.
inline constexpr const char* kQuitAfterFirstPaintVariable = "BRENMAR_QUIT_AFTER_FIRST_PAINT";

// Whether the variable is set.
bool QuitAfterFirstPaintWanted();

// Once the first paint of anything in `window` has been drawn and flushed, prints
//   first-paint <CLOCK_MONOTONIC in nanoseconds> rss-kb <resident size, 0 if unknown>
// on standard output and ends the process at once, running no destructor.
void QuitAfterFirstPaint(QWidget* window);

}  // namespace brenmar
