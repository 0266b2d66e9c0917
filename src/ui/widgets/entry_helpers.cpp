#include "ui/widgets/entry_helpers.h"

#include <algorithm>
#include <optional>

#include <QAbstractSlider>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include "ui/widgets/edit_gesture.h"
#include "ui/widgets/key_preview.h"

namespace brenmar {

void CycleSliderValue(QAbstractSlider* slider) {
  if (!slider) return;
  const int min = slider->minimum();
  const int max = slider->maximum();
  const int mid = min + (max - min) / 2;
  const int value = slider->value();
  if (value == min) {
    slider->setValue(mid);
  } else if (value == max) {
    slider->setValue(min);
  } else if (value == mid) {
    slider->setValue(max);
  } else {
    slider->setValue(min);
  }
}

QString TrimNameText(const QString& text) {
  QString out = text;
  while (!out.isEmpty() && (out.back() == QChar(' ') || out.back() == QChar('\0'))) out.chop(1);
  return out;
}

namespace {
// The name a rename began with, which Escape puts back.
constexpr const char* kRenameFrom = "renameFrom";
}  // namespace

void BeginLabelRename(QWidget* window, QLabel* label, QLineEdit* box) {
  if (!label || !box) return;
  SetKeyPreview(window, false);
  box->setText(TrimNameText(label->text()));
  box->setProperty(kRenameFrom, box->text());
  // Over the whole label and tall enough for its own text: the old name never shows beside it
  // and the new one is never cut at the bottom.
  const QPoint corner = label->mapTo(box->parentWidget() ? box->parentWidget() : label->window(), QPoint(0, 0));
  const int height = std::max(label->height(), box->sizeHint().height());
  box->setGeometry(corner.x(), corner.y() + (label->height() - height) / 2,
                   std::max(label->width(), box->minimumSizeHint().width()), height);
  box->setSelection(0, box->text().size());
  box->show();
  box->raise();
  box->setFocus();
}

void BeginGridRename(QWidget* window, QLineEdit* box, QTableView* grid) {
  if (!box || !grid) return;
  SetKeyPreview(window, false);
  const QModelIndex index = grid->currentIndex();
  const int row = index.row();
  if (index.isValid()) {
    const QRect cell = grid->visualRect(index);
    QWidget* parent = box->parentWidget() ? box->parentWidget() : grid->window();
    const QPoint corner = grid->viewport()->mapTo(parent, cell.topLeft());
    box->setGeometry(QRect(corner, cell.size()));
    box->setText(TrimNameText(index.data().toString()));
  }
  box->setProperty(kRenameFrom, box->text());
  box->setProperty("tag", row);
  box->setSelection(0, box->text().size());
  box->show();
  box->raise();
  box->setFocus();
}

namespace {

class RenameEnder : public QObject {
 public:
  RenameEnder(QWidget* window, QLineEdit* box, Session* session) : QObject(box), window_(window), box_(box) {
    if (session) step_.emplace(*session);
    box->installEventFilter(this);
    QObject::connect(box, &QLineEdit::returnPressed, this, [this] { End(); });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    // The box shows when a rename begins: every name typed from here to its end is one step.
    if (event->type() == QEvent::Show && step_) step_->Begin("Rename");
    // Hidden with its window (closed, minimised): the rename is over.
    if (event->type() == QEvent::Hide && step_ && step_->Open()) End();
    if (event->type() == QEvent::FocusOut && box_->isVisible()) End();
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && box_->isVisible()) {
      // Escape belongs to the box while it is open, whatever shortcut it has elsewhere.
      event->accept();
      if (event->type() == QEvent::KeyPress) Cancel();
      return true;
    }
    return false;
  }

 private:
  // The name the rename began with comes back, and goes the way every typed change went.
  void Cancel() {
    const QString from = box_->property(kRenameFrom).toString();
    if (box_->text() != from) {
      box_->setText(from);
      Q_EMIT box_->textEdited(from);
    }
    End();
  }
  void End() {
    // Closed before the box hides, whose hiding would end it again.
    if (step_) step_->End();
    box_->hide();
    SetKeyPreview(window_, true);
  }
  QPointer<QWidget> window_;  // the box may outlive the window it renames in
  QLineEdit* box_;
  std::optional<EditGesture> step_;
};

}  // namespace

void EndRenameOnEnterOrFocusLoss(QWidget* window, QLineEdit* box, Session* session) {
  if (box) new RenameEnder(window, box, session);
}

void DeleteGridSelection(QTableWidget* grid, const std::function<void(int)>& removeEntry) {
  if (!grid) return;
  const int current = grid->currentRow();
  if (current < 0) return;
  int first = current;
  int last = current;
  for (const QTableWidgetSelectionRange& range : grid->selectedRanges()) {
    if (range.topRow() <= current && current <= range.bottomRow()) {
      first = range.topRow();
      last = range.bottomRow();
    }
  }
  // Rows below move up after each removal, so removing at `first` again and again takes the
  // whole block.
  for (int i = 0; i < last - first + 1; ++i) {
    if (grid->rowCount() >= 2) {
      grid->removeRow(first);
    } else {
      grid->setRowCount(0);
    }
    if (removeEntry) removeEntry(first);
  }
}

std::string FitNameField(const QString& text) {
  std::string out;
  for (QChar c : text.left(12)) {
    const char16_t u = c.unicode();
    out += (u >= 32 && u <= 126) ? static_cast<char>(u) : '?';
  }
  out.resize(12, ' ');
  return out;
}

}  // namespace brenmar
