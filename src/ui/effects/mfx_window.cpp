/*
 * Builds the MFX editor: a type list with send and output controls at the side, a parameter page
 * in two grid columns, and the control rows below. Every parameter row is created once and hidden.
 * ShowType then re-places those rows, and a fixed pool of heading labels, into the two columns
 * according to the type's page. It also reloads the destination lists. Choosing a type goes
 * through ChooseMfxType, and Copy and Paste use the session's MFX clipboard.
 */
#include "ui/effects/mfx_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_ops.h"
#include "core/editing/session.h"
#include "core/editing/value_tables.h"

namespace brenmar {

namespace {

// The catalogue section whose parameters make up the sends box; its title comes from the same key.
constexpr std::string_view kSendSection = "mfx-send";

// Uses the view's length explicitly, because a string_view need not end with a null.
QString Qt8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Headings start hidden; LayOutColumn shows only the ones a page uses.
QLabel* Heading(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->hide();
  return label;
}

}  // namespace

MfxWindow::MfxWindow(Session& session, RequestChain* chain, QWidget* parent)
    : EffectWindow(session, chain, ParamGroup::Mfx, parent) {
  setObjectName("MfxBody");
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(6, 6, 6, 6);
  QWidget* bar = BuildTopBar("MFX", kMfxMaster, "Receive Current MFX from XV");
  typeCaption_ = MakeValuePanel(bar, "MFXType", 200);
  typeCaption_->setToolTip("Current MFX");
  typeCaption_->setAccessibleName("Current MFX");
  static_cast<QHBoxLayout*>(bar->layout())->insertWidget(2, typeCaption_);
  // The MFX librarian, whose records come from this window's Copy and go back by its Paste.
  library_ = new QPushButton("&Library", bar);
  library_->setObjectName("LibraryButton");
  library_->setToolTip("MFX Library");
  // Inserted at index 2 after the caption was, so the bar reads Edit, Receive, Library, type
  // caption, then the stretch and the master switch.
  static_cast<QHBoxLayout*>(bar->layout())->insertWidget(2, library_);
  layout->addWidget(bar);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildSide());
  page_ = new QWidget(content);
  page_->setObjectName("MfxPage");
  auto* columns = new QHBoxLayout(page_);
  columns->setContentsMargins(0, 0, 0, 0);
  left_ = new QGridLayout;
  right_ = new QGridLayout;
  for (QGridLayout* grid : {left_, right_}) {
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(2, 1);
    // Below the longest column (16 rows and its headings), what is left of the height.
    grid->setRowStretch(kMfxParamCount, 1);
    columns->addLayout(grid, 1);
  }
  for (int p = 0; p < kMfxParamCount; ++p) {
    // Parameter p sits at catalogue index kMfxParamBase + 4*p; for example, p = 2 gives
    // kMfxParamBase + 8. The rows stay hidden until a page places them.
    params_[static_cast<std::size_t>(p)] = BuildParamRow(page_, session_, {ParamGroup::Mfx, 0, kMfxParamBase + 4 * p}, "MFX");
    const ParamRow& row = params_[static_cast<std::size_t>(p)];
    for (QWidget* w : {static_cast<QWidget*>(row.caption), static_cast<QWidget*>(row.value), static_cast<QWidget*>(row.slider)}) w->hide();
  }
  // The pool holds six left and five right headings. If a page has more headings in a column,
  // LayOutColumn leaves the extra ones out.
  for (int i = 0; i < 6; ++i) leftHeadings_.push_back(Heading(page_));
  for (int i = 0; i < 5; ++i) rightHeadings_.push_back(Heading(page_));
  middle->addWidget(page_, 1);
  layout->addLayout(middle, 1);
  layout->addWidget(BuildControls());

  SetScrollingContent(this, content);
  // Lays out type 0 so that the page is not empty before the first fill. Since shownType_ is now
  // 0, a later ShowType(0) returns false and lays nothing out again.
  ShowType(0);
}

