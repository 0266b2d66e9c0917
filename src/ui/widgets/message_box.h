#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace brenmar {

inline constexpr const char* kProgramTitle = "Brenmar";

// The program's message window: caption "Brenmar", one centred text, one default "OK".
class MessageBox : public QDialog {
  Q_OBJECT
 public:
  explicit MessageBox(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 protected:
  bool event(QEvent* event) override;

 private:
  QLabel* text_;
  QPushButton* ok_;
};

// Shows a message. Modal: returns once the user has closed it. Modeless: returns at once and
// the box stays open; a later modeless message replaces its text. Texts may use CR LF.
void ShowMessage(const QString& text, bool modal = true);

// The window that modal messages and dialogs are centred on (the main window once it exists).
void SetMessageParent(QWidget* parent);
QWidget* MessageParent();

}  // namespace brenmar
