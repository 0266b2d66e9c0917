/*
 * Builds the program's message dialog and keeps two self-clearing pointers at file level: the
 * parent for new messages and the single modeless box. Each modal message runs its own stack
 * dialog through exec; modeless messages reuse one box until it is closed and deletes itself.
 */
#include "ui/widgets/message_box.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace brenmar {

namespace {
QPointer<QWidget> messageParent;
QPointer<MessageBox> modelessBox;
}  // namespace

MessageBox::MessageBox(QWidget* parent) : QDialog(parent) {
  setObjectName("MessageBox");
  setWindowTitle(kProgramTitle);
  text_ = new QLabel(this);
  text_->setObjectName("MessageText");
  text_->setAlignment(Qt::AlignCenter);
  text_->setWordWrap(true);
  text_->setTextFormat(Qt::PlainText);
  text_->setMinimumWidth(280);
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName("MessageOk");
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
  // Fixed size: the dialog takes the size of each new text rather than any size the user gives it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageBox::SetText(const QString& text) {
  QString shown = text;
  // CR LF becomes LF, so each pair gives one line break.
  shown.replace("\r\n", "\n");
  text_->setText(shown);
}

QString MessageBox::Text() const { return text_->text(); }

bool MessageBox::event(QEvent* event) {
  // Each activation restores the caption and beeps.
  if (event->type() == QEvent::WindowActivate) {
    setWindowTitle(kProgramTitle);
    QApplication::beep();
  }
  return QDialog::event(event);
}

void SetMessageParent(QWidget* parent) { messageParent = parent; }
QWidget* MessageParent() { return messageParent.data(); }

void ShowMessage(const QString& text, bool modal) {
  if (modal) {
    MessageBox box(messageParent.data());
    box.SetText(text);
    box.exec();
    return;
  }
  // The QPointer clears when the box is closed and deleted (WA_DeleteOnClose), so the next
  // modeless message builds a new box.
  if (!modelessBox) {
    modelessBox = new MessageBox(messageParent.data());
    modelessBox->setAttribute(Qt::WA_DeleteOnClose);
    modelessBox->setModal(false);
  }
  modelessBox->SetText(text);
  modelessBox->show();
  modelessBox->raise();
}

}  // namespace brenmar
