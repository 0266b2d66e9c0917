/*
 * Serves the rhythm key list as a flat table whose rows are key indexes of the RhythmTone group.
 * Key number and note name come from the index plus 21, and the tone name is read on demand from
 * the edited set's block in the image. Two hub watches, one on index 0 of any key and one on whole
 * tone blocks for the edit slot, turn changes into dataChanged for that key's name cell alone.
 */
#include "ui/editors/rhythm/rhythm_key_list.h"

#include "core/editing/change_ops.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

constexpr int kFirstNote = 21;

int Keys() { return GroupOf(ParamGroup::RhythmTone).instances; }

}  // namespace

RhythmKeyListModel::RhythmKeyListModel(Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session) {
  auto& hub = session_.hub;
  nameWatch_ = WatchHandle(hub, hub.Watch(ParamKey{ParamGroup::RhythmTone, kAnyInstance, 0},
                                          [this](const ParamUpdate& update) { NameChanged(update.instance); }));
  blockWatch_ = WatchHandle(hub, hub.WatchBlocks(ParamGroup::RhythmTone, [this](const BlockRefresh& refresh) {
    // Blocks refreshed for another slot are not the edited set and are ignored.
    if (refresh.slot == session_.edit.EditSlot()) NameChanged(refresh.instance);
  }));
}

int RhythmKeyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Keys(); }

int RhythmKeyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant RhythmKeyListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int key = index.row();
  // Alignment and the audition tooltip are answered before the display-role filter below, which
  // would otherwise drop them.
  if (role == Qt::TextAlignmentRole && index.column() != kName) return int(Qt::AlignCenter);
  if (role == Qt::ToolTipRole && index.column() == kAudition) return QString("Plays key %1").arg(key + kFirstNote);
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  switch (index.column()) {
    // Three digits with leading zeros: key 0 shows "021", key 87 shows "108".
    case kKey: return QString("%1").arg(key + kFirstNote, 3, 10, QChar('0'));
    case kNote: return QString::fromStdString(NoteName(key + kFirstNote));
    case kName: {
      const BlockRef ref = BlockOfTarget(EditedTarget(session_, ParamGroup::RhythmTone, key));
      return QString::fromStdString(DecodeName(GetBlockBytes(session_.images, ref, 0, kNameLength)));
    }
    case kAudition: return QString::fromUtf8("\u25B6");
    default: return {};
  }
}

QVariant RhythmKeyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Vertical headers and every other role fall back to the base class.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  switch (section) {
    case kKey: return QString("Key");
    case kNote: return QString("Note");
    case kName: return QString("Tone");
    case kAudition: return QString();
    default: return {};
  }
}

void RhythmKeyListModel::NameChanged(int key) {
  // Instances outside the rows are dropped, so index() is never asked for a row that does not
  // exist.
  if (key < 0 || key >= Keys()) return;
  const QModelIndex at = index(key, kName);
  Q_EMIT dataChanged(at, at, {Qt::DisplayRole});
}

void RhythmKeyListModel::Reload() {
  Q_EMIT dataChanged(index(0, kName), index(Keys() - 1, kName), {Qt::DisplayRole});
}

}  // namespace brenmar
