#pragma once

#include <QAbstractTableModel>

#include "core/editing/observer_hub.h"

namespace brenmar {

struct Session;

// The rhythm window's key list: one row per key of the edited rhythm set (key number, note
// name, tone name, audition). Tone names are read from the image and follow renames and
// received tone blocks through the hub.
class RhythmKeyListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kKey, kNote, kName, kAudition, kColumns };

  explicit RhythmKeyListModel(Session& session, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The edited rhythm set may be another one (a new set arrived, the mode changed): every name again.
  void Reload();

 private:
  void NameChanged(int key);

  Session& session_;
  WatchHandle nameWatch_;
  WatchHandle blockWatch_;
};

}  // namespace brenmar