QWidget* MfxWindow::BuildSide() {
  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  types_ = new QListWidget(side);
  types_->setObjectName("FXList");
  types_->setAccessibleName("MFX Type");
  types_->setToolTip("MFX Type");
  // The list row equals the type number, and both the chooser below and ShowType's setCurrentRow
  // rely on that.
  for (int t = 0; t < kMfxTypeCount; ++t) types_->addItem(QString::fromStdString(TableText(ValueTable::MfxTypeTexts, t)));
  types_->setMinimumWidth(types_->sizeHintForColumn(0) + 24);
  // A click or Enter chooses; moving through the list with the arrows only looks.
  auto choose = [this](QListWidgetItem* item) {
    // A null item is ignored; the item's row is passed on as the type number.
    if (item) ChooseMfxType(session_, types_->row(item));
  };
  connect(types_, &QListWidget::itemClicked, this, choose);
  connect(types_, &QListWidget::itemActivated, this, choose);
  column->addWidget(types_, 1);

  auto* sends = new QGroupBox(QString::fromStdString(SectionTitle(kSendSection)), side);
  auto* grid = new QGridLayout(sends);
  int line = 0;
  // Every MFX parameter in kSendSection gets a row, in catalogue order, captioned with its heading
  // rather than its label.
  for (const ParamDef& def : Catalogue(ParamGroup::Mfx)) {
    if (def.section != kSendSection) continue;
    const ParamRow row = BuildParamRow(sends, session_, {ParamGroup::Mfx, 0, def.index}, "MFX");
    row.caption->setText(QString::fromStdString(def.heading));
    grid->addWidget(row.caption, line, 0);
    grid->addWidget(row.value, line, 1);
    grid->addWidget(row.slider, line, 2);
    ++line;
  }
  column->addWidget(sends);
  const ParamRow output = BuildParamRow(side, session_, {ParamGroup::Mfx, 0, kMfxOutputIndex}, "MFX");
  auto* out = new QHBoxLayout;
  out->addWidget(output.caption);
  out->addWidget(output.buttons, 1);
  column->addLayout(out);
  return side;
}

QWidget* MfxWindow::BuildControls() {
  auto* box = new QGroupBox(QString::fromStdString(SectionTitle("mfx-control")), this);
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel("Control Source", box), 0, 0);
  grid->addWidget(new QLabel("Destination", box), 0, 1);
  grid->addWidget(new QLabel("Sens", box), 0, 2, 1, 2);
  QStringList sourceItems;
  // There are 102 source texts (0..101), so a list index equals the stored value.
  for (int s = 0; s <= 101; ++s) sourceItems << QString::fromStdString(TableText(ValueTable::MfxSourceTexts, s));
  for (int k = 0; k < kMfxControlCount; ++k) {
    // Source and sens indices step by 2 per control and destinations by 1. For control k = 1 that
    // gives kMfxSourceIndex+2, kMfxDestinationIndex+1 and kMfxSensIndex+2. Destination items
    // arrive later, from ShowType.
    auto* source = new EffectListBox(session_, {ParamGroup::Mfx, 0, kMfxSourceIndex + 2 * k}, box);
    source->setObjectName(QString("SourC%1").arg(k));
    source->SetItems(sourceItems);
    auto* destination = new EffectListBox(session_, {ParamGroup::Mfx, 0, kMfxDestinationIndex + k}, box);
    destination->setObjectName(QString("DestC%1").arg(k));
    destination->setMinimumWidth(130);
    const ParamRow sens = BuildParamRow(box, session_, {ParamGroup::Mfx, 0, kMfxSensIndex + 2 * k}, "MFX");
    grid->addWidget(source, k + 1, 0);
    grid->addWidget(destination, k + 1, 1);
    grid->addWidget(sens.value, k + 1, 2);
    grid->addWidget(sens.slider, k + 1, 3);
    sens.caption->hide();
    sources_[static_cast<std::size_t>(k)] = source;
    destinations_[static_cast<std::size_t>(k)] = destination;
  }
  grid->setColumnStretch(3, 1);
  return box;
}

