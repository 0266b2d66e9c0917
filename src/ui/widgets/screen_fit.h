#pragma once

#include <QSize>

class QWidget;

namespace brenmar {

// Gives a top-level window its opening size, made smaller where the screen it opens on has less
// room (a small screen, or 200 % scaling that halves the room counted in the window's pixels),
// so that its frame and close box stay on the available screen.
void ResizeOnScreen(QWidget* window, QSize wanted);

}  // namespace brenmar
