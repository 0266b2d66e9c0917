/*
 * Presents the S-Keys of the edited patch as a table model, keeping a cache of texts and values
 * for each row. The constructor seeds each row's key and note texts, watches every S-Key catalogue
 * entry on the hub for any instance, and fills all rows from the image. Hub updates land in
 * OnUpdate, which refreshes one cell; FillRow rereads a whole block. Edits through setData are
 * range-checked and sent to SetParam as user changes; the cache itself changes only through
 * OnUpdate or FillRow.
 */
#include "ui/editors/patch/s_key_model.h"

#include "core/editing/change_ops.h"
#include "core/editing/edit_recorder.h"
#include "core/link/note_names.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

constexpr int kSampleIndex = 0;
constexpr int kSampleGroupType = 3;  // the wave group of the user samples

std::span<const ParamDef> Defs() { return Catalogue(ParamGroup::SKey); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

SKeyModel::SKeyModel(Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session), rows_(kKeys) {
  // Columns are key, note, one per catalogue entry, then audition: with N entries that makes N + 3
  // columns.
  const int columns = AuditionColumn() + 1;
  for (int k = 0; k < kKeys; ++k) {
    Row& row = rows_[static_cast<std::size_t>(k)];
    row.texts.resize(static_cast<std::size_t>(columns));
    row.texts[kKey] = KeyText(k);
    row.texts[kNote] = NoteText(k);
  }
  auto& hub = session_.hub;
  // kAnyInstance lets one watch per entry serve all rows; OnUpdate takes the row from the update's
  // instance.
  for (const ParamDef& def : Defs()) {
    watches_.emplace_back(hub, hub.Watch({ParamGroup::SKey, kAnyInstance, def.index},
                                         [this](const ParamUpdate& u) { OnUpdate(u); }));
  }
  // A whole S-Key block that arrived refills its row through the watches above; a block of
  // another slot than the edited one is not shown.
  FillAll();
}

int SKeyModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kKeys; }

int SKeyModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : AuditionColumn() + 1; }

// The audition column follows the parameter columns, at kFirstParam plus the entry count.
int SKeyModel::AuditionColumn() { return kFirstParam + static_cast<int>(Defs().size()); }

int SKeyModel::IndexOfColumn(int column) {
  const int i = column - kFirstParam;
  // The key, note and audition columns fall outside the catalogue and give -1.
  return i >= 0 && i < static_cast<int>(Defs().size()) ? Defs()[static_cast<std::size_t>(i)].index : -1;
}

int SKeyModel::ColumnOfIndex(int index) {
  for (std::size_t i = 0; i < Defs().size(); ++i) {
    if (Defs()[i].index == index) return kFirstParam + static_cast<int>(i);
  }
  return -1;
}

// Three digits, zero padded: S-Key 0 is "021" and S-Key 87 is "108".
QString SKeyModel::KeyText(int sKey) { return QString("%1").arg(sKey + kFirstKey, 3, 10, QChar('0')); }

QString SKeyModel::NoteText(int sKey) { return Q(NoteName(sKey + kFirstKey)); }

QVariant SKeyModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= kKeys || index.column() >= columnCount()) return {};
  // param stays -1 for the key, note and audition columns, which the checks below rely on.
  const int param = IndexOfColumn(index.column());
  if (index.column() == AuditionColumn()) {
    switch (role) {
      case Qt::DisplayRole: return QString::fromUtf8("\u25B6");
      case Qt::TextAlignmentRole: return QVariant(Qt::AlignCenter);
      case Qt::ToolTipRole: return QString("Plays key %1 %2 while held").arg(KeyText(index.row()), NoteText(index.row()));
      default: return {};
    }
  }
  switch (role) {
    case Qt::DisplayRole: return Text(index.row(), index.column());
    // Only parameter cells have an edit value; the delegate reads it to preset its editor.
    case Qt::EditRole: return param < 0 ? QVariant() : QVariant(Value(index.row(), param));
    case Qt::TextAlignmentRole:
      return param == kSampleIndex ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    case Qt::ToolTipRole:
      if (param < 0) return {};
      return QString("S-Key %1 %2: %3")
          .arg(KeyText(index.row()), NoteText(index.row()), Q(RangeText(*FindParam(ParamGroup::SKey, param))));
    default: return {};
  }
}

