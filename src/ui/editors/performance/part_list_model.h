#pragma once

#include <array>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/editing/observer_hub.h"

namespace brenmar {

struct Session;

// The 32 parts of the temporary performance as a grid: the part number, the program decoded to
// bank, number, name, category and type, and 29 part parameters. Each parameter column is a
// catalogue entry; the cells show the image through the hub (filled from the image, then kept
// up to date value by value), and an edit goes through the change path.
class PartListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kParts = 32;
  enum Column { kNumber = 0, kBank, kProgram, kName, kCategory, kType, kFirstParam };
  // The part offsets of the parameter columns, in the grid's order.
  static constexpr std::array<int, 29> kOffsets = {0,  27, 7,  8,  28, 29, 30, 1,  2,  3,  17, 18, 19, 20, 31,
                                                   32, 21, 9,  10, 11, 12, 13, 14, 15, 22, 23, 24, 25, 26};
  static constexpr int kColumns = kFirstParam + static_cast<int>(kOffsets.size());

  explicit PartListModel(Session& session, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // An integer for a parameter cell goes through the change path as the user's edit.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The part offset of a column, -1 for the number and program columns; and back.
  static int OffsetOfColumn(int column);
  static int ColumnOfOffset(int offset);

  // Every row from the image (nothing is sent).
  void FillAll();
  void FillRow(int part);

  QString Text(int part, int column) const;
  int Value(int part, int offset) const;
  bool IsRhythm(int part) const { return rows_[static_cast<std::size_t>(part)].rhythm; }

 Q_SIGNALS:
  // A parameter of a part changed (from anywhere); `source` is the control that made it.
  void ParamChanged(int part, int offset, int value, const QString& text, const void* source);

 private:
  struct Row {
    std::array<QString, kColumns> texts;
    std::array<int, 33> values{};
    bool rhythm = false;
  };
  void ShowProgram(int part, int select);
  void ShowUnitName(int part, ParamGroup group);
  void OnUpdate(int offset, const ParamUpdate& update);

  Session& session_;
  std::vector<Row> rows_;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
