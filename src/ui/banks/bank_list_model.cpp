/*
 * Table model over the bank name tables. Fill caches the BankEntry of every shown program in
 * entries_: one bank's rows, or while filtering the matches FilterBanks returns, with matches_
 * holding each match's bank and row at the same position. Each setter wraps its change and Fill in
 * a model reset, so views read everything again. Unfiltered performances take a grid shape whose
 * cells map to entries through PerformanceEntryOfCell; every other list shows one entry a row.
 * PlaceAt, EntryAt and NameIndexOf translate between cells and programs, and data, headerData and
 * flags read only the cache.
 */
#include "ui/banks/bank_list_model.h"

#include <QApplication>
#include <QPalette>

#include "core/banks/bank_names.h"
#include "core/editing/value_tables.h"

namespace brenmar {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

BankListModel::BankListModel(const BankNameTables& tables, BankListKind kind, QObject* parent)
    : QAbstractTableModel(parent), tables_(tables), kind_(kind) {
  Fill();
}

void BankListModel::SetKind(BankListKind kind) {
  beginResetModel();
  kind_ = kind;
  // A new kind starts on its user bank with no filter, since the old bank number and matches may
  // not exist for the new kind.
  bank_ = kUserBank;
  filtering_ = false;
  filter_.clear();
  matches_.clear();
  Fill();
  endResetModel();
}

void BankListModel::SetBank(int group) {
  // A group with no entries for this kind is ignored, and the shown bank stays as it was.
  if (BankEntryCount(kind_, group) == 0) return;
  beginResetModel();
  bank_ = group;
  Fill();
  endResetModel();
}

void BankListModel::SetFilter(const QString& text) {
  beginResetModel();
  // Trimmed, so text of only spaces counts as no filter.
  filter_ = text.trimmed();
  filtering_ = !filter_.isEmpty();
  Fill();
  endResetModel();
}

void BankListModel::Reload() {
  beginResetModel();
  Fill();
  endResetModel();
}

void BankListModel::RefreshUserEntry(int index) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    BankEntry& entry = entries_[i];
    // Only rows showing user program `index` are rebuilt: in the unfiltered list the shown bank
    // must be the user bank, and while filtering the row's match must come from it.
    if (entry.group != kUserBank || entry.index != index || (filtering_ ? matches_[i].group : bank_) != kUserBank) continue;
    entry = BankEntryOf(tables_, kind_, kUserBank, index);
    // The cell to repaint comes from NameIndexOf, because in the grid a program's index is not its
    // row.
    const QModelIndex cell = NameIndexOf({kUserBank, index});
    if (!cell.isValid()) continue;
    // The name cell and its neighbours: the number before it, the category after it.
    const QModelIndex first = this->index(cell.row(), IsGrid() ? cell.column() - 1 : 0);
    const QModelIndex last = this->index(cell.row(), IsGrid() ? cell.column() : columnCount() - 1);
    // dataChanged rather than a reset keeps the view's selection, current cell and scroll
    // position.
    Q_EMIT dataChanged(first, last);
  }
}

void BankListModel::Fill() {
  entries_.clear();
  if (filtering_) {
    // matches_ and entries_ stay parallel: entries_[i] is the program at matches_[i]. PlaceAt and
    // RefreshUserEntry rely on this.
    matches_ = FilterBanks(tables_, kind_, filter_.toStdString());
    entries_.reserve(matches_.size());
    for (const BankEntryRef& m : matches_) entries_.push_back(BankEntryOf(tables_, kind_, m.group, m.row));
    return;
  }
  matches_.clear();
  const int count = BankEntryCount(kind_, bank_);
  entries_.reserve(static_cast<std::size_t>(count));
  // Unfiltered, a row number is the program's index within bank_.
  for (int row = 0; row < count; ++row) entries_.push_back(BankEntryOf(tables_, kind_, bank_, row));
}

int BankListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The grid's size is fixed. Cells past the end of entries_ exist but hold nothing, and EntryAt
  // returns empty for them.
  if (IsGrid()) return kPerformanceGridRows;
  return static_cast<int>(entries_.size());
}

int BankListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (IsGrid()) return kPerformanceGridColumns;
  // Patch lists add the category column; performance and rhythm lists stop at the name.
  return kind_ == BankListKind::Patch ? 4 : 3;
}

std::optional<BankEntryRef> BankListModel::PlaceAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return std::nullopt;
  // A grid cell names its place through PerformanceEntryOfCell, without a check that an entry
  // stands there.
  if (IsGrid()) return BankEntryRef{bank_, PerformanceEntryOfCell(index.row(), index.column())};
  if (filtering_) return matches_[static_cast<std::size_t>(index.row())];
  return BankEntryRef{bank_, index.row()};
}

