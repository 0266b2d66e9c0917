/*
 * Shows the sounds that match a query as a table read a page at a time. Restart clears the rows
 * and takes the match count, then fetchMore reads pages of kPageSize that start after the last
 * loaded row's name and id. exhausted_ stops the reading once a page comes back short or there is
 * no collection. data turns a SoundRow into cell texts, a tooltip and the id role, and mimeData
 * packs the selected rows' sound bytes for a drag. The collection is held as a plain pointer and
 * read on every fetch, refresh and drag.
 */
#include "ui/librarians/collection_model.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeData>

#include <set>

#include "core/editing/value_tables.h"
#include "ui/widgets/sound_mime.h"

namespace brenmar {

// The explicit length means the view need not end in a zero byte.
QString Shown(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

QString SeenInText(const SoundRow& row) {
  const QString last = Shown(row.seenIn);
  // One place shows just its text; more give e.g. "3 places, last instrument".
  if (row.places <= 1) return last;
  return QString("%1 places, last %2").arg(row.places).arg(last);
}

}  // namespace

QString CategoryText(int category) {
  // 0 or below means no category and leaves the cell empty.
  return category > 0 ? Shown(TableText(ValueTable::CategoryTexts, category)) : QString();
}

QString SeenText(std::int64_t secondsSince1970) {
  // 0 or below counts as never seen and gives empty text; otherwise the local date in the locale's
  // short format.
  if (secondsSince1970 <= 0) return {};
  const QDate date = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime().date();
  return QLocale().toString(date, QLocale::ShortFormat);
}

CollectionModel::CollectionModel(QObject* parent) : QAbstractTableModel(parent) {}

void CollectionModel::SetCollection(Collection* collection) {
  collection_ = collection;
  Restart(0);
}

void CollectionModel::SetQuery(SoundQuery query) {
  query_ = std::move(query);
  Restart(0);
}

// Keeps the number of rows shown: with 450 loaded, pages of 200 are read until 600 are back or the
// query runs out.
void CollectionModel::Reload() { Restart(static_cast<int>(rows_.size())); }

void CollectionModel::Restart(int atLeast) {
  beginResetModel();
  rows_.clear();
  // With no collection the model is exhausted at once, so canFetchMore is false and nothing is
  // read.
  exhausted_ = collection_ == nullptr;
  count_ = collection_ ? collection_->Count(query_) : 0;
  endResetModel();
  // The first page at once (a view fetches more as it scrolls), and as many rows as were shown
  // before a reload, so the view stays where it was.
  do {
    // The do runs at least once, so even atLeast 0 loads the first page; a short page sets
    // exhausted_ and ends the loop early.
    if (canFetchMore({})) fetchMore({});
  } while (canFetchMore({}) && static_cast<int>(rows_.size()) < atLeast);
}

// Replaces one loaded row in place and repaints all its cells; a sound not loaded yet, or one the
// collection no longer returns, is left alone.
void CollectionModel::RefreshSound(std::int64_t id) {
  const int row = RowOfId(id);
  if (row < 0 || !collection_) return;
  const std::optional<SoundRow> fresh = collection_->Row(id);
  if (!fresh) return;
  rows_[static_cast<std::size_t>(row)] = *fresh;
  Q_EMIT dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

const SoundRow* CollectionModel::RowAt(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

// Searches only the loaded rows; -1 for an id not fetched yet.
int CollectionModel::RowOfId(std::int64_t id) const {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

int CollectionModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CollectionModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

bool CollectionModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && collection_ && !exhausted_;
}

void CollectionModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  std::optional<PageKey> after;
  // The next page starts after the last row's name and id; with no rows yet the first page is
  // read.
  if (!rows_.empty()) after = PageKey{rows_.back().name, rows_.back().id};
  std::vector<SoundRow> page = collection_->Page(query_, after, kPageSize);
  // A page shorter than kPageSize (e.g. 130 rows) ends the reading; a last page of exactly 200
  // costs one further read that comes back empty.
  if (static_cast<int>(page.size()) < kPageSize) exhausted_ = true;
  if (page.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
  for (SoundRow& row : page) rows_.push_back(std::move(row));
  endInsertRows();
}

QVariant CollectionModel::data(const QModelIndex& index, int role) const {
  const SoundRow* row = index.isValid() ? RowAt(index.row()) : nullptr;
  if (!row) return {};
  // The id answers for every column, before the column is looked at.
  if (role == kIdRole) return QVariant::fromValue<qlonglong>(row->id);
  const int column = index.column();
  if (role == Qt::DisplayRole) {
    switch (column) {
      case kNameColumn: return Shown(row->name);
      case kKindColumn: return Shown(SoundKindName(row->kind));
      case kCategoryColumn: return CategoryText(row->category);
      case kTagsColumn: return Shown(row->tags);
      // A star for favourites; the accessible text below gives screen readers words for the same
      // cell.
      case kFavouriteColumn: return row->favourite ? QString::fromUtf8("\u2605") : QString();
      case kSeenInColumn: return SeenInText(*row);
      case kFirstSeenColumn: return SeenText(row->firstSeen);
      case kLastSeenColumn: return SeenText(row->lastSeen);
      default: return {};
    }
  }
  if (role == Qt::TextAlignmentRole && column == kFavouriteColumn) return Qt::AlignCenter;
  if (role == Qt::AccessibleTextRole && column == kFavouriteColumn) {
    return row->favourite ? QString("Favourite") : QString("Not a favourite");
  }
  if (role == Qt::ToolTipRole) {
    // Each line after the first is added only when there is something to say: more than one name,
    // any place, needed boards, a note.
    QString tip = QString("%1 (%2)").arg(Shown(row->name), Shown(SoundKindName(row->kind)));
    if (row->names > 1) tip += QString("\nSeen under %1 names").arg(row->names);
    if (row->places > 0) tip += QString("\nSeen in %1 place(s), last %2").arg(row->places).arg(Shown(row->seenIn));
    if (!row->boards.empty()) tip += "\nNeeds " + Shown(row->boards);
    if (!row->note.empty()) tip += "\n" + Shown(row->note);
    tip += "\nEnter or double click: hear it in the edited program";
    return tip;
  }
  return {};
}

QVariant CollectionModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // Both lists are indexed by Column, so they keep its order and have kColumnCount entries.
  static const char* const kHeadings[] = {"Name", "Kind", "Category", "Tags", "Fav.", "Seen In", "First Seen", "Last Seen"};
  static const char* const kTips[] = {"The name it had where it was seen last",
                                      "Performance, patch, rhythm set, rhythm tone or MFX",
                                      "The patch category",
                                      "Your tags",
                                      "Your favourites are starred",
                                      "How many places it was seen in, and the last one",
                                      "When it was first seen",
                                      "When it was last seen"};
  if (section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole) return QString(kHeadings[section]);
  if (role == Qt::ToolTipRole) return QString(kTips[section]);
  return {};
}

Qt::ItemFlags CollectionModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Every valid cell can be selected and dragged; none is editable.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList CollectionModel::mimeTypes() const { return {kSoundMimeType}; }

QMimeData* CollectionModel::mimeData(const QModelIndexList& indexes) const {
  if (!collection_) return nullptr;
  // The set merges the several indexes of one row (one per selected column) and keeps the rows in
  // order, so each sound goes once.
  std::set<int> rows;
  for (const QModelIndex& index : indexes) rows.insert(index.row());
  std::vector<DraggedSound> sounds;
  for (const int r : rows) {
    const SoundRow* row = RowAt(r);
    if (!row) continue;
    // Rows whose sound the collection cannot return are skipped; with nothing left, no drag data
    // is made.
    if (const std::optional<SoundUnit> unit = collection_->Sound(row->id)) sounds.push_back({unit->kind, unit->bytes});
  }
  if (sounds.empty()) return nullptr;
  return SoundMimeData(sounds);
}

Qt::DropActions CollectionModel::supportedDragActions() const { return Qt::CopyAction; }

}  // namespace brenmar
