#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>

#include "core/collection/collection.h"

namespace brenmar {

// The sounds of the collection that match a query, one a row, sorted by name. Rows are read a
// page at a time as the view scrolls (canFetchMore / fetchMore), so a collection of a hundred
// thousand sounds shows at once and holds only what was scrolled through.
class CollectionModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column {
    kNameColumn = 0,
    kKindColumn,
    kCategoryColumn,
    kTagsColumn,
    kFavouriteColumn,
    kSeenInColumn,
    kFirstSeenColumn,
    kLastSeenColumn,
    kColumnCount
  };
  // Rows read by one fetchMore.
  static constexpr int kPageSize = 200;
  // The sound's id (qlonglong) in every cell.
  static constexpr int kIdRole = Qt::UserRole + 1;

  explicit CollectionModel(QObject* parent = nullptr);

  // Null: no rows. Shows the first page of the query.
  void SetCollection(Collection* collection);
  Collection* Source() const { return collection_; }
  void SetQuery(SoundQuery query);
  const SoundQuery& Query() const { return query_; }
  // The rows again from the database (sounds, tags or notes changed), as many as were shown.
  void Reload();
  // One sound's row again (its tags, note or favourite changed); nothing else moves.
  void RefreshSound(std::int64_t id);
  // How many sounds match the query (the status line's number; the rows stay paged).
  std::int64_t MatchCount() const { return count_; }

  const SoundRow* RowAt(int row) const;
  int RowOfId(std::int64_t id) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

 private:
  void Restart(int atLeast);

  Collection* collection_ = nullptr;
  SoundQuery query_;
  std::vector<SoundRow> rows_;
  bool exhausted_ = true;
  std::int64_t count_ = 0;
};

// The texts of a row's cells, for the view and its tooltips; the collection's UTF-8 as a QString.
QString Shown(std::string_view text);
QString CategoryText(int category);
QString SeenText(std::int64_t secondsSince1970);

}  // namespace brenmar
