#pragma once

#include <QWidget>

class QTextBrowser;

namespace brenmar {

// The user guide, shown inside the program.
class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent = nullptr);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace brenmar
