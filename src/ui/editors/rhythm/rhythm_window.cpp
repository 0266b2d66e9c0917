/*
 * Builds the rhythm set window: a header with number and name, a table of keys, the common values,
 * an effect summary and a row of buttons, all inside one scroll area. Choosing a key in the table
 * makes it current and starts the request chain for that key's tone. A current-key change made
 * elsewhere comes back through the hub and moves the table's selection, with following_ keeping
 * that move from choosing the key again. Activate hides the window outside Rhythm mode; otherwise
 * it refills every view and asks the chain for the common block.
 */
#include "ui/editors/rhythm/rhythm_window.h"

#include "ui/widgets/program_commands.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include "core/editing/change_ops.h"
#include "core/editing/current_instance.h"
#include "core/editing/system_ops.h"
#include "core/editing/view_fill.h"
#include "core/engine/request_chain.h"
#include "core/editing/session.h"
#include "ui/editors/rhythm/rhythm_key_list.h"
#include "ui/widgets/entry_helpers.h"
#include "ui/widgets/effect_summary_panel.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

namespace {

constexpr int kPageCommon = 0;
constexpr int kReceiveTopRow = 15;  // the first row a whole set's arrival shows: the usual drum keys
constexpr const char* kMixWindow = "R_pMix";


// Builds a reference in the rhythm area to block `blockCode` of the slot being edited, so requests
// and summaries follow the edited set.
BlockRef EditedRhythmBlock(const Session& session, int blockCode) {
  return BlockRef{Area::Rhythm, EditedTarget(session, ParamGroup::RhythmCommon, 0).slot, blockCode, 0};
}

}  // namespace

RhythmWindow::RhythmWindow(Session& session, RequestChain* chain, QWidget* parent)
    : ProgramWindow(session, chain, Naming{"Rhythm", "rhythm set", ParamGroup::RhythmCommon, SelectedProgram::Kind::Rhythm},
                    parent) {
  setObjectName("RhythmBody");
  SetCaption(kCaption);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addWidget(BuildHeader(content));
  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildKeyList(content), 1);
  auto* right = new QVBoxLayout;
  right->addWidget(BuildCommon(content));
  effects_ = new EffectSummaryPanel(
      session_, chain_, "Rhythm", [this](int blockCode) { return EditedRhythmBlock(session_, blockCode); }, content);
  connect(effects_, &EffectSummaryPanel::OpenWindow, this, &RhythmWindow::OpenWindow);
  right->addWidget(effects_);
  right->addStretch(1);
  middle->addLayout(right, 1);
  layout->addLayout(middle, 1);
  layout->addWidget(BuildButtons(content));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  auto& hub = session_.hub;
  // The effect blocks arrive with the set; the summaries read the image.
  watches_.emplace_back(hub, hub.WatchBlocks(ParamGroup::RhythmCommon, [this](const BlockRefresh&) { effects_->Refresh(); }));
  // Only current-key changes of the rhythm tone group move the key table; changes for other groups
  // are ignored.
  watches_.emplace_back(hub, hub.WatchCurrent([this](const CurrentChange& change) {
    if (change.group == ParamGroup::RhythmTone) FollowCurrentKey();
  }));
}

QWidget* RhythmWindow::BuildHeader(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  // MakeNameWidgets creates number_ and name_, so it must run before they are placed in the grid.
  MakeNameWidgets(box);
  grid->addWidget(new QLabel("Number", box), 0, 0);
  grid->addWidget(number_, 0, 1, Qt::AlignLeft);
  grid->addWidget(new QLabel("Name", box), 0, 2);
  grid->addWidget(name_, 0, 3);
  grid->setColumnStretch(3, 1);
  return box;
}

QWidget* RhythmWindow::BuildCommon(QWidget* parent) {
  auto* group = new QGroupBox("Common", parent);
  group->setObjectName("RhythmCommon");
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(2);
  int row = 0;
  for (const ParamDef& def : Catalogue(ParamGroup::RhythmCommon)) {
    if (def.IsName()) continue;
    // Values only; the sliders live on the common output page, which a click on a caption or a
    // value that is no menu or switch opens.
    const ParamRow r = BuildValueRow(group, def.index);
    grid->addWidget(r.caption, row, 0);
    // A picture row shows the picture alone; every other row shows its value label.
    if (r.picture) {
      grid->addWidget(r.picture, row, 1, Qt::AlignLeft);
    } else {
      grid->addWidget(r.value, row, 1);
    }
    ++row;
  }
  grid->setColumnStretch(1, 1);
  return group;
}

