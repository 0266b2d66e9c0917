/*
 * One editor body serves both chorus and reverb, chosen by group. It builds a type list, fixed
 * rows (level, output assign, and output select for chorus only), and a hidden ParamRow for every
 * possible effect parameter up front. ShowType then lays out and shows only the rows the chosen
 * type uses, with captions, ranges and widths from that type's row table. Reverb type REVERB also
 * shows a character list. Copy goes to the session clipboard, and Paste goes through an injected
 * callback.
 */
#include "ui/effects/chorus_reverb_window.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_ops.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"

namespace brenmar {

namespace {

void ShowControls(const ParamRow& row, bool shown) {
  // Caption, value and slider are shown or hidden together; a row's buttons are not touched.
  for (QWidget* w : {static_cast<QWidget*>(row.caption), static_cast<QWidget*>(row.value), static_cast<QWidget*>(row.slider)}) {
    w->setVisible(shown);
  }
}

}  // namespace

ChorusReverbWindow::ChorusReverbWindow(Session& session, RequestChain* chain, ParamGroup group, PasteBlock pasteBlock,
                                       QWidget* parent)
    : EffectWindow(session, chain, group, parent), pasteBlock_(std::move(pasteBlock)) {
  const bool chorus = group == ParamGroup::Chorus;
  const QString name = chorus ? "Chorus" : "Reverb";
  setObjectName(name + "Body");
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(BuildTopBar(name, kMfxMaster + (chorus ? 1 : 2), "Receive Current " + name + " from XV"));

  auto* head = new QHBoxLayout;
  types_ = new QListWidget(content);
  types_->setObjectName(chorus ? "CHlist" : "RBlist");
  types_->setAccessibleName(name + " Type");
  types_->setToolTip(name + " Type");
  const ValueTable typeTable = chorus ? ValueTable::ChorusTypeTexts : ValueTable::ReverbTypeTexts;
  const int typeCount = chorus ? kChorusTypeCount : kReverbTypeCount;
  for (int t = 0; t < typeCount; ++t) types_->addItem(QString::fromStdString(TableText(typeTable, t)));
  // The list is sized to show every type at once: one row height per type, plus the frame on both
  // sides, plus 4.
  types_->setFixedHeight(types_->sizeHintForRow(0) * typeCount + 2 * types_->frameWidth() + 4);
  types_->setMaximumWidth(types_->sizeHintForColumn(0) + 30);
  // Both clicking and activating an item choose the type, which is the item's row index.
  auto choose = [this, chorus](QListWidgetItem* item) {
    if (!item) return;
    const int type = types_->row(item);
    if (chorus) {
      ChooseChorusType(session_, type);
    } else {
      ChooseReverbType(session_, type);
    }
  };
  connect(types_, &QListWidget::itemClicked, this, choose);
  connect(types_, &QListWidget::itemActivated, this, choose);
  head->addWidget(types_);

  auto* fixed = new QGridLayout;
  int line = 0;
  // Offsets 1, 2 and (for chorus) 3 are the fixed rows; their catalogue captions are replaced with
  // short texts.
  const ParamRow level = BuildParamRow(content, session_, {group, 0, 1}, name);
  level.caption->setText("Level");
  fixed->addWidget(level.caption, line, 0);
  fixed->addWidget(level.value, line, 1);
  fixed->addWidget(level.slider, line++, 2);
  const ParamRow output = BuildParamRow(content, session_, {group, 0, 2}, name);
  output.caption->setText("Output Assign");
  fixed->addWidget(output.caption, line, 0);
  fixed->addWidget(output.buttons, line++, 1, 1, 2);
  if (chorus) {
    const ParamRow select = BuildParamRow(content, session_, {group, 0, 3}, name);
    select.caption->setText("Output Select->");
    fixed->addWidget(select.caption, line, 0);
    fixed->addWidget(select.buttons, line++, 1, 1, 2);
  }
  fixed->setColumnStretch(2, 1);
  head->addLayout(fixed, 1);
  layout->addLayout(head);

  auto* separator = new QFrame(content);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  layout->addWidget(separator);

  rows_ = new QGridLayout;
  rows_->setVerticalSpacing(2);
  rows_->setColumnStretch(2, 1);
  for (int q = 0; q < ParamCount(); ++q) {
    // Parameter q is keyed at ParamBase()+4*q, so q=2 is base+8. Controls are built once and
    // hidden; ShowType only rearranges them.
    params_.push_back(BuildParamRow(content, session_, {group, 0, ParamBase() + 4 * q}, name));
    ShowControls(params_.back(), false);
  }
  if (!chorus) {
    // The list is bound to the key of parameter kReverbCharacterParam and offers texts 0..7.
    character_ = new EffectListBox(session_, {group, 0, ParamBase() + 4 * kReverbCharacterParam}, content);
    character_->setObjectName("RBTlist");
    character_->setAccessibleName("Reverb Character");
    character_->setToolTip("Reverb Character");
    QStringList characters;
    for (int c = 0; c <= 7; ++c) characters << QString::fromStdString(TableText(ValueTable::ReverbCharTexts, c));
    character_->SetItems(characters);
    character_->hide();
  }
  layout->addLayout(rows_);
  layout->addStretch(1);

  SetScrollingContent(this, content);
  ShowType(0);
}

int ChorusReverbWindow::ParamBase() const { return group_ == ParamGroup::Chorus ? kChorusParamBase : kReverbParamBase; }
int ChorusReverbWindow::ParamCount() const {
  return group_ == ParamGroup::Chorus ? kChorusParamCount : kReverbParamCount;
}

// Does nothing and returns false when the type is already shown; otherwise it relays out the rows
// and returns true.
bool ChorusReverbWindow::ShowType(int type) {
  if (type == shownType_) return false;
  shownType_ = type;
  {
    // Blocks the list's signals while its selection is moved by code. A type outside the list
    // clears the current row.
    const QSignalBlocker block(types_);
    types_->setCurrentRow(type >= 0 && type < types_->count() ? type : -1);
  }
  while (QLayoutItem* item = rows_->takeAt(0)) delete item;
  for (const ParamRow& row : params_) ShowControls(row, false);
  // Picks the control by def.param, sets its slider range to 0..def.max, and places it at the
  // given grid row.
  auto place = [this](int rowNumber, const EffectRow& def) {
    const ParamRow& controls = params_[static_cast<std::size_t>(def.param)];
    DescribeRow(controls, def);
    controls.slider->setRange(0, def.max);
    controls.value->setMinimumWidth(ValueWidth(def, controls.value->fontMetrics()));
    rows_->addWidget(controls.caption, rowNumber, 0);
    rows_->addWidget(controls.value, rowNumber, 1);
    rows_->addWidget(controls.slider, rowNumber, 2);
    ShowControls(controls, true);
  };
  if (group_ == ParamGroup::Chorus) {
    // Chorus rows carry their own display row; reverb rows use the parameter index as the row.
    for (const ChorusRow& row : ChorusRowsOf(type)) place(row.row, row.def);
    return true;
  }
  for (const EffectRow& row : ReverbRowsOf(type)) place(row.param, row);
  if (character_) {
    // "REVERB" chooses its character from a list in place of row 0.
    const bool listed = type == kReverbTypeReverb;
    // The list spans all three columns of row 0.
    if (listed) rows_->addWidget(character_, 0, 0, 1, 3, Qt::AlignLeft);
    character_->setVisible(listed);
  }
  return true;
}

void ChorusReverbWindow::Copy() { CopyEffectBlock(session_, group_); }

void ChorusReverbWindow::Paste() {
  // Pasting happens only when the matching clipboard holds a block and a paste callback was given.
  if (CanPaste() && pasteBlock_) pasteBlock_(group_);
}

bool ChorusReverbWindow::CanPaste() const {
  // Chorus checks the chorus clipboard; any other group checks the reverb clipboard.
  return group_ == ParamGroup::Chorus ? session_.clipboards.chorus.has_value() : session_.clipboards.reverb.has_value();
}

}  // namespace brenmar