std::optional<BankEntry> BankListModel::EntryAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return std::nullopt;
  const int at = IsGrid() ? PerformanceEntryOfCell(index.row(), index.column()) : index.row();
  // Catches grid cells beyond the programs the bank has, and any negative result of
  // PerformanceEntryOfCell.
  if (at < 0 || at >= static_cast<int>(entries_.size())) return std::nullopt;
  return entries_[static_cast<std::size_t>(at)];
}

QModelIndex BankListModel::NameIndexOf(const BankEntryRef& place) const {
  if (IsGrid()) {
    if (place.group != bank_ || place.row < 0 || place.row >= static_cast<int>(entries_.size())) return {};
    // Inverse of the grid layout. With R = kPerformanceGridRows, program r goes to row r % R and
    // name column 2 * (r / R) + 1. With R = 16, program 37 lands in row 5, column 5.
    return index(place.row % kPerformanceGridRows, 2 * (place.row / kPerformanceGridRows) + 1);
  }
  if (filtering_) {
    for (std::size_t i = 0; i < matches_.size(); ++i) {
      // A linear search of the matches. A program the filter did not find has no cell.
      if (matches_[i] == place) return index(static_cast<int>(i), kNameColumn);
    }
    return {};
  }
  if (place.group != bank_ || place.row < 0 || place.row >= static_cast<int>(entries_.size())) return {};
  return index(place.row, kNameColumn);
}

bool BankListModel::IsNameCell(const QModelIndex& index) const {
  return index.isValid() && (IsGrid() ? index.column() % 2 == 1 : index.column() == kNameColumn);
}

bool BankListModel::IsCategoryCell(const QModelIndex& index) const {
  return index.isValid() && !IsGrid() && kind_ == BankListKind::Patch && index.column() == kCategoryColumn;
}

QVariant BankListModel::data(const QModelIndex& index, int role) const {
  const std::optional<BankEntry> entry = EntryAt(index);
  if (!entry) return {};
  // Number cells are the even grid columns, or the number column of a list. They get their own
  // alignment and colours.
  const bool numberCell = IsGrid() ? index.column() % 2 == 0 : index.column() == kNumberColumn;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      if (IsGrid()) return numberCell ? Text(entry->numberText) : Text(entry->name);
      switch (index.column()) {
        case kBankColumn: return Text(entry->bankText);
        case kNumberColumn: return Text(entry->numberText);
        case kNameColumn: return Text(entry->name);
        // Category 0 shows as blank.
        case kCategoryColumn: return entry->category > 0 ? Text(TableText(ValueTable::CategoryTexts, entry->category)) : QString();
        default: return {};
      }
    case Qt::TextAlignmentRole:
      return numberCell ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
      // The numbers stand on the grey of the buttons, the names on the list's own base.
      return numberCell ? QVariant(QApplication::palette().button()) : QVariant();
    case Qt::ForegroundRole:
      return numberCell ? QVariant(QApplication::palette().buttonText()) : QVariant();
    case Qt::ToolTipRole: {
      // A program without a bank select is also disabled by flags, so this tip explains why it
      // cannot be picked.
      if (!entry->select) return QString("No bank select reaches this bank: fit a board in the slot first");
      QString tip = Text(entry->bankText) + " " + Text(entry->numberText) + ": click to select";
      if (IsUserBank(entry->group) && IsNameCell(index)) tip += "; double click or Ctrl+R to rename";
      if (IsUserBank(entry->group) && IsCategoryCell(index)) tip += "; double click to choose the category";
      return tip;
    }
    default: return {};
  }
}

QVariant BankListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (IsGrid()) {
    // The header of a name column gives the 1-based range of its programs. With R = 16, section 3
    // gives first = 17 and shows "17 – 32".
    const int first = (section / 2) * kPerformanceGridRows + 1;
    return section % 2 == 0 ? QVariant("No.")
                            : QVariant(QString("%1 – %2").arg(first).arg(first + kPerformanceGridRows - 1));
  }
  static const char* const kHeadings[] = {"Bank", "No.", "Name", "Category"};
  // Sections outside the four list columns show nothing.
  return section >= 0 && section < 4 ? QVariant(kHeadings[section]) : QVariant();
}

Qt::ItemFlags BankListModel::flags(const QModelIndex& index) const {
  const std::optional<BankEntry> entry = EntryAt(index);
  // A program without a bank select is neither enabled nor selectable, so a click cannot make it
  // current.
  if (!entry || !entry->select) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace brenmar