// Places page lines in consecutive grid rows, one row per line. Headings span three columns,
// blanks reserve one font height, and parameter rows get their caption, value and slider along
// with the row's range, tooltip and value width.
void MfxWindow::LayOutColumn(QGridLayout* grid, std::vector<QLabel*>& headings, const std::vector<PageLine>& lines) {
  std::size_t heading = 0;
  int line = 0;
  for (const PageLine& entry : lines) {
    switch (entry.kind) {
      case PageLine::Kind::Heading:
        // Once the pool runs out, the line is still counted, so it stays an empty grid row.
        if (heading < headings.size()) {
          QLabel* label = headings[heading++];
          label->setText(Qt8(entry.heading));
          grid->addWidget(label, line, 0, 1, 3);
          label->show();
        }
        break;
      case PageLine::Kind::Blank: grid->setRowMinimumHeight(line, fontMetrics().height()); break;
      case PageLine::Kind::Row: {
        const ParamRow& controls = params_[static_cast<std::size_t>(entry.row.param)];
        DescribeRow(controls, entry.row);
        // The slider runs 0..max, so slider positions equal stored values.
        controls.slider->setRange(0, entry.row.max);
        controls.value->setMinimumWidth(ValueWidth(entry.row, controls.value->fontMetrics()));
        grid->addWidget(controls.caption, line, 0);
        grid->addWidget(controls.value, line, 1);
        grid->addWidget(controls.slider, line, 2);
        for (QWidget* w : {static_cast<QWidget*>(controls.caption), static_cast<QWidget*>(controls.value),
                           static_cast<QWidget*>(controls.slider)}) {
          w->show();
        }
        break;
      }
    }
    ++line;
  }
}

bool MfxWindow::ShowType(int type) {
  // Returning false lets EffectWindow skip its refill when the type has not changed.
  if (type == shownType_) return false;
  shownType_ = type;
  const MfxPage& page = MfxPageOf(type);
  typeCaption_->setText(QString::fromStdString(TableText(ValueTable::MfxTypeTexts, type)) + " ");
  {
    // Signals are blocked while the highlight follows the shown type; a type outside the list
    // clears the highlight.
    const QSignalBlocker block(types_);
    types_->setCurrentRow(type >= 0 && type < kMfxTypeCount ? type : -1);
  }
  // Repaints are held off while rows are taken out and re-added, so the page is never drawn half
  // laid out.
  page_->setUpdatesEnabled(false);
  for (QGridLayout* grid : {left_, right_}) {
    while (QLayoutItem* item = grid->takeAt(0)) delete item;
    for (int r = 0; r < grid->rowCount(); ++r) grid->setRowMinimumHeight(r, 0);
  }
  for (const ParamRow& row : params_) {
    for (QWidget* w : {static_cast<QWidget*>(row.caption), static_cast<QWidget*>(row.value), static_cast<QWidget*>(row.slider)}) w->hide();
  }
  for (QLabel* label : leftHeadings_) label->hide();
  for (QLabel* label : rightHeadings_) label->hide();
  LayOutColumn(left_, leftHeadings_, page.left);
  LayOutColumn(right_, rightHeadings_, page.right);
  page_->setUpdatesEnabled(true);
  QStringList destinations;
  for (const std::string_view text : page.destinations) destinations << Qt8(text);
  // Each destination list gets the page's texts; SetItems keeps the stored value selected if the
  // new list still has it.
  for (EffectListBox* list : destinations_) list->SetItems(destinations);
  return true;
}

// The texts of the headings visible on the current page, left column first.
QStringList MfxWindow::Headings() const {
  QStringList shown;
  for (const auto* headings : {&leftHeadings_, &rightHeadings_}) {
    for (QLabel* label : *headings) {
      if (!label->isHidden()) shown << label->text();
    }
  }
  return shown;
}

void MfxWindow::Copy() { CopyMfx(session_); }

void MfxWindow::Paste() {
  // After a successful paste the window is reread from the image; a false result leaves it as it
  // was.
  if (PasteMfx(session_)) Fill();
}

// Paste is offered only while the MFX clipboard holds something.
bool MfxWindow::CanPaste() const { return !session_.clipboards.mfx.empty(); }

}  // namespace brenmar
