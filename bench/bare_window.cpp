// The yardstick of bench_startup: a bare Qt main window of the program's size, with the same
// first-paint report (BRENMAR_QUIT_AFTER_FIRST_PAINT) as the program.
#include <QApplication>
#include <QMainWindow>

#include "ui/widgets/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare");
  window.resize(1180, 820);
  if (brenmar::QuitAfterFirstPaintWanted()) brenmar::QuitAfterFirstPaint(&window);
  window.show();
  return QApplication::exec();
}
