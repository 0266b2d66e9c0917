#pragma once

#include <QDialog>

namespace brenmar {

// "Brenmar Ver. 0.1.0"
QString VersionLine();

// The About box: icon, version line, "Exit". It closes itself as soon as it loses the focus.
class AboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit AboutBox(QWidget* parent = nullptr);

 protected:
  bool event(QEvent* event) override;
};

}  // namespace brenmar
