#pragma once

#include <optional>
#include <vector>

#include <QAbstractTableModel>

#include "core/banks/bank_lists.h"

namespace brenmar {

class BankNameTables;

// The programs of one bank, or those the name filter found in every bank of the kind.
// Performances stand in a grid of 16 rows of four (number, name) column pairs; patches and
// rhythm sets, and every filtered list, one program a row: bank, number, name (and a patch's
// category). Whatever the shape, a cell stands for the program of its own bank and row, never
// for the row it happens to be shown in.
class BankListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The columns of a list.
  enum Column { kBankColumn = 0, kNumberColumn = 1, kNameColumn = 2, kCategoryColumn = 3 };

  BankListModel(const BankNameTables& tables, BankListKind kind, QObject* parent = nullptr);

  BankListKind Kind() const { return kind_; }
  // Another kind shows its user bank.
  void SetKind(BankListKind kind);
  int Bank() const { return bank_; }
  void SetBank(int group);
  // Blank text shows the bank again.
  void SetFilter(const QString& text);
  bool Filtering() const { return filtering_; }
  int MatchCount() const { return static_cast<int>(matches_.size()); }
  // The grid of 16 × 8 cells (performances, unfiltered).
  bool IsGrid() const { return kind_ == BankListKind::Performance && !filtering_; }

  // The bank and row of the program a cell stands for; empty for a cell of no program.
  std::optional<BankEntryRef> PlaceAt(const QModelIndex& index) const;
  std::optional<BankEntry> EntryAt(const QModelIndex& index) const;
  // The name cell of a program, invalid when it is not shown.
  QModelIndex NameIndexOf(const BankEntryRef& place) const;
  // Whether the cell holds a name (renames happen there) or a patch category.
  bool IsNameCell(const QModelIndex& index) const;
  bool IsCategoryCell(const QModelIndex& index) const;

  // The name tables changed (boards changed): shown again.
  void Reload();
  // The name or category of user program `index` changed: its cells show it, nothing else moves.
  void RefreshUserEntry(int index);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const BankNameTables& tables_;
  BankListKind kind_;
  int bank_ = kUserBank;
  bool filtering_ = false;
  QString filter_;
  std::vector<BankEntryRef> matches_;
  // The shown entries, filled when the bank or filter changes: a view asks for each cell many
  // times.
  std::vector<BankEntry> entries_;
  void Fill();
};

}  // namespace brenmar
