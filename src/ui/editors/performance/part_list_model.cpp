/*
 * Keeps one Row per part, holding a display text per column and raw values indexed by part offset.
 * The constructor watches each parameter offset, the program index and the patch and rhythm common
 * blocks, then fills every row from the image. A value update changes one cell and re-emits it as
 * ParamChanged; a program change redecodes bank, program, name, category and type; a common-block
 * refresh replaces name and category with the unit's own. setData sends an edit through SetParam
 * as a step of its own.
 */
#include "ui/editors/performance/part_list_model.h"

#include <QFont>

#include "core/editing/change_ops.h"
#include "core/editing/edit_recorder.h"
#include "core/editing/performance_ops.h"
#include "core/banks/program_kinds.h"
#include "core/memory/images.h"
#include "core/memory/value_codec.h"
#include "core/editing/session.h"

namespace brenmar {

namespace {

// Dereferenced without a check; it is only called with entries of kOffsets.
const ParamDef& PartDef(int offset) { return *FindParam(ParamGroup::PerformancePart, offset); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

PartListModel::PartListModel(Session& session, QObject* parent)
    : QAbstractTableModel(parent), session_(session), rows_(kParts) {
  for (int p = 0; p < kParts; ++p) {
    // Zero-padded to two digits: part 0 shows "01", part 31 shows "32".
    rows_[static_cast<std::size_t>(p)].texts[kNumber] = QString("%1").arg(p + 1, 2, 10, QChar('0'));
  }
  auto& hub = session_.hub;
  for (const int offset : kOffsets) {
    watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformancePart, kAnyInstance, offset},
                                         [this, offset](const ParamUpdate& u) { OnUpdate(offset, u); }));
  }
  // The update's value is the combined program select, which ShowProgram splits into its three
  // bytes.
  watches_.emplace_back(hub, hub.Watch({ParamGroup::PerformancePart, kAnyInstance, kPartProgramIndex},
                                       [this](const ParamUpdate& u) { ShowProgram(u.instance, u.value); }));
  // The name of a part's patch or rhythm set as the instrument sent it, once its common block
  // has arrived.
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::PatchCommon, [this](const BlockRefresh& r) {
    // Only a part whose current program is a patch takes a patch name, and below only a rhythm
    // part takes a rhythm name; the rhythm flag comes from ShowProgram.
    if (r.slot >= 0 && r.slot < kParts && !IsRhythm(r.slot)) ShowUnitName(r.slot, ParamGroup::PatchCommon);
  }));
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::RhythmCommon, [this](const BlockRefresh& r) {
    if (r.slot >= 0 && r.slot < kParts && IsRhythm(r.slot)) ShowUnitName(r.slot, ParamGroup::RhythmCommon);
  }));
  FillAll();
}

int PartListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kParts; }

int PartListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// Column 6 (kFirstParam) gives kOffsets[0], 0; column 7 gives 27; columns 0 to 5 give -1.
int PartListModel::OffsetOfColumn(int column) {
  const int i = column - kFirstParam;
  return i >= 0 && i < static_cast<int>(kOffsets.size()) ? kOffsets[static_cast<std::size_t>(i)] : -1;
}

// A linear search; offsets not in kOffsets, such as the program bytes 4, 5 and 6, give -1.
int PartListModel::ColumnOfOffset(int offset) {
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    if (kOffsets[i] == offset) return kFirstParam + static_cast<int>(i);
  }
  return -1;
}

QVariant PartListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= kParts || index.column() >= kColumns) return {};
  switch (role) {
    case Qt::DisplayRole: return Text(index.row(), index.column());
    case Qt::EditRole: {
      const int offset = OffsetOfColumn(index.column());
      // The raw value for parameter columns; the fixed columns have none.
      return offset < 0 ? QVariant() : QVariant(Value(index.row(), offset));
    }
    case Qt::TextAlignmentRole:
      return index.column() == kName || index.column() == kCategory ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                                    : QVariant(Qt::AlignCenter);
    case Qt::ToolTipRole: {
      const int offset = OffsetOfColumn(index.column());
      if (offset < 0) return {};
      return QString("Part %1 %2").arg(index.row() + 1).arg(Q(RangeText(PartDef(offset))));
    }
    default: return {};
  }
}

QVariant PartListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    static const char* const kFixed[] = {"", "Bank", "Prg", "Patch Name", "Category", "Tp"};
    // kFixed has one heading per fixed column, kNumber through kType.
    if (section < kFirstParam) return QString(kFixed[section]);
    const int offset = OffsetOfColumn(section);
    return offset < 0 ? QVariant() : Q(PartDef(offset).heading);
  }
  if (role == Qt::ToolTipRole) {
    const int offset = OffsetOfColumn(section);
    return offset < 0 ? QVariant() : Q(RangeText(PartDef(offset)));
  }
  return {};
}

Qt::ItemFlags PartListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // No ItemIsEditable flag, so views open no editors here; setData still accepts edits made
  // through the model.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool PartListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const int offset = OffsetOfColumn(index.column());
  bool ok = false;
  const int v = value.toInt(&ok);
  // Fixed columns and values that are not integers are refused.
  if (offset < 0 || !ok) return false;
  // Each committed cell is a step of its own: the model is the source of every cell, and two
  // edits of one cell in a row must not join as a slider's moves do.
  const EditStepScope step(session_);
  return SetParam(session_, {ParamGroup::PerformancePart, index.row(), offset}, v, ChangeOrigin::User, this);
}

