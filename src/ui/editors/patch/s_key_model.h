#pragma once

#include <array>
#include <vector>

#include <QAbstractTableModel>
#include <QString>

#include "core/editing/observer_hub.h"

namespace brenmar {

struct Session;

// The 88 S-Keys of the edited patch as one grid: the key number, its note name, one column per
// S-Key catalogue entry, and a narrow audition column last. Cells show the image (filled at
// once, then value by value through the hub); an edit goes through the change path as the
// user's.
class SKeyModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kKeys = 88;
  static constexpr int kFirstKey = 21;
  enum Column { kKey = 0, kNote, kFirstParam };

  explicit SKeyModel(Session& session, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // The S-Key index of a column, -1 for the key and note columns; and back.
  static int IndexOfColumn(int column);
  static int ColumnOfIndex(int index);
  // The column whose cells play their key: it is never selected and edits nothing.
  static int AuditionColumn();
  // "021", "A0": the key of S-Key `sKey`.
  static QString KeyText(int sKey);
  static QString NoteText(int sKey);

  // Every S-Key of the edited slot from the image (nothing is sent).
  void FillAll();
  void FillRow(int sKey);

  QString Text(int sKey, int column) const;
  int Value(int sKey, int index) const;

 private:
  struct Row {
    std::vector<QString> texts;
    std::array<int, 12> values{};
  };
  QString TextOf(int index, int value, const std::string& text) const;
  void OnUpdate(const ParamUpdate& update);

  Session& session_;
  std::vector<Row> rows_;
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
