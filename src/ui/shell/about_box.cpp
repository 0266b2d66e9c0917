/*
 * Builds the About dialog: the drawn program icon beside the version line and a short description,
 * with an Exit button that accepts. The fixed size constraint keeps the box at the size of its
 * content. The box rejects itself as soon as its window stops being the active one.
 */
#include "ui/shell/about_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/version.h"
#include "ui/shell/artwork.h"

namespace brenmar {

// Reads kVersion by its data and size, so it needs no terminating null.
QString VersionLine() { return QStringLiteral("Brenmar Ver. ") + QString::fromUtf8(kVersion.data(), static_cast<qsizetype>(kVersion.size())); }

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle("   About...");
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  auto* version = new QLabel(VersionLine(), this);
  version->setObjectName("AboutVersion");
  auto* note = new QLabel("Editor and librarian for the Roland XV-5080", this);
  auto* exit = new QPushButton("Exit", this);
  exit->setObjectName("AboutExit");
  exit->setDefault(true);
  connect(exit, &QPushButton::clicked, this, &QDialog::accept);

  auto* text = new QVBoxLayout;
  text->addWidget(version);
  text->addWidget(note);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addLayout(text);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(exit, 0, Qt::AlignRight);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool AboutBox::event(QEvent* event) {
  // Checked only while shown, and the event still goes on to QDialog.
  if (event->type() == QEvent::WindowDeactivate && isVisible()) reject();
  return QDialog::event(event);
}

}  // namespace brenmar