QVariant SKeyModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  const int param = IndexOfColumn(section);
  // The audition column has a tooltip but no heading text.
  if (section == AuditionColumn()) return role == Qt::ToolTipRole ? QVariant(QString("Audition")) : QVariant();
  if (role == Qt::DisplayRole) {
    if (section == kKey) return QString("Key");
    if (section == kNote) return QString("Note");
    if (param < 0) return {};
    const ParamDef& def = *FindParam(ParamGroup::SKey, param);
    // A short catalogue heading wins over the full label.
    return Q(def.heading.empty() ? def.label : def.heading);
  }
  if (role == Qt::ToolTipRole && param >= 0) return Q(RangeText(*FindParam(ParamGroup::SKey, param)));
  return {};
}

Qt::ItemFlags SKeyModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Enabled but neither selectable nor editable, so a click can play the key without moving the
  // selection.
  if (index.column() == AuditionColumn()) return Qt::ItemIsEnabled;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return IndexOfColumn(index.column()) >= 0 ? base | Qt::ItemIsEditable : base;
}

bool SKeyModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Refuses other roles, rows past the last key, non-parameter columns, text that is not a number
  // and values outside the entry's range; nothing is clamped.
  if (role != Qt::EditRole || !index.isValid() || index.row() >= kKeys) return false;
  const int param = IndexOfColumn(index.column());
  bool ok = false;
  const int v = value.toInt(&ok);
  if (param < 0 || !ok) return false;
  const ParamDef& def = *FindParam(ParamGroup::SKey, param);
  if (v < def.min || v > def.max) return false;
  // Each committed cell is a step of its own: the model is the source of every cell, and two
  // edits of one cell in a row must not join as a slider's moves do.
  const EditStepScope step(session_);
  // The row number is the S-Key instance; setData leaves the cache alone.
  return SetParam(session_, {ParamGroup::SKey, index.row(), param}, v, ChangeOrigin::User, this);
}

QString SKeyModel::Text(int sKey, int column) const {
  if (sKey < 0 || sKey >= kKeys || column < 0 || column >= columnCount()) return {};
  return rows_[static_cast<std::size_t>(sKey)].texts[static_cast<std::size_t>(column)];
}

int SKeyModel::Value(int sKey, int index) const {
  // values is indexed by catalogue index, not by column, and holds 12 slots; any other index reads
  // as 0.
  if (sKey < 0 || sKey >= kKeys || index < 0 || index >= 12) return 0;
  return rows_[static_cast<std::size_t>(sKey)].values[static_cast<std::size_t>(index)];
}

QString SKeyModel::TextOf(int index, int value, const std::string& text) const {
  if (index != kSampleIndex) return Q(text);
  // The sample by its name where the sample list has one, else by its number.
  const std::string name = WaveNameOf(session_, kSampleGroupType, value);
  // Value 5 with a name reads as "5" followed by the name; without a name it reads "5".
  return name.empty() ? QString::number(value) : QString("%1 %2").arg(value).arg(Q(name));
}

void SKeyModel::FillAll() {
  for (int k = 0; k < kKeys; ++k) FillRow(k);
}

void SKeyModel::FillRow(int sKey) {
  const ParamTarget target = EditedTarget(session_, ParamGroup::SKey, sKey);
  const Bytes block = GetBlock(session_.images, BlockOfTarget(target));
  // A block shorter than the group size, such as one not yet in the image, leaves the row and its
  // cells untouched.
  if (block.size() < static_cast<std::size_t>(GroupOf(ParamGroup::SKey).size)) return;
  Row& row = rows_[static_cast<std::size_t>(sKey)];
  for (std::size_t i = 0; i < Defs().size(); ++i) {
    const ParamDef& def = Defs()[i];
    // Each entry's index is its byte offset in the block, decoded with the entry's encoding.
    const int value = DecodeValue(def.encoding, ByteView(block).subspan(static_cast<std::size_t>(def.index)));
    row.values[static_cast<std::size_t>(def.index)] = value;
    row.texts[kFirstParam + i] = TextOf(def.index, value, DisplayText(def, value));
  }
  // One signal covers the row's parameter and audition columns.
  Q_EMIT dataChanged(index(sKey, kFirstParam), index(sKey, columnCount() - 1));
}

void SKeyModel::OnUpdate(const ParamUpdate& update) {
  const int sKey = update.instance;
  const int column = ColumnOfIndex(update.index);
  // Updates for rows past the last key, or for indexes outside the catalogue, are ignored.
  if (sKey < 0 || sKey >= kKeys || column < 0) return;
  Row& row = rows_[static_cast<std::size_t>(sKey)];
  row.values[static_cast<std::size_t>(update.index)] = update.value;
  row.texts[static_cast<std::size_t>(column)] = TextOf(update.index, update.value, update.text);
  const QModelIndex cell = index(sKey, column);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

}  // namespace brenmar