QWidget* RhythmWindow::BuildKeyList(QWidget* parent) {
  keys_ = new QTableView(parent);
  keys_->setObjectName("RhythmKeys");
  keys_->setAccessibleName("Rhythm Keys");
  model_ = new RhythmKeyListModel(session_, keys_);
  keys_->setModel(model_);
  keys_->setSelectionMode(QAbstractItemView::SingleSelection);
  keys_->setSelectionBehavior(QAbstractItemView::SelectItems);
  keys_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  keys_->setTabKeyNavigation(false);  // the arrows choose a key; Tab goes on to the window's controls
  keys_->verticalHeader()->hide();
  keys_->verticalHeader()->setDefaultSectionSize(keys_->fontMetrics().height() + 4);
  keys_->horizontalHeader()->setSectionResizeMode(RhythmKeyListModel::kName, QHeaderView::Stretch);
  keys_->horizontalHeader()->setSectionResizeMode(RhythmKeyListModel::kAudition, QHeaderView::ResizeToContents);
  keys_->setColumnWidth(RhythmKeyListModel::kKey, keys_->fontMetrics().horizontalAdvance("00000"));
  keys_->setColumnWidth(RhythmKeyListModel::kNote, keys_->fontMetrics().horizontalAdvance("C#-10"));
  keys_->setMinimumWidth(keys_->fontMetrics().horizontalAdvance("000 C#-1 WWWWWWWWWWWW  00000"));
  keys_->setMinimumHeight(16 * keys_->verticalHeader()->defaultSectionSize());
  // Both codes are sent back to back, so an audition from the table is one short play rather than
  // a held note.
  auto audition = [this](int key) {
    AuditionKeyAt(session_, key, 144);
    AuditionKeyAt(session_, key, 128);
  };
  // The audition column plays the key on entering it and at every press; the other columns
  // choose the key.
  connect(keys_, &QTableView::pressed, this, [audition](const QModelIndex& index) {
    // pressed fires on each mouse press, including repeated presses on a cell that is already
    // current.
    if (index.column() == RhythmKeyListModel::kAudition) audition(index.row());
  });
  connect(keys_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, audition](const QModelIndex& current, const QModelIndex&) {
            // following_ is set while FollowCurrentKey moves the selection, so that move neither
            // auditions nor chooses the key again.
            if (!current.isValid() || following_) return;
            if (current.column() == RhythmKeyListModel::kAudition) {
              // Keyboard moves into the audition column play the key, while a mouse press is left
              // to the pressed handler, so a click plays only once.
              if (QApplication::mouseButtons() == Qt::NoButton) audition(current.row());
              return;
            }
            // Choosing only when the row differs keeps a move across the columns of the current
            // key from restarting the chain.
            if (current.row() != session_.edit.CurrentKey) ChooseKey(current.row());
          });
  return keys_;
}

QWidget* RhythmWindow::BuildButtons(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  MakeReceiveWrite(box);
  common_ = new QPushButton("Common", box);
  common_->setObjectName("RhythmPage0");
  common_->setToolTip("Rhythm Common Output");
  connect(common_, &QPushButton::clicked, this, [this] { Q_EMIT ShowPage(kPageCommon); });
  mix_ = new QPushButton("Mix", box);
  mix_->setObjectName("RhythmMix");
  mix_->setToolTip("Rhythm Parameter Mix");
  connect(mix_, &QPushButton::clicked, this, [this] { Q_EMIT OpenWindow(kMixWindow); });
  // receive_ and write_ come from MakeReceiveWrite above, so it must run before this loop.
  for (QPushButton* button : {receive_, write_, common_, mix_}) line->addWidget(button);
  LockWhileSelecting(common_);
  LockWhileSelecting(mix_);
  line->addStretch(1);
  line->addWidget(MakeSelectButton(box));
  return box;
}

void RhythmWindow::ChooseKey(int key) {
  // When SetCurrentKey returns false, no tone request is made; otherwise the chain starts idle on
  // that key's tone block in the edited set.
  if (!SetCurrentKey(session_, key)) return;
  if (chain_) chain_->Start(ChainMode::Idle, BlockOfTarget(EditedTarget(session_, ParamGroup::RhythmTone, key)));
}

void RhythmWindow::FollowCurrentKey() {
  const int key = session_.edit.CurrentKey;
  const QModelIndex at = model_->index(key, RhythmKeyListModel::kName);
  // Returns early when the table already sits on the key outside the audition column; a current
  // cell in the audition column is moved to the name column.
  if (keys_->currentIndex().row() == key && keys_->currentIndex().column() != RhythmKeyListModel::kAudition) return;
  // following_ brackets the programmatic move so the currentChanged handler ignores it.
  following_ = true;
  keys_->setCurrentIndex(at);
  keys_->scrollTo(at);
  following_ = false;
}

void RhythmWindow::ReceiveRhythm() {
  // Without a commands object, Receive does nothing at all, not even scrolling.
  if (!commands_) return;
  keys_->scrollTo(model_->index(kReceiveTopRow, 0), QAbstractItemView::PositionAtTop);
  // The request name depends on the mode at the moment Receive is pressed.
  commands_->Receive(session_.edit.EditMode == Mode::Performance ? "RARMC" : "RARM");
}

void RhythmWindow::Activate() {
  // A rhythm set's own window belongs to the Rhythm view; in a performance the part's set is
  // edited in the detail windows.
  if (session_.edit.EditMode != Mode::Rhythm) {
    // Queued so the hide happens after Activate returns rather than in the middle of activation.
    QMetaObject::invokeMethod(this, [this] { HideWindow(); }, Qt::QueuedConnection);
    return;
  }
  // Values, system common and effects refill first; the key list reloads before FollowCurrentKey
  // so the index it selects comes from the reloaded model.
  FillViews(session_, EditedTarget(session_, ParamGroup::RhythmCommon, 0));
  ShowSystemCommon(session_);
  effects_->Refresh();
  model_->Reload();
  FollowCurrentKey();
  // The common block request comes last, after every view has been filled from the image.
  if (chain_) chain_->Start(ChainMode::Idle, EditedRhythmBlock(session_, kBlockCommon));
}

}  // namespace brenmar
