#include "ui/widgets/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace brenmar {

namespace {

// What the window manager's frame takes around the window: its title bar and borders.
constexpr QSize kFrameAllowance(16, 48);

}  // namespace

void ResizeOnScreen(QWidget* window, QSize wanted) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QSize room = screen->availableGeometry().size() - kFrameAllowance;
    if (room.isValid()) wanted = wanted.boundedTo(room).expandedTo(window->minimumSize());
  }
  window->resize(wanted);
}

}  // namespace brenmar
