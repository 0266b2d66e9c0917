// The yardstick of bench_startup: a bare Qt main window of the program's size, with the same
// first-paint report (BRENMAR_QUIT_AFTER_FIRST_PAINT) as the program. With --menus it also has
// the program's menu bar, a tool bar and a status line: the least any main window that shows
// text pays (the fonts are found, loaded and drawn), as a second yardstick.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "ui/widgets/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Bare");
  if (argc > 1 && QString(argv[1]) == "--menus") {
    for (const char* menu : {"&File", "&Midi", "&View", "MIXER", "&Librarians", "&Setup", "&Window", "&Help"}) {
      window.menuBar()->addMenu(menu);
    }
    QToolBar* views = window.addToolBar("Views");
    for (const char* view : {"PERFORM", "PATCH", "RHYTHM", "SYSTEM"}) views->addAction(view);
    window.statusBar()->showMessage("ON-LINE");
  }
  window.resize(1180, 820);
  if (brenmar::QuitAfterFirstPaintWanted()) brenmar::QuitAfterFirstPaint(&window);
  window.show();
  return QApplication::exec();
}