QString PartListModel::Text(int part, int column) const {
  if (part < 0 || part >= kParts || column < 0 || column >= kColumns) return {};
  return rows_[static_cast<std::size_t>(part)].texts[static_cast<std::size_t>(column)];
}

int PartListModel::Value(int part, int offset) const {
  // Offsets 0 to 32 match the values array; anything else reads as 0.
  if (part < 0 || part >= kParts || offset < 0 || offset >= 33) return 0;
  return rows_[static_cast<std::size_t>(part)].values[static_cast<std::size_t>(offset)];
}

void PartListModel::FillAll() {
  for (int p = 0; p < kParts; ++p) FillRow(p);
}

void PartListModel::FillRow(int part) {
  // Straight from the image: the same texts the change path would show, without a round trip
  // through the hub for every cell.
  const BlockRef ref{Area::Performance, 0, kBlockRepeat32, part};
  const Bytes block = GetBlock(session_.images, ref);
  // A block shorter than 33 bytes leaves the row as it was and emits nothing.
  if (block.size() < 33) return;
  Row& row = rows_[static_cast<std::size_t>(part)];
  for (std::size_t i = 0; i < kOffsets.size(); ++i) {
    const ParamDef& def = PartDef(kOffsets[i]);
    // Each value is decoded from the block at its parameter's index with that parameter's
    // encoding.
    const int value = DecodeValue(def.encoding, ByteView(block).subspan(static_cast<std::size_t>(def.index)));
    row.values[static_cast<std::size_t>(def.index)] = value;
    row.texts[kFirstParam + i] = Q(DisplayText(def, value));
  }
  // The program select is three 7-bit bytes: bytes 87, 64, 1 give 87 * 16384 + 64 * 128 + 1 =
  // 1433601, which ShowProgram splits back into 87, 64 and 1.
  ShowProgram(part, block[4] * 16384 + block[5] * 128 + block[6]);
  Q_EMIT dataChanged(index(part, 0), index(part, kColumns - 1));
}

// Stores the three select bytes at values 4 to 6 so Value can read them, and sets the rhythm flag
// the block watches depend on. A program of kind None blanks the program and type texts; a patch
// of category 0 gets no category text.
void PartListModel::ShowProgram(int part, int select) {
  if (part < 0 || part >= kParts) return;
  Row& row = rows_[static_cast<std::size_t>(part)];
  const int msb = (select >> 14) & 0x7F;
  const int lsb = (select >> 7) & 0x7F;
  const int program = select & 0x7F;
  row.values[4] = msb;
  row.values[5] = lsb;
  row.values[6] = program;
  const DecodedProgram decoded = DecodeProgram(session_.banks, msb, lsb, program);
  row.rhythm = decoded.kind == ProgramKind::Rhythm;
  row.texts[kBank] = Q(decoded.bankText);
  row.texts[kProgram] = decoded.kind == ProgramKind::None ? QString() : Q(decoded.programText);
  row.texts[kName] = Q(decoded.name);
  row.texts[kCategory] = row.rhythm ? QString("RHYTHM")
                         : decoded.category > 0 ? Q(TableText(ValueTable::CategoryTexts, decoded.category))
                                                : QString();
  row.texts[kType] = decoded.kind == ProgramKind::None ? QString()
                                                       : Q(TableText(ValueTable::PartTypeTexts, row.rhythm ? 1 : 0));
  Q_EMIT dataChanged(index(part, kBank), index(part, kType));
}

// Reads the first 13 bytes of the common block in the part's slot: the name from the first
// kNameLength bytes and, for patches only, the category from byte 12. A shorter read changes
// nothing.
void PartListModel::ShowUnitName(int part, ParamGroup group) {
  const Area area = group == ParamGroup::PatchCommon ? Area::Patch : Area::Rhythm;
  const Bytes common = GetBlockBytes(session_.images, BlockRef{area, part, kBlockCommon, 0}, 0, 13);
  if (common.size() < 13) return;
  Row& row = rows_[static_cast<std::size_t>(part)];
  row.texts[kName] = Q(DecodeName(ByteView(common).first(kNameLength)));
  if (area == Area::Patch) row.texts[kCategory] = Q(TableText(ValueTable::CategoryTexts, common[12]));
  Q_EMIT dataChanged(index(part, kName), index(part, kCategory));
}

void PartListModel::OnUpdate(int offset, const ParamUpdate& update) {
  const int part = update.instance;
  const int column = ColumnOfOffset(offset);
  if (part < 0 || part >= kParts || column < 0) return;
  Row& row = rows_[static_cast<std::size_t>(part)];
  // Values are indexed by offset and texts by column.
  row.values[static_cast<std::size_t>(offset)] = update.value;
  row.texts[static_cast<std::size_t>(column)] = Q(update.text);
  const QModelIndex cell = index(part, column);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
  // The source is passed on so that listeners can tell their own edits from others.
  Q_EMIT ParamChanged(part, offset, update.value, row.texts[static_cast<std::size_t>(column)], update.source);
}

}  // namespace brenmar
