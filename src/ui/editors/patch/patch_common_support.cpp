/*
 * Helpers shared by the patch common pages: the edited patch slot, page captions, a
 * fill-then-request step, a drop-down list indexed by value and a label trimmer.
 */
#include "ui/editors/patch/patch_common_support.h"

#include <QStringList>
#include <QWheelEvent>

#include "core/editing/change_ops.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"

namespace brenmar {

int EditedPatchSlot(const Session& session) { return EditedTarget(session, ParamGroup::PatchCommon, 0).slot; }

BlockRef EditedPatchBlock(const Session& session, int blockCode) {
  return BlockRef{Area::Patch, EditedPatchSlot(session), blockCode, 0};
}

QString PatchPageCaption(const Session& session, const QString& caption) {
  // CurrentPart counts from 0, so part index 2 gives "[Part 3] " before the caption.
  if (session.edit.EditMode != Mode::Performance) return caption;
  return QString("[Part %1] %2").arg(session.edit.CurrentPart + 1).arg(caption);
}

void FillAndRequest(Session& session, RequestChain* chain, ParamGroup group, int blockCode) {
  FillViews(session, EditedTarget(session, group, 0));
  // With a null chain the views show only the image.
  if (chain) chain->Start(ChainMode::Idle, EditedPatchBlock(session, blockCode));
}

ParamList::ParamList(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent)
    : QComboBox(parent) {
  const ParamDef& def = DefOf(key);
  DescribeControl(this, def);
  setFocusPolicy(Qt::StrongFocus);
  setMaxVisibleItems(20);
  // One item per value from min to max, carrying the value as its data, so that position equals
  // value minus min.
  for (int v = def.min; v <= def.max; ++v) addItem(QString::fromStdString(TableText(def.menu, v)), v);
  connect(this, &QComboBox::activated, this, [this, change = std::move(change)](int position) {
    if (position >= 0 && change) change(itemData(position).toInt(), this);
  });
  const int first = def.min;
  watch_ = WatchHandle(session.hub, session.hub.Watch(key, [this, first](const ParamUpdate& update) {
    if (!update.Moves(this)) return;
    // For min 0 and value 5 the list moves to position 5; updates for which Moves(this) is false
    // leave the list alone.
    setCurrentIndex(update.value - first);
  }));
}

void ParamList::wheelEvent(QWheelEvent* event) {
  // Scrolling the window over a list must not pick another source.
  if (hasFocus()) {
    QComboBox::wheelEvent(event);
  } else {
    // Ignored events go on to the parent, so the surrounding scroll area scrolls instead.
    event->ignore();
  }
}

QString LabelTail(const ParamDef& def, int words) {
  QStringList parts = QString::fromStdString(def.label).split(' ');
  // When words is at least the label's word count, the result is empty.
  return parts.mid(words).join(' ');
}

}  // namespace brenmar
