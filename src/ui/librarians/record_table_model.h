#pragma once

#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QIcon>

class QPainter;

#include "core/librarian/library_set.h"

namespace brenmar {

// The record grid of a librarian: one row per record of the current library that the filter
// lets through, in record order; column 0 the record number (1 to n), column 1 its name,
// column 2 the picture that opens the send pop-up. The model keeps only record numbers, so a
// thousand records cost a vector of ints and the names are read as the view paints them.
class RecordTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kNumber = 0, kName = 1, kSend = 2 };

  explicit RecordTableModel(const LibrarySet& set, QObject* parent = nullptr);

  // Reads the current library again through the filter (part of a name, any case).
  void Refill(const std::string& filter);
  // The record number of a row, -1 for none; the row of a record, -1 when it is not shown.
  int RecordAt(int row) const;
  int RowOf(int record) const;
  const std::vector<int>& Shown() const { return shown_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const LibrarySet& set_;
  std::vector<int> shown_;
  QIcon picture_;
};

// The librarians' send picture, an arrow into a bar, drawn for any scale in the colour given.
QIcon LibrarianSendPicture();
void PaintSendPicture(QPainter* painter, const QRectF& rect, const QColor& ink);

}  // namespace brenmar
