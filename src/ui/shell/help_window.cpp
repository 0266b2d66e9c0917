/*
 * Shows the bundled help page from the Qt resources in a text browser that fills a separate
 * top-level window, sized to fit the screen.
 */
#include "ui/shell/help_window.h"

#include "ui/widgets/screen_fit.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace brenmar {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpWindow");
  setWindowTitle("Brenmar Help");
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpText");
  browser_->setOpenExternalLinks(false);
  browser_->setSource(QUrl("qrc:/help/brenmar.html"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  ResizeOnScreen(this, QSize(720, 640));
}

}  // namespace brenmar
