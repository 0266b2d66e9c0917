/*
 * Supplies the send picture and the table model behind a librarian's record grid. The picture is
 * drawn as vector shapes by PaintSendPicture, so the icon engine can render it at any size, mode
 * and pixel ratio. The model shows three columns (number, name, send) over the filtered record
 * indices that Refill takes from the LibrarySet. RecordAt and RowOf map between grid rows and
 * record indices. Names are read from the set's current library on every data call, so Refill must
 * follow any change to the filter or the library.
 */
#include "ui/librarians/record_table_model.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace brenmar {

namespace {

// Painted at whatever size and pixel ratio the view asks for, in the palette's text colour.
class SendPictureEngine : public QIconEngine {
 public:
  // Disabled mode takes the disabled colour group and Selected mode takes HighlightedText, so the
  // picture stays readable on a highlighted row; the icon state is ignored.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State /*state*/) override {
    const QPalette palette = QApplication::palette();
    PaintSendPicture(painter, rect,
                     palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                   mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::Text));
  }
  // Goes through paint on a transparent pixmap, so both ways of drawing give the same picture.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
  }
  // The engine holds no state, so a fresh one is a complete copy.
  QIconEngine* clone() const override { return new SendPictureEngine; }
};

}  // namespace

void PaintSendPicture(QPainter* painter, const QRectF& rect, const QColor& ink) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // All coordinates are fractions of the largest centred square; a 40×20 rect gives s = 20 and o =
  // (x + 10, y).
  const qreal s = std::min(rect.width(), rect.height());
  const QPointF o(rect.x() + (rect.width() - s) / 2.0, rect.y() + (rect.height() - s) / 2.0);
  auto at = [&](qreal x, qreal y) { return o + QPointF(x * s, y * s); };
  // An arrow pointing right into a bar: "send this to the instrument".
  QPainterPath arrow;
  arrow.moveTo(at(0.08, 0.40));
  arrow.lineTo(at(0.45, 0.40));
  arrow.lineTo(at(0.45, 0.22));
  arrow.lineTo(at(0.72, 0.50));
  arrow.lineTo(at(0.45, 0.78));
  arrow.lineTo(at(0.45, 0.60));
  arrow.lineTo(at(0.08, 0.60));
  arrow.closeSubpath();
  painter->fillPath(arrow, ink);
  // The bar's width is 8% of the square but at least one pixel: s = 10 gives 0.8, which is raised
  // to 1.0.
  painter->setPen(QPen(ink, std::max<qreal>(1.0, s * 0.08)));
  painter->drawLine(at(0.84, 0.18), at(0.84, 0.82));
  painter->restore();
}

QIcon LibrarianSendPicture() { return QIcon(new SendPictureEngine); }

RecordTableModel::RecordTableModel(const LibrarySet& set, QObject* parent)
    : QAbstractTableModel(parent), set_(set), picture_(LibrarianSendPicture()) {}

void RecordTableModel::Refill(const std::string& filter) {
  beginResetModel();
  // shown_ holds indices into the current library's records, not copies of the records.
  shown_ = set_.Filter(filter);
  endResetModel();
}

int RecordTableModel::RecordAt(int row) const {
  // Rows outside the shown range give -1, the same value RowOf uses for "not shown".
  return row >= 0 && row < static_cast<int>(shown_.size()) ? shown_[static_cast<std::size_t>(row)] : -1;
}

int RecordTableModel::RowOf(int record) const {
  // Shown in record order: a binary search.
  const auto it = std::lower_bound(shown_.begin(), shown_.end(), record);
  // lower_bound is only correct while shown_ stays in ascending order.
  return it != shown_.end() && *it == record ? static_cast<int>(it - shown_.begin()) : -1;
}

int RecordTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
  const Library* library = set_.Current();
  const int record = RecordAt(index.row());
  // This guard gives an empty value for stale rows, where the library changed after the last
  // Refill.
  if (!library || record < 0 || record >= static_cast<int>(library->records.size())) return {};
  switch (index.column()) {
    case kNumber:
      // The number is shown from 1, so record 0 appears as 1.
      if (role == Qt::DisplayRole) return record + 1;
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      break;
    case kName:
      if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        const std::string name = LibraryRecordName(set_.Kind(), library->records[static_cast<std::size_t>(record)]);
        // The name's bytes are read as Latin-1, one character per byte.
        return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
      }
      break;
    case kSend:
      if (role == Qt::DecorationRole) return picture_;
      if (role == Qt::ToolTipRole) return QString("Send to the instrument");
      if (role == Qt::AccessibleTextRole) return QString("Send");
      break;
    default: break;
  }
  return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and other roles are left to the base class.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case kNumber: return QString("No.");
    case kName: return QString("Name");
    case kSend: return QString("Send");
    default: return {};
  }
}

}  // namespace brenmar
